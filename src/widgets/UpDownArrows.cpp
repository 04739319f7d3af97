// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/UpDownArrows.h"

#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

namespace widgets {
namespace {

QToolButton *makeArrow(QWidget *parent, Qt::ArrowType arrow, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // A click on an arrow leaves the keyboard focus where it was, such as in the owner's number
    // field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

UpDownArrows::UpDownArrows(QWidget *parent)
    : QWidget(parent), m_up(makeArrow(this, Qt::UpArrow, "upArrow")),
      m_down(makeArrow(this, Qt::DownArrow, "downArrow"))
{
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDownArrows::setPosition(int position)
{
    m_position = std::clamp(position, m_minimum, m_maximum);
}

void UpDownArrows::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // std::clamp is undefined for crossed bounds, so a maximum below the minimum is raised to it:
    // setRange(5, 3) gives 5 to 5 and moves the position to 5.
    m_maximum = std::max(minimum, maximum);
    setPosition(m_position);
}

void UpDownArrows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rounding up gives the odd pixel to the upper arrow: a height of 21 splits into 11 and 10.
    const int upperHeight = (height() + 1) / 2;
    m_up->setGeometry(0, 0, width(), upperHeight);
    m_down->setGeometry(0, upperHeight, width(), height() - upperHeight);
}

void UpDownArrows::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        step(delta > 0 ? 1 : -1);
    // Accepted even at an end of the range, so that the wheel does not go on to scroll a parent.
    event->accept();
}

void UpDownArrows::step(int delta)
{
    const int stepped = std::clamp(m_position + delta, m_minimum, m_maximum);
    if (stepped == m_position)
        return;
    m_position = stepped;
    Q_EMIT positionStepped(m_position);
}

} // namespace widgets
