// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DrinksDialog.h"
#include "app/LinkWindows.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "app/StringGrid.h"
#include "bridge/Locale.h"
#include "desktop/Application.h"
#include "desktop/MessageBox.h"
#include "desktop/WindowFrame.h"
#include "diagram/DiagramWindow.h"
#include "graphics/Fonts.h"
#include "store/RegistryStore.h"
#include "support/RecordingSink.h"
#include "widgets/HelpWindow.h"
#include "widgets/UpDownArrows.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Runs the whole main window together with the diagram window against a settings store in a
// temporary folder, and drives both as a user does, with mouse, keys and wheel. A test may first
// write settings, then builds the program, which loads them while it is constructed, shows it,
// adds drinks through the choosers and compares lists, table, model and saved values. Messages and
// questions go to a recording sink instead of a dialog. Time runs in half-hour slots from the
// start hour, so with a start at 12:00 slot 2 is 13:00 and stands in row 3 of the per-mille table,
// below the header.
const std::string settingsKey = "\\Software\\Norwin\\Zechwert\\Settings";
// Outer width in pixels, frame included. The window keeps it whatever width is asked for, as
// sizeLimits() checks.
constexpr int MainWidth = 493;
// Each value under this key is one drink: the value's name is the drink's name and its text the
// percentage by volume, as with "Pils" and "4,8" in loadErrorIsShownAndCreationGoesOn().
const std::string drinksKey = "\\Software\\Norwin\\Zechwert\\Drinks";

// The popup menu would block the test; record where it would open instead.
class RecordingMain final : public TfrmMain {
public:
    using TfrmMain::TfrmMain;
    // One screen position for each opening, in order. The tests look only at how many there are;
    // which entry the menu would act on comes from PopupEntryIndex().
    std::vector<QPoint> popups;

protected:
    void OpenPopupMenu(const QPoint &screenPos) override { popups.push_back(screenPos); }
};

// The main window's controls, found by their names.
struct MainControls {
    explicit MainControls(const TfrmMain &window) : window(window) {}

    // Ends the whole test run when a name is missing, so the pointers below are never null and the
    // tests use them unchecked. A control renamed in the window has to be renamed here too.
    template <typename T> T *find(const char *name) const
    {
        T *found = window.findChild<T *>(QString::fromLatin1(name));
        if (found == nullptr)
            qFatal("no control named %s", name);
        return found;
    }

    // Must stay the first member: the pointers below are initialised in the order of declaration,
    // and each calls find(), which reads this reference.
    const TfrmMain &window;
    QFrame *Panel1 = find<QFrame>("Panel1");
    QFrame *Panel2 = find<QFrame>("Panel2");
    QToolButton *sbEnde = find<QToolButton>("sbEnde");
    QToolButton *sbGetraenk = find<QToolButton>("sbGetraenk");
    QToolButton *sbDruck = find<QToolButton>("sbDruck");
    QToolButton *sbClear = find<QToolButton>("sbClear");
    QToolButton *sbHelp = find<QToolButton>("sbHelp");
    QToolButton *sbInfo = find<QToolButton>("sbInfo");
    QToolButton *sbCalc = find<QToolButton>("sbCalc");
    QComboBox *cbPerson = find<QComboBox>("cbPerson");
    QLineEdit *edKG = find<QLineEdit>("edKG");
    QSpinBox *UpDKg = find<QSpinBox>("UpDKg");
    QComboBox *cbGetraenk = find<QComboBox>("cbGetraenk");
    QComboBox *cbLiter = find<QComboBox>("cbLiter");
    QComboBox *cbZeit = find<QComboBox>("cbZeit");
    StringGrid *gGetraenk = find<StringGrid>("gGetraenk");
    StringGrid *gZechwert = find<StringGrid>("gZechwert");
    QAction *mDefinitionen = find<QAction>("mDefinitionen");
    QAction *mEnde = find<QAction>("mEnde");
    QAction *mAusfuehren = find<QAction>("mAusfuehren");
    QAction *mLoeschen = find<QAction>("mLoeschen");
    QAction *mDrucken = find<QAction>("mDrucken");
    QAction *mHilfe = find<QAction>("mHilfe");
    QAction *mInfo = find<QAction>("mInfo");
    QMenu *PopupMenu = find<QMenu>("PopupMenu");
    QAction *EintragLoeschen = find<QAction>("EintragLoeschen");
};

// One run of the program: main owns the data, the two windows are linked.
struct Program {
    // The order of the members is the order of the start. Settings and drinks must exist before
    // they are loaded, and loading must be over before the windows read them. Destruction runs
    // backwards, so the diagram window goes before the main window, and both go before the data
    // they refer to.
    AppSettings settings;
    DrinkTable drinks;
    store::RegistryStore store;
    // As main() does before it creates the windows.
    const bool loaded = (app::loadSettings(store, settings, drinks), true);
    Session session;
    RecordingMain main{session, settings, drinks, store};
    TfrmDiag diag{settings, session, &main};
    MainControls ui{main};

    // Runs after both windows are built, since it needs the two of them. The tests that change the
    // start hour in one window and look at the other rely on this link.
    Program() { linkWindows(main, diag); }

    // Shows only the main window; startState() checks that the diagram window appears with it.
    // Waiting for the exposure lets later clicks and geometry checks meet a window that is really
    // on the screen.
    void show()
    {
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    }

    TZechDiag &model() { return *diag.Diag(); }

    // Once the window is active, the chooser takes the focus as by Tab and
    // opens its list with F4.
    void openListByKeyboard(QComboBox *chooser)
    {
        // Focus can only be given in the active window, and activation arrives later from the
        // window system. Each step here therefore waits for its result before the next one starts.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        chooser->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(chooser->hasFocus());
        QTest::keyClick(chooser, Qt::Key_F4);
        QTRY_VERIFY(chooser->view()->isVisible());
    }

    // Takes indexes, not texts: with the built-in drinks, 0 is Bier and 1 is Wein; litres 9 is
    // 0,5; slot 6 is 15:00 for a start at 12:00. The choosers keep these choices afterwards, so
    // pressing Return later adds the same drink again.
    void addDrink(int drink, int litres, int slot)
    {
        ui.cbGetraenk->setCurrentIndex(drink);
        ui.cbLiter->setCurrentIndex(litres);
        ui.cbZeit->setCurrentIndex(slot);
        QTest::mouseClick(ui.sbCalc, Qt::LeftButton);
    }

    // Row 0 is the header, so the first entry is row 1. An empty list still has a row 1, with
    // three empty texts.
    QStringList drinkRow(int row) const
    {
        return {ui.gGetraenk->Cell(0, row), ui.gGetraenk->Cell(1, row), ui.gGetraenk->Cell(2, row)};
    }

    // Column 1 of the per-mille table must always be the model's curve.
    QStringList tableTexts() const
    {
        QStringList texts;
        // Row 0 holds the headings, and the row after the last slot is blank, so the loop covers
        // rows 1 to SlotCount, that is slots 0 to 96.
        for (int row = 1; row <= PerMilleModel::SlotCount; ++row)
            texts << ui.gZechwert->Cell(1, row);
        return texts;
    }
    QStringList modelTexts()
    {
        QStringList texts;
        // The table sets three blanks before each value, where the drinks list uses two. Without
        // them no text would match tableTexts().
        for (const QString &text : model().PerMilleTexts())
            texts << QStringLiteral("   ") + text;
        return texts;
    }

    // Takes the row as Cell() counts it, header included. The item model does not count the
    // header, hence row - 1. The result is in viewport coordinates, so clicks must go to the
    // viewport and not to the grid itself.
    QPoint cellCentre(int row, int col) const
    {
        const QTableWidget *grid = ui.gGetraenk;
        return grid->visualRect(grid->model()->index(row - 1, col)).center();
    }
};

// Call this before a Program is built, as the settings are read in its constructor. Each call
// opens its own store and commits one value, so several calls add up in the same file.
void writeStore(const std::string &key, const QString &name, const QString &text)
{
    store::RegistryStore store;
    store.setText(key, name.toStdString(), text.toStdString());
    QVERIFY(store.commit());
}

} // namespace

// Qt Test calls init() before and cleanup() after each test, and also around each row of a
// data-driven one, so no stored setting or recorded message passes from one to the next.
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startState();
    void earlierDrinkIsListedFirst();
    void entryTextsAreCutToTheirFields();
    void popupDeletesAllEntriesOfTheSlot_data();
    void popupDeletesAllEntriesOfTheSlot();
    void noPopup_data();
    void noPopup();
    void clearEmptiesListAndModel();
    void oneDrinkComputesTheCurveOnce();
    void sizeLimits();
    void storedSexTwoChoosesNoItem();
    void weightAndSexRecomputeTheCurve();
    void startHourChangeRefreshesTimes();
    void closeAndStartAgain();
    void firstStartShowsBothWindows();
    void positionsOffTheScreensAreBroughtBack();
    void storedGeometryFitsTheScreen();
    void failedSaveKeepsWindowWorking();
    void failedSaveCanStillQuitWhenTheUserSaysSo();
    void calculateWithoutDrinkDefinitions();
    void loadErrorIsShownAndCreationGoesOn();
    void renamedDrinkKeepsOldNameInList();
    void focusGoesBackToPanel_data();
    void focusGoesBackToPanel();
    void leavingTheGridParksItsSelection();
    void keyboardChoiceKeepsTheFocus_data();
    void keyboardChoiceKeepsTheFocus();
    void wheelStepsAndKeepsTheFocus_data();
    void wheelStepsAndKeepsTheFocus();
    void copyKeyCopiesTheTable_data();
    void copyKeyCopiesTheTable();
    void keysInTheDiagramWindowLeaveTheMainWindowAlone();
    void mouseChoiceInAListOpenedByKeyboard();
    void returnInAnOpenListOnlyChooses();
    void startsOnTheFirstInput();
    void tabVisitsEveryControlInOrder();
    void weightByKeyboard();
    void deleteAndMenuKeysOnTheDrinksList();
    void perMilleTableScrollsWithTheKeys();
    void everyControlHasAnAccessibleName();
    void commandsRunFromButtonAndMenu_data();
    void commandsRunFromButtonAndMenu();
    void answerFollowsEveryChange();
    void answerFitsTheFreeSpace();
    void personRulesAreStoredAndNamed();
    void typedLitres_data();
    void typedLitres();
    void badLitresAddNothing_data();
    void badLitresAddNothing();

