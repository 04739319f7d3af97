// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextRules.h"

#include "core/CaseFolding.h"
#include "core/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace core {
namespace {

// Takes a decoded code point, not a byte: 0x85 and 0xA0 also occur as later bytes of other UTF-8
// characters. The zero width space U+200B lies just outside the range below and does not count.
bool isSpace(char32_t code)
{
    if ((code >= 0x09 && code <= 0x0D) || code == 0x20 || code == 0x85 || code == 0xA0)
        return true;
    return code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x2028 ||
           code == 0x2029 || code == 0x202F || code == 0x205F || code == 0x3000;
}

bool isControl(char32_t code)
{
    return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

} // namespace

// Counts in UTF-16 units but cuts only between code points. For an "a" followed by an emoji and a
// limit of 2, the count goes 1, then 3, so only "a" is returned.
std::string leftWhole(std::string_view text, std::size_t units)
{
    std::size_t counted = 0;
    for (std::size_t index = 0; index < text.size();) {
        const std::size_t start = index;
        counted += utf16Units(nextCodePoint(text, index));
        if (counted > units)
            return std::string(text.substr(0, start));
    }
    return std::string(text);
}

std::string withControlsEscaped(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size();) {
        const std::size_t start = index;
        const char32_t code = nextCodePoint(text, index);
        if (isControl(code)) {
            // isControl ends at 0x9f, so two hex digits suffice: a newline becomes \x0a, four
            // characters and the terminator.
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02x", static_cast<unsigned>(code));
            result += escaped.data();
        } else {
            result.append(text.substr(start, index - start));
        }
    }
    return result;
}

std::string trimmed(std::string_view text)
{
    // These starting values make an empty or all-blank text fail the test `first < end` and give
    // an empty result.
    std::size_t first = text.size();
    std::size_t end = 0;
    for (std::size_t index = 0; index < text.size();) {
        const std::size_t start = index;
        if (!isSpace(nextCodePoint(text, index))) {
            first = std::min(first, start);
            // Moves on with every non-blank character, so blanks between words stay and only those
            // after the last one fall away.
            end = index;
        }
    }
    return first < end ? std::string(text.substr(first, end - first)) : std::string();
}

// Yields one part more than there are separators, empty ones included: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty part.
std::vector<std::string> splitText(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// Adds one to a decimal number held as text, so its length has no limit. In "199" both nines turn
// to 0 and the 1 becomes 2, giving "200"; "99" runs out of digits and gets a leading 1, "100". The
// text must hold digits only.
void incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // Each text has its own position, because characters that fold alike can differ in byte
    // length.
    std::size_t ia = 0;
    std::size_t ib = 0;
    while (ia < a.size() && ib < b.size()) {
        if (foldedCase(nextCodePoint(a, ia)) != foldedCase(nextCodePoint(b, ib)))
            return false;
    }
    // Both must be used up, otherwise a text would equal its own beginning.
    return ia == a.size() && ib == b.size();
}

// Folds as equalIgnoringCase does, so two texts that it calls equal give the same result here.
std::u32string foldedText(std::string_view text)
{
    std::u32string folded;
    for (std::size_t index = 0; index < text.size();)
        folded += foldedCase(nextCodePoint(text, index));
    return folded;
}

} // namespace core
