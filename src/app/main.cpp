#include "app/Unit1.h"
#include "diagram/Unit2.h"
#include "platform/Application.h"
#include "platform/RegistryStore.h"
#include "settings/Global.h"

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    AppSettings settings;
    DrinkTable drinks;
    platform::RegistryStore store;

    TfrmMain frmMain(settings, drinks, store);
    // Owned by the main window, so it stays in front of it and ends with it.
    TfrmDiag frmDiag(settings, &frmMain);
    frmMain.SetDiagWindow(&frmDiag);
    frmDiag.SetMainWindowLink(&frmMain);

    frmMain.show();
    return QApplication::exec();
}
