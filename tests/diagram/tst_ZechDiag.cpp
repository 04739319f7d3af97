// SPDX-License-Identifier: GPL-3.0-or-later
#include "diagram/ZechDiag.h"
#include "support/DarkPalette.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

using core::TColor;

using Step = std::function<void(TZechDiag &)>;
// Registers the function type with Qt's meta-object system, so that a Step can be a column of a
// test table and come back out through QFETCH.
Q_DECLARE_METATYPE(Step)

namespace {

// Distinct from every default colour of the diagram, so labels never pass for
// ticks.
constexpr TColor FontGreen = 0x008000;
// Both test colours read the same with the red and blue bytes swapped.
constexpr TColor Magenta = 0xFF00FF;
constexpr int Height = 170;
// The row of the time axis, 130 here. Row 10 stands for 3 per mille, so 120 rows carry 30 tenths:
// 4 pixels a tenth, 40 a per mille.
constexpr int ZeroY = Height - 40;

// Goes through the same palette-aware type as the pixels read back; QColor::rgb() has full alpha,
// and so does QImage::pixel() on an RGB32 image, so the two compare with a plain ==.
QRgb rgb(TColor color)
{
    return graphics::toQColor(color).rgb();
}

// The width has to be one the diagram keeps unchanged, 50 plus a multiple of 96, or SetBounds
// snaps it and the expected columns no longer fit. At 434 a half-hour slot is (434 - 50) / 96 = 4
// pixels wide. The widget stays hidden, so Redraw() is called by hand to fill the surface.
std::unique_ptr<TZechDiag> makeDiagram(int width = 434)
{
    auto diag = std::make_unique<TZechDiag>();
    diag->SetFontColor(FontGreen);
    diag->SetBounds(0, 0, width, Height);
    diag->Redraw();
    return diag;
}

// Gives 0,13 at slot 1, 0,25 at slot 2 and then 0,05 less a slot until zero at slot 7, with the
// default 60 minutes to the maximum. AddDrink alone draws nothing; Recalculate brings the curve to
// the surface.
void addWorkedExampleDrink(TZechDiag &diag)
{
    diag.AddDrink(0, 0.5f, 5.0f);
    diag.Recalculate();
}

// Matches the whole 32-bit value, so the colour has to carry full alpha, as rgb() returns it.
int countPixels(const QImage &image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color ? 1 : 0;
    }
    return count;
}

// sendEvent delivers before it returns, so the hover state can be read straight afterwards without
// running the event loop. The real mouse pointer is not moved.
void moveMouse(TZechDiag &diag, QPoint position, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(QEvent::MouseMove, position, diag.mapToGlobal(position), Qt::NoButton,
                      Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(&diag, &event);
}

// Counts paint events from an event filter. It passes the result of the base class on, which is
// false, so the watched widget still paints itself.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

// A macro rather than a function, so that a failure reports the caller's line and QVERIFY2 returns
// from the test itself. The arguments are evaluated more than once and must have no side effects.
// Colours are printed in hexadecimal.
#define COMPARE_PIXEL(image, x, y, color)                                                          \
    QVERIFY2((image).pixel((x), (y)) == (color),                                                   \
             qPrintable(QStringLiteral("pixel %1,%2 is %3, expected %4")                           \
                            .arg(x)                                                                \
                            .arg(y)                                                                \
                            .arg((image).pixel((x), (y)), 8, 16)                                   \
                            .arg((color), 8, 16)))

} // namespace

// Tests the diagram mostly by reading single pixels of Surface(), which works without showing the
// widget. Qt Test calls each private slot as a test and feeds it the rows of the slot with the
// same name plus _data, so such a pair has to be renamed together.
class tst_ZechDiag : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void axesAndTicks_data();
    void axesAndTicks();
    void labelsAreCentredUnderTheirTicks_data();
    void labelsAreCentredUnderTheirTicks();
    void gridLinesLeaveTheAxesFree_data();
    void gridLinesLeaveTheAxesFree();
    void noGridWhenSwitchedOff();
    void limitLineOnNearestTenth_data();
    void limitLineOnNearestTenth();
    void curveVerticesOfWorkedExample_data();
    void curveVerticesOfWorkedExample();
    void bandCutsOffAboveThreePerMille();
    void threePerMilleIsDrawnAtTheTop();
    void vertexAboveTheScaleIsTruncated();
    void frames_data();
    void frames();
    void snapping_data();
    void snapping();
    void plainResizeSnapsToo();
    void shownControlShowsItsSurface();
    void regionsTileThePlot_data();
    void regionsTileThePlot();
    void hoverText_data();
    void hoverText();
    void mouseLeavesHoverAloneWithoutData();
    void listenerReadsHoverOfCurrentPosition();
    void keysStepTheReadOutAsTheMouseWould();
    void screenReaderHearsNameAndAnswer();
    void paintToCanvasLeavesSurfaceAlone();
    void redrawReusesItsSurfaceWithoutTrace();
    void writesRedrawOnlyWhereTheyShow_data();
    void writesRedrawOnlyWhereTheyShow();
    void roundToInt_data();
    void roundToInt();
    void darkDesktopDrawsAsLightOne_data();
    void darkDesktopDrawsAsLightOne();
    void darkDesktopKeepsContrast();
    void doubleRatioDoublesEveryLinePixel();
};

// The steps follow from the width: (434 - 50) / 96 = 4 pixels for half an hour, hence 8 an hour
// and 48 for six hours; (530 - 50) / 96 = 5 gives 10 and 60.
void tst_ZechDiag::axesAndTicks_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("slotStep");
    QTest::addColumn<int>("hourStep");
    QTest::addColumn<int>("sixHourStep");

    QTest::newRow("initial 434") << 434 << 4 << 8 << 48;
    QTest::newRow("zoomed 530, odd step") << 530 << 5 << 10 << 60;
}

