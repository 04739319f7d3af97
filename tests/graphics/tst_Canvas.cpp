// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Canvas.h"

#include <QFontMetrics>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using graphics::Canvas;

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Ink = qRgb(200, 0, 0);
const QRgb Fill = qRgb(0, 0, 200);

QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(White);
    return image;
}

// Every pixel that is not white, row by row.
QList<QPoint> inkedPixels(const QImage &image)
{
    QList<QPoint> points;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != White)
                points.append(QPoint(x, y));
        }
    }
    return points;
}

bool hasPixelOf(const QImage &image, QRgb color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == color)
                return true;
        }
    }
    return false;
}

// inkedPixels reports points row by row and a list comparison depends on order, so lists written
// by hand pass through here first: (3, 1) comes before (0, 2), as y counts before x.
QList<QPoint> sortedByRow(QList<QPoint> points)
{
    std::sort(points.begin(), points.end(),
              [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return points;
}

// Works on its own copy of the image, so the caller's stays as it was. The inner block ends the
// Canvas before the result is returned.
QImage drawLine(QImage image, QPoint from, QPoint to)
{
    {
        Canvas canvas(image);
        canvas.setPenColor(Ink);
        canvas.line(from.x(), from.y(), to.x(), to.y());
    }
    return image;
}

// Lines and fills of every direction, some running off the image.
void drawShapes(QImage &image)
{
    Canvas canvas(image);
    canvas.setPenColor(Ink);
    // The coordinates suit a 32 by 29 image at ratio 1: x 31 is the last column, and {31, 5, 31,
    // 90} runs off the bottom. The last entry has no length and adds no pixel.
    const QList<QLine> lines{{1, 1, 30, 1},    {29, 3, 2, 3},    {4, 27, 4, 2},   {6, 2, 6, 27},
                             {0, 0, 31, 23},   {30, 2, 3, 9},    {8, 26, 11, 1},  {-9, 20, 40, 14},
                             {25, -5, 19, 40}, {-3, 28, 33, 28}, {31, 5, 31, 90}, {12, 12, 12, 12}};
    for (const QLine &line : lines)
        canvas.line(line.x1(), line.y1(), line.x2(), line.y2());
    canvas.setBrushColor(Fill);
    canvas.fillRect(14, 15, 22, 19);
    canvas.fillRect(-4, 21, 3, 40);
    canvas.fillRect(27, -2, 50, 2);
}

// Halves go up: at ratio 1.5 the edges 0, 1, 2, 3 fall on 0, 2, 3, 5, so pixels 0 and 2 get two
// device pixels and pixel 1 gets one. Neighbours share an edge, so their blocks neither overlap
// nor leave a gap.
int nearestDeviceEdge(int coordinate, qreal ratio)
{
    return static_cast<int>(std::floor(coordinate * ratio + 0.5));
}

} // namespace

// Draws on small images through Canvas and checks the pixels that come out. Simple cases list the
// expected points by hand; the harder ones build a reference by another route, such as a crop of a
// larger picture, blocks enlarged from ratio 1 or separate fills for each column, and compare
// whole images. Slots ending in _data fill the table that Qt Test runs through the slot of the
// same name. Where a Canvas stands in an inner block, it is destroyed before the image is read.
class tst_Canvas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lineCoversFirstPointNotLast_data();
    void lineCoversFirstPointNotLast();
    void lineToChainsFromPenPosition();
    void clippedLineKeepsItsPixels_data();
    void clippedLineKeepsItsPixels();
    void farOffLineIsCheapAndExact();
    void scaledPixelsBecomeTheirDeviceBlocks_data();
    void scaledPixelsBecomeTheirDeviceBlocks();
    void fillLeavesOutRightAndBottom();
    void laterDrawingCoversEarlier();
    void columnsFillAsEachColumnWould_data();
    void columnsFillAsEachColumnWould();
    void clearBrushFillsNothingUntilColourSet();
    void textIsPlacedByTopLeftWithoutAntialiasing();
    void opaqueTextFillsItsCell();
    void drawCopiesPixelsPlainly();
    void nullImageIsLeftAlone();
};

