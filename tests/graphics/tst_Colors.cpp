// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Colors.h"

#include <QTest>

// Checks the contrast ratio against known values, and then that withContrast shifts a colour only
// about as far as a wanted ratio demands. The second test uses contrastRatio as its measure, so
// its results mean little while the first one fails.
class tst_Colors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contrastRatio();
    void withContrast_data();
    void withContrast();
};

void tst_Colors::contrastRatio()
{
    QCOMPARE(graphics::contrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(graphics::contrastRatio(Qt::white, Qt::black), 21.0);
    QCOMPARE(graphics::contrastRatio(QColor(0x80, 0x40, 0x20), QColor(0x80, 0x40, 0x20)), 1.0);
    // WCAG's own example: mid grey on white.
    QCOMPARE(qRound(graphics::contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white) * 100), 448);
}

void tst_Colors::withContrast_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("kept");

    // Blue reaches about 8.6 on white, so it must come back unchanged.
    QTest::newRow("blue link on white, enough already")
        << QColor(0x00, 0x00, 0xff) << QColor(Qt::white) << 4.5 << true;
    QTest::newRow("dark link on a dark page")
        << QColor(0x2a, 0x52, 0x7a) << QColor(0x2a, 0x2a, 0x2a) << 4.5 << false;
    QTest::newRow("green glyph on a dark face")
        << QColor(0x00, 0x80, 0x00) << QColor(0x4a, 0x4a, 0x4a) << 3.0 << false;
    // About 1.6 to begin with. The background is light, so the colour has to get darker.
    QTest::newRow("light grey on white")
        << QColor(0xcc, 0xcc, 0xcc) << QColor(Qt::white) << 3.0 << false;
}

// Just far enough: one mixing step less would fall short.
void tst_Colors::withContrast()
{
    QFETCH(QColor, color);
    QFETCH(QColor, background);
    QFETCH(double, ratio);
    QFETCH(bool, kept);

    const QColor result = graphics::withContrast(color, background, ratio);

    QVERIFY(graphics::contrastRatio(result, background) >= ratio);
    QCOMPARE(result == color, kept);
    if (!kept) {
        const bool darkBackground = background.lightness() < 128;
        QCOMPARE(result.lightness() > color.lightness(), darkBackground);
        // Limits the overshoot: for a wanted 4.5 the result must stay below 5.5, so jumping
        // straight to black or white would fail.
        QVERIFY(graphics::contrastRatio(result, background) < ratio + 1.0);
    }
}

QTEST_APPLESS_MAIN(tst_Colors)
#include "tst_Colors.moc"
