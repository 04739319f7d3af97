// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "app/WindowPositions.h"
#include "core/Errors.h"
#include "core/ProgramInfo.h"
#include "desktop/Application.h"
#include "desktop/MessageBox.h"
#include "desktop/Screen.h"
#include "desktop/WindowPlacement.h"
#include "graphics/Images.h"
#include "instance/InstanceLock.h"
#include "settings/SettingsStore.h"
#include "store/RegistryStore.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QWindow>
#include <chrono>
#include <thread>

// Resources of a static library are registered by hand, outside any namespace.
static void registerIconResources()
{
    // The argument is the base name of the .qrc file, not a path.
    Q_INIT_RESOURCE(icons);
}

namespace app {
namespace {

using namespace std::chrono_literals;

constexpr auto SleepStep = 10ms;
constexpr auto ExposePollStep = 5ms;
// Upper limit for the wait in paintAtOnce, so that a window which is never exposed cannot hold up
// the start.
constexpr int ExposeTimeoutMs = 1000;

// Each picture in the folder becomes one size of the same icon, from which Qt picks the best
// match. The resources must be registered first, or the folder is empty.
void setProgramIcon()
{
    QIcon icon;
    for (const QFileInfo &size : QDir(QStringLiteral(":/icons")).entryInfoList())
        icon.addPixmap(graphics::readPng(size.filePath()));
    QApplication::setWindowIcon(icon);
}

// The native handle is null until the window has been created, which show() brings about.
bool isExposed(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    return handle != nullptr && handle->isExposed();
}

// Shows the window and puts its pixels on the screen before returning.
void paintAtOnce(QWidget &window)
{
    window.show();
    // The window system maps and exposes the window in its own time; only
    // after that does painting reach the screen.
    const QDeadlineTimer deadline(ExposeTimeoutMs);
    // Events must run here for the expose to arrive; user input stays queued. The second check
    // skips the sleep once the events have exposed the window.
    while (!isExposed(window) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!isExposed(window))
            std::this_thread::sleep_for(ExposePollStep);
    }
    // repaint() draws now instead of queueing an update, and sync() hands the result to the window
    // system. The splash wait that follows handles no events, so a queued update would come too
    // late.
    window.repaint();
    QGuiApplication::sync();
}

// A problem does not mean that there is no lock: in state Held another lock file is in use and is
// named, otherwise the program runs unprotected.
QString lockProblemText(const instance::InstanceLock &lock)
{
    QString text = QStringLiteral("Die Sperre gegen einen zweiten Start von Zechwert ließ sich "
                                  "nicht wie vorgesehen einrichten:\n") +
                   lock.problem();
    if (lock.state() == instance::InstanceLock::State::Held) {
        text += QStringLiteral("\nZechwert verwendet stattdessen „%1“.").arg(lock.lockFile());
    } else {
        text += QStringLiteral("\nZechwert läuft ohne diese Sperre; ein zweiter Start wird "
                               "nicht verhindert.");
    }
    return text;
}

} // namespace

// "/opt/ZECHWERT.x86.bin" gives "PREVINST: Zechwert". Without a dot indexOf returns -1, and
// left(-1) keeps the whole name.
QString singleInstanceName(const QString &programFile)
{
    const QString fileName = QFileInfo(programFile).fileName();
    const QString base = fileName.left(fileName.indexOf(u'.'));
    return QStringLiteral("PREVINST: ") + base.left(1) + base.mid(1).toLower();
}

QString programFile(const char *argv0)
{
    // The link target is empty where /proc is not available.
    const QString running = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return running.isEmpty() ? QFile::decodeName(argv0) : running;
}

void initialiseApplication(QApplication &app, const instance::InstanceLock &lock)
{
    // The name, not the display name: Qt would add a display name to every
    // window title.
    registerIconResources();
    app.setApplicationName(QString::fromLatin1(desktop::ApplicationTitle));
    app.setDesktopFileName(QString::fromUtf8(AppId));
    // Before the lock's report, which comes before any window and shows it.
    setProgramIcon();
    if (!lock.problem().isEmpty())
        showStartProblem(lockProblemText(lock));
}

void showStartProblem(const QString &text)
{
    desktop::showMessage(text, QString::fromLatin1(desktop::ApplicationTitle),
                         core::MessageIcon::Warning);
}

// The comparison is case-sensitive, so "NS" still shows the splash screen, as does "ns" in a later
// place.
bool splashWanted(const QStringList &argumentsAfterProgram)
{
    return argumentsAfterProgram.isEmpty() || argumentsAfterProgram.front() != QLatin1String("ns");
}

// The steady clock ignores changes of the system time. The cast keeps the low 32 bits, which wrap
// after about 49.7 days.
std::uint32_t tickCount()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

bool splashTimeOver(std::uint32_t start, std::uint32_t now)
{
    // With start 4294967000 and now 2204 the difference wraps to 2500, which is not yet over; at
    // 2205 it is 2501 and the time is up.
    return static_cast<std::uint32_t>(now - start) > SplashMilliseconds;
}

// Both functions must be set, as calling an empty std::function throws.
SplashClock systemClock()
{
    return {tickCount, [] { std::this_thread::sleep_for(SleepStep); }};
}

// The time is checked before each sleep, so there is no sleep at all if painting has already used
// it up.
void waitForSplashTime(std::uint32_t start, const SplashClock &clock)
{
    while (!splashTimeOver(start, clock.ticks()))
        clock.sleepStep();
}

void showSplashScreen(const SplashClock &clock)
{
    auto *splash = new TfrmSplash; // frees itself when closed
    // Taken before painting, so the wait for the window to appear counts towards the splash time.
    const std::uint32_t start = clock.ticks();
    paintAtOnce(*splash);
    waitForSplashTime(start, clock);
    splash->close();
}

void loadSettings(store::RegistryStore &store, AppSettings &settings, DrinkTable &drinks)
{
    // Clearing first keeps earlier entries from surviving a load that fails.
    ClearDrinkTable(drinks);
    try {
        LoadSettings(store, settings, drinks);
    } catch (const std::exception &error) {
        // The windows are still created, with what could be read.
        desktop::showErrorBox(desktop::errorText(error));
    }
    // Outside the try block, so the windows are placed even after a failed load.
    PlaceWindowsForStart(settings, HasStoredWindowPosition(store), TfrmMain::FixedWidth,
                         desktop::availableAreas(),
                         desktop::placementGap(desktop::devicePixelRatio()));
}

} // namespace app
