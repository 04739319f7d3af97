// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Locale.h"
#include "desktop/Screen.h"
#include "desktop/WindowFrame.h"
#include "diagram/DiagramWindow.h"
#include "graphics/Colors.h"
#include "graphics/DiagramPainter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

// Follows what the diagram window's commands tell the session with the main
// window's steps.
class FakeMainWindow final {
public:
    // Both connections use the window as context object, so they end with the window and not with
    // this recorder. A test therefore has to stop changing the session once the recorder has gone
    // out of scope.
    explicit FakeMainWindow(TfrmDiag &window)
    {
        Session &session = window.Diag()->session();
        // One change of the start hour logs three entries, while a change of the curve logs a
        // single "table". Two hour steps thus read refill, table, drinks, refill, table, drinks,
        // and an extra curve signal in between would show up as an extra "table".
        QObject::connect(&session, &Session::startHourChanged, &window, [this, &session] {
            calls << QStringLiteral("refill");
            labels = bridge::toQStringList(session.model().TimeLabels());
            calls << QStringLiteral("table") << QStringLiteral("drinks");
        });
        QObject::connect(&session, &Session::curveChanged, &window,
                         [this] { calls << QStringLiteral("table"); });
    }

    // Entries in the order in which the signals arrived; tests compare the whole list, so order
    // and number both count.
    QStringList calls;
    // Read anew at every start-hour signal; stays empty until the first one.
    QStringList labels;
};

// Looks through all descendants for an object that matches both the type and the object name. A
// wrong name ends the whole test program through qFatal, which is why callers use the result
// without a null check.
template <typename T> T *part(const QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (found == nullptr)
        qFatal("no child named %s", name);
    return found;
}

QToolButton *button(const TfrmDiag &window, const char *name)
{
    return part<QToolButton>(window, name);
}

QAction *item(const TfrmDiag &window, const char *name)
{
    return part<QAction>(window, name);
}

// A button and its menu item are always enabled together.
bool pairEnabled(const TfrmDiag &window, const char *buttonName, const char *itemName)
{
    // A pair that disagrees gives a warning and the result false, the same result as a pair that
    // is switched off. A test that needs to know that both are off has to ask pairDisabled.
    const bool enabled = button(window, buttonName)->isEnabled();
    if (item(window, itemName)->isEnabled() != enabled)
        qWarning("%s and %s disagree", buttonName, itemName);
    return enabled && item(window, itemName)->isEnabled();
}

// Not the opposite of pairEnabled: for a pair that disagrees both functions return false. Tests
// that compare one with the expected state and the other with its negation therefore fail on such
// a pair, whichever state they expect.
bool pairDisabled(const TfrmDiag &window, const char *buttonName, const char *itemName)
{
    return !button(window, buttonName)->isEnabled() && !item(window, itemName)->isEnabled();
}

// The mouse clicks and key presses of the tests need an exposed window. QVERIFY returns from this
// helper only, so after a timeout the failure is recorded but the calling test still runs on.
void showWindow(TfrmDiag &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Clicks until the command disables itself; gives the value after every click.
template <typename Read>
std::vector<Read> clickWhileEnabled(QToolButton *target, const std::function<Read()> &read)
{
    // Callers write the value type out, as in clickWhileEnabled<int>, because it cannot be deduced
    // from a lambda passed as std::function. The state before the first click is not in the
    // result, and a target that starts disabled gives an empty vector.
    std::vector<Read> values;
    // The limit of 40 clicks ends the loop if the command never disables itself. It has to stay
    // above the longest run a test expects, which is the 21 steps from 0,8 to 2,9.
    for (int guard = 0; guard < 40 && target->isEnabled(); ++guard) {
        QTest::mouseClick(target, Qt::LeftButton);
        values.push_back(read());
    }
    return values;
}

// Joins a colour's caption with the getter that shows it on the diagram and the settings field
// that stores it. The pointers to members let one loop or one data-driven test handle all seven
// colours.
struct ColorCommand {
    const char *caption;
    core::TColor (TZechDiag::*get)() const;
    core::TColor AppSettings::*field;
};

// The order matters: index plus one is the number that colors() expects in the data of the menu
// item, so "Gitter" is 1 and "Skala" is 7. The captions also form the object names of the items,
// "fGitter" in the popup and "mfGitter" in the menu.
const std::array<ColorCommand, 7> ColorCommands{{
    {"Gitter", &TZechDiag::GridColor, &AppSettings::clGrid},
    {"Linie", &TZechDiag::LimitLineColor, &AppSettings::clLine},
    {"Hintergrund", &TZechDiag::ScalaBackColor, &AppSettings::clBack},
    {"Zechwert", &TZechDiag::LineColor, &AppSettings::clZech},
    {"Schrift", &TZechDiag::FontColor, &AppSettings::clFont},
    {"Schrifthintergrund", &TZechDiag::BackColor, &AppSettings::clFontBack},
    {"Skala", &TZechDiag::ScalaColor, &AppSettings::clScala},
}};

// Uses the same index order as storedColors, so the two arrays can be compared directly to see
// whether diagram and settings agree.
std::array<core::TColor, 7> diagramColors(TZechDiag &diag)
{
    std::array<core::TColor, 7> colors{};
    for (std::size_t i = 0; i < ColorCommands.size(); ++i)
        colors[i] = (diag.*ColorCommands[i].get)();
    return colors;
}

// Returns a copy, which a test can keep as the state before a command and compare with the
// settings afterwards.
std::array<core::TColor, 7> storedColors(const AppSettings &settings)
{
    std::array<core::TColor, 7> colors{};
    for (std::size_t i = 0; i < ColorCommands.size(); ++i)
        colors[i] = settings.*ColorCommands[i].field;
    return colors;
}

// What the zoom, limit and copy commands change, in one comparable text.
QString commandState(const TfrmDiag &window, const AppSettings &settings)
{
    // The clipboard is shared by the whole program, so a test has to clear it before it starts
    // comparing states. Without an image on it the size reads 0x0.
    const QImage copied = QGuiApplication::clipboard()->image();
    // The copied picture enters with its size only, not its pixels. The four flags come from
    // pairEnabled, so a button that disagrees with its menu item counts as not enabled here.
    return QStringLiteral("window %1x%2 diagram %3x%4 limit %5 copied %6x%7 pairs %8%9%10%11")
        .arg(settings.DiagBfrm)
        .arg(settings.DiagHfrm)
        .arg(settings.DiagBdiag)
        .arg(settings.DiagHdiag)
        .arg(QString::fromStdString(settings.DiagLineAt))
        .arg(copied.width())
        .arg(copied.height())
        .arg(pairEnabled(window, "sbPlus", "mGroesser"))
        .arg(pairEnabled(window, "sbMinus", "mKleiner"))
        .arg(pairEnabled(window, "sbLiniePlus", "mHoch"))
        .arg(pairEnabled(window, "sbLinieMinus", "mRunter"));
}

// Returns a list and not one name, so that two presets checked at once are noticed. It is empty
// when the limit matches none of the presets.
QStringList checkedPresets(const TfrmDiag &window)
{
    QStringList names;
    for (const QAction *preset : part<QMenu>(window, "Grenzwert1")->actions()) {
        if (preset->isChecked())
            names << preset->objectName();
    }
    return names;
}

} // namespace

// Qt Test runs the private slots: initTestCase once at the start, init before every test function
// and every data row, and a slot ending in _data to supply the rows of the test it is named after.
// A new test has to be a private slot to be run.
class TestDiagramWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void rangeCommandShadesTheBand();

    void creation_appliesEverySetting();
    void creation_person_data();
    void creation_person();
    void creation_startHour_data();
    void creation_startHour();
    void creation_limit_data();
    void creation_limit();
    void creation_zoomStates_data();
    void creation_zoomStates();

    void changeSex_data();
    void changeSex();
    void readOut_data();
    void readOut();
    void staysShownWhenMinimizedAlone();

    void zoomIn_data();
    void zoomIn();
    void zoomIn_staysOnTheArea_data();
    void zoomIn_staysOnTheArea();
    void zoomIn_exactFitChangesNothing();
    void zoomOut_data();
    void zoomOut();

    void buttonAndItemRunTheSameCommand_data();
    void buttonAndItemRunTheSameCommand();
    void disabledCommandIgnoresItsKey();
    void colorItemsHaveDistinctMnemonics();
    void diagramIsReachedByTab();
    void gridAndLine_data();
    void gridAndLine();
    void limitSteps_data();
    void limitSteps();
    void limitPresets_menu();
    void limitPresets_data();
    void limitPresets();

    void colors_data();
    void colors();
    void colors_cancelChangesNothing();
    void colors_platformDialog_data();
    void colors_platformDialog();
    void colors_popupAtLowerLeftOfButton();

    void startHour_arrowsStopAtBothEnds();
    void startHour_reachesMainWindow();
    void startHour_clickPassesFocusOnTabKeepsIt();

    void peakDelay_data();
    void peakDelay();

    void copy_putsDiagramOfItsSizeOnClipboard();

