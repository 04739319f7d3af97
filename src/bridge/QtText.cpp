// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/QtText.h"

namespace bridge {

// Converts whole lists between UTF-8 strings and QStrings, element by element in the same order,
// reserving the target's room first so that appending need not reallocate.
QStringList toQStringList(const std::vector<std::string> &texts)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string &text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

std::vector<std::string> toStrings(const QStringList &texts)
{
    std::vector<std::string> strings;
    strings.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString &text : texts)
        strings.push_back(text.toStdString());
    return strings;
}

} // namespace bridge
