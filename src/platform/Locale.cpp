// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Locale.h"

#include <optional>

namespace platform {
namespace {
std::optional<QLocale> overriddenLocale;
}

QLocale userLocale()
{
    // Without an override the system's locale is asked at each call.
    return overriddenLocale.value_or(QLocale::system());
}

void setUserLocale(const QLocale &locale)
{
    overriddenLocale = locale;
}

QChar decimalSeparator()
{
    const QString separator = userLocale().decimalPoint();
    // Only the first character of the locale's text counts; an empty one gives a point.
    return separator.isEmpty() ? QChar('.') : separator.front();
}

} // namespace platform
