// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DrinksDialog.h"
#include "bridge/Locale.h"
#include "desktop/MessageBox.h"
#include "graphics/Fonts.h"
#include "settings/SettingsStore.h"
#include "store/RegistryStore.h"
#include "support/RecordingSink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// One grid row as the user leaves it; `row` counts the drink rows from 0.
struct GridRow {
    int row;
    QString name;
    QString strength;
};
using GridRows = QList<GridRow>;

// The ways a user or caller can try to end the dialog. The test that runs over them expects the
// same validation from each, including a direct accept() or reject().
enum class CloseAttempt { CloseButton, EscapeKey, Reject, Accept };

// Message texts are compared in full, so a change of wording in the dialog has to be repeated
// here. In the closeValidation rows an empty message means that the close must succeed.
const QString InvalidStrength = QStringLiteral("Ungültige Vol% - Eingabe !");
const QString NoDrink = QStringLiteral("Mindestens 1 Eintrag muss vorhanden sein !");

// Clearing comes before the defaults, so rows without a default are blank. The tests rely on the
// result being Bier with 5 in row 0, Wein with 10 in row 1 and nothing after that.
DrinkTable defaultTable()
{
    DrinkTable table;
    ClearDrinkTable(table);
    PutDefaultDrinks(table);
    return table;
}

// Packs the drinks from row 0 without gaps, the form in which the dialog writes its result. The
// copy has no bounds check, so the list must not be longer than the table.
DrinkTable tableOf(const QList<DrinkDefinition> &used)
{
    DrinkTable table;
    ClearDrinkTable(table);
    std::copy(used.begin(), used.end(), table.begin());
    return table;
}

// Every row that holds anything, with its index, so gaps and stray
// strengths show up in a comparison.
QStringList described(const DrinkTable &table)
{
    QStringList rows;
    for (int row = 0; row < DrinkTableRows; ++row) {
        const DrinkDefinition &drink = table[row];
        // A row is left out only if it has neither a name nor a strength. Nine significant digits
        // are enough to tell any two floats apart, so 4.8f is listed as 4.80000019 and a rounding
        // difference cannot hide.
        if (!drink.Name.empty() || drink.Strength != 0.0f)
            rows << QStringLiteral("%1:%2=%3")
                        .arg(row)
                        .arg(QString::fromStdString(drink.Name))
                        .arg(double(drink.Strength), 0, 'g', 9);
    }
    return rows;
}

// A cell without an item reads the same as an empty one, so a comparison with an empty string does
// not prove that the item exists.
QString cell(const TfrmDrinks &dialog, int row, int column)
{
    const QTableWidgetItem *item = dialog.grid()->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// Writes straight into the item and so bypasses the editor's key filter. That lets tests put in
// text that typing could not produce, such as "4.5" or "stark" in the strength column. The cell
// must already have an item.
void setCell(TfrmDrinks &dialog, int row, int column, const QString &text)
{
    dialog.grid()->item(row, column)->setText(text);
}

void clearGrid(TfrmDrinks &dialog)
{
    for (int row = 0; row < DrinkTableRows; ++row)
        for (int column = 0; column < 2; ++column)
            setCell(dialog, row, column, QString());
}

// A key as X11 delivers it: some keys that type nothing still carry a
// control character.
class KeyWithText final : public QTestEvent {
public:
    // The text is given separately because QTest would otherwise derive it from the key, and
    // Delete or Ctrl+V could not be sent with a control character attached.
    KeyWithText(Qt::Key key, Qt::KeyboardModifiers modifiers, QString text)
        : m_key(key), m_modifiers(modifiers), m_text(std::move(text))
    {
    }
    void simulate(QWidget *widget) override
    {
        QTest::sendKeyEvent(QTest::Click, widget, m_key, m_text, m_modifiers);
    }
    // QTestEventList owns its events and copies itself by cloning each of them. Lists with these
    // events are copied into and out of the test data, so the clone must keep key, modifiers and
    // text.
    QTestEvent *clone() const override { return new KeyWithText(*this); }

private:
    Qt::Key m_key;
    Qt::KeyboardModifiers m_modifiers;
    QString m_text;
};

// Selects the cell as a click would and returns its open editor.
QLineEdit *editorAt(TfrmDrinks &dialog, int row, int column)
{
    QTableWidget *grid = dialog.grid();
    grid->setCurrentCell(row, column);
    // The result is null if the cell has no open editor or if the editor is not a QLineEdit, so
    // callers check it before sending keys.
    return qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(row, column)));
}

} // namespace

