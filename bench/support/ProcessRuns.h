// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Whole-process timing for the start-up and command-line benchmarks: each run
// is a fresh process, timed from spawn to reaping, with the kernel's own
// figure for its peak memory.
namespace bench {

struct Command {
    std::vector<std::string> arguments;
    // Set on top of this process's environment.
    std::vector<std::pair<std::string, std::string>> environment;
};

struct Run {
    double milliseconds = 0;
    double peakMiB = 0;
    pid_t pid = 0;
};

// Throws std::runtime_error when the program cannot be started, is killed
// after the timeout or ends with a status other than 0.
Run runOnce(const Command &command, std::chrono::milliseconds timeout);

// A folder of its own per run, removed afterwards, holding the settings, the
// cache and the runtime folder, so that neither the user's store nor the
// single-instance lock of a running program is touched.
class PrivateHome {
public:
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome &) = delete;
    PrivateHome &operator=(const PrivateHome &) = delete;

    void addTo(Command &command) const;
    std::filesystem::path path() const { return m_root; }

private:
    std::filesystem::path m_root;
};

struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

Spread spreadOf(std::vector<double> values);

// The ratio a[i] / b[i] of each pair of runs made one after the other, so a
// drift of the machine's speed moves both sides of a pair alike.
std::vector<double> pairRatios(const std::vector<double> &a, const std::vector<double> &b);

// One table row: the label, then min, median and max.
void printRow(const std::string &label, const Spread &spread, const char *unit);

struct Comparison {
    std::vector<Run> a;
    std::vector<Run> b;
};

// Runs a and b in turn, `runs` times each after one warm-up of each, every
// run in a PrivateHome of its own.
Comparison compareAlternating(const Command &a, const Command &b, int runs,
                              std::chrono::milliseconds timeout);

// Times and peak memory of both, and the ratios a / b.
void printComparison(const std::string &nameA, const std::string &nameB,
                     const Comparison &comparison);

} // namespace bench
