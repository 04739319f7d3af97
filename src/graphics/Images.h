// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>

class QString;

namespace graphics {

// Reads a PNG file, such as one of the program's resources, with Qt's own
// reader. A reader that guesses the format loads every image format plugin
// first, which holds up the start noticeably.
QPixmap readPng(const QString &path);

} // namespace graphics
