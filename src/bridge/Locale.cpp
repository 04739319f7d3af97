// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Locale.h"

#include "core/DecimalSeparator.h"

#include <optional>

namespace bridge {
namespace {
// Keeps one process-wide locale that, once set, replaces the system's in later userLocale calls;
// setting it also passes its decimal point on to the core rules.
std::optional<QLocale> overriddenLocale;
}

QLocale userLocale()
{
    return overriddenLocale.value_or(QLocale::system());
}

void setUserLocale(const QLocale &locale)
{
    overriddenLocale = locale;
    const QString separator = locale.decimalPoint();
    core::setDecimalSeparator(separator.isEmpty() ? std::string(".")
                                                  : QString(separator.front()).toStdString());
}

} // namespace bridge
