// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PerMille.h"
#include "core/MessageSink.h"
#include "model/PerMilleText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float EthanolDensity = 0.789f; // g/ml
constexpr int LastSlot = PerMilleModel::SlotCount - 1;
constexpr int MinutesPerDay = 24 * 60;

float single(long double value)
{
    return static_cast<float>(value);
}

// What the rise rules take from the person and the rules.
struct CurveInputs {
    float divisor = 1;
    int deficit = 0;
    int elimination = model::DefaultElimination;
    // Half an hour's elimination before a peak after 30 minutes, an hour's
    // before one after 60: 0,05 and 0,1 at the default rate.
    long double firstRise30Deduction = 0;
    long double firstRise60Deduction = 0;
};

CurveInputs curveInputs(const TPerson &person, const model::EstimateRules &rules)
{
    // Zero kilograms would divide by zero; the lightest possible body stands in.
    const unsigned weight = std::max<unsigned>(person.Weight, 1);
    const long double factor = model::bodyWaterFactor(person.Sex, person.Weight, rules).r;
    CurveInputs inputs;
    inputs.divisor = single(weight * factor);
    inputs.deficit = rules.deficit;
    inputs.elimination = rules.elimination;
    inputs.firstRise30Deduction = rules.elimination / 200.0L;
    inputs.firstRise60Deduction = rules.elimination / 100.0L;
    return inputs;
}

// Hundredths eliminated k slots after a peak. The exact level, the peak
// less k half hours, is rounded as its text would be: an odd rate's half
// hundredth stays on the level, so the drop alternates and the rate holds.
long eliminatedAfter(int slots, int elimination)
{
    return static_cast<long>(slots) * elimination / 2;
}

long eliminatedInSlot(int slot, int elimination)
{
    return eliminatedAfter(slot, elimination) - eliminatedAfter(slot - 1, elimination);
}

// The curve in whole hundredths, rounded where each value is made, so
// elimination is counting. A value too large for exact counts, or not
// finite, makes the levels inexact, and the curve is computed through
// TextLevels instead.
//
// Each elimination pass would overwrite every later slot, and the next
// drink's pass overwrites most of them again; so a pass only records its
// peak, and the slots are counted from it when something reads or writes
// them, or at the end.
class HundredthLevels {
public:
    using Counts = std::array<std::int64_t, PerMilleModel::EntryCount>;

    long double value(int entry)
    {
        eliminateUpTo(entry);
        return m_counts[entry] / 100.0L;
    }
    bool holdsAlcohol(int entry)
    {
        eliminateUpTo(entry);
        return m_counts[entry] != 0;
    }
    bool exact() const { return m_exact; }
    const Counts &counts()
    {
        eliminateUpTo(LastSlot);
        return m_counts;
    }

    void make(int entry, long double value)
    {
        eliminateUpTo(entry);
        long double hundredths = 0;
        if (model::fastHundredths(value, hundredths)) {
            // Whole and below 2^53, so exact as a double; converting from the
            // x87 format would switch its rounding mode twice for each value.
            m_counts[entry] = static_cast<std::int64_t>(static_cast<double>(hundredths));
        } else if (std::fabs(value) < model::FastLimit) {
            // A halfway case that the decimal digits decide.
            m_counts[entry] = std::llround(model::roundedAsTextSlow(value) * 100);
        } else {
            m_exact = false;
        }
    }

    void eliminateFrom(int firstSlot, int elimination)
    {
        m_peakSlot = firstSlot - 1;
        m_pendingFrom = firstSlot;
        m_elimination = elimination;
    }

private:
    void eliminateUpTo(int entry)
    {
        const std::int64_t peak = m_counts[m_peakSlot];
        for (const int last = std::min(entry, LastSlot); m_pendingFrom <= last; ++m_pendingFrom) {
            const std::int64_t level =
                peak - eliminatedAfter(m_pendingFrom - m_peakSlot, m_elimination);
            m_counts[m_pendingFrom] = level > 0 ? level : 0;
        }
    }

    Counts m_counts{};
    int m_peakSlot = 0;
    int m_pendingFrom = PerMilleModel::EntryCount; // nothing to eliminate yet
    int m_elimination = model::DefaultElimination;
    bool m_exact = true;
};

// The curve as the values its texts read back as, for levels of any size:
// each step goes through the text form.
class TextLevels {
public:
    using Values = std::array<long double, PerMilleModel::EntryCount>;

    long double value(int entry) const { return m_values[entry]; }
    bool holdsAlcohol(int entry) const { return m_values[entry] != 0; }
    const Values &values() const { return m_values; }

    void make(int entry, long double value) { m_values[entry] = model::roundedAsText(value); }

    void eliminateFrom(int firstSlot, int elimination)
    {
        long double level = m_values[firstSlot - 1];
        for (int j = firstSlot; j <= LastSlot; ++j) {
            const long drop = eliminatedInSlot(j - firstSlot + 1, elimination);
            level = model::roundedAsText(level - drop / 100.0L);
            level = level < 0 ? 0.0L : level;
            m_values[j] = level;
        }
    }

private:
    Values m_values{};
};

