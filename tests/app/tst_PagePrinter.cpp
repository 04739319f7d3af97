// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PagePrinter.h"
#include "core/Errors.h"
#include "support/PdfRender.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using print::DeviceCaps;
using print::Margins;

namespace {

// Left and top margin, in whatever unit the scaling under test sets: under pscMetric10 it is 15
// mm. The expected numbers in the data tables are worked out from 150, so a change here means
// computing them again.
constexpr int Margin = 150;

// A PDF printer on A4 whose output lands in a folder of its own. The
// printable area starts 5 mm from the left and 7 mm from the top edge, so
// the printable-area offset is not zero.
struct PdfPrinter {
    explicit PdfPrinter(int dpi) : printer(QPrinter::HighResolution)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(dpi);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // Unequal left and top values make a mix-up of the two axes visible. At 300 dpi the
        // offsets become 5 * 300 / 25.4 = 59 and 7 * 300 / 25.4 = 83 pixels, which
        // documentUsesPrinterGeometry expects.
        printer.setPageMargins(QMarginsF(5, 7, 5, 5), QPageLayout::Millimeter);
        printer.setOutputFileName(file());
    }
    QString file() const { return dir.filePath(QStringLiteral("page.pdf")); }

    // Declared before the printer and so destroyed after it: the folder is still there while the
    // printer shuts down. The constructor also needs it ready when it calls file().
    QTemporaryDir dir;
    QPrinter printer;
};

// Tenths of a millimetre, 150 from the left and the top edge.
void useMetricMargins(TXPrint &xprint)
{
    // The scaling has to come first. SetScaling converts margins that are already set into the new
    // unit, so the plain numbers below would not survive a later call.
    xprint.SetScaling(TScaling::pscMetric10);
    xprint.SetMarginLeft(Margin);
    xprint.SetMarginTop(Margin);
    xprint.SetMarginRight(100);
    xprint.SetMarginBottom(100);
}

DeviceCaps capsAt(int dpi, int offsetX, int offsetY)
{
    DeviceCaps caps;
    caps.LogPixelsX = caps.LogPixelsY = dpi;
    // The paper keeps this pixel size whatever dpi is passed in, so a higher resolution means a
    // physically smaller sheet. At 1200 dpi the expected width is (2480 - 708 - 472 - 1) * 254 /
    // 1200 = 274 units.
    caps.PhysicalWidth = 2480;
    caps.PhysicalHeight = 3508;
    caps.PhysicalOffsetX = offsetX;
    caps.PhysicalOffsetY = offsetY;
    return caps;
}

// The bounding box of the dark pixels inside the region.
QRect inkIn(const QImage &page, const QRect &region)
{
    // A null rectangle united with another gives the other one, so the first dark pixel starts the
    // box. A region without ink returns the null rectangle, whose width and height are 0.
    QRect ink;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=. The
    // region must lie within the page, as pixel() needs valid coordinates.
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

// The tests climb from plain arithmetic to paper: setupPage with made-up device values, then
// TXPrint on a real PDF printer, and at last the rendered page measured pixel by pixel. Qt Test
// calls a slot ending in _data first and runs the slot of the same name once per row.
class tst_XPrinter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mappedPageSetup_data();
    void mappedPageSetup();
    void dotPageIsUnmapped();
    void scalingKeepsMarginsPhysical_data();
    void scalingKeepsMarginsPhysical();
    void documentUsesPrinterGeometry();
    void scalingIsFrozenWhileDocumentOpen();
    void fontSizeInDocument_data();
    void fontSizeInDocument();
    void fontSizeUnscaled();
    void documentEndGivesFontBack_data();
    void documentEndGivesFontBack();
    void failedStartLeavesComponentIdle();
    void paperShowsPhysicalSizes_data();
    void paperShowsPhysicalSizes();
};

