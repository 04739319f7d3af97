// SPDX-License-Identifier: GPL-3.0-or-later
// zechwert-calc's report against a plain process that prints 97 lines, each
// started afresh, alternating, with settings of its own; and the same lines
// from a QtCore program, the floor for anything built on QtCore.

#include "support/ProcessRuns.h"

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int Runs = 20;
constexpr std::chrono::milliseconds Timeout(20000);

bench::Command command(std::vector<std::string> arguments)
{
    bench::Command result;
    result.arguments = std::move(arguments);
    // As a script would run it: no display, no platform chosen.
    result.environment = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
    return result;
}

void compare(const char *program, const char *title, std::vector<std::string> arguments)
{
    const bench::Comparison comparison = bench::compareAlternating(
        command(std::move(arguments)), command({ZW_PLAIN}), Runs, Timeout);
    std::printf("%s %s against a plain process printing 97 lines, %d runs each\n", program, title,
                Runs);
    bench::printComparison(program, "plain", comparison);
}

void compareCalc(const char *title, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), ZW_CALC);
    compare("zechwert-calc", title, std::move(arguments));
}

} // namespace

int main()
{
    const std::vector<std::string> drinks{"--sex",   "Mann",       "--kg",    "80",
                                          "--start", "18",         "--drink", "20:00/0,5/5",
                                          "--drink", "21:00/0,5/5"};
    try {
        compareCalc("text", drinks);
        std::vector<std::string> json = drinks;
        json.push_back("--json");
        compareCalc("JSON", json);
        std::vector<std::string> csv = drinks;
        csv.push_back("--csv");
        compareCalc("CSV", csv);
        compare("QtCore alone", "text", {ZW_QTCORE});
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_calc: %s\n", error.what());
        return 1;
    }
    return 0;
}
