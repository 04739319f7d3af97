// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/CalcArguments.h"

#include "core/TextRules.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

namespace calc {
namespace {

using ValueHandler = std::function<void(CalcRequest &, const std::string &)>;

// Builds messages such as "--kg '300': ..." with the rule at the end. As it never returns, the
// callers can use the parsed value after their check without an else branch.
[[noreturn]] void fail(const std::string &option, const std::string &value, const std::string &rule)
{
    throw ArgumentError(option + " '" + value + "': " + rule);
}

// Tests the ASCII digits only, whatever the locale, and takes negative char values as they occur
// in UTF-8 text, which std::isdigit must not be given.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An empty text passes, so callers for which that matters check the length themselves.
bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

// The names of the command line's choices compare as ASCII without case;
// no other character folds to one of their letters.
bool sameWord(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // The sizes must be compared first, because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<int> parseWholeNumber(std::string_view text)
{
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the conversion below cannot
    // overflow and its result needs no check. Signs are no digits: "-5" and "+5" give nothing,
    // "007" gives 7.
    if (text.empty() || text.size() > 9 || !allDigits(text))
        return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void parseSex(CalcRequest &request, const std::string &value)
{
    if (sameWord(value, "Mann"))
        request.sex = TSex::Men;
    else if (sameWord(value, "Frau"))
        request.sex = TSex::Woman;
    else
        fail("--sex", value, "erlaubt sind Mann und Frau");
}

void parseWeight(CalcRequest &request, const std::string &value)
{
    const auto kg = parseWholeNumber(value);
    // The range has to be checked before the cast below, since eight bits hold no more than 255
    // and 300 would turn into 44.
    if (!kg || *kg < MinWeight || *kg > MaxWeight)
        fail("--kg", value, "das Gewicht muss eine ganze Zahl von 40 bis 200 sein");
    request.weight = static_cast<std::uint8_t>(*kg);
}

void parsePeak(CalcRequest &request, const std::string &value)
{
    const auto minutes = parseWholeNumber(value);
    if (!minutes || (*minutes != 30 && *minutes != 60))
        fail("--peak", value, "die Minuten bis zum Maximum müssen 30 oder 60 sein");
    request.peakMinutes = static_cast<std::uint8_t>(*minutes);
}

void parseStart(CalcRequest &request, const std::string &value)
{
    const auto hour = parseWholeNumber(value);
    // There is no lower bound to test, as parseWholeNumber never gives a negative number.
    if (!hour || *hour > 23)
        fail("--start", value, "die Anfangsstunde muss eine ganze Zahl von 0 bis 23 sein");
    request.startHour = static_cast<std::uint8_t>(*hour);
}

void parseLimit(CalcRequest &request, const std::string &value)
{
    const auto number = parseDecimal(value);
    // Compared as single precision, as the diagram holds its limit.
    const float limit = number ? static_cast<float>(*number) : 0.0f;
    // Unreadable text has become 0 and fails the same test as a limit out of range. Because of the
    // narrowing, 2,99999999 counts as 3 and is refused.
    if (!(limit > 0.0f && limit < 3.0f))
        fail("--limit", value, "der Grenzwert muss größer als 0 und kleiner als 3 sein");
    request.limit = limit;
}

void parseModel(CalcRequest &request, const std::string &value)
{
    // The accepted words come from bodyWaterName. A new rule has to be added to this list and to
    // the message below.
    for (const model::BodyWater rule :
         {model::BodyWater::Widmark, model::BodyWater::Watson, model::BodyWater::Seidl}) {
        if (sameWord(value, model::bodyWaterName(rule))) {
            request.bodyWater = rule;
            return;
        }
    }
    fail("--model", value, "erlaubt sind widmark, watson und seidl");
}

void parseAge(CalcRequest &request, const std::string &value)
{
    const auto years = parseWholeNumber(value);
    if (!years || *years < model::MinAge || *years > model::MaxAge)
        fail("--age", value, "das Alter muss eine ganze Zahl von 14 bis 99 sein");
    request.age = *years;
}

void parseHeight(CalcRequest &request, const std::string &value)
{
    const auto cm = parseWholeNumber(value);
    if (!cm || *cm < model::MinHeight || *cm > model::MaxHeight)
        fail("--cm", value, "die Größe muss eine ganze Zahl von 120 bis 230 cm sein");
    request.heightCm = *cm;
}

void parseElimination(CalcRequest &request, const std::string &value)
{
    request.elimination = model::readElimination(value);
    // readElimination leaves the value empty for text it refuses. The empty value already stored
    // in the request does no harm, because fail throws and the request is given up.
    if (!request.elimination)
        fail("--elimination", value,
             "der Abbau muss von 0,05 bis 0,30 Promille je Stunde reichen, in Hundertsteln");
}

void parseDeficit(CalcRequest &request, const std::string &value)
{
    request.deficit = model::readDeficit(value);
    if (!request.deficit)
        fail("--deficit", value, "das Defizit muss eine ganze Zahl von 0 bis 30 % sein");
}

// h:mm or hh:mm.
bool isTimeLabel(std::string_view text)
{
    // Without a colon find gives npos, which fails the upper bound before any position is worked
    // out from it. "14:00" has its colon at 2 and the length 2 + 3. Only the form is tested, so
    // "99:99" passes here and is left to resolveSlot.
    const std::size_t colon = text.find(':');
    return colon >= 1 && colon <= 2 && text.size() == colon + 3 &&
           allDigits(text.substr(0, colon)) && allDigits(text.substr(colon + 1));
}

// Sets either timeLabel or slot, never both; resolveSlot later turns whichever is set into a slot.
// drink.argument must be filled before the call, as the message quotes it.
void parseDrinkSlot(DrinkRequest &drink, const std::string &text)
{
    // The label is only kept, since the time line to look it up in is not at hand here. "4:30" is
    // stored as "04:30" to match its labels.
    if (isTimeLabel(text)) {
        // The time line writes its hours with two digits.
        drink.timeLabel = text.find(':') == 1 ? '0' + text : text;
        return;
    }
    const auto slot = parseWholeNumber(text);
    // The time line has SlotCount slots counted from 0, so SlotCount itself is already one too
    // many.
    if (!slot || *slot >= PerMilleModel::SlotCount)
        fail("--drink", drink.argument,
             "der Zeitpunkt muss eine Zeitschlitz-Nummer von 0 bis 96 oder eine Uhrzeit hh:mm "
             "sein");
    drink.slot = *slot;
}

// Serves both amounts of a drink: a strength of 0 is allowed, a volume of 0 litres is not. The
// message quotes the whole drink, so drink.argument must be set first.
float parseDrinkAmount(const DrinkRequest &drink, const std::string &text, float highest,
                       bool zeroAllowed, const std::string &rule)
{
    const auto number = parseDecimal(text);
    // Narrowed first: the litres table and the drink table hold singles.
    const float value = number ? static_cast<float>(*number) : -1.0f;
    // Unreadable text has become -1, which fails either lower bound, so one test covers bad text
    // and bad range.
    const bool aboveLowest = zeroAllowed ? value >= 0.0f : value > 0.0f;
    if (!aboveLowest || value > highest)
        fail("--drink", drink.argument, rule);
    return value;
}

void parseDrink(CalcRequest &request, const std::string &value)
{
    DrinkRequest drink;
    // Set before anything else, because the checks of the single parts quote the whole argument in
    // their messages.
    drink.argument = value;
    const std::vector<std::string> parts = core::splitText(value, '/');
    if (parts.size() < 3)
        fail("--drink", value,
             "erwartet ZEIT/LITER/VOL oder ZEIT/LITER/VOL/NAME, etwa 4/0,5/5 oder "
             "14:00/0,5/5/Bier");
    // The name is the rest, slashes and all.
    const std::size_t nameStart = parts[0].size() + parts[1].size() + parts[2].size() + 3;
    // nameStart counts the first three parts and three slashes: for "14:00/0,5/5/Bier" that is 5 +
    // 3 + 1 + 3 = 12, where "Bier" begins. Without a name the text ends at 11, one short of
    // nameStart, and substr would throw; the comparison gives an empty name instead.
    drink.name = nameStart <= value.size() ? value.substr(nameStart) : std::string();
    parseDrinkSlot(drink, parts[0]);
    drink.litres = parseDrinkAmount(drink, parts[1], MaxLitres, false,
                                    "die Menge muss größer als 0 und höchstens 10 Liter sein");
    drink.litresText = parts[1];
    // The text keeps the digits as typed, with a comma in either case: "0.5" and "0,5" both become
    // "0,5".
    std::replace(drink.litresText.begin(), drink.litresText.end(), '.', ',');
    drink.strength = parseDrinkAmount(drink, parts[2], MaxStrength, true,
                                      "der Alkoholgehalt muss von 0 bis 100 % vol reichen");
    // Added only when all parts have passed. Repeated --drink options add up, while a repeated
    // option of another kind overwrites its earlier value.
    request.drinks.push_back(drink);
}

// An empty name reaches this through "--png=" or an empty argument. It has to be refused, because
// an empty path in the request means that the option was not given.
std::string requiredFileName(const char *option, const std::string &value)
{
    if (value.empty())
        fail(option, value, "ein Dateiname fehlt");
    return value;
}

void parsePng(CalcRequest &request, const std::string &value)
{
    request.pngPath = requiredFileName("--png", value);
}

void parsePdf(CalcRequest &request, const std::string &value)
{
    request.pdfPath = requiredFileName("--pdf", value);
}

void parseEvening(CalcRequest &request, const std::string &value)
{
    request.eveningPath = requiredFileName("--abend", value);
}

void parseSaveEvening(CalcRequest &request, const std::string &value)
{
    request.saveEveningPath = requiredFileName("--save-abend", value);
}

void parsePaper(CalcRequest &request, const std::string &value)
{
    if (sameWord(value, "A4"))
        request.paper = Paper::A4;
    else if (sameWord(value, "Letter"))
        request.paper = Paper::Letter;
    else
        fail("--paper", value, "erlaubt sind A4 und Letter");
}

void parseSize(CalcRequest &request, const std::string &value)
{
    // Either letter separates the sides, and the first one counts: in "434x170x2" the height would
    // be "170x2", which is no number.
    const std::size_t cross = value.find_first_of("xX");
    const auto width =
        cross == std::string::npos ? std::nullopt : parseWholeNumber(value.substr(0, cross));
    // Read only when there is a width, so cross is a real position here and not npos.
    const auto height = width ? parseWholeNumber(value.substr(cross + 1)) : std::nullopt;
    // If either side is unreadable both become 0, which fails the minimum below, so all faulty
    // sizes share one message.
    const int w = height ? *width : 0;
    const int h = height ? *height : 0;
    if (w < 146 || h < 80 || w > MaxPictureSide || h > MaxPictureSide)
        fail("--size", value,
             "erwartet BREITExHÖHE in Pixeln, Breite 146 bis 5000, Höhe 80 bis 5000, etwa "
             "434x170");
    request.pictureSize = PictureSize{w, h};
}

// Built on the first call and shared afterwards. A new option with a value needs its handler here
// and its lines in usageText; parseOne needs no change.
const std::map<std::string, ValueHandler, std::less<>> &valueOptions()
{
    static const std::map<std::string, ValueHandler, std::less<>> options{
        {"--sex", parseSex},         {"--kg", parseWeight},
        {"--peak", parsePeak},       {"--start", parseStart},
        {"--limit", parseLimit},     {"--drink", parseDrink},
        {"--png", parsePng},         {"--size", parseSize},
        {"--pdf", parsePdf},         {"--paper", parsePaper},
        {"--abend", parseEvening},   {"--save-abend", parseSaveEvening},
        {"--model", parseModel},     {"--age", parseAge},
        {"--cm", parseHeight},       {"--elimination", parseElimination},
        {"--deficit", parseDeficit},
    };
    return options;
}

bool isHelp(const std::string &argument)
{
    return argument == "--help" || argument == "-h";
}

bool isVersion(const std::string &argument)
{
    return argument == "--version";
}

// Each switch names the flag it sets, so parseOne handles them all without a branch for each.
const std::map<std::string, bool CalcRequest::*, std::less<>> &switchOptions()
{
    static const std::map<std::string, bool CalcRequest::*, std::less<>> options{
        {"--json", &CalcRequest::json},
        {"--csv", &CalcRequest::csv},
        {"--band", &CalcRequest::band},
    };
    return options;
}

// Handles arguments[index] and returns the index of the next one.
std::size_t parseOne(CalcRequest &request, const std::vector<std::string> &arguments,
                     std::size_t index)
{
    const std::string &argument = arguments[index];
    if (const auto flag = switchOptions().find(argument); flag != switchOptions().end()) {
        // The arrow binds tighter than .*, so the member pointer is taken from the map entry first
        // and then applied to the request.
        request.*flag->second = true;
        return index + 1;
    }
    const std::size_t equals = argument.find('=');
    // Only the first equals sign splits, so "--png=a=b.png" names the file "a=b.png". An argument
    // that begins with one has no name and ends below as unexpected.
    const bool withValue = equals != std::string::npos && equals > 0;
    const std::string name = withValue ? argument.substr(0, equals) : argument;
    // Without this test "--json=1" would be reported as an unknown option, although the switch
    // exists.
    if (withValue && (switchOptions().contains(name) || isHelp(name) || isVersion(name)))
        throw ArgumentError("Option '" + name + "' nimmt keinen Wert");
    const auto option = valueOptions().find(name);
    if (option == valueOptions().end()) {
        if (argument.starts_with('-'))
            throw ArgumentError("Unbekannte Option '" + name + "'");
        throw ArgumentError("Unerwartetes Argument '" + argument + "'");
    }
    if (withValue) {
        option->second(request, argument.substr(equals + 1));
        return index + 1;
    }
    if (index + 1 >= arguments.size())
        throw ArgumentError("Option '" + name + "' braucht einen Wert");
    // The next argument is the value whatever it begins with, which lets "-" through as a file
    // name. Two arguments are used up, hence the step of 2.
    option->second(request, arguments[index + 1]);
    return index + 2;
}

// Standard output takes one thing whole: a picture, a page or an evening.
void checkStandardOutput(const CalcRequest &request)
{
    const int users = (request.pngPath == StandardStream ? 1 : 0) +
                      (request.pdfPath == StandardStream ? 1 : 0) +
                      (request.saveEveningPath == StandardStream ? 1 : 0);
    if (users > 1)
        throw ArgumentError("Nur eine von --png, --pdf und --save-abend kann '-' sein, die "
                            "Standardausgabe");
    // Only an explicit --json or --csv clashes; the plain text report is simply left out by run in
    // this case.
    if (users == 1 && (request.json || request.csv))
        throw ArgumentError(std::string(request.json ? "--json" : "--csv") +
                            " geht nicht, wenn ein Bild, eine Seite oder ein Abend auf die "
                            "Standardausgabe geht");
}

} // namespace

std::optional<double> parseDecimal(std::string_view text)
{
    // digits [.,] digits, with digits on at least one side.
    const std::size_t separator = text.find_first_of(".,");
    const std::string_view whole = text.substr(0, separator);
    // Only the first separator splits. A second one falls into the fraction and fails the digit
    // test, so "1.234,5" is refused rather than misread.
    const std::string_view fraction =
        separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);
    // "5," and ",5" pass, a lone "," does not. Signs and exponents are no digits and are refused
    // too.
    if (text.size() > 32 || !allDigits(whole) || !allDigits(fraction) ||
        (whole.empty() && fraction.empty()))
        return std::nullopt;
    std::string pointed(text);
    // std::from_chars knows only the point as decimal separator, whatever the locale.
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    double value = 0;
    const auto [end, error] =
        std::from_chars(pointed.data(), pointed.data() + pointed.size(), value);
    // The number must reach the end of the text, so that no unread rest is dropped silently.
    if (error != std::errc() || end != pointed.data() + pointed.size())
        return std::nullopt;
    return value;
}

bool writesToStandardOutput(const CalcRequest &request)
{
    return request.pngPath == StandardStream || request.pdfPath == StandardStream ||
           request.saveEveningPath == StandardStream;
}

CalcRequest parseArguments(const std::vector<std::string> &arguments)
{
    CalcRequest request;
    // "--" ends the options; the tool takes no other arguments after it.
    const auto optionsEnd = std::find(arguments.begin(), arguments.end(), "--");
    if (optionsEnd != arguments.end() && optionsEnd + 1 != arguments.end())
        throw ArgumentError("Unerwartetes Argument '" + *(optionsEnd + 1) + "'");
    const std::vector<std::string> options(arguments.begin(), optionsEnd);
    // Looked for before any option is parsed, so --help is answered even beside a faulty option,
    // and it wins over --version.
    if (std::any_of(options.begin(), options.end(), isHelp)) {
        request.help = true;
        return request;
    }
    if (std::any_of(options.begin(), options.end(), isVersion)) {
        request.version = true;
        return request;
    }
    // The loop has no step of its own: parseOne returns the next index, one further for a switch
    // or "name=value", two for a separate value.
    for (std::size_t index = 0; index < options.size();)
        index = parseOne(request, options, index);
    // The checks between options wait until all are read, so their order on the command line does
    // not matter: --size may stand before --png.
    if (request.pictureSize && request.pngPath.empty())
        throw ArgumentError("--size gilt nur zusammen mit --png");
    if (request.paper && request.pdfPath.empty())
        throw ArgumentError("--paper gilt nur zusammen mit --pdf");
    if (request.json && request.csv)
        throw ArgumentError("--csv und --json schließen einander aus");
    checkStandardOutput(request);
    return request;
}

std::uint8_t resolveSlot(const DrinkRequest &drink, const std::vector<std::string> &timeLabels)
{
    // parseDrinkSlot has kept the number within 0 to 96, so it fits eight bits.
    if (drink.slot)
        return static_cast<std::uint8_t>(*drink.slot);
    // The first match counts. The time line spans 48 hours, so a time of day comes up more than
    // once: starting at 14, "14:00" is slot 0, although slots 48 and 96 bear the same time.
    const auto slot = std::find(timeLabels.begin(), timeLabels.end(), drink.timeLabel);
    if (slot == timeLabels.end())
        fail("--drink", drink.argument,
             "die Uhrzeit " + drink.timeLabel + " kommt in der Zeitleiste nicht vor");
    return static_cast<std::uint8_t>(slot - timeLabels.begin());
}

} // namespace calc
