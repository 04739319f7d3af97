// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/PerMille.h"

#include <string>

// A header and one row per slot: number, time label, per-mille text, parted
// by semicolons, lines ended by CR LF, as German spreadsheets read it; with
// the range shown, its low and high texts follow. The tool prints it, the
// main window exports it.
std::string curveCsv(const PerMilleModel &model);
