// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TextRules.h"

#include <QString>
#include <algorithm>

// The text rules for the windows' QStrings.
namespace platform {

// At most `units` UTF-16 units of the text, without keeping half of a
// character that takes two of them.
inline QString leftWhole(const QString &text, qsizetype units)
{
    return QString::fromStdString(
        leftWhole(text.toStdString(), static_cast<std::size_t>(std::max<qsizetype>(units, 0))));
}

} // namespace platform
