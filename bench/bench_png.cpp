// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/drawing/CalcPicture.h"
#include "graphics/StoredLook.h"
#include "support/RatioReporter.h"

#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

// Times calc::savePng against a plain QImageWriter save of the same picture and prints how the two
// compare. Both benchmarks take the picture and the target path from helpers that build them on
// first use and then keep them. main creates the QGuiApplication first, so the picture is rendered
// while it exists.
constexpr int Repetitions = 5;

// The largest diagram the tool draws, with a curve over the whole width.
const QImage &largestDiagram()
{
    static const QImage picture = [] {
        PerMilleModel model;
        for (int slot = 0; slot < PerMilleModel::SlotCount; slot += 8)
            model.AddDrink(static_cast<std::uint8_t>(slot), 0.5f, 5.0f);
        const AppSettings settings;
        return calc::renderDiagram(model, storedDiagramLook(settings),
                                   snapDiagramSize(QSize(4946, 4070)));
    }();
    return picture;
}

QString scratchFile()
{
    static const QTemporaryDir folder;
    return folder.filePath(QStringLiteral("diagramm.png"));
}

void BM_SavePng(benchmark::State &state)
{
    // Fetched before the loop, so that the one-time rendering stays out of the measured time.
    const QImage &picture = largestDiagram();
    for (auto _ : state)
        calc::savePng(picture, scratchFile());
}
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(Repetitions);

// The picture as it was written before: true colour at Qt's default level.
void BM_SavePngTrueColour(benchmark::State &state)
{
    const QImage &picture = largestDiagram();
    for (auto _ : state) {
        QSaveFile file(scratchFile());
        QImageWriter writer(&file, "png");
        // QSaveFile puts the file in place only on commit, so a failure in any of the three steps
        // marks the run as failed.
        if (!file.open(QIODevice::WriteOnly) || !writer.write(picture) || !file.commit())
            state.SkipWithError("cannot write the picture");
    }
}
BENCHMARK(BM_SavePngTrueColour)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(Repetitions);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt gets only the program name, and the benchmark flags stay in argc for Initialize.
    // QGuiApplication keeps a reference to this variable, so it must outlive app.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_SavePng", "BM_SavePngTrueColour");
    benchmark::Shutdown();
    return 0;
}
