// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/EstimateRules.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The per-mille model: a person, the grams of alcohol per half-hour slot and
// the curve computed from them. No widgets: the diagram control holds one,
// and tests and the command-line tool use it directly.

struct TPerson {
    TSex Sex = TSex::Men;
    std::uint8_t Weight = 80;
};

// Texts are UTF-8. Per-mille text form: two decimals, decimal comma, half away from zero
// (decided on the value rounded to 18 significant digits), never "-0,00".
// Values that are not finite give "INF", "-INF" or "NAN".
std::string formatPerMille(long double value);
// Reads that form back (a comma as decimal separator); a text that is no
// number throws core::UserError.
long double parsePerMille(std::string_view text);

class PerMilleModel {
public:
    static constexpr int SlotCount = 97;  // slots 0..96
    static constexpr int EntryCount = 99; // entries 97 and 98 catch late rises

    // A computed curve: the texts, the values they read as, and whole
    // hundredths, all made together so that nobody reads the texts back.
    struct Curve {
        std::vector<std::string> texts;
        std::array<long double, EntryCount> values{};
        std::array<long, EntryCount> hundredths{};
    };

    PerMilleModel();

    TPerson &Person() { return m_person; }
    const TPerson &Person() const { return m_person; }
    // Body water rule, elimination and deficit; the defaults give the
    // Widmark curve. Written directly, as the person is, and used at the
    // next computation.
    model::EstimateRules &Rules() { return m_rules; }
    const model::EstimateRules &Rules() const { return m_rules; }

    bool HasData() const { return m_hasData; }
    float SlotGrams(int slot) const { return m_slotGrams.at(slot); }
    const Curve &CurrentCurve() const { return m_curve; }
    const std::vector<std::string> &CurveTexts() const { return m_curve.texts; }
    // The value each curve text reads as, and in whole hundredths.
    const std::array<long double, EntryCount> &CurveValues() const { return m_curve.values; }
    const std::array<long, EntryCount> &CurveHundredths() const { return m_curve.hundredths; }

    // The range ("Spanne"): with it shown, each computation also gives the
    // lowest and the highest curve of the forensic range for the person's
    // body water rule. True on a change; the next computation fills it.
    bool BandShown() const { return m_bandShown; }
    bool SetBandShown(bool shown);
    const Curve &BandLow() const { return m_bandLow; }
    const Curve &BandHigh() const { return m_bandHigh; }
    const std::vector<std::string> &TimeLabels() const { return m_timeLabels; }

    std::uint8_t MaxAtMinutes() const { return m_maxAtMinutes; }
    // Returns true when the value changed; 30 and 60 only, anything else shows
    // the error box and keeps the value.
    bool SetMaxAtMinutes(std::uint8_t minutes);

    std::uint8_t TimeStart() const { return m_timeStart; }
    // Above 23 stored as 23; rebuilds the time labels. True on a change.
    bool SetTimeStart(std::uint8_t hour);

    float LimitAt() const { return m_limitAt; }
    // Accepted only strictly between 0 and 3. True on a change.
    bool SetLimitAt(float limit);

    void AddDrink(std::uint8_t slot, float litres, float strength);
    void ClearSlot(std::uint8_t slot);
    // Empties the model; the curve goes back to 99 x "0,00".
    void ClearAll();
    // Recomputes the curve from the grams; does nothing without data. A
    // weight of 0 is computed as 1 kg, so the divisor is never zero.
    void ComputeCurve();
    // The person's body water factor under the rules, and whether it was bounded.
    model::BodyWaterFactor Factor() const;
    // The 97 visible texts, slots 0..96.
    std::vector<std::string> PerMilleTexts() const;
    void BuildTimeLabels();

private:
    void computeInto(Curve &curve, const model::EstimateRules &rules) const;

    TPerson m_person;
    model::EstimateRules m_rules;
    std::array<float, EntryCount> m_slotGrams{};
    Curve m_curve;
    Curve m_bandLow;
    Curve m_bandHigh;
    bool m_bandShown = false;
    std::vector<std::string> m_timeLabels;
    bool m_hasData = false;
    std::uint8_t m_maxAtMinutes = 60;
    std::uint8_t m_timeStart = 12;
    float m_limitAt = 0.8f;
};