private:
    // The folder is deleted with this object, so it has to live as long as any Program of the
    // test. A test that starts the program twice finds the first run's settings here.
    std::unique_ptr<QTemporaryDir> m_config;
    // Belongs to the test object and not to a Program, so messages raised while a Program is being
    // built are recorded too.
    RecordingSink m_sink;
};

void TestMainWindow::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    // Must be set before the first store of the test is opened, so that settings are read from and
    // written to the temporary folder and not the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    m_sink.messages.clear();
    m_sink.questions.clear();
    // Questions are answered with no unless a test changes this. For a failed save that means the
    // window stays open.
    m_sink.answer = false;
    core::setMessageSink(&m_sink);
}

void TestMainWindow::cleanup()
{
    // The sink is taken out while it still exists, so that nothing outside a test reports to it.
    core::setMessageSink(nullptr);
    m_config.reset();
}

void TestMainWindow::startState()
{
    Program program;
    program.show();
    const TfrmMain &main = program.main;
    const MainControls &ui = program.ui;

    QCOMPARE(main.windowTitle(), QStringLiteral("Zechwert"));
    QVERIFY(program.diag.isVisible());
    // 99 rows are one header, 97 half-hour slots and one blank row at the end, which the checks on
    // row 98 below cover.
    QCOMPARE(ui.gZechwert->RowCount(), 99);
    QCOMPARE(ui.gZechwert->Cell(0, 0), QStringLiteral("  Uhrzeit"));
    QCOMPARE(ui.gZechwert->Cell(1, 0), QStringLiteral("  Zechwert"));
    QCOMPARE(ui.gZechwert->Cell(0, 1), QStringLiteral("   12:00"));
    QCOMPARE(ui.gZechwert->Cell(0, 2), QStringLiteral("   12:30"));
    // Row 25 is slot 24, twelve hours after the start, so the time wraps to 00:00. Row 97 is slot
    // 96, 48 hours after the start, and shows 12:00 again.
    QCOMPARE(ui.gZechwert->Cell(0, 25), QStringLiteral("   00:00"));
    QCOMPARE(ui.gZechwert->Cell(0, 97), QStringLiteral("   12:00"));
    QCOMPARE(program.tableTexts(), QStringList(97, QStringLiteral("   0,00")));
    QCOMPARE(ui.gZechwert->Cell(0, 98), QString());
    QCOMPARE(ui.gZechwert->Cell(1, 98), QString());

    // Two rows although no drink is entered: the header and one blank row. A list with one entry
    // has two rows as well, so a row count of 2 says nothing without the row's texts or the
    // entries.
    QCOMPARE(ui.gGetraenk->RowCount(), 2);
    QCOMPARE(program.drinkRow(0),
             QStringList({"  Uhrzeit", QStringLiteral("  Getränk"), "  Liter"}));
    QCOMPARE(program.drinkRow(1), QStringList({"", "", ""}));
    QCOMPARE(ui.gGetraenk->columnWidth(0) + ui.gGetraenk->columnWidth(1) +
                 ui.gGetraenk->columnWidth(2),
             356);
    QVERIFY(ui.gGetraenk->selectedItems().isEmpty());

    // The temporary folder holds no drinks yet, so these two are the built-in ones. A drinks key
    // that exists but is empty gives none, as calculateWithoutDrinkDefinitions() shows.
    QCOMPARE(ui.cbGetraenk->count(), 2);
    QCOMPARE(ui.cbGetraenk->currentText(), QStringLiteral("Bier"));
    QCOMPARE(ui.cbLiter->count(), 13);
    QCOMPARE(ui.cbLiter->itemText(9), QStringLiteral("0,5"));
    QCOMPARE(ui.cbLiter->itemText(12), QStringLiteral("1,0"));
    QCOMPARE(ui.cbLiter->currentText(), QStringLiteral("0,02"));
    QCOMPARE(ui.cbZeit->count(), 97);
    QCOMPARE(ui.cbZeit->currentIndex(), 0);
    QCOMPARE(ui.cbPerson->currentText(), QStringLiteral("Mann"));
    QCOMPARE(ui.edKG->text(), QStringLiteral("80"));
}

void TestMainWindow::earlierDrinkIsListedFirst()
{
    Program program;
    program.show();
    // The later drink is entered first, so that keeping the order of entry would fail: slot 6 is
    // 15:00 and slot 2 is 13:00.
    program.addDrink(0, 0, 6);
    program.addDrink(1, 9, 2);

    QCOMPARE(program.ui.gGetraenk->RowCount(), 3);
    QCOMPARE(program.drinkRow(1), QStringList({"  13:00", "  Wein", "  0,5"}));
    QCOMPARE(program.drinkRow(2), QStringList({"  15:00", "  Bier", "  0,02"}));
    QCOMPARE(program.main.Entries().front().Slot, 2);
    QCOMPARE(program.main.Entries().back().Slot, 6);
    // 0.5 l at 10 % vol for a man of 80 kg peaks 60 minutes later at 0,60;
    // the other drink comes after that slot.
    QCOMPARE(program.ui.gZechwert->Cell(1, 5), QStringLiteral("   0,60"));
    QCOMPARE(program.tableTexts(), program.modelTexts());
}

void TestMainWindow::entryTextsAreCutToTheirFields()
{
    Program program;
    // Changes the drink in the table that the window refers to. UpDateAuswahl() then brings the
    // new name into the chooser; it must run before addDrink() picks from it.
    program.drinks[0].Name = std::string(DrinkNameMaxLength, 'x');
    program.main.UpDateAuswahl();
    program.show();
    program.addDrink(0, 7, 1);

    const IntakeEntry &entry = program.main.Entries().front();
    QCOMPARE(entry.TimeText, QStringLiteral("  12:30"));
    QCOMPARE(entry.LitresText, QStringLiteral("  0,33"));
    // The cut text is 255 characters long: two leading blanks and 253 characters of the name. The
    // list must show the same text as the entry holds.
    QCOMPARE(entry.DrinkText, QStringLiteral("  ") + QString(253, QLatin1Char('x')));
    QCOMPARE(program.ui.gGetraenk->Cell(1, 1), entry.DrinkText);
}

// Slot 4 always gets two drinks, and -1 means there is no other. With another at slot 10 the pair
// fills rows 1 and 2; with one at slot 1 that drink comes first and the pair moves to rows 2 and
// 3, so clicking row 3 still hits slot 4.
void TestMainWindow::popupDeletesAllEntriesOfTheSlot_data()
{
    QTest::addColumn<int>("otherSlot");
    QTest::addColumn<int>("clickedRow");
    QTest::newRow("only slot, first row") << -1 << 1;
    QTest::newRow("only slot, second row") << -1 << 2;
    QTest::newRow("later drink kept, first row") << 10 << 1;
    QTest::newRow("later drink kept, second row") << 10 << 2;
    QTest::newRow("earlier drink kept, last row") << 1 << 3;
}

void TestMainWindow::popupDeletesAllEntriesOfTheSlot()
{
    QFETCH(int, otherSlot);
    QFETCH(int, clickedRow);
    Program program;
    program.show();
    const int slot = 4;
    program.addDrink(0, 9, slot);
    program.addDrink(1, 5, slot);
    if (otherSlot >= 0)
        program.addDrink(0, 9, otherSlot);

    // The left click selects the row and asks for the menu. RecordingMain only notes the position,
    // so the click returns at once and the menu's action can be triggered by hand below.
    QTest::mouseClick(program.ui.gGetraenk->viewport(), Qt::LeftButton, {},
                      program.cellCentre(clickedRow, 1));
    QCOMPARE(program.main.popups.size(), 1u);
    // Entries count from 0 and grid rows from 1 below the header, so row 3 is entry 2.
    QCOMPARE(program.main.PopupEntryIndex(), clickedRow - 1);
    program.ui.EintragLoeschen->trigger();

    // Both drinks of the slot must be gone from the model, not only the one in the clicked row.
    // Were one left, its grams would remain here.
    QCOMPARE(program.model().Model().SlotGrams(slot), 0.0f);
    if (otherSlot < 0) {
        // The list falls back to its blank row instead of to the header alone, so the count stays
        // at 2 and the texts of the row tell that it is empty.
        QCOMPARE(program.ui.gGetraenk->RowCount(), 2);
        QCOMPARE(program.drinkRow(1), QStringList({"", "", ""}));
        QVERIFY(program.main.Entries().empty());
        QVERIFY(!program.model().HasData());
        QCOMPARE(program.tableTexts(), QStringList(97, QStringLiteral("   0,00")));
        return;
    }
    QCOMPARE(program.ui.gGetraenk->RowCount(), 2);
    QCOMPARE(program.main.Entries().size(), 1u);
    QCOMPARE(program.main.Entries().front().Slot, otherSlot);
    // The list writes two blanks before the time that the chooser shows plainly.
    QCOMPARE(program.drinkRow(1).front(),
             QStringLiteral("  ") + program.ui.cbZeit->itemText(otherSlot));
    QVERIFY(program.model().Model().SlotGrams(otherSlot) > 0.0f);
    QCOMPARE(program.tableTexts(), program.modelTexts());
    // The two texts compared above would also match if both were all zeros, so this makes sure
    // that the kept drink still has a curve.
    QVERIFY(program.tableTexts() != QStringList(97, QStringLiteral("   0,00")));
}

