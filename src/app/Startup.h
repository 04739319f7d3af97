// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/Settings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QApplication;

namespace instance {
class InstanceLock;
}
namespace store {
class RegistryStore;
}

// The steps of the program's start that main() runs in order.
namespace app {

inline constexpr std::uint32_t SplashMilliseconds = 2500;

// "PREVINST: " and the program file's name without folder and without
// everything from its first dot on; the first character as it is, the rest
// in lower case.
QString singleInstanceName(const QString &programFile);
// The running program's file, argv[0] when the system does not tell.
QString programFile(const char *argv0);

// Sets the title "Zechwert" and the program's icon; tells the user, with the
// icon, when the single-instance lock had to do without its usual folder or
// without a lock at all.
void initialiseApplication(QApplication &app, const instance::InstanceLock &lock);

// A warning with the program's title about a part of the start that had
// to do without something.
void showStartProblem(const QString &text);

// Reads the settings and the drink table from the store before any window
// exists; what cannot be read is reported and left at its default. Places
// the windows for a first start when the store holds no position.
void loadSettings(store::RegistryStore &store, AppSettings &settings, DrinkTable &drinks);

// The splash screen shows unless the first argument is exactly "ns".
bool splashWanted(const QStringList &argumentsAfterProgram);

// A millisecond tick that wraps around like a 32-bit counter.
std::uint32_t tickCount();
// Whether more than SplashMilliseconds have passed since start; the
// subtraction wraps, so a counter overflow does not lengthen the wait.
bool splashTimeOver(std::uint32_t start, std::uint32_t now);

struct SplashClock {
    std::function<std::uint32_t()> ticks;
    std::function<void()> sleepStep;
};
// tickCount and a sleep of a few milliseconds.
SplashClock systemClock();

// Sleeps in small steps, handling no events, until the splash time is over.
void waitForSplashTime(std::uint32_t start, const SplashClock &clock);

// Creates the splash screen, shows and paints it at once, waits the splash
// time, then closes it; it is freed when the event loop runs.
void showSplashScreen(const SplashClock &clock = systemClock());

} // namespace app
