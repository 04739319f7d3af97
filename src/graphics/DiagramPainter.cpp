// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/DiagramPainter.h"

#include "graphics/Canvas.h"
#include "graphics/Fonts.h"

#include <QGuiApplication>
#include <algorithm>
#include <vector>

namespace {

// The plot's place in the control: slot 0 at x 30, slot 96 at W - 20,
// 3 per mille at y 10, 0 per mille at H - 40.
constexpr int PlotLeft = 30;
constexpr int PlotTop = 10;
constexpr int RightMargin = 20;
constexpr int BottomMargin = 40;
constexpr int ScalaMargin = 50;
constexpr int SlotIntervals = 96;
constexpr int HourIntervals = 48;
constexpr int SixHourIntervals = 8;
constexpr int TenthsOfScala = 30;
constexpr int GridRows = 15;
constexpr int ScalaPerMille = 3;
constexpr QSize MinimumSize(146, 80);
// Far beyond any screen's zoom (an 8K screen stops at 7730 x 2570), yet the
// off-screen image of a hand-edited size stays affordable.
constexpr QSize MaximumSize(ScalaMargin + SlotIntervals * 84, ScalaMargin + TenthsOfScala * 134);

struct Layout {
    int width;
    int height;
    int slotStep;
    int hourStep;
    int sixHourStep;
    int tenthStep;
    int gridRowStep;
    int perMilleStep;

    int zeroY() const { return height - BottomMargin; }
    int lastSlotX() const { return width - RightMargin; }
};

Layout layoutOf(QSize size)
{
    const int scalaWidth = size.width() - ScalaMargin;
    const int scalaHeight = size.height() - ScalaMargin;
    return {.width = size.width(),
            .height = size.height(),
            .slotStep = scalaWidth / SlotIntervals,
            .hourStep = scalaWidth / HourIntervals,
            .sixHourStep = scalaWidth / SixHourIntervals,
            .tenthStep = scalaHeight / TenthsOfScala,
            .gridRowStep = scalaHeight / GridRows,
            .perMilleStep = scalaHeight / ScalaPerMille};
}

int snapLength(int length, int step)
{
    const auto remainder = static_cast<int>((qint64(length) - ScalaMargin) % step);
    return remainder > 0 ? length - remainder : length;
}

QString sixHourLabel(int timeStart, int k)
{
    return QString::asprintf("%02d:00", (timeStart + 6 * k) % 24);
}

class DiagramPainter {
public:
    DiagramPainter(QImage &image, const PerMilleModel &model, const DiagramLook &look,
                   const QPalette &palette)
        : m_canvas(image), m_model(model), m_look(look), m_palette(palette),
          m_layout(layoutOf(image.deviceIndependentSize().toSize()))
    {
    }

    void paint()
    {
        m_canvas.setFont(m_look.Font);
        m_canvas.setFontColor(color(m_look.FontColor));
        drawBackground();
        drawPerMilleAxis();
        drawTimeAxis();
        drawFrame();
        if (m_look.Grid)
            DrawGridLines();
        if (m_look.LimitLine)
            DrawLimitLine();
        if (m_model.HasData())
            DrawCurve();
    }

private:
    // The back colour goes around the plot, in bands that cover the whole
    // image when the plot is empty; the range is filled together with the
    // plot's background.
    void drawBackground()
    {
        const Layout &l = m_layout;
        m_canvas.setPenColor(color(m_look.ScalaColor));
        m_canvas.setBrushColor(color(m_look.BackColor));
        m_canvas.fillRect(0, 0, l.width, PlotTop);
        m_canvas.fillRect(0, l.zeroY(), l.width, l.height);
        m_canvas.fillRect(0, PlotTop, PlotLeft, l.zeroY());
        m_canvas.fillRect(l.lastSlotX(), PlotTop, l.width, l.zeroY());
        m_canvas.setBrushColor(color(m_look.ScalaBackColor));
        m_canvas.fillRectWithColumns(PlotLeft, PlotTop, l.lastSlotX(), l.zeroY(), PlotLeft,
                                     bandColumns(), bandTint());
    }