// The last column tells whether the click hands the focus to the panel. The middle button is the
// one case where it does not: the focus stays where it was.
void TestMainWindow::noPopup_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("focusToPanel");
    QTest::newRow("header, filled list") << true << "header" << int(Qt::LeftButton) << true;
    QTest::newRow("empty row of empty list") << false << "row1" << int(Qt::LeftButton) << true;
    QTest::newRow("below the last row") << true << "below" << int(Qt::LeftButton) << true;
    QTest::newRow("right click on filled row") << true << "row1" << int(Qt::RightButton) << true;
    QTest::newRow("middle click on filled row") << true << "row1" << int(Qt::MiddleButton) << false;
}

void TestMainWindow::noPopup()
{
    QFETCH(bool, filled);
    QFETCH(QString, where);
    QFETCH(int, button);
    QFETCH(bool, focusToPanel);
    Program program;
    program.show();
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    if (filled)
        program.addDrink(0, 0, 3);
    // Puts the focus on a known control away from the panel, so that a later focus on the panel
    // can only come from the click.
    program.ui.cbLiter->setFocus();
    QTRY_VERIFY(program.ui.cbLiter->hasFocus());

    StringGrid *grid = program.ui.gGetraenk;
    QWidget *target = grid->viewport();
    QPoint pos = program.cellCentre(1, 1);
    if (where == "header") {
        target = grid->horizontalHeader()->viewport();
        // Ten pixels into the second column, at half the height of the header. The header has a
        // viewport of its own, so the click must be sent there.
        pos = QPoint(grid->columnWidth(0) + 10, target->height() / 2);
    } else if (where == "below") {
        // The list has a single filled row here, so three row heights further down is below the
        // last one.
        pos.ry() += 3 * grid->rowHeight(0);
    }
    QTest::mouseClick(target, Qt::MouseButton(button), {}, pos);

    QVERIFY(program.main.popups.empty());
    QCOMPARE(program.ui.Panel1->hasFocus(), focusToPanel);
}

void TestMainWindow::clearEmptiesListAndModel()
{
    Program program;
    program.show();
    program.addDrink(0, 9, 2);
    program.addDrink(1, 9, 8);
    // Goes through the button, so the list, the model and the table must all be emptied by the one
    // command.
    QTest::mouseClick(program.ui.sbClear, Qt::LeftButton);

    QVERIFY(program.main.Entries().empty());
    QCOMPARE(program.ui.gGetraenk->RowCount(), 2);
    QCOMPARE(program.drinkRow(1), QStringList({"", "", ""}));
    QVERIFY(!program.model().HasData());
    QCOMPARE(program.tableTexts(), QStringList(97, QStringLiteral("   0,00")));
}

// Both windows show the drink; painting them computes nothing.
void TestMainWindow::oneDrinkComputesTheCurveOnce()
{
    Program program;
    program.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.diag));
    // The count is read after both windows are on the screen, so computations during the start are
    // left out of the difference.
    const int before = program.session.curveComputations();

    // Sets three choosers and clicks once. Only the click may compute: a handler that computed on
    // each choice as well would raise the count above 1.
    program.addDrink(0, 9, 2);
    program.main.repaint();
    program.diag.repaint();
    program.diag.Diag()->repaint();
    QCoreApplication::processEvents();

    QCOMPARE(program.session.curveComputations() - before, 1);
    QCOMPARE(program.tableTexts(), program.modelTexts());
    // An image unequal to an empty one proves that the diagram was painted, so the count of 1 does
    // not come from a diagram that never drew.
    QVERIFY(program.model().Surface() != QImage());
}

void TestMainWindow::sizeLimits()
{
    Program program;
    program.show();
    TfrmMain &main = program.main;
    QCOMPARE(desktop::outerGeometry(&main).size(), QSize(493, 215));

    // Outer sizes, as the user drags the frame.
    desktop::setOuterSize(&main, QSize(700, 60));
    QCOMPARE(desktop::outerGeometry(&main).size(), QSize(493, 170));
    desktop::setOuterSize(&main, QSize(300, 480));
    QCOMPARE(desktop::outerGeometry(&main).size(), QSize(493, 480));
}

void TestMainWindow::storedSexTwoChoosesNoItem()
{
    // Neither of the chooser's two items belongs to 2, so the chooser stays without a choice
    // instead of falling back to the first item.
    writeStore(settingsKey, QStringLiteral("DiagSex"), QStringLiteral("2"));
    Program program;
    program.show();
    QCOMPARE(program.ui.cbPerson->currentIndex(), -1);
    QCOMPARE(program.ui.cbPerson->currentText(), QString());
    // The stored number is kept as it was read until the user chooses, so showing the window alone
    // does not alter the setting.
    QCOMPARE(program.settings.DiagSex, 2);

    program.ui.cbPerson->setCurrentIndex(0);
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user.
    // Sending it by hand is what carries the choice on to settings and model.
    Q_EMIT program.ui.cbPerson->activated(0);
    QCOMPARE(program.settings.DiagSex, 0);
    QCOMPARE(program.model().Person().Sex, TSex::Men);
}

void TestMainWindow::weightAndSexRecomputeTheCurve()
{
    Program program;
    program.show();
    program.addDrink(1, 9, 0);
    const QStringList manOf80 = program.tableTexts();

    // Twenty steps down from 80 in one call, giving 60. A step normally marks the text of the
    // field; the check two lines below requires that no mark is left.
    program.ui.UpDKg->stepBy(-20);
    QCOMPARE(program.ui.edKG->text(), QStringLiteral("60"));
    QVERIFY(!program.ui.edKG->hasSelectedText());
    QCOMPARE(program.model().Person().Weight, 60);
    QCOMPARE(program.settings.DiagKg, 60);
    QCOMPARE(program.tableTexts(), program.modelTexts());
    const QStringList manOf60 = program.tableTexts();
    // Each curve is compared with the one before, besides matching the model. Otherwise a table
    // and a model that both stayed unchanged would pass.
    QVERIFY(manOf60 != manOf80);

    program.ui.cbPerson->setCurrentIndex(1);
    Q_EMIT program.ui.cbPerson->activated(1);
    QCOMPARE(program.model().Person().Sex, TSex::Woman);
    QCOMPARE(program.settings.DiagSex, 1);
    QCOMPARE(program.tableTexts(), program.modelTexts());
    QVERIFY(program.tableTexts() != manOf60);
    // A new person changes the curve but leaves the entered drinks alone.
    QCOMPARE(program.main.Entries().size(), 1u);
}

void TestMainWindow::startHourChangeRefreshesTimes()
{
    Program program;
    program.show();
    program.addDrink(0, 9, 3);
    auto *arrows = program.diag.findChild<widgets::UpDownArrows *>(QStringLiteral("UpDownTime"));
    QVERIFY(arrows != nullptr);
    // Two clicks move the start from 12:00 to 14:00, one hour each.
    QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
    QTest::mouseClick(arrows->upButton(), Qt::LeftButton);

    QCOMPARE(program.ui.cbZeit->itemText(0), QStringLiteral("14:00"));
    QCOMPARE(program.ui.cbZeit->currentIndex(), 0);
    QCOMPARE(program.ui.gZechwert->Cell(0, 1), QStringLiteral("   14:00"));
    // An entry keeps its slot, not its clock time. Slot 3 is 90 minutes after the start, so 13:30
    // becomes 15:30 when the start moves to 14:00.
    QCOMPARE(program.main.Entries().front().Slot, 3);
    QCOMPARE(program.main.Entries().front().TimeText, QStringLiteral("  15:30"));
    QCOMPARE(program.ui.gGetraenk->Cell(0, 1), QStringLiteral("  15:30"));
    QCOMPARE(program.tableTexts(), program.modelTexts());
}

void TestMainWindow::firstStartShowsBothWindows()
{
    Program program;
    program.show();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect main = desktop::outerGeometry(&program.main);
    const QRect diag = desktop::outerGeometry(&program.diag);
    // With nothing stored, the windows choose their own places. The outer geometry is tested, so
    // the frames too must lie inside the usable area and must not overlap.
    QVERIFY(area.contains(main));
    QVERIFY(area.contains(diag));
    QVERIFY(!main.intersects(diag));
    QCOMPARE(main.center().x(), area.center().x());
}

