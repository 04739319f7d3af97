// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <vector>

namespace desktop {

using EnvironmentLookup = std::function<QByteArray(const char *name)>;

// In a Wayland session the windows go to XWayland, the session's X server,
// whenever there is one and the user chose no platform of their own
// (QT_QPA_PLATFORM or -platform): Wayland tells a program neither where its
// windows are nor lets it place them, and the diagram window's place below
// the main window needs both.
bool prefersXWayland(const QStringList &argumentsAfterProgram,
                     const EnvironmentLookup &environment);

// The command line for the application object: the program's own, with
// "-platform xcb;wayland" after the program's name where prefersXWayland
// says so.
class PlatformArguments {
public:
    PlatformArguments(int argc, char **argv, const EnvironmentLookup &environment);
    PlatformArguments(const PlatformArguments &) = delete;
    PlatformArguments &operator=(const PlatformArguments &) = delete;

    int &count() { return m_count; }
    char **values() { return m_values.data(); }

private:
    std::vector<char *> m_values;
    int m_count = 0;
};

// The process environment, for the real start.
QByteArray processEnvironment(const char *name);

// Whether the windows are on XWayland, the X server of a Wayland session.
bool onXWayland();

// Whether the window system reports where the windows are: native Wayland
// reports nothing, and Qt then gives 0, 0 for every window.
bool windowPositionsKnown();

} // namespace desktop
