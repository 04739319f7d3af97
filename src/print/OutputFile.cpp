// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/OutputFile.h"

#include <QFileInfo>

namespace print {

// Resolves a link to its final target and accepts only a regular file there; without a link, a
// path where nothing exists yet passes too.
std::optional<QString> outputFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QFileInfo target(info.canonicalFilePath());
        if (!target.isFile())
            return std::nullopt;
        return target.filePath();
    }
    if (info.exists() && !info.isFile())
        return std::nullopt;
    return info.absoluteFilePath();
}

} // namespace print