// Walks along both axes and checks the pixel next to a line's end as well, so a line that is too
// long fails just like one that is too short.
void tst_ZechDiag::axesAndTicks()
{
    QFETCH(int, width);
    QFETCH(int, slotStep);
    QFETCH(int, hourStep);
    QFETCH(int, sixHourStep);
    auto diag = makeDiagram(width);
    diag->SetGrid(false);
    const QImage &image = diag->Surface();
    const QRgb scala = rgb(diag->ScalaColor());
    const QRgb back = rgb(diag->BackColor());
    QCOMPARE(image.size(), QSize(width, Height));

    for (int y = 10; y < ZeroY; ++y)
        COMPARE_PIXEL(image, 30, y, scala);
    COMPARE_PIXEL(image, 30, 9, back);
    // One tick per tenth from 3,0 down to 0,1. At k = 0, 10 and 20, the whole per milles, the tick
    // starts at column 21, otherwise at 26; tickEnd is the first background column beside it.
    for (int k = 0; k < 30; ++k) {
        const int y = 10 + 4 * k;
        const int tickEnd = k % 10 == 0 ? 20 : 25;
        for (int x = tickEnd + 1; x < 30; ++x)
            COMPARE_PIXEL(image, x, y, scala);
        COMPARE_PIXEL(image, tickEnd, y, back);
        // Two rows further down lies midway between ticks that are 4 rows apart.
        COMPARE_PIXEL(image, 29, y + 2, back);
    }
    // Zero has no tick of its own on the per-mille axis.
    COMPARE_PIXEL(image, 29, ZeroY, back);

    // Stops one column before the end of the axis; the pixel at width - 20 is checked in
    // gridLinesLeaveTheAxesFree, where hour 48 falls on it.
    for (int x = 30; x <= width - 21; ++x)
        COMPARE_PIXEL(image, x, ZeroY, scala);
    COMPARE_PIXEL(image, width - 19, ZeroY, back);
    for (int x = 30; x <= width - 20; x += slotStep) {
        const int offset = x - 30;
        // The six-hour test has to come first, because a six-hour offset is also a whole number of
        // hours. At width 434 offset 48 gives 15, offset 8 gives 10 and offset 4 gives 5.
        const int length = offset % sixHourStep == 0 ? 15 : offset % hourStep == 0 ? 10 : 5;
        for (int y = ZeroY + 1; y < ZeroY + length; ++y)
            COMPARE_PIXEL(image, x, y, scala);
        // Compares with the axis colour instead of asking for background: below a six-hour tick
        // begins the row of the time labels, where a pixel may belong to a digit.
        QVERIFY2(image.pixel(x, ZeroY + length) != scala, qPrintable(QString::number(x)));
        COMPARE_PIXEL(image, x + 1, ZeroY + 1, back);
    }
}

// The texts, the per-mille sign, their places and their clear background,
// against the same texts drawn straight with QPainter.
void tst_ZechDiag::labelsAreCentredUnderTheirTicks_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("timeStart");
    QTest::addColumn<QStringList>("timeLabels");

    // Nine labels, because 48 hours in steps of six have both ends labelled; the clock wraps at
    // midnight, so the last label equals the first.
    QTest::newRow("434, noon") << 434 << 12
                               << QStringList{"12:00", "18:00", "00:00", "06:00", "12:00",
                                              "18:00", "00:00", "06:00", "12:00"};
    QTest::newRow("530, 21 o'clock")
        << 530 << 21 << QStringList{"21:00", "03:00", "09:00", "15:00", "21:00",
                                    "03:00", "09:00", "15:00", "21:00"};
}

void tst_ZechDiag::labelsAreCentredUnderTheirTicks()
{
    QFETCH(int, width);
    QFETCH(int, timeStart);
    QFETCH(QStringList, timeLabels);
    auto diag = makeDiagram(width);
    diag->SetTimeStart(static_cast<std::uint8_t>(timeStart));

    QImage expected(width, Height, QImage::Format_RGB32);
    expected.fill(rgb(diag->BackColor()));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    // Without antialiasing a glyph pixel is either font colour or background, which makes an exact
    // image comparison possible.
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    {
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(graphics::toQColor(FontGreen));
        const QStringList perMille{"3‰", "2‰", "1‰"};
        // drawText takes the baseline, so the ascent is added to the top row of the text. The top
        // lies 5 rows above the tick: row 5 for the tick at row 10, then 45 and 85.
        for (int k = 0; k < 3; ++k)
            painter.drawText(1, 5 + 40 * k + metrics.ascent(), perMille.at(k));
        const int sixHourStep = (width - 50) / 8;
        for (int k = 0; k < 9; ++k) {
            // Half the text width, cut to a whole pixel, is taken off the tick's column. Rounding
            // it up instead would shift labels of odd width by one pixel.
            const int x = 30 + k * sixHourStep - metrics.horizontalAdvance(timeLabels.at(k)) / 2;
            painter.drawText(x, Height - 25 + metrics.ascent(), timeLabels.at(k));
        }
    }

    // Both areas leave the ticks out, since the expected image has none: the long per-mille ticks
    // start at column 21, and the six-hour ticks end at row 144, just above the label rows.
    const QRect yLabels(0, 0, 20, ZeroY);
    const QRect timeLabelRows(0, Height - 25, width, 25);
    QCOMPARE(diag->Surface().copy(yLabels), expected.copy(yLabels));
    QCOMPARE(diag->Surface().copy(timeLabelRows), expected.copy(timeLabelRows));
}

void tst_ZechDiag::gridLinesLeaveTheAxesFree_data()
{
    // Takes over the same widths and steps; the columns that the test does not fetch are simply
    // ignored.
    axesAndTicks_data();
}

void tst_ZechDiag::gridLinesLeaveTheAxesFree()
{
    QFETCH(int, width);
    QFETCH(int, hourStep);
    auto diag = makeDiagram(width);
    const QImage &image = diag->Surface();
    const QRgb grid = rgb(diag->GridColor());
    const QRgb scala = rgb(diag->ScalaColor());
    const QRgb back = rgb(diag->BackColor());
    const QRgb plot = rgb(diag->ScalaBackColor());

    // Hour 0 is left out because the per-mille axis stands there. The lines run from row 11 to row
    // 129 and leave the time axis whole.
    for (int hour = 1; hour <= 48; ++hour) {
        const int x = 30 + hour * hourStep;
        for (int y = 11; y <= ZeroY - 1; ++y)
            COMPARE_PIXEL(image, x, y, grid);
        COMPARE_PIXEL(image, x, ZeroY, scala);
    }
    // The top right corner belongs to neither line: the last vertical one starts a row below, the
    // top horizontal one ends a column before.
    COMPARE_PIXEL(image, width - 20, 10, back);
    // One line per 0,2 per mille, 8 rows apart, from row 10 to row 122. A sixteenth would fall on
    // the time axis at row 130.
    for (int row = 0; row < 15; ++row) {
        const int y = 10 + 8 * row;
        for (int x = 31; x <= width - 21; ++x)
            COMPARE_PIXEL(image, x, y, grid);
        COMPARE_PIXEL(image, 30, y, scala);
        COMPARE_PIXEL(image, width - 19, y, back);
        // Column 32 lies between the axis and the first hour line, and four rows down is midway
        // between two horizontal lines, so the plot background has to show.
        COMPARE_PIXEL(image, 32, y + 4, plot);
    }
}

