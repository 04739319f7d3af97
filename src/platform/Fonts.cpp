// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Fonts.h"

#include <QStringList>

namespace platform {

QFont arialFont()
{
    QFont font;
    // Liberation Sans has Arial's metrics and stands in where Arial is not installed.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    return font;
}

QFont formFont()
{
    QFont font = arialFont();
    // Pixels, unlike points, do not grow with the screen's DPI.
    font.setPixelSize(11);
    return font;
}

} // namespace platform