void tst_Canvas::lineCoversFirstPointNotLast_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QList<QPoint>>("pixels");

    QTest::newRow("right") << QPoint(2, 2) << QPoint(6, 2)
                           << QList<QPoint>{{2, 2}, {3, 2}, {4, 2}, {5, 2}};
    QTest::newRow("left") << QPoint(6, 2) << QPoint(2, 2)
                          << QList<QPoint>{{3, 2}, {4, 2}, {5, 2}, {6, 2}};
    QTest::newRow("down") << QPoint(2, 2) << QPoint(2, 5) << QList<QPoint>{{2, 2}, {2, 3}, {2, 4}};
    QTest::newRow("up") << QPoint(2, 5) << QPoint(2, 2) << QList<QPoint>{{2, 3}, {2, 4}, {2, 5}};
    QTest::newRow("diagonal back")
        << QPoint(4, 4) << QPoint(1, 1) << QList<QPoint>{{2, 2}, {3, 3}, {4, 4}};
    // y grows by a quarter per step. At x 2 it is 0.5 and becomes 1, at x 6 it is 1.5 and becomes
    // 2, so halves move on towards the end point.
    QTest::newRow("shallow, halves away from the start")
        << QPoint(0, 0) << QPoint(8, 2)
        << QList<QPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}};
    // Here x falls by a quarter per row going up from (2, 8). At y 6 it is 1.5 and becomes 1, so a
    // half goes down when the line runs that way.
    QTest::newRow("steep upward") << QPoint(2, 8) << QPoint(0, 0)
                                  << QList<QPoint>{{0, 1}, {0, 2}, {1, 3}, {1, 4},
                                                   {1, 5}, {1, 6}, {2, 7}, {2, 8}};
    QTest::newRow("no length") << QPoint(3, 3) << QPoint(3, 3) << QList<QPoint>{};
}

void tst_Canvas::lineCoversFirstPointNotLast()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QList<QPoint>, pixels);

    const QImage image = drawLine(whiteImage(10, 10), from, to);

    QCOMPARE(inkedPixels(image), sortedByRow(pixels));
}

// Each segment leaves out its end point and the next one begins there, so the corners are covered
// without gaps. The last segment ends at (1, 1), which the first one already drew, and the outline
// closes.
void tst_Canvas::lineToChainsFromPenPosition()
{
    QImage image = whiteImage(10, 10);
    {
        Canvas canvas(image);
        canvas.setPenColor(Ink);

        canvas.moveTo(1, 1);
        for (const QPoint corner : {QPoint(6, 1), QPoint(6, 4), QPoint(1, 4), QPoint(1, 1)})
            canvas.lineTo(corner.x(), corner.y());

        QCOMPARE(canvas.penPos(), QPoint(1, 1));
    }
    QList<QPoint> outline;
    for (int y = 1; y <= 4; ++y) {
        for (int x = 1; x <= 6; ++x) {
            if (y == 1 || y == 4 || x == 1 || x == 6)
                outline.append(QPoint(x, y));
        }
    }
    QCOMPARE(inkedPixels(image), outline);
}

// A line running off the image keeps the pixels it has on a larger one.
void tst_Canvas::clippedLineKeepsItsPixels_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    QTest::newRow("across, shallow") << QPoint(-50, -20) << QPoint(90, 47);
    QTest::newRow("across, steep, backwards") << QPoint(33, 75) << QPoint(-12, -60);
    QTest::newRow("ends inside") << QPoint(-70, 3) << QPoint(17, 25);
    QTest::newRow("misses the image") << QPoint(-70, -3) << QPoint(90, -1);
    QTest::newRow("along a row, across both edges") << QPoint(-30, 10) << QPoint(90, 10);
    QTest::newRow("up a column, from below the image") << QPoint(12, 90) << QPoint(12, -40);
    // Row 29 is the last of the 30 rows; row 30, in the next case, is the first one outside. Here
    // x 39 down to 21 stays visible, since the end point 20 is left out.
    QTest::newRow("along a row, ending inside") << QPoint(55, 29) << QPoint(20, 29);
    QTest::newRow("along the row below the image") << QPoint(-5, 30) << QPoint(30, 30);
    QTest::newRow("down the column left of the image") << QPoint(-1, -5) << QPoint(-1, 50);
}

