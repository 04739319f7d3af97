// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Locale.h"
#include "calc/Calc.h"
#include "calc/drawing/CalcPage.h"

#include <QGuiApplication>
#include <clocale>
#include <unistd.h>

// zechwert-calc runs this program in its own place, with its whole command
// line and its own name, when a picture or a page is asked for; it runs the
// whole request, the text output too.
int main(int argc, char *argv[])
{
    std::setlocale(LC_ALL, "");
    calc::Output out(STDOUT_FILENO);
    calc::Output err(STDERR_FILENO);
    const std::optional<calc::CalcRequest> request =
        calc::parseCommandLine(calc::commandLineArguments(argc, argv), err);
    int status = calc::ExitBadArgument;
    if (request) {
        calc::useOffscreenPlatform();
        // Qt sees the program name only, so no argument is taken for a Qt option.
        int applicationArgc = 1;
        QGuiApplication application(applicationArgc, argv);
        // The page shows the limit with the separator of Qt's locale, as the program prints it.
        bridge::setUserLocale(QLocale::system());
        calc::GuiDrawing drawing(out);
        status = calc::run(*request, out, err, &drawing);
    }
    out.flush();
    err.flush();
    return status;
}
