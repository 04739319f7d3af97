// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PerMilleAnswer.h"

#include "model/DiagramRounding.h"
#include "platform/Locale.h"

#include <cmath>

namespace {

const QString PerMilleSign = QStringLiteral("\u2030");
const QString ZeroText = QStringLiteral("0,00");
const QString NotWithin48Hours = QStringLiteral("nicht innerhalb von 48 Stunden");
const QString Throughout = QStringLiteral("durchgehend");
constexpr int MinutesPerDay = 24 * 60;
constexpr int MinutesPerSlot = 30;

long hundredthsOf(const QString &perMilleText)
{
    return std::lround(parsePerMille(perMilleText) * 100);
}

// The slot after the last one that fails the test: 0 when none fails, none
// when the last slot fails.
template <typename Test>
std::optional<int> firstSlotFromWhichOn(const QStringList &texts, Test passes)
{
    for (int slot = static_cast<int>(texts.size()) - 1; slot >= 0; --slot) {
        if (!passes(texts[slot]))
            return slot + 1 < texts.size() ? std::optional<int>(slot + 1) : std::nullopt;
    }
    return 0;
}

std::optional<int> firstHighestSlot(const QStringList &texts)
{
    std::optional<int> peak;
    long highest = 0;
    for (int slot = 0; slot < texts.size(); ++slot) {
        const long value = hundredthsOf(texts[slot]);
        if (value > highest) {
            highest = value;
            peak = slot;
        }
    }
    return peak;
}

// The clock time of the slot, with the day after the start hour's day.
QString timeText(const PerMilleModel &model, int slot)
{
    const int day = (model.TimeStart() * 60 + slot * MinutesPerSlot) / MinutesPerDay;
    const QString &label = model.TimeLabels().at(slot);
    if (day == 0)
        return label;
    return label +
           (day == 1 ? QStringLiteral(" (+1 Tag)") : QStringLiteral(" (+%1 Tage)").arg(day));
}

QString peakLine(const PerMilleModel &model, std::optional<int> peak)
{
    if (!peak)
        return QStringLiteral("Höchstwert: ") + ZeroText + u' ' + PerMilleSign;
    return QStringLiteral("Höchstwert: ") + model.CurveTexts().at(*peak) + u' ' + PerMilleSign +
           QStringLiteral(" um ") + timeText(model, *peak);
}

// "<what>: durchgehend", "<what> ab: <time>" or "<what> ab: nicht innerhalb ...".
QString fromHereOnLine(const PerMilleModel &model, const QString &what, std::optional<int> slot)
{
    if (slot == 0)
        return what + QStringLiteral(": ") + Throughout;
    return what + QStringLiteral(" ab: ") + (slot ? timeText(model, *slot) : NotWithin48Hours);
}

} // namespace

CurveAnswer answerCurve(const QStringList &perMilleTexts, float limitAt)
{
    const long limitHundredths = limitLineTenths(limitAt) * 10L;
    CurveAnswer answer;
    answer.peakSlot = firstHighestSlot(perMilleTexts);
    answer.belowLimitSlot = firstSlotFromWhichOn(
        perMilleTexts, [&](const QString &text) { return hundredthsOf(text) < limitHundredths; });
    answer.zeroSlot = firstSlotFromWhichOn(
        perMilleTexts, [](const QString &text) { return hundredthsOf(text) == 0; });
    return answer;
}

QString limitText(float limitAt)
{
    const int tenths = limitLineTenths(limitAt);
    return QString::number(tenths / 10) + platform::decimalSeparator() +
           QString::number(tenths % 10);
}

QStringList answerLines(const PerMilleModel &model)
{
    if (!model.HasData())
        return {};
    const CurveAnswer answer = answerCurve(model.PerMilleTexts(), model.LimitAt());
    const QString below =
        QStringLiteral("Unter ") + limitText(model.LimitAt()) + u' ' + PerMilleSign;
    return {peakLine(model, answer.peakSlot), fromHereOnLine(model, below, answer.belowLimitSlot),
            fromHereOnLine(model, ZeroText + u' ' + PerMilleSign, answer.zeroSlot)};
}
