// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// One drink as entered. Every text starts with two blanks.
struct IntakeEntry {
    std::uint8_t Slot = 0;
    QString TimeText;   // at most 7 characters
    QString DrinkText;  // at most 255 characters
    QString LitresText; // at most 7 characters
    // What the grams came from, so that the evening can be kept.
    float Litres = 0.0f;
    float Strength = 0.0f;
};

// Sorted by Slot after every change.
using IntakeList = std::vector<IntakeEntry>;

constexpr int TimeTextMaxLength = 7;
constexpr int DrinkTextMaxLength = 255;
// Two blanks and the longest amount as the litres chooser writes it.
constexpr int LitresTextMaxLength = 7;

// An entry's TimeText for the clock time of its slot.
inline QString intakeTimeText(const QString &clockTime)
{
    return (QStringLiteral("  ") + clockTime).left(TimeTextMaxLength);
}