private:
    // Has to last for the whole run because the environment variable set in initTestCase points
    // into it. The directory is removed together with the test object.
    QTemporaryDir m_config;
};

void TestDiagramWindow::initTestCase()
{
    // Checked first, since the path of a directory that could not be created is no use as a
    // configuration directory.
    QVERIFY(m_config.isValid());
    // Sends configuration lookups that follow XDG_CONFIG_HOME into the temporary directory, so a
    // run does not depend on the files of the user who starts it. It is set before the first
    // window is created.
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

void TestDiagramWindow::init()
{
    // Locale, screen width and available areas are global to the process, so each test starts by
    // setting them again. The expected texts such as "0,25" rely on the German decimal comma;
    // limitSteps switches to another locale after this point.
    bridge::setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    // Wide enough for six zoom steps from the smallest width, 442 + 6 * 96 = 1018.
    desktop::setScreenWidthForTesting(1024);
    // Replaces the areas that the zoomIn tests put in place, which would otherwise still apply to
    // the tests that follow.
    desktop::setAvailableAreasForTesting({});
}

void TestDiagramWindow::creation_appliesEverySetting()
{
    // The window writes its changes back into this object. Settings are therefore declared before
    // the window in these tests, so that they are destroyed after it.
    AppSettings settings;
    settings.DiagTop = 40;
    settings.DiagLeft = 30;
    settings.DiagHfrm = 300;
    settings.DiagBfrm = 538;
    settings.DiagHdiag = 200;
    settings.DiagBdiag = 530;
    // Seven different values, so that a colour applied to the wrong part of the diagram is noticed
    // and not hidden by an equal neighbour.
    settings.clGrid = 0x010101;
    settings.clLine = 0x020202;
    settings.clBack = 0x030303;
    settings.clZech = 0x040404;
    settings.clFont = 0x050505;
    settings.clFontBack = 0x060606;
    settings.clScala = core::clWindowText;
    // Grid and line are shown by default, so both are switched off here; a window that ignored
    // these settings would fail the test.
    settings.DiagGrid = false;
    settings.DiagLine = false;
    settings.DiagLineAt = "1,5";

    TfrmDiag window(settings);
    TZechDiag &diag = *window.Diag();

    QCOMPARE(window.windowTitle(), QStringLiteral("Trinkdiagramm"));
    QCOMPARE(desktop::outerGeometry(&window), QRect(30, 40, 538, 300));
    // The diagram starts 32 pixels below the top of the client area. Its width is the window's
    // less 8 (538 and 530), its height the window's less 100 (300 and 200).
    QCOMPARE(diag.geometry(), QRect(0, 32, 530, 200));
    QCOMPARE(diagramColors(diag), storedColors(settings));
    QCOMPARE(diag.Grid(), false);
    QCOMPARE(diag.LimitLine(), false);
    QCOMPARE(diag.LimitAt(), 1.5f);
    QCOMPARE(diag.MaxAtMinutes(), std::uint8_t(60));
    // The state chosen above lies between the ends of both ranges, so all four commands have to be
    // available.
    QVERIFY(pairEnabled(window, "sbPlus", "mGroesser"));
    QVERIFY(pairEnabled(window, "sbMinus", "mKleiner"));
    QVERIFY(pairEnabled(window, "sbLiniePlus", "mHoch"));
    QVERIFY(pairEnabled(window, "sbLinieMinus", "mRunter"));
    // Opening the window must leave the stored limit text as it was.
    QCOMPARE(settings.DiagLineAt, std::string("1,5"));
}

void TestDiagramWindow::creation_person_data()
{
    QTest::addColumn<int>("storedSex");
    QTest::addColumn<int>("storedKg");
    QTest::addColumn<TSex>("sex");
    QTest::addColumn<int>("weight");

    QTest::newRow("man") << 0 << 80 << TSex::Men << 80;
    QTest::newRow("woman") << 1 << 62 << TSex::Woman << 62;
    // Only 0 stands for a man. Any other stored number is taken as a woman, and the weight is
    // still used as stored.
    QTest::newRow("any other sex is a woman") << 2 << 95 << TSex::Woman << 95;
}

void TestDiagramWindow::creation_person()
{
    QFETCH(int, storedSex);
    QFETCH(int, storedKg);
    QFETCH(TSex, sex);
    QFETCH(int, weight);

    AppSettings settings;
    settings.DiagSex = static_cast<std::uint8_t>(storedSex);
    settings.DiagKg = static_cast<std::uint8_t>(storedKg);
    TfrmDiag window(settings);

    QCOMPARE(window.Diag()->Person().Sex, sex);
    QCOMPARE(int(window.Diag()->Person().Weight), weight);
    // A stored person brings no drinks along, so a new window starts without a curve.
    QVERIFY(!window.Diag()->HasData());
}

void TestDiagramWindow::creation_startHour_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hour");

    QTest::newRow("12 as designed") << 12 << QStringLiteral("12:00") << 12;
    QTest::newRow("7 gets a leading zero") << 7 << QStringLiteral("07:00") << 7;
    QTest::newRow("midnight") << 0 << QStringLiteral("00:00") << 0;
    QTest::newRow("23") << 23 << QStringLiteral("23:00") << 23;
    // The stored hour is limited to the last hour of the day, so 30 becomes 23 in the box, in the
    // diagram and in the settings.
    QTest::newRow("beyond the day shows what the diagram uses")
        << 30 << QStringLiteral("23:00") << 23;
}

void TestDiagramWindow::creation_startHour()
{
    QFETCH(int, stored);
    QFETCH(QString, text);
    QFETCH(int, hour);

    AppSettings settings;
    settings.DiagTime = static_cast<std::uint8_t>(stored);
    TfrmDiag window(settings);

    QCOMPARE(part<QLineEdit>(window, "tEdit")->text(), text);
    QCOMPARE(int(window.Diag()->TimeStart()), hour);
    // The first time label is the start hour itself, written in the same form as in the box.
    QCOMPARE(window.Diag()->TimeLabels().first(), text);
    // The hour that is really used is written back. The limit text is treated differently:
    // creation_limit expects a refused text to stay in the settings.
    QCOMPARE(int(settings.DiagTime), hour);
}

void TestDiagramWindow::creation_limit_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<float>("limit");
    QTest::addColumn<bool>("upEnabled");
    QTest::addColumn<bool>("downEnabled");

    // Limits from 0,1 to 2,9 are reachable in tenths. A stored text outside that range, or one
    // that is no number, makes the diagram use 0,8.
    QTest::newRow("default") << QStringLiteral("0,8") << 0.8f << true << true;
    QTest::newRow("above 3 is refused") << QStringLiteral("3,5") << 0.8f << true << true;
    QTest::newRow("0 is refused") << QStringLiteral("0,0") << 0.8f << true << true;
    QTest::newRow("not a number") << QStringLiteral("viel") << 0.8f << true << true;
    // A decimal point is accepted too, although the locale set in init writes a comma.
    QTest::newRow("written with a point") << QStringLiteral("1.2") << 1.2f << true << true;
    // At either end just the command that would leave the range is off; the one leading back stays
    // enabled.
    QTest::newRow("2,9 is the top") << QStringLiteral("2,9") << 2.9f << false << true;
    QTest::newRow("0,1 is the bottom") << QStringLiteral("0,1") << 0.1f << true << false;
}

