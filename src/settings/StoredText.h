// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How numbers are written as text (UTF-8) in the store, and read back.

// "0x1F" (more than two characters) is hexadecimal; otherwise leading
// blanks, an optional sign, then decimal digits or "$" and hexadecimal
// digits. Hexadecimal numbers up to FFFFFFFF wrap into the signed range, so
// colours written in hex come back. Nothing else (trailing blanks, overflow)
// is a number.
std::optional<std::int32_t> readStoredInteger(std::string_view text);

// A decimal number with a comma, a point or the user's decimal separator,
// whatever locale wrote it; blanks around it are ignored. Only values that
// stay finite in single precision are numbers.
std::optional<float> readStoredDecimal(std::string_view text);

// Fixed-point with one decimal and the user's decimal separator ("12,3").
std::string formatStoredDecimal(float value);
