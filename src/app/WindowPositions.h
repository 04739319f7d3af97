// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/Settings.h"

#include <QList>
#include <QRect>

// Sets the positions both windows start at. Without stored positions the
// pair is placed afresh on the first area (the primary screen's); stored
// positions stay as they are unless a window would lie mostly off all the
// areas. The main window is mainWidth wide; no areas leave everything as is.
void PlaceWindowsForStart(AppSettings &settings, bool positionsStored, int mainWidth,
                          const QList<QRect> &areas);
