// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/StoredText.h"

#include "platform/Locale.h"

#include <QRegularExpression>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

int hexDigitValue(QChar digit)
{
    const char16_t c = digit.unicode();
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

std::optional<std::uint32_t> readHex(QStringView digits)
{
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const QChar digit : digits) {
        const int digitValue = hexDigitValue(digit);
        if (digitValue < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint64_t>(digitValue);
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::int32_t> readDecimalInteger(QStringView digits, bool negative)
{
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t value = 0;
    for (const QChar digit : digits) {
        const char16_t c = digit.unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

std::optional<std::int32_t> readStoredInteger(const QString &text)
{
    if (text.size() > 2 &&
        (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))) {
        const auto hex = readHex(QStringView(text).mid(2));
        return hex ? std::optional(std::bit_cast<std::int32_t>(*hex)) : std::nullopt;
    }
    QStringView rest(text);
    while (rest.startsWith(QLatin1Char(' '))) {
        rest = rest.mid(1);
    }
    const bool negative = rest.startsWith(QLatin1Char('-'));
    if (negative || rest.startsWith(QLatin1Char('+'))) {
        rest = rest.mid(1);
    }
    if (!rest.startsWith(QLatin1Char('$'))) {
        return readDecimalInteger(rest, negative);
    }
    const auto hex = readHex(rest.mid(1));
    if (!hex) {
        return std::nullopt;
    }
    return std::bit_cast<std::int32_t>(negative ? 0u - *hex : *hex);
}

std::optional<float> readStoredDecimal(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^[+-]?([0-9]+(#[0-9]*)?|#[0-9]+)([eE][+-]?[0-9]+)?$"));
    QString normalized = text.trimmed();
    normalized.replace(platform::decimalSeparator(), QLatin1Char('#'));
    normalized.replace(QLatin1Char(','), QLatin1Char('#'));
    normalized.replace(QLatin1Char('.'), QLatin1Char('#'));
    if (!form.match(normalized).hasMatch()) {
        return std::nullopt;
    }
    normalized.replace(QLatin1Char('#'), QLatin1Char('.'));
    if (normalized.startsWith(QLatin1Char('+'))) {
        normalized.remove(0, 1);
    }
    const QByteArray ascii = normalized.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.cbegin(), ascii.cend(), value);
    if (error != std::errc() || end != ascii.cend()) {
        return std::nullopt;
    }
    constexpr double largest = std::numeric_limits<float>::max();
    if (!(std::fabs(value) <= largest)) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

QString formatStoredDecimal(float value)
{
    return QString::number(static_cast<double>(value), 'f', 1)
        .replace(QLatin1Char('.'), platform::decimalSeparator());
}
