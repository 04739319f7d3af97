#include "model/PerMille.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

// The worst case: a drink in every slot, so every slot starts an
// elimination pass over the rest of the curve.
void BM_CurveAllSlots(benchmark::State &state)
{
    PerMilleModel model;
    model.SetMaxAtMinutes(static_cast<std::uint8_t>(state.range(0)));
    for (int slot = 0; slot < PerMilleModel::SlotCount; ++slot) {
        model.AddDrink(static_cast<std::uint8_t>(slot), 0.5f, 5.0f);
    }
    for (auto _ : state) {
        model.ComputeCurve();
        benchmark::DoNotOptimize(model.CurveTexts().constData());
    }
}
BENCHMARK(BM_CurveAllSlots)->Arg(30)->Arg(60);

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
    QStringList texts;
    for (const long double value : levels(false)) {
        texts.append(formatPerMille(value));
    }
    qsizetype next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parsePerMille(texts[next]));
        next = (next + 1) % texts.size();
    }
}
BENCHMARK(BM_ParsePerMille);

} // namespace

BENCHMARK_MAIN();
