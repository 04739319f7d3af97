// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/InputKind.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

void InputKind::watch(QComboBox *chooser)
{
    chooser->installEventFilter(this);
    chooser->view()->installEventFilter(this);
    chooser->view()->viewport()->installEventFilter(this);
    if (chooser->lineEdit() != nullptr)
        chooser->lineEdit()->installEventFilter(this);
}

bool InputKind::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_keyboard = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        m_keyboard = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
