// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Platform.h"

#include <QMap>
#include <QtTest>

namespace {

// The map is captured by value, so the lookup may outlive its argument, as with the temporary map
// passed further down. A name not in the map gives an empty array, which stands for a variable
// that is not set.
desktop::EnvironmentLookup environmentOf(const QMap<QByteArray, QByteArray> &variables)
{
    return [variables](const char *name) { return variables.value(name); };
}

// The starting point for the tests: a Wayland session that also offers an X server. The rows of
// choice take variables away from it.
const QMap<QByteArray, QByteArray> PlasmaSession{
    {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}};

} // namespace

// Checks the choice of platform without touching the real environment, by handing in a lookup made
// from a map. First the decision alone is tested, then the command line that PlatformArguments
// builds from it.
class TestPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // True needs three things together: a sign of Wayland, from either the socket or the session
    // type, an X server in DISPLAY, and no platform named by the user in the environment or the
    // arguments.
    void choice_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("unset");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("xwayland");
        QTest::newRow("Wayland session with X server")
            << QStringList() << QStringList() << QByteArray() << true;
        // An argument that has nothing to do with the platform must not count as the user's
        // choice.
        QTest::newRow("only the session type tells")
            << QStringList{"ns"} << QStringList{"WAYLAND_DISPLAY"} << QByteArray() << true;
        QTest::newRow("only the socket tells")
            << QStringList() << QStringList{"XDG_SESSION_TYPE"} << QByteArray() << true;
        QTest::newRow("no X server")
            << QStringList() << QStringList{"DISPLAY"} << QByteArray() << false;
        QTest::newRow("X11 session")
            << QStringList() << QStringList{"WAYLAND_DISPLAY", "XDG_SESSION_TYPE"} << QByteArray()
            << false;
        QTest::newRow("the user's platform")
            << QStringList() << QStringList() << QByteArray("wayland") << false;
        QTest::newRow("the user's -platform")
            << QStringList{"-platform", "wayland"} << QStringList() << QByteArray() << false;
        QTest::newRow("the user's --platform")
            << QStringList{"ns", "--platform", "wayland"} << QStringList() << QByteArray() << false;
    }
    void choice()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, unset);
        QFETCH(QByteArray, platform);
        QFETCH(bool, xwayland);
        QMap<QByteArray, QByteArray> variables = PlasmaSession;
        for (const QString &name : unset)
            variables.remove(name.toLatin1());
        // An empty column means the variable is not set at all.
        if (!platform.isEmpty())
            variables.insert("QT_QPA_PLATFORM", platform);
        QCOMPARE(desktop::prefersXWayland(arguments, environmentOf(variables)), xwayland);
    }

    void xcbFollowsTheProgramName()
    {
        // Arrays, not literals, because argv holds pointers to char that may be written to.
        char program[] = "zechwert";
        char splashOff[] = "ns";
        char *argv[] = {program, splashOff, nullptr};
        desktop::PlatformArguments arguments(2, argv, environmentOf(PlasmaSession));
        // The two given arguments and the two added ones.
        QCOMPARE(arguments.count(), 4);
        const QStringList given{arguments.values(), arguments.values() + arguments.count()};
        // The additions go straight after the program name and before the user's own arguments. Qt
        // tries the platforms in the list in order, xcb first.
        QCOMPARE(given, (QStringList{"zechwert", "-platform", "xcb;wayland", "ns"}));
        // As in main's own argv, a null pointer follows the last argument.
        QCOMPARE(arguments.values()[4], nullptr);
    }

    void otherSessionsKeepTheirCommandLine()
    {
        char program[] = "zechwert";
        char *argv[] = {program, nullptr};
        // No sign of Wayland, so nothing may be added.
        desktop::PlatformArguments arguments(1, argv, environmentOf({{"DISPLAY", ":0"}}));
        QCOMPARE(arguments.count(), 1);
        QCOMPARE(arguments.values()[0], program);
        QCOMPARE(arguments.values()[1], nullptr);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_Platform.moc"