void tst_ZechDiag::noGridWhenSwitchedOff()
{
    auto diag = makeDiagram();
    diag->SetGrid(false);
    // Counts over the whole surface, so this also relies on no other part being drawn in the grid
    // colour.
    QCOMPARE(countPixels(diag->Surface(), rgb(diag->GridColor())), 0);
}

// The row is 130 minus 4 for each tenth: 0,8 gives 130 - 32 = 98. A limit between two tenths goes
// to the nearer one and a half goes up, so 0,25 lands on 0,3 at 130 - 12 = 118.
void tst_ZechDiag::limitLineOnNearestTenth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("limit");
    QTest::addColumn<int>("y");

    QTest::newRow("0.8 at 434") << 434 << 0.8f << 98;
    QTest::newRow("0.8 at 530") << 530 << 0.8f << 98;
    QTest::newRow("0.25 on the 0.3 line") << 434 << 0.25f << 118;
    QTest::newRow("2.95 on the top line") << 434 << 2.95f << 10;
}

void tst_ZechDiag::limitLineOnNearestTenth()
{
    QFETCH(int, width);
    QFETCH(float, limit);
    QFETCH(int, y);
    auto diag = makeDiagram(width);
    diag->SetGrid(false);
    const QRgb line = rgb(diag->LimitLineColor());
    QCOMPARE(countPixels(diag->Surface(), line), 0);

    // With the line still off, the new limit draws nothing; switching the line on then draws it at
    // that limit.
    diag->SetLimitAt(limit);
    diag->SetLimitLine(true);

    const QImage &image = diag->Surface();
    for (int x = 31; x <= width - 21; ++x)
        COMPARE_PIXEL(image, x, y, line);
    COMPARE_PIXEL(image, 30, y, rgb(diag->ScalaColor()));
    // Columns 31 to width - 21 are width - 51 pixels, 383 at width 434. The exact count shows that
    // the line is one row thick and appears nowhere else.
    QCOMPARE(countPixels(image, line), width - 51);
}

void tst_ZechDiag::curveVerticesOfWorkedExample_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("slotStep");
    QTest::addColumn<int>("maxAtMinutes");
    QTest::addColumn<QList<int>>("vertexY"); // slots 1 to 6

    // 0,13 0,25 0,20 0,15 0,10 0,05 and 0,30 0,25 ... at 40 pixels per per mille
    const QList<int> after60{125, 120, 122, 124, 126, 128};
    // The shorter time to the maximum puts the peak at slot 1: 130 - 0.30 * 40 = 118. From slot 2
    // on both lists agree. In the other list 0,13 gives 124.8, which rounds to 125.
    const QList<int> after30{118, 120, 122, 124, 126, 128};
    QTest::newRow("434, 60 minutes") << 434 << 4 << 60 << after60;
    QTest::newRow("434, 30 minutes") << 434 << 4 << 30 << after30;
    QTest::newRow("530, 60 minutes") << 530 << 5 << 60 << after60;
}

void tst_ZechDiag::curveVerticesOfWorkedExample()
{
    QFETCH(int, width);
    QFETCH(int, slotStep);
    QFETCH(int, maxAtMinutes);
    QFETCH(QList<int>, vertexY);
    auto diag = makeDiagram(width);
    diag->SetMaxAtMinutes(static_cast<std::uint8_t>(maxAtMinutes));
    // Set while there is no drink; the colour shows once the curve is drawn. Magenta keeps the
    // curve apart from the other parts, so its pixels can be counted.
    diag->SetLineColor(Magenta);

    addWorkedExampleDrink(*diag);

    const QImage &image = diag->Surface();
    const QRgb line = rgb(Magenta);
    for (int slot = 1; slot <= 6; ++slot)
        COMPARE_PIXEL(image, 30 + slot * slotStep, vertexY.at(slot - 1), line);
    // From slot 7 on the curve is zero and lies under the X axis.
    const int backAtZero = 30 + 7 * slotStep;
    // The axis has to cover the curve along its whole length, the start at slot 0 included, where
    // the curve also touches zero.
    for (int x = 30; x <= width - 21; ++x)
        COMPARE_PIXEL(image, x, ZeroY, rgb(diag->ScalaColor()));
    // The strip starts at the column of slot 7, 58 at width 434, and takes the full height, so a
    // stray segment above the axis would be found too.
    QCOMPARE(countPixels(image.copy(backAtZero, 0, width - backAtZero, Height), line), 0);
    QVERIFY(countPixels(image, line) > 0);
}

void tst_ZechDiag::bandCutsOffAboveThreePerMille()
{
    auto diag = makeDiagram();
    // The frame shows how far the band above the plot reaches: it is wiped from column 30 to the
    // right edge and kept to the left of that.
    diag->SetFrame(TFrame::Raised);
    diag->AddDrink(0, 1.0f, 40.0f); // 5,54 at slot 2, below 3 again from slot 53
    diag->Recalculate();

    const QImage &image = diag->Surface();
    const QRgb back = rgb(diag->BackColor());
    for (int y = 0; y < 10; ++y) {
        for (int x = 30; x < 434; ++x)
            COMPARE_PIXEL(image, x, y, back);
    }
    // Falling 0,05 a slot from 5,54 at slot 2, the curve is at 2,99 in slot 53: 130 - 119.6 =
    // 10.4, so row 10, the first one below the band.
    COMPARE_PIXEL(image, 30 + 53 * 4, 10, rgb(diag->LineColor()));
    COMPARE_PIXEL(image, 29, 0, rgb(core::clBtnHighlight));
    COMPARE_PIXEL(image, 433, 10, rgb(core::clBtnShadow));
    // The label of the top tick starts at row 5 and must survive, because the band begins only at
    // column 30.
    QVERIFY(countPixels(image.copy(0, 0, 30, 10), rgb(FontGreen)) > 0);
}

