// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/GlyphButton.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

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
};

// Enabled state and hint live in the command; the glyph stays through every
// change of it.
void tst_GlyphButton::followsItsCommand()
{
    QWidget panel;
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
    QCOMPARE(iconPicture(*button), glyph);
    command.setEnabled(true);
    QVERIFY(button->isEnabled());
    QCOMPARE(iconPicture(*button), glyph);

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
    QVERIFY(command->icon().isNull());
    QCOMPARE(shared.sizeHint(), plain.sizeHint());
}

QTEST_MAIN(tst_GlyphButton)
#include "tst_GlyphButton.moc"