void TestDiagramWindow::creation_limit()
{
    QFETCH(QString, stored);
    QFETCH(float, limit);
    QFETCH(bool, upEnabled);
    QFETCH(bool, downEnabled);

    AppSettings settings;
    settings.DiagLineAt = stored.toStdString();
    TfrmDiag window(settings);

    QCOMPARE(window.Diag()->LimitAt(), limit);
    // Both helpers are asked about each pair, since pairEnabled alone would also give the expected
    // false if only one half of the pair were disabled.
    QCOMPARE(pairEnabled(window, "sbLiniePlus", "mHoch"), upEnabled);
    QCOMPARE(pairDisabled(window, "sbLiniePlus", "mHoch"), !upEnabled);
    QCOMPARE(pairEnabled(window, "sbLinieMinus", "mRunter"), downEnabled);
    QCOMPARE(pairDisabled(window, "sbLinieMinus", "mRunter"), !downEnabled);
    // A refused text is not overwritten on opening: with "3,5" the diagram uses 0,8 while the
    // settings still hold "3,5".
    QCOMPARE(QString::fromStdString(settings.DiagLineAt), stored);
}

void TestDiagramWindow::creation_zoomStates_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<QSize>("storedWindow");
    QTest::addColumn<QSize>("storedDiagram");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("diagram");
    QTest::addColumn<bool>("zoomInEnabled");
    QTest::addColumn<bool>("zoomOutEnabled");

    QTest::newRow("smallest width") << 1024 << QSize(442, 270) << QSize(434, 170) << QSize(442, 270)
                                    << QSize(434, 170) << true << false;
    // Zooming out is enabled above a width of 442, whether or not the width is a whole number of
    // steps away from it, so 500 still allows a step.
    QTest::newRow("off the zoom grid") << 1024 << QSize(500, 270) << QSize(434, 170)
                                       << QSize(500, 270) << QSize(434, 170) << true << true;
    // A step adds 96 pixels, and 442 + 96 = 538 equals the screen width, which still counts as
    // room. One pixel less, as in the next row, disables the command.
    QTest::newRow("next step just fits") << 538 << QSize(442, 270) << QSize(434, 170)
                                         << QSize(442, 270) << QSize(434, 170) << true << false;
    QTest::newRow("no room for a step") << 537 << QSize(442, 270) << QSize(434, 170)
                                        << QSize(442, 270) << QSize(434, 170) << false << false;
    // A window wider than the screen is taken back in whole steps until it fits: 1018, 922, 826,
    // 730 on a screen of 800. These three steps also take 90 from each height, 450 to 360 and 350
    // to 260. Zooming in is off because 826 would not fit.
    QTest::newRow("wider than the screen") << 800 << QSize(1018, 450) << QSize(1010, 350)
                                           << QSize(730, 360) << QSize(722, 260) << false << true;
    // A window that fills the screen width exactly is kept as it is; only a wider one is reduced.
    QTest::newRow("exactly as wide as the screen")
        << 826 << QSize(826, 390) << QSize(818, 290) << QSize(826, 390) << QSize(818, 290) << false
        << true;
}

void TestDiagramWindow::creation_zoomStates()
{
    QFETCH(int, screenWidth);
    QFETCH(QSize, storedWindow);
    QFETCH(QSize, storedDiagram);
    QFETCH(QSize, window);
    QFETCH(QSize, diagram);
    QFETCH(bool, zoomInEnabled);
    QFETCH(bool, zoomOutEnabled);

    // Set before the window is created, because the stored size is fitted to the screen during
    // creation.
    desktop::setScreenWidthForTesting(screenWidth);
    AppSettings settings;
    settings.DiagBfrm = storedWindow.width();
    settings.DiagHfrm = storedWindow.height();
    settings.DiagBdiag = storedDiagram.width();
    settings.DiagHdiag = storedDiagram.height();
    TfrmDiag frmDiag(settings);

    QCOMPARE(desktop::outerGeometry(&frmDiag).size(), window);
    QCOMPARE(frmDiag.Diag()->size(), diagram);
    // The fitted size goes back into the settings, so the settings and the visible window agree
    // from the start.
    QCOMPARE(QSize(settings.DiagBfrm, settings.DiagHfrm), window);
    QCOMPARE(QSize(settings.DiagBdiag, settings.DiagHdiag), diagram);
    QCOMPARE(pairEnabled(frmDiag, "sbPlus", "mGroesser"), zoomInEnabled);
    QCOMPARE(pairDisabled(frmDiag, "sbPlus", "mGroesser"), !zoomInEnabled);
    QCOMPARE(pairEnabled(frmDiag, "sbMinus", "mKleiner"), zoomOutEnabled);
    QCOMPARE(pairDisabled(frmDiag, "sbMinus", "mKleiner"), !zoomOutEnabled);
}

void TestDiagramWindow::changeSex_data()
{
    QTest::addColumn<int>("storedSex");
    QTest::addColumn<int>("index");
    QTest::addColumn<TSex>("sex");
    QTest::addColumn<QString>("peak");

    // 0.5 l at 5 % vol in slot 0 for 80 kg peaks in slot 2 (60 minutes).
    QTest::newRow("0 makes a man") << 1 << 0 << TSex::Men << QStringLiteral("0,25");
    QTest::newRow("1 makes a woman") << 0 << 1 << TSex::Woman << QStringLiteral("0,31");
    // An index other than 0 and 1 leaves the sex as it is but still recalculates: the peak changes
    // from 0,00 to 0,31.
    QTest::newRow("2 keeps the woman") << 1 << 2 << TSex::Woman << QStringLiteral("0,31");
    QTest::newRow("2 keeps the man") << 0 << 2 << TSex::Men << QStringLiteral("0,25");
}

void TestDiagramWindow::changeSex()
{
    QFETCH(int, storedSex);
    QFETCH(int, index);
    QFETCH(TSex, sex);
    QFETCH(QString, peak);

    AppSettings settings;
    settings.DiagSex = static_cast<std::uint8_t>(storedSex);
    TfrmDiag window(settings);
    window.Diag()->AddDrink(0, 0.5f, 5.0f);
    // AddDrink alone does not update the curve. The texts still read 0,00 here, so the value
    // checked later can only come from the recalculation inside ChangeSex.
    QCOMPARE(window.Diag()->PerMilleTexts().at(2), QStringLiteral("0,00"));

    window.ChangeSex(index);

    QCOMPARE(window.Diag()->Person().Sex, sex);
    QCOMPARE(window.Diag()->PerMilleTexts().at(2), peak);
    // The choice applies to the diagram's person only; the stored sex keeps its old value.
    QCOMPARE(settings.DiagSex, std::uint8_t(storedSex));
}

void TestDiagramWindow::readOut_data()
{
    QTest::addColumn<float>("litres");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");

    // Without data the read-out consists of 55 blanks, not of an empty text.
    QTest::newRow("no data") << 0.0f << 1 << QString(55, QLatin1Char(' '));
    QTest::newRow("slot 1") << 0.5f << 1 << QStringLiteral("Uhrzeit:  12:30       Zechwert:  0,13");
    QTest::newRow("slot 2") << 0.5f << 2 << QStringLiteral("Uhrzeit:  13:00       Zechwert:  0,25");
    // The value is cut to four characters and not rounded, so a number with three digits before
    // the comma ends in the comma, "140,".
    QTest::newRow("a long value shows four characters")
        << 10.0f << 2 << QStringLiteral("Uhrzeit:  13:00       Zechwert:  140,");
}

void TestDiagramWindow::readOut()
{
    QFETCH(float, litres);
    QFETCH(int, slot);
    QFETCH(QString, text);

    AppSettings settings;
    TfrmDiag window(settings);
    showWindow(window);
    TZechDiag *diag = window.Diag();
    if (litres > 0) {
        // The large amount is entered as pure alcohol, to reach a value with three digits before
        // the comma. The small one keeps the usual 5 % vol.
        diag->AddDrink(0, litres, litres > 1 ? 100.0f : 5.0f);
        diag->Recalculate();
    }

    // A move to where the last test left the mouse would not count as a move.
    QTest::mouseMove(diag, QPoint(5, 5));
    // At the smallest size the plot starts 30 pixels from the left and a slot is 4 pixels wide, so
    // slot 2 lies at x = 38. Slots are half hours from 12:00, which makes slot 2 13:00.
    QTest::mouseMove(diag, QPoint(30 + 4 * slot, 50));

    QTRY_COMPARE(window.ZechwertText(), text);
    QCOMPARE(part<QLabel>(window, "ZechwertReadOut")->text(), text);
}