// QTest stores column values by meta type, so types of our own must be declared before addColumn
// and QFETCH can use them. Declaring DrinkDefinition also covers QList<DrinkDefinition>, which Qt
// handles once the element type is known.
Q_DECLARE_METATYPE(GridRows)
Q_DECLARE_METATYPE(CloseAttempt)
Q_DECLARE_METATYPE(DrinkDefinition)

class TestDrinksDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The directory is checked before its path goes into the environment, because a
        // QTemporaryDir that could not be created has no usable path.
        QVERIFY(m_configHome.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
    }
    // Runs before each test function and again before each data row. Both locales are set back
    // here because opensWithTable changes them; otherwise its last row would decide the locale of
    // whatever runs next.
    void init()
    {
        m_sink.messages.clear();
        core::setMessageSink(&m_sink);
        bridge::setUserLocale(QLocale(QLocale::German, QLocale::Germany));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void cleanup() { core::setMessageSink(nullptr); }

    void opensWithTable_data();
    void opensWithTable();
    void gridLayout();
    void placement_data();
    void placement();
    void keyFilter_data();
    void keyFilter();
    void tabMovesAndSwitchesFilter();
    void editorStaysOpenWhenFocusLeaves();
    void closeValidation_data();
    void closeValidation();
    void everyCloseAttemptValidates_data();
    void everyCloseAttemptValidates();
    void modalRunEndsOnlyAfterValidClose();
    void namesSurviveSaveAndNewStart();
    void catalogueFillsTheFirstFreeRow();
    void catalogueSaysWhenEveryRowIsUsed();
    void catalogueIsComplete();
    void catalogueSearchNarrowsTheList();

private:
    std::unique_ptr<TfrmDrinks> shownDialog(DrinkTable &table, QWidget *parent = nullptr);
    // Deletes its directory when the test object is destroyed, so the path in XDG_CONFIG_HOME
    // stays valid through all the tests.
    QTemporaryDir m_configHome;
    RecordingSink m_sink;
};

// Rows 0 and 1 hold the defaults and row 2 gets a name only, so the chosen drink must land in row
// 3. Its 4.8 appears as "4,8", the same form as a typed strength.
void TestDrinksDialog::catalogueFillsTheFirstFreeRow()
{
    DrinkTable table = defaultTable();
    auto dialog = shownDialog(table);
    // A row with only a name is not free.
    setCell(*dialog, 2, 0, QStringLiteral("halb"));
    int asked = 0;
    dialog->setCatalogueChooser([&](QWidget *) -> std::optional<CatalogueDrink> {
        ++asked;
        return CatalogueDrink{QStringLiteral("Bier"), QStringLiteral("Pils"), 4.8f};
    });
    dialog->catalogueButton()->click();
    QCOMPARE(asked, 1);
    QCOMPARE(cell(*dialog, 3, 0), QStringLiteral("Pils"));
    QCOMPARE(cell(*dialog, 3, 1), QStringLiteral("4,8"));
    QCOMPARE(cell(*dialog, 2, 1), QString());

    // An empty optional is a chooser left without a choice. The next free row, 4, must then stay
    // blank.
    dialog->setCatalogueChooser([](QWidget *) { return std::optional<CatalogueDrink>(); });
    dialog->catalogueButton()->click();
    QCOMPARE(cell(*dialog, 4, 0), QString());

    // Closing drops the half-filled row 2 and closes the gap, so Pils moves from grid row 3 to
    // table row 2.
    QVERIFY(dialog->close());
    QCOMPARE(described(table), QStringList({"0:Bier=5", "1:Wein=10", "2:Pils=4.80000019"}));
}

void TestDrinksDialog::catalogueSaysWhenEveryRowIsUsed()
{
    DrinkTable table = defaultTable();
    auto dialog = shownDialog(table);
    // From row 2 on there is only a strength and no name. Together with the name-only row in the
    // test above, this shows that one filled cell is enough to make a row count as used.
    for (int row = 0; row < DrinkTableRows; ++row)
        setCell(*dialog, row, 1, QStringLiteral("1,0"));
    bool asked = false;
    dialog->setCatalogueChooser([&](QWidget *) {
        asked = true;
        return std::optional<CatalogueDrink>();
    });
    dialog->catalogueButton()->click();
    // The check for a free row has to come before the chooser opens, so that nobody picks a drink
    // that cannot be placed.
    QVERIFY(!asked);
    QCOMPARE(m_sink.messages.size(), 1u);
    QVERIFY(
        QString::fromStdString(m_sink.messages[0].text).startsWith("Alle 20 Zeilen sind belegt"));
}

