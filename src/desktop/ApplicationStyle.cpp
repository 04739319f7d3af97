// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/ApplicationStyle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <memory>
#include <optional>

namespace desktop {
namespace {

// The list in the popup window that a chooser opens.
bool isChooserList(const QWidget *widget)
{
    const QWidget *popup = widget->parentWidget();
    return qobject_cast<const QAbstractItemView *>(widget) != nullptr && popup != nullptr &&
           popup->windowType() == Qt::Popup &&
           qobject_cast<const QComboBox *>(popup->parentWidget()) != nullptr;
}

bool isReturnKey(const QEvent *event)
{
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isOverflowArrow(QStyle::StandardPixmap which)
{
    return which == QStyle::SP_ToolBarHorizontalExtensionButton ||
           which == QStyle::SP_ToolBarVerticalExtensionButton;
}

class IconReadOnFirstUse final : public QIconEngine {
public:
    IconReadOnFirstUse(const ApplicationStyle *style, QStyle::StandardPixmap which)
        : m_style(const_cast<ApplicationStyle *>(style)), m_which(which),
          m_read(std::make_shared<std::optional<QIcon>>())
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return loaded().pixmap(size, scale, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().availableSizes(mode, state);
    }

    bool isNull() override { return loaded().isNull(); }
    QIconEngine *clone() const override { return new IconReadOnFirstUse(*this); }

private:
    const QIcon &loaded()
    {
        if (!m_read->has_value())
            *m_read = m_style ? m_style->readStandardIcon(m_which) : QIcon();
        return **m_read;
    }

    QPointer<ApplicationStyle> m_style;
    QStyle::StandardPixmap m_which;
    // Shared by copies, so that the files are read once.
    std::shared_ptr<std::optional<QIcon>> m_read;
};

} // namespace

ApplicationStyle::ApplicationStyle(QStyle *base) : QProxyStyle(base)
{
}

void ApplicationStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (isChooserList(widget))
        widget->installEventFilter(this);
}

void ApplicationStyle::unpolish(QWidget *widget)
{
    if (isChooserList(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

// The list closes on the key and chooses, but leaves the key unclaimed, so
// that the shortcut map runs the command bound to it as well. Claiming it
// here, before the list's own handling, keeps the key for the choice.
bool ApplicationStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && isReturnKey(event))
        event->accept();
    return QProxyStyle::eventFilter(watched, event);
}

int ApplicationStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                QStyleHintReturn *returnData) const
{
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon ApplicationStyle::standardIcon(StandardPixmap which, const QStyleOption *option,
                                     const QWidget *widget) const
{
    // With an option the icon may depend on it; the bars ask without one.
    if (option == nullptr && isOverflowArrow(which))
        return QIcon(new IconReadOnFirstUse(this, which));
    return QProxyStyle::standardIcon(which, option, widget);
}

QIcon ApplicationStyle::readStandardIcon(StandardPixmap which) const
{
    return QProxyStyle::standardIcon(which, nullptr, nullptr);
}

} // namespace desktop
