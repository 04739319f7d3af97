// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/Settings.h"

namespace store {
class RegistryStore;
}

// Moves AppSettings and the DrinkTable to and from the user's store under the
// key \Software\Norwin\Zechwert. Both throw core::UserError with the
// German message when something fails; LoadSettings still reads every value
// it can before it throws. LoadSettings writes the key at once when it is
// missing, except on a read-only store, which it never changes.
void LoadSettings(store::RegistryStore &store, AppSettings &settings, DrinkTable &drinks);
void SaveSettings(store::RegistryStore &store, const AppSettings &settings,
                  const DrinkTable &drinks);

// Whether the store holds a position of either window, as after any run that
// ended with a save.
bool HasStoredWindowPosition(const store::RegistryStore &store);
