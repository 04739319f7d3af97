// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/InputKind.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

void InputKind::watch(QComboBox *chooser)
{
    // The list is watched once it is about to show: asking for it earlier
    // would build it, with its popup window, at start-up.
    chooser->installEventFilter(this);
    if (chooser->lineEdit() != nullptr)
        chooser->lineEdit()->installEventFilter(this);
}

void InputKind::watchList(QObject *popup)
{
    for (QAbstractItemView *list : popup->findChildren<QAbstractItemView *>()) {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
}

bool InputKind::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildPolished:
        if (qobject_cast<QComboBox *>(watched) != nullptr)
            watchList(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::KeyPress:
    case QEvent::Wheel:
        m_keyboard = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        m_keyboard = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