void tst_ZechDiag::threePerMilleIsDrawnAtTheTop()
{
    auto diag = makeDiagram();
    // With 30 minutes the peak falls on slot 1, column 34, instead of slot 2.
    diag->SetMaxAtMinutes(30);
    diag->AddDrink(0, 1.0f, 21.65f);
    diag->Recalculate();
    QCOMPARE(diag->PerMilleTexts().at(1), QStringLiteral("3,00"));

    // 130 - 3.00 * 40 = 10, just below the band that clears rows 0 to 9, so a value of exactly 3
    // stays visible.
    COMPARE_PIXEL(diag->Surface(), 34, 10, rgb(diag->LineColor()));
}

// A vertex above the scale has a negative y, which RoundToInt truncates
// rather than rounds; the steep segment up to it shows where it ends.
void tst_ZechDiag::vertexAboveTheScaleIsTruncated()
{
    auto diag = makeDiagram();
    diag->SetGrid(false);
    // Puts the peak at slot 1, so that the curve rises over 4 columns only and a shift of one row
    // at its end moves a pixel on the way up.
    diag->SetMaxAtMinutes(30);
    diag->AddDrink(0, 1.0f, 23.56f);
    diag->Recalculate();
    QCOMPARE(diag->PerMilleTexts().at(1), QStringLiteral("3,27")); // y = 130 - 130.8

    // Row 81 is step 49 of the segment (30, 130) to (34, 0): x = 30 + 196 / 130,
    // which rounds to 32. Ending at (34, -1) it would be 30 + 196 / 131, so 31.
    const QImage &image = diag->Surface();
    COMPARE_PIXEL(image, 32, 81, rgb(diag->LineColor()));
    COMPARE_PIXEL(image, 31, 81, rgb(diag->ScalaBackColor()));
}

void tst_ZechDiag::frames_data()
{
    QTest::addColumn<TFrame>("frame");
    QTest::addColumn<TColor>("topLeft");
    QTest::addColumn<TColor>("bottomRight");

    QTest::newRow("raised") << TFrame::Raised << core::clBtnHighlight << core::clBtnShadow;
    QTest::newRow("lowered") << TFrame::Lowered << core::clBtnShadow << core::clBtnHighlight;
    // Without a frame the border shows the background, whose default is clBtnFace.
    QTest::newRow("none") << TFrame::None << core::clBtnFace << core::clBtnFace;
}

void tst_ZechDiag::frames()
{
    QFETCH(TFrame, frame);
    QFETCH(TColor, topLeft);
    QFETCH(TColor, bottomRight);
    // If two of these colours were equal, a frame with its sides swapped could still pass.
    QVERIFY(rgb(core::clBtnHighlight) != rgb(core::clBtnShadow));
    QVERIFY(rgb(core::clBtnFace) != rgb(core::clBtnShadow));
    QVERIFY(rgb(core::clBtnFace) != rgb(core::clBtnHighlight));
    auto diag = makeDiagram();
    // Starts from a drawn frame, so that the row without one has to remove it again.
    diag->SetFrame(TFrame::Lowered);

    diag->SetFrame(frame);

    const QImage &image = diag->Surface();
    // The samples stay off the corners, where two sides of different colour meet.
    for (const int x : {1, 29, 200, 432})
        COMPARE_PIXEL(image, x, 0, rgb(topLeft));
    for (const int y : {1, 50, 168})
        COMPARE_PIXEL(image, 0, y, rgb(topLeft));
    for (const int y : {1, 50, 168})
        COMPARE_PIXEL(image, 433, y, rgb(bottomRight));
    for (const int x : {1, 200, 432})
        COMPARE_PIXEL(image, x, 169, rgb(bottomRight));
}

// Kept widths are 50 + 96 * n and kept heights 50 + 30 * m, with n and m at least 1, and other
// sizes go down to the next one. Width 529 leaves 479 / 96 = 4 whole steps, so 50 + 384 = 434.
// Width and height snap separately, and the last row shows an upper bound for both.
void tst_ZechDiag::snapping_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("snapped");

    QTest::newRow("500 x 200") << QSize(500, 200) << QSize(434, 200);
    QTest::newRow("width 529") << QSize(529, 170) << QSize(434, 170);
    QTest::newRow("width 530 stays") << QSize(530, 170) << QSize(530, 170);
    QTest::newRow("height 199") << QSize(434, 199) << QSize(434, 170);
    QTest::newRow("largest zoom stays") << QSize(1874, 620) << QSize(1874, 620);
    QTest::newRow("smallest stays") << QSize(146, 80) << QSize(146, 80);
    QTest::newRow("height below 80") << QSize(434, 79) << QSize(434, 80);
    QTest::newRow("width below 146") << QSize(145, 170) << QSize(146, 170);
    QTest::newRow("below 50") << QSize(40, 30) << QSize(146, 80);
    QTest::newRow("huge stays affordable") << QSize(32767, 32767) << QSize(8114, 4070);
}

void tst_ZechDiag::snapping()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, snapped);
    TZechDiag diag;
    QCOMPARE(diag.size(), QSize(434, 170));

    diag.SetBounds(7, 9, requested.width(), requested.height());

    // The free function and the widget have to agree on the size; SetBounds leaves the position as
    // requested.
    QCOMPARE(snapDiagramSize(requested), snapped);
    QCOMPARE(diag.geometry(), QRect(QPoint(7, 9), snapped));
    diag.Redraw();
    QCOMPARE(diag.Surface().size(), snapped);
}

// QWidget::resize does not go through SetBounds, so the snapping has to come from the widget
// itself. It is shown first because Qt holds back the resize event of a hidden widget until it is
// shown.
void tst_ZechDiag::plainResizeSnapsToo()
{
    TZechDiag diag;
    diag.show();
    QVERIFY(QTest::qWaitForWindowExposed(&diag));

    diag.resize(500, 200);

    QCOMPARE(diag.size(), QSize(434, 200));
}

