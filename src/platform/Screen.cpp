/*
 * Answers size queries from the primary screen on each call, with fixed fallback values when there
 * is no GUI application or no screen.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {
namespace {

int widthOverride = 0;

QScreen *primaryScreen()
{
    // The cast yields null for a plain QCoreApplication or for no application at all.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

} // namespace

int screenWidth()
{
    if (widthOverride > 0)
        return widthOverride;
    const QScreen *screen = primaryScreen();
    return screen != nullptr ? screen->geometry().width() : 1024;
}

int screenHeight()
{
    const QScreen *screen = primaryScreen();
    return screen != nullptr ? screen->geometry().height() : 768;
}

int bottomPanelHeight()
{
    const QScreen *screen = primaryScreen();
    if (screen == nullptr)
        return 0;
    // QRect::bottom() is the last row inside the rectangle, so 1079 - 1039 gives a panel of 40.
    return screen->geometry().bottom() - screen->availableGeometry().bottom();
}

void setScreenWidthForTesting(int width)
{
    // Zero or less brings back the real width.
    widthOverride = width;
}

} // namespace platform
