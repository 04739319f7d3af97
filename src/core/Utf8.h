// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// The bytes as UTF-8 text the way Qt reads local 8-bit text: a byte mark at
// the start is dropped, and every byte that starts no valid sequence becomes
// U+FFFD.
std::string validUtf8(std::string_view bytes);

// The code point of valid UTF-8 at text[index]; moves index past it.
char32_t nextCodePoint(std::string_view text, std::size_t &index);

void appendUtf8(std::string &out, char32_t code);

// How many UTF-16 units the code point takes.
inline std::size_t utf16Units(char32_t code)
{
    return code >= 0x10000 ? 2 : 1;
}

} // namespace core
