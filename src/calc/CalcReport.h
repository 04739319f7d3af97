// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/CalcArguments.h"
#include "model/PerMille.h"
#include "settings/Settings.h"

#include <nlohmann/json.hpp>
#include <string>

namespace calc {

// The model as the windows would hold it after these drinks: the command
// line where it speaks, the stored settings elsewhere. The curve is computed.
// Throws ArgumentError for a time label that the start hour does not have.
PerMilleModel buildModel(const CalcRequest &request, const AppSettings &settings);

// One line per slot: time label, two blanks, per-mille text.
std::string textReport(const PerMilleModel &model);
// The slots, the peak and the "from here on" slots of the main window's
// answer, belowLimit and zero; each with its texts, its number and its
// minutes after the start hour. Then the settings the curve was computed
// with, and with the band shown its low and high numbers.
nlohmann::ordered_json jsonReport(const PerMilleModel &model);

} // namespace calc
