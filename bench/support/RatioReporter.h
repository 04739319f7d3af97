// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The console report, and afterwards the ratio of one benchmark's time to
// its baseline's, repetition by repetition, as min, median and max.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !failed(run))
                m_times[nameOf(run)].push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // False when either has no runs, for instance when a filter left it out.
    bool printRatio(const std::string &name, const std::string &baseline) const
    {
        const auto a = m_times.find(name);
        const auto b = m_times.find(baseline);
        if (a == m_times.end() || b == m_times.end())
            return false;
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(a->second.size(), b->second.size()); ++i)
            ratios.push_back(a->second[i] / b->second[i]);
        std::sort(ratios.begin(), ratios.end());
        const std::size_t middle = ratios.size() / 2;
        const double median =
            ratios.size() % 2 == 1 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
        std::printf("ratio %s / %s: min %.3f median %.3f max %.3f (%zu repetitions)\n",
                    name.c_str(), baseline.c_str(), ratios.front(), median, ratios.back(),
                    ratios.size());
        return true;
    }

private:
    // Google Benchmark 1.8 replaced the flag error_occurred by skipped.
    template <typename R> static bool failed(const R &run)
    {
        if constexpr (requires { run.skipped; })
            return static_cast<bool>(run.skipped);
        else
            return run.error_occurred;
    }

    // The benchmark and its arguments, as in "BM_Curve/60".
    static std::string nameOf(const Run &run)
    {
        const std::string &arguments = run.run_name.args;
        return run.run_name.function_name + (arguments.empty() ? "" : "/" + arguments);
    }

    std::map<std::string, std::vector<double>> m_times;
};

} // namespace bench
