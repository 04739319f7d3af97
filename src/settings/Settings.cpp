// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Settings.h"

// Resets the drink table; defaults fill only rows 0 and 1, so clear first.
void ClearDrinkTable(DrinkTable &table)
{
    table.fill(DrinkDefinition{});
}

void PutDefaultDrinks(DrinkTable &table)
{
    table[0] = {"Bier", 5.0f};
    table[1] = {"Wein", 10.0f};
}
