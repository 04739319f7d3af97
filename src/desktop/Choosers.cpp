// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Choosers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace desktop {
namespace {

class WheelGuard final : public QObject {
public:
    explicit WheelGuard(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        const auto *control = qobject_cast<QWidget *>(watched);
        return control != nullptr && !control->hasFocus();
    }
};

} // namespace

void wheelOnlyWhenFocused(QWidget *control)
{
    // A wheel would otherwise hand the focus over before the guard sees it.
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelGuard(control));
}

} // namespace desktop
