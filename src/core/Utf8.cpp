// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Utf8.h"

namespace core {
namespace {

// Turns arbitrary bytes into valid UTF-8 and moves between UTF-8 and code points. validUtf8 walks
// its input with sequenceLength, copying what that accepts and writing a replacement character
// otherwise; nextCodePoint then relies on such cleaned text and checks very little itself. Nothing
// is shared between calls, so the caller holds the position.
constexpr char32_t Replacement = 0xFFFD;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid sequence at text[index], 0 when there is none.
std::size_t sequenceLength(std::string_view text, std::size_t index)
{
    // C0 and C1 could only encode values below 0x80, and F5 upwards only values above 0x10FFFF, so
    // these leads fall through to 0 along with stray continuation bytes.
    const auto lead = static_cast<unsigned char>(text[index]);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - index < length)
        return 0;
    for (std::size_t next = 1; next < length; ++next) {
        const auto byte = static_cast<unsigned char>(text[index + next]);
        if (!isContinuation(byte))
            return 0;
        // E2 82 AC starts with 0x2, becomes 0x82 and ends as 0x20AC.
        code = (code << 6) | (byte & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // An overlong form such as E0 80 80 yields 0, below the 0x800 its length calls for, and is
    // refused.
    return code < lowest || surrogate || code > 0x10FFFF ? 0 : length;
}

} // namespace

std::string validUtf8(std::string_view bytes)
{
    if (bytes.starts_with(ByteOrderMark))
        bytes.remove_prefix(ByteOrderMark.size());
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t index = 0; index < bytes.size();) {
        const std::size_t length = sequenceLength(bytes, index);
        if (length == 0) {
            appendUtf8(text, Replacement);
            // Moving on by a single byte lets the next one start a sequence of its own: E2 82 41
            // becomes two U+FFFD and an "A".
            ++index;
            continue;
        }
        text.append(bytes.substr(index, length));
        index += length;
    }
    return text;
}

// The index must lie inside the text, since the lead byte is read unchecked.
char32_t nextCodePoint(std::string_view text, std::size_t &index)
{
    const auto lead = static_cast<unsigned char>(text[index++]);
    if (lead < 0x80)
        return lead;
    const std::size_t continuations = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    // The shifted mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for one, two or three
    // continuations.
    char32_t code = lead & (0x3F >> continuations);
    for (std::size_t next = 0; next < continuations && index < text.size(); ++next)
        code = (code << 6) | (static_cast<unsigned char>(text[index++]) & 0x3F);
    return code;
}

void appendUtf8(std::string &out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace core