void TestDrinksDialog::catalogueIsComplete()
{
    const QList<CatalogueDrink> &catalogue = drinkCatalogue();
    QVERIFY2(catalogue.size() >= 40, qPrintable(QString::number(catalogue.size())));
    QSet<QString> groups;
    QSet<QString> names;
    for (const CatalogueDrink &drink : catalogue) {
        groups << drink.group;
        // The set spans all groups, so a name may not appear twice even under different groups.
        QVERIFY2(!names.contains(drink.name), qPrintable(drink.name));
        names << drink.name;
        QVERIFY(drink.name.size() <= DrinkNameMaxLength);
    }
    for (const char *group : {"Bier", "Wein", "Schaumwein", "Cider", "Spirituosen", "Liköre",
                              "Mischgetränke", "Alkoholfreies Bier"})
        QVERIFY2(groups.contains(QString::fromUtf8(group)), group);
    // Every line of the shipped file is a drink or a comment.
    QFile file(QStringLiteral(":/katalog/getraenke.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    int lines = 0;
    // The raw lines are counted independently of the parser. Since readCatalogue leaves out lines
    // it cannot use, a malformed line in the resource would show up only as a difference between
    // the two counts. The empty piece after a final line break is not counted.
    for (const QByteArray &line : file.readAll().split('\n'))
        lines += !line.isEmpty() && !line.startsWith('#') ? 1 : 0;
    QCOMPARE(catalogue.size(), lines);
    // Four lines, each with one defect: a strength that is no number, no strength field at all, an
    // empty first field, and a strength of 101. None of them may yield a drink.
    QCOMPARE(
        readCatalogue(QStringLiteral("Bier\tPils\tviel\nBier\tPils\n\tPils\t4.8\nBier\tPils\t101"))
            .size(),
        0);
}

void TestDrinksDialog::catalogueSearchNarrowsTheList()
{
    TfrmCatalogue catalogue;
    catalogue.show();
    auto *search = catalogue.findChild<QLineEdit *>(QStringLiteral("edSuche"));
    auto *list = catalogue.findChild<QListWidget *>(QStringLiteral("lbKatalog"));
    // Capitals are typed on purpose: "WEIN" must find "Weißwein" and "Rotwein" whatever the case,
    // while "Weizenbier" shares only its first three letters and must go.
    QTest::keyClicks(search, QStringLiteral("WEIN"));
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) {
        // The search hides entries rather than removing them, so count() still includes those that
        // do not match and each entry has to be asked.
        if (!list->item(row)->isHidden())
            shown << list->item(row)->text();
    }
    QVERIFY(shown.contains(QStringLiteral("Weißwein – 11,5 % vol (Wein)")));
    QVERIFY(shown.contains(QStringLiteral("Weizenbier – 5,4 % vol (Bier)")) == false);
    QVERIFY(shown.contains(QStringLiteral("Rotwein – 13,0 % vol (Wein)")));
    // Return in the search field takes a match although nothing was clicked in the list.
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(catalogue.chosen()->name, QStringLiteral("Weißwein"));

    // After a search without a match, accept() must leave no choice. The Weißwein chosen before
    // may not linger.
    catalogue.search(QStringLiteral("gibt es nicht"));
    catalogue.accept();
    QVERIFY(!catalogue.chosen());
}

// The dialog writes its result into the table passed here when it closes, so the table must
// outlive the dialog. Callers declare it first for that reason.
std::unique_ptr<TfrmDrinks> TestDrinksDialog::shownDialog(DrinkTable &table, QWidget *parent)
{
    auto dialog = std::make_unique<TfrmDrinks>(table, QRect(100, 100, 500, 300), parent);
    dialog->show();
    return dialog;
}

void TestDrinksDialog::opensWithTable_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("decimal comma") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("decimal point") << QLocale(QLocale::English, QLocale::UnitedStates);
}

