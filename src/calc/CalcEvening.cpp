// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/CalcEvening.h"

#include "core/Errors.h"

#include <algorithm>
#include <unistd.h>

namespace calc {
namespace {

// A drink from the file has no typed argument, so messages name it by its number. The slot is
// already known, which is why the time label stays empty.
DrinkRequest requestOf(const evening::Drink &drink, std::size_t number)
{
    DrinkRequest request;
    request.argument = "Getränk " + std::to_string(number) + " des Abends";
    request.slot = drink.slot;
    request.litres = drink.litres;
    request.litresText = evening::litresText(drink.litres);
    request.strength = drink.strength;
    request.name = drink.name;
    return request;
}

} // namespace

evening::Evening readEvening(const std::string &path)
{
    if (path == StandardStream)
        return evening::readStream(STDIN_FILENO, "der Standardeingabe");
    return evening::readFile(path);
}

// Each field takes the command line's value if set, else the evening's: a weight of 80 on the
// command line beats 70 in the file. All ten fields are therefore set afterwards, and the
// fallbacks to stored settings in buildModel no longer apply to them.
CalcRequest withEvening(const CalcRequest &request, const evening::Evening &evening)
{
    CalcRequest merged = request;
    merged.sex = request.sex.value_or(evening.sex);
    merged.weight = request.weight.value_or(evening.weight);
    merged.startHour = request.startHour.value_or(evening.startHour);
    merged.peakMinutes = request.peakMinutes.value_or(evening.peakMinutes);
    merged.limit = request.limit.value_or(evening.limit);
    merged.bodyWater = request.bodyWater.value_or(evening.rules.bodyWater);
    merged.age = request.age.value_or(evening.rules.age);
    merged.heightCm = request.heightCm.value_or(evening.rules.heightCm);
    merged.elimination = request.elimination.value_or(evening.rules.elimination);
    merged.deficit = request.deficit.value_or(evening.rules.deficit);
    // Drinks are taken as a whole list, not merged: a single one on the command line drops all of
    // the file's. Numbers in messages count from 1, hence index + 1.
    if (request.drinks.empty()) {
        for (std::size_t index = 0; index < evening.drinks.size(); ++index)
            merged.drinks.push_back(requestOf(evening.drinks[index], index + 1));
    }
    return merged;
}

std::string drinkName(const DrinkRequest &drink, const DrinkTable &drinks)
{
    if (!drink.name.empty())
        return drink.name;
    // The strengths are compared exactly, without tolerance, and rows with an empty name are
    // passed over even if their strength fits.
    const auto stored = std::find_if(drinks.begin(), drinks.end(), [&](const DrinkDefinition &row) {
        return !row.Name.empty() && row.Strength == drink.strength;
    });
    return stored != drinks.end() ? stored->Name : "Getränk";
}

evening::Evening eveningOf(const CalcRequest &request, const PerMilleModel &model,
                           const DrinkTable &drinks)
{
    evening::Evening kept = evening::eveningOf(model);
    for (const DrinkRequest &drink : request.drinks)
        kept.drinks.push_back({resolveSlot(drink, model.TimeLabels()), drinkName(drink, drinks),
                               drink.litres, drink.strength});
    // A stable sort keeps drinks of the same slot in the order they were given.
    std::stable_sort(
        kept.drinks.begin(), kept.drinks.end(),
        [](const evening::Drink &a, const evening::Drink &b) { return a.slot < b.slot; });
    // The text is written and read back only to see whether that throws; the parsed result is
    // dropped. A failure becomes an ArgumentError, so it counts as a mistake in the command line.
    try {
        evening::fromText(evening::toText(kept));
    } catch (const core::UserError &error) {
        throw ArgumentError("--save-abend: der Abend ließe sich so nicht wieder lesen: " +
                            error.message());
    }
    return kept;
}

} // namespace calc
