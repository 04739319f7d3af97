// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Calc.h"
#include "calc/CalcModule.h"
#include "core/Utf8.h"

#include <clocale>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // The user's locale, as a Qt program takes it: the C library's own
    // messages come in the user's language.
    std::setlocale(LC_ALL, "");
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index)
        arguments.push_back(platform::validUtf8(argv[index]));

    calc::Output out(STDOUT_FILENO);
    calc::Output err(STDERR_FILENO);
    const std::optional<calc::CalcRequest> request = calc::parseCommandLine(arguments, err);
    int status = calc::ExitBadArgument;
    // The picture and the page need QtGui and fonts; the text output loads no Qt at all.
    if (request)
        status = calc::needsDrawing(*request) ? calc::runInDrawingModule(argv, *request, out, err)
                                              : calc::run(*request, out, err, nullptr);
    out.flush();
    err.flush();
    return status;
}
