// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Platform.h"

#include <QGuiApplication>
#include <QtGlobal>

namespace desktop {
namespace {

char PlatformOption[] = "-platform";
// Qt tries the platforms in turn: Wayland itself when the X server cannot be
// reached after all.
char XcbThenWayland[] = "xcb;wayland";

bool platformChosen(const QStringList &argumentsAfterProgram)
{
    // Qt reads "--platform" as "-platform" too.
    return argumentsAfterProgram.contains(QLatin1String("-platform")) ||
           argumentsAfterProgram.contains(QLatin1String("--platform"));
}

bool waylandSession(const EnvironmentLookup &environment)
{
    return !environment("WAYLAND_DISPLAY").isEmpty() ||
           environment("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
}

QStringList argumentsAfter(int argc, char **argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

} // namespace

bool prefersXWayland(const QStringList &argumentsAfterProgram, const EnvironmentLookup &environment)
{
    return environment("QT_QPA_PLATFORM").isEmpty() && !platformChosen(argumentsAfterProgram) &&
           waylandSession(environment) && !environment("DISPLAY").isEmpty();
}

PlatformArguments::PlatformArguments(int argc, char **argv, const EnvironmentLookup &environment)
    : m_values(argv, argv + argc)
{
    if (argc > 0 && prefersXWayland(argumentsAfter(argc, argv), environment))
        m_values.insert(m_values.begin() + 1, {PlatformOption, XcbThenWayland});
    m_count = static_cast<int>(m_values.size());
    // Qt, like main(), expects a null pointer after the last argument.
    m_values.push_back(nullptr);
}

QByteArray processEnvironment(const char *name)
{
    return qgetenv(name);
}

bool onXWayland()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           waylandSession(processEnvironment);
}

bool windowPositionsKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace desktop
