// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ApplicationStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <memory>
#include <optional>

namespace platform {
namespace {

// A proxy style that puts off reading the tool bar overflow arrows until they are used, and
// changes how combo box lists open. standardIcon returns an icon whose engine remembers the style
// and the pixmap wanted; the first paint or query fetches the real icon through readStandardIcon.
// Other hints and icons go on to the base style.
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

    // Even this question loads the icon, since only the real one can tell.
    bool isNull() override { return loaded().isNull(); }
    QIconEngine *clone() const override { return new IconReadOnFirstUse(*this); }

private:
    const QIcon &loaded()
    {
        // The optional tells "not read yet" from "read but empty", so an empty icon is kept as
        // well and not looked up again. Once filled, it no longer needs the style.
        if (!m_read->has_value())
            *m_read = m_style ? m_style->readStandardIcon(m_which) : QIcon();
        return **m_read;
    }

    // Becomes null when the style is destroyed, as an icon may outlive it.
    QPointer<ApplicationStyle> m_style;
    QStyle::StandardPixmap m_which;
    // Shared by copies, so that the files are read once.
    std::shared_ptr<std::optional<QIcon>> m_read;
};

} // namespace

ApplicationStyle::ApplicationStyle(QStyle *base) : QProxyStyle(base)
{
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
    // Names the base class explicitly: a virtual call would reach the override above and return
    // another deferred icon, whose loading would come back here without end.
    return QProxyStyle::standardIcon(which, nullptr, nullptr);
}

} // namespace platform
