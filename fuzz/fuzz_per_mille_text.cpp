// SPDX-License-Identifier: GPL-3.0-or-later
// The per-mille text reader on any text, and the fast rounding path against
// writing the text and reading it back.
#include "core/Errors.h"
#include "model/PerMille.h"
#include "model/PerMilleText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        (void)parsePerMille(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const core::UserError &) {
    }
    constexpr std::size_t valueBytes = 10; // the x87 format's significant bytes
    if (size < valueBytes)
        return 0;
    long double value = 0;
    std::memcpy(&value, data, valueBytes);
    if (!std::isfinite(value) || std::fabs(value) > 1e30L)
        return 0;
    const long double throughText = parsePerMille(formatPerMille(value));
    if (model::roundedAsText(value) != throughText ||
        model::roundedAsTextSlow(value) != throughText)
        std::abort();
    return 0;
}