// The window is the viewport's length in logical units: 1800 pixels at 300 dpi are 1800 * 254 /
// 300 = 1524 tenths of a millimetre. The origin is the margin in pixels, cut to a whole number,
// less the printable-area offset, because device coordinates start at the printable area.
void tst_XPrinter::mappedPageSetup_data()
{
    QTest::addColumn<TScaling>("scaling");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<int>("pageWidth");

    // Margins 150 left and top, 100 right and bottom; printable area 40 and
    // 60 pixels in from the paper's edges; paper 2480 pixels wide.
    // 150 * 300 / 254 = 177.16; (2480 - 177 - 118 - 1) * 254 / 300 = 1849.1
    QTest::newRow("0.1 mm at 300 dpi") << TScaling::pscMetric10 << 300 << QSize(1524, 1524)
                                       << QSize(1800, 1800) << QPoint(177 - 40, 177 - 60) << 1849;
    // 1800 * 254 / 1200 = 381; 150 * 1200 / 254 = 708.7
    QTest::newRow("0.1 mm at 1200 dpi") << TScaling::pscMetric10 << 1200 << QSize(381, 381)
                                        << QSize(1800, 1800) << QPoint(708 - 40, 708 - 60) << 274;
    // 1800 * 2540 / 100 = 45720 is beyond 32767: halved, viewport 900.
    QTest::newRow("0.01 mm at 100 dpi halves")
        << TScaling::pscMetric100 << 100 << QSize(22860, 22860) << QSize(900, 900)
        << QPoint(5 - 40, 5 - 60) << 62763;
    // 1800 * 1000 / 600 = 3000; the margins are 90 and 60 pixels, and (2480 - 90 - 60 - 1) * 1000
    // / 600 = 3881.7, cut to 3881.
    QTest::newRow("1/1000 inch at 600 dpi")
        << TScaling::pscMil << 600 << QSize(3000, 3000) << QSize(1800, 1800)
        << QPoint(90 - 40, 90 - 60) << 3881;
}

void tst_XPrinter::mappedPageSetup()
{
    QFETCH(TScaling, scaling);
    QFETCH(int, dpi);
    const print::PageSetup page =
        print::setupPage(scaling, Margins{Margin, Margin, 100, 100}, capsAt(dpi, 40, 60));
    QVERIFY(page.Mapped);
    QTEST(page.WindowExtent, "window");
    QTEST(page.ViewportExtent, "viewport");
    QTEST(page.ViewportOrigin, "origin");
    QTEST(page.PageWidth, "pageWidth");
}

// Under pscDot a margin is already a pixel count, so the page size is a plain subtraction: 2229 by
// 3307. The unequal right and bottom margins would reveal an exchange of width and height.
void tst_XPrinter::dotPageIsUnmapped()
{
    const print::PageSetup page =
        print::setupPage(TScaling::pscDot, Margins{150, 150, 100, 50}, capsAt(300, 40, 60));
    QVERIFY(!page.Mapped);
    QCOMPARE(page.PageWidth, 2480 - 150 - 100 - 1);
    QCOMPARE(page.PageHeight, 3508 - 150 - 50 - 1);
}

void tst_XPrinter::scalingKeepsMarginsPhysical_data()
{
    QTest::addColumn<TScaling>("from");
    QTest::addColumn<TScaling>("to");
    QTest::addColumn<int>("expected");

    // At the 300 dpi assumed before any document:
    // 150 * 300 / 254 = 177 pixels; 177 * 1000 / 300 = 590.
    QTest::newRow("0.1 mm to 1/1000 inch") << TScaling::pscMetric10 << TScaling::pscMil << 590;
    // 177 * 2540 / 300 = 1498.6
    QTest::newRow("0.1 mm to 0.01 mm") << TScaling::pscMetric10 << TScaling::pscMetric100 << 1498;
    // Pixels stay pixels: 150 * 254 / 300 = 127.
    QTest::newRow("pixels to 0.1 mm") << TScaling::pscDot << TScaling::pscMetric10 << 127;
    QTest::newRow("0.1 mm to pixels") << TScaling::pscMetric10 << TScaling::pscDot << 177;
    // Converting there and back would lose a unit each time.
    QTest::newRow("same scaling again") << TScaling::pscMetric10 << TScaling::pscMetric10 << Margin;
}

