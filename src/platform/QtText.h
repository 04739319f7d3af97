// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// The edge between the rules kept in UTF-8 and the windows' QStrings.
namespace platform {

inline QString toQString(const std::string &text)
{
    return QString::fromStdString(text);
}

QStringList toQStringList(const std::vector<std::string> &texts);
std::vector<std::string> toStrings(const QStringList &texts);

} // namespace platform
