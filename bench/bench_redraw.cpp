// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DiagramPainter.h"
#include "support/RatioReporter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Each benchmark runs at width, height and device pixel ratio.
QSize diagramSize(const benchmark::State &state)
{
    return snapDiagramSize(
        QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

QImage newBitmap(QSize size, int ratio)
{
    QImage bitmap(size * ratio, QImage::Format_RGB32);
    bitmap.setDevicePixelRatio(ratio);
    return bitmap;
}

PerMilleModel drinkInEverySlot()
{
    PerMilleModel model;
    for (int slot = 0; slot < PerMilleModel::SlotCount; ++slot)
        model.AddDrink(static_cast<std::uint8_t>(slot), 0.5f, 5.0f);
    model.ComputeCurve();
    return model;
}

// Twelve half litres in the first six hours: the curve and the range
// between its two other curves stay within the plot.
PerMilleModel eveningWithBand()
{
    PerMilleModel model;
    for (int slot = 0; slot < 12; ++slot)
        model.AddDrink(static_cast<std::uint8_t>(slot), 0.5f, 5.0f);
    model.SetBandShown(true);
    model.ComputeCurve();
    return model;
}

PerMilleModel modelOf(const benchmark::State &state)
{
    return state.range(4) != 0 ? eveningWithBand() : drinkInEverySlot();
}

DiagramLook gridAndLimitLine()
{
    DiagramLook look;
    look.Grid = true;
    look.LimitLine = true;
    return look;
}

// Draws on one bitmap over and over, as a Redraw does while the diagram keeps
// its size, or on a fresh bitmap each time, as after a resize or a zoom step:
// then the system clearing the new pages is most of the time for the largest
// bitmaps.
template <typename Draw> void drawEachIteration(benchmark::State &state, Draw draw)
{
    const QSize size = diagramSize(state);
    const int ratio = static_cast<int>(state.range(2));
    const bool fresh = state.range(3) != 0;
    QImage reused = fresh ? QImage() : newBitmap(size, ratio);
    for (auto _ : state) {
        QImage bitmap = fresh ? newBitmap(size, ratio) : QImage();
        QImage &target = fresh ? bitmap : reused;
        draw(target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// A full Redraw: scale, grid, limit line, the curve of a drink in every slot
// drawn, hover regions rebuilt. The curve is computed once before, as the
// session does when a drink comes.
void BM_Redraw(benchmark::State &state)
{
    const QSize size = diagramSize(state);
    const DiagramLook look = gridAndLimitLine();
    const PerMilleModel model = modelOf(state);
    drawEachIteration(state, [&](QImage &bitmap) {
        paintDiagram(bitmap, model, look);
        const auto regions = slotRegions(size, look.Frame != TFrame::None);
        benchmark::DoNotOptimize(regions.data());
    });
}

// The same content drawn plainly with QPainter, in the diagram's place and
// colours: what any drawing of this picture costs at least.
struct BareScene {
    QSize size;
    QFont font = defaultDiagramFont();
    QPolygon curve;
    // Empty without the band: the high curve, then the low one backwards.
    QPolygon band;
    std::vector<QString> perMilleLabels{QStringLiteral("3‰"), QStringLiteral("2‰"),
                                        QStringLiteral("1‰")};
    std::vector<QString> timeLabels;

    int zeroY() const { return size.height() - 40; }
    int lastSlotX() const { return size.width() - 20; }
    int slotStep() const { return (size.width() - 50) / 96; }
    int tenthStep() const { return (size.height() - 50) / 30; }
};

QPoint pointOf(const BareScene &scene, int slot, long double value)
{
    return QPoint(30 + slot * scene.slotStep(),
                  static_cast<int>(scene.zeroY() - value * 10 * scene.tenthStep()));
}

BareScene bareSceneOf(QSize size, const PerMilleModel &model)
{
    BareScene scene;
    scene.size = size;
    scene.font.setStyleStrategy(QFont::NoAntialias);
    for (int slot = 0; slot < PerMilleModel::SlotCount; ++slot)
        scene.curve << pointOf(scene, slot, model.CurveValues()[static_cast<std::size_t>(slot)]);
    if (model.BandShown()) {
        for (int slot = 0; slot < PerMilleModel::SlotCount; ++slot)
            scene.band << pointOf(scene, slot, model.BandHigh().values[std::size_t(slot)]);
        for (int slot = PerMilleModel::SlotCount - 1; slot >= 0; --slot)
            scene.band << pointOf(scene, slot, model.BandLow().values[std::size_t(slot)]);
    }
    for (int k = 0; k <= 8; ++k)
        scene.timeLabels.push_back(QString::asprintf("%02d:00", (18 + 6 * k) % 24));
    return scene;
}

void paintAxes(QPainter &painter, const BareScene &scene)
{
    const int zeroY = scene.zeroY();
    painter.setPen(Qt::black);
    painter.drawLine(30, 10, 30, zeroY);
    painter.drawLine(30, zeroY, scene.lastSlotX(), zeroY);
    for (int k = 0; k < 30; ++k)
        painter.drawLine(30, 10 + k * scene.tenthStep(), 25, 10 + k * scene.tenthStep());
    for (int k = 0; k < 3; ++k)
        painter.drawLine(30, 10 + k * 10 * scene.tenthStep(), 20, 10 + k * 10 * scene.tenthStep());
    for (int k = 0; k < 96; ++k)
        painter.drawLine(30 + k * scene.slotStep(), zeroY, 30 + k * scene.slotStep(), zeroY + 5);
    for (int k = 0; k <= 48; ++k)
        painter.drawLine(30 + k * 2 * scene.slotStep(), zeroY, 30 + k * 2 * scene.slotStep(),
                         zeroY + 10);
    for (int k = 0; k <= 8; ++k)
        painter.drawLine(30 + k * 12 * scene.slotStep(), zeroY, 30 + k * 12 * scene.slotStep(),
                         zeroY + 15);
}

void paintGridAndLimit(QPainter &painter, const BareScene &scene)
{
    painter.setPen(Qt::lightGray);
    for (int x = 30 + 2 * scene.slotStep(); x <= scene.lastSlotX(); x += 2 * scene.slotStep())
        painter.drawLine(x, scene.zeroY() - 1, x, 10);
    for (int y = 10; y < scene.zeroY() - 1; y += 2 * scene.tenthStep())
        painter.drawLine(31, y, scene.lastSlotX(), y);
    painter.setPen(Qt::blue);
    painter.drawLine(31, scene.zeroY() - 5 * scene.tenthStep(), scene.lastSlotX(),
                     scene.zeroY() - 5 * scene.tenthStep());
}

void paintTexts(QPainter &painter, const BareScene &scene)
{
    painter.setFont(scene.font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(scene.font, painter.device());
    for (std::size_t k = 0; k < scene.perMilleLabels.size(); ++k)
        painter.drawText(1, 5 + static_cast<int>(k) * 10 * scene.tenthStep() + metrics.ascent(),
                         scene.perMilleLabels[k]);
    for (std::size_t k = 0; k < scene.timeLabels.size(); ++k) {
        const QString &text = scene.timeLabels[k];
        const int x =
            30 + static_cast<int>(k) * 12 * scene.slotStep() - metrics.horizontalAdvance(text) / 2;
        painter.drawText(x, scene.size.height() - 25 + metrics.ascent(), text);
    }
}

// Out of line, so that callgrind can count it as it counts paintDiagram.
[[gnu::noinline]] void paintBare(QImage &bitmap, const BareScene &scene)
{
    QPainter painter(&bitmap);
    painter.fillRect(QRect(QPoint(0, 0), scene.size), QColor(240, 240, 240));
    painter.fillRect(QRect(QPoint(30, 10), QPoint(scene.lastSlotX() - 1, scene.zeroY() - 1)),
                     Qt::white);
    if (!scene.band.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 191, 191));
        painter.drawPolygon(scene.band);
    }
    paintAxes(painter, scene);
    paintGridAndLimit(painter, scene);
    paintTexts(painter, scene);
    painter.setPen(Qt::red);
    painter.drawPolyline(scene.curve);
    painter.fillRect(QRect(30, 0, scene.size.width() - 30, 10), QColor(240, 240, 240));
}

void BM_BarePainter(benchmark::State &state)
{
    const BareScene scene = bareSceneOf(diagramSize(state), modelOf(state));
    drawEachIteration(state, [&](QImage &bitmap) { paintBare(bitmap, scene); });
}

// A bitmap filled once and nothing drawn on it: on a fresh bitmap, what no
// drawing of the picture can go below.
void BM_FillOnce(benchmark::State &state)
{
    drawEachIteration(state, [](QImage &bitmap) { bitmap.fill(QColor(240, 240, 240)); });
}

// The initial size; the largest zoom whose window fits a 1920-pixel screen
// (zoom in goes on while the screen is wider than the window plus one step,
// so the window ends at 442 + 15 * 96 = 1882 pixels); and the largest
// diagram a hand-edited size gives.
const std::vector<std::vector<std::int64_t>> Cases{
    {434, 170, 1}, {434, 170, 2}, {1874, 620, 1}, {1874, 620, 2}, {4946, 4070, 1}, {4946, 4070, 2}};

// Each size and ratio on a fresh and on a reused bitmap, with a drink in
// every slot and without the band, and with an evening and its band.
std::vector<std::vector<std::int64_t>> allCases()
{
    std::vector<std::vector<std::int64_t>> cases;
    for (const std::int64_t band : {0, 1}) {
        for (const std::int64_t fresh : {1, 0}) {
            for (const auto &arguments : Cases)
                cases.push_back({arguments[0], arguments[1], arguments[2], fresh, band});
        }
    }
    return cases;
}

std::vector<std::vector<std::int64_t>> casesWithoutBand()
{
    auto cases = allCases();
    std::erase_if(cases, [](const auto &arguments) { return arguments[4] != 0; });
    return cases;
}

void registerArguments(benchmark::internal::Benchmark *benchmark,
                       const std::vector<std::vector<std::int64_t>> &cases)
{
    for (const auto &arguments : cases)
        benchmark->Args(arguments);
    benchmark->ArgNames({"w", "h", "ratio", "fresh", "band"})->Unit(benchmark::kMicrosecond);
}

void registerCases(benchmark::internal::Benchmark *benchmark)
{
    registerArguments(benchmark, allCases());
}

void registerFillCases(benchmark::internal::Benchmark *benchmark)
{
    registerArguments(benchmark, casesWithoutBand());
}

BENCHMARK(BM_Redraw)->Apply(registerCases);
BENCHMARK(BM_BarePainter)->Apply(registerCases);
BENCHMARK(BM_FillOnce)->Apply(registerFillCases);

std::string caseName(const char *function, const std::vector<std::int64_t> &arguments)
{
    return std::string(function) + "/w:" + std::to_string(arguments[0]) +
           "/h:" + std::to_string(arguments[1]) + "/ratio:" + std::to_string(arguments[2]) +
           "/fresh:" + std::to_string(arguments[3]) + "/band:" + std::to_string(arguments[4]);
}

} // namespace

// Runs interleaved, five times each unless told otherwise, so that the
// ratios compare runs made side by side.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    std::vector<char *> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, {repetitions.data(), interleaving.data()});
    int benchmarkArgc = static_cast<int>(arguments.size());
    benchmark::Initialize(&benchmarkArgc, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(benchmarkArgc, arguments.data()))
        return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto &arguments : allCases())
        reporter.printRatio(caseName("BM_Redraw", arguments),
                            caseName("BM_BarePainter", arguments));
    for (const auto &arguments : casesWithoutBand())
        reporter.printRatio(caseName("BM_FillOnce", arguments),
                            caseName("BM_BarePainter", arguments));
    benchmark::Shutdown();
    return 0;
}
