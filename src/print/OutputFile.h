// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace print {

// The file that a save to `path` replaces: the path itself, made absolute,
// or the regular file that a link there leads to. None for a folder, a pipe,
// a device or a link to nothing: an atomic save would put a regular file in
// place of the first three and land wherever the last one points. Resolved
// here, so that the file checked is the file written.
std::optional<QString> outputFile(const QString &path);

} // namespace print
