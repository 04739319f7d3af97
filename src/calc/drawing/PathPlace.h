// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace calc {

// Where a path leads, links of the file and its folders resolved, so that two
// spellings of one place compare equal, also for a file that does not exist yet.
QString placeOf(const QString &path);

// Whether the path leads to the folder itself or to anything inside it.
bool leadsInto(const QString &path, const QString &folder);

} // namespace calc