    // The range between its two curves, column by column, in a light tint
    // of the curve's colour; grid, axes and curve are drawn over it. None
    // while it is not shown.
    std::vector<graphics::ColumnSpan> bandColumns() const
    {
        const Layout &l = m_layout;
        std::vector<graphics::ColumnSpan> columns;
        if (l.slotStep <= 0 || !m_model.HasData() || !m_model.BandShown())
            return columns;
        const auto &low = m_model.BandLow().values;
        const auto &high = m_model.BandHigh().values;
        columns.reserve(static_cast<std::size_t>(SlotIntervals * l.slotStep));
        for (int i = 0; i + 1 < PerMilleModel::SlotCount; ++i) {
            const std::array<qint64, 2> top{yOf(high[i]), yOf(high[i + 1])};
            const std::array<qint64, 2> bottom{yOf(low[i]), yOf(low[i + 1])};
            for (int dx = 0; dx < l.slotStep; ++dx)
                columns.push_back(bandColumn(between(top, dx), between(bottom, dx)));
        }
        return columns;
    }

    // Where the curve and the range's ends stand at a value.
    int yOf(long double value) const
    {
        const Layout &l = m_layout;
        return roundToInt(static_cast<float>(l.zeroY() - value * 10 * l.tenthStep));
    }

    qint64 between(const std::array<qint64, 2> &ends, int dx) const
    {
        return ends[0] + (ends[1] - ends[0]) * dx / m_layout.slotStep;
    }

    // From the high curve down to the low one, both included, within the plot.
    graphics::ColumnSpan bandColumn(qint64 top, qint64 bottom) const
    {
        const qint64 from = std::max<qint64>(top, PlotTop);
        const qint64 to = std::min<qint64>(bottom + 1, m_layout.zeroY());
        if (from >= to)
            return {0, 0};
        return {static_cast<int>(from), static_cast<int>(to)};
    }

    // A quarter of the way from the plot's background to the curve's colour.
    QColor bandTint() const
    {
        const QColor line = color(m_look.LineColor);
        const QColor back = color(m_look.ScalaBackColor);
        const auto mix = [](int from, int to) { return from + (to - from) / 4; };
        return QColor(mix(back.red(), line.red()), mix(back.green(), line.green()),
                      mix(back.blue(), line.blue()));
    }

    void drawPerMilleAxis()
    {
        const Layout &l = m_layout;
        m_canvas.line(PlotLeft, PlotTop, PlotLeft, l.zeroY());
        for (int k = 0; k < TenthsOfScala; ++k) {
            const int y = PlotTop + k * l.tenthStep;
            m_canvas.line(PlotLeft, y, PlotLeft - 5, y);
        }
        for (int k = 0; k < 3; ++k) {
            const int y = PlotTop + k * l.perMilleStep;
            m_canvas.line(PlotLeft, y, PlotLeft - 10, y);
        }
        m_canvas.setBrushClear();
        for (int k = 0; k < ScalaPerMille; ++k)
            m_canvas.textOut(1, 5 + k * l.perMilleStep,
                             QString::number(ScalaPerMille - k) + QChar(0x2030));
    }

    void drawTimeAxis()
    {
        const Layout &l = m_layout;
        const int y = l.zeroY();
        m_canvas.line(PlotLeft, y, l.lastSlotX(), y);
        for (int k = 0; k < SlotIntervals; ++k)
            drawTick(PlotLeft + k * l.slotStep, 5);
        for (int k = 0; k <= HourIntervals; ++k)
            drawTick(PlotLeft + k * l.hourStep, 10);
        for (int k = 0; k <= SixHourIntervals; ++k)
            drawTick(PlotLeft + k * l.sixHourStep, 15);
        for (int k = 0; k <= SixHourIntervals; ++k) {
            const QString text = sixHourLabel(m_model.TimeStart(), k);
            const int x = PlotLeft + k * l.sixHourStep - m_canvas.textWidth(text) / 2;
            m_canvas.textOut(x, l.height - 25, text);
        }
    }

    void drawTick(int x, int length)
    {
        m_canvas.line(x, m_layout.zeroY(), x, m_layout.zeroY() + length);
    }

    void drawFrame()
    {
        if (m_look.Frame == TFrame::None)
            return;
        const bool raised = m_look.Frame == TFrame::Raised;
        const QColor light = color(core::clBtnHighlight);
        const QColor dark = color(core::clBtnShadow);
        const int right = m_layout.width - 1;
        const int bottom = m_layout.height - 1;
        m_canvas.setPenColor(raised ? light : dark);
        m_canvas.moveTo(0, bottom);
        m_canvas.lineTo(0, 0);
        m_canvas.lineTo(right, 0);
        m_canvas.setPenColor(raised ? dark : light);
        m_canvas.lineTo(right, bottom);
        m_canvas.lineTo(-1, bottom);
    }

