// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace desktop {

// The mouse wheel over the control changes its value only while the control
// has the keyboard focus; otherwise the wheel is ignored there.
void wheelOnlyWhenFocused(QWidget *control);

} // namespace desktop
