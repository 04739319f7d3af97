// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

namespace bridge {

// The user's number settings. Tests fix them so separators never vary by
// machine. Setting one also sets its decimal separator for the rules that
// need no Qt (core/DecimalSeparator.h).
QLocale userLocale();
void setUserLocale(const QLocale &locale);

} // namespace bridge
