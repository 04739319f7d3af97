// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CaseFolding.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace core {
namespace {

struct Folding {
    char32_t from;
    char32_t to;
};

// Every code point whose folding differs from itself, in ascending order.
constexpr Folding foldings[] = {
#include "core/CaseFoldingTable.inc"
};

} // namespace

char32_t foldedCase(char32_t code)
{
    if (code < 0x80)
        return code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code;
    const auto found = std::lower_bound(std::begin(foldings), std::end(foldings), code,
                                        [](const Folding &f, char32_t c) { return f.from < c; });
    return found != std::end(foldings) && found->from == code ? found->to : code;
}

} // namespace core