void TestDrinksDialog::opensWithTable()
{
    QFETCH(QLocale, locale);
    // Both the program's locale and Qt's default are switched. The expected cell texts are the
    // same for both data rows: the grid uses a decimal comma even under a locale with a decimal
    // point.
    bridge::setUserLocale(locale);
    QLocale::setDefault(locale);
    DrinkTable table = defaultTable();
    table[2] = {"Korn", 40.0f};
    // The float nearest to 2.45 lies slightly above it, so rounding to one decimal gives "2,5" and
    // not "2,4".
    table[3] = {"Radler", 2.45f};
    DrinkTable expected = table;
    expected[3].Strength = 2.5f; // the grid shows and gives back one decimal
    auto dialog = shownDialog(table);

    QCOMPARE(dialog->windowTitle(), QStringLiteral("Getränke und Vol%"));
    const QStringList shown = {cell(*dialog, 0, 0), cell(*dialog, 0, 1), cell(*dialog, 1, 0),
                               cell(*dialog, 1, 1), cell(*dialog, 2, 0), cell(*dialog, 2, 1),
                               cell(*dialog, 3, 0), cell(*dialog, 3, 1)};
    QCOMPARE(shown, QStringList({"Bier", "5,0", "Wein", "10,0", "Korn", "40,0", "Radler", "2,5"}));
    for (int row = 4; row < DrinkTableRows; ++row)
        QVERIFY(cell(*dialog, row, 0).isEmpty() && cell(*dialog, row, 1).isEmpty());

    // Even a close without any edit reads the table back from the grid, which is how 2.45 turns
    // into 2.5.
    QVERIFY(dialog->close());
    QVERIFY(m_sink.messages.empty());
    QCOMPARE(described(table), described(expected));
}

void TestDrinksDialog::gridLayout()
{
    DrinkTable table = defaultTable();
    auto dialog = shownDialog(table);
    const QTableWidget *grid = dialog->grid();

    // The grid as the dialog always had it, the catalogue's button below it.
    QCOMPARE(dialog->size(), QSize(252, 224 + 32));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(grid->geometry(), QRect(0, 0, 252, 224));
    QVERIFY(dialog->catalogueButton()->geometry().top() >= grid->geometry().bottom());
    QVERIFY(dialog->rect().contains(dialog->catalogueButton()->geometry()));
    QCOMPARE(grid->rowCount(), DrinkTableRows);
    QCOMPARE(grid->columnCount(), 2);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Getränk"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Vol%"));
    QCOMPARE(grid->columnWidth(0), 180);
    QCOMPARE(grid->columnWidth(1), 50);
    QCOMPARE(grid->horizontalHeader()->height(), 15);
    // Twenty rows of 15 pixels and a header of 15 come to 315, more than the grid's 224, so the
    // rows do not all fit at once.
    for (int row = 0; row < DrinkTableRows; ++row)
        QCOMPARE(grid->rowHeight(row), 15);
    QVERIFY(grid->verticalHeader()->isHidden());
    // The form font and left-aligned headers, as in the main window's grids.
    QCOMPARE(grid->font().families(), graphics::formFont().families());
    QCOMPARE(grid->font().pixelSize(), graphics::formFont().pixelSize());
    QCOMPARE(grid->horizontalHeader()->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    QVERIFY2(grid->indexWidget(grid->model()->index(0, 0)) != nullptr,
             "the first name cell is edited at once");
}

void TestDrinksDialog::placement_data()
{
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QPoint>("topLeft");
    // The dialog is 252 wide and centred horizontally, but sits a fixed 30 below the frame's top:
    // 100 + (500 - 252) / 2 = 224 and 50 + 30 = 80. For a width of 301 half the difference is 24.5
    // and becomes 24. With a left edge of -400 that gives -376, so the half is dropped before the
    // edge is added.
    QTest::newRow("even width") << QRect(100, 50, 500, 300) << QPoint(224, 80);
    QTest::newRow("odd width drops the half") << QRect(0, 0, 301, 215) << QPoint(24, 30);
    QTest::newRow("left of the screen") << QRect(-400, -10, 301, 215) << QPoint(-376, 20);
}

