// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LinkWindows.h"

#include "app/MainWindow.h"
#include "desktop/WindowFrame.h"
#include "diagram/DiagramWindow.h"

void linkWindows(TfrmMain &main, TfrmDiag &diag)
{
    main.SetDiagWindow(&diag);
    QObject::connect(&diag, &TfrmDiag::startHourChanged, &main, &TfrmMain::followStartHour);
    QObject::connect(&diag, &TfrmDiag::curveChanged, &main, &TfrmMain::UpDateGZechwert);
    QObject::connect(&diag, &TfrmDiag::limitChanged, &main, &TfrmMain::UpDateAuskunft);
}

void bringWindowsToFront(TfrmMain &main, TfrmDiag &diag)
{
    platform::bringToFront(&main);
    if (diag.isVisible())
        platform::bringToFront(&diag);
}
