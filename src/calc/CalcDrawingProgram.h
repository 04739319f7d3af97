// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/CalcOutput.h"

namespace calc {

// Replaces this process with the drawing program, handing it the whole
// command line, so that it runs the request with QtGui in a process of its
// own. Returns only when the program cannot be started, having reported it.
// The program is looked for beside this one (the build tree), then in the
// program folder of the installation relative to this one's folder: only
// the program's own place counts, never PATH, the environment or the
// current folder.
int runDrawingProgram(char *argv[], Output &err);

} // namespace calc