void tst_XPrinter::scalingKeepsMarginsPhysical()
{
    QFETCH(TScaling, from);
    QFETCH(TScaling, to);
    QFETCH(int, expected);
    QPrinter printer;
    TXPrint xprint(printer);
    // The starting unit must be in force before the margins are set, since the setters take their
    // numbers in the current unit.
    xprint.SetScaling(from);
    xprint.SetMarginLeft(Margin);
    xprint.SetMarginTop(Margin);
    xprint.SetMarginRight(Margin);
    xprint.SetMarginBottom(Margin);

    // The conversion goes through whole pixels and cuts the fraction at both steps. That is why
    // 150 tenths of a millimetre become 1498 hundredths and not 1500.
    xprint.SetScaling(to);

    QCOMPARE(xprint.Scaling(), to);
    QCOMPARE(xprint.MarginLeft(), expected);
    QCOMPARE(xprint.MarginTop(), expected);
    QCOMPARE(xprint.MarginRight(), expected);
    QCOMPARE(xprint.MarginBottom(), expected);
}

void tst_XPrinter::documentUsesPrinterGeometry()
{
    PdfPrinter pdf(300);
    TXPrint xprint(pdf.printer);
    useMetricMargins(xprint);
    QVERIFY(!xprint.Printing());

    xprint.BeginDoc();

    QVERIFY(xprint.Printing());
    QVERIFY(xprint.DocumentOpen());
    const DeviceCaps &caps = xprint.Caps();
    QCOMPARE(caps.LogPixelsX, 300);
    QCOMPARE(caps.LogPixelsY, 300);
    // A4, 210 x 297 mm, which Qt holds as 595 x 842 points.
    QVERIFY(qAbs(caps.PhysicalWidth - 2480) <= 1);
    // 842 points are 842 * 300 / 72 = 3508.3 pixels and 595 points are 2479.2, so one pixel of
    // tolerance takes in the rounding to whole points.
    QVERIFY(qAbs(caps.PhysicalHeight - 3508) <= 1);
    QVERIFY(qAbs(caps.PhysicalOffsetX - 59) <= 1); // 5 mm
    QVERIFY(qAbs(caps.PhysicalOffsetY - 83) <= 1); // 7 mm
    // Logical (0, 0) lies at the margins, measured from the paper's edge, not
    // from the printable area's corner.
    const QTransform toDevice = xprint.DeviceTransform();
    // With offsets of about 59 and 83 pixels the origin lands near (118, 94) in device
    // coordinates.
    QCOMPARE(toDevice.map(QPointF(0, 0)),
             QPointF(177 - caps.PhysicalOffsetX, 177 - caps.PhysicalOffsetY));
    // Subtracting the mapped origin removes the shift and leaves the scale alone. At 300 dpi the
    // extents 1800 and 1524 stand exactly in the ratio 300 / 254, so no rounding enters here.
    const QPointF scale = toDevice.map(QPointF(1000, 2000)) - toDevice.map(QPointF(0, 0));
    QVERIFY(qFuzzyCompare(scale.x(), 1000 * 300 / 254.0));
    QVERIFY(qFuzzyCompare(scale.y(), 2000 * 300 / 254.0));

    xprint.EndDoc();
    QVERIFY(!xprint.Printing());
    QVERIFY(!xprint.DocumentOpen());
    QVERIFY(QFileInfo(pdf.file()).size() > 0);
}

void tst_XPrinter::scalingIsFrozenWhileDocumentOpen()
{
    PdfPrinter pdf(300);
    TXPrint xprint(pdf.printer);
    useMetricMargins(xprint);
    xprint.BeginDoc();

    // While a document is open this call is ignored without an exception: neither the unit nor the
    // margin numbers change.
    xprint.SetScaling(TScaling::pscMil);

    QCOMPARE(xprint.Scaling(), TScaling::pscMetric10);
    QCOMPARE(xprint.MarginLeft(), Margin);
    QCOMPARE(xprint.MarginTop(), Margin);
    xprint.EndDoc();
    // The same call takes effect once the document has ended, so the freeze lasts no longer than
    // the document.
    xprint.SetScaling(TScaling::pscMil);
    QCOMPARE(xprint.Scaling(), TScaling::pscMil);
}

