// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Canvas.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>
#include <vector>

namespace graphics {
namespace {

// Rows of device pixels that a second pass over them still finds in the
// cache.
constexpr qreal CachedRows = 64;

bool is32Bit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// One line as steps along its longer (major) axis; the other (minor)
// coordinate follows the ideal line, rounded to the nearest pixel.
struct LineWalk {
    bool xMajor;
    qint64 steps;
    qint64 minorDelta;
    qint64 majorStart;
    qint64 minorStart;
    int majorSign;
    int minorSign;
};

LineWalk walkOf(QPoint from, QPoint to)
{
    const qint64 dx = qint64(to.x()) - from.x();
    const qint64 dy = qint64(to.y()) - from.y();
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const qint64 major = xMajor ? dx : dy;
    const qint64 minor = xMajor ? dy : dx;
    return {xMajor,
            std::llabs(major),
            std::llabs(minor),
            xMajor ? from.x() : from.y(),
            xMajor ? from.y() : from.x(),
            major < 0 ? -1 : 1,
            minor < 0 ? -1 : 1};
}

// The range of steps whose major coordinate lies within [0, size).
std::pair<qint64, qint64> visibleSteps(const LineWalk &walk, qint64 size)
{
    if (walk.majorSign > 0)
        return {std::max<qint64>(0, -walk.majorStart),
                std::min(walk.steps - 1, size - 1 - walk.majorStart)};
    return {std::max<qint64>(0, walk.majorStart - (size - 1)),
            std::min(walk.steps - 1, walk.majorStart)};
}

// The pixels of the steps first to last, all at the given minor offset, as
// a rectangle: right and bottom not included.
QRect runOf(const LineWalk &walk, qint64 first, qint64 last, qint64 offset)
{
    const auto fromStep = static_cast<int>(walk.majorStart + walk.majorSign * first);
    const auto toStep = static_cast<int>(walk.majorStart + walk.majorSign * last);
    const auto minor = static_cast<int>(walk.minorStart + walk.minorSign * offset);
    const int low = std::min(fromStep, toStep);
    const int length = std::abs(toStep - fromStep) + 1;
    return walk.xMajor ? QRect(low, minor, length, 1) : QRect(minor, low, 1, length);
}

// The rows in which two spans differ: between the first and second and
// between the third and fourth of their sorted ends, as each end toggles
// whether a row is covered.
template <typename Visit> void differingRows(ColumnSpan a, ColumnSpan b, Visit visit)
{
    std::array<int, 4> ends{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    std::size_t count = 0;
    for (const ColumnSpan span : {a, b}) {
        if (span.top < span.bottom) {
            ends[count++] = span.top;
            ends[count++] = span.bottom;
        }
    }
    std::sort(ends.begin(), ends.end());
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        for (int y = ends[i]; y < ends[i + 1]; ++y)
            visit(y);
    }
}

} // namespace

// Where each row's runs of column pixels start and end. The edges of all
// rows share one array, counted first, then placed; they come column by
// column, so every row's edges are in order.
class Canvas::RowEdges {
public:
    explicit RowEdges(int rows) : m_start(static_cast<std::size_t>(rows) + 1, 0) {}
    int size() const { return static_cast<int>(m_start.size()) - 1; }
    void count(int row) { ++m_start[std::size_t(row) + 1]; }
    void place()
    {
        std::partial_sum(m_start.begin(), m_start.end(), m_start.begin());
        m_edges.resize(static_cast<std::size_t>(m_start.back()));
        m_next.assign(m_start.begin(), m_start.end() - 1);
    }
    void add(int row, int x) { m_edges[std::size_t(m_next[std::size_t(row)]++)] = x; }
    std::span<const int> of(int row) const
    {
        const auto from = std::size_t(m_start[std::size_t(row)]);
        return std::span<const int>(m_edges).subspan(
            from, std::size_t(m_start[std::size_t(row) + 1]) - from);
    }

private:
    std::vector<int> m_start;
    std::vector<int> m_edges;
    std::vector<int> m_next;
};

Canvas::Canvas(QImage &image) : m_image(image), m_metrics(m_font)
{
    if (!m_image.isNull() && !is32Bit(m_image.format()))
        m_image.convertTo(QImage::Format_RGB32);
    m_scale = m_image.devicePixelRatio();
    m_wholeScale = m_scale == std::floor(m_scale) ? static_cast<qint64>(m_scale) : 0;
    m_deviceRect = m_image.rect();
    const QSize logical = m_image.deviceIndependentSize().toSize();
    m_width = logical.width();
    m_height = logical.height();
    setFont(QFont());
}

Canvas::~Canvas()
{
    flushFills();
}

void Canvas::setBrushColor(const QColor &color)
{
    m_brushColor = opaque(color);
    m_brushClear = false;
}

void Canvas::setFont(const QFont &font)
{
    m_font = font;
    m_font.setStyleStrategy(QFont::NoAntialias);
    m_metrics = m_image.isNull() ? QFontMetrics(m_font) : QFontMetrics(m_font, &m_image);
    if (m_logicalPainter.isActive())
        m_logicalPainter.setFont(m_font);
}

void Canvas::lineTo(int x, int y)
{
    const QPoint to(x, y);
    drawLine(m_penPos, to);
    m_penPos = to;
}

void Canvas::line(int x1, int y1, int x2, int y2)
{
    moveTo(x1, y1);
    lineTo(x2, y2);
}

// Steps 0 to steps - 1 are drawn, so the end point is left out. Only the
// steps on the image are walked, which keeps far-off end points cheap. The
// minor offset of step i is round(i * minorDelta / steps), halves away from
// the start, kept as quotient and remainder of (2 i minorDelta + steps) by
// 2 steps so the walk stays in integers. Each run of steps at one offset is
// filled as one block.
void Canvas::drawLine(QPoint from, QPoint to)
{
    if (m_image.isNull() || from == to)
        return;
    const LineWalk walk = walkOf(from, to);
    const qint64 majorSize = walk.xMajor ? width() : height();
    const QRect logical(0, 0, width(), height());
    const auto [first, last] = visibleSteps(walk, majorSize);
    if (first > last)
        return;
    auto fillRun = [&](qint64 runFirst, qint64 runLast, qint64 offset) {
        const QRect run = runOf(walk, runFirst, runLast, offset) & logical;
        if (!run.isEmpty())
            fillBlock(run.left(), run.top(), run.right() + 1, run.bottom() + 1, m_penColor);
    };
    if (walk.minorDelta == 0) {
        fillRun(first, last, 0);
        return;
    }

    const __int128 numerator = __int128(2) * first * walk.minorDelta + walk.steps;
    const qint64 denominator = 2 * walk.steps;
    auto offset = static_cast<qint64>(numerator / denominator);
    auto remainder = static_cast<qint64>(numerator % denominator);
    qint64 runFirst = first;
    for (qint64 i = first; i <= last; ++i) {
        remainder += 2 * walk.minorDelta;
        const bool nextOffset = remainder >= denominator;
        if (nextOffset || i == last) {
            fillRun(runFirst, i, offset);
            runFirst = i + 1;
        }
        if (nextOffset) {
            remainder -= denominator;
            ++offset;
        }
    }
}

void Canvas::fillRect(int left, int top, int right, int bottom)
{
    if (m_image.isNull() || m_brushClear)
        return;
    const int x0 = std::max(left, 0);
    const int x1 = std::min(right, width());
    const int y0 = std::max(top, 0);
    const int y1 = std::min(bottom, height());
    if (x0 >= x1 || y0 >= y1)
        return;
    fillBlock(x0, y0, x1, y1, m_brushColor);
}

// A run along a row starts or ends at column i where the row is covered
// by column i or i - 1 but not both; those rows are found from the two
// spans' ends, so the work follows the outline, not the area. Rows with the
// same runs, as above and below the columns, are filled as one block.
void Canvas::fillRectWithColumns(int left, int top, int right, int bottom, int columnsLeft,
                                 std::span<const ColumnSpan> columns, const QColor &columnColor)
{
    if (m_image.isNull() || m_brushClear)
        return;
    const RowBlock area{std::max(left, 0), std::max(top, 0), std::min(right, width()),
                        std::min(bottom, height())};
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    const auto count = static_cast<qint64>(columns.size());
    const auto first =
        static_cast<int>(std::clamp(qint64(area.left) - columnsLeft, qint64(0), count));
    const auto last =
        static_cast<int>(std::clamp(qint64(area.right) - columnsLeft, qint64(first), count));
    // Rows are counted from the area's top.
    auto clipped = [&](int i) {
        if (i < first || i >= last)
            return ColumnSpan{0, 0};
        const ColumnSpan span = columns[std::size_t(i)];
        return ColumnSpan{std::max(span.top, area.top) - area.top,
                          std::min(span.bottom, area.bottom) - area.top};
    };
    RowEdges rows(area.bottom - area.top);
    for (int i = first; i <= last; ++i)
        differingRows(clipped(i - 1), clipped(i), [&](int y) { rows.count(y); });
    rows.place();
    for (int i = first; i <= last; ++i)
        differingRows(clipped(i - 1), clipped(i), [&](int y) { rows.add(y, columnsLeft + i); });
    fillRowRuns(area, rows, opaque(columnColor));
}

// Whole rows in the brush colour and their spans over them, a few rows at a
// time, so that the second write finds them cached: fewer fills than leaving
// the spans out, at no cost in memory traffic.
void Canvas::fillRowRuns(const RowBlock &area, const RowEdges &rows, QRgb spanColor)
{
    struct RowRun {
        int top;
        int bottom;
        std::span<const int> edges;
    };
    std::vector<RowRun> runs;
    int wholeTop = area.top;
    auto fillWhole = [&] {
        fillBlock(area.left, wholeTop, area.right, runs.back().bottom, m_brushColor);
        for (const RowRun &run : runs)
            fillRows(run.top, run.bottom, run.edges, spanColor);
        wholeTop = runs.back().bottom;
        runs.clear();
    };
    int runTop = 0;
    for (int row = 1; row <= rows.size(); ++row) {
        if (row < rows.size() && std::ranges::equal(rows.of(row), rows.of(runTop)))
            continue;
        runs.push_back({area.top + runTop, area.top + row, rows.of(runTop)});
        runTop = row;
        if ((area.top + row - wholeTop) * m_scale >= CachedRows)
            fillWhole();
    }
    if (!runs.empty())
        fillWhole();
}

// The rows' runs between each pair of edges.
void Canvas::fillRows(int top, int bottom, std::span<const int> edges, QRgb color)
{
    for (std::size_t k = 0; k + 1 < edges.size(); k += 2)
        fillBlock(edges[k], top, edges[k + 1], bottom, color);
}

// The nearest device pixel edge; the last edge is the image's own.
qint64 Canvas::toDevice(qint64 coordinate) const
{
    if (m_wholeScale > 0)
        return coordinate * m_wholeScale;
    return static_cast<qint64>(std::floor(double(coordinate) * m_scale + 0.5));
}

void Canvas::fillBlock(qint64 left, qint64 top, qint64 right, qint64 bottom, QRgb color)
{
    const qint64 deviceLeft = toDevice(left);
    const qint64 deviceTop = toDevice(top);
    const QRect block = QRect(static_cast<int>(deviceLeft), static_cast<int>(deviceTop),
                              static_cast<int>(toDevice(right) - deviceLeft),
                              static_cast<int>(toDevice(bottom) - deviceTop)) &
                        m_deviceRect;
    if (!block.isEmpty())
        queueFill(block, color);
}

void Canvas::queueFill(const QRect &block, QRgb color)
{
    if (!m_pendingFills.empty() && color != m_pendingColor)
        flushFills();
    m_pendingColor = color;
    m_pendingFills.push_back(block);
}

// A painter without pen, on the raster engine without antialiasing, fills
// each rectangle's pixels exactly, as fillRect does, at less cost per call.
void Canvas::flushFills()
{
    if (m_pendingFills.empty())
        return;
    QPainter &painter = devicePainter();
    painter.setBrush(QColor::fromRgb(m_pendingColor));
    painter.drawRects(m_pendingFills.data(), static_cast<int>(m_pendingFills.size()));
    m_pendingFills.clear();
}

// Begun with the first fill: bits() parts the image from any copy, as
// drawing on it does.
QPainter &Canvas::devicePainter()
{
    if (!m_devicePainter.isActive()) {
        m_device = QImage(m_image.bits(), m_image.width(), m_image.height(), m_image.bytesPerLine(),
                          m_image.format());
        m_devicePainter.begin(&m_device);
        m_devicePainter.setPen(Qt::NoPen);
    }
    return m_devicePainter;
}

QPainter &Canvas::logicalPainter()
{
    if (!m_logicalPainter.isActive()) {
        m_logicalPainter.begin(&m_image);
        m_logicalPainter.setRenderHint(QPainter::TextAntialiasing, false);
        m_logicalPainter.setFont(m_font);
    }
    return m_logicalPainter;
}

int Canvas::textWidth(const QString &text) const
{
    return m_metrics.horizontalAdvance(text);
}

int Canvas::textHeight() const
{
    return m_metrics.height();
}

void Canvas::textOut(int x, int y, const QString &text)
{
    if (m_image.isNull())
        return;
    // Measuring a text costs about as much as drawing it.
    if (!m_brushClear)
        fillRect(x, y, x + textWidth(text), y + textHeight());
    flushFills();
    QPainter &painter = logicalPainter();
    painter.setPen(m_fontColor);
    painter.drawText(x, y + m_metrics.ascent(), text);
}

void Canvas::draw(int x, int y, const QImage &source)
{
    if (m_image.isNull() || source.isNull())
        return;
    flushFills();
    QPainter &painter = logicalPainter();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, source);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace graphics
