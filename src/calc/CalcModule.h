// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/CalcArguments.h"
#include "calc/CalcOutput.h"

namespace calc {

// Loads the drawing module and runs the request in it; reports a module
// that cannot be loaded as a failure. The module is looked for beside the
// program (the build tree), then in the program's library folder relative to
// its own folder (an installation): only the program's own place counts,
// never the environment or the current folder.
int runInDrawingModule(char *argv[], const CalcRequest &request, Output &out, Output &err);

} // namespace calc