void TestMainWindow::positionsOffTheScreensAreBroughtBack()
{
    // 3000 has to lie beyond the right edge of the test screen and -2000 above its top, or nothing
    // would need moving. The other coordinate of each window is valid and must come through
    // unchanged.
    writeStore(settingsKey, QStringLiteral("MainLeft"), QStringLiteral("3000"));
    writeStore(settingsKey, QStringLiteral("MainTop"), QStringLiteral("20"));
    writeStore(settingsKey, QStringLiteral("DiagLeft"), QStringLiteral("100"));
    writeStore(settingsKey, QStringLiteral("DiagTop"), QStringLiteral("-2000"));
    Program program;
    program.show();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(desktop::outerGeometry(&program.main).topLeft(),
             QPoint(area.right() + 1 - MainWidth, 20));
    QCOMPARE(desktop::outerGeometry(&program.diag).topLeft(), QPoint(100, area.top()));
}

void TestMainWindow::storedGeometryFitsTheScreen()
{
    {
        Program program;
        program.show();
        // Where a window manager leaves a main window after maximise and restore.
        desktop::setOuterGeometry(&program.main, QRect(-1, -1, MainWidth, 5000));
        // The window system applies the new size later. Closing before it has done so would save
        // the old height, and the test would prove nothing.
        QTRY_COMPARE(program.main.frameGeometry().height(), 5000);
        QVERIFY(program.main.close());
    }
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const store::RegistryStore store;
    const auto stored = [&store](const char *name) {
        // The stored values are text. A missing value has no text to read, so the three names must
        // have been written by the close above.
        return std::stoi(store.value(settingsKey, name)->text);
    };
    // What is saved is already fitted to the screen: -1,-1 becomes the corner of the usable area,
    // and the height of 5000 is cut to the height of that area.
    QCOMPARE(QPoint(stored("MainLeft"), stored("MainTop")), area.topLeft());
    QCOMPARE(stored("MainHeight"), area.height());
}

void TestMainWindow::closeAndStartAgain()
{
    {
        Program first;
        first.show();
        desktop::setOuterGeometry(&first.main, QRect(120, 80, 493, 300));
        desktop::setOuterPosition(&first.diag, QPoint(300, 40));
        first.ui.cbPerson->setCurrentIndex(1);
        Q_EMIT first.ui.cbPerson->activated(1);
        // One step down from the default of 80, which gives the 79 expected after the restart.
        first.ui.UpDKg->stepDown();
        first.addDrink(1, 9, 5);
        // close() returns true only when the window accepts it; a failed save would have refused
        // it, as failedSaveKeepsWindowWorking() shows.
        QVERIFY(first.main.close());
        QVERIFY(m_sink.messages.empty());
    }
    Program second;
    second.show();
    // Position and height of the main window come back, but for the diagram window only the
    // position is compared.
    QCOMPARE(desktop::outerGeometry(&second.main), QRect(120, 80, 493, 300));
    QCOMPARE(desktop::outerGeometry(&second.diag).topLeft(), QPoint(300, 40));
    QCOMPARE(second.ui.cbPerson->currentText(), QStringLiteral("Frau"));
    QCOMPARE(second.ui.edKG->text(), QStringLiteral("79"));
    QCOMPARE(second.model().Person().Sex, TSex::Woman);
    QCOMPARE(second.model().Person().Weight, 79);
    // Drinks belong to one run only. The wine entered above must not come back, and the curve
    // starts at zero.
    QVERIFY(second.main.Entries().empty());
    QCOMPARE(second.ui.gGetraenk->RowCount(), 2);
    QCOMPARE(second.tableTexts(), QStringList(97, QStringLiteral("   0,00")));
    QVERIFY(m_sink.messages.empty());
}

void TestMainWindow::failedSaveKeepsWindowWorking()
{
    Program program;
    program.show();
    program.addDrink(0, 9, 2);
    // A folder where the settings file belongs cannot be replaced by a file.
    const QString file = QString::fromStdString(program.store.filePath());
    // The check on the removal shows that the file is there already, written during the start.
    // Only once it is gone can a folder take its name.
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkdir(file));

    // The save fails, the user is asked whether to quit anyway, and the sink answers no, so the
    // close is refused and the window stays.
    QVERIFY(!program.main.close());
    QVERIFY(program.main.isVisible());
    QCOMPARE(m_sink.messages.size(), 1u);
    QCOMPARE(m_sink.messages.front().caption, std::string("Zechwert"));
    QCOMPARE(m_sink.messages.front().icon, core::MessageIcon::Error);
    QCOMPARE(QString::fromStdString(m_sink.messages.front().text),
             QStringLiteral("Erzeugung von Schlüssel \\Software\\Norwin\\Zechwert misslungen\n"
                            "Die Datei %1 lässt sich nicht schreiben: Das ist ein Verzeichnis.")
                 .arg(file));
    // One message for the failure and one question. Both are counted so that a second attempt or a
    // doubled report would be noticed.
    QCOMPARE(m_sink.questions.size(), 1u);

    QCOMPARE(program.main.Entries().size(), 1u);
    // From here on the window must work as before the failed close: a drink at slot 1 is sorted
    // before the one at slot 2, and the menu still deletes the row that was clicked.
    program.addDrink(1, 9, 1);
    QCOMPARE(program.drinkRow(1), QStringList({"  12:30", "  Wein", "  0,5"}));
    QCOMPARE(program.drinkRow(2), QStringList({"  13:00", "  Bier", "  0,5"}));
    QTest::mouseClick(program.ui.gGetraenk->viewport(), Qt::LeftButton, {},
                      program.cellCentre(2, 0));
    program.ui.EintragLoeschen->trigger();
    // The click went to row 2, the beer at 13:00, so the wine is what remains.
    QCOMPARE(program.main.Entries().size(), 1u);
    QCOMPARE(program.tableTexts(), program.modelTexts());

    // rmdir() removes only an empty folder, so this also shows that the failed save left nothing
    // inside it. With the way free, the second close can write the file.
    QVERIFY(QDir().rmdir(file));
    QVERIFY(program.main.close());
    QVERIFY(QFile::exists(file));
}

// A store that can never be written must not keep the user from quitting.
void TestMainWindow::failedSaveCanStillQuitWhenTheUserSaysSo()
{
    Program program;
    program.show();
    const QString file = QString::fromStdString(program.store.filePath());
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkdir(file));
    // The same failure as in failedSaveKeepsWindowWorking(), but the question is answered with
    // yes.
    m_sink.answer = true;

    QVERIFY(program.main.close());
    QCOMPARE(m_sink.messages.size(), 1u);
    QCOMPARE(m_sink.questions.size(), 1u);
    QCOMPARE(QString::fromStdString(m_sink.questions.front().text),
             QStringLiteral("Die Einstellungen konnten nicht gespeichert werden. "
                            "Zechwert trotzdem beenden?"));
    // The folder is still there, so quitting did not force the file into its place.
    QVERIFY(QFileInfo(file).isDir());
}

void TestMainWindow::calculateWithoutDrinkDefinitions()
{
    {
        store::RegistryStore store;
        // An empty key is a user who deleted every drink. It must be told apart from a missing
        // key, for which the built-in drinks appear.
        store.createKey(drinksKey);
        QVERIFY(store.commit());
    }
    Program program;
    program.show();
    QCOMPARE(program.ui.cbGetraenk->count(), 0);
    // An empty chooser has the index -1. The calculation has to stop with a message before it uses
    // that as an index into the drinks.
    QCOMPARE(program.ui.cbGetraenk->currentIndex(), -1);

    // Through the application's error handling, as a user's click.
    QTest::mouseClick(program.ui.sbCalc, Qt::LeftButton);
    QCOMPARE(m_sink.messages.size(), 1u);
    QCOMPARE(QString::fromStdString(m_sink.messages.front().text),
             QStringLiteral("Es ist kein Getränk definiert. Bitte zuerst unter "
                            "Getränkedefinitionen ein Getränk anlegen."));
    QCOMPARE(m_sink.messages.front().icon, core::MessageIcon::Error);
    QVERIFY(program.main.Entries().empty());
    QVERIFY(!program.model().HasData());
    QCOMPARE(program.ui.gGetraenk->RowCount(), 2);
}

void TestMainWindow::loadErrorIsShownAndCreationGoesOn()
{
    writeStore(settingsKey, QStringLiteral("MainTop"), QStringLiteral("40"));
    writeStore(settingsKey, QStringLiteral("DiagKg"), QStringLiteral("95"));
    // One good drink and one whose percentage is no number. The good one must still be loaded, and
    // so must the settings, although the error is reported.
    writeStore(drinksKey, QStringLiteral("Pils"), QStringLiteral("4,8"));
    writeStore(drinksKey, QStringLiteral("Kaputt"), QStringLiteral("abc"));
    Program program;

    // Checked before show(): the error is raised while the program loads during its construction,
    // and it is reported once.
    QCOMPARE(m_sink.messages.size(), 1u);
    QCOMPARE(QString::fromStdString(m_sink.messages.front().text),
             QStringLiteral("'abc' ist kein gültiger Fließkommawert."));
    QCOMPARE(m_sink.messages.front().caption, std::string("Zechwert"));
    program.show();
    QCOMPARE(desktop::outerGeometry(&program.main).top(), 40);
    QCOMPARE(program.ui.edKG->text(), QStringLiteral("95"));
    QCOMPARE(program.ui.cbGetraenk->currentText(), QStringLiteral("Pils"));
    // The headings show that the grids were set up after the error, so the creation of the window
    // was not cut short.
    QCOMPARE(program.ui.gGetraenk->Cell(1, 0), QStringLiteral("  Getränk"));
    QCOMPARE(program.ui.gZechwert->Cell(1, 0), QStringLiteral("  Zechwert"));
    program.addDrink(0, 9, 0);
    QCOMPARE(program.main.Entries().size(), 1u);
}

