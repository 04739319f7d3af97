// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Screen.h"

#include "desktop/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace desktop {
namespace {

// Answers questions about screen size and usable area from what Qt reports. A width and a list of
// areas set by tests come before Qt's values. Without a GUI application the answers fall back to
// 1024 by 768, no panel, a ratio of 1 and no areas.
int widthOverride = 0;
QList<QRect> areasOverride;

QScreen *primaryScreen()
{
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
    // Both bottoms are inclusive, so the difference is the panel's height: 1079 - 1039 gives 40.
    return screen->geometry().bottom() - screen->availableGeometry().bottom();
}

qreal devicePixelRatio()
{
    const QScreen *screen = primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

void setScreenWidthForTesting(int width)
{
    widthOverride = width;
}

void setAvailableAreasForTesting(const QList<QRect> &areas)
{
    areasOverride = areas;
}

QList<QRect> availableAreas()
{
    if (!areasOverride.isEmpty())
        return areasOverride;
    const QScreen *primary = primaryScreen();
    if (primary == nullptr)
        return {};
    QList<QRect> areas{primary->availableGeometry()};
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas << screen->availableGeometry();
    }
    return areas;
}

QRect availableAreaOf(const QRect &frame)
{
    const QList<QRect> areas = availableAreas();
    if (areas.isEmpty())
        return {};
    // A spot one pixel wide is too narrow to pass rescuedFrame's title bar test, so it is moved
    // into the nearest area, by nothing if it is already inside. The area holding the result is
    // the answer.
    const QRect spot(frame.center(), QSize(1, 1));
    const QRect onScreen = rescuedFrame(spot, areas);
    for (const QRect &area : areas) {
        if (area.contains(onScreen.topLeft()))
            return area;
    }
    return areas.front();
}

} // namespace desktop