// The window has no minimize button, but some window managers draw one;
// minimized alone it would be lost until the next start.
void TestDiagramWindow::staysShownWhenMinimizedAlone()
{
    AppSettings settings;
    QMainWindow owner;
    // The owner is passed as parent because the window treats being minimized alone differently
    // from being minimized together with its main window.
    TfrmDiag window(settings, &owner);
    owner.show();
    showWindow(window);

    window.showMinimized();
    // The window comes back through the event loop, so the test has to wait for it.
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());

    owner.showMinimized();
    window.showMinimized();
    // Gives a restore time to happen. Without the pause the next check could pass before the
    // window had a chance to come back.
    QTest::qWait(50);
    QVERIFY(window.isMinimized());
}

void TestDiagramWindow::zoomIn_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<std::vector<int>>("widths");

    // Six steps of 96 from 442; a seventh would need 1114. On a screen of 800 the fourth step,
    // 826, is already too wide, which leaves three.
    QTest::newRow("1024") << 1024 << std::vector<int>{538, 634, 730, 826, 922, 1018};
    QTest::newRow("800") << 800 << std::vector<int>{538, 634, 730};
}

void TestDiagramWindow::zoomIn()
{
    QFETCH(int, screenWidth);
    QFETCH(std::vector<int>, widths);

    desktop::setScreenWidthForTesting(screenWidth);
    // The area gets the same width as the screen and enough height for all steps, 270 + 6 * 30 =
    // 450, so the width alone ends the zooming here.
    desktop::setAvailableAreasForTesting({QRect(0, 0, screenWidth, 768)});
    AppSettings settings;
    TfrmDiag window(settings);
    showWindow(window);

    // Reads the width from the settings and not from the window: the settings are up to date right
    // after the click, whereas the window system may apply the new size later.
    const auto steps =
        clickWhileEnabled<int>(button(window, "sbPlus"), [&settings] { return settings.DiagBfrm; });

    QCOMPARE(steps, widths);
    const int n = static_cast<int>(widths.size());
    QVERIFY(pairDisabled(window, "sbPlus", "mGroesser"));
    QVERIFY(pairEnabled(window, "sbMinus", "mKleiner"));
    // A step adds 30 to both heights and 96 to both widths. After six steps the window measures
    // 1018 by 450 and the diagram 1010 by 350.
    QCOMPARE(settings.DiagHfrm, 270 + 30 * n);
    QCOMPARE(QSize(settings.DiagBdiag, settings.DiagHdiag), QSize(434 + 96 * n, 170 + 30 * n));
    // Waits, because the frame reaches its new size through the window system.
    QTRY_COMPARE(desktop::outerGeometry(&window).size(), QSize(widths.back(), 270 + 30 * n));
    QCOMPARE(window.Diag()->geometry(), QRect(0, 32, 434 + 96 * n, 170 + 30 * n));
    QCOMPARE(desktop::outerGeometry(&window).topLeft(), QPoint(0, 0));
}

void TestDiagramWindow::zoomIn_staysOnTheArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<std::vector<int>>("widths");

    // From (600, 500) the first step to 538 by 300 would end at 1138 by 800, past both edges, so
    // the window has to move left and up.
    QTest::newRow("moved back from the corner") << QRect(0, 0, 1024, 768) << QPoint(600, 500)
                                                << std::vector<int>{538, 634, 730, 826, 922, 1018};
    // The area starts at x = 1024, so the window has to be compared with the edges of its own area
    // and not with the screen width, which is 1024 as well.
    QTest::newRow("a second screen") << QRect(1024, 0, 1024, 768) << QPoint(1700, 600)
                                     << std::vector<int>{538, 634, 730, 826, 922, 1018};
    // The width would allow six steps, but the height allows four: 270 + 4 * 30 = 390 fits into
    // 400 and 420 does not.
    QTest::newRow("no height for a fifth step")
        << QRect(0, 0, 1024, 400) << QPoint(0, 0) << std::vector<int>{538, 634, 730, 826};
}

// A step that would reach past the available area moves the window back
// onto it; one that cannot fit there is refused and its command disabled.
void TestDiagramWindow::zoomIn_staysOnTheArea()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, stored);
    QFETCH(std::vector<int>, widths);
    desktop::setScreenWidthForTesting(1024);
    desktop::setAvailableAreasForTesting({area});
    AppSettings settings;
    settings.DiagLeft = stored.x();
    settings.DiagTop = stored.y();
    TfrmDiag window(settings);
    showWindow(window);

    const auto steps =
        clickWhileEnabled<int>(button(window, "sbPlus"), [&settings] { return settings.DiagBfrm; });

    QCOMPARE(steps, widths);
    QVERIFY(pairDisabled(window, "sbPlus", "mGroesser"));
    QTRY_COMPARE(desktop::outerGeometry(&window).size(), QSize(widths.back(), settings.DiagHfrm));
    // Moving the window also goes through the window system, hence the wait. On failure the
    // message gives the last position and size.
    QTRY_VERIFY2(area.contains(desktop::outerGeometry(&window)),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(desktop::outerGeometry(&window).x())
                                .arg(desktop::outerGeometry(&window).y())
                                .arg(desktop::outerGeometry(&window).width())
                                .arg(desktop::outerGeometry(&window).height())));
}

void TestDiagramWindow::zoomIn_exactFitChangesNothing()
{
    // The next step would be exactly as wide as the screen. The command counts as enabled at this
    // width, yet running it leaves the window, the diagram and the command states as they were.
    desktop::setScreenWidthForTesting(442 + 96);
    AppSettings settings;
    TfrmDiag window(settings);

    item(window, "mGroesser")->trigger();

    QCOMPARE(settings.DiagBfrm, 442);
    QCOMPARE(window.Diag()->size(), QSize(434, 170));
    QVERIFY(pairEnabled(window, "sbPlus", "mGroesser"));
}

void TestDiagramWindow::zoomOut_data()
{
    QTest::addColumn<int>("storedWidth");
    QTest::addColumn<std::vector<int>>("widths");

    // 730 less three steps of 96 is 442, where the command disables itself.
    QTest::newRow("back to the smallest") << 730 << std::vector<int>{634, 538, 442};
    // The test for zooming out looks at the width before the step, not after it. 500 is above 442,
    // so one step to 404 is carried out, and from there the command is off.
    QTest::newRow("off the grid goes below 442 once") << 500 << std::vector<int>{404};
}

void TestDiagramWindow::zoomOut()
{
    QFETCH(int, storedWidth);
    QFETCH(std::vector<int>, widths);

    AppSettings settings;
    settings.DiagBfrm = storedWidth;
    // Keeps the 8 pixels between window and diagram width. The heights stay at their defaults, so
    // they shrink below 270 during the test.
    settings.DiagBdiag = storedWidth - 8;
    TfrmDiag window(settings);
    QAction *zoomOut = item(window, "mKleiner");

    std::vector<int> steps;
    // The window is never shown here, so the menu action is triggered directly instead of clicking
    // the button.
    for (int guard = 0; guard < 10 && zoomOut->isEnabled(); ++guard) {
        zoomOut->trigger();
        steps.push_back(settings.DiagBfrm);
    }

    QCOMPARE(steps, widths);
    QVERIFY(pairDisabled(window, "sbMinus", "mKleiner"));
    QVERIFY(pairEnabled(window, "sbPlus", "mGroesser"));
    QCOMPARE(desktop::outerGeometry(&window).width(), widths.back());
    // After three steps from the default height this is 270 - 90 = 180.
    QCOMPARE(settings.DiagHfrm, 270 - 30 * static_cast<int>(widths.size()));
}

