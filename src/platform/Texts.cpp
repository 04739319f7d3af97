// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Texts.h"

namespace platform {

QString leftWhole(const QString &text, qsizetype units)
{
    if (text.size() <= units)
        return text;
    // A cut after a high surrogate would split a pair: with units 1 and a leading pair, the result
    // is empty.
    if (units > 0 && text.at(units - 1).isHighSurrogate())
        --units;
    return text.left(units);
}

QString withControlsEscaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // Covers the C0 controls, DEL and the C1 controls; a tab becomes \x09.
        if (code < 0x20 || (code >= 0x7f && code <= 0x9f))
            result += QStringLiteral("\\x%1").arg(code, 2, 16, QChar(u'0'));
        else
            result += c;
    }
    return result;
}

} // namespace platform
