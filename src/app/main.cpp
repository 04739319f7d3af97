#include "app/Startup.h"
#include "app/LinkWindows.h"
#include "app/MainWindow.h"
#include "diagram/DiagramWindow.h"
#include "platform/Application.h"
#include "platform/InstanceLock.h"
#include "platform/RegistryStore.h"
#include "settings/Settings.h"

int main(int argc, char **argv)
{
    // A second start of the same program ends here, silently.
    const platform::InstanceLock instanceLock(
        startup::singleInstanceName(startup::programFile(argv[0])));
    if (instanceLock.state() == platform::InstanceLock::State::TakenByOther)
        return 0;

    platform::Application app(argc, argv);
    startup::initialiseApplication(app, instanceLock);
    AppSettings settings;
    DrinkTable drinks;
    platform::RegistryStore store;

    TfrmMain frmMain(settings, drinks, store);
    // Owned by the main window, so it stays in front of it and ends with it.
    TfrmDiag frmDiag(settings, &frmMain);
    linkWindows(frmMain, frmDiag);

    if (startup::splashWanted(QCoreApplication::arguments().mid(1)))
        startup::showSplashScreen();
    frmMain.show();
    return QApplication::exec();
}
