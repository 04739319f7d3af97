// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/GlyphButton.h"

#include "graphics/Colors.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Checks the tool button that widgets::glyphButton() builds around an existing QAction, and the
// recolouring of glyphs for dark palettes. The button tests compare the button with its command:
// enabled state and clicks pass between the two, while the glyph belongs to the button alone.
// Pictures of the button are taken as 16 x 16 ARGB32 images, so equal glyphs compare equal
// whatever format the pixmap had. The contrast test is data-driven and looks at single pixels.
QImage iconPicture(const QToolButton &button)
{
    return button.icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class tst_GlyphButton : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsItsCommand();
    void keepsCommandMenusNarrow();
    void glyphsStandOutOnADarkFace_data();
    void glyphsStandOutOnADarkFace();
};

// Enabled state and hint live in the command; the glyph stays through every
// change of it.
void tst_GlyphButton::followsItsCommand()
{
    QWidget panel;
    // Declared after its parent panel, the action is destroyed first and leaves the panel's child
    // list, so it is not deleted twice.
    QAction command(QStringLiteral("&Löschen"), &panel);
    QToolButton *button =
        widgets::glyphButton(&panel, "sbClear", QRect(94, 7, 25, 25), &command,
                             graphics::Glyph::Clear, QStringLiteral("Berechnungen löschen"));
    const QImage glyph = graphics::glyphIcon(graphics::Glyph::Clear)
                             .pixmap(16, 16)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(button->objectName(), QStringLiteral("sbClear"));
    QCOMPARE(button->geometry(), QRect(94, 7, 25, 25));
    QCOMPARE(button->toolTip(), QStringLiteral("Berechnungen löschen"));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QCOMPARE(iconPicture(*button), glyph);

    command.setEnabled(false);
    QVERIFY(!button->isEnabled());
    // icon() is read in its normal mode, so this compares the icon stored in the button, not its
    // greyed look on screen.
    QCOMPARE(iconPicture(*button), glyph);
    command.setEnabled(true);
    QVERIFY(button->isEnabled());
    QCOMPARE(iconPicture(*button), glyph);

    // Spying on the command, not the button, shows that one click triggers the action exactly
    // once.
    QSignalSpy triggered(&command, &QAction::triggered);
    panel.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(triggered.size(), 1);
}

void tst_GlyphButton::keepsCommandMenusNarrow()
{
    QWidget panel;
    QMenu plain;
    plain.addAction(QStringLiteral("&Löschen"));
    QMenu shared;
    QAction *command = shared.addAction(QStringLiteral("&Löschen"));
    widgets::glyphButton(&panel, "sbClear", QRect(0, 0, 25, 25), command, graphics::Glyph::Clear,
                         QStringLiteral("Berechnungen löschen"));
    // An icon on the action would make the menu reserve an icon column; equal size hints with the
    // plain menu show that none was added.
    QVERIFY(command->icon().isNull());
    QCOMPARE(shared.sizeHint(), plain.sizeHint());
}

void tst_GlyphButton::glyphsStandOutOnADarkFace_data()
{
    QTest::addColumn<int>("glyph");
    QTest::newRow("limit up, green") << int(graphics::Glyph::LineUp);
    QTest::newRow("limit down, green") << int(graphics::Glyph::LineDown);
    QTest::newRow("colours") << int(graphics::Glyph::Colors);
    QTest::newRow("print") << int(graphics::Glyph::Print);
}

// Every pixel of a stroke or fill at 3 : 1 against the lighter end of a dark toolbar; on
// a light one the glyph is the drawing itself.
void tst_GlyphButton::glyphsStandOutOnADarkFace()
{
    QFETCH(int, glyph);
    const auto which = static_cast<graphics::Glyph>(glyph);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::Button, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    // 0x42 is 66, and a factor of 112 brings it to about 74. A light glyph pixel that reaches the
    // ratio here reaches it on the darker end too.
    const QColor face = dark.color(QPalette::Button).lighter(112);

    const QImage shown = widgets::glyphIconOn(which, dark).pixmap(16).toImage();
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // The strokes and fills; their soft edges blend into the face.
            if (pixel.alpha() < 128)
                continue;
            ++drawn;
            QVERIFY2(graphics::contrastRatio(pixel, face) >= 3.0,
                     qPrintable(pixel.name(QColor::HexArgb)));
        }
    }
    // A blank picture would skip the checks above, so at least one solid pixel is demanded.
    QVERIFY(drawn > 0);

    const QPalette light = graphics::lightPalette();
    QCOMPARE(widgets::glyphIconOn(which, light).pixmap(16).toImage(),
             graphics::glyphIcon(which).pixmap(16).toImage());
}

QTEST_MAIN(tst_GlyphButton)
#include "tst_GlyphButton.moc"
