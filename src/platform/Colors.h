#pragma once

#include "platform/ColorValue.h"

#include <QColor>

namespace platform {

bool isSystemColor(TColor color);

// Resolves system colours through the application palette.
QColor toQColor(TColor color);
TColor fromQColor(const QColor &color);

} // namespace platform
