// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Platform.h"

#include <QGuiApplication>

namespace desktop {

bool windowPositionsKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace desktop
