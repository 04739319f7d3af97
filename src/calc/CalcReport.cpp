// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/CalcReport.h"

#include "model/PerMilleAnswer.h"
#include "settings/StoredText.h"

#include <cmath>
#include <limits>

namespace calc {
namespace {

constexpr int MinutesPerSlot = 30;

// The slot's value as the nearest double to its text's digits, so that the
// JSON number prints as the text does (0.5 for "0,50"): whole hundredths
// divided once are exactly that while a double holds them whole. A value
// that is no number gives null.
double perMilleNumber(const PerMilleModel &model, int slot)
{
    const auto at = static_cast<std::size_t>(slot);
    const long double value = model.CurveValues()[at];
    if (!std::isfinite(value))
        return std::numeric_limits<double>::quiet_NaN();
    constexpr long double WholeInDouble = 9007199254740992.0L; // 2^53
    if (std::fabs(value) * 100 < WholeInDouble)
        return static_cast<double>(model.CurveHundredths()[at]) / 100.0;
    return static_cast<double>(value);
}

void applyPerson(PerMilleModel &model, const CalcRequest &request, const AppSettings &settings)
{
    model.Person().Sex = request.sex.value_or(settings.DiagSex == 0 ? TSex::Men : TSex::Woman);
    model.Person().Weight = request.weight.value_or(settings.DiagKg);
}

void applyLimit(PerMilleModel &model, const CalcRequest &request, const AppSettings &settings)
{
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
    if (!slot)
        return nullptr;
    const std::string &perMille = model.CurveTexts().at(*slot);
    Json::object_t entry;
    entry.reserve(5);
    entry.emplace_back("slot", *slot);
    entry.emplace_back("time", model.TimeLabels().at(*slot));
    entry.emplace_back("minutes", *slot * MinutesPerSlot);
    entry.emplace_back("perMille", perMille);
    entry.emplace_back("value", perMilleNumber(model, *slot));
    return Json(std::move(entry));
}

} // namespace

PerMilleModel buildModel(const CalcRequest &request, const AppSettings &settings)
{
    PerMilleModel model;
    applyPerson(model, request, settings);
    model.SetMaxAtMinutes(request.peakMinutes.value_or(60));
    if (request.eveningRules)
        model.Rules() = *request.eveningRules;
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
    for (std::size_t slot = 0; slot < texts.size(); ++slot)
        report += model.TimeLabels().at(slot) + "  " + texts[slot] + '\n';
    return report;
}

nlohmann::ordered_json jsonReport(const PerMilleModel &model)
{
    const std::vector<std::string> texts = model.PerMilleTexts();
    Json::array_t slots;
    slots.reserve(texts.size());
    for (int slot = 0; slot < static_cast<int>(texts.size()); ++slot)
        slots.push_back(slotJson(model, slot));
    const CurveAnswer answer = answerCurve(model);
    Json::object_t report;
    report.reserve(4);
    report.emplace_back("slots", std::move(slots));
    report.emplace_back("peak", slotJson(model, answer.peakSlot));
    report.emplace_back("belowLimit", slotJson(model, answer.belowLimitSlot));
    report.emplace_back("zero", slotJson(model, answer.zeroSlot));
    return Json(std::move(report));
}

} // namespace calc
