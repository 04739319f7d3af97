// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/CalcArguments.h"
#include "evening/EveningFile.h"
#include "settings/Settings.h"

#include <string>

// The evening files of --abend and --save-abend.
namespace calc {

// The evening of --abend, from its file or, for "-", from standard input.
evening::Evening readEvening(const std::string &path);

// The request with the evening's values where the command line gives none;
// drinks on the command line take the place of the file's.
CalcRequest withEvening(const CalcRequest &request, const evening::Evening &evening);

// The name a drink goes by: its own, else that of the first stored drink of
// its strength, else "Getränk".
std::string drinkName(const DrinkRequest &drink, const DrinkTable &drinks);

// The evening the model was built from, drinks in slot order, as the
// program would keep it. Throws ArgumentError naming --save-abend when the
// file would not read back, as for a drink name with a line end.
evening::Evening eveningOf(const CalcRequest &request, const PerMilleModel &model,
                           const DrinkTable &drinks);

} // namespace calc
