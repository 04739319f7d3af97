// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the program against a bare Qt program with the same visible
// content, from spawn until both windows have painted, offscreen and under
// Xvfb, in time and in instructions; then the time the print dialog takes to
// open.

#include "support/ProcessRuns.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Spawns the program and a bare Qt counterpart as child processes, each with an observer library
// preloaded, and prints how they compare. main measures start-up offscreen, then against an Xvfb
// that lives for one block, then the print dialog offscreen. For a platform, observed builds both
// commands, bench::compareAlternating times them, and one further run of each under callgrind
// gives the instruction counts. Each of these runs gets a PrivateHome of its own. Failures travel
// as exceptions up to main, which prints them and returns 1.
extern char **environ;

namespace {

// With an even number of runs the median is the mean of the two middle values: for 20 runs, the
// 10th and 11th after sorting.
constexpr int Runs = 20;
constexpr std::chrono::milliseconds Timeout(20000);
// A run under callgrind takes some fifty times as long.
constexpr std::chrono::milliseconds CountingTimeout(300000);

// An X server of its own on a free display, for the runs under X11.
class VirtualScreen {
public:
    // With -displayfd the server picks a free display itself and writes its number to the given
    // descriptor. The constructor blocks on that pipe, so a constructed object has a server that
    // has announced its display.
    VirtualScreen()
    {
        int channel[2];
        if (pipe(channel) != 0)
            throw std::runtime_error("no pipe for Xvfb");
        const std::string fd = std::to_string(channel[1]);
        std::string program = "Xvfb";
        std::vector<std::string> arguments{program, "-displayfd",   fd,          "-screen",
                                           "0",     "1920x1080x24", "-nolisten", "tcp"};
        // The pointers refer into the strings of arguments, which must not be changed or resized
        // until the spawn is done. The closing nullptr ends the list, as argv requires.
        std::vector<char *> pointers;
        for (std::string &argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child needs only the write end. That one stays open across the exec under the same
        // number, which is what makes the number in fd valid over there.
        posix_spawn_file_actions_addclose(&actions, channel[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int error =
            posix_spawnp(&m_pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its copy of the write end before reading. Otherwise a server that
        // exits without a word would never produce an end of file, and readNumber would hang.
        close(channel[1]);
        if (error != 0) {
            close(channel[0]);
            throw std::runtime_error("cannot start Xvfb (package xvfb)");
        }
        // A server that reports "99" makes the display ":99", the form DISPLAY expects.
        m_display = ':' + readNumber(channel[0]);
        close(channel[0]);
    }
    ~VirtualScreen()
    {
        // The wait after the signal reaps the server, so no zombie is left and the server has
        // ended before the benchmark goes on.
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    // A copy would signal and wait for the same process a second time.
    VirtualScreen(const VirtualScreen &) = delete;
    VirtualScreen &operator=(const VirtualScreen &) = delete;

    const std::string &display() const { return m_display; }

private:
    // Reads byte by byte up to the newline or the end of the pipe. A server that exits early
    // leaves the number empty, which is reported as an error.
    static std::string readNumber(int fd)
    {
        std::string number;
        char c = 0;
        while (read(fd, &c, 1) == 1 && c != '\n')
            number.push_back(c);
        if (number.empty())
            throw std::runtime_error("Xvfb gave no display");
        return number;
    }

    pid_t m_pid = 0;
    std::string m_display;
};

// The program becomes argument 0, which is also the path that gets spawned. LD_PRELOAD joins the
// platform's variables, so the same observer is loaded into both programs of a comparison.
bench::Command observed(const std::string &program, std::vector<std::string> arguments,
                        const std::vector<std::pair<std::string, std::string>> &platform)
{
    bench::Command command;
    command.arguments = {program};
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    command.environment = platform;
    command.environment.emplace_back("LD_PRELOAD", ZW_OBSERVER);
    return command;
}

// bench::runOnce spawns by path and does not search PATH, so the name is resolved here. For PATH
// "/a:/b" the first round takes 0 to 2 and tries "/a"; the second starts at 3, finds no colon, is
// cut to the size 5 and tries "/b"; begin is then 6 and the loop ends.
std::string onPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t begin = 0;
    while (begin <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', begin), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(begin, end - begin)) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        begin = end + 1;
    }
    throw std::runtime_error("cannot find " + program + " (package " + program + ")");
}

std::uint64_t countedInstructions(const std::filesystem::path &profile)
{
    std::ifstream in(profile);
    const std::string key = "summary: ";
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 tests for a prefix only. stoull stops at the first character that
        // is no digit, so "summary: 123456" gives 123456.
        if (line.rfind(key, 0) == 0)
            return std::stoull(line.substr(key.size()));
    }
    throw std::runtime_error("no instruction count in " + profile.string());
}

// Instructions the process runs from its start until both windows have
// painted, as callgrind counts them: unlike the time, the same from run to
// run on a busy machine.
std::uint64_t instructionsUntilPainted(const bench::Command &base)
{
    // The profiles are written into this folder, so they must be read before home goes out of
    // scope.
    const bench::PrivateHome home;
    bench::Command command = base;
    home.addTo(command);
    // A process forked on the way, such as the session bus's launcher, writes
    // a profile of its own.
    const std::filesystem::path profiles = home.path() / "callgrind.out.";
    // valgrind goes in front and the measured program with its arguments follows as valgrind's own
    // arguments. valgrind replaces %p by the process id, which keeps the profiles of several
    // processes apart.
    command.arguments.insert(command.arguments.begin(),
                             {onPath("valgrind"), "--tool=callgrind",
                              "--callgrind-out-file=" + profiles.string() + "%p"});
    const bench::Run run = bench::runOnce(command, CountingTimeout);
    // The pid of the spawned process picks its own profile out of those in the folder.
    return countedInstructions(profiles.string() + std::to_string(run.pid));
}

void printInstructions(const char *label, std::uint64_t instructions)
{
    // Shown in millions: 1234567890 instructions print as 1234.568.
    std::printf("  %-28s %9.3f  M\n", label, static_cast<double>(instructions) / 1e6);
}

void compareStartup(const char *title,
                    const std::vector<std::pair<std::string, std::string>> &platform)
{
    const bench::Command program = observed(ZW_PROGRAM, {"ns"}, platform);
    const bench::Command bare = observed(ZW_BARE, {}, platform);
    const bench::Comparison comparison = bench::compareAlternating(program, bare, Runs, Timeout);
    std::printf("Start-up until both windows have painted, %s, %d runs each, alternating\n", title,
                Runs);
    bench::printComparison("zechwert", "bare Qt", comparison);

    // One run each is enough here, as the count hardly varies; it is separate from the timed runs
    // because callgrind would distort their times.
    const std::uint64_t programInstructions = instructionsUntilPainted(program);
    const std::uint64_t bareInstructions = instructionsUntilPainted(bare);
    std::printf("Instructions until both windows have painted, %s, one run each under callgrind\n",
                title);
    printInstructions("zechwert", programInstructions);
    printInstructions("bare Qt", bareInstructions);
    std::printf("  %-28s %9.3f  x\n", "ratio",
                static_cast<double>(programInstructions) / static_cast<double>(bareInstructions));
}

// Milliseconds from choosing "&Drucken" until the print dialog has painted.
double printDialogOpening(const bench::Command &base)
{
    const bench::PrivateHome home;
    bench::Command command = base;
    home.addTo(command);
    const std::string report = (home.path() / "print-ms").string();
    command.environment.emplace_back("ZW_OBSERVE_PRINT", report);
    bench::runOnce(command, Timeout);
    std::ifstream in(report);
    double milliseconds = 0;
    // A missing file or one without a number fails the extraction and throws, so a dialog that
    // never opened cannot enter the table as 0 ms.
    if (!(in >> milliseconds))
        throw std::runtime_error(base.arguments.front() + " opened no print dialog");
    return milliseconds;
}

void comparePrintDialog(const std::vector<std::pair<std::string, std::string>> &platform)
{
    const bench::Command program = observed(ZW_PROGRAM, {"ns"}, platform);
    const bench::Command bare = observed(ZW_BARE, {}, platform);
    // One warm-up of each, with the result dropped, so that cold file caches do not count against
    // whichever comes first.
    printDialogOpening(program);
    printDialogOpening(bare);
    std::vector<double> programTimes;
    std::vector<double> bareTimes;
    for (int run = 0; run < Runs; ++run) {
        // The two alternate, so that equal indices are neighbouring runs, as pairRatios needs.
        programTimes.push_back(printDialogOpening(program));
        bareTimes.push_back(printDialogOpening(bare));
    }
    std::printf("Print dialog, from \"&Drucken\" until it has painted, offscreen, %d runs each\n",
                Runs);
    std::printf("  %-28s %9s %9s %9s\n", "", "min", "median", "max");
    bench::printRow("zechwert", bench::spreadOf(programTimes), "ms");
    bench::printRow("bare Qt (printer made then)", bench::spreadOf(bareTimes), "ms");
    // This is the spread of the ratios, not the ratio of the spreads. Times of 10, 20, 30 against
    // 10, 10, 20 have medians 20 and 10, yet the pair ratios 1, 2, 1.5 have the median 1.5.
    bench::printRow("ratio", bench::spreadOf(bench::pairRatios(programTimes, bareTimes)), "x");
}

} // namespace

int main()
{
    try {
        const std::vector<std::pair<std::string, std::string>> offscreen{
            {"QT_QPA_PLATFORM", "offscreen"}};
        compareStartup("offscreen", offscreen);
        {
            // The block ends the server before the print dialog is measured, so it takes no
            // machine time from those runs.
            const VirtualScreen screen;
            compareStartup("Xvfb", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", screen.display()}});
        }
        comparePrintDialog(offscreen);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 1;
    }
    return 0;
}
