// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/GlyphButton.h"

#include <QAction>
#include <QActionEvent>
#include <QToolButton>
#include <utility>

namespace widgets {
namespace {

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
    auto *button = new CommandGlyphButton(parent, graphics::glyphIcon(glyph));
    makeFlat(button, name, geometry, hint);
    // A glyph says nothing to a screen reader.
    button->setAccessibleName(hint);
    button->showCommand(command);
    return button;
}

} // namespace widgets
