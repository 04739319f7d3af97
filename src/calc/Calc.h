#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// zechwert-calc: the per-mille estimate of Zechwert for scripts. Reads the
// user's stored settings and never writes them.
namespace calc {

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitBadArgument = 2;

QString usageText();
// The program name with its version, then the copyright line.
QString versionText();

// Throws ArgumentError when the output path of the option leads into the
// folder of the settings file storeFile.
void refuseStoreFolder(const QString &option, const QString &path, const QString &storeFile);

// Whether these arguments ask for a picture, which needs a QGuiApplication.
bool needsPicture(const QStringList &arguments);

// Draws without a desktop unless the user chose a platform plugin.
void useOffscreenUnlessChosen();

// Runs the tool on the arguments (without the program name) and returns the
// exit status.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace calc
