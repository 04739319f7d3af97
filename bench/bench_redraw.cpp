#include "model/ZechDiag.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// A full Redraw: fresh bitmap, scale, grid, limit line, the curve of a drink
// in every slot computed and drawn, hover regions rebuilt.
void BM_Redraw(benchmark::State &state)
{
    TZechDiag diag;
    diag.SetBounds(0, 0, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    diag.SetGrid(true);
    diag.SetLimitLine(true);
    for (int slot = 0; slot < PerMilleModel::SlotCount; ++slot)
        diag.AddDrink(static_cast<std::uint8_t>(slot), 0.5f, 5.0f);
    for (auto _ : state) {
        diag.Redraw();
        benchmark::DoNotOptimize(diag.Surface().constBits());
    }
}

// The initial size, and the largest zoom whose window fits a 1920-pixel screen:
// zoom in goes on while the screen is wider than the window plus one step, so
// the window ends at 442 + 15 * 96 = 1882 pixels.
BENCHMARK(BM_Redraw)->Args({434, 170})->Args({1874, 620})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
