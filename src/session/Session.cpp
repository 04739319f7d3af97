// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Session.h"

#include <algorithm>

Session::Session(QObject *parent) : QObject(parent)
{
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
    // By slot, after the entries already there for it.
    const auto later = std::upper_bound(
        m_intake.begin(), m_intake.end(), entry.Slot,
        [](std::uint8_t slot, const IntakeEntry &other) { return slot < other.Slot; });
    m_intake.insert(later, entry);
    recalculate();
    Q_EMIT intakeChanged();
}

void Session::clearSlot(std::uint8_t slot)
{
    std::erase_if(m_intake, [slot](const IntakeEntry &entry) { return entry.Slot == slot; });
    Q_EMIT intakeChanged();
    m_model.ClearSlot(slot);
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

void Session::setMaxAtMinutes(std::uint8_t minutes)
{
    const bool refused = !m_model.SetMaxAtMinutes(minutes) && m_model.MaxAtMinutes() != minutes;
    if (!refused)
        recalculate();
}

void Session::setTimeStart(std::uint8_t hour)
{
    if (!m_model.SetTimeStart(hour))
        return;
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
