// SPDX-License-Identifier: GPL-3.0-or-later
// Evening files: any bytes are read or refused with a message, and what is
// read is written back to a text that reads as the same evening.
#include "core/Errors.h"
#include "evening/EveningFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    evening::Evening read;
    try {
        read = evening::fromText(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const core::UserError &) {
        return 0;
    }
    if (!(evening::fromText(evening::toText(read)) == read))
        std::abort();
    return 0;
}
