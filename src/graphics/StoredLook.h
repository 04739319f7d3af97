// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/DiagramPainter.h"
#include "settings/Settings.h"

// The diagram's look from the stored colours and switches: what the diagram
// window shows, and what zechwert-calc draws from the same settings.
DiagramLook storedDiagramLook(const AppSettings &settings);
