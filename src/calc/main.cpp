// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Calc.h"
#include "calc/CalcDrawingProgram.h"
#include "core/Utf8.h"

#include <clocale>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // The user's locale, as a Qt program takes it: the C library's own
    // messages come in the user's language.
    std::setlocale(LC_ALL, "");
    calc::Output out(STDOUT_FILENO);
    calc::Output err(STDERR_FILENO);
    const std::optional<calc::CalcRequest> request =
        calc::parseCommandLine(calc::commandLineArguments(argc, argv), err);
    int status = calc::ExitBadArgument;
    // The picture and the page need QtGui and fonts; the text output loads no Qt at all.
    if (request)
        status = calc::needsDrawing(*request) ? calc::runDrawingProgram(argv, err)
                                              : calc::run(*request, out, err, nullptr);
    out.flush();
    err.flush();
    return status;
}