void TestDiagramWindow::buttonAndItemRunTheSameCommand_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QKeySequence>("key");

    QTest::newRow("zoom in") << QStringLiteral("sbPlus") << QStringLiteral("mGroesser")
                             << QKeySequence(Qt::CTRL | Qt::Key_Plus);
    QTest::newRow("zoom out") << QStringLiteral("sbMinus") << QStringLiteral("mKleiner")
                              << QKeySequence(Qt::CTRL | Qt::Key_Minus);
    // The limit commands have no shortcut. The empty sequence also makes the test stop before its
    // keyboard part.
    QTest::newRow("limit up") << QStringLiteral("sbLiniePlus") << QStringLiteral("mHoch")
                              << QKeySequence();
    QTest::newRow("limit down") << QStringLiteral("sbLinieMinus") << QStringLiteral("mRunter")
                                << QKeySequence();
    QTest::newRow("copy") << QStringLiteral("sbClipboard") << QStringLiteral("mKopieren")
                          << QKeySequence(Qt::CTRL | Qt::Key_C);
}

void TestDiagramWindow::buttonAndItemRunTheSameCommand()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, itemName);
    QFETCH(QKeySequence, key);

    // One zoom step above the smallest size and a limit near the top, so
    // every command has something to change.
    const auto stored = [] {
        // Each run builds its settings anew from here, because the window of the previous run has
        // already changed its own copy.
        AppSettings settings;
        settings.DiagBfrm = 538;
        settings.DiagHfrm = 300;
        settings.DiagBdiag = 530;
        settings.DiagHdiag = 200;
        settings.DiagLineAt = "2,8";
        return settings;
    };
    // commandState includes the clipboard, so a picture left there by an earlier test would make
    // the copy command look as if it had done nothing.
    QGuiApplication::clipboard()->clear();
    AppSettings byButton = stored();
    TfrmDiag buttonWindow(byButton);
    showWindow(buttonWindow);
    const QString before = commandState(buttonWindow, byButton);

    QTest::mouseClick(button(buttonWindow, qPrintable(buttonName)), Qt::LeftButton);
    // Has to be taken before the clipboard is cleared for the second run, or the result of the
    // copy command would be lost.
    const QString afterButton = commandState(buttonWindow, byButton);

    QGuiApplication::clipboard()->clear();
    AppSettings byItem = stored();
    TfrmDiag itemWindow(byItem);
    // Shows that the second run starts from the same state as the first; otherwise equal results
    // would not mean equal commands.
    QCOMPARE(commandState(itemWindow, byItem), before);
    item(itemWindow, qPrintable(itemName))->trigger();

    // Without this check two commands that both do nothing would pass as the same command.
    QVERIFY2(afterButton != before, qPrintable(afterButton));
    QCOMPARE(commandState(itemWindow, byItem), afterButton);
    QCOMPARE(item(itemWindow, qPrintable(itemName))->shortcut(), key);
    if (key.isEmpty())
        return;

    QGuiApplication::clipboard()->clear();
    AppSettings byKey = stored();
    TfrmDiag keyWindow(byKey);
    showWindow(keyWindow);
    keyWindow.activateWindow();
    // A shortcut is delivered to the active window only, so being visible is not enough.
    QVERIFY(QTest::qWaitForWindowActive(&keyWindow));
    QTest::keySequence(&keyWindow, key);
    QCOMPARE(commandState(keyWindow, byKey), afterButton);

    // Also with the focus in the start-hour box, which takes the copy key
    // for its text otherwise, or on the diagram.
    for (const char *focusName : {"tEdit", "Diag"}) {
        QGuiApplication::clipboard()->clear();
        AppSettings byKeyInControl = stored();
        TfrmDiag window(byKeyInControl);
        showWindow(window);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *target = window.findChild<QWidget *>(QString::fromLatin1(focusName));
        // The reason matters: the start-hour box keeps the focus when it arrives by Tab but passes
        // it on after a mouse click.
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        QTest::keySequence(&window, key);
        // The message names the control that had the focus, because the loop runs the same check
        // for two of them.
        QVERIFY2(commandState(window, byKeyInControl) == afterButton, focusName);
    }
}

void TestDiagramWindow::disabledCommandIgnoresItsKey()
{
    AppSettings settings;
    TfrmDiag window(settings);
    showWindow(window);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QGuiApplication::clipboard()->clear();
    // Disables the action itself, since the shortcut belongs to it.
    item(window, "mKopieren")->setEnabled(false);

    QTest::keySequence(&window, QKeySequence::Copy);
    QVERIFY(QGuiApplication::clipboard()->image().isNull());

    // The counter-check: the same key works once the action is enabled, so the empty clipboard
    // above is not merely a key press that never arrived.
    item(window, "mKopieren")->setEnabled(true);
    QTest::keySequence(&window, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->image().size(), window.Diag()->size());
}

// Both colour menus, so that each item is reached by one letter.
void TestDiagramWindow::colorItemsHaveDistinctMnemonics()
{
    AppSettings settings;
    TfrmDiag window(settings);
    for (const char *menuName : {"Farben1", "fPopup"}) {
        // A new set for each menu, as letters have to differ only among items that are open
        // together.
        QSet<QChar> letters;
        for (const QAction *colorItem : part<QMenu>(window, menuName)->actions()) {
            const QString text = colorItem->text();
            const qsizetype mark = text.indexOf(QLatin1Char('&'));
            QVERIFY2(mark >= 0 && mark + 1 < text.size(), qPrintable(text));
            // Compared in lower case because mnemonics ignore the case of the letter.
            letters.insert(text.at(mark + 1).toLower());
            // Without the mark, the text equals the object name less its prefix, which is "mf" in
            // Farben1 and "f" in fPopup. For "mfGitter" and "fGitter" that leaves "Gitter" in both
            // menus.
            QCOMPARE(QString(text).remove(QLatin1Char('&')),
                     colorItem->objectName().mid(menuName[0] == 'F' ? 2 : 1));
        }
        // Two items sharing a letter would leave fewer than seven entries in the set.
        QCOMPARE(letters.size(), 7);
    }
}

// Tab leads from the start hour into the diagram, whose keys move the read-out.
void TestDiagramWindow::diagramIsReachedByTab()
{
    AppSettings settings;
    TfrmDiag window(settings);
    showWindow(window);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.Diag()->AddDrink(0, 0.5f, 5.0f);
    window.Diag()->Recalculate();
    auto *box = part<QLineEdit>(window, "tEdit");
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());

    // The key is sent to the box, which has the focus, so the step to the diagram depends on the
    // real tab order.
    QTest::keyClick(box, Qt::Key_Tab);
    QTRY_VERIFY(window.Diag()->hasFocus());
    QTest::keyClick(window.Diag(), Qt::Key_Right);
    QTest::keyClick(window.Diag(), Qt::Key_Right);

    // Two presses of the right key end at slot 1, which is 12:30 with the default start at 12:00.
    QCOMPARE(window.Diag()->HoverText(), QStringLiteral("12:30=0,13"));
    // simplified() folds the runs of blanks that pad the read-out, so the comparison is about its
    // words and values.
    QCOMPARE(window.ZechwertText().simplified(), QStringLiteral("Uhrzeit: 12:30 Zechwert: 0,13"));
}

void TestDiagramWindow::gridAndLine_data()
{
    // The command is either a button or a menu item, and the second column tells which of the two
    // switches it works on: true for the grid, false for the limit line.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("grid");

    QTest::newRow("grid button") << QStringLiteral("sbGrid") << true;
    QTest::newRow("grid menu item") << QStringLiteral("mGitter") << true;
    QTest::newRow("line button") << QStringLiteral("sbLine") << false;
    QTest::newRow("line menu item") << QStringLiteral("mLinie") << false;
}

void TestDiagramWindow::gridAndLine()
{
    QFETCH(QString, command);
    QFETCH(bool, grid);

    AppSettings settings;
    TfrmDiag window(settings);
    showWindow(window);
    const auto run = [&] {
        // Finds out what the name belongs to: if no button has it, it is taken as a menu item and
        // triggered.
        if (auto *target = window.findChild<QToolButton *>(command))
            QTest::mouseClick(target, Qt::LeftButton);
        else
            window.findChild<QAction *>(command)->trigger();
    };
    TZechDiag &diag = *window.Diag();
    const auto shown = [&] { return grid ? diag.Grid() : diag.LimitLine(); };
    const auto stored = [&] { return grid ? settings.DiagGrid : settings.DiagLine; };
    // The switch the command must not touch; compared again after both runs.
    const bool otherBefore = grid ? diag.LimitLine() : diag.Grid();

    run();
    // Both switches start on, so the first run turns the feature off and the second turns it on
    // again, each time in the diagram and in the settings.
    QCOMPARE(shown(), false);
    QCOMPARE(stored(), false);
    run();
    QCOMPARE(shown(), true);
    QCOMPARE(stored(), true);
    QCOMPARE(grid ? diag.LimitLine() : diag.Grid(), otherBefore);
    // The button must not stay pressed; its look does not tell whether the feature is on.
    QVERIFY(!button(window, grid ? "sbGrid" : "sbLine")->isChecked());
}

