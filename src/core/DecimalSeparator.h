// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace core {

// The user's decimal separator, one character in UTF-8. Unless one is set,
// the C library's for the locale that LC_ALL, LC_NUMERIC or LANG name; a
// point when the C library has no such locale.
std::string decimalSeparator();

// Replaces the rule above (nullopt restores it): the windows set the
// separator of Qt's system locale, tests a fixed one.
void setDecimalSeparator(const std::optional<std::string> &separator);

} // namespace core
