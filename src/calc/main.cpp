// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Calc.h"
#include "calc/CalcModule.h"

#include <QCoreApplication>
#include <QFile>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);

    // Unbuffered, so that a failed write (a full disk) reaches the stream's status.
    QFile standardOutput;
    QFile standardError;
    standardOutput.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    standardError.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    QTextStream out(&standardOutput);
    QTextStream err(&standardError);

    const std::optional<calc::CalcRequest> request = calc::parseCommandLine(arguments, err);
    if (!request)
        return calc::ExitBadArgument;
    // The picture and the page need QtGui and fonts; the text output loads none of them.
    if (calc::needsDrawing(*request))
        return calc::runInDrawingModule(argv, *request, out, err);
    // Qt sees the program name only: a file name such as -platform is ours,
    // not an option of Qt's.
    int applicationArgc = 1;
    QCoreApplication application(applicationArgc, argv);
    return calc::run(*request, out, err, nullptr);
}