void TestDiagramWindow::limitSteps_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("lineShown");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<QString>("lastText");
    QTest::addColumn<float>("last");

    const QLocale german(QLocale::German, QLocale::Germany);
    // From 0,8 it takes seven tenths to reach 0,1 and 21 to reach 2,9. The first text is the value
    // after the first click, not the starting value.
    QTest::newRow("down to 0,1") << QStringLiteral("sbLinieMinus") << german << true << 7
                                 << QStringLiteral("0,7") << QStringLiteral("0,1") << 0.1f;
    QTest::newRow("up to 2,9") << QStringLiteral("sbLiniePlus") << german << true << 21
                               << QStringLiteral("0,9") << QStringLiteral("2,9") << 2.9f;
    // The limit can be moved while the line is hidden, with the same number of steps and the same
    // ends.
    QTest::newRow("with the line hidden") << QStringLiteral("sbLiniePlus") << german << false << 21
                                          << QStringLiteral("0,9") << QStringLiteral("2,9") << 2.9f;
    // The text written to the settings follows the user's locale, here with a point.
    QTest::newRow("English separator")
        << QStringLiteral("sbLinieMinus") << QLocale(QLocale::English, QLocale::UnitedStates)
        << true << 7 << QStringLiteral("0.7") << QStringLiteral("0.1") << 0.1f;
}

void TestDiagramWindow::limitSteps()
{
    QFETCH(QString, command);
    QFETCH(QLocale, locale);
    QFETCH(bool, lineShown);
    QFETCH(int, steps);
    QFETCH(QString, firstText);
    QFETCH(QString, lastText);
    QFETCH(float, last);

    // Overrides the German locale that init has just set, before the window is created.
    bridge::setUserLocale(locale);
    AppSettings settings;
    settings.DiagLine = lineShown;
    TfrmDiag window(settings);
    showWindow(window);
    const bool up = command == QLatin1String("sbLiniePlus");

    const auto texts = clickWhileEnabled<QString>(button(window, qPrintable(command)), [&settings] {
        return QString::fromStdString(settings.DiagLineAt);
    });

    // Comes before front() and back(), which need at least one entry.
    QCOMPARE(int(texts.size()), steps);
    QCOMPARE(texts.front(), firstText);
    QCOMPARE(texts.back(), lastText);
    // A tenth has no exact binary form, so a small tolerance allows for the rounding of up to 21
    // steps.
    QVERIFY(qAbs(window.Diag()->LimitAt() - last) < 1e-5f);
    QVERIFY(up ? pairDisabled(window, "sbLiniePlus", "mHoch")
               : pairDisabled(window, "sbLinieMinus", "mRunter"));
    QVERIFY(up ? pairEnabled(window, "sbLinieMinus", "mRunter")
               : pairEnabled(window, "sbLiniePlus", "mHoch"));

    // One step back enables the command again.
    item(window, up ? "mRunter" : "mHoch")->trigger();
    QVERIFY(up ? pairEnabled(window, "sbLiniePlus", "mHoch")
               : pairEnabled(window, "sbLinieMinus", "mRunter"));
    // One step back from the end gives the text seen before the last click, for example 2,8 after
    // 2,9.
    QCOMPARE(QString::fromStdString(settings.DiagLineAt), texts.at(texts.size() - 2));
}

void TestDiagramWindow::limitPresets_menu()
{
    AppSettings settings;
    TfrmDiag window(settings);
    const QList<QAction *> diagram = part<QMenu>(window, "Diagramm1")->actions();
    QMenu *presets = part<QMenu>(window, "Grenzwert1");
    QCOMPARE(presets->title(), QStringLiteral("G&renzwert"));
    // Every item of the menu is reached by a letter of its own.
    QSet<QChar> letters;
    for (const QAction *entry : diagram) {
        if (entry->isSeparator())
            continue;
        const qsizetype mark = entry->text().indexOf(u'&');
        QVERIFY2(mark >= 0, qPrintable(entry->text()));
        // The set holds one letter per item, so its size equals the number of items that are not
        // separators only if no letter occurs twice.
        letters.insert(entry->text().at(mark + 1).toLower());
    }
    QCOMPARE(letters.size(), static_cast<qsizetype>(std::count_if(
                                 diagram.begin(), diagram.end(),
                                 [](const QAction *entry) { return !entry->isSeparator(); })));
    // The submenu has to follow directly after the item that lowers the limit.
    QCOMPARE(diagram.indexOf(presets->menuAction()), diagram.indexOf(item(window, "mRunter")) + 1);
    QStringList captions;
    for (const QAction *preset : presets->actions())
        captions << preset->text();
    QCOMPARE(captions, (QStringList{"0,3 ‰", "0,5 ‰", "0,8 ‰", "1,1 ‰", "1,6 ‰"}));
    // A new window already shows the check mark at the preset that matches its limit, here the
    // default 0,8.
    QCOMPARE(checkedPresets(window), QStringList{"mGrenzwert08"});
}

void TestDiagramWindow::limitPresets_data()
{
    QTest::addColumn<QString>("storedLimit");
    QTest::addColumn<QString>("preset");
    // The number of tenths from the stored limit to the preset, negative for downwards: from 2,9
    // to 1,6 it is -13.
    QTest::addColumn<int>("steps");

    QTest::newRow("1,1 from 0,8: three steps up") << "0,8"
                                                  << "mGrenzwert11" << 3;
    QTest::newRow("0,5 from 0,8: three steps down") << "0,8"
                                                    << "mGrenzwert05" << -3;
    // 0,1 and 2,9 are the ends of the range, where one step command starts disabled. The preset
    // has to enable it again, just as the steps do.
    QTest::newRow("0,3 from 0,1 enables the step down") << "0,1"
                                                        << "mGrenzwert03" << 2;
    QTest::newRow("1,6 from 2,9 enables the step up") << "2,9"
                                                      << "mGrenzwert16" << -13;
    QTest::newRow("the present limit changes nothing") << "0,8"
                                                       << "mGrenzwert08" << 0;
}

// A preset has every effect that steps to the same limit have: the line
// on the diagram, the stored text, the command states, the check mark and
// the signal that refreshes the main window.
void TestDiagramWindow::limitPresets()
{
    QFETCH(QString, storedLimit);
    QFETCH(QString, preset);
    QFETCH(int, steps);

    AppSettings bySteps;
    bySteps.DiagLineAt = storedLimit.toStdString();
    // Copied before either window exists, so both windows start from equal settings.
    AppSettings byPreset = bySteps;
    TfrmDiag stepWindow(bySteps);
    TfrmDiag presetWindow(byPreset);
    showWindow(stepWindow);
    showWindow(presetWindow);
    // Created after the windows, so signals sent while a window opens are not counted.
    QSignalSpy stepSignals(&stepWindow.Diag()->session(), &Session::limitChanged);
    QSignalSpy presetSignals(&presetWindow.Diag()->session(), &Session::limitChanged);
    const QString before = commandState(presetWindow, byPreset);

    // With zero steps this picks the lower button, but the loop below then makes no click.
    QToolButton *step = button(stepWindow, steps > 0 ? "sbLiniePlus" : "sbLinieMinus");
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::mouseClick(step, Qt::LeftButton);
    item(presetWindow, qPrintable(preset))->trigger();

    // A preset reports one change however far it jumps, and it does so even when the limit stays
    // the same. Steps report one change each.
    QCOMPARE(presetSignals.count(), 1);
    QCOMPARE(stepSignals.count(), std::abs(steps));
    QCOMPARE(commandState(presetWindow, byPreset), commandState(stepWindow, bySteps));
    // Compares the drawn pictures, so the line has to sit at the same height whichever way the
    // limit was reached.
    QCOMPARE(presetWindow.Diag()->Surface(), stepWindow.Diag()->Surface());
    QCOMPARE(checkedPresets(presetWindow), QStringList{preset});
    QCOMPARE(checkedPresets(stepWindow), QStringList{preset});
    if (steps == 0)
        QCOMPARE(commandState(presetWindow, byPreset), before);
    else
        QVERIFY(commandState(presetWindow, byPreset) != before);

    // No preset lies a tenth above another one.
    QTest::mouseClick(button(presetWindow, "sbLiniePlus"), Qt::LeftButton);
    QVERIFY(checkedPresets(presetWindow).isEmpty());
}

