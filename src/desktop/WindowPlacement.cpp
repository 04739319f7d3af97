// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/WindowPlacement.h"

#include <algorithm>

namespace desktop {
namespace {

// The shift that brings [low, high) inside [areaLow, areaHigh); the low end
// wins when the span is longer than the area.
int shiftInto(int low, int high, int areaLow, int areaHigh)
{
    int shift = 0;
    if (high > areaHigh)
        shift = areaHigh - high;
    if (low + shift < areaLow)
        shift = areaLow - low;
    return shift;
}

QRect movedInside(const QRect &frame, const QRect &area)
{
    const int dx = shiftInto(frame.left(), frame.left() + frame.width(), area.left(),
                             area.left() + area.width());
    const int dy = shiftInto(frame.top(), frame.top() + frame.height(), area.top(),
                             area.top() + area.height());
    return frame.translated(dx, dy);
}

WindowPair keptOnArea(const WindowPair &pair, const QRect &area)
{
    const QRect box = pair.main.united(pair.second);
    const QPoint shift = movedInside(box, area).topLeft() - box.topLeft();
    return {pair.main.translated(shift), pair.second.translated(shift)};
}

QRect centred(const QSize &size, const QRect &area)
{
    return {area.left() + (area.width() - size.width()) / 2,
            area.top() + (area.height() - size.height()) / 2, size.width(), size.height()};
}

WindowPair secondBelow(const QRect &main, const QSize &second, int gap)
{
    const int left = main.left() + (main.width() - second.width()) / 2;
    return {main, QRect(QPoint(left, main.top() + main.height() + gap), second)};
}

WindowPair secondBeside(const QRect &main, const QSize &second, int gap)
{
    return {main, QRect(QPoint(main.left() + main.width() + gap, main.top()), second)};
}

qint64 areaOf(const QRect &rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// The strip at the top of a frame where the title bar is, and the least of it
// that must lie on one screen to be grabbed with the mouse.
constexpr int TitleBarHeight = 20;
constexpr QSize TitleBarGrip(40, 10);

bool titleBarReachable(const QRect &frame, const QList<QRect> &areas)
{
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), TitleBarHeight));
    return std::any_of(areas.cbegin(), areas.cend(), [&titleBar](const QRect &area) {
        const QRect onArea = titleBar.intersected(area);
        return onArea.width() >= TitleBarGrip.width() && onArea.height() >= TitleBarGrip.height();
    });
}

bool mostlyOnAreas(const QRect &frame, const QList<QRect> &areas)
{
    qint64 onScreen = 0;
    for (const QRect &area : areas)
        onScreen += areaOf(frame.intersected(area));
    return 2 * onScreen >= areaOf(frame);
}

qint64 distanceSquared(const QPoint &point, const QRect &area)
{
    const qint64 dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const qint64 dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

int placementGap(qreal devicePixelRatio)
{
    // Qt rounds each window's position, size and decoration to whole device
    // pixels on its own; at a fractional ratio that can add up to two
    // pixels, and the frames would overlap.
    constexpr int RoundingGap = 3;
    return qFuzzyCompare(devicePixelRatio, 1.0) ? 0 : RoundingGap;
}

WindowPair firstStartPlacement(const QSize &main, const QSize &second, const QRect &area, int gap)
{
    const QRect mainFrame = centred(main, area);
    const bool belowFits = main.height() + gap + second.height() <= area.height();
    const bool besideFits = main.width() + gap + second.width() <= area.width();
    if (!belowFits && besideFits)
        return keptOnArea(secondBeside(mainFrame, second, gap), area);
    return keptOnArea(secondBelow(mainFrame, second, gap), area);
}

QRect rescuedFrame(const QRect &frame, const QList<QRect> &areas)
{
    if (areas.isEmpty() || (mostlyOnAreas(frame, areas) && titleBarReachable(frame, areas)))
        return frame;
    const QPoint centre = frame.center();
    const QRect nearest = *std::min_element(
        areas.cbegin(), areas.cend(), [&centre](const QRect &one, const QRect &other) {
            return distanceSquared(centre, one) < distanceSquared(centre, other);
        });
    return movedInside(frame, nearest);
}

QRect fittedFrame(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    const QSize size = frame.size().boundedTo(area.size());
    return movedInside(QRect(frame.topLeft(), size), area);
}

} // namespace desktop