void tst_ZechDiag::shownControlShowsItsSurface()
{
    auto diag = makeDiagram(530);
    diag->show();
    QVERIFY(QTest::qWaitForWindowExposed(diag.get()));
    PaintCounter paints;
    // Installed after the window is exposed, so the first paint is not counted.
    diag->installEventFilter(&paints);

    addWorkedExampleDrink(*diag);

    QCOMPARE(paints.count, 1); // at once, not at the next turn of the event loop
    // Comes after the count, since grab() makes the widget paint once more. The conversion is
    // needed because QImages of different formats never compare equal.
    const QImage shown = diag->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, diag->Surface());
}

// A region is as wide as a slot and contains the slot's own column, 30 + step * t: 28 to 31 at
// step 4, 27 to 31 at step 5. It ends in the row above the time axis, and one row earlier with a
// frame.
void tst_ZechDiag::regionsTileThePlot_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<int>("firstLeft");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("lastBottom");

    QTest::newRow("434, 28 + 4t to 31 + 4t") << QSize(434, 170) << false << 28 << 4 << 129;
    QTest::newRow("530, 27 + 5t to 31 + 5t") << QSize(530, 170) << false << 27 << 5 << 129;
    QTest::newRow("434 framed") << QSize(434, 170) << true << 28 << 4 << 128;
    QTest::newRow("434 x 200") << QSize(434, 200) << false << 28 << 4 << 159;
}

void tst_ZechDiag::regionsTileThePlot()
{
    QFETCH(QSize, size);
    QFETCH(bool, framed);
    QFETCH(int, firstLeft);
    QFETCH(int, step);
    QFETCH(int, lastBottom);

    const auto regions = slotRegions(size, framed);

    for (int t = 0; t < PerMilleModel::SlotCount; ++t) {
        // This QRect constructor takes both corners as part of the rectangle, hence the - 1 on the
        // right. The next region starts one column further on, so neighbours neither overlap nor
        // leave a gap.
        const QRect expected(QPoint(firstLeft + step * t, 10),
                             QPoint(firstLeft + step * t + step - 1, lastBottom));
        QCOMPARE(regions.at(t), expected);
    }
}

// At width 434 slot t covers columns 28 + 4t to 31 + 4t: column 31 is still slot 0, 32 is slot 1,
// and slot 96 ends at 415. The positions sit on both sides of such edges. Slot 96 is 48 hours
// after the start and so reads 12:00 again.
void tst_ZechDiag::hoverText_data()
{
    QTest::addColumn<TFrame>("frame");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::CursorShape>("cursor");

    const TFrame none = TFrame::None;
    QTest::newRow("slot 0") << none << QPoint(29, 50) << "12:00=0,00" << Qt::CrossCursor;
    QTest::newRow("left of the plot") << none << QPoint(5, 50) << "" << Qt::ArrowCursor;
    QTest::newRow("slot 0, right edge")
        << none << QPoint(31, 129) << "12:00=0,00" << Qt::CrossCursor;
    QTest::newRow("slot 1") << none << QPoint(32, 50) << "12:30=0,13" << Qt::CrossCursor;
    QTest::newRow("slot 2") << none << QPoint(38, 10) << "13:00=0,25" << Qt::CrossCursor;
    QTest::newRow("on the X axis") << none << QPoint(31, 130) << "" << Qt::ArrowCursor;
    QTest::newRow("above the plot") << none << QPoint(31, 9) << "" << Qt::ArrowCursor;
    QTest::newRow("slot 96") << none << QPoint(415, 50) << "12:00=0,00" << Qt::CrossCursor;
    QTest::newRow("right of slot 96") << none << QPoint(416, 50) << "" << Qt::ArrowCursor;
    QTest::newRow("framed, last row")
        << TFrame::Lowered << QPoint(31, 128) << "12:00=0,00" << Qt::CrossCursor;
    QTest::newRow("framed, row above the axis")
        << TFrame::Raised << QPoint(31, 129) << "" << Qt::ArrowCursor;
}

void tst_ZechDiag::hoverText()
{
    QFETCH(TFrame, frame);
    QFETCH(QPoint, position);
    QFETCH(QString, text);
    QFETCH(Qt::CursorShape, cursor);
    auto diag = makeDiagram();
    diag->SetFrame(frame);
    addWorkedExampleDrink(*diag);
    // Puts the hover on slot 18 first, so the rows that expect an empty text and an arrow cursor
    // show that leaving the plot really clears them.
    moveMouse(*diag, QPoint(100, 50));

    moveMouse(*diag, position);

    QCOMPARE(diag->HoverText(), text);
    QCOMPARE(diag->cursor().shape(), cursor);
}

void tst_ZechDiag::mouseLeavesHoverAloneWithoutData()
{
    auto diag = makeDiagram();
    moveMouse(*diag, QPoint(29, 50));
    QCOMPARE(diag->HoverText(), QString());
    QCOMPARE(diag->cursor().shape(), Qt::ArrowCursor);

    addWorkedExampleDrink(*diag);
    moveMouse(*diag, QPoint(29, 50));
    QCOMPARE(diag->HoverText(), QStringLiteral("12:00=0,00"));

    // Once the data is gone, a move outside the plot no longer clears the read-out: text and
    // cursor stay as the last move with data left them.
    diag->ClearAll();
    moveMouse(*diag, QPoint(5, 50));
    QCOMPARE(diag->HoverText(), QStringLiteral("12:00=0,00"));
    QCOMPARE(diag->cursor().shape(), Qt::CrossCursor);
}

