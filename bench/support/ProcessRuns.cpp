// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ProcessRuns.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs commands as child processes, measures them, and turns the results into tables. runOnce
// spawns a command with a merged environment, waits with a time bound, reaps the child and builds
// a Run from clock and kernel usage. compareAlternating calls it in turn for two commands, with a
// fresh PrivateHome each time, and keeps the runs in order. printComparison relies on that order:
// it pairs runs by index for the ratios before spreadOf sorts anything.
extern char **environ;

namespace bench {
namespace {

// Inherited entries that the command sets itself are left out first, because with two entries of
// one name it would be up to the reader which one counts. With DISPLAY=:0 inherited and
// DISPLAY=:99 in the command, only the latter is passed on.
std::vector<std::string> mergedEnvironment(const Command &command)
{
    std::vector<std::string> merged;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(command.environment.begin(), command.environment.end(),
                                          [&](const auto &pair) { return pair.first == name; });
        if (!replaced)
            merged.push_back(text);
    }
    for (const auto &[name, value] : command.environment)
        merged.push_back(name + '=' + value);
    return merged;
}

// The result points into texts, which must outlive it and stay unchanged. The nullptr at the end
// is the terminator that argv and envp need.
std::vector<char *> pointersTo(std::vector<std::string> &texts)
{
    std::vector<char *> pointers;
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

pid_t spawn(const Command &command)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both programs of a pair write to the same sink; what the toolkit says
    // about the offscreen platform would drown the table.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Copies, because posix_spawn wants pointers to non-const characters.
    std::vector<std::string> arguments = command.arguments;
    std::vector<std::string> environment = mergedEnvironment(command);
    pid_t pid = 0;
    // posix_spawn takes a path and does not search PATH. The two pointer vectors are temporaries
    // that live until the call has returned, which is long enough.
    const int error = posix_spawn(&pid, arguments.front().c_str(), &actions, nullptr,
                                  pointersTo(arguments).data(), pointersTo(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number and does not report it through errno.
    if (error != 0)
        throw std::runtime_error("cannot start " + arguments.front() + ": " + std::strerror(error));
    return pid;
}

// Waits for the process for at most the timeout; kills it when it is over.
bool endedInTime(pid_t pid, std::chrono::milliseconds timeout)
{
    // A pidfd becomes readable when the process ends. Polling it gives a wait with a bound that
    // does not reap the child, so wait4 can still fetch status and usage afterwards.
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0)
        return true; // no pidfd: wait without a bound
    pollfd entry{handle, POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(timeout.count()));
    close(handle);
    if (ready > 0)
        return true;
    // The child is not reaped yet, so its pid cannot have passed to another process.
    kill(pid, SIGKILL);
    return false;
}

} // namespace

Run runOnce(const Command &command, std::chrono::milliseconds timeout)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(command);
    const bool inTime = endedInTime(pid, timeout);
    int status = 0;
    rusage usage{};
    // The child is reaped even after a timeout, before anything is thrown. wait4 gives the usage
    // of this child, where getrusage would mix in the children of earlier runs. A signal that
    // interrupts the wait only repeats it.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto end = std::chrono::steady_clock::now();
    const std::string &program = command.arguments.front();
    // Tested first, since a killed child would otherwise be reported as a failure with a status.
    if (!inTime)
        throw std::runtime_error(program + " did not end within the time bound");
    // The message carries the raw wait status, so exit code 1 appears as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(program + " failed with status " + std::to_string(status));
    Run run;
    run.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    // Linux gives ru_maxrss in KiB: 51200 becomes 50 MiB.
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.pid = pid;
    return run;
}

PrivateHome::PrivateHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zw-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name only after the
    // call.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a private folder");
    m_root = pattern;
    for (const char *folder : {"config", "cache", "runtime"})
        std::filesystem::create_directory(m_root / folder);
    // The runtime folder must be open to its owner alone, as the XDG rules demand;
    // create_directory would leave the mode to the umask.
    std::filesystem::permissions(m_root / "runtime", std::filesystem::perms::owner_all);
}

PrivateHome::~PrivateHome()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

// Only paths are handed over, so this object must live until the command's process has ended.
void PrivateHome::addTo(Command &command) const
{
    command.environment.emplace_back("XDG_CONFIG_HOME", (m_root / "config").string());
    command.environment.emplace_back("XDG_CACHE_HOME", (m_root / "cache").string());
    command.environment.emplace_back("XDG_RUNTIME_DIR", (m_root / "runtime").string());
}

// Takes a copy, so sorting leaves the caller's run order alone. The values 4, 1, 3, 2 give min 1,
// median (2 + 3) / 2 = 2.5 and max 4; no values give zeros.
Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    const double median =
        values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    return {values.front(), median, values.back()};
}

std::vector<double> pairRatios(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> ratios;
    // Surplus values of the longer list have no partner and are left out.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ratios.push_back(a[i] / b[i]);
    return ratios;
}

void printRow(const std::string &label, const Spread &spread, const char *unit)
{
    std::printf("  %-28s %9.3f %9.3f %9.3f  %s\n", label.c_str(), spread.min, spread.median,
                spread.max, unit);
}

Comparison compareAlternating(const Command &a, const Command &b, int runs,
                              std::chrono::milliseconds timeout)
{
    // The command is taken by value, so each run's folder variables go into a copy and do not pile
    // up. The folder is removed once runOnce has returned or thrown.
    const auto runInPrivateHome = [timeout](Command command) {
        const PrivateHome home;
        home.addTo(command);
        return runOnce(command, timeout);
    };
    // Warm-ups: their results are dropped.
    runInPrivateHome(a);
    runInPrivateHome(b);
    Comparison comparison;
    for (int run = 0; run < runs; ++run) {
        comparison.a.push_back(runInPrivateHome(a));
        comparison.b.push_back(runInPrivateHome(b));
    }
    return comparison;
}

namespace {

std::vector<double> timesOf(const std::vector<Run> &runs)
{
    std::vector<double> times;
    for (const Run &run : runs)
        times.push_back(run.milliseconds);
    return times;
}

std::vector<double> peaksOf(const std::vector<Run> &runs)
{
    std::vector<double> peaks;
    for (const Run &run : runs)
        peaks.push_back(run.peakMiB);
    return peaks;
}

} // namespace

void printComparison(const std::string &nameA, const std::string &nameB,
                     const Comparison &comparison)
{
    std::printf("  %-28s %9s %9s %9s\n", "", "min", "median", "max");
    printRow(nameA + " time", spreadOf(timesOf(comparison.a)), "ms");
    printRow(nameB + " time", spreadOf(timesOf(comparison.b)), "ms");
    printRow("ratio time", spreadOf(pairRatios(timesOf(comparison.a), timesOf(comparison.b))), "x");
    printRow(nameA + " peak memory", spreadOf(peaksOf(comparison.a)), "MiB");
    printRow(nameB + " peak memory", spreadOf(peaksOf(comparison.b)), "MiB");
    printRow("ratio peak memory",
             spreadOf(pairRatios(peaksOf(comparison.a), peaksOf(comparison.b))), "x");
}

} // namespace bench