void tst_Canvas::clippedLineKeepsItsPixels()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    // Moves each line of the table wholly into the 300 by 300 image, so nothing is cut off there:
    // x -70 becomes 30 and y -60 becomes 40. Both ends shift by the same whole amount, which keeps
    // the rounding along the line.
    const QPoint offset(100, 100);

    const QImage small = drawLine(whiteImage(40, 30), from, to);
    const QImage large = drawLine(whiteImage(300, 300), from + offset, to + offset);

    QCOMPARE(small, large.copy(QRect(offset, small.size())));
}

void tst_Canvas::farOffLineIsCheapAndExact()
{
    // The line is four billion rows tall, more than a 32-bit int holds, and walking it pixel by
    // pixel would take as many steps. x passes 6 at y 0 and differs from it by less than a
    // millionth over the 30 rows of the image, so column 6 is expected throughout.
    const QImage image =
        drawLine(whiteImage(12, 30), QPoint(5, 2000000000), QPoint(7, -2000000000));

    QList<QPoint> column;
    for (int y = 0; y < 30; ++y)
        column.append(QPoint(6, y));
    QCOMPARE(inkedPixels(image), column);
}

void tst_Canvas::scaledPixelsBecomeTheirDeviceBlocks_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("deviceSize");

    QTest::newRow("2") << 2.0 << QSize(64, 58);
    QTest::newRow("3") << 3.0 << QSize(96, 87);
    QTest::newRow("1.5") << 1.5 << QSize(48, 44);
    QTest::newRow("1.25, one device pixel short") << 1.25 << QSize(39, 36);
    QTest::newRow("2.5") << 2.5 << QSize(80, 73);
}

// Each pixel covered at ratio 1 becomes the device pixels between the
// nearest device edges of its own edges, and nothing else is covered.
void tst_Canvas::scaledPixelsBecomeTheirDeviceBlocks()
{
    QFETCH(qreal, ratio);
    QFETCH(QSize, deviceSize);
    QImage single = whiteImage(32, 29);
    drawShapes(single);
    QImage scaled = whiteImage(deviceSize.width(), deviceSize.height());
    scaled.setDevicePixelRatio(ratio);

    drawShapes(scaled);

    QImage expected = whiteImage(deviceSize.width(), deviceSize.height());
    for (int y = 0; y < single.height(); ++y) {
        for (int x = 0; x < single.width(); ++x) {
            for (int dy = nearestDeviceEdge(y, ratio); dy < nearestDeviceEdge(y + 1, ratio); ++dy) {
                for (int dx = nearestDeviceEdge(x, ratio); dx < nearestDeviceEdge(x + 1, ratio);
                     ++dx) {
                    // At ratio 1.25 with 39 device columns, the edges of pixel 31 lie at 38.75 and
                    // 40 and become 39 and 40. Its block is device column 39, one past the last,
                    // and has to be dropped because setPixel needs a position inside the image.
                    if (expected.rect().contains(dx, dy))
                        expected.setPixel(dx, dy, single.pixel(x, y));
                }
            }
        }
    }
    scaled.setDevicePixelRatio(1);
    QCOMPARE(scaled, expected);
}

void tst_Canvas::columnsFillAsEachColumnWould_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("left");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<int>("height");

    QTest::newRow("1") << 1.0 << 3 << QRect(0, 0, 32, 29) << true << 29;
    QTest::newRow("2, off the left edge") << 2.0 << -7 << QRect(-3, 2, 30, 40) << true << 29;
    QTest::newRow("1.5, off the right edge") << 1.5 << 20 << QRect(1, -4, 40, 30) << true << 29;
    // The 37 columns run from x 3 to 39 and the area from x 6 to 25, so columns on both sides must
    // be left out.
    QTest::newRow("1, columns beyond the area") << 1.0 << 3 << QRect(6, 5, 20, 20) << true << 29;
    QTest::newRow("2.5, area below the image") << 2.5 << 3 << QRect(0, 30, 32, 10) << false << 29;
    // Rows are filled some dozens at a time.
    QTest::newRow("1, many rows") << 1.0 << 3 << QRect(0, 0, 32, 400) << true << 300;
    QTest::newRow("1.5, many rows") << 1.5 << -2 << QRect(2, 7, 32, 250) << true << 300;
}

