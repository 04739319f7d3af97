// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of zechwert-calc; NUL bytes separate the arguments.
#include "calc/CalcArguments.h"
#include "core/TextRules.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Feeds arbitrary bytes to the argument parser and then resolves the drinks it found. The input is
// split at NUL bytes, and each part goes through core::validUtf8 before parseArguments sees it. An
// ArgumentError is an accepted outcome; another exception would escape and count as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> arguments;
    for (const std::string &part : core::splitText(bytes, '\0'))
        arguments.push_back(core::validUtf8(part));
    try {
        const calc::CalcRequest request = calc::parseArguments(arguments);
        const std::vector<std::string> labels{"14:00", "14:30"};
        for (const calc::DrinkRequest &drink : request.drinks) {
            // A drink with neither a slot nor one of the two known labels is not resolved.
            if (drink.slot ||
                std::find(labels.begin(), labels.end(), drink.timeLabel) != labels.end())
                (void)calc::resolveSlot(drink, labels);
        }
    } catch (const calc::ArgumentError &) {
    }
    return 0;
}
