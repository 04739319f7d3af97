// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowPositions.h"

#include "desktop/WindowPlacement.h"

namespace {

// Settles where both windows start and writes only their positions back to the settings; the sizes
// are read, never changed. Both frames take the same branch, either a rescue of the stored
// positions or a fresh pair, and end in this helper.
void setPosition(std::int32_t &left, std::int32_t &top, const QPoint &topLeft)
{
    left = topLeft.x();
    top = topLeft.y();
}

} // namespace

void PlaceWindowsForStart(AppSettings &settings, bool positionsStored, int mainWidth,
                          const QList<QRect> &areas, int gap)
{
    // The fresh placement below takes areas.front(), which needs at least one area.
    if (areas.isEmpty())
        return;
    const QSize mainSize(mainWidth, settings.MainHeight);
    const QSize diagSize(settings.DiagBfrm, settings.DiagHfrm);
    QRect main(QPoint(settings.MainLeft, settings.MainTop), mainSize);
    QRect diag(QPoint(settings.DiagLeft, settings.DiagTop), diagSize);
    if (positionsStored) {
        main = desktop::rescuedFrame(main, areas);
        diag = desktop::rescuedFrame(diag, areas);
    } else {
        const desktop::WindowPair pair =
            desktop::firstStartPlacement(mainSize, diagSize, areas.front(), gap);
        main = pair.main;
        diag = pair.second;
    }
    setPosition(settings.MainLeft, settings.MainTop, main.topLeft());
    setPosition(settings.DiagLeft, settings.DiagTop, diag.topLeft());
}
