// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/StoredRules.h"

namespace {

// Both bounds belong to the range. A value outside goes to the fallback, not to the nearer bound:
// a stored DiagModel of 7 becomes 0.
void keepWithin(std::int32_t &value, int lowest, int highest, int fallback)
{
    if (value < lowest || value > highest)
        value = fallback;
}

} // namespace

model::EstimateRules storedRules(const AppSettings &settings)
{
    model::EstimateRules rules;
    // The cast checks nothing, so keepRulesInRange must have run on the settings before, as it
    // does in readSettings. Otherwise bodyWater could hold a number without a rule.
    rules.bodyWater = static_cast<model::BodyWater>(settings.DiagModel);
    rules.age = settings.DiagAge;
    rules.heightCm = settings.DiagCm;
    rules.elimination = settings.DiagElim;
    rules.deficit = settings.DiagDeficit;
    return rules;
}

void keepRules(AppSettings &settings, const model::EstimateRules &rules)
{
    settings.DiagModel = static_cast<std::int32_t>(rules.bodyWater);
    settings.DiagAge = rules.age;
    settings.DiagCm = rules.heightCm;
    settings.DiagElim = rules.elimination;
    settings.DiagDeficit = rules.deficit;
}

void keepRulesInRange(AppSettings &settings)
{
    // Seidl serves as the highest valid number; a rule placed after it would be reset to 0 until
    // this bound changes.
    keepWithin(settings.DiagModel, 0, static_cast<int>(model::BodyWater::Seidl), 0);
    keepWithin(settings.DiagAge, model::MinAge, model::MaxAge, model::DefaultAge);
    keepWithin(settings.DiagCm, model::MinHeight, model::MaxHeight, model::DefaultHeight);
    keepWithin(settings.DiagElim, model::MinElimination, model::MaxElimination,
               model::DefaultElimination);
    keepWithin(settings.DiagDeficit, 0, model::MaxDeficit, 0);
}