// Spans of every kind side by side: overlapping, touching, apart, empty,
// reversed, above and below the image; the area filled first, then each
// column within it.
void tst_Canvas::columnsFillAsEachColumnWould()
{
    QFETCH(qreal, ratio);
    QFETCH(int, left);
    QFETCH(QRect, area);
    QFETCH(bool, drawn);
    QFETCH(int, height);
    // A fixed seed gives the same spans on each run. Both ends are drawn independently from -8 to
    // height + 7, so spans can reach past either image edge or have their top below their bottom.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> row(-8, height + 7);
    std::vector<graphics::ColumnSpan> columns;
    for (int i = 0; i < 30; ++i)
        columns.push_back({row(random), row(random)});
    columns.insert(columns.end(), {{4, 9}, {4, 9}, {9, 12}, {0, 0}, {-20, 50}, {-5, -1}, {30, 40}});
    const QSize deviceSize = (QSizeF(32, height) * ratio).toSize();
    QImage byColumn = whiteImage(deviceSize.width(), deviceSize.height());
    byColumn.setDevicePixelRatio(ratio);
    QImage together = byColumn.copy();
    // QRect::right() is left + width - 1. Growing the size by one turns right() and bottom() into
    // the excluded ends that fillRect takes: a width of 32 from 0 gives 32, not 31.
    const QRect end = area.adjusted(0, 0, 1, 1);

    {
        Canvas canvas(byColumn);
        canvas.setBrushColor(Ink);
        canvas.fillRect(area.left(), area.top(), end.right(), end.bottom());
        canvas.setBrushColor(Fill);
        for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
            const int x = left + i;
            // The reference cuts each column to the area by hand: with an area from row 5, the
            // span {4, 9} fills rows 5 to 8.
            if (x >= area.left() && x < end.right())
                canvas.fillRect(x, std::max(columns[i].top, area.top()), x + 1,
                                std::min(columns[i].bottom, end.bottom()));
        }
    }
    {
        Canvas canvas(together);
        canvas.setBrushColor(Ink);
        canvas.fillRectWithColumns(area.left(), area.top(), end.right(), end.bottom(), left,
                                   columns, QColor::fromRgb(Fill));
    }

    // Two blank images would also be equal. This makes sure that both colours really showed where
    // the table says so.
    QCOMPARE(hasPixelOf(byColumn, Ink) && hasPixelOf(byColumn, Fill), drawn);
    QCOMPARE(together, byColumn);
}

void tst_Canvas::fillLeavesOutRightAndBottom()
{
    QImage image = whiteImage(8, 8);
    {
        Canvas canvas(image);
        canvas.setBrushColor(Fill);

        canvas.fillRect(2, 3, 6, 5);
        canvas.fillRect(-5, 7, 2, 100);
    }

    QList<QPoint> expected;
    for (int y = 3; y < 5; ++y) {
        for (int x = 2; x < 6; ++x)
            expected.append(QPoint(x, y));
    }
    expected << QPoint(0, 7) << QPoint(1, 7);
    QCOMPARE(inkedPixels(image), expected);
    QCOMPARE(image.pixel(2, 3), Fill);
}

// Fills of one colour go to the image together; across colours and
// pictures the order of the calls holds.
void tst_Canvas::laterDrawingCoversEarlier()
{
    const QRgb Green = qRgb(0, 160, 0);
    QImage green(2, 2, QImage::Format_RGB32);
    green.fill(Green);
    QImage image = whiteImage(8, 8);
    {
        Canvas canvas(image);
        canvas.setBrushColor(Fill);
        canvas.fillRect(0, 0, 4, 4);
        canvas.setBrushColor(Ink);
        canvas.fillRect(1, 1, 5, 5);
        canvas.draw(2, 2, green);
        // The brush is still Ink, as in the fill before the picture. Were the two fills joined,
        // the picture would cover (3, 3), where Ink is expected.
        canvas.fillRect(3, 3, 6, 6);
        canvas.setBrushColor(Fill);
        canvas.fillRect(5, 5, 7, 7);
    }
    const QList<std::pair<QPoint, QRgb>> expected{{{0, 0}, Fill}, {{1, 1}, Ink},  {{2, 2}, Green},
                                                  {{3, 3}, Ink},  {{4, 4}, Ink},  {{5, 5}, Fill},
                                                  {{6, 6}, Fill}, {{7, 7}, White}};
    for (const auto &[point, color] : expected)
        QCOMPARE(image.pixel(point), color);
}