void TestDiagramWindow::colors_data()
{
    QTest::addColumn<int>("tag");
    // unused
    for (std::size_t i = 0; i < ColorCommands.size(); ++i)
        QTest::newRow(ColorCommands[i].caption) << static_cast<int>(i) + 1;
}

void TestDiagramWindow::colors()
{
    QFETCH(int, tag);
    const ColorCommand &command = ColorCommands[static_cast<std::size_t>(tag - 1)];
    const QByteArray caption(command.caption);

    AppSettings settings;
    // In this colour format red is the lowest byte, so 0x102030 has red 0x30, green 0x20 and blue
    // 0x10. That is why the chooser has to be offered QColor(0x30, 0x20, 0x10) and not the digits
    // in reading order.
    settings.*command.field = 0x102030;
    TfrmDiag window(settings);
    QColor offered;
    QColor answer(0x11, 0x22, 0x33);
    // Takes the place of the colour dialog. It refers to the two local variables above, so a new
    // value in answer takes effect at the next command without setting the chooser again.
    window.SetColorChooser([&](const QColor &current, const QString &, QWidget *) {
        offered = current;
        return answer;
    });
    // Taken after the tested field got its starting value, to show at the end that the other six
    // fields have not changed.
    const auto othersBefore = storedColors(settings);

    QAction *popupItem = item(window, QByteArray("f" + caption).constData());
    QCOMPARE(popupItem->data().toInt(), tag);
    popupItem->trigger();

    QCOMPARE(offered, QColor(0x30, 0x20, 0x10));
    // The answer is converted back in the same byte order: QColor(0x11, 0x22, 0x33) becomes
    // 0x332211.
    QCOMPARE((window.Diag()->*command.get)(), core::TColor(0x332211));
    QCOMPARE(settings.*command.field, core::TColor(0x332211));

    answer = QColor(0x44, 0x55, 0x66);
    item(window, QByteArray("mf" + caption).constData())->trigger();

    // The second run goes through the other menu and must be offered the colour that the first run
    // stored, so both menus work on the same value.
    QCOMPARE(offered, QColor(0x11, 0x22, 0x33));
    QCOMPARE(settings.*command.field, core::TColor(0x665544));
    QCOMPARE((window.Diag()->*command.get)(), core::TColor(0x665544));
    for (std::size_t i = 0; i < ColorCommands.size(); ++i) {
        if (static_cast<int>(i) + 1 != tag)
            QCOMPARE(settings.*ColorCommands[i].field, othersBefore[i]);
    }
}

void TestDiagramWindow::colors_cancelChangesNothing()
{
    AppSettings settings;
    TfrmDiag window(settings);
    showWindow(window);
    // An invalid colour is how the chooser reports that the user cancelled.
    window.SetColorChooser([](const QColor &, const QString &, QWidget *) { return QColor(); });
    const auto storedBefore = storedColors(settings);
    const auto shownBefore = diagramColors(*window.Diag());
    const QImage pictureBefore = window.Diag()->Surface();
    QMenu *colorMenu = part<QMenu>(window, "Farben1");

    // Runs all the items of the menu, so no colour command may react to a cancelled choice.
    for (QAction *colorItem : colorMenu->actions())
        colorItem->trigger();

    QCOMPARE(storedColors(settings), storedBefore);
    QCOMPARE(diagramColors(*window.Diag()), shownBefore);
    QCOMPARE(window.Diag()->Surface(), pictureBefore);
}

void TestDiagramWindow::colors_platformDialog_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<core::TColor>("stored");

    QTest::newRow("confirmed") << true << core::TColor(0x665544);
    QTest::newRow("cancelled") << false << core::TColor(0x102030);
}

// The real colour dialog: preset to the curve's colour, answered by the user.
void TestDiagramWindow::colors_platformDialog()
{
    QFETCH(bool, confirm);
    QFETCH(core::TColor, stored);

    AppSettings settings;
    settings.clZech = 0x102030;
    TfrmDiag window(settings);
    showWindow(window);
    QColor offered;
    QTimer answer;
    // The menu item below does not return while its modal dialog is open, so the answer has to
    // come from a timer that the dialog's own event loop serves.
    connect(&answer, &QTimer::timeout, &window, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        // The timer can fire before the dialog is up; it then tries again after another 10
        // milliseconds.
        if (dialog == nullptr)
            return;
        // Stopped first, so that the timer cannot fire again and answer twice.
        answer.stop();
        offered = dialog->currentColor();
        // The new colour is chosen in the cancelled case as well, to show that a selection made
        // before cancelling is not taken over.
        dialog->setCurrentColor(QColor(0x44, 0x55, 0x66));
        confirm ? dialog->accept() : dialog->reject();
    });
    answer.start(10);

    item(window, "mfZechwert")->trigger();

    QCOMPARE(offered, QColor(0x30, 0x20, 0x10));
    QCOMPARE(settings.clZech, stored);
    QCOMPARE(window.Diag()->LineColor(), stored);
}

void TestDiagramWindow::colors_popupAtLowerLeftOfButton()
{
    AppSettings settings;
    TfrmDiag window(settings);
    showWindow(window);
    QToolButton *colors = button(window, "sbFarben");
    QMenu *popup = part<QMenu>(window, "fPopup");

    QTest::mouseClick(colors, Qt::LeftButton);

    QTRY_VERIFY(popup->isVisible());
    // The menu's upper left corner has to meet the button's lower left one. The button's height is
    // turned into screen coordinates because a popup is placed on the screen and not inside the
    // window.
    QCOMPARE(popup->pos(), colors->mapToGlobal(QPoint(0, colors->height())));
    QCOMPARE(popup->actions().size(), 7);
    // An open popup takes over the mouse input, so it is closed before the test ends.
    popup->close();
}

void TestDiagramWindow::startHour_arrowsStopAtBothEnds()
{
    AppSettings settings;
    TfrmDiag window(settings);
    showWindow(window);
    auto *box = part<QLineEdit>(window, "tEdit");
    // The arrows are looked up inside UpDownTime, so a button of the same name elsewhere in the
    // window would not be picked.
    auto *down = part<QToolButton>(*part<QWidget>(window, "UpDownTime"), "downArrow");
    auto *up = part<QToolButton>(*part<QWidget>(window, "UpDownTime"), "upArrow");
    QStringList seen;
    connect(box, &QLineEdit::textChanged, box, [&seen](const QString &text) { seen << text; });

    for (int i = 0; i < 14; ++i)
        QTest::mouseClick(down, Qt::LeftButton);

    QCOMPARE(box->text(), QStringLiteral("00:00"));
    QCOMPARE(int(window.Diag()->TimeStart()), 0);
    // Fourteen clicks from 12:00 give twelve changes: the last two meet 00:00 and neither change
    // the text nor wrap round to 23:00.
    QCOMPARE(seen.size(), 12);
    QCOMPARE(seen.at(1), QStringLiteral("10:00"));
    QCOMPARE(seen.at(2), QStringLiteral("09:00"));

    for (int i = 0; i < 25; ++i)
        QTest::mouseClick(up, Qt::LeftButton);

    QCOMPARE(box->text(), QStringLiteral("23:00"));
    QCOMPARE(int(window.Diag()->TimeStart()), 23);
    QCOMPARE(int(settings.DiagTime), 23);
    // Of the 25 clicks upwards 23 change the text, and the two at 23:00 do nothing.
    QCOMPARE(seen.size(), 12 + 23);
}

