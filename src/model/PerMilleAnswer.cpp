// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PerMilleAnswer.h"

#include "model/DiagramRounding.h"

namespace {

using Texts = std::vector<std::string>;

// Turns the hundredths of a computed curve into the German answer lines: the peak, the time from
// which the level stays below the limit, and the time from which it stays at zero. answerCurve
// scans the numbers and yields slots; the line builders then look these slots up in the model's
// texts and time labels. answerLines chooses between the single curve and, with the range shown,
// the low and high curves, which pass through the same scan. Nothing is stored here, so the lines
// reflect the curves as the model last computed them.
const std::string PerMilleSign = "\u2030";
const std::string ZeroText = "0,00";
const std::string NotWithin48Hours = "nicht innerhalb von 48 Stunden";
const std::string Throughout = "durchgehend";
constexpr int MinutesPerDay = 24 * 60;
constexpr int MinutesPerSlot = 30;

using Hundredths = std::span<const long>;

// The slot after the last one that fails the test: 0 when none fails, none
// when the last slot fails.
template <typename Test> std::optional<int> firstSlotFromWhichOn(Hundredths values, Test passes)
{
    // Scanning from the end finds the last failure, so a dip before a second rise does not count:
    // for 0, 90, 40, 85, 30 and a limit of 80, slot 3 fails last and the result is 4. The signed
    // counter lets the loop end at -1.
    for (int slot = static_cast<int>(values.size()) - 1; slot >= 0; --slot) {
        if (!passes(values[static_cast<std::size_t>(slot)]))
            return slot + 1 < static_cast<int>(values.size()) ? std::optional<int>(slot + 1)
                                                              : std::nullopt;
    }
    return 0;
}

std::optional<int> firstHighestSlot(Hundredths values)
{
    std::optional<int> peak;
    long highest = 0;
    for (int slot = 0; slot < static_cast<int>(values.size()); ++slot) {
        const long value = values[static_cast<std::size_t>(slot)];
        // The strict comparison keeps the earliest of equal peaks (0, 50, 70, 70 gives slot 2),
        // and starting from 0 leaves a flat zero curve without one.
        if (value > highest) {
            highest = value;
            peak = slot;
        }
    }
    return peak;
}

// The clock time of the slot, with the day after the start hour's day.
std::string timeText(const PerMilleModel &model, int slot)
{
    // With a start at 12, slot 24 is 720 + 720 = 1440 minutes, so midnight already counts as day
    // 1; slot 72 gives 2880 minutes and day 2.
    const int day = (model.TimeStart() * 60 + slot * MinutesPerSlot) / MinutesPerDay;
    const std::string &label = model.TimeLabels().at(slot);
    if (day == 0)
        return label;
    return label + (day == 1 ? std::string(" (+1 Tag)") : " (+" + std::to_string(day) + " Tage)");
}

std::string peakLine(const PerMilleModel &model, std::optional<int> peak)
{
    if (!peak)
        return "Höchstwert: " + ZeroText + ' ' + PerMilleSign;
    return "Höchstwert: " + model.CurveTexts().at(*peak) + ' ' + PerMilleSign + " um " +
           timeText(model, *peak);
}

// "<what>: durchgehend", "<what> ab: <time>" or "<what> ab: nicht innerhalb ...".
std::string fromHereOnLine(const PerMilleModel &model, const std::string &what,
                           std::optional<int> slot)
{
    // An empty optional is not equal to 0, so a missing slot goes on to the "not within" text
    // below.
    if (slot == 0)
        return what + ": " + Throughout;
    return what + " ab: " + (slot ? timeText(model, *slot) : NotWithin48Hours);
}

const std::string RangeDash = " \u2013 ";
const std::string Beyond48Hours = "nach 48 Std.";

std::string peakText(const PerMilleModel::Curve &curve, std::optional<int> peak)
{
    return peak ? curve.texts.at(static_cast<std::size_t>(*peak)) : ZeroText;
}

std::string rangeEnd(const PerMilleModel &model, std::optional<int> slot)
{
    return slot ? timeText(model, *slot) : Beyond48Hours;
}

// As fromHereOnLine, from the low curve's slot to the high one's when they differ.
std::string fromHereOnRange(const PerMilleModel &model, const std::string &what,
                            std::optional<int> low, std::optional<int> high)
{
    if (low == high)
        return fromHereOnLine(model, what, high);
    // The ends differ here, so at most one is empty and at least one shows a time. A slot of 0
    // appears as the start time, since the word for "throughout" is kept for both ends being 0.
    return what + " ab: " + rangeEnd(model, low) + RangeDash + rangeEnd(model, high);
}

Hundredths visibleHundredths(const PerMilleModel::Curve &curve)
{
    // Drops the two entries after slot 96. A late rise there would otherwise shift the peak or
    // leave the other two answers without a slot.
    return Hundredths(curve.hundredths).first(PerMilleModel::SlotCount);
}

// With the range shown, each answer runs from the low curve to the high one:
// the cautious value last.
Texts rangeLines(const PerMilleModel &model, const std::string &below)
{
    const CurveAnswer low = answerCurve(visibleHundredths(model.BandLow()), model.LimitAt());
    const CurveAnswer high = answerCurve(visibleHundredths(model.BandHigh()), model.LimitAt());
    const std::string lowPeak = peakText(model.BandLow(), low.peakSlot);
    const std::string highPeak = peakText(model.BandHigh(), high.peakSlot);
    // Compared as texts, so equal peaks are printed once instead of as a range from a value to
    // itself.
    const std::string peaks = lowPeak == highPeak ? highPeak : lowPeak + RangeDash + highPeak;
    return {"Höchstwert: " + peaks + ' ' + PerMilleSign,
            fromHereOnRange(model, below, low.belowLimitSlot, high.belowLimitSlot),
            fromHereOnRange(model, ZeroText + ' ' + PerMilleSign, low.zeroSlot, high.zeroSlot)};
}

} // namespace

CurveAnswer answerCurve(Hundredths hundredths, float limitAt)
{
    // The limit comes from the same tenths that limitText prints, so the scan and the text agree:
    // 8 tenths become 80 hundredths, 79 counts as below and 80 does not.
    const long limitHundredths = limitLineTenths(limitAt) * 10L;
    CurveAnswer answer;
    answer.peakSlot = firstHighestSlot(hundredths);
    answer.belowLimitSlot = firstSlotFromWhichOn(
        hundredths, [limitHundredths](long value) { return value < limitHundredths; });
    answer.zeroSlot = firstSlotFromWhichOn(hundredths, [](long value) { return value == 0; });
    return answer;
}

CurveAnswer answerCurve(const PerMilleModel &model)
{
    return answerCurve(Hundredths(model.CurveHundredths()).first(PerMilleModel::SlotCount),
                       model.LimitAt());
}

std::string limitText(float limitAt)
{
    const int tenths = limitLineTenths(limitAt);
    return std::to_string(tenths / 10) + ',' + std::to_string(tenths % 10);
}

Texts answerLines(const PerMilleModel &model)
{
    if (!model.HasData())
        return {};
    const std::string below = "Unter " + limitText(model.LimitAt()) + ' ' + PerMilleSign;
    if (model.BandShown())
        return rangeLines(model, below);
    const CurveAnswer answer = answerCurve(model);
    return {peakLine(model, answer.peakSlot), fromHereOnLine(model, below, answer.belowLimitSlot),
            fromHereOnLine(model, ZeroText + ' ' + PerMilleSign, answer.zeroSlot)};
}
