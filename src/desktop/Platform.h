// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace desktop {

// Whether the window system reports where the windows are: native Wayland
// reports nothing, and Qt then gives 0, 0 for every window.
bool windowPositionsKnown();

} // namespace desktop
