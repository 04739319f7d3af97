// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace graphics {

// The pictures of the flat toolbar buttons of both windows.
enum class Glyph {
    // diagram window
    ZoomIn,
    ZoomOut,
    Grid,
    LineOnOff,
    LineUp,
    LineDown,
    Colors,
    Clipboard,
    // main window
    Exit,
    Drinks,
    Print,
    Clear,
    Help,
    Info,
    Calculate,
};

// Drawn in code at 16, 24 and 32 pixels when the program is built, and made
// into pixmaps when a size is first shown; other sizes are scaled from
// these, the disabled look comes from QIcon.
QIcon glyphIcon(Glyph glyph);

// The drawing at 16, 24 or 32 pixels; an empty pixmap for any other size.
QPixmap glyphPixmap(Glyph glyph, int size);

} // namespace graphics