void TestMainWindow::renamedDrinkKeepsOldNameInList()
{
    Program program;
    program.show();
    program.addDrink(0, 9, 0);
    // The timer has to be set before the click below, because the dialog keeps that call busy
    // until it closes. The dialog's own event loop then runs the timer, which renames the first
    // drink and closes the dialog.
    QTimer::singleShot(0, &program.main, [] {
        auto *dialog = qobject_cast<TfrmDrinks *>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        dialog->grid()->item(0, 0)->setText(QStringLiteral("Pils"));
        dialog->close();
    });
    QTest::mouseClick(program.ui.sbGetraenk, Qt::LeftButton);

    QCOMPARE(program.ui.cbGetraenk->itemText(0), QStringLiteral("Pils"));
    // The choice stays on the same drink by position, although its text has changed.
    QCOMPARE(program.ui.cbGetraenk->currentIndex(), 0);
    // An entry holds the text it was made with, so only drinks added after the renaming carry the
    // new name.
    QCOMPARE(program.ui.gGetraenk->Cell(1, 1), QStringLiteral("  Bier"));
    program.addDrink(0, 9, 1);
    QCOMPARE(program.ui.gGetraenk->Cell(1, 2), QStringLiteral("  Pils"));
}

void TestMainWindow::focusGoesBackToPanel_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("drink chooser") << "cbGetraenk";
    QTest::newRow("litres chooser") << "cbLiter";
    QTest::newRow("time chooser") << "cbZeit";
    QTest::newRow("sex chooser") << "cbPerson";
    QTest::newRow("weight field") << "edKG";
    QTest::newRow("clear button") << "sbClear";
}

// The rule for the mouse: after a choice or a click the focus goes to the panel. With the keyboard
// it stays on the control, as keyboardChoiceKeepsTheFocus() checks.
void TestMainWindow::focusGoesBackToPanel()
{
    QFETCH(QString, control);
    Program program;
    program.show();
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    const MainControls &ui = program.ui;
    const std::map<QString, QComboBox *> choosers{{"cbGetraenk", ui.cbGetraenk},
                                                  {"cbLiter", ui.cbLiter},
                                                  {"cbZeit", ui.cbZeit},
                                                  {"cbPerson", ui.cbPerson}};
    // For the weight field and the clear button the focus starts on the litres chooser, so that it
    // has somewhere to leave from.
    QComboBox *chooser = choosers.contains(control) ? choosers.at(control) : ui.cbLiter;
    chooser->setFocus();
    QTRY_VERIFY(chooser->hasFocus());

    if (choosers.contains(control)) {
        // A click on the second item of the open list.
        chooser->showPopup();
        QAbstractItemView *list = chooser->view();
        QTRY_VERIFY(list->isVisible());
        // The rectangle is in coordinates of the list's viewport, which is why the click goes
        // there. It is valid only once the list is visible, hence the wait above.
        const QRect second = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(chooser->currentIndex(), 1);
    } else if (control == "edKG") {
        QTest::mouseClick(ui.edKG, Qt::LeftButton);
    } else {
        QTest::mouseClick(ui.sbClear, Qt::LeftButton);
    }
    // Waits instead of checking at once, since the focus may move only after the click has been
    // handled.
    QTRY_VERIFY(ui.Panel1->hasFocus());
}

