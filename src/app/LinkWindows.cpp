// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LinkWindows.h"

#include "app/MainWindow.h"
#include "desktop/WindowFrame.h"
#include "diagram/DiagramWindow.h"

void linkWindows(TfrmMain &main, TfrmDiag &diag)
{
    QObject::connect(&main, &TfrmMain::firstShown, &diag, &QWidget::show);
    QObject::connect(&main, &TfrmMain::storingSettings, &diag, &TfrmDiag::StoreGeometry);
}

void bringWindowsToFront(TfrmMain &main, TfrmDiag &diag)
{
    // The keys go to the main window, where the user types.
    desktop::showInFront(&main);
    if (diag.isVisible())
        desktop::showOwnedInFront(&diag);
    main.activateWindow();
}
