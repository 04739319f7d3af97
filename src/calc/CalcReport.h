#pragma once

#include "calc/CalcArguments.h"
#include "model/PerMille.h"
#include "settings/Settings.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace calc {

// The model as the windows would hold it after these drinks: the command
// line where it speaks, the stored settings elsewhere. The curve is computed.
// Throws ArgumentError for a time label that the start hour does not have.
PerMilleModel buildModel(const CalcRequest &request, const AppSettings &settings);

// The first slot with the highest value; none while every slot is "0,00".
std::optional<int> peakSlot(const QStringList &perMilleTexts);
// The first slot after `after` whose value lies below the limit.
std::optional<int> firstSlotBelow(const QStringList &perMilleTexts, int after, float limit);
// The first slot after `after` that holds "0,00".
std::optional<int> firstZeroSlot(const QStringList &perMilleTexts, int after);

// One line per slot: time label, two blanks, per-mille text.
QString textReport(const PerMilleModel &model);
// A header and one row per slot: number, time label, per-mille text, parted
// by semicolons, lines ended by CR LF, as German spreadsheets read it.
QString csvReport(const PerMilleModel &model);
// The slots, the peak, the first slot below the limit after it and the first
// zero after it; each with its texts, its number and its minutes after the
// start hour.
nlohmann::ordered_json jsonReport(const PerMilleModel &model);

} // namespace calc