void TestMainWindow::keyboardChoiceKeepsTheFocus_data()
{
    QTest::addColumn<QString>("control");
    for (const char *name : {"cbPerson", "cbGetraenk", "cbLiter", "cbZeit"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMainWindow::keyboardChoiceKeepsTheFocus()
{
    QFETCH(QString, control);
    Program program;
    program.show();
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    auto *chooser = program.main.findChild<QComboBox *>(control);
    chooser->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(chooser->hasFocus());

    // With the list closed, the Down key moves straight to the next item, from 0 to 1, and counts
    // as a choice by the user.
    QTest::keyClick(chooser, Qt::Key_Down);

    QCOMPARE(chooser->currentIndex(), 1);
    QVERIFY(chooser->hasFocus());
    // Only this chooser describes the person. The others merely prepare the next drink, so nothing
    // in the model changes for them.
    if (control == "cbPerson")
        QCOMPARE(program.model().Person().Sex, TSex::Woman);
}

void TestMainWindow::wheelStepsAndKeepsTheFocus_data()
{
    keyboardChoiceKeepsTheFocus_data();
}

// Notch by notch, as a wheel under the pointer does: over the text field of
// the litres chooser, on the chooser itself elsewhere.
void TestMainWindow::wheelStepsAndKeepsTheFocus()
{
    QFETCH(QString, control);
    Program program;
    program.show();
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    auto *chooser = program.main.findChild<QComboBox *>(control);
    chooser->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(chooser->hasFocus());
    // Finds the text field in the litres chooser, the one that can be typed in. In the others
    // there may be no child at this point; childAt() then gives null and the loop starts with the
    // chooser itself.
    QWidget *under = chooser->childAt(chooser->rect().center());

    // Down a notch, then up again, each passed on from the widget under the
    // pointer as long as none claims it, as the window system's wheel is.
    for (const int delta : {-120, 120}) {
        // Each widget on the way gets an event of its own, because the position in it is relative
        // to that widget. The first one to accept ends the walk; without that stop a parent could
        // step the chooser a second time.
        for (QWidget *target = under != nullptr ? under : chooser; target != nullptr;
             target = target->parentWidget()) {
            const QPointF at = target->rect().center();
            QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
            if (wheel.isAccepted())
                break;
        }
        // Exactly one item for each notch: a notch handled by both the field and the chooser would
        // move the index too far.
        QCOMPARE(chooser->currentIndex(), delta < 0 ? 1 : 0);
        QVERIFY2(chooser->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
    }
}

void TestMainWindow::copyKeyCopiesTheTable_data()
{
    QTest::addColumn<QString>("control");
    // Fields with text, plain choosers and both grids are covered, since each kind of control
    // could otherwise take the copy key for itself.
    for (const char *name : {"cbPerson", "edKG", "cbLiter", "cbZeit", "gGetraenk", "gZechwert"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Wherever the focus is, with no text marked: times and values, a tab
// between them, a line for each row of the table.
void TestMainWindow::copyKeyCopiesTheTable()
{
    QFETCH(QString, control);
    Program program;
    program.show();
    program.addDrink(0, 9, 0);
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    auto *target = program.main.findChild<QWidget *>(control);
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    for (QLineEdit *field : {program.ui.edKG, program.ui.cbLiter->lineEdit()})
        field->deselect();
    // The clipboard is shared and outlives a test, so an earlier copy could otherwise pass for
    // this one.
    QGuiApplication::clipboard()->clear();

    QTest::keySequence(&program.main, QKeySequence::Copy);

    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    // 99 pieces: the heading, 97 rows, and an empty piece after the line break that ends the last
    // row.
    QCOMPARE(lines.size(), PerMilleModel::SlotCount + 2);
    QCOMPARE(lines.front(), QStringLiteral("Uhrzeit\tZechwert"));
    // Piece 2 is slot 1, half an hour after half a litre of beer at 12:00. Piece 97 is slot 96, 48
    // hours after the start.
    QCOMPARE(lines.at(2), QStringLiteral("12:30\t0,13"));
    QCOMPARE(lines.at(97), QStringLiteral("12:00\t0,00"));
    QCOMPARE(lines.back(), QString());
    const QStringList values = program.tableTexts();
    for (int row = 1; row <= PerMilleModel::SlotCount; ++row)
        QCOMPARE(lines.at(row).section(u'\t', 1), values.at(row - 1).trimmed());
}

// The diagram window is a tool window of the main one, whose keys stay
// live there too: copy must copy the diagram, and Enter must add no drink.
void TestMainWindow::keysInTheDiagramWindowLeaveTheMainWindowAlone()
{
    Program program;
    program.show();
    program.addDrink(0, 9, 0);
    program.diag.show();
    program.diag.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &program.diag);
    // The diagram takes the focus itself, so the keys below arrive there as they would for a user
    // working in that window.
    program.model().setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->clear();
    const int rows = program.ui.gGetraenk->RowCount();

    QTest::keySequence(&program.diag, QKeySequence::Copy);
    QTest::keyClick(&program.model(), Qt::Key_Return);
    QTest::keyClick(&program.model(), Qt::Key_Enter);

    // The picture has the size of the diagram widget. The empty text below shows that the main
    // window's table was not copied on top of it.
    QCOMPARE(QGuiApplication::clipboard()->image().size(), program.model().size());
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    QCOMPARE(program.ui.gGetraenk->RowCount(), rows);

    // The other half of the rule: the same keys in the main window copy the table and add a drink.
    // Without it the test would also pass if the keys worked nowhere.
    program.main.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &program.main);
    program.ui.gZechwert->setFocus(Qt::TabFocusReason);
    QTest::keySequence(&program.main, QKeySequence::Copy);
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Uhrzeit\tZechwert")));
    QTest::keyClick(program.ui.gZechwert, Qt::Key_Return);
    // The choosers still stand as addDrink() left them, so Return enters the same beer again and
    // the list grows by one row.
    QCOMPARE(program.ui.gGetraenk->RowCount(), rows + 1);
}

// The list tells the mouse from the keys, whatever opened it.
void TestMainWindow::mouseChoiceInAListOpenedByKeyboard()
{
    Program program;
    program.show();
    QComboBox *chooser = program.ui.cbZeit;
    program.openListByKeyboard(chooser);
    QAbstractItemView *list = chooser->view();
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // The list was opened with F4 but the choice is made by mouse, and it is the choice that
    // decides: the focus goes to the panel.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());

    QCOMPARE(chooser->currentIndex(), 1);
    QTRY_VERIFY(program.ui.Panel1->hasFocus());
}

// Return in an open list takes the item and closes the list; it does not add
// the drink as well.
void TestMainWindow::returnInAnOpenListOnlyChooses()
{
    Program program;
    program.show();
    QComboBox *chooser = program.ui.cbLiter;
    program.openListByKeyboard(chooser);
    QAbstractItemView *list = chooser->view();
    // The litres chooser starts at 0,02, so one step down marks 0,04, which Return then takes.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(chooser->currentIndex(), 1);
    // No entry, although Return is also the key that adds a drink. While the list is open, the key
    // must not get past it.
    QCOMPARE(program.main.Entries().size(), 0u);

    // With the list closed, the key runs "Ausführen" again.
    QTest::keyClick(chooser, Qt::Key_Return);
    QCOMPARE(program.main.Entries().size(), 1u);
    QCOMPARE(program.main.Entries().front().LitresText, QStringLiteral("  0,04"));
}

// With a ring around it that a user sees.
void TestMainWindow::startsOnTheFirstInput()
{
    Program program;
    program.show();
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    QTRY_VERIFY(program.ui.cbPerson->hasFocus());
    // The ring is a child widget of the panel, looked up by name. It must enclose the chooser
    // completely, so that it is not hidden behind it.
    const auto *ring = program.ui.Panel2->findChild<QWidget *>(QStringLiteral("FocusRing"));
    QVERIFY(ring != nullptr);
    QVERIFY(ring->isVisible());
    QVERIFY(ring->geometry().contains(program.ui.cbPerson->geometry()));
}

void TestMainWindow::tabVisitsEveryControlInOrder()
{
    Program program;
    program.show();
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    program.ui.cbPerson->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(program.ui.cbPerson->hasFocus());

    QStringList visited{QApplication::focusWidget()->objectName()};
    // Seven steps for seven stops, so the eighth name must be the first again. This shows that the
    // order closes into a circle and that nothing else takes the focus.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }

    // The weight appears as UpDKg, the name of the spin box, although edKG reports the focus too,
    // as weightByKeyboard() relies on. The toolbar buttons are no stops.
    QCOMPARE(visited, QStringList({"cbPerson", "UpDKg", "cbGetraenk", "cbLiter", "cbZeit",
                                   "gGetraenk", "gZechwert", "cbPerson"}));
}

// Arrows step within 40..200; a typed number counts once the range takes it,
// and what the range cannot take is not typed at all.
void TestMainWindow::weightByKeyboard()
{
    Program program;
    program.show();
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    const MainControls &ui = program.ui;
    program.addDrink(0, 9, 0);
    const QStringList at80 = program.tableTexts();
    ui.UpDKg->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(ui.edKG->hasFocus());

    QTest::keyClick(ui.edKG, Qt::Key_Up);
    QCOMPARE(program.model().Person().Weight, 81);
    QCOMPARE(program.settings.DiagKg, 81);
    QVERIFY(program.tableTexts() != at80);

    ui.edKG->selectAll();
    // Typing 9 first gives a number below the range, which does not count yet. With the 5 it
    // becomes 95 and is used at once, without Return or leaving the field.
    QTest::keyClicks(ui.edKG, QStringLiteral("95"));
    QCOMPARE(ui.edKG->text(), QStringLiteral("95"));
    QCOMPARE(program.model().Person().Weight, 95);

    ui.edKG->selectAll();
    // The 3 is taken as the start of a number, the x is refused, the first 0 makes 30, and the
    // second 0 is refused because 300 is above 200. The field shows 30, but as 30 is below 40 the
    // weight in use stays 95.
    QTest::keyClicks(ui.edKG, QStringLiteral("3x00"));
    QCOMPARE(ui.edKG->text(), QStringLiteral("30"));
    QCOMPARE(program.model().Person().Weight, 95);
    // Leaving the field puts back the weight in use.
    ui.cbGetraenk->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(ui.edKG->text(), QStringLiteral("95"));

    ui.UpDKg->setFocus(Qt::TabFocusReason);
    // 110 steps from 95 would reach 205, so the last five must have no effect and the weight ends
    // at 200.
    for (int i = 0; i < 110; ++i)
        QTest::keyClick(ui.edKG, Qt::Key_Up);
    QCOMPARE(program.model().Person().Weight, 200);
    // Wrong input is held back silently; none of it may lead to a message.
    QVERIFY(m_sink.messages.empty());
}

void TestMainWindow::deleteAndMenuKeysOnTheDrinksList()
{
    Program program;
    program.show();
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    const MainControls &ui = program.ui;
    program.addDrink(0, 9, 2);
    program.addDrink(0, 9, 4);
    ui.gGetraenk->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(ui.gGetraenk->hasFocus());

    // Nothing selected: neither key does anything.
    QTest::keyClick(ui.gGetraenk, Qt::Key_Delete);
    QTest::keyClick(ui.gGetraenk, Qt::Key_Menu);
    QCOMPARE(program.main.Entries().size(), 2u);
    QVERIFY(program.main.popups.empty());

    ui.gGetraenk->selectRow(1);
    QTest::keyClick(ui.gGetraenk, Qt::Key_Menu);
    QTest::keyClick(ui.gGetraenk, Qt::Key_F10, Qt::ShiftModifier);
    // Two openings, one for the Menu key and one for Shift+F10. Both stand for the second entry,
    // index 1.
    QCOMPARE(program.main.popups.size(), 2u);
    QCOMPARE(program.main.PopupEntryIndex(), 1);

    ui.gGetraenk->selectRow(0);
    QTest::keyClick(ui.gGetraenk, Qt::Key_Delete);
    QCOMPARE(program.main.Entries().size(), 1u);
    // Deleting the first row removes the drink at slot 2 and leaves the one at slot 4.
    QCOMPARE(program.main.Entries().front().Slot, 4);
    QCOMPARE(program.tableTexts(), program.modelTexts());
    QVERIFY(ui.gGetraenk->hasFocus());
    // The focus stays on a marked row, so the next key deletes again.
    QCOMPARE(ui.gGetraenk->selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(ui.gGetraenk, Qt::Key_Delete);
    QCOMPARE(program.main.Entries().size(), 0u);
    QVERIFY(ui.gGetraenk->hasFocus());
    // The menu item names the key that the list answers to, so that the user can find it there.
    QVERIFY(ui.EintragLoeschen->shortcut() == QKeySequence(Qt::Key_Delete));
}

void TestMainWindow::perMilleTableScrollsWithTheKeys()
{
    Program program;
    program.show();
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    StringGrid *table = program.ui.gZechwert;
    table->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(table->hasFocus());
    const QScrollBar *bar = table->verticalScrollBar();
    QCOMPARE(bar->value(), 0);

    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    // The key moves the view by one step of the scroll bar each time. In a usual table it would
    // first move a current cell inside the visible part, and the bar would stay at 0.
    QCOMPARE(bar->value(), 2 * bar->singleStep());
    QTest::keyClick(table, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(table, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    // The table is only for reading, so scrolling must not mark a cell.
    QVERIFY(table->selectedItems().isEmpty());
}

// The name a screen reader speaks: the hint where the control shows a glyph.
void TestMainWindow::everyControlHasAnAccessibleName()
{
    Program program;
    program.show();
    // Goes through all widgets below the main window, so a control added later is tested without
    // being listed here. The filter keeps the kinds that a user operates and skips what is hidden.
    for (QWidget *control : program.main.findChildren<QWidget *>()) {
        const bool operated = qobject_cast<QAbstractButton *>(control) != nullptr ||
                              qobject_cast<QAbstractSpinBox *>(control) != nullptr ||
                              qobject_cast<QLineEdit *>(control) != nullptr ||
                              qobject_cast<QComboBox *>(control) != nullptr ||
                              dynamic_cast<StringGrid *>(control) != nullptr;
        if (!operated || !control->isVisibleTo(&program.main))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        QVERIFY(face != nullptr);
        // On failure the object name and the class are printed together, because inner parts of a
        // control may have no object name.
        QVERIFY2(!face->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(control->objectName() + QLatin1Char(' ') +
                            control->metaObject()->className()));
    }
    QCOMPARE(program.ui.sbCalc->accessibleName(), QStringLiteral("Berechnung ausführen"));

    // The inputs by their fields, with the value apart from the name.
    const std::vector<std::pair<QWidget *, QString>> fields{{program.ui.cbPerson, "Geschlecht"},
                                                            {program.ui.UpDKg, "Gewicht"},
                                                            {program.ui.cbGetraenk, "Getränk"},
                                                            {program.ui.cbLiter, "Liter"},
                                                            {program.ui.cbZeit, "Uhrzeit"}};
    for (const auto &[control, field] : fields) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        QCOMPARE(face->text(QAccessible::Name), field);
        QVERIFY(!face->text(QAccessible::Value).isEmpty());
        // The value must not repeat the name: the chooser of the person is called "Geschlecht" and
        // has the value "Mann". A screen reader would otherwise say the field and leave out the
        // choice, or the reverse.
        QVERIFY(face->text(QAccessible::Value) != field);
    }
    QAccessibleInterface *person = QAccessible::queryAccessibleInterface(program.ui.cbPerson);
    QCOMPARE(person->text(QAccessible::Value), QStringLiteral("Mann"));
    QCOMPARE(person->textInterface()->text(0, person->textInterface()->characterCount()),
             QStringLiteral("Mann"));
    // The list is the only child that the chooser reports, so a reader finds the items there and
    // no second element beside it.
    QCOMPARE(person->childCount(), 1);
    QCOMPARE(person->child(0)->object(), program.ui.cbPerson->view());
}

void TestMainWindow::leavingTheGridParksItsSelection()
{
    Program program;
    program.show();
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    program.addDrink(0, 9, 3);
    StringGrid *grid = program.ui.gGetraenk;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, program.cellCentre(1, 0));
    QTRY_VERIFY(grid->hasFocus());
    // The click on the drink marks its row. This is checked first, so that the empty selection at
    // the end is a real change.
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);

    // A click into the weight field passes the focus on to the panel, and the drinks list drops
    // its mark on losing it. The Delete key then has no row left over to act on.
    QTest::mouseClick(program.ui.edKG, Qt::LeftButton);
    QTRY_VERIFY(program.ui.Panel1->hasFocus());
    QVERIFY(grid->selectionModel()->selectedRows().isEmpty());
}

// Closes the modal dialog that the command opens and tells its title.
QString titleOfNextModalDialog(const std::function<void()> &command)
{
    QString title;
    QTimer::singleShot(0, [&title] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    command();
    return title;
}

void TestMainWindow::commandsRunFromButtonAndMenu_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("way");
    for (const char *command : {"calculate", "clear", "print", "drinks", "help", "info", "end"}) {
        QTest::addRow("%s, button", command) << QString::fromLatin1(command) << "button";
        QTest::addRow("%s, menu", command) << QString::fromLatin1(command) << "menu";
    }
    // Only these four have a key. The keypad's Enter gets its own row, since Qt treats it as a
    // different key from Return.
    for (const char *command : {"calculate", "print", "help", "end"})
        QTest::addRow("%s, key", command) << QString::fromLatin1(command) << "key";
    QTest::addRow("calculate, keypad Enter") << "calculate"
                                             << "keypad";
}

// Each toolbar button, its menu item and its key run the same command.
void TestMainWindow::commandsRunFromButtonAndMenu()
{
    QFETCH(QString, command);
    QFETCH(QString, way);
    Program program;
    program.show();
    TfrmMain &main = program.main;
    const MainControls &ui = program.ui;
    // Button and menu item are paired here, so a new command needs an entry in this map as well as
    // its rows in the data function.
    const std::map<QString, std::pair<QToolButton *, QAction *>> commands{
        {"calculate", {ui.sbCalc, ui.mAusfuehren}},
        {"clear", {ui.sbClear, ui.mLoeschen}},
        {"print", {ui.sbDruck, ui.mDrucken}},
        {"drinks", {ui.sbGetraenk, ui.mDefinitionen}},
        {"help", {ui.sbHelp, ui.mHilfe}},
        {"info", {ui.sbInfo, ui.mInfo}},
        {"end", {ui.sbEnde, ui.mEnde}}};
    const std::map<QString, QKeySequence> keys{{"calculate", QKeySequence(Qt::Key_Return)},
                                               {"print", QKeySequence(Qt::CTRL | Qt::Key_P)},
                                               {"help", QKeySequence(Qt::Key_F1)},
                                               {"end", QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    const auto [button, item] = commands.at(command);
    // A command without an entry in the map of keys must have no shortcut at all, which is checked
    // for its button and menu rows as well.
    QCOMPARE(item->shortcut(), keys.contains(command) ? keys.at(command) : QKeySequence());
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // Keys go where the keyboard user works, not to the panel.
    ui.cbGetraenk->setFocus(Qt::TabFocusReason);
    // The two captures with = give the lambda copies of the pointers. Names from a structured
    // binding cannot be captured directly before C++20.
    const auto run = [&, button = button, item = item] {
        if (way == "menu")
            item->trigger();
        else if (way == "key")
            QTest::keySequence(QApplication::focusWidget(), keys.at(command));
        else if (way == "keypad")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::mouseClick(button, Qt::LeftButton);
    };
    // One drink is there before the command runs, so that clearing has something to remove and the
    // dialogs have something they could wrongly change.
    program.addDrink(0, 9, 4);
    const QStringList curve = program.tableTexts();

    if (command == "calculate") {
        run();
        // The choosers still hold the same drink, so running the calculation adds it a second time
        // at slot 4 and the curve rises.
        QCOMPARE(main.Entries().size(), 2u);
        QVERIFY(program.tableTexts() != curve);
    } else if (command == "clear") {
        run();
        QVERIFY(main.Entries().empty());
        QVERIFY(!program.model().HasData());
    } else if (command == "help") {
        run();
        const QList<HelpWindow *> helpWindows = main.findChildren<HelpWindow *>();
        // The help window is not modal, so run() returns while it is open and it can be looked up
        // among the children of the main window.
        QCOMPARE(helpWindows.size(), 1);
        QVERIFY(helpWindows.front()->isVisible());
    } else if (command == "end") {
        run();
        QVERIFY(!main.isVisible());
        const auto saved = store::RegistryStore().value(settingsKey, "MainHeight");
        QVERIFY(saved.has_value());
        // The height at the first start. Finding it in a newly opened store shows that ending the
        // program saved the settings and did not merely hide the window.
        QCOMPARE(saved->text, "215");
    } else {
        const std::map<QString, QString> titles{{"print", QStringLiteral("Drucken")},
                                                {"drinks", QStringLiteral("Getränke und Vol%")},
                                                {"info", QStringLiteral("Info")}};
        // These three open modal dialogs, which would block run(), so the helper closes them. A
        // cancelled dialog must leave entries and curve as they were.
        QCOMPARE(titleOfNextModalDialog(run), titles.at(command));
        QCOMPARE(main.Entries().size(), 1u);
        QCOMPARE(program.tableTexts(), curve);
    }
    QVERIFY(m_sink.messages.empty());
}

void TestMainWindow::answerFollowsEveryChange()
{
    // The expected texts need the decimal comma, whatever locale the test machine has. It is set
    // before the program is built, so the first texts already use it.
    bridge::setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    Program program;
    program.show();
    auto *answer = program.main.findChild<QLabel *>(QStringLiteral("lbAuskunft"));
    QVERIFY(answer != nullptr);
    QCOMPARE(answer->accessibleName(), QStringLiteral("Auskunft"));
    QCOMPARE(answer->text(), QString());
    const auto lines = [answer] { return answer->text().split(u'\n'); };
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(answer);
    QCOMPARE(face->role(), QAccessible::StaticText);
    const auto spoken = [face] {
        return face->textInterface()->text(0, face->textInterface()->characterCount());
    };

    // Half a litre of beer at 12:00: 0,13 0,25 0,20 0,15 0,10 0,05 from 12:30.
    program.addDrink(0, 9, 0);
    // The values above peak at 0,25 at 13:00 and stay below 0,8 throughout. 0,05 at 15:00 is the
    // last one above zero, so the zero starts at 15:30.
    QCOMPARE(lines(), (QStringList{"Höchstwert: 0,25 ‰ um 13:00", "Unter 0,8 ‰: durchgehend",
                                   "0,00 ‰ ab: 15:30"}));
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Auskunft"));
    QCOMPARE(spoken(), answer->text());

    for (int step = 0; step < 6; ++step)
        QTest::mouseClick(program.diag.findChild<QToolButton *>("sbLinieMinus"), Qt::LeftButton);
    // Six clicks of 0,1 lower the limit from 0,8 to 0,2. At 13:30 the value is 0,20, which is not
    // below the limit, so the answer is 14:00 with 0,15.
    QCOMPARE(lines().at(1), QStringLiteral("Unter 0,2 ‰ ab: 14:00"));
    program.diag.findChild<QAction *>(QStringLiteral("mGrenzwert03"))->trigger();
    // The peak of 0,25 lies below 0,3, so there is no time to name and the answer says that it
    // holds throughout.
    QCOMPARE(lines().at(1), QStringLiteral("Unter 0,3 ‰: durchgehend"));

    program.addDrink(0, 9, 2);
    QCOMPARE(lines().at(0), QStringLiteral("Höchstwert: 0,50 ‰ um 14:00"));
    // The second beer at 13:00 lifts the peak to 0,50 at 14:00. At 0,05 less for each half hour
    // the value is 0,30 at 16:00, still not below the limit, and 0,25 at 16:30.
    QCOMPARE(lines().at(1), QStringLiteral("Unter 0,3 ‰ ab: 16:30"));

    // Runs one change and tells whether the text became a different one. The warning names the
    // change, as the failed check alone would only show the call.
    const auto changes = [&](const char *what, const std::function<void()> &change) {
        const QString before = answer->text();
        change();
        if (answer->text() == before)
            qWarning("the answer stays after a change of %s", what);
        return answer->text() != before;
    };
    QVERIFY(changes("weight", [&] { program.ui.UpDKg->stepBy(-20); }));
    QVERIFY(changes("sex", [&] {
        program.ui.cbPerson->setCurrentIndex(1);
        Q_EMIT program.ui.cbPerson->activated(1);
    }));
    QVERIFY(changes("start hour", [&] {
        auto *arrows = program.diag.findChild<widgets::UpDownArrows *>("UpDownTime");
        QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
    }));
    // The start moved from 12:00 to 13:00 and the drinks kept their slots, so the peak moves along
    // from 14:00 to 15:00.
    QVERIFY(lines().at(0).endsWith(QStringLiteral(" um 15:00")));
    QVERIFY(changes("peak delay", [&] {
        QTest::mouseClick(program.diag.findChild<QToolButton *>("sbMaxAtMinutes"), Qt::LeftButton);
    }));
    QVERIFY(changes("clear", [&] { QTest::mouseClick(program.ui.sbClear, Qt::LeftButton); }));
    QCOMPARE(answer->text(), QString());
    // The locale holds beyond this Program, so it is set back for the tests that run afterwards.
    bridge::setUserLocale(QLocale::system());
}

// Three lines in the form font, the widest one included, beside the
// buttons of the top row and over none of its controls.
void TestMainWindow::answerFitsTheFreeSpace()
{
    Program program;
    program.show();
    const auto *answer = program.main.findChild<QLabel *>(QStringLiteral("lbAuskunft"));
    QVERIFY(answer != nullptr);
    QCOMPARE(answer->parentWidget(), program.ui.Panel2);
    QCOMPARE(answer->font().pixelSize(), graphics::formFont().pixelSize());
    const QFontMetrics metrics(answer->font());
    const QString widest = QStringLiteral("Unter 0,8 ‰ ab: nicht innerhalb von 48 Stunden");
    // right() is the last pixel of the text when drawn from 0, so it has to be smaller than the
    // width. On failure the message gives the pixels needed.
    QVERIFY2(metrics.boundingRect(widest).right() < answer->width(),
             qPrintable(QString::number(metrics.boundingRect(widest).right())));
    QVERIFY(3 * metrics.lineSpacing() <= answer->height());
    for (const QWidget *control :
         program.ui.Panel2->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control != answer)
            QVERIFY2(!control->geometry().intersects(answer->geometry()),
                     qPrintable(control->toolTip()));
    }
    QVERIFY(program.ui.sbInfo->geometry().right() < answer->x());
    QVERIFY(answer->geometry().right() < program.ui.sbCalc->x());

    // A litre of wine near the end: the widest lines, in the font shown,
    // whichever font the system gave.
    program.addDrink(1, 12, 94);
    const QStringList lines = answer->text().split(u'\n');
    QCOMPARE(lines.at(1), widest);
    const QFontMetrics shown(answer->font());
    for (const QString &line : lines)
        QVERIFY2(shown.horizontalAdvance(line) <= answer->contentsRect().width(), qPrintable(line));
    QVERIFY(lines.size() * shown.height() <= answer->contentsRect().height());
}

// Stored rules reach the curve and are named beside the menus; the dialog
// of "Person..." changes them for the session and the settings.
void TestMainWindow::personRulesAreStoredAndNamed()
{
    // Written before the program is built, so that these rules are in force from the first curve
    // on and not set by the dialog.
    writeStore(settingsKey, QStringLiteral("DiagModel"), QStringLiteral("1"));
    writeStore(settingsKey, QStringLiteral("DiagElim"), QStringLiteral("15"));
    writeStore(settingsKey, QStringLiteral("DiagDeficit"), QStringLiteral("10"));
    Program program;
    program.show();
    const auto *rules = program.main.findChild<QLabel *>(QStringLiteral("lbSchaetzung"));
    QVERIFY(rules != nullptr);
    // The stored 15 means hundredths of a per mille for each hour and is shown as 0,15; the 10 is
    // shown as a percentage.
    QCOMPARE(rules->text(), QStringLiteral("Watson, 0,15 ‰/h, Defizit 10 %"));
    QCOMPARE(program.session.model().Rules().elimination, 15);

    auto *person = program.main.findChild<QAction *>(QStringLiteral("mPerson"));
    QVERIFY(person != nullptr);
    QCOMPARE(person->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    program.addDrink(0, 9, 0);
    const QStringList before = program.tableTexts();
    // Set before the action is triggered, since the dialog blocks that call. The timer resets the
    // rules, then accepts the dialog, and only by accepting do they reach session and settings.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Person"));
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            // The & marks the shortcut letter and belongs to the button's text, so the comparison
            // has to include it.
            if (button->text() == QStringLiteral("S&tandardwerte"))
                button->click();
        }
        dialog->accept();
    });
    person->trigger();
    // The label is empty for the standard rules, and names them only when they differ. The three
    // settings below are those standard values.
    QCOMPARE(rules->text(), QString());
    QCOMPARE(program.settings.DiagModel, 0);
    QCOMPARE(program.settings.DiagElim, 10);
    QCOMPARE(program.settings.DiagDeficit, 0);
    // The rules changed while the drink stayed, so the curve must be a new one, computed without
    // entering the drink again.
    QVERIFY(program.tableTexts() != before);
    QCOMPARE(program.tableTexts(), program.modelTexts());
}

void TestMainWindow::typedLitres_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<float>("litres");

    QTest::newRow("a pint with a point") << "0.568"
                                         << "  0,568" << 0.568f;
    QTest::newRow("whole litres") << "1"
                                  << "  1,0" << 1.0f;
    QTest::newRow("no whole digit") << ",5"
                                    << "  0,5" << 0.5f;
    QTest::newRow("trailing zeros and a point") << "01.500"
                                                << "  1,5" << 1.5f;
    QTest::newRow("an item's text") << "0,75"
                                    << "  0,75" << 0.75f;
}

// The typed text goes into the chooser and the list as the items are
// written, the amount into the model; the column shows the longest text whole.
void TestMainWindow::typedLitres()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(float, litres);
    Program program;
    program.show();
    QComboBox *chooser = program.ui.cbLiter;
    // The chooser stands on 0,5 before the typing, and typing text does not by itself choose
    // another item. A calculation that took the item instead of the text would store 0,5 for the
    // other amounts.
    chooser->setCurrentIndex(9);
    chooser->lineEdit()->clear();
    QTest::keyClicks(chooser->lineEdit(), typed);
    // The text stays as typed until the calculation runs; only then is it rewritten, for example
    // from "01.500" to "1,5".
    QCOMPARE(chooser->currentText(), typed);
    QTest::mouseClick(program.ui.sbCalc, Qt::LeftButton);

    QVERIFY(m_sink.messages.empty());
    QCOMPARE(chooser->currentText(), shown.trimmed());
    QCOMPARE(program.main.Entries().size(), 1u);
    QCOMPARE(program.main.Entries().front().LitresText, shown);
    QCOMPARE(program.ui.gGetraenk->Cell(2, 1), shown);
    // Grams are litres times 10 times the percentage times 0.789, the density of alcohol. For
    // 0.568 litres of beer with 5 % this is about 22.41. Slot 0 is used because the time chooser
    // was not touched.
    QCOMPARE(program.model().Model().SlotGrams(0), static_cast<float>(litres * 10 * 5.0f * 0.789f));

    const StringGrid *grid = program.ui.gGetraenk;
    // The space that Qt's item views keep free on both sides of a cell's text. The longest amount
    // has to fit together with it, or the view would shorten the text with dots.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    const QFontMetrics metrics(grid->font());
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("  0,568")) + margin <=
            grid->visualRect(grid->model()->index(0, 2)).width());
}

