// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The two options that only print a text and end the program. They are
// answered before the single-instance lock and before any window, so that
// they work beside a running copy and without a desktop.
namespace app {

QString usageText();
// The program name with its version, then the copyright line.
QString versionText();

// The text that "--help" (or "-h") or "--version" asks for, wherever it stands; the
// first of them counts. None for every other command line.
std::optional<QString> requestedInformation(const QStringList &argumentsAfterProgram);

// The evening file to open: the last argument that is no option and not
// the leading "ns"; empty when there is none.
QString eveningFileArgument(const QStringList &argumentsAfterProgram);

} // namespace app
