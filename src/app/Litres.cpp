// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Litres.h"

#include <QRegularExpression>

namespace {

// Turns the text of the litres chooser into an amount and back into the way its items are written.
// Typed text is first read as whole thousandths of a litre, so the range check and the formatting
// work on exact integers, and a float appears only in the result. Item texts take their value
// straight from LitresTable.
constexpr int LeastThousandths = 10;
constexpr int MostThousandths = 5000;

std::optional<int> typedThousandths(const QString &text)
{
    static const QRegularExpression amount(QStringLiteral("^([0-9]*)(?:[.,]([0-9]{1,3}))?$"));
    const QRegularExpressionMatch match = amount.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    QString whole = match.captured(1);
    const QString decimals = match.captured(2);
    if (whole.isEmpty() && decimals.isEmpty())
        return std::nullopt;
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    // More than one digit is more than 5 litres, however many there are.
    if (whole.size() > 1)
        return std::nullopt;
    // The decimals are filled up on the right: "1,5" gives 1 * 1000 + 500 = 1500, and ",04" gives
    // 0 + 040 = 40. An empty whole part counts as 0.
    const int thousandths = whole.toInt() * 1000 + decimals.leftJustified(3, u'0').toInt();
    if (thousandths < LeastThousandths || thousandths > MostThousandths)
        return std::nullopt;
    return thousandths;
}

// As the items are written: a comma, no trailing zeros, at least one decimal.
QString listFormOf(int thousandths)
{
    // Zeros on the left keep the place value: 20 becomes "020", then "02", and the result is
    // "0,02". 1000 keeps one zero and gives "1,0".
    QString decimals = QString::number(thousandths % 1000).rightJustified(3, u'0');
    while (decimals.size() > 1 && decimals.endsWith(u'0'))
        decimals.chop(1);
    return QString::number(thousandths / 1000) + u',' + decimals;
}

} // namespace

QStringList litresItemTexts()
{
    // Must match LitresTable in order and number, because litresOf() uses the position of a text
    // as the index there.
    return {QStringLiteral("0,02"), QStringLiteral("0,04"),  QStringLiteral("0,1"),
            QStringLiteral("0,15"), QStringLiteral("0,2"),   QStringLiteral("0,25"),
            QStringLiteral("0,3"),  QStringLiteral("0,33"),  QStringLiteral("0,4"),
            QStringLiteral("0,5"),  QStringLiteral("0,568"), QStringLiteral("0,75"),
            QStringLiteral("1,0")};
}

std::optional<float> readTypedLitres(const QString &text)
{
    const std::optional<int> thousandths = typedThousandths(text);
    if (!thousandths)
        return std::nullopt;
    return static_cast<float>(*thousandths) / 1000.0f;
}

std::optional<QString> typedLitresText(const QString &text)
{
    const std::optional<int> thousandths = typedThousandths(text);
    if (!thousandths)
        return std::nullopt;
    return listFormOf(*thousandths);
}

std::optional<float> litresOf(const QString &text)
{
    const int item = litresItemTexts().indexOf(text.trimmed());
    if (item >= 0)
        return LitresTable.at(static_cast<std::size_t>(item));
    return readTypedLitres(text);
}
