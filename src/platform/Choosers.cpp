// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Choosers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QProxyStyle>
#include <QStyleFactory>

namespace platform {
namespace {

class DropDownListStyle final : public QProxyStyle {
public:
    explicit DropDownListStyle(QStyle *base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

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

void useDropDownList(QComboBox *chooser)
{
    // A proxy of its own per chooser, built on the style the chooser has now,
    // and owned by it.
    auto *style = new DropDownListStyle(QStyleFactory::create(chooser->style()->name()));
    style->setParent(chooser);
    chooser->setStyle(style);
}

void wheelOnlyWhenFocused(QWidget *control)
{
    // A wheel would otherwise hand the focus over before the guard sees it.
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelGuard(control));
}

} // namespace platform
