// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/WindowFrame.h"

#include "desktop/Platform.h"

#include <QEvent>
#include <QMargins>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace desktop {
namespace {

// Weston's X window manager draws its shadows into the frames, and either
// publishes no frame extents (weston 10) or counts the shadows in (weston
// 14), so Qt counts them as decoration: 38 pixels on each side and below. No
// window manager's border is that thick; such a frame counts as none, else
// the window would shrink by the shadows.
constexpr int ThickestBorder = 24;

QMargins decorationOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const bool believable =
        std::max({margins.left(), margins.right(), margins.bottom()}) <= ThickestBorder;
    return believable ? margins : QMargins();
}

bool hasFixedSize(const QWidget *window)
{
    return window->minimumSize() == window->maximumSize();
}

void applyClientSize(QWidget *window, const QSize &client)
{
    if (hasFixedSize(window))
        window->setFixedSize(client);
    else
        window->resize(client);
}

// The window manager decorates a window some time after it is shown, and Qt
// sends no event when that happens. So for a short while after showing, the
// wanted outer size is applied again whenever the decoration changes; after
// that the user's own resizing is left alone.
class DecorationWatcher final : public QObject {
public:
    explicit DecorationWatcher(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        m_settleTimer.setInterval(SettleStepMs);
        connect(&m_settleTimer, &QTimer::timeout, this, &DecorationWatcher::settleStep);
    }

    void want(const QSize &frame)
    {
        m_decoration = decorationSize(m_window);
        applyClientSize(m_window, frame - m_decoration);
        const bool settled = m_window->isVisible() && !m_settleTimer.isActive();
        m_wanted = settled ? QSize() : frame;
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_wanted.isValid())
            return false;
        if (event->type() == QEvent::Show) {
            m_settleSteps = 0;
            m_settleTimer.start();
        }
        if (event->type() == QEvent::Show || event->type() == QEvent::Move ||
            event->type() == QEvent::Resize)
            follow();
        return false;
    }

private:
    static constexpr int SettleStepMs = 50;
    static constexpr int SettleSteps = 40;

    void follow()
    {
        const QSize decoration = decorationSize(m_window);
        if (decoration == m_decoration)
            return;
        m_decoration = decoration;
        applyClientSize(m_window, m_wanted - decoration);
    }

    void settleStep()
    {
        follow();
        if (++m_settleSteps >= SettleSteps) {
            m_settleTimer.stop();
            m_wanted = QSize();
        }
    }

    QWidget *m_window;
    QTimer m_settleTimer;
    int m_settleSteps = 0;
    QSize m_wanted;
    QSize m_decoration;
};

DecorationWatcher *watcherOf(QWidget *window)
{
    // The watcher has no meta object of its own, so findChild would take any
    // child for it.
    for (QObject *child : window->children()) {
        if (auto *watcher = dynamic_cast<DecorationWatcher *>(child))
            return watcher;
    }
    return new DecorationWatcher(window);
}

} // namespace

QSize decorationSize(const QWidget *window)
{
    const QMargins margins = decorationOf(window);
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

QRect outerGeometry(const QWidget *window)
{
    return window->geometry().marginsAdded(decorationOf(window));
}

void setOuterSize(QWidget *window, const QSize &frame)
{
    watcherOf(window)->want(frame);
}

void setOuterPosition(QWidget *window, const QPoint &topLeft)
{
    window->move(topLeft);
}

void setOuterGeometry(QWidget *window, const QRect &frame)
{
    setOuterPosition(window, frame.topLeft());
    setOuterSize(window, frame.size());
}

void showInFront(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
}

void showOwnedInFront(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    // The compositor keeps an owned window above its owner; weston 14's X
    // window manager crashes when an X client raises such a window itself.
    if (!onXWayland())
        window->raise();
}

} // namespace desktop
