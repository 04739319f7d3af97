// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QComboBox;
class QString;
class QWidget;

namespace desktop {

// The mouse wheel over the control changes its value only while the control
// has the keyboard focus; otherwise the wheel is ignored there.
void wheelOnlyWhenFocused(QWidget *control);

// A screen reader names the chooser by its field and reads the chosen text
// as its value; Qt's own chooser is named by its value on Linux.
void nameByField(QComboBox *chooser, const QString &field);

} // namespace desktop
