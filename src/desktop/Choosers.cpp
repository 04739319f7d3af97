// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Choosers.h"

#include "desktop/AccessibleText.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

namespace desktop {
namespace {

// Adjusts how choosers and similar controls take the wheel and present themselves to screen
// readers. One entry point attaches a filter that swallows wheel events on an unfocused control.
// The other stores the field's name as a dynamic property on the chooser; the accessibility
// factory looks for that property and builds its own interface for marked choosers, leaving the
// rest to Qt.
constexpr char FieldProperty[] = "zwField";

class WheelGuard final : public QObject {
public:
    explicit WheelGuard(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        const auto *control = qobject_cast<QWidget *>(watched);
        // Returning true stops the event before the control sees it.
        return control != nullptr && !control->hasFocus();
    }
};

// Qt's chooser with the field as the name and the chosen text as value and
// text: the list, and for a chooser that takes typed text its editor, are
// the children as in Qt's own.
class FieldChooserAccessible final : public QAccessibleWidget, public ReadOnlyAccessibleText {
public:
    explicit FieldChooserAccessible(QComboBox *chooser)
        : QAccessibleWidget(chooser, QAccessible::ComboBox)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the text interface sits at another address than
        // this, and the caller gets a bare void pointer.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return chooser()->property(FieldProperty).toString();
        case QAccessible::Value:
            return content();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    // The count, child() and indexOfChild() must agree: the list is 0, and the editor, if there is
    // one, is 1.
    int childCount() const override { return chooser()->lineEdit() != nullptr ? 2 : 1; }

    using ReadOnlyAccessibleText::text;

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(chooser()->view());
        if (index == 1 && chooser()->lineEdit() != nullptr)
            return QAccessible::queryAccessibleInterface(chooser()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == nullptr)
            return -1;
        if (child->object() == chooser()->view())
            return 0;
        if (chooser()->lineEdit() != nullptr && child->object() == chooser()->lineEdit())
            return 1;
        return -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == showMenuAction())
            chooser()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

protected:
    QString content() const override { return chooser()->currentText(); }

private:
    QComboBox *chooser() const { return static_cast<QComboBox *>(widget()); }
};

// Returning null passes the object on to the other factories. Qt asks with the class name and then
// with those of the base classes, so a class derived from QComboBox gets here too, and the name
// check makes the cast below valid.
QAccessibleInterface *fieldChooserAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String(QComboBox::staticMetaObject.className()) ||
        !object->property(FieldProperty).isValid())
        return nullptr;
    return new FieldChooserAccessible(static_cast<QComboBox *>(object));
}

} // namespace

void wheelOnlyWhenFocused(QWidget *control)
{
    // A wheel would otherwise hand the focus over before the guard sees it.
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    // The control owns its guard, so the two go together.
    control->installEventFilter(new WheelGuard(control));
}

// The static makes the factory install once, however many choosers are named; the comma expression
// gives the void call a value to store.
void nameByField(QComboBox *chooser, const QString &field)
{
    // Factories installed later are asked first, so this one comes before Qt's.
    static const bool installed = (QAccessible::installFactory(fieldChooserAccessible), true);
    Q_UNUSED(installed)
    chooser->setProperty(FieldProperty, field);
    // Setting the name can make Qt look up the accessible interface, so the property the factory
    // checks has to be there already.
    chooser->setAccessibleName(field);
}

} // namespace desktop
