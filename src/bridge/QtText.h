// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TextRules.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

// The edge between the rules kept in UTF-8 and the windows' QStrings.
namespace bridge {

inline QString toQString(const std::string &text)
{
    return QString::fromStdString(text);
}

QStringList toQStringList(const std::vector<std::string> &texts);
std::vector<std::string> toStrings(const QStringList &texts);

using core::leftWhole;

// At most `units` UTF-16 units of the text, without keeping half of a
// character that takes two of them.
inline QString leftWhole(const QString &text, qsizetype units)
{
    return QString::fromStdString(
        leftWhole(text.toStdString(), static_cast<std::size_t>(std::max<qsizetype>(units, 0))));
}

} // namespace bridge
