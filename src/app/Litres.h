// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The litres behind the items of the litres chooser, by item index; the
// first ten keep their places, a pint, a bottle of wine and a litre follow.
inline constexpr std::array<float, 13> LitresTable{0.02f, 0.04f, 0.1f, 0.15f,  0.2f,  0.25f, 0.3f,
                                                   0.33f, 0.4f,  0.5f, 0.568f, 0.75f, 1.0f};

// The item texts, in the order of LitresTable.
QStringList litresItemTexts();

// The longest text the chooser takes as typed: room for leading zeros and
// a fourth decimal, which is refused with a message rather than cut off.
constexpr int TypedLitresMaxLength = 8;

// What the user reads when a typed amount is refused.
inline constexpr char LitresRangeError[] = "Ungültige Literangabe ! Erlaubt sind 0,01 bis 5 Liter.";

// A typed amount: 0,01 to 5 litres, a comma or a point, at most three
// decimals; blanks around it are ignored. None for anything else.
std::optional<float> readTypedLitres(const QString &text);

// A typed amount written as the items are ("1.5" and "1,50" become "1,5",
// ",5" becomes "0,5"); none where readTypedLitres() has none.
std::optional<QString> typedLitresText(const QString &text);

// The litres of an item text, or of a typed amount.
std::optional<float> litresOf(const QString &text);
