// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace desktop {

// Where two windows go when nothing is stored yet, and how stored frames
// are kept on the screens at hand. All rectangles are outer frames in
// screen coordinates; areas are the screens' available areas.

struct WindowPair {
    QRect main;
    QRect second;
};

// The main window centred on the area, the second window below it, or beside
// it on the right where below does not fit, `gap` pixels apart. The pair
// moves only as far as it must to stay on the area; the two never overlap.
WindowPair firstStartPlacement(const QSize &main, const QSize &second, const QRect &area,
                               int gap = 0);

// The gap that keeps two windows placed side by side from overlapping once
// the screen's device pixel ratio has rounded their frames.
int placementGap(qreal devicePixelRatio);

// A frame that lies wholly or mostly (more than half its area) off all the
// areas, or whose title bar has no piece on an area large enough to grab,
// goes onto the nearest area, with its size unchanged; any other frame stays
// where it is.
QRect rescuedFrame(const QRect &frame, const QList<QRect> &areas);

// The frame cut to the area's size and moved inside it; unchanged for an
// empty area.
QRect fittedFrame(const QRect &frame, const QRect &area);

} // namespace desktop
