// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Glyphs.h"

#include "graphics/GlyphDrawing.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <array>
#include <vector>

using graphics::Glyph;

namespace {

// Kept by hand: a glyph missing from this list is passed over by the tests that loop over it.
const std::vector<Glyph> AllGlyphs{
    Glyph::ZoomIn,   Glyph::ZoomOut, Glyph::Grid,      Glyph::LineOnOff, Glyph::LineUp,
    Glyph::LineDown, Glyph::Colors,  Glyph::Clipboard, Glyph::Exit,      Glyph::Drinks,
    Glyph::Print,    Glyph::Clear,   Glyph::Help,      Glyph::Info,      Glyph::Calculate,
};

QImage picture(Glyph glyph, int size)
{
    return graphics::glyphIcon(glyph)
        .pixmap(size, size)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// An icon holding all three drawings from the start, as Qt builds it.
QIcon allSizesAtOnce(Glyph glyph)
{
    QIcon icon;
    // For other sizes QIcon picks or scales one of these three, and the icon that draws on demand
    // has to make the same choice.
    for (const int size : {16, 24, 32})
        icon.addPixmap(graphics::glyphPixmap(glyph, size));
    return icon;
}

const std::array<QIcon::Mode, 4> AllModes{QIcon::Normal, QIcon::Disabled, QIcon::Active,
                                          QIcon::Selected};
// Sizes that match a drawing (16, 24, 32), lie between two (20), fall outside the range (12, 40)
// or are not square, to show what each icon does when no drawing fits.
const std::array<QSize, 8> RequestedSizes{QSize(12, 12), QSize(16, 16), QSize(20, 20),
                                          QSize(24, 24), QSize(32, 32), QSize(40, 40),
                                          QSize(16, 24), QSize(30, 18)};

QImage argb(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage paintedBy(const QIcon &icon, const QSize &size, qreal ratio, QIcon::Mode mode)
{
    // At ratio 2 a 12 by 12 request gets 24 by 24 device pixels, while the painter goes on
    // counting in 12 by 12 units. New image memory is uninitialised, hence the transparent fill
    // before painting.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode);
    painter.end();
    return image;
}

QString caseName(Glyph glyph, const QSize &size, qreal ratio, QIcon::Mode mode)
{
    return QStringLiteral("glyph %1, %2x%3, ratio %4, mode %5")
        .arg(int(glyph))
        .arg(size.width())
        .arg(size.height())
        .arg(ratio)
        .arg(int(mode));
}

int paintedPixels(const QImage &image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return painted;
}

} // namespace

// Compares the glyph icons with two references: the pictures made directly by drawGlyph, and a
// plain QIcon filled with all the stored pixmaps. The first tests make sure that the pictures are
// there, legible and distinct; the later ones that an icon from glyphIcon matches the plain QIcon
// in pixels, painting and reported sizes.
class TestGlyphs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyGlyphIsDrawnAtEverySize();
    void noTwoGlyphsLookAlike();
    void builtPicturesAreTheDrawings();
    void drawingOnDemandLooksAsAllSizesAtOnce();
    void drawingOnDemandReportsTheSameSizes();
};

void TestGlyphs::everyGlyphIsDrawnAtEverySize()
{
    for (const Glyph glyph : AllGlyphs) {
        for (const int size : {16, 24, 32}) {
            const QImage image = picture(glyph, size);
            QCOMPARE(image.size(), QSize(size, size));
            // Legible, yet not a filled square.
            const int painted = paintedPixels(image);
            // At size 16 more than 32 and fewer than all 256 pixels must be painted. paintedPixels
            // counts any alpha above zero, so faint edge pixels count too.
            QVERIFY2(painted > size * size / 8, qPrintable(QString::number(int(glyph))));
            QVERIFY2(painted < size * size, qPrintable(QString::number(int(glyph))));
        }
    }
}

void TestGlyphs::noTwoGlyphsLookAlike()
{
    for (std::size_t i = 0; i < AllGlyphs.size(); ++i) {
        // Starting at i + 1 compares each pair once. The numbers in the message are positions in
        // AllGlyphs, not enum values.
        for (std::size_t j = i + 1; j < AllGlyphs.size(); ++j)
            QVERIFY2(picture(AllGlyphs[i], 16) != picture(AllGlyphs[j], 16),
                     qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
    }
}

// The pictures written at build time, read back, are what the code draws.
void TestGlyphs::builtPicturesAreTheDrawings()
{
    for (const Glyph glyph : AllGlyphs) {
        for (const int size : graphics::GlyphSizes) {
            const QImage built = graphics::glyphPixmap(glyph, size).toImage();
            QCOMPARE(built.format(), QImage::Format_ARGB32_Premultiplied);
            QVERIFY2(built == graphics::drawGlyph(glyph, size),
                     qPrintable(QStringLiteral("glyph %1 at %2").arg(int(glyph)).arg(size)));
        }
    }
    // 20 is not one of the drawn sizes: glyphPixmap gives a null pixmap instead of scaling a
    // neighbour.
    QVERIFY(graphics::glyphPixmap(Glyph::Help, 20).isNull());
}

void TestGlyphs::drawingOnDemandLooksAsAllSizesAtOnce()
{
    for (const Glyph glyph : AllGlyphs) {
        const QIcon expected = allSizesAtOnce(glyph);
        // Kept for all requests of one glyph, so later ones meet an icon that has already answered
        // for other modes and sizes.
        const QIcon onDemand = graphics::glyphIcon(glyph);
        for (const QIcon::Mode mode : AllModes) {
            for (const QSize &size : RequestedSizes) {
                for (const qreal ratio : {1.0, 2.0}) {
                    const QString name = caseName(glyph, size, ratio, mode);
                    for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
                        const QPixmap want = expected.pixmap(size, ratio, mode, state);
                        const QPixmap got = onDemand.pixmap(size, ratio, mode, state);
                        QVERIFY2(argb(got) == argb(want), qPrintable(name));
                        // Equal pixels with another ratio would show at another size, which the
                        // pixel comparison alone would not tell.
                        QVERIFY2(got.devicePixelRatio() == want.devicePixelRatio(),
                                 qPrintable(name));
                    }
                    QVERIFY2(paintedBy(onDemand, size, ratio, mode) ==
                                 paintedBy(expected, size, ratio, mode),
                             qPrintable(name));
                }
            }
        }
    }
}

void TestGlyphs::drawingOnDemandReportsTheSameSizes()
{
    const QIcon expected = allSizesAtOnce(Glyph::Print);
    const QIcon onDemand = graphics::glyphIcon(Glyph::Print);
    // No pixmap has been requested from this icon yet, so it has to report its sizes without one.
    QVERIFY(!onDemand.isNull());
    for (const QIcon::Mode mode : AllModes) {
        for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
            QCOMPARE(onDemand.availableSizes(mode, state), expected.availableSizes(mode, state));
            for (const QSize &size : RequestedSizes)
                QCOMPARE(onDemand.actualSize(size, mode, state),
                         expected.actualSize(size, mode, state));
        }
    }
}

QTEST_MAIN(TestGlyphs)
#include "tst_Glyphs.moc"
