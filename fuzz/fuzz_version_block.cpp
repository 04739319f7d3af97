// SPDX-License-Identifier: GPL-3.0-or-later
// The version block of a program file as outside input.
#include "about/VersionInfo.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray block(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto info = about::VersionInfo::fromBlock(block)) {
        if (const auto translation = info->firstTranslation())
            (void)info->value(
                about::VersionInfo::stringPath(*translation, QStringLiteral("FileVersion")));
    }
    return 0;
}