void TestMainWindow::badLitresAddNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("more than 5 litres") << "5,001";
    // Cut after three decimals this would be 0,123, a valid amount that the user did not enter.
    // The field must therefore let the extra digit in and the calculation refuse it.
    QTest::newRow("four decimals, not cut to three") << "0,1234";
    QTest::newRow("letters") << "abc";
    QTest::newRow("nothing") << "";
}

void TestMainWindow::badLitresAddNothing()
{
    QFETCH(QString, typed);
    Program program;
    program.show();
    // A valid drink comes first, so that the checks below can tell whether a bad amount alters
    // what is already there.
    program.addDrink(0, 9, 0);
    const QStringList curve = program.tableTexts();
    QComboBox *chooser = program.ui.cbLiter;
    chooser->lineEdit()->clear();
    QTest::keyClicks(chooser->lineEdit(), typed);
    // Uses the menu item, so the check on the amount is shown to guard this way into the
    // calculation as well as the button.
    program.ui.mAusfuehren->trigger();

    QCOMPARE(m_sink.messages.size(), 1u);
    QCOMPARE(m_sink.messages.front().text,
             std::string("Ungültige Literangabe ! Erlaubt sind 0,01 bis 5 Liter."));
    QCOMPARE(m_sink.messages.front().caption, std::string("Fehler"));
    QCOMPARE(program.main.Entries().size(), 1u);
    QCOMPARE(program.ui.gGetraenk->RowCount(), 2);
    QCOMPARE(program.tableTexts(), curve);
    // Exactly the first half litre: 0.5 * 10 * 5 * 0.789 = 19.725 grams. The bad amount must
    // neither add to the slot nor replace what is in it.
    QCOMPARE(program.model().Model().SlotGrams(0), 0.5f * 10 * 5.0f * 0.789f);
}

int main(int argc, char **argv)
{
    desktop::Application app(argc, argv);
    // Tests close their windows, and by default Qt ends the application with the last one. That
    // would disturb the event loops of the tests that follow.
    QApplication::setQuitOnLastWindowClosed(false);
    TestMainWindow test;
    // Returns the number of failed tests, so the process ends with 0 only when all of them passed.
    // The application object above has to exist first, as no widget can be created without it.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainWindow.moc"
