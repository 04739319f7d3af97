// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/CalcArguments.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

// zechwert-calc: the per-mille estimate of Zechwert for scripts. Reads the
// user's stored settings and never writes them.
namespace calc {

class Drawing;

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitBadArgument = 2;

QString usageText();
// The program name with its version, then the copyright line.
QString versionText();

// Throws ArgumentError when the output path of the option leads into the
// folder of the settings file storeFile.
void refuseStoreFolder(const QString &option, const QString &path, const QString &storeFile);

// Writes the message to err, one line each with the program's name, and
// the hint to --help for a bad argument; returns status.
int reportError(QTextStream &err, const QString &message, int status);

// The arguments parsed once; nothing after reporting a bad one.
std::optional<CalcRequest> parseCommandLine(const QStringList &arguments, QTextStream &err);

// Whether the request asks for a picture or a page, which need QtGui.
bool needsDrawing(const CalcRequest &request);

// Draws without a desktop unless the user chose a platform plugin.
void useOffscreenUnlessChosen();

// Runs the request and returns the exit status. drawing may be null when
// the request asks for no picture and no page.
int run(const CalcRequest &request, QTextStream &out, QTextStream &err, Drawing *drawing);
// The same for the arguments (without the program name).
int run(const QStringList &arguments, QTextStream &out, QTextStream &err, Drawing *drawing);

// run with the drawing part linked in (the library zw_calc).
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace calc
