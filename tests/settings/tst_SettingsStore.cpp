// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsStore.h"
#include "support/TestFiles.h"

#include "bridge/Locale.h"
#include "core/Errors.h"
#include "store/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using store::RegistryStore;

namespace {

// Used rows are rows 0..n-1, so the first free row counts them.
int UsedDrinkRows(const DrinkTable &table)
{
    // When no row is free, find_if returns the end and the result is the full number of rows.
    const auto firstFree = std::find_if(
        table.begin(), table.end(), [](const DrinkDefinition &row) { return row.Name.empty(); });
    return static_cast<int>(firstFree - table.begin());
}

// storeFile spells out the same path as nested JSON, so a change here has to be made there too.
const std::string programKey = "\\Software\\Norwin\\Zechwert";
const std::string settingsKey = programKey + "\\Settings";
const std::string drinksKey = programKey + "\\Drinks";

const QLocale german(QLocale::German, QLocale::Germany);
const QLocale english(QLocale::English, QLocale::UnitedStates);

// What one call of LoadSettings leaves behind. Settings and drinks are filled in place, so they
// hold what could be read even when a message came with them.
struct Loaded {
    AppSettings settings;
    DrinkTable drinks;
    QString message; // empty when LoadSettings did not throw
};

// Opens a new store on the default path and reads from it, so the result shows what is in the file
// and not what an earlier store object held in memory. The settings start out with the defaults of
// AppSettings, which a value that cannot be used therefore leaves in place. A UserError is turned
// into its message; another exception passes on and fails the test.
Loaded load(RegistryStore::Mode mode = RegistryStore::Mode::ReadWrite)
{
    RegistryStore store(mode);
    Loaded result;
    try {
        LoadSettings(store, result.settings, result.drinks);
    } catch (const core::UserError &error) {
        result.message = QString::fromStdString(error.message());
    }
    return result;
}

// Writes texts straight into the store, past SaveSettings, so that a test can prepare values
// SaveSettings would not write. The order of the list is the order in the store. A failed commit
// marks the test as failed but returns from this helper only, and the caller goes on.
void storeTexts(const std::string &key, const QList<std::pair<QString, QString>> &values)
{
    RegistryStore store;
    for (const auto &[name, text] : values) {
        store.setText(key, name.toStdString(), text.toStdString());
    }
    QVERIFY(store.commit());
}

// A store file with the given Settings and Drinks values, written by hand
// so that it can hold values that are not text.
QByteArray storeFile(const char *settingsValues, const char *drinksValues)
{
    return QByteArray(R"({"keys": {"Software": {"keys": {"Norwin": {"keys": {"Zechwert": {"keys": {
        "Settings": {"keys": {}, "values": [)") +
           settingsValues + R"(]}, "Drinks": {"keys": {}, "values": [)" + drinksValues +
           R"(]}}, "values": []}}, "values": []}}, "values": []}}, "values": []})";
}

// Widens fields of different types to qint64, so that one table can check them by name. A name not
// listed here makes at() throw, so a row for a further field in numbersAreReadByTheStoreRules_data
// needs an entry here first.
qint64 fieldValue(const AppSettings &settings, const QString &name)
{
    const std::map<QString, qint64> values{
        {"MainTop", settings.MainTop},         {"clGrid", settings.clGrid},
        {"DiagTime", settings.DiagTime},       {"DiagKg", settings.DiagKg},
        {"DiagSex", settings.DiagSex},         {"DiagGrid", settings.DiagGrid},
        {"DiagLine", settings.DiagLine},       {"DiagTop", settings.DiagTop},
        {"DiagHdiag", settings.DiagHdiag},     {"MainHeight", settings.MainHeight},
        {"DiagModel", settings.DiagModel},     {"DiagAge", settings.DiagAge},
        {"DiagCm", settings.DiagCm},           {"DiagElim", settings.DiagElim},
        {"DiagDeficit", settings.DiagDeficit},
    };
    return values.at(name);
}

// Names and strengths of the rows up to the first free one, in table order, in a form QCOMPARE can
// compare as a whole.
QList<std::pair<QString, float>> usedRows(const DrinkTable &drinks)
{
    QList<std::pair<QString, float>> rows;
    for (int row = 0; row < UsedDrinkRows(drinks); ++row) {
        rows.append({QString::fromStdString(drinks[row].Name), drinks[row].Strength});
    }
    return rows;
}

} // namespace

// The tests work on a real store file in a temporary folder. They prepare it with storeTexts,
// writeFile or SaveSettings, read it back through load(), and compare the fields, the used drink
// rows and the message. The expected messages are the full German texts, so a change of wording
// has to be made here as well.
class TestSettingsStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // init also runs before each row of a data-driven test, so one row does not see the file
        // of another. Replacing the pointer removes the folder of the test before.
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // The default path of the store lies below this folder, which keeps the tests away from
        // the user's own settings. It has to be set before a store is opened.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
        // Some rows switch to English, so the locale is set back for each test.
        bridge::setUserLocale(german);
    }