// Heights are rounded to the nearest unit, not cut: 7 * 254 / 72 = 24.7 gives 25, while 12 points
// give 42.3 and so 42. The stored height is negative, and the sign of the point size makes no
// difference.
void tst_XPrinter::fontSizeInDocument_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("height");

    // Tenths of a millimetre: points * 254 / 72, whatever the resolution.
    for (const int dpi : {96, 300, 600, 1200}) {
        const QByteArray at = " pt at " + QByteArray::number(dpi) + " dpi";
        QTest::newRow("12" + at) << dpi << 12 << -42;
        QTest::newRow("10" + at) << dpi << 10 << -35;
        QTest::newRow("7" + at) << dpi << 7 << -25;
        QTest::newRow("-12" + at) << dpi << -12 << -42;
    }
}

void tst_XPrinter::fontSizeInDocument()
{
    QFETCH(int, dpi);
    QFETCH(int, points);
    PdfPrinter pdf(dpi);
    TXPrint xprint(pdf.printer);
    useMetricMargins(xprint);
    xprint.BeginDoc();

    xprint.SetFontSize(points);

    QTEST(xprint.Font().Height, "height");
    // QFont takes a positive pixel size, so the sign is turned. One font pixel is one logical unit
    // here; the device transform does the scaling to printer pixels.
    QCOMPARE(xprint.Font().toQFont().pixelSize(), -xprint.Font().Height);
    xprint.EndDoc();
}

void tst_XPrinter::fontSizeUnscaled()
{
    PdfPrinter pdf(300);
    TXPrint xprint(pdf.printer);
    useMetricMargins(xprint);

    xprint.SetFontSize(12); // no document: the size as it is, at 96 dpi
    QCOMPARE(xprint.Font().Size(), 12);
    // 12 * 96 / 72 = 16, the height at screen resolution.
    QCOMPARE(xprint.Font().Height, -16);

    xprint.SetScaling(TScaling::pscDot);
    xprint.BeginDoc();
    xprint.SetFontSize(-12); // printer pixels: 12 * 300 / 72
    QCOMPARE(xprint.Font().Size(), 12);
    QCOMPARE(xprint.Font().Height, -50);
    // Pixel scaling leaves the coordinates unmapped, so the margins do not enter the transform
    // even though they are set.
    QVERIFY(xprint.DeviceTransform().isIdentity());
    xprint.EndDoc();
}

void tst_XPrinter::documentEndGivesFontBack_data()
{
    QTest::addColumn<bool>("abort");
    QTest::newRow("ended") << false;
    QTest::newRow("aborted") << true;
}

void tst_XPrinter::documentEndGivesFontBack()
{
    QFETCH(bool, abort);
    PdfPrinter pdf(300);
    TXPrint xprint(pdf.printer);
    useMetricMargins(xprint);
    // Each attribute set here differs from what the document's own font uses further down, so
    // anything left over from the document would show.
    PrintFont stored;
    stored.Name = QStringLiteral("Liberation Serif");
    stored.Height = -11;
    stored.Italic = true;
    stored.Pitch = TFontPitch::fpVariable;
    stored.Color = core::clBlue;
    xprint.SetFont(stored);

    xprint.BeginDoc();
    QFont other(QStringLiteral("Liberation Mono"));
    other.setPointSize(20);
    other.setBold(true);
    other.setFixedPitch(true);
    xprint.ApplyFont(other);
    QCOMPARE(xprint.Font().Name, QStringLiteral("Liberation Mono"));
    QVERIFY(xprint.Font().Bold);
    QCOMPARE(xprint.Font().Pitch, TFontPitch::fpFixed);
    QCOMPARE(xprint.Font().Height, -71); // 20 * 254 / 72 = 70.6
    // A second change after ApplyFont, so that the font given back is the one from before BeginDoc
    // and not just the one before the last change.
    xprint.SetFontSize(7);
    if (abort)
        xprint.AbortDoc();
    else
        xprint.EndDoc();

    const PrintFont &font = xprint.Font();
    QVERIFY(!xprint.DocumentOpen());
    QVERIFY(!xprint.Printing());
    QCOMPARE(font.Name, stored.Name);
    QCOMPARE(font.Size(), 8); // -11 at 96 dpi
    // The font comes back at the printer's resolution. Its size of 8 points is kept and the height
    // follows from it: 8 * 300 / 72 = 33.3, so -33 where -11 was stored.
    QCOMPARE(font.PixelsPerInch, 300);
    QCOMPARE(font.Height, -33);
    QVERIFY(font.Italic);
    QVERIFY(!font.Bold);
    QCOMPARE(font.Pitch, TFontPitch::fpVariable);
    QCOMPARE(font.Color, core::clBlue);
}

