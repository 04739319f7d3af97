// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TSex : std::uint8_t { Men = 0, Woman = 1 };

namespace model {

// Where the body water share r of the divisor weight x r comes from.
enum class BodyWater : std::uint8_t { Widmark = 0, Watson = 1, Seidl = 2 };

constexpr int MinAge = 14;
constexpr int MaxAge = 99;
constexpr int DefaultAge = 40;
constexpr int MinHeight = 120; // cm
constexpr int MaxHeight = 230;
constexpr int DefaultHeight = 175;
// Elimination in hundredths of a per mille per hour.
constexpr int MinElimination = 5;
constexpr int MaxElimination = 30;
constexpr int DefaultElimination = 10;
constexpr int MaxDeficit = 30; // percent of the grams that never reach the blood

// Outside these the equations describe no body; r is kept within them.
constexpr long double MinFactor = 0.40L;
constexpr long double MaxFactor = 0.95L;

// How the person's curve is estimated beyond sex and weight. The defaults
// give the Widmark curve with 0,10 per mille an hour and no deficit.
struct EstimateRules {
    BodyWater bodyWater = BodyWater::Widmark;
    int age = DefaultAge;
    int heightCm = DefaultHeight;
    int elimination = DefaultElimination;
    int deficit = 0;

    bool operator==(const EstimateRules &) const = default;
};

bool isDefault(const EstimateRules &rules);

// The ends of the range ("Spanne"), forensic practice's elimination of 0,10
// to 0,20 per mille an hour and deficit of 0 to 30 %, for the rules' body
// water rule: the least favourable gives the highest curve.
constexpr int BandSlowElimination = 10;
constexpr int BandFastElimination = 20;
constexpr int BandLargestDeficit = 30;
EstimateRules leastFavourable(const EstimateRules &rules);
EstimateRules mostFavourable(const EstimateRules &rules);
// Watson's equation for men takes the age; Watson and Seidl take the height.
bool usesAge(BodyWater bodyWater);
bool usesHeight(BodyWater bodyWater);

struct BodyWaterFactor {
    long double r = 0.7L;
    // True when the equation gave a value outside MinFactor..MaxFactor.
    bool bounded = false;
};

// r for the person; a weight of 0 counts as 1 kg.
BodyWaterFactor bodyWaterFactor(TSex sex, int weight, const EstimateRules &rules);

// "Widmark", "Watson", "Seidl".
std::string bodyWaterName(BodyWater bodyWater);
// "0,15" for 15 hundredths, and "0,15 ‰/h".
std::string eliminationNumber(int elimination);
std::string eliminationText(int elimination);
// The rate in hundredths from "0,15" or "0.15" (blanks around allowed), when
// it has at most two decimals and lies within MinElimination..MaxElimination.
std::optional<int> readElimination(std::string_view text);
// A whole percentage from 0 to MaxDeficit.
std::optional<int> readDeficit(std::string_view text);
// The settings that differ from the defaults, as "Watson, 0,15 ‰/h,
// Defizit 10 %", with ", Faktor begrenzt" when r was bounded; empty for the
// defaults.
std::string rulesLine(const EstimateRules &rules, bool factorBounded);

// The printed page's line under the heading, as "Körperwasser nach Watson
// (32 Jahre, 186 cm): r = 0,7096; Abbau 0,15 ‰/h; Resorptionsdefizit 10 %";
// empty for the defaults.
std::string rulesDescription(const EstimateRules &rules, const BodyWaterFactor &factor);

} // namespace model
