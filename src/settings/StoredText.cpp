// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/StoredText.h"

#include "core/DecimalSeparator.h"
#include "core/TextRules.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::uint32_t> readHex(std::string_view digits)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char digit : digits) {
        const int digitValue = hexDigitValue(digit);
        if (digitValue < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint64_t>(digitValue);
        // Checked after every digit, so the 64-bit sum cannot overflow however long the text is.
        // Leading zeros do no harm: it is the value that is limited, not the number of digits.
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::int32_t> readDecimalInteger(std::string_view digits, bool negative)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    // The negative side reaches one further: "-2147483648" is a number, "2147483648" is not.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    // Negated while still 64 bits wide, because 2147483648 itself does not fit the result type.
    return static_cast<std::int32_t>(negative ? -value : value);
}

// Every separator of the text, the user's, the comma and the point, as '#'.
std::string withSeparatorsMarked(std::string_view text)
{
    const std::string separator = core::decimalSeparator();
    std::string marked;
    marked.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        // The user's separator is tried first and as a whole, since in UTF-8 it may take several
        // bytes.
        if (!separator.empty() && text.substr(at).starts_with(separator)) {
            marked += '#';
            // One less than its length, because the loop adds the last step itself.
            at += separator.size() - 1;
        } else {
            marked += text[at] == ',' || text[at] == '.' ? '#' : text[at];
        }
    }
    return marked;
}

std::size_t skipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    return at;
}

// [+-]? (digits (#digits?)? | #digits) ([eE][+-]?digits)?
bool isDecimalForm(std::string_view text)
{
    std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::size_t whole = skipDigits(text, at);
    std::size_t end = whole;
    if (end < text.size() && text[end] == '#')
        end = skipDigits(text, end + 1);
    const bool digitsBefore = whole > at;
    // True only when a digit follows the mark. "5#" passes by its digits before, "#5" by those
    // after, and a lone "#" has neither and is refused.
    const bool digitsAfter = end > whole + 1;
    if (!digitsBefore && !digitsAfter)
        return false;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        at = end + 1;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        end = skipDigits(text, at);
        // An exponent sign without digits, as in "1e" or "1e+", makes the whole text invalid.
        if (end == at)
            return false;
    }
    // Anything left over refuses the text. "1.234,5" arrives as "1#234#5" and stops at the second
    // mark, so grouped thousands are not read.
    return end == text.size();
}

} // namespace

std::optional<std::int32_t> readStoredInteger(std::string_view text)
{
    // A bare "0x" goes on to the decimal path and fails there at the x. This form allows neither
    // blanks nor a sign in front.
    if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
        const auto hex = readHex(text.substr(2));
        // The bits are kept as they are, so "0xFFFFFFFF" gives -1.
        return hex ? std::optional(std::bit_cast<std::int32_t>(*hex)) : std::nullopt;
    }
    std::string_view rest = text;
    while (rest.starts_with(' ')) {
        rest.remove_prefix(1);
    }
    const bool negative = rest.starts_with('-');
    if (negative || rest.starts_with('+')) {
        rest.remove_prefix(1);
    }
    if (!rest.starts_with('$')) {
        return readDecimalInteger(rest, negative);
    }
    const auto hex = readHex(rest.substr(1));
    if (!hex) {
        return std::nullopt;
    }
    // The sign is applied in unsigned arithmetic, which wraps without overflow: "-$1" becomes
    // FFFFFFFF and so -1.
    return std::bit_cast<std::int32_t>(negative ? 0u - *hex : *hex);
}

std::optional<float> readStoredDecimal(std::string_view text)
{
    std::string normalized = withSeparatorsMarked(core::trimmed(text));
    // This must come before the conversion, because std::from_chars would also accept words such
    // as "inf" and "nan".
    if (!isDecimalForm(normalized)) {
        return std::nullopt;
    }
    for (char &c : normalized) {
        if (c == '#')
            c = '.';
    }
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over.
    const std::size_t start = normalized.starts_with('+') ? 1 : 0;
    double value = 0;
    const char *end = normalized.data() + normalized.size();
    const auto [stop, error] = std::from_chars(normalized.data() + start, end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    constexpr double largest = std::numeric_limits<float>::max();
    // The value is still a double here, so "1e39" is caught before the cast, for which it would be
    // too large.
    if (!(std::fabs(value) <= largest)) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

std::string formatStoredDecimal(float value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // A float has at most 149 binary places, so 150 decimals are its exact
    // value; halves round away from zero on it, as Qt writes numbers.
    std::array<char, 256> exact{};
    // The largest float has 39 digits before the point; with the point and 150 decimals that makes
    // 190 characters, so the buffer is big enough. The sign is dropped here and put back further
    // down.
    const auto written =
        std::to_chars(exact.data(), exact.data() + exact.size(),
                      std::fabs(static_cast<double>(value)), std::chars_format::fixed, 150);
    const std::string_view digits(exact.data(),
                                  static_cast<std::size_t>(written.ptr - exact.data()));
    const std::size_t point = digits.find('.');
    // Whole part and first decimal as one number of tenths, rounded up by
    // the second decimal.
    std::string tenths(digits.substr(0, point));
    // For 12.25 this makes "122"; the second decimal is a 5, so it rises to "123" and is written
    // as 12 and 3 around the separator.
    tenths += digits[point + 1];
    if (digits[point + 2] >= '5')
        core::incrementDigits(tenths);
    std::string text = value < 0 ? "-" : "";
    text.append(tenths, 0, tenths.size() - 1);
    text += core::decimalSeparator();
    text += tenths.back();
    return text;
}
