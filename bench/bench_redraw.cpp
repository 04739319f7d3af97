// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DiagramPainter.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// A full Redraw: fresh bitmap, scale, grid, limit line, the curve of a drink
// in every slot drawn, hover regions rebuilt. The curve is computed once
// before, as the session does when a drink comes.
void BM_Redraw(benchmark::State &state)
{
    const QSize size =
        snapDiagramSize(QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    DiagramLook look;
    look.Grid = true;
    look.LimitLine = true;
    PerMilleModel model;
    for (int slot = 0; slot < PerMilleModel::SlotCount; ++slot)
        model.AddDrink(static_cast<std::uint8_t>(slot), 0.5f, 5.0f);
    model.ComputeCurve();
    for (auto _ : state) {
        QImage bitmap(size, QImage::Format_RGB32);
        paintDiagram(bitmap, model, look);
        const auto regions = slotRegions(size, look.Frame != TFrame::None);
        benchmark::DoNotOptimize(bitmap.constBits());
        benchmark::DoNotOptimize(regions.data());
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
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
