// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Images.h"

#include <QImageReader>

namespace platform {

QImage readPng(const QString &path)
{
    QImageReader reader(path, "png");
    // With detection off, a file in another format gives a null image.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace platform
