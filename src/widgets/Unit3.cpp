/*
 * Names the info box, then runs it centred on a given frame and passes on that run's result.
 */
#include "widgets/Unit3.h"

TInfoBox3::TInfoBox3(QWidget *parent) : TInfoBox(parent)
{
    // Showing replaces the caption by "Info".
    setObjectName(QStringLiteral("InfoBox3"));
    setWindowTitle(QStringLiteral("InfoBox3"));
}

int ShowInfoBox(QWidget *mainWindow, const QRect &mainFrame)
{
    auto *box = new TInfoBox3(mainWindow);
    return box->ShowCentered(mainFrame);
}
