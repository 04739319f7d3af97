// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EstimateRules.h"

#include <algorithm>
#include <cmath>

namespace model {

namespace {

// Turns a person's data and the chosen rules into the factor r, and converts rates and percentages
// between text and whole numbers. Rates are held in hundredths, so 15 stands for 0,15 and reading
// or printing one needs no floating point. The readers trim, parse and then check the range,
// giving none as soon as a step fails. The line builders return an empty string for default rules.
constexpr long double MenWidmark = 0.7L;
constexpr long double WomanWidmark = 0.6L;
// Watson's total body water in litres goes into the blood's share: 0,8 of
// blood is water, and a litre of blood weighs 1,055 kg.
constexpr long double BloodWater = 0.8L;
constexpr long double BloodDensity = 1.055L;

long double watsonWater(TSex sex, long double kg, long double cm, long double age)
{
    if (sex == TSex::Woman)
        return -2.097L + 0.1069L * cm + 0.2466L * kg;
    return 2.447L - 0.09516L * age + 0.1074L * cm + 0.3362L * kg;
}

// Gives r directly, where watsonWater gives litres that still have to be divided by the weight.
long double seidlFactor(TSex sex, long double kg, long double metres)
{
    if (sex == TSex::Woman)
        return 0.31223L - 0.006446L * kg + 0.4466L * metres;
    return 0.31608L - 0.004821L * kg + 0.4632L * metres;
}

// Holds for 0 to 999 only, since the whole part is written as a single digit.
std::string twoDecimals(int hundredths)
{
    const char text[] = {static_cast<char>('0' + hundredths / 100), ',',
                         static_cast<char>('0' + hundredths / 10 % 10),
                         static_cast<char>('0' + hundredths % 10)};
    return std::string(text, sizeof text);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Digits and at most two decimals after a comma or point, in hundredths;
// none for anything else or more than four whole digits.
std::optional<int> readHundredths(std::string_view text)
{
    const std::size_t separator = text.find_first_of(",.");
    const std::string_view whole = text.substr(0, separator);
    const std::string_view decimals =
        separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);
    // ",5" is accepted and gives 50, while "5," and an empty text are refused. Four whole digits
    // keep the largest result at 999999, well inside an int.
    const bool wellFormed = whole.size() <= 4 && decimals.size() <= 2 &&
                            (whole.size() + decimals.size() > 0) &&
                            (separator == std::string_view::npos || !decimals.empty());
    if (!wellFormed)
        return std::nullopt;
    int hundredths = 0;
    for (const char c : whole) {
        if (!isDigit(c))
            return std::nullopt;
        hundredths = hundredths * 10 + (c - '0');
    }
    hundredths *= 100;
    // The first decimal counts tens and the second ones: "0,5" gives 50, "0,15" gives 10 + 5.
    int scale = 10;
    for (const char c : decimals) {
        if (!isDigit(c))
            return std::nullopt;
        hundredths += (c - '0') * scale;
        scale /= 10;
    }
    return hundredths;
}

std::optional<int> within(std::optional<int> value, int lowest, int highest)
{
    if (value && *value >= lowest && *value <= highest)
        return value;
    return std::nullopt;
}

} // namespace

bool isDefault(const EstimateRules &rules)
{
    // Age and height are left out because the Widmark factor uses neither.
    return rules.bodyWater == BodyWater::Widmark && rules.elimination == DefaultElimination &&
           rules.deficit == 0;
}

EstimateRules leastFavourable(const EstimateRules &rules)
{
    // The copy keeps the body water rule, age and height, so both ends of the range share the same
    // r.
    EstimateRules end = rules;
    end.elimination = BandSlowElimination;
    end.deficit = 0;
    return end;
}

EstimateRules mostFavourable(const EstimateRules &rules)
{
    EstimateRules end = rules;
    end.elimination = BandFastElimination;
    end.deficit = BandLargestDeficit;
    return end;
}

bool usesAge(BodyWater bodyWater)
{
    return bodyWater == BodyWater::Watson;
}

bool usesHeight(BodyWater bodyWater)
{
    return bodyWater != BodyWater::Widmark;
}

BodyWaterFactor bodyWaterFactor(TSex sex, int weight, const EstimateRules &rules)
{
    const long double kg = std::max(weight, 1);
    long double r = 0;
    switch (rules.bodyWater) {
    case BodyWater::Widmark:
        // Both fixed factors lie within MinFactor..MaxFactor, so they need no clamp.
        return {sex == TSex::Woman ? WomanWidmark : MenWidmark, false};
    case BodyWater::Watson:
        // A man of 80 kg, 175 cm and 40 years has about 44.33 litres of water, which gives r of
        // about 0.731.
        r = BloodDensity * watsonWater(sex, kg, rules.heightCm, rules.age) / (BloodWater * kg);
        break;
    case BodyWater::Seidl:
        r = seidlFactor(sex, kg, rules.heightCm / 100.0L);
        break;
    }
    const long double kept = std::clamp(r, MinFactor, MaxFactor);
    // clamp hands back an r inside the limits unchanged, so any difference means that a limit was
    // applied.
    return {kept, kept != r};
}

std::string bodyWaterName(BodyWater bodyWater)
{
    switch (bodyWater) {
    case BodyWater::Watson:
        return "Watson";
    case BodyWater::Seidl:
        return "Seidl";
    case BodyWater::Widmark:
        break;
    }
    return "Widmark";
}

std::string eliminationNumber(int elimination)
{
    return twoDecimals(elimination);
}

std::string eliminationText(int elimination)
{
    return twoDecimals(elimination) + " \u2030/h";
}

std::string rulesDescription(const EstimateRules &rules, const BodyWaterFactor &factor)
{
    if (isDefault(rules))
        return {};
    std::string person;
    if (usesAge(rules.bodyWater))
        person = std::to_string(rules.age) + " Jahre, ";
    // The age gets its brackets here, which works because usesHeight holds for every rule for
    // which usesAge does.
    if (usesHeight(rules.bodyWater))
        person = " (" + person + std::to_string(rules.heightCm) + " cm)";
    // Four decimals through whole numbers: 0.7096 becomes 7096, and adding 10000 before dropping
    // the first digit keeps leading zeros in the decimals.
    const long tenThousandths = std::lround(factor.r * 10000);
    std::string line = "Körperwasser nach " + bodyWaterName(rules.bodyWater) + person +
                       ": r = " + std::to_string(tenThousandths / 10000) + ',' +
                       std::to_string(10000 + tenThousandths % 10000).substr(1);
    if (factor.bounded)
        line += " (Faktor begrenzt)";
    line += "; Abbau " + eliminationText(rules.elimination);
    line += "; Resorptionsdefizit " + std::to_string(rules.deficit) + " %";
    return line;
}

std::optional<int> readElimination(std::string_view text)
{
    return within(readHundredths(trimmed(text)), MinElimination, MaxElimination);
}

std::optional<int> readDeficit(std::string_view text)
{
    const std::string_view number = trimmed(text);
    // Tested before parsing, because readHundredths would take "10,0" as a valid number.
    if (number.find_first_of(",.") != std::string_view::npos)
        return std::nullopt;
    const std::optional<int> hundredths = readHundredths(number);
    // The parser returns hundredths, so "10" arrives as 1000 and is divided back to 10 percent.
    return within(hundredths ? std::optional<int>(*hundredths / 100) : std::nullopt, 0, MaxDeficit);
}

std::string rulesLine(const EstimateRules &rules, bool factorBounded)
{
    if (isDefault(rules))
        return {};
    // Body water and rate are named even when only the deficit differs: a deficit of 10 gives
    // "Widmark, 0,10 ‰/h, Defizit 10 %".
    std::string line = bodyWaterName(rules.bodyWater) + ", " + eliminationText(rules.elimination);
    if (rules.deficit != 0)
        line += ", Defizit " + std::to_string(rules.deficit) + " %";
    if (factorBounded)
        line += ", Faktor begrenzt";
    return line;
}

} // namespace model
