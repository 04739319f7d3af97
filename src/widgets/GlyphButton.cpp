// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/GlyphButton.h"

#include "graphics/Colors.h"

#include <QAction>
#include <QActionEvent>
#include <QImage>
#include <QPixmap>
#include <QToolButton>
#include <utility>

namespace widgets {
namespace {

// A glyph's strokes and fills need 3 : 1 against the button face to be
// seen; a little more is aimed at, as the icon keeps its pixels
// premultiplied and rounds them.
constexpr double GlyphContrast = 3.2;

// Every pixel too close to the face lightened just enough; the glyphs were
// drawn for a light face, where they keep their colours.
QPixmap liftedFrom(const QPixmap &glyph, const QColor &face)
{
    QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                line[x] =
                    graphics::withContrast(QColor::fromRgba(line[x]), face, GlyphContrast).rgba();
        }
    }
    return QPixmap::fromImage(image);
}

// Showing its command resets a tool button's icon to the command's, at every
// change of the command.
class CommandGlyphButton final : public QToolButton {
public:
    CommandGlyphButton(QWidget *parent, QIcon glyph)
        : QToolButton(parent), m_glyph(std::move(glyph))
    {
    }

    void showCommand(QAction *command)
    {
        setDefaultAction(command);
        setIcon(m_glyph);
    }

protected:
    void actionEvent(QActionEvent *event) override
    {
        QToolButton::actionEvent(event);
        if (event->action() == defaultAction())
            setIcon(m_glyph);
    }

private:
    QIcon m_glyph;
};

void makeFlat(QToolButton *button, const char *name, const QRect &geometry, const QString &hint)
{
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
}

} // namespace

QIcon glyphIconOn(graphics::Glyph glyph, const QPalette &palette)
{
    if (!graphics::isDarkPalette(palette))
        return graphics::glyphIcon(glyph);
    // The lighter end of the toolbar's gradient, where a light glyph shows least.
    const QColor face = palette.color(QPalette::Button).lighter(112);
    QIcon icon;
    for (const int size : {16, 24, 32})
        icon.addPixmap(liftedFrom(graphics::glyphPixmap(glyph, size), face));
    return icon;
}

QToolButton *flatButton(QWidget *parent, const char *name, const QRect &geometry,
                        const QString &hint)
{
    auto *button = new QToolButton(parent);
    makeFlat(button, name, geometry, hint);
    return button;
}

QToolButton *glyphButton(QWidget *parent, const char *name, const QRect &geometry, QAction *command,
                         graphics::Glyph glyph, const QString &hint)
{
    command->setToolTip(hint);
    auto *button = new CommandGlyphButton(parent, glyphIconOn(glyph, parent->palette()));
    makeFlat(button, name, geometry, hint);
    // A glyph says nothing to a screen reader.
    button->setAccessibleName(hint);
    button->showCommand(command);
    return button;
}

} // namespace widgets
