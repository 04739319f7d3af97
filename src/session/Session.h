// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "evening/EveningFile.h"
#include "model/PerMille.h"
#include "session/Intake.h"

#include <QObject>
#include <cstdint>
#include <optional>

// One evening: the person, the drinks entered and the curve they give. It
// computes the curve whenever something it depends on changes, and tells
// the windows, which only show it.
class Session : public QObject {
    Q_OBJECT

public:
    explicit Session(QObject *parent = nullptr);

    const PerMilleModel &model() const { return m_model; }
    const IntakeList &intake() const { return m_intake; }
    // How often the curve was computed; each change computes it once.
    int curveComputations() const { return m_curveComputations; }

    // What would be kept of the evening in a file.
    evening::Evening evening() const;
    // Takes the file's person, start hour, peak delay, limit and drinks in
    // place of all there is, computes once and tells everyone.
    void openEvening(const evening::Evening &evening);

    // The drink's grams go into its slot and the entry into the list, which
    // keeps the litres and the strength.
    void addDrink(const IntakeEntry &entry, float litres, float strength);
    // Every entry of the slot and its grams go; the last one empties the model.
    void clearSlot(std::uint8_t slot);
    void clearAll();

    // 0 man, 1 woman; any other index keeps the sex. Computes in any case.
    void setSex(int index);
    void setWeight(std::uint8_t kilograms);
    // The values the settings give before the windows show the evening: set
    // without computing and told to nobody, as nothing shows them yet. A limit
    // outside 0..3 keeps the one there is.
    void applyStored(const TPerson &person, std::uint8_t startHour, std::optional<float> limit);
    // 30 or 60, computed and told also when it stays; anything else shows the
    // error box and changes nothing.
    void setMaxAtMinutes(std::uint8_t minutes);
    // Also gives every entry the time text of its slot again.
    void setTimeStart(std::uint8_t hour);
    void setLimitAt(float limit);
    // The estimate rules; computed and told as a change of the person is.
    void setRules(const model::EstimateRules &rules);
    // The stored rules and range, set as applyStored sets its values.
    void applyStoredRules(const model::EstimateRules &rules, bool bandShown);
    // The range ("Spanne") on or off; computed and told.
    void setBandShown(bool shown);

    // The grams of a drink without an entry, kept until the next computation.
    void addGrams(std::uint8_t slot, float litres, float strength);
    // Drops the grams of the slot without an entry and without computing.
    void clearGrams(std::uint8_t slot);
    // Computes the curve again, when there is data.
    void recalculate();

Q_SIGNALS:
    // The curve was computed again, or emptied.
    void curveChanged();
    // The list of drinks entered changed.
    void intakeChanged();
    // The start hour changed; the model's time labels are the new times.
    void startHourChanged();
    // The limit was set; moved tells whether it took another value.
    void limitChanged(bool moved);
    // An evening from a file replaced everything; the windows show its
    // person, start hour and peak delay.
    void eveningOpened();

private:
    void computeCurve();

    PerMilleModel m_model;
    IntakeList m_intake;
    int m_curveComputations = 0;
};
