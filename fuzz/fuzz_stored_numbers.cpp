// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts of the store: any text is read without fault, and a decimal
// written back reads as the value it was written from, to its one decimal.
#include "core/Utf8.h"
#include "settings/StoredText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text =
        core::validUtf8(std::string_view(reinterpret_cast<const char *>(data), size));
    if (const auto integer = readStoredInteger(text)) {
        if (readStoredInteger(std::to_string(*integer)) != integer)
            std::abort();
    }
    if (const auto decimal = readStoredDecimal(text)) {
        if (!std::isfinite(*decimal))
            std::abort();
        const auto reread = readStoredDecimal(formatStoredDecimal(*decimal));
        const double wanted = static_cast<double>(*decimal);
        if (!reread ||
            std::fabs(static_cast<double>(*reread) - wanted) > 0.05 + std::fabs(wanted) * 1e-7)
            std::abort();
    }
    return 0;
}
