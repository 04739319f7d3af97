// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Glyphs.h"

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <vector>

using widgets::Glyph;

namespace {

// Renders the glyphs of this one list and checks that they are legible and distinct. A glyph joins
// both tests by being listed here; the enum itself is not walked. Both tests get their images from
// picture(), one counting painted pixels, the other comparing pairs.
const std::vector<Glyph> AllGlyphs{
    Glyph::ZoomIn,   Glyph::ZoomOut, Glyph::Grid,      Glyph::LineOnOff, Glyph::LineUp,
    Glyph::LineDown, Glyph::Colors,  Glyph::Clipboard, Glyph::Exit,      Glyph::Drinks,
    Glyph::Print,    Glyph::Clear,   Glyph::Help,      Glyph::Info,      Glyph::Calculate,
};

QImage picture(Glyph glyph, int size)
{
    return widgets::glyphIcon(glyph)
        .pixmap(size, size)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Counts even faintly covered edge pixels, since alpha above 0 is enough.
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

class TestGlyphs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyGlyphIsDrawnAtEverySize();
    void noTwoGlyphsLookAlike();
};

void TestGlyphs::everyGlyphIsDrawnAtEverySize()
{
    for (const Glyph glyph : AllGlyphs) {
        for (const int size : {16, 24, 32}) {
            const QImage image = picture(glyph, size);
            QCOMPARE(image.size(), QSize(size, size));
            // Legible, yet not a filled square.
            const int painted = paintedPixels(image);
            // At size 16 this asks for at least 33 painted pixels, as 256 / 8 is 32, and the next
            // check allows at most 255.
            QVERIFY2(painted > size * size / 8, qPrintable(QString::number(int(glyph))));
            QVERIFY2(painted < size * size, qPrintable(QString::number(int(glyph))));
        }
    }
}

void TestGlyphs::noTwoGlyphsLookAlike()
{
    for (std::size_t i = 0; i < AllGlyphs.size(); ++i) {
        // Starting at i + 1 takes each pair once, 105 for 15 glyphs; a failure names list
        // positions, not enum values.
        for (std::size_t j = i + 1; j < AllGlyphs.size(); ++j)
            QVERIFY2(picture(AllGlyphs[i], 16) != picture(AllGlyphs[j], 16),
                     qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
    }
}

QTEST_MAIN(TestGlyphs)
#include "tst_Glyphs.moc"
