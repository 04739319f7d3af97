// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Locale.h"
#include "calc/Calc.h"
#include "calc/CalcDrawing.h"
#include "calc/drawing/CalcPage.h"

#include <QGuiApplication>

// The entry point that zechwert-calc looks up after loading this module.
extern "C" __attribute__((visibility("default"))) int
zechwertCalcDraw(char *argv[], const calc::CalcRequest &request, calc::Output &out,
                 calc::Output &err)
{
    static_assert(std::is_same_v<decltype(&zechwertCalcDraw), calc::DrawingEntry>);
    calc::useOffscreenUnlessChosen();
    // Qt sees the program name only, as in the program itself.
    int applicationArgc = 1;
    QGuiApplication application(applicationArgc, argv);
    // The page shows the limit with the separator of Qt's locale, as the program prints it.
    platform::setUserLocale(QLocale::system());
    calc::GuiDrawing drawing;
    return calc::run(request, out, err, &drawing);
}
