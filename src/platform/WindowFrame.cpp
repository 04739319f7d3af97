#include "platform/WindowFrame.h"

#include <QEvent>
#include <QWidget>

namespace platform {
namespace {

QSize decorationSize(const QWidget *window)
{
    return window->frameGeometry().size() - window->size();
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

// Applies a wanted outer size again when the decoration becomes known or
// changes, and forgets it once the outer size matches, so that the user's own
// resizing is left alone.
class DecorationWatcher final : public QObject {
public:
    explicit DecorationWatcher(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    void want(const QSize &frame)
    {
        m_wanted = frame;
        m_decoration = decorationSize(m_window);
        applyClientSize(m_window, frame - m_decoration);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        const auto type = event->type();
        if (m_wanted.isValid() &&
            (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize))
            follow();
        return false;
    }

private:
    void follow()
    {
        if (m_window->frameGeometry().size() == m_wanted) {
            m_wanted = QSize();
            return;
        }
        if (decorationSize(m_window) != m_decoration)
            want(m_wanted);
    }

    QWidget *m_window;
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

QRect outerGeometry(const QWidget *window)
{
    return window->frameGeometry();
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

} // namespace platform