// From the slot the mouse left, Left and Right show what the mouse would
// show at the neighbouring slot; the ends hold.
void tst_ZechDiag::keysStepTheReadOutAsTheMouseWould()
{
    auto diag = makeDiagram();
    addWorkedExampleDrink(*diag);
    // Column 29 + 4 * slot is the second of the four columns of a slot. The call moves the hover
    // itself, so later key presses start from the slot it was given.
    const auto mouseTextAt = [&diag](int slot) {
        moveMouse(*diag, QPoint(29 + 4 * slot, 50));
        return diag->HoverText();
    };
    QSignalSpy stepped(diag.get(), &TZechDiag::hoverStepped);

    mouseTextAt(1);
    QTest::keyClick(diag.get(), Qt::Key_Right);
    // Kept before the mouse moves, so the text from the key is compared with a separate reading.
    const QString second = diag->HoverText();
    QCOMPARE(second, QStringLiteral("13:00=0,25"));
    QCOMPARE(second, mouseTextAt(2));
    QTest::keyClick(diag.get(), Qt::Key_Left);
    QTest::keyClick(diag.get(), Qt::Key_Left);
    QCOMPARE(diag->HoverText(), mouseTextAt(0));
    QTest::keyClick(diag.get(), Qt::Key_Left);
    QCOMPARE(diag->HoverSlot(), 0);
    QTest::keyClick(diag.get(), Qt::Key_End);
    QCOMPARE(diag->HoverText(), mouseTextAt(96));
    QTest::keyClick(diag.get(), Qt::Key_Right);
    QCOMPARE(diag->HoverSlot(), 96);
    // Six key presses, six signals: a press that holds at slot 0 or 96 is reported too, while the
    // mouse moves in between are not.
    QCOMPARE(stepped.count(), 6);

    // Without a drink the keys leave the read-out alone, as the mouse does.
    diag->ClearAll();
    QTest::keyClick(diag.get(), Qt::Key_Left);
    QCOMPARE(diag->HoverSlot(), 96);
    QCOMPARE(stepped.count(), 6);
}

void tst_ZechDiag::screenReaderHearsNameAndAnswer()
{
    auto diag = makeDiagram();
    // Qt's accessibility cache owns the interface, so it must not be deleted here. It is asked
    // again after changes and must answer from the current state.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(diag.get());
    QVERIFY(face != nullptr);
    QCOMPARE(face->role(), QAccessible::Chart);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Trinkdiagramm"));
    QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Noch kein Getränk eingetragen"));

    addWorkedExampleDrink(*diag);
    const QString answer = face->text(QAccessible::Description);
    // Checks the fixed wording and the order of the parts, not the times in them.
    QVERIFY2(answer.startsWith(QStringLiteral("Höchstwert: 0,")), qPrintable(answer));
    QVERIFY2(answer.contains(QStringLiteral("; Unter 0")), qPrintable(answer));
    QVERIFY2(answer.contains(QStringLiteral("; 0,00 \u2030 ab: ")), qPrintable(answer));

    // No slot is hovered yet, so the first Right goes to slot 0 and not to slot 1. The read-out
    // then becomes the value and also leads the description, with the former answer unchanged
    // behind it.
    QTest::keyClick(diag.get(), Qt::Key_Right);
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("12:00=0,00"));
    QCOMPARE(face->text(QAccessible::Description), QStringLiteral("12:00=0,00; ") + answer);
}

