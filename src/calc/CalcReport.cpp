// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/CalcReport.h"

#include "evening/EveningFile.h"
#include "model/PerMilleAnswer.h"
#include "settings/StoredRules.h"
#include "settings/StoredText.h"

#include <cmath>
#include <limits>

namespace calc {
namespace {

// Turns a slot number into minutes since the start: slot 3 lies 90 minutes after it.
constexpr int MinutesPerSlot = 30;

// The slot's value as the nearest double to its text's digits, so that the
// JSON number prints as the text does (0.5 for "0,50"): whole hundredths
// divided once are exactly that while a double holds them whole. A value
// that is no number gives null.
double perMilleNumber(const PerMilleModel::Curve &curve, int slot)
{
    const auto at = static_cast<std::size_t>(slot);
    const long double value = curve.values[at];
    // Infinities become NaN as well; nlohmann's JSON output writes such numbers as null.
    if (!std::isfinite(value))
        return std::numeric_limits<double>::quiet_NaN();
    constexpr long double WholeInDouble = 9007199254740992.0L; // 2^53
    // Below the bound, stored hundredths of 50 give exactly the double nearest 0.5. From about
    // 9.007e13 per mille on, a double no longer holds each whole hundredth, so the value itself is
    // narrowed instead.
    if (std::fabs(value) * 100 < WholeInDouble)
        return static_cast<double>(curve.hundredths[at]) / 100.0;
    return static_cast<double>(value);
}

void applyPerson(PerMilleModel &model, const CalcRequest &request, const AppSettings &settings)
{
    // A stored sex of 0 means men; any other number counts as women.
    model.Person().Sex = request.sex.value_or(settings.DiagSex == 0 ? TSex::Men : TSex::Woman);
    model.Person().Weight = request.weight.value_or(settings.DiagKg);
}

void applyRules(PerMilleModel &model, const CalcRequest &request, const AppSettings &settings)
{
    model::EstimateRules &rules = model.Rules();
    // The reference makes this assignment replace the model's rules in place. It has to come
    // before the lines below: they overwrite single fields from the request and otherwise keep the
    // stored value just set.
    rules = storedRules(settings);
    rules.bodyWater = request.bodyWater.value_or(rules.bodyWater);
    rules.age = request.age.value_or(rules.age);
    rules.heightCm = request.heightCm.value_or(rules.heightCm);
    rules.elimination = request.elimination.value_or(rules.elimination);
    rules.deficit = request.deficit.value_or(rules.deficit);
}

void applyLimit(PerMilleModel &model, const CalcRequest &request, const AppSettings &settings)
{
    // The stored limit is text and may not yield a number. In that case SetLimitAt is not called
    // and the model keeps the limit it already has.
    const std::optional<float> limit =
        request.limit ? request.limit : readStoredDecimal(settings.DiagLineAt);
    // The model refuses a limit outside 0..3 and keeps 0.8, as the window does.
    if (limit)
        model.SetLimitAt(*limit);
}

using Json = nlohmann::ordered_json;

// The members in place, each constructed once: building through a braced
// list or operator[] copies and searches, which shows in the unoptimised
// build's start time.
Json slotJson(const PerMilleModel &model, std::optional<int> slot)
{
    // An answer may have no slot, for instance when nothing qualifies; its member then stays in
    // the report as null and is not left out.
    if (!slot)
        return nullptr;
    const std::string &perMille = model.CurveTexts().at(*slot);
    // Members appear in the order they are added, because the ordered object is a sequence.
    // emplace_back also does not look for an existing key, so each name must be added once only.
    Json::object_t entry;
    entry.reserve(5);
    entry.emplace_back("slot", *slot);
    entry.emplace_back("time", model.TimeLabels().at(*slot));
    entry.emplace_back("minutes", *slot * MinutesPerSlot);
    entry.emplace_back("perMille", perMille);
    entry.emplace_back("value", perMilleNumber(model.CurrentCurve(), *slot));
    return Json(std::move(entry));
}

std::string lowerCase(std::string name)
{
    // Changes ASCII letters only and ignores the locale, so the bytes of other UTF-8 characters
    // pass through untouched.
    for (char &c : name)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return name;
}

Json settingsJson(const PerMilleModel &model)
{
    const model::EstimateRules &rules = model.Rules();
    Json::object_t settings;
    settings.reserve(10);
    settings.emplace_back("model", lowerCase(model::bodyWaterName(rules.bodyWater)));
    settings.emplace_back("age", rules.age);
    settings.emplace_back("cm", rules.heightCm);
    // The rules hold hundredths per hour, the report the plain rate: 15 becomes 0.15.
    settings.emplace_back("elimination", rules.elimination / 100.0);
    settings.emplace_back("deficit", rules.deficit);
    settings.emplace_back("factor", static_cast<double>(model.Factor().r));
    settings.emplace_back("sex", evening::sexName(model.Person().Sex));
    settings.emplace_back("weight", model.Person().Weight);
    settings.emplace_back("start", model.TimeStart());
    // A float of 0.8 widened directly to double would print as 0.800000011920929, so the limit
    // goes through shortestDecimal.
    settings.emplace_back("limit", evening::shortestDecimal(model.LimitAt()));
    return Json(std::move(settings));
}

Json numbersJson(const PerMilleModel::Curve &curve)
{
    Json::array_t numbers;
    numbers.reserve(PerMilleModel::SlotCount);
    // The entry at index n belongs to slot n; a value that is no number still takes its place as
    // null, so the positions hold.
    for (int slot = 0; slot < PerMilleModel::SlotCount; ++slot)
        numbers.emplace_back(perMilleNumber(curve, slot));
    return Json(std::move(numbers));
}

Json bandJson(const PerMilleModel &model)
{
    Json::object_t ends;
    ends.reserve(2);
    ends.emplace_back("low", numbersJson(model.BandLow()));
    ends.emplace_back("high", numbersJson(model.BandHigh()));
    return Json(std::move(ends));
}

} // namespace

// The order of steps matters. The start hour is set before the drinks, because resolveSlot looks a
// drink's time label up in the model's labels, which depend on that hour. The curve is computed
// last, once person, rules and drinks are all in; a later change would not show in it. A drink
// that cannot be resolved throws and no model is returned.
PerMilleModel buildModel(const CalcRequest &request, const AppSettings &settings)
{
    PerMilleModel model;
    applyPerson(model, request, settings);
    applyRules(model, request, settings);
    model.SetBandShown(request.band);
    // The peak time has no stored setting to fall back on here, so 60 minutes apply when neither
    // the command line nor an evening gives one.
    model.SetMaxAtMinutes(request.peakMinutes.value_or(60));
    model.SetTimeStart(request.startHour.value_or(settings.DiagTime));
    applyLimit(model, request, settings);
    for (const DrinkRequest &drink : request.drinks)
        model.AddDrink(resolveSlot(drink, model.TimeLabels()), drink.litres, drink.strength);
    model.ComputeCurve();
    return model;
}

std::string textReport(const PerMilleModel &model)
{
    const std::vector<std::string> texts = model.PerMilleTexts();
    std::string report;
    // One line per slot, the time label and the value parted by two blanks. Both lists are indexed
    // by slot, and at() throws if there were fewer labels than texts.
    for (std::size_t slot = 0; slot < texts.size(); ++slot)
        report += model.TimeLabels().at(slot) + "  " + texts[slot] + '\n';
    return report;
}

nlohmann::ordered_json jsonReport(const PerMilleModel &model)
{
    // Only the number of these texts is used; slotJson takes each slot's text from the model's
    // curve itself.
    const std::vector<std::string> texts = model.PerMilleTexts();
    Json::array_t slots;
    slots.reserve(texts.size());
    for (int slot = 0; slot < static_cast<int>(texts.size()); ++slot)
        slots.push_back(slotJson(model, slot));
    const CurveAnswer answer = answerCurve(model);
    Json::object_t report;
    // Five members are always present and the band makes a sixth; the reserved room spares the
    // sequence from moving its entries as it grows.
    report.reserve(6);
    report.emplace_back("slots", std::move(slots));
    report.emplace_back("peak", slotJson(model, answer.peakSlot));
    report.emplace_back("belowLimit", slotJson(model, answer.belowLimitSlot));
    report.emplace_back("zero", slotJson(model, answer.zeroSlot));
    report.emplace_back("settings", settingsJson(model));
    // Without a requested band the member is missing altogether, not null, so a reader has to test
    // for its presence.
    if (model.BandShown())
        report.emplace_back("band", bandJson(model));
    return Json(std::move(report));
}

} // namespace calc