void tst_Canvas::clearBrushFillsNothingUntilColourSet()
{
    QImage image = whiteImage(4, 4);
    {
        Canvas canvas(image);
        canvas.setBrushColor(Fill);
        canvas.setBrushClear();
        canvas.fillRect(0, 0, 4, 4);
        // The columns bring a colour of their own, yet the clear brush must suppress them too.
        // Otherwise column 0 would be inked down to row 3, while the check below expects rows 0
        // and 1 only.
        canvas.fillRectWithColumns(0, 0, 4, 4, 0, std::vector<graphics::ColumnSpan>{{0, 4}}, Ink);

        canvas.setBrushColor(Ink);
        canvas.fillRect(0, 0, 2, 2);
    }
    QCOMPARE(inkedPixels(image), QList<QPoint>({{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    QCOMPARE(image.pixel(1, 1), Ink);
}

void tst_Canvas::textIsPlacedByTopLeftWithoutAntialiasing()
{
    QImage image = whiteImage(40, 30);
    Canvas canvas(image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    canvas.setFont(font);
    canvas.setFontColor(Ink);
    canvas.setBrushClear();

    canvas.textOut(5, 7, QStringLiteral("H"));

    const QList<QPoint> ink = inkedPixels(image);
    QVERIFY(!ink.isEmpty());
    for (const QPoint p : ink)
        QCOMPARE(image.pixel(p), Ink);
    const auto [top, bottom] = std::minmax_element(
        ink.cbegin(), ink.cend(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
    // H stands on the baseline, one ascent below the top of the cell, so its lowest row is 7 +
    // ascent - 1; an ascent of 10 would give row 16. Its top lies below row 7 because the ascent
    // leaves room above capital letters.
    const int ascent = QFontMetrics(font).ascent();
    QVERIFY(top->y() > 7);
    QCOMPARE(bottom->y(), 7 + ascent - 1);
    for (const QPoint p : ink)
        QVERIFY(p.x() >= 5 && p.x() < 5 + canvas.textWidth(QStringLiteral("H")));
}

void tst_Canvas::opaqueTextFillsItsCell()
{
    QImage image = whiteImage(40, 30);
    Canvas canvas(image);
    canvas.setFontColor(Ink);
    canvas.setBrushColor(Fill);

    canvas.textOut(3, 4, QStringLiteral("12"));

    const QRect cell(3, 4, canvas.textWidth(QStringLiteral("12")), canvas.textHeight());
    QVERIFY(cell.width() > 0 && cell.height() > 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (cell.contains(x, y))
                QVERIFY2(pixel == Fill || pixel == Ink, qPrintable(QString("%1,%2").arg(x).arg(y)));
            else
                QCOMPARE(pixel, White);
        }
    }
}

void tst_Canvas::drawCopiesPixelsPlainly()
{
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(qRgb(10, 20, 30));
    source.setPixel(2, 1, qRgb(1, 2, 3));
    QImage image = whiteImage(8, 8);
    Canvas canvas(image);

    canvas.draw(4, 5, source);

    QCOMPARE(image.copy(4, 5, 3, 2), source);
    // All 3 by 2 source pixels differ from white, so a count of 6 means that nothing outside the
    // target was touched.
    QCOMPARE(inkedPixels(image).size(), 6);
}

void tst_Canvas::nullImageIsLeftAlone()
{
    QImage image;
    Canvas canvas(image);
    canvas.line(0, 0, 5, 5);
    canvas.fillRect(0, 0, 5, 5);
    canvas.textOut(0, 0, QStringLiteral("x"));
    canvas.draw(0, 0, whiteImage(2, 2));
    QVERIFY(image.isNull());
}

QTEST_MAIN(tst_Canvas)
#include "tst_Canvas.moc"
