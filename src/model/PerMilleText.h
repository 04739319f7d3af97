// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

// The per-mille text form as plain arithmetic, for the curve computation,
// which would otherwise write and read back thousands of texts per curve.
// The fast part is inline: passing long doubles across calls goes through
// memory and costs more than the arithmetic.
namespace model {

// Rounding to 18 significant digits moves a value by at most 5e-18 of it,
// the product by 100 by less than 1e-19; inside this margin around a
// halfway point the digits have to decide.
constexpr long double TieMargin = 1e-16L;
constexpr long double FastLimit = 1e13L;
// Adding 2^63 leaves a long double no fraction bits, so the sum is rounded to
// a whole number: cheaper than a conversion to an integer on the x87 unit.
constexpr long double RoundingShift = 9223372036854775808.0L;

// Whole hundredths of value, half away from zero, when the binary value
// alone settles it; false when the 18 digits may tip a halfway case.
inline bool fastHundredths(long double value, long double &hundredths)
{
    const long double magnitude = std::fabs(value);
    if (!(magnitude < FastLimit)) {
        return false;
    }
    const long double scaled = magnitude * 100.0L;
    const long double nearest = (scaled + RoundingShift) - RoundingShift;
    const long double margin = scaled * TieMargin;
    if (std::fabs(std::fabs(scaled - nearest) - 0.5L) <= margin) {
        return false;
    }
    hundredths = value < 0 && nearest != 0 ? -nearest : nearest;
    return true;
}

// val(fmt(value)) over the decimal digits; right for every value.
long double roundedAsTextSlow(long double value);

// The value that formatPerMille(value) reads back as, without building the
// text: val(fmt(value)).
inline long double roundedAsText(long double value)
{
    long double hundredths = 0;
    if (fastHundredths(value, hundredths)) {
        return hundredths / 100.0L;
    }
    return roundedAsTextSlow(value);
}

// The text of a whole number of hundredths written into out.
void assignHundredths(std::string &out, std::int64_t hundredths);

// formatPerMille(value) written into out.
void assignText(std::string &out, long double value);

} // namespace model
