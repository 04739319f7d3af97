// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PerMille.h"
#include "support/RatioReporter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int CurveRepetitions = 10;

PerMilleModel drinkInEverySlot(int maxAtMinutes)
{
    PerMilleModel model;
    model.SetMaxAtMinutes(static_cast<std::uint8_t>(maxAtMinutes));
    for (int slot = 0; slot < PerMilleModel::SlotCount; ++slot) {
        model.AddDrink(static_cast<std::uint8_t>(slot), 0.5f, 5.0f);
    }
    return model;
}

// The worst case: a drink in every slot, so every slot starts an
// elimination pass over the rest of the curve.
void BM_CurveAllSlots(benchmark::State &state)
{
    PerMilleModel model = drinkInEverySlot(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        model.ComputeCurve();
        benchmark::DoNotOptimize(model.CurveTexts().data());
    }
}
BENCHMARK(BM_CurveAllSlots)->Arg(30)->Arg(60)->Repetitions(CurveRepetitions);

using Hundredths = std::array<int, PerMilleModel::EntryCount>;

// Half a litre of 5 % beer (19725 mg of alcohol) for a man of 80 kg
// (divisor 56 kg), in ten-thousandths of a per mille.
int riseOfHalfLitre()
{
    const int milligrams = 500 * 5 * 789 / 100;
    const int divisorGrams = 80 * 700;
    return milligrams * 10000 / divisorGrams;
}

int roundedToHundredths(int tenThousandths)
{
    return (tenThousandths + 50) / 100;
}

// The floor: the curve of BM_CurveAllSlots/60 as a plain loop over whole
// numbers, without the model's rounding rule and texts.
void integerCurve(Hundredths &levels)
{
    levels.fill(0);
    const int rise = riseOfHalfLitre();
    for (int slot = 0; slot < PerMilleModel::SlotCount; ++slot) {
        if (levels[slot] != 0) {
            const int peak = levels[slot + 2] * 100 + rise;
            levels[slot + 2] = roundedToHundredths(peak);
            levels[slot + 1] =
                roundedToHundredths(levels[slot] * 100 + (peak - levels[slot] * 100) / 2);
        } else {
            const int peak = std::max(rise - 1000, 0);
            levels[slot + 2] = roundedToHundredths(peak);
            levels[slot + 1] = roundedToHundredths(peak / 2);
        }
        for (int j = slot + 3; j < PerMilleModel::SlotCount; ++j) {
            levels[j] = std::max(levels[j - 1] - 5, 0);
        }
    }
}

void BM_CurveFloor(benchmark::State &state)
{
    Hundredths levels{};
    for (auto _ : state) {
        integerCurve(levels);
        benchmark::DoNotOptimize(levels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CurveFloor)->Repetitions(CurveRepetitions);

// A floor that computed other values would measure nothing.
bool floorMatchesModel()
{
    PerMilleModel model = drinkInEverySlot(60);
    model.ComputeCurve();
    Hundredths levels{};
    integerCurve(levels);
    for (int slot = 0; slot < PerMilleModel::SlotCount; ++slot) {
        const long double value = parsePerMille(model.CurveTexts()[slot]);
        if (std::lround(value * 100) != levels[slot]) {
            std::fprintf(stderr, "floor differs from the model at slot %d\n", slot);
            return false;
        }
    }
    return true;
}

std::vector<long double> levels(bool halfway)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> hundredths(0, 500);
    std::vector<long double> values(1024);
    for (long double &value : values) {
        const long double base = hundredths(random) / 100.0L;
        value = halfway ? base + 0.005L : base + 0.0031L;
    }
    return values;
}

// Halfway values cannot be settled from the binary value and take the
// slower path over the decimal digits.
void BM_FormatPerMille(benchmark::State &state)
{
    const std::vector<long double> values = levels(state.range(0) != 0);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatPerMille(values[next]));
        next = (next + 1) % values.size();
    }
}
BENCHMARK(BM_FormatPerMille)->ArgName("halfway")->Arg(0)->Arg(1);

void BM_ParsePerMille(benchmark::State &state)
{
    std::vector<std::string> texts;
    for (const long double value : levels(false)) {
        texts.push_back(formatPerMille(value));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parsePerMille(texts[next]));
        next = (next + 1) % texts.size();
    }
}
BENCHMARK(BM_ParsePerMille);

} // namespace

int main(int argc, char **argv)
{
    if (!floorMatchesModel())
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_CurveAllSlots/60", "BM_CurveFloor");
    benchmark::Shutdown();
    return 0;
}
