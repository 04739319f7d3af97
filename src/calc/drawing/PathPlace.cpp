// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/drawing/PathPlace.h"

#include <QDir>
#include <QFileInfo>

namespace calc {

QString placeOf(const QString &path)
{
    const QFileInfo info(path);
    // Empty when nothing exists at the path, which leads to the fallback below.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // For a new file only the folder can be resolved: with /tmp/link pointing to /data,
    // /tmp/link/new.pdf becomes /data/new.pdf.
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : folder + u'/' + info.fileName();
}

bool leadsInto(const QString &path, const QString &folder)
{
    const QString place = placeOf(path);
    const QString folderPlace = placeOf(folder);
    // The added slash keeps /a/bc from counting as inside /a/b.
    return place == folderPlace || place.startsWith(folderPlace + u'/');
}

} // namespace calc
