// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// At most `units` UTF-16 units of the text, without keeping half of a
// character that takes two of them.
QString leftWhole(const QString &text, qsizetype units);

// The text with control characters written as \x1b and the like, so that an
// echoed argument cannot steer the terminal.
QString withControlsEscaped(const QString &text);

} // namespace platform
