// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/CalcArguments.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>

namespace calc {
namespace {

using ValueHandler = std::function<void(CalcRequest &, const QString &)>;

[[noreturn]] void fail(const QString &option, const QString &value, const QString &rule)
{
    throw ArgumentError(QStringLiteral("%1 '%2': %3").arg(option, value, rule));
}

std::optional<int> parseWholeNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

void parseSex(CalcRequest &request, const QString &value)
{
    if (value.compare(QStringLiteral("Mann"), Qt::CaseInsensitive) == 0)
        request.sex = TSex::Men;
    else if (value.compare(QStringLiteral("Frau"), Qt::CaseInsensitive) == 0)
        request.sex = TSex::Woman;
    else
        fail(QStringLiteral("--sex"), value, QStringLiteral("erlaubt sind Mann und Frau"));
}

void parseWeight(CalcRequest &request, const QString &value)
{
    const auto kg = parseWholeNumber(value);
    if (!kg || *kg < MinWeight || *kg > MaxWeight)
        fail(QStringLiteral("--kg"), value,
             QStringLiteral("das Gewicht muss eine ganze Zahl von 40 bis 200 sein"));
    request.weight = static_cast<std::uint8_t>(*kg);
}

void parsePeak(CalcRequest &request, const QString &value)
{
    const auto minutes = parseWholeNumber(value);
    if (!minutes || (*minutes != 30 && *minutes != 60))
        fail(QStringLiteral("--peak"), value,
             QStringLiteral("die Minuten bis zum Maximum müssen 30 oder 60 sein"));
    request.peakMinutes = static_cast<std::uint8_t>(*minutes);
}

void parseStart(CalcRequest &request, const QString &value)
{
    const auto hour = parseWholeNumber(value);
    if (!hour || *hour > 23)
        fail(QStringLiteral("--start"), value,
             QStringLiteral("die Anfangsstunde muss eine ganze Zahl von 0 bis 23 sein"));
    request.startHour = static_cast<std::uint8_t>(*hour);
}

void parseLimit(CalcRequest &request, const QString &value)
{
    const auto number = parseDecimal(value);
    // Compared as single precision, as the diagram holds its limit.
    const float limit = number ? static_cast<float>(*number) : 0.0f;
    if (!(limit > 0.0f && limit < 3.0f))
        fail(QStringLiteral("--limit"), value,
             QStringLiteral("der Grenzwert muss größer als 0 und kleiner als 3 sein"));
    request.limit = limit;
}

void parseDrinkSlot(DrinkRequest &drink, const QString &text)
{
    static const QRegularExpression time(QStringLiteral("^[0-9]{1,2}:[0-9]{2}$"));
    if (time.match(text).hasMatch()) {
        drink.timeLabel = text;
        return;
    }
    const auto slot = parseWholeNumber(text);
    if (!slot || *slot >= PerMilleModel::SlotCount)
        fail(QStringLiteral("--drink"), drink.argument,
             QStringLiteral("der Zeitpunkt muss eine Zeitschlitz-Nummer von 0 bis 96 "
                            "oder eine Uhrzeit hh:mm sein"));
    drink.slot = *slot;
}

float parseDrinkAmount(const DrinkRequest &drink, const QString &text, float highest,
                       bool zeroAllowed, const QString &rule)
{
    const auto number = parseDecimal(text);
    // Narrowed first: the litres table and the drink table hold singles.
    const float value = number ? static_cast<float>(*number) : -1.0f;
    const bool aboveLowest = zeroAllowed ? value >= 0.0f : value > 0.0f;
    if (!aboveLowest || value > highest)
        fail(QStringLiteral("--drink"), drink.argument, rule);
    return value;
}

void parseDrink(CalcRequest &request, const QString &value)
{
    DrinkRequest drink;
    drink.argument = value;
    const QStringList parts = value.split(QLatin1Char('/'));
    if (parts.size() < 3)
        fail(QStringLiteral("--drink"), value,
             QStringLiteral("erwartet ZEIT/LITER/VOL oder ZEIT/LITER/VOL/NAME, etwa 4/0,5/5 "
                            "oder 14:00/0,5/5/Bier"));
    // The name is the rest, slashes and all.
    drink.name = value.section(QLatin1Char('/'), 3);
    parseDrinkSlot(drink, parts[0]);
    drink.litres = parseDrinkAmount(drink, parts[1], MaxLitres, false,
                                    QStringLiteral("die Menge muss größer als 0 und "
                                                   "höchstens 10 Liter sein"));
    drink.litresText = QString(parts[1]).replace(QLatin1Char('.'), QLatin1Char(','));
    drink.strength = parseDrinkAmount(drink, parts[2], MaxStrength, true,
                                      QStringLiteral("der Alkoholgehalt muss von 0 bis "
                                                     "100 % vol reichen"));
    request.drinks.push_back(drink);
}

void parsePng(CalcRequest &request, const QString &value)
{
    if (value.isEmpty())
        fail(QStringLiteral("--png"), value, QStringLiteral("ein Dateiname fehlt"));
    request.pngPath = value;
}

void parsePdf(CalcRequest &request, const QString &value)
{
    if (value.isEmpty())
        fail(QStringLiteral("--pdf"), value, QStringLiteral("ein Dateiname fehlt"));
    request.pdfPath = value;
}

void parsePaper(CalcRequest &request, const QString &value)
{
    if (value.compare(QStringLiteral("A4"), Qt::CaseInsensitive) == 0)
        request.paper = Paper::A4;
    else if (value.compare(QStringLiteral("Letter"), Qt::CaseInsensitive) == 0)
        request.paper = Paper::Letter;
    else
        fail(QStringLiteral("--paper"), value, QStringLiteral("erlaubt sind A4 und Letter"));
}

void parseSize(CalcRequest &request, const QString &value)
{
    static const QRegularExpression size(QStringLiteral("^([0-9]{1,9})[xX]([0-9]{1,9})$"));
    const auto match = size.match(value);
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (width < 146 || height < 80 || width > MaxPictureSide || height > MaxPictureSide)
        fail(QStringLiteral("--size"), value,
             QStringLiteral("erwartet BREITExHÖHE in Pixeln, Breite 146 bis 5000, "
                            "Höhe 80 bis 5000, etwa 434x170"));
    request.pictureSize = QSize(width, height);
}

const std::map<QString, ValueHandler> &valueOptions()
{
    static const std::map<QString, ValueHandler> options{
        {QStringLiteral("--sex"), parseSex},     {QStringLiteral("--kg"), parseWeight},
        {QStringLiteral("--peak"), parsePeak},   {QStringLiteral("--start"), parseStart},
        {QStringLiteral("--limit"), parseLimit}, {QStringLiteral("--drink"), parseDrink},
        {QStringLiteral("--png"), parsePng},     {QStringLiteral("--size"), parseSize},
        {QStringLiteral("--pdf"), parsePdf},     {QStringLiteral("--paper"), parsePaper},
    };
    return options;
}

bool isHelp(const QString &argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

bool isVersion(const QString &argument)
{
    return argument == QLatin1String("--version");
}

const std::map<QString, bool CalcRequest::*> &switchOptions()
{
    static const std::map<QString, bool CalcRequest::*> options{
        {QStringLiteral("--json"), &CalcRequest::json},
        {QStringLiteral("--csv"), &CalcRequest::csv},
    };
    return options;
}

// Handles arguments[index] and returns the index of the next one.
qsizetype parseOne(CalcRequest &request, const QStringList &arguments, qsizetype index)
{
    const QString &argument = arguments[index];
    if (const auto flag = switchOptions().find(argument); flag != switchOptions().end()) {
        request.*flag->second = true;
        return index + 1;
    }
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    const QString name = equals > 0 ? argument.left(equals) : argument;
    if (equals > 0 && (switchOptions().contains(name) || isHelp(name) || isVersion(name)))
        throw ArgumentError(QStringLiteral("Option '%1' nimmt keinen Wert").arg(name));
    const auto option = valueOptions().find(name);
    if (option == valueOptions().end()) {
        if (argument.startsWith(QLatin1Char('-')))
            throw ArgumentError(QStringLiteral("Unbekannte Option '%1'").arg(name));
        throw ArgumentError(QStringLiteral("Unerwartetes Argument '%1'").arg(argument));
    }
    if (equals > 0) {
        option->second(request, argument.mid(equals + 1));
        return index + 1;
    }
    if (index + 1 >= arguments.size())
        throw ArgumentError(QStringLiteral("Option '%1' braucht einen Wert").arg(name));
    option->second(request, arguments[index + 1]);
    return index + 2;
}

} // namespace

std::optional<double> parseDecimal(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^([0-9]+[.,]?[0-9]*|[.,][0-9]+)$"));
    if (text.size() > 32 || !decimal.match(text).hasMatch())
        return std::nullopt;
    QString pointed = text;
    pointed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(pointed, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

CalcRequest parseArguments(const QStringList &arguments)
{
    CalcRequest request;
    if (std::any_of(arguments.begin(), arguments.end(), isHelp)) {
        request.help = true;
        return request;
    }
    if (std::any_of(arguments.begin(), arguments.end(), isVersion)) {
        request.version = true;
        return request;
    }
    for (qsizetype index = 0; index < arguments.size();)
        index = parseOne(request, arguments, index);
    if (request.pictureSize && request.pngPath.isEmpty())
        throw ArgumentError(QStringLiteral("--size gilt nur zusammen mit --png"));
    if (request.paper && request.pdfPath.isEmpty())
        throw ArgumentError(QStringLiteral("--paper gilt nur zusammen mit --pdf"));
    if (request.json && request.csv)
        throw ArgumentError(QStringLiteral("--csv und --json schließen einander aus"));
    return request;
}

std::uint8_t resolveSlot(const DrinkRequest &drink, const QStringList &timeLabels)
{
    if (drink.slot)
        return static_cast<std::uint8_t>(*drink.slot);
    const qsizetype slot = timeLabels.indexOf(drink.timeLabel);
    if (slot < 0)
        fail(QStringLiteral("--drink"), drink.argument,
             QStringLiteral("die Uhrzeit %1 kommt in der Zeitleiste nicht vor")
                 .arg(drink.timeLabel));
    return static_cast<std::uint8_t>(slot);
}

} // namespace calc
