// Number texts of the store: any text is read without fault, and a decimal
// written back reads as the value it was written from.
#include "settings/StoredText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto integer = readStoredInteger(text)) {
        if (readStoredInteger(QString::number(*integer)) != integer)
            std::abort();
    }
    if (const auto decimal = readStoredDecimal(text)) {
        if (!std::isfinite(*decimal))
            std::abort();
        const QString written = formatStoredDecimal(*decimal);
        const auto reread = readStoredDecimal(written);
        if (!reread || formatStoredDecimal(*reread) != written)
            std::abort();
    }
    return 0;
}