void TestDrinksDialog::placement()
{
    QFETCH(QRect, mainFrame);
    QFETCH(QPoint, topLeft);
    DrinkTable table = defaultTable();
    // A parent elsewhere: the dialog must not be centred on it instead.
    QWidget mainWindow;
    // Centring on this window would give an x of 674, which matches none of the data rows. It is
    // declared before the dialog so that the dialog, its child, is destroyed first; in the other
    // order the parent would delete an object on the stack.
    mainWindow.setGeometry(700, 500, 200, 100);
    mainWindow.show();
    TfrmDrinks dialog(table, mainFrame, &mainWindow);
    dialog.show();
    QCOMPARE(dialog.frameGeometry().topLeft(), topLeft);
}

void TestDrinksDialog::keyFilter_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("expected");

    // Turns a text into key clicks, to which the rows below add special keys. Column 0 is the name
    // and column 1 the strength.
    const auto typed = [](const QString &text) {
        QTestEventList keys;
        keys.addKeyClicks(text);
        return keys;
    };
    QTest::newRow("period becomes comma") << 1 << typed("4.5") << "4,5";
    QTest::newRow("digits and comma pass") << 1 << typed("0123456789,") << "0123456789,";
    QTest::newRow("letters, space, minus dropped") << 1 << typed("a B -x") << "";
    QTest::newRow("only the digits of a mix") << 1 << typed("1a2 -3") << "123";
    QTest::newRow("name column takes everything") << 0 << typed("a B -x.4") << "a B -x.4";

    QTestEventList backspace = typed("45");
    backspace.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("backspace passes") << 1 << backspace << "4";

    // Two steps left from the end of "456" put the cursor behind the 4. Delete removes the 5, and
    // the period goes in as a comma, which gives "4,6".
    QTestEventList editing = typed("456");
    editing.addKeyClick(Qt::Key_Left);
    editing.addKeyClick(Qt::Key_Left);
    editing.addKeyClick(Qt::Key_Delete);
    editing.addKeyClicks(".");
    QTest::newRow("arrows and delete not filtered") << 1 << editing << "4,6";

    // The 5 after Return must reach the same editor. Had Return closed it, the text would have
    // stayed "7".
    QTestEventList enter = typed("7");
    enter.addKeyClick(Qt::Key_Return);
    enter.addKeyClicks("5");
    QTest::newRow("enter dropped, editor stays") << 1 << enter << "75";

    QTestEventList x11Delete = typed("45");
    x11Delete.addKeyClick(Qt::Key_Home);
    // Delete types nothing but arrives here with the character 0x7f. A filter that looked only at
    // the text would drop it, and "45" would stay whole. The list takes ownership of the new
    // event.
    x11Delete.append(new KeyWithText(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f")));
    QTest::newRow("delete carrying a character") << 1 << x11Delete << "5";

    // The clipboard holds "9x", set in keyFilter. The strength column must refuse the shortcut as
    // a whole, not let the 9 through, while the name column takes both characters.
    QTestEventList paste;
    paste.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("paste shortcut dropped in Vol%") << 1 << paste << "";
    QTest::newRow("paste shortcut in name column") << 0 << paste << "9x";
    QTestEventList x11Paste;
    x11Paste.append(new KeyWithText(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")));
    QTest::newRow("paste shortcut carrying a character") << 1 << x11Paste << "";
}

void TestDrinksDialog::keyFilter()
{
    QFETCH(int, column);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, expected);
    QGuiApplication::clipboard()->setText(QStringLiteral("9x"));
    // The table is empty so that the editor in row 4 starts without text and the result comes from
    // the keys alone.
    DrinkTable table;
    ClearDrinkTable(table);
    auto dialog = shownDialog(table);
    QLineEdit *editor = editorAt(*dialog, 4, column);
    QVERIFY(editor != nullptr);

    keys.simulate(editor);

    QCOMPARE(editor->text(), expected);
    // The cell already has the text while its editor is still open, so closing the dialog does not
    // depend on the editor being committed first.
    QCOMPARE(cell(*dialog, 4, column), expected);
}

void TestDrinksDialog::tabMovesAndSwitchesFilter()
{
    DrinkTable table;
    ClearDrinkTable(table);
    auto dialog = shownDialog(table);
    // The editor is looked up anew for each text because every Tab moves to another cell with an
    // editor of its own.
    const auto typeIntoCurrent = [&](const QString &text) {
        QTableWidget *grid = dialog->grid();
        QWidget *editor = grid->indexWidget(grid->currentIndex());
        QVERIFY(editor != nullptr);
        QTest::keyClicks(editor, text);
    };

    typeIntoCurrent(QStringLiteral("Pils"));
    QTest::keyClick(dialog->grid()->indexWidget(dialog->grid()->currentIndex()), Qt::Key_Tab);
    // The first Tab leads to the strength of row 0, where the period becomes a comma and the x is
    // dropped. The second wraps to the name of row 1, where "x.1" must pass unchanged, so the
    // filter has to follow the column.
    typeIntoCurrent(QStringLiteral("4.9x"));
    QTest::keyClick(dialog->grid()->indexWidget(dialog->grid()->currentIndex()), Qt::Key_Tab);
    typeIntoCurrent(QStringLiteral("x.1"));

    QCOMPARE(dialog->grid()->currentRow(), 1);
    QCOMPARE(cell(*dialog, 0, 0), QStringLiteral("Pils"));
    QCOMPARE(cell(*dialog, 0, 1), QStringLiteral("4,9"));
    QCOMPARE(cell(*dialog, 1, 0), QStringLiteral("x.1"));
}

void TestDrinksDialog::editorStaysOpenWhenFocusLeaves()
{
    DrinkTable table = defaultTable();
    auto dialog = shownDialog(table);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // A QPointer turns null when its object is deleted, so the checks below notice an editor that
    // was closed, even if a new one has taken its place.
    const QPointer<QLineEdit> editor = editorAt(*dialog, 2, 0);
    QVERIFY(editor != nullptr);
    QTest::keyClicks(editor, QStringLiteral("Met"));
    // Proves that the editor really had the focus; without that, activating the other window would
    // take nothing away from it.
    QCOMPARE(QApplication::focusWidget(), editor.data());

    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // An editor closed by its view is deleted later, through the event loop. Running these
    // deletions now makes sure that a pending one shows up in the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(editor != nullptr);
    QVERIFY(dialog->grid()->indexWidget(dialog->grid()->currentIndex()) == editor.data());
    QCOMPARE(cell(*dialog, 2, 0), QStringLiteral("Met"));
}

void TestDrinksDialog::closeValidation_data()
{
    QTest::addColumn<GridRows>("grid");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<DrinkDefinition>>("expected");

    using Drinks = QList<DrinkDefinition>;
    // Row indexes count from 0, so 1 and 4 are the grid's second and fifth rows. The gaps
    // disappear in the table.
    QTest::newRow("rows 2 and 5 fill table rows 0 and 1")
        << GridRows{{1, "Sekt", "11,5"}, {4, "Cola-Rum", "8,0"}} << ""
        << Drinks{{"Sekt", 11.5f}, {"Cola-Rum", 8.0f}};
    QTest::newRow("half-filled rows dropped silently")
        << GridRows{{0, "Bier", ""}, {1, "", "5,0"}, {2, "Wein", "10"}} << ""
        << Drinks{{"Wein", 10.0f}};
    QTest::newRow("name of blanks counts")
        << GridRows{{3, "   ", "4"}} << "" << Drinks{{"   ", 4.0f}};
    QTest::newRow("comma forms, no range limit")
        << GridRows{{0, "A", ",5"}, {1, "B", "5,"}, {2, "C", "0"}, {3, "D", "150,25"}} << ""
        << Drinks{{"A", 0.5f}, {"B", 5.0f}, {"C", 0.0f}, {"D", 150.25f}};
    // Blanks around a number are ignored, yet a strength made of blanks only is an error further
    // down and not an empty cell. The test for an empty cell must therefore look at the untrimmed
    // text.
    QTest::newRow("blanks around a pasted strength")
        << GridRows{{0, "A", " 7,5\t"}} << "" << Drinks{{"A", 7.5f}};
    QTest::newRow("single precision") << GridRows{{0, "A", "12,34"}} << "" << Drinks{{"A", 12.34f}};
    QTest::newRow("name kept to 255 characters")
        << GridRows{{0, QString(300, 'n'), "5"}} << "" << Drinks{{std::string(255, 'n'), 5.0f}};
    // The mug emoji takes two UTF-16 units, at positions 254 and 255. A plain cut after 255 units
    // would keep half of it, so the name has to end after 254.
    QTest::newRow("no half character kept")
        << GridRows{{0, QString(254, 'n') + QStringLiteral("\U0001F37A!"), "5"}} << ""
        << Drinks{{std::string(254, 'n'), 5.0f}};

    QTest::newRow("comma alone") << GridRows{{0, "A", ","}} << InvalidStrength << Drinks{};
    QTest::newRow("two commas") << GridRows{{0, "A", "1,,5"}} << InvalidStrength << Drinks{};
    QTest::newRow("two decimal parts")
        << GridRows{{0, "A", "1,2,3"}} << InvalidStrength << Drinks{};
    // A typed period becomes a comma in the key filter, but text that gets into the cell another
    // way is judged as it is, and a period is refused.
    QTest::newRow("pasted period") << GridRows{{0, "A", "4.5"}} << InvalidStrength << Drinks{};
    QTest::newRow("pasted text") << GridRows{{0, "A", "stark"}} << InvalidStrength << Drinks{};
    QTest::newRow("pasted sign") << GridRows{{0, "A", "-5"}} << InvalidStrength << Drinks{};
    QTest::newRow("pasted exponent") << GridRows{{0, "A", "1e2"}} << InvalidStrength << Drinks{};
    QTest::newRow("blanks only") << GridRows{{0, "A", "  "}} << InvalidStrength << Drinks{};
    // This is 10 to the power of 39, above the largest float of about 3.4 times 10 to the power of
    // 38.
    QTest::newRow("beyond single precision")
        << GridRows{{0, "A", "1" + QString(39, '0')}} << InvalidStrength << Drinks{};
    QTest::newRow("failure in row 5 alone, only that message")
        << GridRows{{4, "Schnaps", ","}} << InvalidStrength << Drinks{};
    // Row 0 is valid, but the error in row 4 must keep it out of the table too: either the whole
    // grid is taken or nothing.
    QTest::newRow("failure after good rows")
        << GridRows{{0, "Bier", "5"}, {4, "Schnaps", ","}, {6, "Wein", "10"}} << InvalidStrength
        << Drinks{};

    QTest::newRow("all rows empty") << GridRows{} << NoDrink << Drinks{};
    // Half-filled rows are no error in themselves. They are dropped, and only then is it found
    // that no drink is left.
    QTest::newRow("only half-filled rows")
        << GridRows{{0, "Bier", ""}, {3, "", "4"}} << NoDrink << Drinks{};
}

void TestDrinksDialog::closeValidation()
{
    QFETCH(GridRows, grid);
    QFETCH(QString, message);
    QFETCH(QList<DrinkDefinition>, expected);
    DrinkTable table = defaultTable();
    // The dialog writes to the table itself, so the comparison after a refused close needs a copy
    // made beforehand.
    const DrinkTable before = table;
    auto dialog = shownDialog(table);
    clearGrid(*dialog);
    for (const GridRow &row : grid) {
        setCell(*dialog, row.row, 0, row.name);
        setCell(*dialog, row.row, 1, row.strength);
    }

    const bool closed = dialog->close();

    if (message.isEmpty()) {
        QVERIFY(closed);
        QVERIFY(m_sink.messages.empty());
        QCOMPARE(described(table), described(tableOf(expected)));
        return;
    }
    // A refused close leaves the dialog open, reports exactly one error and has not touched the
    // table, so checking must be finished before the first row is written.
    QVERIFY(!closed);
    QVERIFY(dialog->isVisible());
    QCOMPARE(m_sink.messages.size(), 1);
    QCOMPARE(QString::fromStdString(m_sink.messages.front().text), message);
    QCOMPARE(m_sink.messages.front().caption, std::string("Fehler"));
    QVERIFY(m_sink.messages.front().icon == core::MessageIcon::Error);
    QCOMPARE(described(table), described(before));
}

void TestDrinksDialog::everyCloseAttemptValidates_data()
{
    QTest::addColumn<CloseAttempt>("attempt");
    QTest::newRow("window close button") << CloseAttempt::CloseButton;
    QTest::newRow("Escape in the cell editor") << CloseAttempt::EscapeKey;
    QTest::newRow("reject") << CloseAttempt::Reject;
    QTest::newRow("accept") << CloseAttempt::Accept;
}

void TestDrinksDialog::everyCloseAttemptValidates()
{
    QFETCH(CloseAttempt, attempt);
    DrinkTable table = defaultTable();
    auto dialog = shownDialog(table);
    const auto attemptClose = [&] {
        switch (attempt) {
        case CloseAttempt::CloseButton:
            dialog->close();
            break;
        case CloseAttempt::EscapeKey:
            // Escape goes to the cell editor, where the focus is while typing. An editor normally
            // answers it by closing itself; here it must lead to an attempt to close the dialog.
            QTest::keyClick(dialog->grid()->indexWidget(dialog->grid()->currentIndex()),
                            Qt::Key_Escape);
            break;
        case CloseAttempt::Reject:
            dialog->reject();
            break;
        case CloseAttempt::Accept:
            dialog->accept();
            break;
        }
    };
    setCell(*dialog, 0, 1, QStringLiteral(","));

    attemptClose();
    QVERIFY(dialog->isVisible());
    QCOMPARE(m_sink.messages.size(), 1);
    QVERIFY2(dialog->grid()->indexWidget(dialog->grid()->currentIndex()) != nullptr,
             "the cell editor stays open");

    // The same attempt has to work once the strength is corrected, and the count of messages must
    // stay at the one from the first try.
    setCell(*dialog, 0, 1, QStringLiteral("5,2"));
    attemptClose();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_sink.messages.size(), 1);
    QCOMPARE(described(table), described(tableOf({{"Bier", 5.2f}, {"Wein", 10.0f}})));
}

void TestDrinksDialog::modalRunEndsOnlyAfterValidClose()
{
    DrinkTable table = defaultTable();
    TfrmDrinks dialog(table, QRect(0, 0, 400, 215));
    int attempts = 0;
    QTimer closer;
    // exec() does not return until the dialog ends, so the attempts come from a timer inside its
    // event loop. The first clears the grid and is refused, the second finds it still empty, and
    // the third enters a valid drink and ends the run. That makes three attempts and two messages.
    connect(&closer, &QTimer::timeout, &dialog, [&] {
        ++attempts;
        if (attempts == 1)
            clearGrid(dialog);
        if (attempts == 3) {
            setCell(dialog, 6, 0, QStringLiteral("Apfelwein"));
            setCell(dialog, 6, 1, QStringLiteral("5,5"));
        }
        // Without this branch a dialog that never accepts would hang the test; this way it fails
        // on the number of attempts.
        if (attempts > 3)
            dialog.hide(); // ends a run that should have ended already
        else
            dialog.close();
    });
    closer.start(0);

    dialog.exec();

    QCOMPARE(attempts, 3);
    QCOMPARE(m_sink.messages.size(), 2);
    QCOMPARE(described(table), described(tableOf({{"Apfelwein", 5.5f}})));
}

void TestDrinksDialog::namesSurviveSaveAndNewStart()
{
    // Quotes, a backslash at the end, umlauts, the euro sign and percent placeholders are
    // characters that escaping or formatting could damage. The last name has 255 characters but
    // 510 bytes in UTF-8, so the length limit must count characters.
    const QStringList names = {QStringLiteral("Sekt \"Hausmarke\" 'trocken'"),
                               QStringLiteral("C:\\Getränke\\Bier\\"),
                               QStringLiteral("Kräuterlikör ÄÖÜäöüß €"),
                               QStringLiteral("100% Korn %1 %s"), QString(255, u'ö')};
    DrinkTable table = defaultTable();
    {
        auto dialog = shownDialog(table);
        clearGrid(*dialog);
        for (int row = 0; row < names.size(); ++row) {
            // Every second row is used, so closing must also pack the names from grid rows 0 to 8
            // into table rows 0 to 4.
            setCell(*dialog, row * 2, 0, names[row]);
            setCell(*dialog, row * 2, 1, QStringLiteral("%1,5").arg(row));
        }
        QVERIFY(dialog->close());
    }
    {
        // The store is destroyed at the end of the block, before the next one is created, so the
        // names below have to come from what was saved and not from an object still in memory.
        store::RegistryStore store;
        SaveSettings(store, AppSettings{}, table);
    }

    store::RegistryStore store;
    AppSettings settings;
    DrinkTable loaded;
    ClearDrinkTable(loaded);
    LoadSettings(store, settings, loaded);
    QCOMPARE(described(loaded), described(table));

    auto dialog = shownDialog(loaded);
    for (int row = 0; row < names.size(); ++row)
        QCOMPARE(cell(*dialog, row, 0), names[row]);
}

// The moc output is included after this line because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestDrinksDialog)
#include "tst_DrinksDialog.moc"
