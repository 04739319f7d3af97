// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/Settings.h"

#include <QList>
#include <QRect>

// Sets the positions both windows start at. Without stored positions the
// pair is placed afresh on the first area (the primary screen's), `gap`
// pixels apart; stored positions stay as they are unless a window would be
// lost off the areas. The main window is mainWidth wide; no areas leave
// everything as is.
void PlaceWindowsForStart(AppSettings &settings, bool positionsStored, int mainWidth,
                          const QList<QRect> &areas, int gap);
