// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace graphics {

// The small sans-serif font that the windows' pixel layouts were made for
// (8 points at 96 dpi, as 11 pixels so the layout does not depend on the
// screen's resolution). Liberation Sans shares Arial's metrics.
QFont formFont();

// "Arial" at the default size where the system has it, else Liberation
// Sans, which shares its metrics.
QFont arialFont();

} // namespace graphics