void tst_ZechDiag::listenerReadsHoverOfCurrentPosition()
{
    auto diag = makeDiagram();
    addWorkedExampleDrink(*diag);
    QString seen;
    // Reads the hover inside the signal. If the signal came before the hover was updated, the text
    // here would still be empty.
    connect(diag.get(), &TZechDiag::mouseMoved, this, [&] { seen = diag->HoverText(); });
    QSignalSpy spy(diag.get(), &TZechDiag::mouseMoved);

    moveMouse(*diag, QPoint(33, 60), Qt::ShiftModifier);

    QCOMPARE(seen, QStringLiteral("12:30=0,13"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    QCOMPARE(spy.at(0).at(1).toInt(), 33);
    QCOMPARE(spy.at(0).at(2).toInt(), 60);
}

void tst_ZechDiag::paintToCanvasLeavesSurfaceAlone()
{
    auto diag = makeDiagram(530);
    // The key changes when the image is drawn on, so it tells whether the surface was touched
    // without comparing pixels.
    const qint64 surfaceKey = diag->Surface().cacheKey();
    // The curve changes while the control's own drawing waits.
    diag->BeginUpdate();
    // The surface is now out of date, and the canvas has to get the new curve nevertheless.
    diag->AddDrink(3, 0.5f, 40.0f);
    diag->Recalculate();
    QImage target(600, 250, QImage::Format_RGB32);
    target.fill(rgb(Magenta));

    diag->PaintToCanvas(target);

    QCOMPARE(diag->Surface().cacheKey(), surfaceKey);
    // The order matters: the canvas differs from the old surface first and equals it only after
    // EndUpdate has drawn the waiting change.
    QVERIFY(target.copy(0, 0, 530, 170) != diag->Surface());
    diag->EndUpdate();
    QCOMPARE(target.copy(0, 0, 530, 170), diag->Surface());
    // 150000 - 90100 = 59900 pixels keep their colour, so nothing is painted outside the diagram's
    // own size.
    QCOMPARE(countPixels(target, rgb(Magenta)), 600 * 250 - 530 * 170);
    QVERIFY(countPixels(diag->Surface(), rgb(diag->LineColor())) > 0);

    // An image without a size comes back with the size and content of the diagram.
    QImage empty;
    diag->PaintToCanvas(empty);
    QCOMPARE(empty, diag->Surface());
}

void tst_ZechDiag::redrawReusesItsSurfaceWithoutTrace()
{
    auto reused = makeDiagram();
    // A curve that leaves the scale, so that much of the plot has to be cleaned before the next
    // drawing.
    reused->AddDrink(0, 1.0f, 40.0f);
    reused->Recalculate();
    // constBits() does not detach the image, unlike bits(). Holding a copy of the surface would
    // make the next drawing allocate new memory, so just the address is kept.
    const uchar *const pixels = reused->Surface().constBits();
    reused->ClearAll();
    reused->AddDrink(10, 0.5f, 5.0f);
    reused->Recalculate();

    auto fresh = makeDiagram();
    fresh->AddDrink(10, 0.5f, 5.0f);
    fresh->Recalculate();
    // The same address shows that the memory was reused; the comparison with a fresh diagram then
    // shows that nothing of the first curve is left in it.
    QCOMPARE(reused->Surface().constBits(), pixels);
    QCOMPARE(reused->Surface(), fresh->Surface());
}

// A row holds a preparation, the write under test and whether the write must redraw. A write is
// expected to redraw if it changes something visible at that moment; changes to drinks or person
// wait for Recalculate.
void tst_ZechDiag::writesRedrawOnlyWhereTheyShow_data()
{
    QTest::addColumn<Step>("setup");
    QTest::addColumn<Step>("write");
    QTest::addColumn<bool>("redraws");

    const Step none = [](TZechDiag &) {};
    // Adds the drink without Recalculate, so the same step can serve as the write of the AddDrink
    // row.
    const Step withData = [](TZechDiag &d) { d.AddDrink(0, 0.5f, 5.0f); };
    const Step gridOff = [](TZechDiag &d) { d.SetGrid(false); };
    const Step limitLineOn = [](TZechDiag &d) { d.SetLimitLine(true); };

    QTest::newRow("Grid changed") << none << Step([](TZechDiag &d) { d.SetGrid(false); }) << true;
    QTest::newRow("Grid same") << none << Step([](TZechDiag &d) { d.SetGrid(true); }) << false;
    QTest::newRow("LimitLine changed")
        << none << Step([](TZechDiag &d) { d.SetLimitLine(true); }) << true;
    QTest::newRow("LimitLine same")
        << none << Step([](TZechDiag &d) { d.SetLimitLine(false); }) << false;
    QTest::newRow("Frame changed")
        << none << Step([](TZechDiag &d) { d.SetFrame(TFrame::Raised); }) << true;
    QTest::newRow("Frame same") << none << Step([](TZechDiag &d) { d.SetFrame(TFrame::None); })
                                << false;
    QTest::newRow("BackColor changed")
        << none << Step([](TZechDiag &d) { d.SetBackColor(Magenta); }) << true;
    QTest::newRow("BackColor same")
        << none << Step([](TZechDiag &d) { d.SetBackColor(core::clBtnFace); }) << false;
    QTest::newRow("ScalaBackColor changed")
        << none << Step([](TZechDiag &d) { d.SetScalaBackColor(Magenta); }) << true;
    QTest::newRow("ScalaColor changed")
        << none << Step([](TZechDiag &d) { d.SetScalaColor(Magenta); }) << true;
    QTest::newRow("FontColor changed")
        << none << Step([](TZechDiag &d) { d.SetFontColor(Magenta); }) << true;
    // The same value here is the one makeDiagram sets, not the diagram's default.
    QTest::newRow("FontColor same")
        << none << Step([](TZechDiag &d) { d.SetFontColor(FontGreen); }) << false;
    QTest::newRow("GridColor with grid")
        << none << Step([](TZechDiag &d) { d.SetGridColor(Magenta); }) << true;
    QTest::newRow("GridColor without grid")
        << gridOff << Step([](TZechDiag &d) { d.SetGridColor(Magenta); }) << false;
    QTest::newRow("LineColor with data")
        << withData << Step([](TZechDiag &d) { d.SetLineColor(Magenta); }) << true;
    QTest::newRow("LineColor without data")
        << none << Step([](TZechDiag &d) { d.SetLineColor(Magenta); }) << false;
    QTest::newRow("LimitLineColor with line")
        << limitLineOn << Step([](TZechDiag &d) { d.SetLimitLineColor(Magenta); }) << true;
    QTest::newRow("LimitLineColor without line")
        << none << Step([](TZechDiag &d) { d.SetLimitLineColor(Magenta); }) << false;
    QTest::newRow("LimitAt with line")
        << limitLineOn << Step([](TZechDiag &d) { d.SetLimitAt(1.5f); }) << true;
    QTest::newRow("LimitAt without line")
        << none << Step([](TZechDiag &d) { d.SetLimitAt(1.5f); }) << false;
    QTest::newRow("LimitAt same") << limitLineOn << Step([](TZechDiag &d) { d.SetLimitAt(0.8f); })
                                  << false;
    // 3,0 is refused and leaves the limit as it was, while 2,95 is accepted in
    // limitLineOnNearestTenth.
    QTest::newRow("LimitAt out of range")
        << limitLineOn << Step([](TZechDiag &d) { d.SetLimitAt(3.0f); }) << false;
    QTest::newRow("TimeStart changed")
        << none << Step([](TZechDiag &d) { d.SetTimeStart(14); }) << true;
    QTest::newRow("TimeStart same")
        << none << Step([](TZechDiag &d) { d.SetTimeStart(12); }) << false;
    QTest::newRow("MaxAtMinutes changed")
        << none << Step([](TZechDiag &d) { d.SetMaxAtMinutes(30); }) << true;
    QTest::newRow("MaxAtMinutes same")
        << none << Step([](TZechDiag &d) { d.SetMaxAtMinutes(60); }) << false;
    QTest::newRow("font") << none << Step([](TZechDiag &d) { d.SetDiagFont(QFont("Arial", 20)); })
                          << false;
    // Passes the start hour already set, so the person is all that can change.
    QTest::newRow("person") << withData << Step([](TZechDiag &d) {
        d.session().applyStored({TSex::Men, 60}, d.TimeStart(), std::nullopt);
    }) << false;
    QTest::newRow("AddDrink") << none << Step(withData) << false;
    QTest::newRow("ClearSlot") << withData << Step([](TZechDiag &d) { d.ClearSlot(0); }) << false;
    QTest::newRow("Recalculate with data")
        << withData << Step([](TZechDiag &d) { d.Recalculate(); }) << true;
    QTest::newRow("Recalculate without data")
        << none << Step([](TZechDiag &d) { d.Recalculate(); }) << false;
    QTest::newRow("ClearAll") << withData << Step([](TZechDiag &d) { d.ClearAll(); }) << true;
}

void tst_ZechDiag::writesRedrawOnlyWhereTheyShow()
{
    QFETCH(Step, setup);
    QFETCH(Step, write);
    QFETCH(bool, redraws);
    auto diag = makeDiagram();
    setup(*diag);
    // Draws whatever the preparation left waiting, so that the key taken next belongs to an
    // up-to-date surface.
    diag->Redraw();
    const qint64 before = diag->Surface().cacheKey();

    write(*diag);

    // The key changes with a redraw even if the pixels come out the same, as after a Recalculate
    // without new data.
    QCOMPARE(diag->Surface().cacheKey() != before, redraws);
}

// From zero up halves round up; below zero the fraction is dropped, so -2.7 gives -2 and not -3.
// Values outside int stop at its limits, since converting them directly is undefined in C++.
void tst_ZechDiag::roundToInt_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("rounded");

    QTest::newRow("half up") << 2.5f << 3;
    QTest::newRow("below half") << 2.4999f << 2;
    QTest::newRow("whole") << 8.0f << 8;
    // The literal becomes the next float above 8, which catches a rounding that goes up for the
    // smallest fraction.
    QTest::newRow("just above a whole") << 8.0000005f << 8;
    QTest::newRow("negative is truncated") << -2.7f << -2;
    QTest::newRow("negative half") << -0.5f << 0;
    QTest::newRow("beyond int saturates") << 1e20f << INT_MAX;
    QTest::newRow("beyond -int saturates") << -1e20f << INT_MIN;
}

void tst_ZechDiag::roundToInt()
{
    QFETCH(float, value);
    QFETCH(int, rounded);
    QCOMPARE(TZechDiag::RoundToInt(value), rounded);
}

namespace {

// The diagram in the stored settings' colours: axes and labels in the
// desktop's window text on white.
void useStoredDefaultColours(TZechDiag &diag)
{
    diag.SetFontColor(core::clWindowText);
    diag.SetScalaColor(core::clWindowText);
    diag.SetBackColor(core::clWhite);
    diag.SetScalaBackColor(core::clWhite);
}

// Sets a palette for the whole application and puts the former one back at the end of the scope,
// also when a failed check returns early. Copying is forbidden because a copy would restore a
// palette a second time.
class DesktopPalette {
public:
    // The widgets hear of the change through posted events.
    explicit DesktopPalette(const QPalette &palette) { apply(palette); }
    ~DesktopPalette() { apply(m_saved); }
    DesktopPalette(const DesktopPalette &) = delete;
    DesktopPalette &operator=(const DesktopPalette &) = delete;

private:
    static void apply(const QPalette &palette)
    {
        QApplication::setPalette(palette);
        QCoreApplication::sendPostedEvents();
    }

    // Initialised before the constructor's body runs, so it holds the palette from before apply().
    QPalette m_saved = QApplication::palette();
};

// The strongest contrast any pixel of the area has against the colour.
double strongestContrast(const QImage &image, const QRect &area, QColor against)
{
    // 1 is the contrast of a colour with itself, the lowest there is, so an area of plain
    // background yields 1. The maximum is taken because glyphs cover just part of the area.
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), against));
    }
    return best;
}

} // namespace