    // Hours 1 to 48 and every 0.2 per mille above zero, leaving the axes free.
    // A step of 0 (an unsnapped tiny image) would never leave the loops.
    void DrawGridLines()
    {
        const Layout &l = m_layout;
        m_canvas.setPenColor(color(m_look.GridColor));
        if (l.hourStep > 0) {
            for (int x = PlotLeft + l.hourStep; x <= l.lastSlotX(); x += l.hourStep)
                m_canvas.line(x, l.zeroY() - 1, x, PlotTop);
        }
        if (l.gridRowStep > 0) {
            for (int y = PlotTop; y < l.zeroY() - 1; y += l.gridRowStep)
                m_canvas.line(PlotLeft + 1, y, l.lastSlotX(), y);
        }
    }

    // On the nearest tenth of a per mille, halves upward.
    void DrawLimitLine()
    {
        const Layout &l = m_layout;
        const int y = l.zeroY() - limitLineTenths(m_model.LimitAt()) * l.tenthStep;
        m_canvas.setPenColor(color(m_look.LimitLineColor));
        m_canvas.line(PlotLeft + 1, y, l.lastSlotX(), y);
    }

    // The axis is drawn again over the curve's zero stretches, and the band
    // above 3 per mille hides whatever the curve drew there.
    void DrawCurve()
    {
        const Layout &l = m_layout;
        const auto &values = m_model.CurveValues();
        m_canvas.setPenColor(color(m_look.LineColor));
        m_canvas.moveTo(PlotLeft, l.zeroY());
        for (int i = 0; i < PerMilleModel::SlotCount; ++i)
            m_canvas.lineTo(PlotLeft + i * l.slotStep, yOf(values[static_cast<std::size_t>(i)]));
        m_canvas.setPenColor(color(m_look.ScalaColor));
        m_canvas.line(PlotLeft, l.zeroY(), l.lastSlotX(), l.zeroY());
        m_canvas.setBrushColor(color(m_look.BackColor));
        m_canvas.fillRect(PlotLeft, 0, l.width, PlotTop);
    }

    QColor color(core::TColor stored) const { return graphics::toQColor(stored, m_palette); }

    graphics::Canvas m_canvas;
    const PerMilleModel &m_model;
    const DiagramLook &m_look;
    const QPalette &m_palette;
    const Layout m_layout;
};

} // namespace

QFont defaultDiagramFont()
{
    return graphics::formFont();
}

void paintDiagram(QImage &target, const PerMilleModel &model, const DiagramLook &look)
{
    paintDiagram(target, model, look, graphics::diagramPalette(QGuiApplication::palette()));
}

void paintDiagram(QImage &target, const PerMilleModel &model, const DiagramLook &look,
                  const QPalette &palette)
{
    if (target.isNull())
        return;
    DiagramPainter(target, model, look, palette).paint();
}

QSize snapDiagramSize(QSize requested)
{
    const QSize snapped(snapLength(requested.width(), SlotIntervals),
                        snapLength(requested.height(), TenthsOfScala));
    return snapped.expandedTo(MinimumSize).boundedTo(MaximumSize);
}

// Each region is one slot step wide and centred on its slot, the extra pixel
// of an odd step on the left, so the regions tile the plot.
std::array<QRect, PerMilleModel::SlotCount> slotRegions(QSize size, bool framed)
{
    const Layout l = layoutOf(size);
    const int half = l.slotStep / 2;
    const int leftOffset = l.slotStep % 2 == 1 ? -half - 1 : -half;
    const int bottom = l.zeroY() - (framed ? 1 : 0);
    std::array<QRect, PerMilleModel::SlotCount> regions;
    for (int t = 0; t < PerMilleModel::SlotCount; ++t) {
        const int x = PlotLeft + t * l.slotStep;
        regions[t] = QRect(x + leftOffset, PlotTop, l.slotStep, bottom - PlotTop);
    }
    return regions;
}

QImage paperDiagram(const PerMilleModel &model, const DiagramLook &look, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    paintDiagram(picture, model, look, graphics::paperPalette());
    return picture;
}
