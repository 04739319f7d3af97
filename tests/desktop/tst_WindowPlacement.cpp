// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/WindowPlacement.h"

#include <QtTest>

using desktop::WindowPair;

// Lets a test table hold a list of screen areas in one column.
Q_DECLARE_METATYPE(QList<QRect>)

namespace {

// The windows' outer sizes at a first start.
const QSize Main(493, 215);
// Below Main the pair is 215 + 270 = 485 high; beside it, 493 + 442 = 935 wide. These sums decide
// which arrangement fits the areas below.
const QSize Diagram(442, 270);

// True only if the whole frame is inside; touching the area's edge is allowed.
bool lies(const QRect &frame, const QRect &area)
{
    return area.contains(frame);
}

} // namespace

// Feeds sizes, frames and screen areas to the placement functions as plain rectangles, so no
// screen or window is needed. The first tests cover the pair of windows at a first start: below
// each other where the height allows, else side by side, with or without a gap. The later ones
// cover single stored frames, which are brought back to a screen or cut to fit, but left alone
// where they can still be used.
class TestWindowPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartShowsBothWindows_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("diagram");
        QTest::addColumn<bool>("below");
        // Areas without a panel and with one at the bottom, as the desktops give them.
        QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << Diagram << true;
        QTest::newRow("1024x768 with panel") << QRect(0, 0, 1024, 740) << Diagram << true;
        QTest::newRow("1280x1024") << QRect(0, 0, 1280, 1024) << Diagram << true;
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << Diagram << true;
        // The primary screen right of a second one; only its area is given.
        QTest::newRow("two screens") << QRect(1920, 0, 1280, 1024) << Diagram << true;
        // One below the other would take 215 + 390 = 605 of 600 pixels, so the diagram goes beside
        // the main window, where 493 + 610 = 1103 of 1366 is enough.
        QTest::newRow("zoomed diagram, low screen")
            << QRect(0, 0, 1366, 600) << QSize(610, 390) << false;
    }
    void firstStartShowsBothWindows()
    {
        QFETCH(QRect, area);
        QFETCH(QSize, diagram);
        QFETCH(bool, below);
        const WindowPair pair = desktop::firstStartPlacement(Main, diagram, area);
        QCOMPARE(pair.main.size(), Main);
        QCOMPARE(pair.second.size(), diagram);
        QVERIFY2(lies(pair.main, area), "main window off the screen");
        QVERIFY2(lies(pair.second, area), "diagram window off the screen");
        QVERIFY(!pair.main.intersects(pair.second));
        if (below) {
            // QRect::bottom() is the last row inside, top + height - 1, so + 1 means that the
            // windows touch without overlapping. The same holds for right() below.
            QCOMPARE(pair.second.top(), pair.main.bottom() + 1);
            QCOMPARE(pair.main.center().x(), area.center().x());
        } else {
            QCOMPARE(pair.second.left(), pair.main.right() + 1);
            QCOMPARE(pair.second.top(), pair.main.top());
        }
    }

    void aGapKeepsThePairApart_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("diagram");
        QTest::newRow("below") << QRect(0, 0, 1280, 720) << Diagram;
        // The pair takes 485 of the 490 pixels, which leaves 5 for the gap.
        QTest::newRow("below, moved up") << QRect(0, 0, 1024, 490) << Diagram;
        QTest::newRow("beside") << QRect(0, 0, 1366, 600) << QSize(610, 390);
    }
    void aGapKeepsThePairApart()
    {
        QFETCH(QRect, area);
        QFETCH(QSize, diagram);
        const int gap = desktop::placementGap(1.5);
        QVERIFY(gap > 0);
        const WindowPair pair = desktop::firstStartPlacement(Main, diagram, area, gap);
        // The windows are apart in one direction only. In the other they overlap, which gives a
        // negative number, so the larger value is the gap whichever way they are placed.
        const int apart = std::max(pair.second.top() - pair.main.bottom() - 1,
                                   pair.second.left() - pair.main.right() - 1);
        QCOMPARE(apart, gap);
        QVERIFY(lies(pair.main, area) && lies(pair.second, area));
    }

    // With 0 the windows touch, as they do in the calls that pass no gap.
    void noGapAtWholeScreenPixels() { QCOMPARE(desktop::placementGap(1.0), 0); }

    void mainWindowIsCentredWhereThePairFits()
    {
        const WindowPair pair =
            desktop::firstStartPlacement(Main, Diagram, QRect(0, 0, 1920, 1080));
        // (1920 - 493) / 2 = 713 and (1080 - 215) / 2 = 432, both rounded down. The main window is
        // centred by itself, not the pair as a whole.
        QCOMPARE(pair.main.topLeft(), QPoint(713, 432));
        // The top is 432 + 215 = 647. The left is centred on the main window, 713 + (493 - 442) /
        // 2 = 738, where centring on the screen would give 739.
        QCOMPARE(pair.second.topLeft(), QPoint(738, 647));
    }

    void thePairMovesUpOnlyAsFarAsItMust()
    {
        const QRect area(0, 0, 1024, 740);
        const WindowPair pair = desktop::firstStartPlacement(Main, Diagram, area);
        // Centred, the main window would start at 262 and the diagram end at 262 + 485 = 747, 7
        // pixels too low. The pair moves up by just that, so the diagram ends on the last row of
        // the area.
        QCOMPARE(pair.second.bottom(), area.bottom());
        QCOMPARE(pair.main.left(), (1024 - 493) / 2);
    }

    void rescue_data()
    {
        const QList<QRect> single{QRect(0, 0, 1024, 768)};
        const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("on the screen stays")
            << single << QRect(100, 50, 442, 270) << QRect(100, 50, 442, 270);
        // 1024 - 803 = 221 of the 442 pixels are visible, exactly half, which is still enough.
        QTest::newRow("half off stays")
            << single << QRect(803, 0, 442, 270) << QRect(803, 0, 442, 270);
        // Moved to the nearest place where all of it shows: 1024 - 442 = 582 and 768 - 270 = 498.
        // The size is kept.
        QTest::newRow("a larger screen's position")
            << single << QRect(1400, 900, 442, 270) << QRect(582, 498, 442, 270);
        QTest::newRow("mostly off to the left")
            << single << QRect(-400, 100, 442, 270) << QRect(0, 100, 442, 270);
        QTest::newRow("above the top")
            << single << QRect(50, -5000, 493, 215) << QRect(50, 0, 493, 215);
        QTest::newRow("on the second screen stays")
            << two << QRect(2500, 700, 442, 270) << QRect(2500, 700, 442, 270);
        // 220 pixels lie on the first screen and 222 on the second; a frame need not be whole on
        // either.
        QTest::newRow("across both screens stays")
            << two << QRect(1700, 100, 442, 270) << QRect(1700, 100, 442, 270);
        // At x = 2500 only the second screen counts, so the frame ends at its 1024 rows, 1024 -
        // 270 = 754, and not at the 1080 of the first.
        QTest::newRow("below the lower second screen")
            << two << QRect(2500, 1030, 442, 270) << QRect(2500, 754, 442, 270);
        // The second screen ends at 1920 + 1280 = 3200, and 3200 - 442 = 2758.
        QTest::newRow("far right goes to the nearest")
            << two << QRect(5000, 10, 442, 270) << QRect(2758, 10, 442, 270);
        // With nothing to fit into, the stored frame comes back unchanged.
        QTest::newRow("no screens")
            << QList<QRect>() << QRect(5000, 10, 442, 270) << QRect(5000, 10, 442, 270);
        // Mostly on the screen, but nothing to drag it by.
        QTest::newRow("title bar above the top")
            << single << QRect(100, -100, 442, 270) << QRect(100, 0, 442, 270);
        QTest::newRow("half the title bar above the top stays")
            << single << QRect(100, -10, 442, 270) << QRect(100, -10, 442, 270);
        // The second screen starts 56 rows lower. The frame lies wholly to the right of the first,
        // whose higher rows are no help to its title bar, so it moves down from 30 to 56.
        QTest::newRow("title bar beside a higher screen")
            << QList<QRect>{QRect(0, 0, 1920, 1080), QRect(1920, 56, 1280, 1024)}
            << QRect(1930, 30, 442, 270) << QRect(1930, 56, 442, 270);
        // 35 of the 60 pixels are visible, more than half, yet too little to drag by, so the frame
        // moves in.
        QTest::newRow("a narrow piece of the title bar")
            << single << QRect(-25, 100, 60, 300) << QRect(0, 100, 60, 300);
    }
    void rescue()
    {
        QFETCH(QList<QRect>, areas);
        QFETCH(QRect, stored);
        QFETCH(QRect, expected);
        QCOMPARE(desktop::rescuedFrame(stored, areas), expected);
    }

    void fitting_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("inside") << QRect(10, 20, 493, 300) << QRect(10, 20, 493, 300);
        // Too high for the area: it starts at the corner and is cut from 774 to 740 rows, while
        // the width, which fits, is kept.
        QTest::newRow("maximised frame") << QRect(-1, -1, 493, 774) << QRect(0, 0, 493, 740);
        // Only moved, as the size fits: 1024 - 493 = 531. In the next row 740 - 300 = 440.
        QTest::newRow("over the right edge")
            << QRect(900, 20, 493, 300) << QRect(531, 20, 493, 300);
        QTest::newRow("over the panel") << QRect(10, 600, 493, 300) << QRect(10, 440, 493, 300);
    }
    void fitting()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, expected);
        QCOMPARE(desktop::fittedFrame(frame, QRect(0, 0, 1024, 740)), expected);
        // An empty area, as when no screen is known, must leave the frame alone and not shrink it
        // to nothing.
        QCOMPARE(desktop::fittedFrame(frame, QRect()), frame);
    }
};

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_WindowPlacement.moc"