void tst_XPrinter::failedStartLeavesComponentIdle()
{
    PdfPrinter pdf(300);
    // The folder "missing" does not exist, so the output file cannot be created and BeginDoc has
    // to fail.
    pdf.printer.setOutputFileName(pdf.dir.filePath(QStringLiteral("missing/page.pdf")));
    TXPrint xprint(pdf.printer);
    useMetricMargins(xprint);
    // A copy on purpose: Font() hands out the live font, which would compare equal to itself.
    const PrintFont before = xprint.Font();

    QVERIFY_THROWS_EXCEPTION(core::UserError, xprint.BeginDoc());

    QVERIFY(!xprint.DocumentOpen());
    QVERIFY(!xprint.Printing());
    QCOMPARE(xprint.Font().Height, before.Height);
    xprint.SetScaling(TScaling::pscMil); // idle, so the scaling changes
    QCOMPARE(xprint.Scaling(), TScaling::pscMil);
}

// The expected sizes are the same for both rows, as logical units must not depend on the
// resolution.
void tst_XPrinter::paperShowsPhysicalSizes_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("300 dpi") << 300;
    QTest::newRow("1200 dpi") << 1200;
}

void tst_XPrinter::paperShowsPhysicalSizes()
{
    QFETCH(int, dpi);
    PdfPrinter pdf(dpi);
    TXPrint xprint(pdf.printer);
    useMetricMargins(xprint);
    // The measured height of the H depends on this family, so it is set before any text is drawn.
    xprint.Font().Name = QStringLiteral("Liberation Sans");
    xprint.BeginDoc();
    QImage black(4, 4, QImage::Format_RGB32);
    black.fill(Qt::black);
    // The arguments are left, top, right and bottom. The tiny image must be stretched to fill 1000
    // by 500 units.
    xprint.Canvas().StretchDraw(0, 0, 1000, 500, black);
    xprint.SetFontSize(7);
    xprint.Canvas().TextOut(0, 600, QStringLiteral("H"));
    xprint.SetFontSize(72);
    xprint.Canvas().TextOut(0, 700, QStringLiteral("H"));
    xprint.Canvas().Line(0, 1100, 1700, 1100);
    xprint.EndDoc();

    const QImage page = renderTenthsOfMillimetre(pdf.file());
    if (page.isNull())
        QSKIP("Ghostscript (gs) is needed to render the page");
    // One pixel is one logical unit, shifted by the 150 margins. 177 printer
    // pixels at 300 dpi are 149.9 units, so the first row may be 149.
    const QRect block = inkIn(page, QRect(100, 100, 1200, 560));
    QVERIFY2(qAbs(block.left() - 150) <= 1 && qAbs(block.top() - 150) <= 1,
             qPrintable(QStringLiteral("block at %1,%2").arg(block.left()).arg(block.top())));
    QVERIFY(qAbs(block.width() - 1000) <= 1 && qAbs(block.height() - 500) <= 1);
    // Liberation Sans's capital H is 0.688 of the em: 7 pt is 24.7 units high,
    // its H 17; 72 pt is 254 units, its H 175.
    QVERIFY(qAbs(inkIn(page, QRect(140, 740, 200, 100)).height() - 17) <= 1);
    // Text drawn at 700 starts at 850 on the page with the margin added. The region runs from 840
    // to 1239 and so ends above the rule, which lies at 1100 + 150 = 1250.
    QVERIFY(qAbs(inkIn(page, QRect(140, 840, 400, 400)).height() - 175) <= 3);
    const QRect rule = inkIn(page, QRect(100, 1230, 1900, 40));
    QVERIFY(qAbs(rule.left() - 150) <= 1 && qAbs(rule.width() - 1700) <= 2);
    QVERIFY(rule.height() <= 2); // one unit thick
}

QTEST_MAIN(tst_XPrinter)
#include "tst_PagePrinter.moc"
