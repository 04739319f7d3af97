// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of zechwert-calc; NUL bytes separate the arguments.
#include "calc/CalcArguments.h"

#include <QStringList>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QStringList arguments;
    for (const QByteArray &part : bytes.split('\0'))
        arguments << QString::fromLocal8Bit(part);
    try {
        const calc::CalcRequest request = calc::parseArguments(arguments);
        const QStringList labels{QStringLiteral("14:00"), QStringLiteral("14:30")};
        for (const calc::DrinkRequest &drink : request.drinks) {
            if (drink.slot || labels.contains(drink.timeLabel))
                (void)calc::resolveSlot(drink, labels);
        }
    } catch (const calc::ArgumentError &) {
    }
    return 0;
}