    void firstStartGivesDefaultsAndLeavesTheKey()
    {
        RegistryStore store;
        AppSettings settings;
        DrinkTable drinks;
        // Leftovers in the table have to go when the default drinks are filled in: row 2 must be
        // free afterwards, not "Rest".
        drinks.fill(DrinkDefinition{"Rest", 1.0f});
        LoadSettings(store, settings, drinks);

        QCOMPARE(settings.MainHeight, 215);
        QCOMPARE(settings.DiagBfrm, 442);
        QCOMPARE(settings.DiagKg, std::uint8_t(80));
        QCOMPARE(settings.DiagLineAt, std::string("0,8"));
        QCOMPARE(usedRows(drinks),
                 (QList<std::pair<QString, float>>{{"Bier", 5.0f}, {"Wein", 10.0f}}));
        QCOMPARE(UsedDrinkRows(drinks), 2);
        QVERIFY(drinks[2].Name.empty());

        // Another process sees the key at once, before any save.
        const RegistryStore other;
        QVERIFY(other.keyExists(programKey));
        // Loading creates the program key alone; the Settings key below it comes with the first
        // save.
        QVERIFY(!other.keyExists(settingsKey));

        SaveSettings(store, settings, drinks);
        QList<std::pair<QString, QString>> stored;
        for (const auto &value : store.values(settingsKey)) {
            stored.append({QString::fromStdString(value.name), QString::fromStdString(value.text)});
        }
        // The list fixes names, texts and order at once. Booleans are stored as 0 and 1, colours
        // as signed decimal numbers, and the limit as text with the German comma.
        const QList<std::pair<QString, QString>> defaults{
            {"MainTop", "0"},           {"MainLeft", "0"},         {"MainHeight", "215"},
            {"DiagTop", "0"},           {"DiagLeft", "0"},         {"DiagHfrm", "270"},
            {"DiagBfrm", "442"},        {"DiagHdiag", "170"},      {"DiagBdiag", "434"},
            {"clGrid", "12632256"},     {"clLine", "16711680"},    {"clBack", "16777215"},
            {"clZech", "255"},          {"clFont", "-2147483640"}, {"clFontBack", "16777215"},
            {"clScala", "-2147483640"}, {"DiagTime", "12"},        {"DiagGrid", "1"},
            {"DiagLine", "1"},          {"DiagLineAt", "0,8"},     {"DiagSex", "0"},
            {"DiagKg", "80"},           {"DiagModel", "0"},        {"DiagAge", "40"},
            {"DiagCm", "175"},          {"DiagElim", "10"},        {"DiagDeficit", "0"},
            {"DiagBand", "0"}};
        QCOMPARE(stored, defaults);
    }

