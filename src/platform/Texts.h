#pragma once

#include <QString>

namespace platform {

// At most `units` UTF-16 units of the text, without keeping half of a
// character that takes two of them.
QString leftWhole(const QString &text, qsizetype units);

} // namespace platform
