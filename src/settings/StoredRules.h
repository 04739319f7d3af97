// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/EstimateRules.h"
#include "settings/Settings.h"

// The estimate rules as the settings keep them.
model::EstimateRules storedRules(const AppSettings &settings);
void keepRules(AppSettings &settings, const model::EstimateRules &rules);
// A stored value outside its range goes back to its default.
void keepRulesInRange(AppSettings &settings);