void TestDiagramWindow::startHour_reachesMainWindow()
{
    AppSettings settings;
    TfrmDiag window(settings);
    FakeMainWindow mainWindow(window);
    showWindow(window);
    window.Diag()->AddDrink(3, 0.5f, 5.0f);
    // Kept for the last check: moving the start hour renames the slots, but a drink stays in its
    // slot with the same amount.
    const float grams = window.Diag()->Model().SlotGrams(3);
    auto *up = part<QToolButton>(*part<QWidget>(window, "UpDownTime"), "upArrow");

    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);

    QCOMPARE(int(settings.DiagTime), 14);
    // Adding the drink above left no entry, and each click left exactly the three of one
    // start-hour change, so the main window is not refreshed twice.
    QCOMPARE(mainWindow.calls,
             QStringList({"refill", "table", "drinks", "refill", "table", "drinks"}));
    // Half-hour labels with both ends included: 96 steps of 30 minutes cover 48 hours. Label 3
    // therefore lies an hour and a half after 14:00, at 15:30.
    QCOMPARE(mainWindow.labels.size(), 97);
    QCOMPARE(mainWindow.labels.first(), QStringLiteral("14:00"));
    QCOMPARE(mainWindow.labels.at(3), QStringLiteral("15:30"));
    QCOMPARE(window.Diag()->Model().SlotGrams(3), grams);
}

void TestDiagramWindow::startHour_clickPassesFocusOnTabKeepsIt()
{
    AppSettings settings;
    TfrmDiag window(settings);
    showWindow(window);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *box = part<QLineEdit>(window, "tEdit");
    QWidget *panel = part<QWidget>(window, "Panel1");
    // Arriving, the focus is on the chart, which a screen reader names.
    QTRY_VERIFY(window.Diag()->hasFocus());

    QTest::mouseClick(box, Qt::LeftButton);
    // The box gives the focus to the panel after a click, and the click itself must not change the
    // hour.
    QTRY_VERIFY(panel->hasFocus());
    QCOMPARE(box->text(), QStringLiteral("12:00"));

    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    // With the focus in the box the arrow keys change the hour one at a time, from 12 to 14 here,
    // in the box and in the diagram.
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->text(), QStringLiteral("14:00"));
    QCOMPARE(window.Diag()->TimeStart(), 14);
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->text(), QStringLiteral("13:00"));
    QCOMPARE(settings.DiagTime, 13);
    // The text cannot be typed over, so the hour changes through the arrows only and keeps its
    // form.
    QVERIFY(box->isReadOnly());
    QVERIFY(box->hasFocus());
}

void TestDiagramWindow::peakDelay_data()
{
    QTest::addColumn<QStringList>("senders");
    QTest::addColumn<QList<int>>("minutes");

    // The button switches between the two delays, starting from 60, whereas the menu items set
    // their own value however often they are used.
    QTest::newRow("button twice") << QStringList{"sbMaxAtMinutes", "sbMaxAtMinutes"}
                                  << QList<int>{30, 60};
    QTest::newRow("min30 twice") << QStringList{"min30", "min30"} << QList<int>{30, 30};
    QTest::newRow("min60 while 60") << QStringList{"min60"} << QList<int>{60};
    QTest::newRow("min30, button, min60")
        << QStringList{"min30", "sbMaxAtMinutes", "min60"} << QList<int>{30, 60, 60};
    QTest::newRow("button, min30") << QStringList{"sbMaxAtMinutes", "min30"} << QList<int>{30, 30};
}

void TestDiagramWindow::peakDelay()
{
    QFETCH(QStringList, senders);
    QFETCH(QList<int>, minutes);

    AppSettings settings;
    TfrmDiag window(settings);
    FakeMainWindow mainWindow(window);
    showWindow(window);
    QToolButton *peak = button(window, "sbMaxAtMinutes");
    QAction *at60 = item(window, "min60");
    QAction *at30 = item(window, "min30");
    QCOMPARE(peak->text(), QStringLiteral("60"));
    // The two menu items exclude each other, and one of them matches the number on the button at
    // any time.
    QVERIFY(at60->isChecked() && !at30->isChecked());

    for (qsizetype i = 0; i < senders.size(); ++i) {
        if (senders[i] == QLatin1String("sbMaxAtMinutes"))
            QTest::mouseClick(peak, Qt::LeftButton);
        else
            item(window, qPrintable(senders[i]))->trigger();

        const int expected = minutes[i];
        QCOMPARE(int(window.Diag()->MaxAtMinutes()), expected);
        QCOMPARE(peak->text(), QString::number(expected));
        QCOMPARE(at60->isChecked(), expected == 60);
        QCOMPARE(at30->isChecked(), expected == 30);
        // Each command refreshes the table once, even if the delay stays the same, as with min60
        // while 60 is set. After command i the list therefore holds i + 1 entries.
        QCOMPARE(mainWindow.calls, QStringList(int(i) + 1, QStringLiteral("table")));
    }
}

void TestDiagramWindow::copy_putsDiagramOfItsSizeOnClipboard()
{
    AppSettings settings;
    TfrmDiag window(settings);
    showWindow(window);
    window.Diag()->AddDrink(0, 0.5f, 5.0f);
    window.Diag()->Recalculate();
    QGuiApplication::clipboard()->clear();

    // Zoomed first, so that the copy has to follow the present size, 434 + 96 by 170 + 30, and not
    // the initial one.
    QTest::mouseClick(button(window, "sbPlus"), Qt::LeftButton);
    item(window, "mKopieren")->trigger();

    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(530, 200));
    QImage expected;
    window.Diag()->PaintToCanvas(expected);
    // Both pictures are brought into one pixel format, because the clipboard may hand the image
    // back in another format than the diagram draws in.
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
             expected.convertToFormat(QImage::Format_RGB32));
}

// "Spanne an/aus" shades the range under the curve in a light red, at a
// quarter from the white plot to the red curve; the page draws it alike.
void TestDiagramWindow::rangeCommandShadesTheBand()
{
    AppSettings settings;
    TfrmDiag window(settings);
    showWindow(window);
    window.Diag()->AddDrink(0, 1.0f, 12.0f);
    window.Diag()->Recalculate();
    // A quarter of the way from white to red takes 255 / 4 = 63 from green and blue, which leaves
    // 192. Red stays at 255.
    constexpr QRgb tint = qRgb(255, 192, 192);
    // Draws the diagram afresh at every call and counts pixels of exactly this colour. The picture
    // is returned along with the number, so that single pixels can be checked later.
    const auto tinted = [&window] {
        QImage drawn;
        window.Diag()->PaintToCanvas(drawn);
        drawn = drawn.convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                count += drawn.pixel(x, y) == tint ? 1 : 0;
        }
        return std::pair(count, drawn);
    };
    QCOMPARE(tinted().first, 0);
    QAction *range = item(window, "mSpanne");
    QVERIFY(range->isCheckable() && !range->isChecked());

    range->trigger();
    QVERIFY(settings.DiagBand);
    const auto [count, drawn] = tinted();
    // Far more than stray pixels could add up to, so the count stands for a shaded surface.
    QVERIFY(count > 500);
    // Halfway from slot 4 to 5: the high end from 1,49 to 1,44 (y 70 to 72),
    // the low end from 0,78 to 0,68 (y 99 to 103), 4 pixels a tenth.
    const int x = 30 + 4 * 4 + 2;
    // At this x the band runs from about y 71 down to 101. So 73 and 101 are tinted, while 102
    // already shows the white plot, which fixes the lower edge to the pixel.
    QCOMPARE(drawn.pixel(x, 73), tint);
    QCOMPARE(drawn.pixel(x, 101), tint);
    QCOMPARE(drawn.pixel(x, 102), qRgb(255, 255, 255));
    // The page picture is drawn at the same size from the same model and look, and has to match
    // the window's diagram pixel by pixel.
    const QImage page = paperDiagram(window.Diag()->Model(), window.Diag()->Look(), drawn.size());
    QCOMPARE(page.convertToFormat(QImage::Format_RGB32), drawn);

    range->trigger();
    QVERIFY(!settings.DiagBand);
    // Switching the range off has to remove the shading completely.
    QCOMPARE(tinted().first, 0);
}

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestDiagramWindow)
#include "tst_DiagramWindow.moc"
