// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QLocale>

namespace platform {

// The user's number settings. Tests fix them so separators never vary by
// machine.
QLocale userLocale();
void setUserLocale(const QLocale &locale);
QChar decimalSeparator();

} // namespace platform
