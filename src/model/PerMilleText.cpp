// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PerMilleText.h"
#include "core/Errors.h"
#include "core/TextRules.h"
#include "model/PerMille.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using model::fastHundredths;

constexpr int SignificantDigits = 18;
// Hundredths up to this size are exact in an int64 and in a long double.
constexpr int MaxShortDigits = 18;
constexpr std::size_t ShortTextSize = MaxShortDigits + 3; // sign, comma, zero

using ShortText = std::array<char, ShortTextSize + 1>;

// The digits from the last one backwards, so nothing is reversed.
char *writeHundredths(std::int64_t hundredths, char *end)
{
    auto rest = static_cast<std::uint64_t>(hundredths < 0 ? -hundredths : hundredths);
    char *first = end;
    for (int decimal = 0; decimal < 2; ++decimal) {
        *--first = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    *--first = ',';
    do {
        *--first = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (hundredths < 0) {
        *--first = '-';
    }
    return first;
}

// The exact form for every value: the 18 significant digits that printf
// gives, cut at the hundredths and rounded there on the digits.
std::string formatFromDigits(long double value)
{
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    std::array<char, 48> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.*Le", SignificantDigits - 1,
                                     std::fabs(value));
    // The decimal point is the C library's, a comma under a German locale;
    // only the digits count.
    std::string significant;
    const char *cursor = buffer.data();
    for (; *cursor != 'e'; ++cursor) {
        if (*cursor >= '0' && *cursor <= '9') {
            significant.push_back(*cursor);
        }
    }
    ++cursor;
    if (*cursor == '+') {
        ++cursor;
    }
    int exponent = 0;
    std::from_chars(cursor, buffer.data() + length, exponent);

    // Digits from the first significant one down to the hundredths.
    const int kept = exponent + 3;
    std::string hundredths;
    if (kept >= SignificantDigits) {
        hundredths =
            significant + std::string(static_cast<std::size_t>(kept - SignificantDigits), '0');
    } else {
        if (kept > 0) {
            hundredths = significant.substr(0, static_cast<std::size_t>(kept));
        }
        const bool roundUp = kept >= 0 && significant[static_cast<std::size_t>(kept)] >= '5';
        if (roundUp) {
            core::incrementDigits(hundredths);
        }
    }
    if (hundredths.find_first_not_of('0') == std::string::npos) {
        return "0,00";
    }
    if (hundredths.size() < 3) {
        hundredths.insert(0, 3 - hundredths.size(), '0');
    }
    hundredths.insert(hundredths.size() - 2, 1, ',');
    if (value < 0) {
        hundredths.insert(0, 1, '-');
    }
    return hundredths;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The form that formatPerMille gives for every value below 1e16: digits,
// a comma and two decimals.
bool parseShort(std::string_view text, long double &value)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view number = negative ? text.substr(1) : text;
    const std::size_t size = number.size();
    if (size < 4 || size > MaxShortDigits + 1 || number[size - 3] != ',') {
        return false;
    }
    std::int64_t hundredths = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = number[i];
        if (i == size - 3) {
            continue;
        }
        if (!isDigit(c)) {
            return false;
        }
        hundredths = hundredths * 10 + (c - '0');
    }
    value = static_cast<long double>(negative ? -hundredths : hundredths) / 100.0L;
    return true;
}

[[noreturn]] void throwNotANumber(std::string_view text)
{
    throw core::UserError("'" + std::string(text) + "' ist kein gültiger Fließkommawert");
}

// Any length, as long as it reads as [-]digits[,digits]: texts of huge
// values and hand-written ones.
long double parseGeneral(std::string_view text)
{
    if (text == "INF") {
        return HUGE_VALL;
    }
    if (text == "-INF") {
        return -HUGE_VALL;
    }
    if (text == "NAN") {
        return NAN;
    }
    std::string ascii;
    ascii.reserve(text.size());
    bool seenComma = false;
    bool digitBeforeComma = false;
    bool digitAfterComma = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-' && i == 0) {
            ascii.push_back('-');
        } else if (c == ',' && !seenComma) {
            seenComma = true;
            ascii.push_back('.');
        } else if (isDigit(c)) {
            (seenComma ? digitAfterComma : digitBeforeComma) = true;
            ascii.push_back(c);
        } else {
            throwNotANumber(text);
        }
    }
    if (!digitBeforeComma || (seenComma && !digitAfterComma)) {
        throwNotANumber(text);
    }
    long double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const bool overflow = ascii.find_first_of("123456789") < ascii.find('.');
        const long double magnitude = overflow ? HUGE_VALL : 0.0L;
        return ascii.front() == '-' ? -magnitude : magnitude;
    }
    return value;
}

} // namespace

std::string formatPerMille(long double value)
{
    std::string text;
    model::assignText(text, value);
    return text;
}

long double parsePerMille(std::string_view text)
{
    long double value = 0;
    if (parseShort(text, value)) {
        return value;
    }
    return parseGeneral(text);
}

namespace model {

long double roundedAsTextSlow(long double value)
{
    return parsePerMille(formatFromDigits(value));
}

void assignHundredths(std::string &out, std::int64_t hundredths)
{
    ShortText text;
    char *end = text.data() + text.size();
    out.assign(writeHundredths(hundredths, end), end);
}

void assignText(std::string &out, long double value)
{
    long double hundredths = 0;
    if (fastHundredths(value, hundredths)) {
        assignHundredths(out, static_cast<std::int64_t>(hundredths));
        return;
    }
    out = formatFromDigits(value);
}

} // namespace model
