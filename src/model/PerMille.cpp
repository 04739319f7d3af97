// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PerMille.h"
#include "core/MessageSink.h"
#include "model/PerMilleText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float EthanolDensity = 0.789f; // g/ml
constexpr long double MenFactor = 0.7L;
constexpr long double WomanFactor = 0.6L;
constexpr long double DropPerSlot = 0.05L;
constexpr long double FirstRise30Deduction = 0.05L;
constexpr long double FirstRise60Deduction = 0.1L;
constexpr int LastSlot = PerMilleModel::SlotCount - 1;
constexpr int MinutesPerDay = 24 * 60;

// Every level is kept as the value its text reads back as, so the curve is
// rounded to hundredths at each step as the texts would round it.
using Levels = std::array<long double, PerMilleModel::EntryCount>;

long double asText(long double value)
{
    return model::roundedAsText(value);
}

float single(long double value)
{
    return static_cast<float>(value);
}

float divisorOf(const TPerson &person)
{
    // Zero kilograms would divide by zero; the lightest possible body stands in.
    const unsigned weight = std::max<unsigned>(person.Weight, 1);
    const long double factor = person.Sex == TSex::Woman ? WomanFactor : MenFactor;
    return single(weight * factor);
}

// Each step takes the text's value, less 0.05, back to a text.
void eliminateThroughTexts(Levels &levels, int firstSlot)
{
    long double level = levels[firstSlot - 1];
    for (int j = firstSlot; j <= LastSlot; ++j) {
        level = asText(level - DropPerSlot);
        level = level < 0 ? 0.0L : level;
        levels[j] = level;
    }
}

void eliminateFrom(Levels &levels, int firstSlot)
{
    // A level of whole hundredths less 0.05 lies far from any halfway point,
    // so a step takes exactly 5 hundredths off; counting them keeps the
    // divisions out of the chain from slot to slot.
    long double hundredths = 0;
    if (!model::fastHundredths(levels[firstSlot - 1], hundredths)) {
        eliminateThroughTexts(levels, firstSlot);
        return;
    }
    for (int j = firstSlot; j <= LastSlot; ++j) {
        hundredths = hundredths > 5 ? hundredths - 5 : 0.0L;
        levels[j] = hundredths / 100.0L;
    }
}

void riseAfter30(Levels &levels, int slot, float grams, float divisor)
{
    if (levels[slot] != 0) {
        const float rise = single(grams / static_cast<long double>(divisor));
        levels[slot + 1] = asText(single(levels[slot + 1] + rise));
    } else {
        const float peak = single(grams / static_cast<long double>(divisor) - FirstRise30Deduction);
        levels[slot + 1] = asText(std::max(peak, 0.0f));
    }
    if (slot <= LastSlot - 2) {
        eliminateFrom(levels, slot + 2);
    }
}

void riseAfter60(Levels &levels, int slot, float grams, float divisor)
{
    if (levels[slot] != 0) {
        const float rise = single(grams / static_cast<long double>(divisor));
        const float peak = single(levels[slot + 2] + rise);
        levels[slot + 2] = asText(peak);
        // The midpoint comes from the unrounded peak.
        const float half = single((peak - levels[slot]) * 0.5L);
        levels[slot + 1] = asText(levels[slot] + half);
    } else {
        float peak = single(grams / static_cast<long double>(divisor) - FirstRise60Deduction);
        peak = std::max(peak, 0.0f);
        levels[slot + 2] = asText(peak);
        levels[slot + 1] = asText(single(peak * 0.5L));
    }
    if (slot <= LastSlot - 3) {
        eliminateFrom(levels, slot + 3);
    }
}

std::string clockText(int minutes)
{
    const int hour = minutes / 60;
    const int minute = minutes % 60;
    const char text[] = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10),
                         ':', static_cast<char>('0' + minute / 10),
                         static_cast<char>('0' + minute % 10)};
    return std::string(text, sizeof text);
}

} // namespace

PerMilleModel::PerMilleModel()
{
    ClearAll();
    BuildTimeLabels();
}

bool PerMilleModel::SetMaxAtMinutes(std::uint8_t minutes)
{
    if (minutes != 30 && minutes != 60) {
        core::showMessage("MaxAtMinutes muss 30 oder 60 sein !", "Fehler !",
                          core::MessageIcon::None);
        return false;
    }
    if (minutes == m_maxAtMinutes) {
        return false;
    }
    m_maxAtMinutes = minutes;
    return true;
}

bool PerMilleModel::SetTimeStart(std::uint8_t hour)
{
    const std::uint8_t clamped = std::min<std::uint8_t>(hour, 23);
    if (clamped == m_timeStart) {
        return false;
    }
    m_timeStart = clamped;
    BuildTimeLabels();
    return true;
}

bool PerMilleModel::SetLimitAt(float limit)
{
    const bool inRange = limit > 0.0f && limit < 3.0f;
    if (!inRange || limit == m_limitAt) {
        return false;
    }
    m_limitAt = limit;
    return true;
}

void PerMilleModel::AddDrink(std::uint8_t slot, float litres, float strength)
{
    if (slot > LastSlot) {
        return;
    }
    const long double grams = static_cast<long double>(litres) * 10 * strength * EthanolDensity;
    m_slotGrams[slot] = single(m_slotGrams[slot] + grams);
    m_hasData = true;
}

void PerMilleModel::ClearSlot(std::uint8_t slot)
{
    if (m_hasData && slot <= LastSlot) {
        m_slotGrams[slot] = 0.0f;
    }
}

void PerMilleModel::ClearAll()
{
    m_hasData = false;
    m_slotGrams.fill(0.0f);
    m_curveTexts.assign(EntryCount, "0,00");
    m_curveValues.fill(0.0L);
    m_curveHundredths.fill(0);
}

void PerMilleModel::ComputeCurve()
{
    if (!m_hasData) {
        return;
    }
    const float divisor = divisorOf(m_person);
    Levels levels{};
    for (int slot = 0; slot <= LastSlot; ++slot) {
        const float grams = m_slotGrams[slot];
        if (grams == 0.0f) {
            continue;
        }
        if (m_maxAtMinutes == 30) {
            riseAfter30(levels, slot, grams, divisor);
        } else {
            riseAfter60(levels, slot, grams, divisor);
        }
    }
    for (int entry = 0; entry < EntryCount; ++entry) {
        model::assignText(m_curveTexts[entry], levels[entry]);
        // Every level already is the value of its text.
        m_curveValues[entry] = levels[entry];
        m_curveHundredths[entry] = std::lround(levels[entry] * 100);
    }
}

std::vector<std::string> PerMilleModel::PerMilleTexts() const
{
    return {m_curveTexts.begin(), m_curveTexts.begin() + SlotCount};
}

void PerMilleModel::BuildTimeLabels()
{
    m_timeLabels.clear();
    for (int slot = 0; slot < SlotCount; ++slot) {
        m_timeLabels.push_back(clockText((m_timeStart * 60 + 30 * slot) % MinutesPerDay));
    }
}
