// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ColorValue.h"

#include <QColor>
#include <QPalette>

namespace graphics {

bool isSystemColor(core::TColor color);

// Resolves system colours through the application palette.
QColor toQColor(core::TColor color);
// Resolves system colours through the given palette.
QColor toQColor(core::TColor color, const QPalette &palette);

// Window text lighter than the window: a dark colour scheme.
bool isDarkPalette(const QPalette &palette);
// The standard light palette: black text on white and light grey.
QPalette lightPalette();
// The palette the diagram's system colours resolve from. Its fixed colours
// (white scale, silver grid, red curve) were chosen for a light desktop, so a
// dark desktop's light text would vanish on them: there the light palette
// stands in, and the diagram looks as on a light desktop.
QPalette diagramPalette(const QPalette &desktop);
// Paper is white whatever the desktop's colours are.
QPalette paperPalette();
core::TColor fromQColor(const QColor &color);

// The contrast ratio of two colours as WCAG 2 measures it, 1 to 21.
double contrastRatio(const QColor &first, const QColor &second);
// The colour itself where it has the ratio against the background already;
// else mixed towards white on a dark background, towards black on a light
// one, just far enough to reach it.
QColor withContrast(const QColor &color, const QColor &background, double ratio);

} // namespace graphics