void tst_ZechDiag::darkDesktopDrawsAsLightOne_data()
{
    QTest::addColumn<Step>("colour");
    QTest::newRow("stored defaults") << Step(useStoredDefaultColours);
    QTest::newRow("chosen colours") << Step([](TZechDiag &diag) {
        diag.SetScalaColor(Magenta);
        diag.SetBackColor(0x202020);
        diag.SetFrame(TFrame::Raised);
    });
}

// Chosen colours stay as chosen; system colours take the light palette's.
void tst_ZechDiag::darkDesktopDrawsAsLightOne()
{
    QFETCH(Step, colour);
    auto diag = makeDiagram();
    colour(*diag);
    addWorkedExampleDrink(*diag);
    // The copy shares its pixels with the surface until the next drawing, which detaches it, so it
    // keeps the light version.
    const QImage light = diag->Surface();

    const DesktopPalette dark(darkPalette());
    QCOMPARE(diag->Surface(), light);
    QImage copied;
    // The canvas is drawn anew while the dark palette is active, whereas the surface might merely
    // have kept its old pixels.
    diag->PaintToCanvas(copied);
    QCOMPARE(copied, light);
}

void tst_ZechDiag::darkDesktopKeepsContrast()
{
    const DesktopPalette dark(darkPalette());
    auto diag = makeDiagram();
    useStoredDefaultColours(*diag);
    diag->Redraw();
    const QImage &image = diag->Surface();

    // Column 101 and row 51 lie beside the grid lines at column 102 and row 50, so this is plain
    // plot background. Column 25 at row 12 is free of ticks and labels.
    const QColor scalaBack = image.pixelColor(101, 51);
    const QColor back = image.pixelColor(25, 12);
    // The limits are the usual accessibility ratios, 3 for lines and 4.5 for text.
    QVERIFY(contrastRatio(image.pixelColor(30, 51), scalaBack) >= 3);       // the per-mille axis
    QVERIFY(contrastRatio(image.pixelColor(101, ZeroY), back) >= 3);        // the time axis
    // Column 25 is reached by the long ticks alone; the short ones start at 26.
    QVERIFY(contrastRatio(image.pixelColor(25, 10), back) >= 3);            // the 3 per mille tick
    QVERIFY(strongestContrast(image, QRect(15, 145, 30, 15), back) >= 4.5); // "12:00"
    QVERIFY(strongestContrast(image, QRect(1, 5, 20, 12), back) >= 4.5);    // "3‰"
}

// Every pixel a line or rectangle covers at ratio 1 becomes the 2 x 2 block
// under it; only the labels are drawn anew.
void tst_ZechDiag::doubleRatioDoublesEveryLinePixel()
{
    auto diag = makeDiagram();
    // Switched on so that the limit line is part of the comparison as well.
    diag->SetLimitLine(true);
    addWorkedExampleDrink(*diag);
    const QImage single = diag->Surface();
    QImage doubled(single.size() * 2, QImage::Format_RGB32);
    // Drawing keeps using the coordinates of the 434 x 170 diagram, and QPainter maps each unit to
    // two device pixels.
    doubled.setDevicePixelRatio(2);

    paintDiagram(doubled, diag->Model(), diag->Look());

    QCOMPARE(doubled.size(), QSize(868, 340));
    // Left of x 21 lie the per-mille labels, below the ticks the time labels.
    for (int y = 0; y < ZeroY + 15; ++y) {
        for (int x = 21; x < single.width(); ++x) {
            const QRgb expected = single.pixel(x, y);
            // The top left and bottom right pixel of the block. A line one device pixel thin or
            // shifted by one misses at least one of them.
            for (const QPoint device : {QPoint(2 * x, 2 * y), QPoint(2 * x + 1, 2 * y + 1)})
                COMPARE_PIXEL(doubled, device.x(), device.y(), expected);
        }
    }
    // Labels really drawn at double size cover clearly more than twice the pixels; labels left at
    // single size would fail here.
    QVERIFY(countPixels(doubled, rgb(FontGreen)) > countPixels(single, rgb(FontGreen)) * 2);
}

// Creates the QApplication that widgets need. The .moc file has to be included below because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(tst_ZechDiag)
#include "tst_ZechDiag.moc"