    void everyFieldAndRowSurvivesARoundTrip()
    {
        // Each value differs from its default, so a field that is missing from saving or loading
        // comes back as the default and is noticed. Age 99, height 120 and deficit 30 are the last
        // values their ranges allow. The initialisers have to follow the order in which
        // AppSettings declares its fields.
        const AppSettings saved{.MainTop = -5,
                                .MainLeft = 7,
                                .MainHeight = 300,
                                .DiagTop = -1,
                                .DiagLeft = 12,
                                .DiagHfrm = 480,
                                .DiagBfrm = 900,
                                .DiagHdiag = 300,
                                .DiagBdiag = 800,
                                .clGrid = 0x123456,
                                .clLine = 0x1,
                                .clBack = 0x0,
                                .clZech = 0xFFFF,
                                .clFont = 0,
                                .clFontBack = 0xABCDEF,
                                .clScala = core::systemColor(15),
                                .DiagTime = 23,
                                .DiagGrid = false,
                                .DiagLine = false,
                                .DiagLineAt = "1,7",
                                .DiagSex = 1,
                                .DiagKg = 120,
                                .DiagModel = 2,
                                .DiagAge = 99,
                                .DiagCm = 120,
                                .DiagElim = 15,
                                .DiagDeficit = 30,
                                .DiagBand = true};
        DrinkTable drinks;
        ClearDrinkTable(drinks);
        // The name is as long as the table allows, counted in characters: each é takes two bytes
        // in UTF-8, so a limit counted in bytes would cut it. The names before it bring in quotes,
        // backslashes and umlauts, which JSON has to escape or encode.
        const QString longName(DrinkNameMaxLength, QChar(u'é'));
        const QStringList names{"Bier", "Äppler \"hell\"", "C:\\Krug\\Maß", longName};
        for (int row = 0; row < DrinkTableRows; ++row) {
            drinks[row] = {(row < names.size() ? names[row] : QStringLiteral("Drink %1").arg(row))
                               .toStdString(),
                           0.5f * static_cast<float>(row)};
        }
        {
            RegistryStore store;
            SaveSettings(store, saved, drinks);
        }
        const RegistryStore store;
        // System colours lie in the negative range: -2147483648 + 15 is -2147483633.
        QCOMPARE(store.value(settingsKey, "clScala")->text, "-2147483633");
        QCOMPARE(store.value(settingsKey, "DiagGrid")->text, "0");
        QCOMPARE(store.value(drinksKey, "Bier")->text, "0,0");
        QStringList order;
        for (const auto &value : store.values(settingsKey)) {
            order.append(QString::fromStdString(value.name));
        }
        // The values stand in the store in the order they are written, not sorted by name.
        QCOMPARE(order,
                 (QStringList{"MainTop",  "MainLeft",    "MainHeight", "DiagTop",   "DiagLeft",
                              "DiagHfrm", "DiagBfrm",    "DiagHdiag",  "DiagBdiag", "clGrid",
                              "clLine",   "clBack",      "clZech",     "clFont",    "clFontBack",
                              "clScala",  "DiagTime",    "DiagGrid",   "DiagLine",  "DiagLineAt",
                              "DiagSex",  "DiagKg",      "DiagModel",  "DiagAge",   "DiagCm",
                              "DiagElim", "DiagDeficit", "DiagBand"}));

        const Loaded back = load();
        QCOMPARE(back.message, QString());
        const AppSettings &s = back.settings;
        QCOMPARE(s.MainTop, saved.MainTop);
        QCOMPARE(s.MainLeft, saved.MainLeft);
        QCOMPARE(s.MainHeight, saved.MainHeight);
        QCOMPARE(s.DiagTop, saved.DiagTop);
        QCOMPARE(s.DiagLeft, saved.DiagLeft);
        QCOMPARE(s.DiagHfrm, saved.DiagHfrm);
        QCOMPARE(s.DiagBfrm, saved.DiagBfrm);
        QCOMPARE(s.DiagHdiag, saved.DiagHdiag);
        QCOMPARE(s.DiagBdiag, saved.DiagBdiag);
        QCOMPARE(s.clGrid, saved.clGrid);
        QCOMPARE(s.clLine, saved.clLine);
        QCOMPARE(s.clBack, saved.clBack);
        QCOMPARE(s.clZech, saved.clZech);
        QCOMPARE(s.clFont, saved.clFont);
        QCOMPARE(s.clFontBack, saved.clFontBack);
        QCOMPARE(s.clScala, saved.clScala);
        QCOMPARE(s.DiagTime, saved.DiagTime);
        QCOMPARE(s.DiagGrid, saved.DiagGrid);
        QCOMPARE(s.DiagLine, saved.DiagLine);
        QCOMPARE(s.DiagLineAt, saved.DiagLineAt);
        QCOMPARE(s.DiagSex, saved.DiagSex);
        QCOMPARE(s.DiagKg, saved.DiagKg);
        QCOMPARE(s.DiagModel, saved.DiagModel);
        QCOMPARE(s.DiagAge, saved.DiagAge);
        QCOMPARE(s.DiagCm, saved.DiagCm);
        QCOMPARE(s.DiagElim, saved.DiagElim);
        QCOMPARE(s.DiagDeficit, saved.DiagDeficit);
        QCOMPARE(s.DiagBand, saved.DiagBand);
        // With the whole table in use there is no free row to stop at, so this compares the last
        // row too.
        QCOMPARE(usedRows(back.drinks), usedRows(drinks));
    }

    void numbersAreReadByTheStoreRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // The expected numbers are written with LL because a test table accepts a value only in
        // the exact type of its column.
        QTest::addColumn<qint64>("expected");
        QTest::newRow("hex prefix") << "MainTop"
                                    << "0x1F" << 31LL;
        QTest::newRow("upper hex prefix") << "MainTop"
                                          << "0X1f" << 31LL;
        QTest::newRow("dollar hex") << "MainTop"
                                    << "$1F" << 31LL;
        QTest::newRow("negative dollar hex") << "MainTop"
                                             << "-$10" << -16LL;
        QTest::newRow("blanks and sign") << "MainTop"
                                         << "  +42" << 42LL;
        QTest::newRow("negative") << "MainTop"
                                  << "-7" << -7LL;
        QTest::newRow("smallest") << "clGrid"
                                  << "-2147483648" << -2147483648LL;
        QTest::newRow("largest") << "clGrid"
                                 << "2147483647" << 2147483647LL;
        // MainTop is 0 by default, so in this row and those below that expect 0 the text was
        // refused and the default kept. It is not that the text was read as zero.
        QTest::newRow("letters keep value") << "MainTop"
                                            << "abc" << 0LL;
        QTest::newRow("empty keeps value") << "MainTop"
                                           << "" << 0LL;
        QTest::newRow("bare prefix") << "MainTop"
                                     << "0x" << 0LL;
        QTest::newRow("bare dollar") << "MainTop"
                                     << "$" << 0LL;
        QTest::newRow("bad hex digit") << "MainTop"
                                       << "0x1G" << 0LL;
        // Blanks are allowed before a decimal number, as in "  +42", but not before a hex prefix,
        // and not after a number.
        QTest::newRow("blank before prefix") << "MainTop"
                                             << " 0x1F" << 0LL;
        QTest::newRow("trailing blank") << "MainTop"
                                        << "42 " << 0LL;
        QTest::newRow("decimal point") << "MainTop"
                                       << "4.5" << 0LL;
        QTest::newRow("overflow") << "MainTop"
                                  << "2147483648" << 0LL;
        QTest::newRow("system colour") << "clGrid"
                                       << "-2147483640" << -2147483640LL;
        // Hex digits give the 32 bits as they are, so 0x80000008 becomes the negative number of
        // the row above. The decimal 2147483648 is refused, although it needs no more bits.
        QTest::newRow("system colour in hex") << "clGrid"
                                              << "0x80000008" << -2147483640LL;
        // The value needs 33 bits and is refused. clGrid keeps its default 12632256, which a value
        // cut to 32 bits would have turned into 0.
        QTest::newRow("hex overflow") << "clGrid"
                                      << "0x100000000" << 12632256LL;
        // 300 is 256 + 44, and the low byte 44 is what remains.
        QTest::newRow("8 bits: low byte") << "DiagTime"
                                          << "300" << 44LL;
        QTest::newRow("8 bits: minus one") << "DiagTime"
                                           << "-1" << 255LL;
        QTest::newRow("sex 2 stays") << "DiagSex"
                                     << "2" << 2LL;
        // The cut to 8 bits comes before the clamp to 40..200: 300 becomes 44, which is in range.
        // Clamping first would give 200.
        QTest::newRow("weight low byte") << "DiagKg"
                                         << "300" << 44LL;
        QTest::newRow("weight 0 clamped") << "DiagKg"
                                          << "0" << 40LL;
        // The weight goes to the nearer end of its range, unlike the estimate values below, which
        // go back to their defaults.
        QTest::newRow("weight 39 clamped") << "DiagKg"
                                           << "39" << 40LL;
        QTest::newRow("weight 201 clamped") << "DiagKg"
                                            << "201" << 200LL;
        QTest::newRow("weight 255 clamped") << "DiagKg"
                                            << "255" << 200LL;
        QTest::newRow("weight in range") << "DiagKg"
                                         << "120" << 120LL;
        QTest::newRow("weight not a number") << "DiagKg"
                                             << "abc" << 80LL;
        // An estimate rule outside its range goes back to its default.
        QTest::newRow("rule Seidl") << "DiagModel"
                                    << "2" << 2LL;
        QTest::newRow("rule 3 is Widmark") << "DiagModel"
                                           << "3" << 0LL;
        QTest::newRow("age 13 is 40") << "DiagAge"
                                      << "13" << 40LL;
        QTest::newRow("age 99") << "DiagAge"
                                << "99" << 99LL;
        QTest::newRow("age 100 is 40") << "DiagAge"
                                       << "100" << 40LL;
        QTest::newRow("height 119 is 175") << "DiagCm"
                                           << "119" << 175LL;
        QTest::newRow("height 230") << "DiagCm"
                                    << "230" << 230LL;
        QTest::newRow("rate 0,04 is 0,10") << "DiagElim"
                                           << "4" << 10LL;
        QTest::newRow("rate 0,30") << "DiagElim"
                                   << "30" << 30LL;
        QTest::newRow("rate 0,31 is 0,10") << "DiagElim"
                                           << "31" << 10LL;
        // 271 is 256 + 15, and 15 would be a valid rate. The range is therefore checked on the
        // full number, before it is cut to 8 bits, the other way round from the weight.
        QTest::newRow("rate beyond 8 bits is 0,10") << "DiagElim"
                                                    << "271" << 10LL;
        QTest::newRow("deficit -1 is 0") << "DiagDeficit"
                                         << "-1" << 0LL;
        QTest::newRow("deficit 31 is 0") << "DiagDeficit"
                                         << "31" << 0LL;
        // Positions are held within 16 bits, -32768 to 32767. Sizes share the upper end but stop
        // at 0 below, as the row "negative size" shows.
        QTest::newRow("position kept on the screen grid") << "DiagTop"
                                                          << "-2147483640" << -32768LL;
        QTest::newRow("size kept on the screen grid") << "DiagHdiag"
                                                      << "2000000000" << 32767LL;
        QTest::newRow("negative size") << "MainHeight"
                                       << "-5" << 0LL;
        // A boolean is read by the same number rules: 0 in either notation is false, another
        // number is true, and a text that is no number changes nothing.
        QTest::newRow("boolean 5") << "DiagGrid"
                                   << "5" << 1LL;
        QTest::newRow("boolean -1") << "DiagGrid"
                                    << "-1" << 1LL;
        QTest::newRow("boolean 0") << "DiagGrid"
                                   << "0" << 0LL;
        QTest::newRow("boolean x keeps true") << "DiagGrid"
                                              << "x" << 1LL;
        QTest::newRow("boolean hex") << "DiagLine"
                                     << "0x0" << 0LL;
    }
    void numbersAreReadByTheStoreRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        // The store holds this one value and nothing else, so the other fields keep their defaults
        // and no message may come.
        storeTexts(settingsKey, {{field, text}});
        const Loaded loaded = load();
        QCOMPARE(loaded.message, QString());
        QCOMPARE(fieldValue(loaded.settings, field), expected);
    }

    void unusableBooleanKeepsTheCurrentValue()
    {
        // The names are spelled in other cases than SaveSettings writes them, since the store
        // finds names without regard to case.
        storeTexts(settingsKey, {{"diaggrid", "x"}, {"DIAGLINE", "1"}});
        RegistryStore store;
        AppSettings settings;
        // load() would not do here, because it starts from the defaults, where both are true.
        // Starting from false shows that an unusable text keeps what the caller passed in and does
        // not bring back the default.
        settings.DiagGrid = false;
        settings.DiagLine = false;
        DrinkTable drinks;
        LoadSettings(store, settings, drinks);
        QCOMPARE(settings.DiagGrid, false);
        QCOMPARE(settings.DiagLine, true);
    }

    void aBadValueCostsOnlyItself()
    {
        // The file is written by hand because setText could not produce the values of type number.
        writeFile(QString::fromStdString(RegistryStore::defaultFilePath()),
                  storeFile(R"({"name": "MainTop", "type": "number", "data": 5},
                               {"name": "MainLeft", "type": "text", "data": "7"},
                               {"name": "DiagKg", "type": "text", "data": "90"})",
                            R"({"name": "Bier", "type": "text", "data": "5,0"},
                               {"name": "Cola", "type": "number", "data": 0},
                               {"name": "Wasser", "type": "text", "data": ""},
                               {"name": "", "type": "text", "data": "3,0"},
                               {"name": "Sekt", "type": "text", "data": "abc"},
                               {"name": "Wein", "type": "text", "data": "10,0"})"));
        const Loaded loaded = load();
        // The complaints are gathered and thrown together after reading, settings first and then
        // drinks. The value without a name is passed over and leaves no line here.
        QCOMPARE(loaded.message, QStringLiteral("Ungültiger Datentyp für 'MainTop'\n"
                                                "Ungültiger Datentyp für 'Cola'\n"
                                                "'' ist kein gültiger Fließkommawert\n"
                                                "'abc' ist kein gültiger Fließkommawert"));
        QCOMPARE(loaded.settings.MainTop, 0);
        QCOMPARE(loaded.settings.MainLeft, 7);
        QCOMPARE(loaded.settings.DiagKg, std::uint8_t(90));
        // Rows that fail leave no gap: Wein is the sixth value in the file but moves up to row 1.
        // A gap would end the used rows there.
        const QList<std::pair<QString, float>> expectedRows{{"Bier", 5.0f}, {"Wein", 10.0f}};
        QCOMPARE(usedRows(loaded.drinks), expectedRows);

        // The final save keeps everything that could be read.
        RegistryStore store;
        SaveSettings(store, loaded.settings, loaded.drinks);
        const Loaded again = load();
        QCOMPARE(again.message, QString());
        QCOMPARE(again.settings.MainLeft, 7);
        QCOMPARE(usedRows(again.drinks), expectedRows);
    }

    void strengthsReadWithEitherSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("expected"); // NaN: not a number
        // NaN marks the rows that expect a message, as a strength read from text does not take
        // this value here. It is unequal to itself, so the test asks with isnan.
        const float bad = std::nanf("");
        QTest::newRow("comma, German") << german << "5,0" << 5.0f;
        QTest::newRow("point, German") << german << "5.0" << 5.0f;
        QTest::newRow("comma, English") << english << "5,0" << 5.0f;
        QTest::newRow("point, English") << english << "12.3" << 12.3f;
        // Strengths may have blanks on both sides, other than the whole numbers, which are refused
        // with a blank behind them.
        QTest::newRow("blanks around") << german << " 4,5 " << 4.5f;
        QTest::newRow("no leading digit") << german << ",5" << 0.5f;
        QTest::newRow("integer") << german << "40" << 40.0f;
        QTest::newRow("negative") << german << "-1,5" << -1.5f;
        QTest::newRow("exponent") << german << "1,5E1" << 15.0f;
        QTest::newRow("two separators") << german << "1,2,3" << bad;
        // Point and comma both count as the decimal separator, so grouped thousands look like two
        // separators and are refused.
        QTest::newRow("thousands") << german << "1.000,5" << bad;
        QTest::newRow("letters") << german << "abc" << bad;
        QTest::newRow("unit") << german << "5,0%" << bad;
        QTest::newRow("separator alone") << german << "," << bad;
        // The text is a valid number, but single precision ends near 3.4e38.
        QTest::newRow("too large for single") << german << "1e39" << bad;
    }
    void strengthsReadWithEitherSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(float, expected);
        bridge::setUserLocale(locale);
        // Wein is there to show that a bad strength costs only its own row. When Bier is refused,
        // Wein is the one row left.
        storeTexts(drinksKey, {{"Bier", text}, {"Wein", "10"}});
        const Loaded loaded = load();
        if (std::isnan(expected)) {
            QCOMPARE(loaded.message,
                     QStringLiteral("'%1' ist kein gültiger Fließkommawert").arg(text));
            QCOMPARE(usedRows(loaded.drinks), (QList<std::pair<QString, float>>{{"Wein", 10.0f}}));
        } else {
            QCOMPARE(loaded.message, QString());
            QCOMPARE(loaded.drinks[0].Name, std::string("Bier"));
            QCOMPARE(loaded.drinks[0].Strength, expected);
        }
    }

    void strengthsAreWrittenWithOneDecimal_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<float>("strength");
        QTest::addColumn<QString>("text");
        // What is lost in writing stays lost: 12.34 is stored as 12,3 and comes back as 12.3, and
        // 0.04 comes back as 0.
        QTest::addColumn<float>("readBack");
        QTest::newRow("German") << german << 12.34f << "12,3" << 12.3f;
        QTest::newRow("English") << english << 12.34f << "12.3" << 12.3f;
        QTest::newRow("whole") << german << 5.0f << "5,0" << 5.0f;
        // As a float, 12.35 lies slightly above 12.35, so the nearest decimal is 12,4.
        QTest::newRow("nearest, up") << german << 12.35f << "12,4" << 12.4f;
        QTest::newRow("small") << german << 0.04f << "0,0" << 0.0f;
    }
    void strengthsAreWrittenWithOneDecimal()
    {
        QFETCH(QLocale, locale);
        QFETCH(float, strength);
        QFETCH(QString, text);
        QFETCH(float, readBack);
        bridge::setUserLocale(locale);
        DrinkTable drinks;
        ClearDrinkTable(drinks);
        drinks[0] = {"Bier", strength};
        {
            RegistryStore store;
            SaveSettings(store, AppSettings{}, drinks);
            // The text is read from the store that has just saved, while the load below goes
            // through the file again.
            QCOMPARE(QString::fromStdString(store.value(drinksKey, "Bier")->text), text);
        }
        QCOMPARE(load().drinks[0].Strength, readBack);
    }

    void limitTextTakesTheUserSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("point under German") << german << "0.8"
                                            << "0,8";
        QTest::newRow("comma under English") << english << "1,2"
                                             << "1.2";
        // Loading only swaps the separator. It neither checks the range nor asks whether the text
        // is a number, so "3,5" and "abc" come through unchanged and without correction.
        QTest::newRow("out of range stays") << german << "3,5"
                                            << "3,5";
        QTest::newRow("no number stays") << english << "abc"
                                         << "abc";
    }
    void limitTextTakesTheUserSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        bridge::setUserLocale(locale);
        storeTexts(settingsKey, {{"DiagLineAt", stored}});
        QCOMPARE(QString::fromStdString(load().settings.DiagLineAt), expected);
    }

    void rowsOfOneNameShareOneValue()
    {
        DrinkTable drinks;
        ClearDrinkTable(drinks);
        drinks[0] = {"Bier", 5.0f};
        drinks[1] = {"Wein", 10.0f};
        // Value names ignore case, so rows 0, 2 and 3 write to the same value. The last one wins
        // with 7.2, while the value keeps its place before Wein.
        drinks[2] = {"BIER", 4.8f};
        drinks[3] = {"Bier", 7.2f};
        {
            RegistryStore store;
            SaveSettings(store, AppSettings{}, drinks);
        }
        QCOMPARE(usedRows(load().drinks),
                 (QList<std::pair<QString, float>>{{"Bier", 7.2f}, {"Wein", 10.0f}}));
    }

    void noUsedRowMeansDefaultDrinksNextTime()
    {
        // Puts a Drinks key in the file first, so that the save has something to remove. Had it
        // stayed, Sekt would come back at the next load.
        storeTexts(drinksKey, {{"Sekt", "11,0"}});
        DrinkTable drinks;
        ClearDrinkTable(drinks);
        {
            RegistryStore store;
            SaveSettings(store, AppSettings{}, drinks);
            QVERIFY(!store.keyExists(drinksKey));
        }
        QVERIFY(!RegistryStore().keyExists(drinksKey));
        // A missing Drinks key looks like a first start, so a table saved empty is filled with the
        // default drinks next time.
        QCOMPARE(usedRows(load().drinks),
                 (QList<std::pair<QString, float>>{{"Bier", 5.0f}, {"Wein", 10.0f}}));
    }

    void onlyTheFirstTwentyDrinksAreRead()
    {
        QList<std::pair<QString, QString>> values;
        QList<std::pair<QString, float>> expected;
        for (int index = 0; index < 25; ++index) {
            // Names run backwards, so an alphabetical listing would show.
            const QString name = QStringLiteral("Drink %1").arg(99 - index);
            // Drink 99 with strength 0 up to Drink 75 with strength 24. Rows 0 to 19 are expected,
            // in the stored order, and the five names beyond them are dropped without a message.
            values.append({name, QString::number(index)});
            if (index < DrinkTableRows) {
                expected.append({name, static_cast<float>(index)});
            }
        }
        storeTexts(drinksKey, values);
        const Loaded loaded = load();
        QCOMPARE(loaded.message, QString());
        QCOMPARE(usedRows(loaded.drinks), expected);
    }

    void aNameLongerThan255KeepsItsStrength()
    {
        // The name has 300 characters, 255 a and 45 b. It is cut to 255 for the table, but the
        // strength has to be looked up under the full name, since no value exists under the short
        // one.
        const QString name = QString(DrinkNameMaxLength, QLatin1Char('a')) + QString(45, 'b');
        storeTexts(drinksKey, {{name, "7,5"}, {"Wein", "10,0"}});
        const Loaded loaded = load();
        QCOMPARE(loaded.message, QString());
        QCOMPARE(usedRows(loaded.drinks),
                 (QList<std::pair<QString, float>>{{name.left(DrinkNameMaxLength), 7.5f},
                                                   {"Wein", 10.0f}}));
    }

    void aBrokenFileIsKeptAndDefaultsApply()
    {
        const QString path = QString::fromStdString(RegistryStore::defaultFilePath());
        // The JSON breaks off in the middle, as after an interrupted write.
        writeFile(path, "{\"keys\": {\"Software\"");
        const Loaded loaded = load();
        QVERIFY2(loaded.message.contains(path), qPrintable(loaded.message));
        QCOMPARE(loaded.settings.MainHeight, 215);
        QCOMPARE(UsedDrinkRows(loaded.drinks), 2);
        // After the load a fresh file stands at the old path and already holds the program key.
        QVERIFY(RegistryStore().keyExists(programKey));
        const QStringList aside =
            QDir(QFileInfo(path).absolutePath()).entryList({"registry.json.defekt-*"});
        QCOMPARE(aside.size(), 1);
        // The broken content is set aside under a new name byte for byte, so nothing of it is lost
        // when the fresh file is written.
        QCOMPARE(readAll(QFileInfo(path).absolutePath() + "/" + aside.first()),
                 QByteArray("{\"keys\": {\"Software\""));
    }

    void readOnlyLoadNeverWrites()
    {
        const Loaded fresh = load(RegistryStore::Mode::ReadOnly);
        QCOMPARE(fresh.message, QString());
        QCOMPARE(UsedDrinkRows(fresh.drinks), 2);
        // Not even the folder for the file may appear, although a load in ReadWrite mode creates
        // the program key.
        QVERIFY(!QFileInfo::exists(m_home->filePath("zechwert")));

        const QString path = QString::fromStdString(RegistryStore::defaultFilePath());
        // This is valid JSON, but an array and not an object, and it counts as broken too. In this
        // mode it stays where it is, and no copy appears beside it.
        writeFile(path, "[1, 2]");
        const Loaded broken = load(RegistryStore::Mode::ReadOnly);
        QVERIFY2(broken.message.contains(path), qPrintable(broken.message));
        QCOMPARE(broken.settings.DiagKg, std::uint8_t(80));
        QCOMPARE(readAll(path), QByteArray("[1, 2]"));
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
                 QStringList{"registry.json"});
    }

    void anUnwritableFolderGivesTheKeyMessage()
    {
        // Root ignores file modes, so block the folder with a regular file.
        const QString blocker = m_home->filePath("datei");
        writeFile(blocker, "x");
        // A folder cannot be created below a regular file, so the store cannot make its own
        // "zechwert" folder there.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker));
        // The second line names the folder and the system's reason.
        const QString message =
            QStringLiteral("Erzeugung von Schlüssel \\Software\\Norwin\\Zechwert misslungen\n"
                           "Der Ordner %1/zechwert lässt sich nicht anlegen: Ein Teil des Pfads "
                           "ist kein Verzeichnis.")
                .arg(blocker);

        const Loaded loaded = load();
        QCOMPARE(loaded.message, message);
        // Failing to create the key does not end the load: the default drinks are filled in before
        // the message is thrown.
        QCOMPARE(UsedDrinkRows(loaded.drinks), 2);

        RegistryStore store;
        QString saveMessage;
        try {
            SaveSettings(store, loaded.settings, loaded.drinks);
        } catch (const core::UserError &error) {
            saveMessage = QString::fromStdString(error.message());
        }
        // Saving runs into the same obstacle and must give the same message as loading.
        QCOMPARE(saveMessage, message);
    }

private:
    // Owns the folder of the current test and deletes it from disk when it is replaced or the test
    // object ends.
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_MAIN(TestSettingsStore)
#include "tst_SettingsStore.moc"
