// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Images.h"

#include <QImageReader>

namespace graphics {

// Decodes a PNG straight into a pixmap, which is null when the reading fails.
QPixmap readPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace graphics
