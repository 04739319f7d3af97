// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QComboBox;
class QWidget;

namespace platform {

// The chooser's list opens below it and shows its maximum visible items,
// also under styles (such as Fusion) that would open it over the whole
// screen height.
void useDropDownList(QComboBox *chooser);

// The mouse wheel over the control changes its value only while the control
// has the keyboard focus; otherwise the wheel is ignored there.
void wheelOnlyWhenFocused(QWidget *control);

} // namespace platform
