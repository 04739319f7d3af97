// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/FocusRing.h"

#include "graphics/Colors.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace desktop {
namespace {

// Keeps one ring widget around whichever control has the focus. A focus change leads to follow(),
// which picks the control, moves the ring into that control's parent and watches the control for
// events; place() then sets the ring's geometry, colour and visibility, and runs again when the
// control moves, resizes, shows, hides or changes its palette. Both pointers are QPointers, so
// they turn null when their widget is destroyed.
constexpr int RingWidth = 2;
constexpr double LeastContrast = 3.0;

class Ring final : public QWidget {
public:
    explicit Ring(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("FocusRing"));
        // The ring lies above its siblings, so without this it would take clicks meant for the
        // control.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    void setColor(const QColor &color)
    {
        if (color != m_color) {
            m_color = color;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(m_color, RingWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // A pen is centred on its line, so the rectangle is inset by half the width: in a 100 by
        // 30 widget it runs from 1,1 with size 98 by 28, and the stroke fills exactly the outer
        // two pixels.
        painter.drawRect(QRectF(rect()).adjusted(RingWidth / 2.0, RingWidth / 2.0, -RingWidth / 2.0,
                                                 -RingWidth / 2.0));
    }

private:
    QColor m_color;
};

// The control as the user sees it: a chooser or a number field rather than
// the text field inside it that holds the focus.
QWidget *ringedControl(QWidget *focus)
{
    QWidget *parent = focus->parentWidget();
    if (parent != nullptr && (qobject_cast<QComboBox *>(parent) != nullptr ||
                              qobject_cast<QAbstractSpinBox *>(parent) != nullptr))
        return parent;
    return focus;
}

bool inPopup(const QWidget *widget)
{
    return widget->window()->windowType() == Qt::Popup;
}

} // namespace

FocusRing::FocusRing(QApplication *application) : QObject(application)
{
    connect(application, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { follow(now); });
}

void FocusRing::follow(QWidget *now)
{
    if (m_target != nullptr)
        m_target->removeEventFilter(this);
    m_target = now != nullptr && !inPopup(now) ? ringedControl(now) : nullptr;
    // A window has no surroundings inside a parent for the ring to be drawn in.
    if (m_target == nullptr || m_target->isWindow()) {
        m_target = nullptr;
        if (m_ring != nullptr)
            m_ring->hide();
        return;
    }
    // The ring is a child of the control's parent and is destroyed with it, in which case a new
    // one is made here.
    if (m_ring == nullptr)
        m_ring = new Ring(m_target->parentWidget());
    else
        m_ring->setParent(m_target->parentWidget());
    m_target->installEventFilter(this);
    place();
}

void FocusRing::place()
{
    QWidget *surroundings = m_target->parentWidget();
    const QRect around =
        m_target->geometry().adjusted(-RingWidth, -RingWidth, RingWidth, RingWidth);
    // A control at 10,10 sized 100 by 20 gets a ring at 8,8 sized 104 by 24. The intersection cuts
    // off what would stick out of the parent.
    m_ring->setGeometry(around & surroundings->rect());
    const QPalette &palette = surroundings->palette();
    static_cast<Ring *>(m_ring.data())
        ->setColor(graphics::withContrast(palette.color(QPalette::Highlight),
                                          palette.color(surroundings->backgroundRole()),
                                          LeastContrast));
    // Changing the parent hides a widget, so the ring has to be shown again here.
    m_ring->setVisible(m_target->isVisible());
    m_ring->raise();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::PaletteChange:
            place();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace desktop
