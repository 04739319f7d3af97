// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class QWidget;

namespace desktop {

// Keeps the window manager from offering to maximise the window. Qt leaves
// maximising out of the window's Motif hints, which KWin and Mutter follow.
// Openbox ignores that bit and offers maximising to every window it may
// resize, so under Openbox the hints also leave out resizing by the user;
// the program still sets the window's size itself.
void offerNoMaximise(QWidget *window);

// The window's _MOTIF_WM_HINTS, field by field.
struct MotifHints {
    std::uint32_t flags = 0;
    std::uint32_t functions = 0;
    std::uint32_t decorations = 0;
    std::uint32_t inputMode = 0;
    std::uint32_t status = 0;
};

// The same hints with neither resizing nor maximising among the functions.
MotifHints withoutUserResizing(MotifHints hints);

} // namespace desktop
