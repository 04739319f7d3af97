// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Session.h"

#include "core/TextRules.h"

#include <algorithm>

namespace {

// Keeps each entered drink twice, as grams in the model's slots and as an entry in a list sorted
// by slot, and changes both together. Most setters change the model, compute the curve and then
// send signals, so that listeners read finished values. Values from the settings and grams without
// an entry go into the model silently and count at the next computation. An evening is saved from
// the list, and opening one rebuilds both the model and the list.
const QString twoBlanks = QStringLiteral("  ");

std::string drinkName(const QString &drinkText)
{
    // The blanks belong to the list's display and are not saved; openEvening puts them back. An
    // entry with nothing after them gets a general name.
    const QString name = drinkText.startsWith(twoBlanks) ? drinkText.mid(2) : drinkText;
    return name.isEmpty() ? std::string("Getränk") : name.toStdString();
}

} // namespace

Session::Session(QObject *parent) : QObject(parent)
{
}

evening::Evening Session::evening() const
{
    evening::Evening kept = evening::eveningOf(m_model);
    for (const IntakeEntry &entry : m_intake)
        kept.drinks.push_back(
            {entry.Slot, drinkName(entry.DrinkText), entry.Litres, entry.Strength});
    return kept;
}

void Session::openEvening(const evening::Evening &evening)
{
    // Emptied first, so that the grams of the evening before do not mix with the new ones.
    m_model.ClearAll();
    m_model.Person() = {evening.sex, evening.weight};
    m_model.Rules() = evening.rules;
    m_model.SetMaxAtMinutes(evening.peakMinutes);
    // Must come before the loop, which takes each entry's time text from the labels of this start
    // hour.
    m_model.SetTimeStart(evening.startHour);
    const bool limitMoved = m_model.SetLimitAt(evening.limit);
    m_intake.clear();
    for (const evening::Drink &drink : evening.drinks) {
        m_model.AddDrink(drink.slot, drink.litres, drink.strength);
        m_intake.push_back(
            {drink.slot,
             intakeTimeText(QString::fromStdString(m_model.TimeLabels().at(drink.slot))),
             QString::fromStdString(
                 core::leftWhole("  " + drink.name, static_cast<std::size_t>(DrinkTextMaxLength))),
             (twoBlanks + QString::fromStdString(evening::litresText(drink.litres)))
                 .left(LitresTextMaxLength),
             drink.litres, drink.strength});
    }
    // The file may hold its drinks in any order. The stable sort keeps drinks of one slot in file
    // order, as addDrink keeps them in order of entry.
    std::stable_sort(m_intake.begin(), m_intake.end(),
                     [](const IntakeEntry &a, const IntakeEntry &b) { return a.Slot < b.Slot; });
    computeCurve();
    // Sent only now that model, list and curve all belong to the new evening.
    Q_EMIT eveningOpened();
    Q_EMIT startHourChanged();
    Q_EMIT limitChanged(limitMoved);
    Q_EMIT intakeChanged();
    Q_EMIT curveChanged();
}

void Session::computeCurve()
{
    if (!m_model.HasData())
        return;
    m_model.ComputeCurve();
    ++m_curveComputations;
}

void Session::recalculate()
{
    computeCurve();
    // Sent even when there was no data to compute, so that an emptied curve is shown too.
    Q_EMIT curveChanged();
}

void Session::addGrams(std::uint8_t slot, float litres, float strength)
{
    m_model.AddDrink(slot, litres, strength);
}

void Session::clearGrams(std::uint8_t slot)
{
    m_model.ClearSlot(slot);
}

void Session::addDrink(const IntakeEntry &entry, float litres, float strength)
{
    m_model.AddDrink(entry.Slot, litres, strength);
    IntakeEntry kept = entry;
    kept.Litres = litres;
    kept.Strength = strength;
    // By slot, after the entries already there for it.
    const auto later = std::upper_bound(
        m_intake.begin(), m_intake.end(), entry.Slot,
        [](std::uint8_t slot, const IntakeEntry &other) { return slot < other.Slot; });
    // With slots 1, 3, 3, 5 in the list, a new drink for slot 3 goes in before the 5.
    m_intake.insert(later, kept);
    recalculate();
    Q_EMIT intakeChanged();
}

void Session::clearSlot(std::uint8_t slot)
{
    std::erase_if(m_intake, [slot](const IntakeEntry &entry) { return entry.Slot == slot; });
    Q_EMIT intakeChanged();
    m_model.ClearSlot(slot);
    // Also drops grams that addGrams put into other slots without an entry.
    if (m_intake.empty())
        m_model.ClearAll();
    recalculate();
}

void Session::clearAll()
{
    m_intake.clear();
    m_model.ClearAll();
    Q_EMIT curveChanged();
    Q_EMIT intakeChanged();
}

void Session::setSex(int index)
{
    if (index == 0)
        m_model.Person().Sex = TSex::Men;
    else if (index == 1)
        m_model.Person().Sex = TSex::Woman;
    recalculate();
}

void Session::setWeight(std::uint8_t kilograms)
{
    m_model.Person().Weight = kilograms;
    recalculate();
}

void Session::applyStored(const TPerson &person, std::uint8_t startHour, std::optional<float> limit)
{
    m_model.Person() = person;
    m_model.SetTimeStart(startHour);
    if (limit)
        m_model.SetLimitAt(*limit);
}

void Session::setRules(const model::EstimateRules &rules)
{
    m_model.Rules() = rules;
    recalculate();
}

void Session::applyStoredRules(const model::EstimateRules &rules, bool bandShown)
{
    m_model.Rules() = rules;
    m_model.SetBandShown(bandShown);
}

void Session::setBandShown(bool shown)
{
    // The model's answer decides: without a true from it nothing is computed or told.
    if (m_model.SetBandShown(shown))
        recalculate();
}

void Session::setMaxAtMinutes(std::uint8_t minutes)
{
    // False from the model can also mean that the value was already set, so the current value is
    // compared. With 30 set, another 30 still computes, while 45 differs from it and is refused.
    const bool refused = !m_model.SetMaxAtMinutes(minutes) && m_model.MaxAtMinutes() != minutes;
    if (!refused)
        recalculate();
}

void Session::setTimeStart(std::uint8_t hour)
{
    if (!m_model.SetTimeStart(hour))
        return;
    // The drinks stay in their slots; only the clock times that the slots stand for have moved.
    for (IntakeEntry &entry : m_intake)
        entry.TimeText =
            intakeTimeText(QString::fromStdString(m_model.TimeLabels().at(entry.Slot)));
    computeCurve();
    Q_EMIT startHourChanged();
    Q_EMIT intakeChanged();
}

void Session::setLimitAt(float limit)
{
    Q_EMIT limitChanged(m_model.SetLimitAt(limit));
}