template <typename Levels>
void riseAfter30(Levels &levels, int slot, float grams, const CurveInputs &inputs)
{
    const long double perDivisor = grams / static_cast<long double>(inputs.divisor);
    if (levels.holdsAlcohol(slot)) {
        const float rise = single(perDivisor);
        levels.make(slot + 1, single(levels.value(slot + 1) + rise));
    } else {
        const float peak = single(perDivisor - inputs.firstRise30Deduction);
        levels.make(slot + 1, std::max(peak, 0.0f));
    }
    if (slot <= LastSlot - 2) {
        levels.eliminateFrom(slot + 2, inputs.elimination);
    }
}

template <typename Levels>
void riseAfter60(Levels &levels, int slot, float grams, const CurveInputs &inputs)
{
    const long double perDivisor = grams / static_cast<long double>(inputs.divisor);
    if (levels.holdsAlcohol(slot)) {
        const float rise = single(perDivisor);
        const float peak = single(levels.value(slot + 2) + rise);
        levels.make(slot + 2, peak);
        // The midpoint comes from the unrounded peak.
        const float half = single((peak - levels.value(slot)) * 0.5L);
        levels.make(slot + 1, levels.value(slot) + half);
    } else {
        float peak = single(perDivisor - inputs.firstRise60Deduction);
        peak = std::max(peak, 0.0f);
        levels.make(slot + 2, peak);
        levels.make(slot + 1, single(peak * 0.5L));
    }
    if (slot <= LastSlot - 3) {
        levels.eliminateFrom(slot + 3, inputs.elimination);
    }
}

template <typename Levels>
void applyDrinks(Levels &levels, const std::array<float, PerMilleModel::EntryCount> &slotGrams,
                 bool peakAfter30, const CurveInputs &inputs)
{
    for (int slot = 0; slot <= LastSlot; ++slot) {
        const float grams = slotGrams[slot];
        if (grams == 0.0f) {
            continue;
        }
        // The deficit never reaches the blood; with none the grams stay exact.
        const float absorbed = single(grams * (100.0L - inputs.deficit) / 100.0L);
        if (peakAfter30) {
            riseAfter30(levels, slot, absorbed, inputs);
        } else {
            riseAfter60(levels, slot, absorbed, inputs);
        }
    }
}

void publish(PerMilleModel::Curve &curve,
             const std::array<std::int64_t, PerMilleModel::EntryCount> &hundredths)
{
    for (int entry = 0; entry < PerMilleModel::EntryCount; ++entry) {
        model::assignHundredths(curve.texts[entry], hundredths[entry]);
        curve.values[entry] = hundredths[entry] / 100.0L;
        curve.hundredths[entry] = static_cast<long>(hundredths[entry]);
    }
}

void publish(PerMilleModel::Curve &curve,
             const std::array<long double, PerMilleModel::EntryCount> &values)
{
    for (int entry = 0; entry < PerMilleModel::EntryCount; ++entry) {
        model::assignText(curve.texts[entry], values[entry]);
        // Every level already is the value of its text.
        curve.values[entry] = values[entry];
        curve.hundredths[entry] = std::lround(values[entry] * 100);
    }
}

void clear(PerMilleModel::Curve &curve)
{
    curve.texts.assign(PerMilleModel::EntryCount, "0,00");
    curve.values.fill(0.0L);
    curve.hundredths.fill(0);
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
    for (Curve *curve : {&m_curve, &m_bandLow, &m_bandHigh}) {
        clear(*curve);
    }
}

void PerMilleModel::ComputeCurve()
{
    if (!m_hasData) {
        return;
    }
    computeInto(m_curve, m_rules);
    if (m_bandShown) {
        computeInto(m_bandLow, model::mostFavourable(m_rules));
        computeInto(m_bandHigh, model::leastFavourable(m_rules));
    }
}

void PerMilleModel::computeInto(Curve &curve, const model::EstimateRules &rules) const
{
    const CurveInputs inputs = curveInputs(m_person, rules);
    const bool peakAfter30 = m_maxAtMinutes == 30;
    HundredthLevels counted;
    applyDrinks(counted, m_slotGrams, peakAfter30, inputs);
    if (counted.exact()) {
        publish(curve, counted.counts());
        return;
    }
    TextLevels huge;
    applyDrinks(huge, m_slotGrams, peakAfter30, inputs);
    publish(curve, huge.values());
}

bool PerMilleModel::SetBandShown(bool shown)
{
    if (shown == m_bandShown) {
        return false;
    }
    m_bandShown = shown;
    return true;
}

model::BodyWaterFactor PerMilleModel::Factor() const
{
    return model::bodyWaterFactor(m_person.Sex, m_person.Weight, m_rules);
}

std::vector<std::string> PerMilleModel::PerMilleTexts() const
{
    return {m_curve.texts.begin(), m_curve.texts.begin() + SlotCount};
}

void PerMilleModel::BuildTimeLabels()
{
    m_timeLabels.clear();
    for (int slot = 0; slot < SlotCount; ++slot) {
        m_timeLabels.push_back(clockText((m_timeStart * 60 + 30 * slot) % MinutesPerDay));
    }
}
