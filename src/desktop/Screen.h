// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>

namespace desktop {

// Size of the primary screen in pixels; tests set a width of their own.
int screenWidth();
int screenHeight();
// Height of the panel at the bottom of the screen (0 when there is none).
int bottomPanelHeight();
void setScreenWidthForTesting(int width);
// The primary screen's device pixels per pixel; 1 without a screen.
qreal devicePixelRatio();

// The screens' areas without their panels, the primary screen's first;
// none without a GUI application.
QList<QRect> availableAreas();
// Tests give areas of their own; none restores the screens'.
void setAvailableAreasForTesting(const QList<QRect> &areas);
// The available area of the screen under the frame's centre, else of the
// nearest screen; an empty rectangle without screens.
QRect availableAreaOf(const QRect &frame);

} // namespace desktop
