// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/CalcArguments.h"
#include "calc/CalcOutput.h"

#include <optional>
#include <string>
#include <vector>

// zechwert-calc: the per-mille estimate of Zechwert for scripts. Reads the
// user's stored settings and never writes them.
namespace calc {

class Drawing;

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitBadArgument = 2;

std::string usageText();
// The program name with its version, then the copyright line.
std::string versionText();

// Writes the message to err, one line each with the program's name, and
// the hint to --help for a bad argument; returns status.
int reportError(Output &err, const std::string &message, int status);

// The program's arguments (without its name) as UTF-8.
std::vector<std::string> commandLineArguments(int argc, char *argv[]);

// The arguments parsed once; nothing after reporting a bad one.
std::optional<CalcRequest> parseCommandLine(const std::vector<std::string> &arguments, Output &err);

// Whether the request asks for a picture or a page, which need QtGui.
bool needsDrawing(const CalcRequest &request);

// Draws without a desktop, whatever platform the environment names: the
// picture and the page need none, and one that cannot start would abort.
void useOffscreenPlatform();

// Runs the request and returns the exit status. drawing may be null when
// the request asks for no picture and no page.
int run(const CalcRequest &request, Output &out, Output &err, Drawing *drawing);
// The same for the arguments (without the program name).
int run(const std::vector<std::string> &arguments, Output &out, Output &err, Drawing *drawing);

// run with the drawing part linked in (the library zw_calc).
int run(const std::vector<std::string> &arguments, Output &out, Output &err);

} // namespace calc
