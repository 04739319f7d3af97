// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/EveningFiles.h"
#include "app/LinkWindows.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "desktop/Application.h"
#include "desktop/Platform.h"
#include "diagram/DiagramWindow.h"
#include "instance/InstanceLock.h"
#include "instance/InstanceRaise.h"
#include "instance/QuitSignals.h"
#include "session/Session.h"
#include "settings/Settings.h"
#include "store/RegistryStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>

namespace {

QStringList argumentsAfterProgram(int argc, char **argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

// Status 1 when standard output cannot take the text, as on a full disk.
int printText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const bool written = std::fwrite(bytes.constData(), 1, bytes.size(), stdout) ==
                         static_cast<std::size_t>(bytes.size());
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

// The evening file for the running copy, absolute, as the file system takes it.
QByteArray handedOverPath(const QStringList &arguments)
{
    const QString file = app::eveningFileArgument(arguments);
    return file.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(file).absoluteFilePath());
}

} // namespace

int main(int argc, char **argv)
{
    if (const auto text = app::requestedInformation(argumentsAfterProgram(argc, argv)))
        return printText(*text);

    // A second start of the same program shows nothing: it brings the
    // running copy to the front and ends.
    const QString instanceName = app::singleInstanceName(app::programFile(argv[0]));
    instance::InstanceLock instanceLock(instanceName);
    if (instanceLock.state() == instance::InstanceLock::State::TakenByOther) {
        instance::requestRaise(instanceLock.folder(), instanceName,
                               handedOverPath(argumentsAfterProgram(argc, argv)));
        return 0;
    }

    // Qt takes its platform from the command line when the application is made.
    desktop::PlatformArguments platformArguments(argc, argv, desktop::processEnvironment);
    desktop::Application app(platformArguments.count(), platformArguments.values());
    app::initialiseApplication(app, instanceLock);
    AppSettings settings;
    DrinkTable drinks;
    store::RegistryStore store;
    app::loadSettings(store, settings, drinks);

    Session session;
    TfrmMain frmMain(session, settings, drinks, store);
    // Owned by the main window, so it stays in front of it and ends with it.
    TfrmDiag frmDiag(settings, session, &frmMain);
    linkWindows(frmMain, frmDiag);
    // Age-based cleaners of /tmp would take the lock file of a long run.
    QTimer lockRefresh;
    QObject::connect(&lockRefresh, &QTimer::timeout, &lockRefresh,
                     [&instanceLock] { instanceLock.refresh(); });
    lockRefresh.start(instance::LockRefreshMs);
    const instance::RaiseListener raiseListener(instanceLock.folder(), instanceName);
    if (!raiseListener.problem().isEmpty())
        app::showStartProblem(raiseListener.problem());
    QObject::connect(&raiseListener, &instance::RaiseListener::raiseRequested, &frmMain,
                     [&frmMain, &frmDiag] { bringWindowsToFront(frmMain, frmDiag); });
    // Queued: the question about unsaved changes must not run inside the
    // socket's handler.
    QObject::connect(
        &raiseListener, &instance::RaiseListener::openRequested, &frmMain,
        [&frmMain](const QByteArray &path) { frmMain.evenings().open(QFile::decodeName(path)); },
        Qt::QueuedConnection);

    // A logout or kill ends the program as its close button does, with the
    // save, but asks nothing that its sender would not wait for.
    instance::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &instance::QuitSignals::quitRequested, &frmMain,
                     &TfrmMain::closeUnasked);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frmMain,
                     [&frmMain](QSessionManager &manager) {
                         if (!frmMain.FormCloseQuery())
                             manager.cancel();
                     });

    if (app::splashWanted(QCoreApplication::arguments().mid(1)))
        app::showSplashScreen();
    frmMain.show();
    // Qt has taken its own options out of these.
    const QString eveningFile = app::eveningFileArgument(QCoreApplication::arguments().mid(1));
    if (!eveningFile.isEmpty())
        frmMain.evenings().open(eveningFile);
    return QApplication::exec();
}
