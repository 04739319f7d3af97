// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Locale.h"
#include "bridge/QtText.h"
#include "calc/Calc.h"
#include "calc/CalcArguments.h"
#include "calc/CalcReport.h"
#include "calc/drawing/CalcPicture.h"
#include "diagram/DiagramWindow.h"
#include "evening/EveningFile.h"
#include "graphics/Colors.h"
#include "graphics/StoredLook.h"
#include "model/PerMilleAnswer.h"
#include "session/Session.h"
#include "settings/SettingsStore.h"
#include "store/RegistryStore.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>
#include <csignal>
#include <memory>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Json = nlohmann::ordered_json;

// What one run of the tool gave back: its exit status and the texts of both output streams. The
// status starts at -1 and takes its real value when calc::run returns.
struct ToolResult {
    int status = -1;
    QString out;
    QString err;
};

// Runs the tool inside the test process. The two Output objects are built without a file handle,
// so what the tool writes is read back through text(). The store and the environment are those of
// the test process, which is why init() sets XDG_CONFIG_HOME before a test gets here.
ToolResult runTool(const QStringList &arguments)
{
    ToolResult result;
    calc::Output out;
    calc::Output err;
    result.status = calc::run(bridge::toStrings(arguments), out, err);
    result.out = QString::fromStdString(out.text());
    result.err = QString::fromStdString(err.text());
    return result;
}

// Splits at line feeds and drops the empty piece behind the last one: "a\nb\n" gives two lines,
// not three. One empty piece at most is removed, so a blank line too many at the end of a report
// still shows in the line count. An empty text gives an empty list.
QStringList outputLines(const QString &out)
{
    QStringList lines = out.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Json is the ordered kind, so the fields keep the order the tool wrote them in; jsonLayout and
// jsonNamesItsSettings compare that order. Text that is not JSON makes parse() throw, so call this
// for runs that are expected to succeed.
Json parsedJson(const ToolResult &result)
{
    return Json::parse(result.out.toStdString());
}

// A JSON string comes back without its quotes, since dump() alone would add them; other values
// come back as compact JSON. A whole object can therefore be compared as one text, with key order
// and number spelling included.
QString textOf(const Json &value)
{
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

// The slot of a JSON entry, -1 for null.
int slotOf(const Json &entry)
{
    return entry.is_null() ? -1 : entry.at("slot").get<int>();
}

// A decimal text without trailing zeros, with a point: "0,50" and 0.5 both give "0.5".
QString plainDecimal(QString text)
{
    text.replace(u',', u'.');
    // Without a point the zeros at the end count and must stay: "10" is returned as it is. With
    // one, "0,00" becomes "0.00", then "0.", then "0", which is also what the JSON number 0.0 ends
    // up as.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// The line of the main window's answer that the JSON entry stands for.
QString answerLineOf(const QString &what, const Json &entry)
{
    // Null has to be dealt with first, since there is no "time" to look up in it. Slot 0 means the
    // state holds from the very start, and then the answer has its own wording instead of a clock
    // time.
    if (entry.is_null())
        return what + QStringLiteral(" ab: nicht innerhalb von 48 Stunden");
    if (slotOf(entry) == 0)
        return what + QStringLiteral(": durchgehend");
    return what + QStringLiteral(" ab: ") + textOf(entry["time"]);
}

// The clock time at which a slot begins, worked out apart from the tool. QTime wraps at midnight,
// so from a start at 12 slot 1 is 12:30, slot 24 is 00:00, and slot 48 is 12:00 again.
QString labelOf(int startHour, int slot)
{
    return QTime(startHour, 0).addSecs(slot * 30 * 60).toString(QStringLiteral("hh:mm"));
}

// A file that cannot be opened gives an empty array, the same as an empty file. Callers that must
// notice a file appearing or vanishing also compare the folder listing.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Turns a colour as the settings hold it into the QColor that pixelColor() returns, so that the
// two can be compared directly.
QColor colorOf(core::TColor color)
{
    return graphics::toQColor(color);
}

// Each entry of a folder with its kind, so that a file put in place of a
// pipe or a link shows.
QStringList entryKinds(const QString &folder)
{
    QStringList kinds;
    // QDir::System is needed for pipes and for links whose target is missing; QDir leaves these
    // out otherwise, and the refused targets of unwritablePicture would not be watched.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // The link test has to come first: isDir() and isFile() follow a link and would report the
        // kind of its target. A pipe is none of the three and becomes "other".
        const char *kind = entry.isSymLink() ? "link"
                           : entry.isDir()   ? "folder"
                           : entry.isFile()  ? "file"
                                             : "other";
        kinds << entry.fileName() + u':' + QLatin1String(kind);
    }
    return kinds;
}

// Looks for one pixel of exactly this colour. Made for text, where the pixels a letter covers
// depend on the font. right() and bottom() of a QRect are its last column and row, hence the <= in
// both loops.
bool rectHasColor(const QImage &image, const QRect &rect, const QColor &color)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

// Colours that differ from each other and from every default.
AppSettings distinctColours()
{
    AppSettings settings;
    settings.clGrid = 0x00FF00;
    settings.clLine = 0xFF00FF;
    settings.clBack = 0xFFFF00;
    settings.clZech = 0x0080FF;
    settings.clFont = 0x000080;
    settings.clFontBack = 0x808000;
    settings.clScala = 0x800080;
    return settings;
}

// Every pixel a colour of its own, row by row, so that the count of
// colours is exact.
QImage distinctPixels(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    int next = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x, ++next)
            picture.setPixel(x, y, qRgb(next % 256, next / 256 % 256, 255 - next % 7));
    }
    return picture;
}

// A large diagram with a drink in slots 0, 9, 18 and so on up to 90, for the test of saved
// pictures. The look is built from settings passed in directly, so the store plays no part: data
// functions run before init() has made the folders for their test.
QImage largeDiagram()
{
    PerMilleModel model;
    for (int slot = 0; slot < PerMilleModel::SlotCount; slot += 9)
        model.AddDrink(static_cast<std::uint8_t>(slot), 0.5f, 5.0f);
    return calc::renderDiagram(model, storedDiagramLook(distinctColours()),
                               snapDiagramSize(QSize(1874, 620)));
}

} // namespace

// Qt Test calls the private slots as tests, and a slot ending in _data fills the table of rows for
// the test of the same name. init() runs ahead of each row, so a row starts with an empty
// configuration folder and an empty scratch folder and cannot see what an earlier one stored.
class TestCalc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void workedExample_data();
    void workedExample();
    void equivalentSpellings_data();
    void equivalentSpellings();
    void storedSettingsAreDefaults();
    void storedLimit_data();
    void storedLimit();
    void jsonFields_data();
    void jsonFields();
    void jsonAgreesWithTheAnswerLines_data();
    void jsonAgreesWithTheAnswerLines();
    void jsonLayout();
    void jsonNumbers_data();
    void jsonNumbers();
    void csvMatchesText();
    void jsonNamesItsSettings_data();
    void jsonNamesItsSettings();
    void rulesChangeTheCurve();
    void bandInCsvAndJson();
    void helpText_data();
    void helpText();
    void versionText();
    void badArguments_data();
    void badArguments();
    void unwritablePicture_data();
    void unwritablePicture();
    void pictureThroughLink();
    void pageListsNamedDrinks();
    void failedPageLeavesNothing();
    void failedOutputIsReported();
    void pictureDefaultLook();
    void pictureStoredLook();
    void pictureStoredSwitchesOff();
    void pictureMatchesDiagramWindow_data();
    void pictureMatchesDiagramWindow();
    void pictureSize_data();
    void pictureSize();
    void eveningFileGivesWhatItsOptionsGive();
    void optionsOverrideTheEveningFile();
    void theProgramsEveningReadsAlike();
    void brokenEveningFileIsAFailure();
    void personRulesOfTheFileCount();
    void imageToStandardOutput();
    void storeIsNeverWritten_data();
    void storeIsNeverWritten();
    void savedPictureKeepsEveryPixel_data();
    void savedPictureKeepsEveryPixel();

private:
    // Where the store lies once XDG_CONFIG_HOME points to m_config. The tests use this path to
    // damage, link to or compare the file without going through the store's own class; saveStore()
    // checks that the two agree.
    QString storeFile() const
    {
        return m_config->path() + QStringLiteral("/zechwert/registry.json");
    }
    QString scratch(const QString &name) const { return m_scratch->filePath(name); }
    void saveStore(const AppSettings &settings);
    QImage renderedPicture(const QStringList &arguments);

    // Configuration folder of the running test. A QTemporaryDir deletes its folder when destroyed,
    // so replacing the pointer in init() also clears away what the previous test left.
    std::unique_ptr<QTemporaryDir> m_config;
    // Folder for the files a test has written or sets in the way, kept apart from m_config so that
    // the store's folder can be compared entry by entry.
    std::unique_ptr<QTemporaryDir> m_scratch;
};

void TestCalc::initTestCase()
{
    // Done once ahead of the tests, because the expected texts are German, with a decimal comma,
    // whatever the locale of the machine.
    bridge::setUserLocale(QLocale(QLocale::German, QLocale::Germany));
}

void TestCalc::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    m_scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid() && m_scratch->isValid());
    // Must follow the creation of the folder and precede the first use of the store, or the tests
    // would read and write the settings of the person running them. Being set in the environment,
    // it also reaches the separate process started in pictureMatchesDiagramWindow.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
}

// Writes a store the way the program does, with the given settings and the default drinks. The
// drinks matter too: pageListsNamedDrinks expects the names that belong to 5 and 10 percent.
void TestCalc::saveStore(const AppSettings &settings)
{
    DrinkTable drinks;
    ClearDrinkTable(drinks);
    PutDefaultDrinks(drinks);
    store::RegistryStore store(store::RegistryStore::Mode::ReadWrite);
    SaveSettings(store, settings, drinks);
    // Ties storeFile() to the place the store really writes to. Without this, a store that had
    // moved would leave the tests on untouched files comparing nothing with nothing.
    QVERIFY(QFile::exists(storeFile()));
}

// Runs the tool with --png and reads the picture back. A failed run leaves no picture to load, so
// the result is a null image whose size fails the caller's comparison; the tool's message goes to
// the log to explain it.
QImage TestCalc::renderedPicture(const QStringList &arguments)
{
    const QString path = scratch(QStringLiteral("diagramm.png"));
    const ToolResult result = runTool(QStringList{QStringLiteral("--png"), path} + arguments);
    if (result.status != calc::ExitSuccess)
        qWarning() << result.err;
    return QImage(path, "png");
}

void TestCalc::workedExample_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The values from slot 0 on, as far as they are listed; workedExample expects 0,00 in the
    // slots after them.
    QTest::addColumn<QStringList>("firstSlots");

    const QStringList man{"--sex", "Mann", "--kg", "80"};
    const QStringList woman{"--sex", "Frau", "--kg", "60"};
    const QStringList drink{"--drink", "0/0,5/5"};
    const QStringList again{"--drink", "2/0,5/5"};
    // Half a litre of 5 percent gives this man 0,3522, and 0,05 is broken down in half an hour.
    // With the peak after 30 minutes the full amount arrives in slot 1: 0,3522 - 0,05 = 0,30. From
    // there the curve falls by 0,05 a slot and reaches 0,00 in slot 7.
    QTest::newRow("man, 30 minutes")
        << man + QStringList{"--peak", "30"} + drink
        << QStringList{"0,00", "0,30", "0,25", "0,20", "0,15", "0,10", "0,05", "0,00"};
    // With 60 minutes the amount arrives in two halves, so slot 1 holds 0,1761 - 0,05 = 0,13 and
    // the peak of 0,25 comes one slot later than with 30. No --peak is given, which pins 60 as the
    // default.
    QTest::newRow("man, 60 minutes by default")
        << man + drink
        << QStringList{"0,00", "0,13", "0,25", "0,20", "0,15", "0,10", "0,05", "0,00"};
    // The second drink is taken in slot 2 and counts in slot 3, on top of what is left of the
    // first: 0,25 - 0,05 + 0,35 = 0,55. Drinks therefore add up, while the breakdown is taken off
    // once a slot and not once a drink.
    QTest::newRow("man, 30 minutes, second drink")
        << man + QStringList{"--peak", "30"} + drink + again
        << QStringList{"0,00", "0,30", "0,25", "0,55", "0,50", "0,45", "0,40", "0,35",
                       "0,30", "0,25", "0,20", "0,15", "0,10", "0,05", "0,00"};
    QTest::newRow("man, 60 minutes, second drink")
        << man + QStringList{"--peak", "60"} + drink + again
        << QStringList{"0,00", "0,13", "0,25", "0,38", "0,50", "0,45", "0,40", "0,35",
                       "0,30", "0,25", "0,20", "0,15", "0,10", "0,05", "0,00"};
    QTest::newRow("woman, 30 minutes")
        << woman + QStringList{"--peak", "30"} + drink
        << QStringList{"0,00", "0,50", "0,45", "0,40", "0,35", "0,30",
                       "0,25", "0,20", "0,15", "0,10", "0,05", "0,00"};
    QTest::newRow("woman, 60 minutes")
        << woman + QStringList{"--peak", "60"} + drink
        << QStringList{"0,00", "0,22", "0,45", "0,40", "0,35", "0,30",
                       "0,25", "0,20", "0,15", "0,10", "0,05", "0,00"};
}

void TestCalc::workedExample()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, firstSlots);

    const ToolResult result = runTool(arguments);
    QCOMPARE(result.status, calc::ExitSuccess);
    QCOMPARE(result.err, QString());
    const QStringList lines = outputLines(result.out);
    // 48 hours in half-hour steps are 96 steps, and the start itself is a slot too, which makes
    // 97.
    QCOMPARE(lines.size(), 97);
    for (int slot = 0; slot < lines.size(); ++slot) {
        const QString value = slot < firstSlots.size() ? firstSlots[slot] : QStringLiteral("0,00");
        // The whole line is compared, so the label, the two blanks between the columns and the
        // comma are fixed as well.
        QCOMPARE(lines[slot], labelOf(12, slot) + QStringLiteral("  ") + value);
    }
}

// Each row pairs two ways to write the same request; the test expects the same output for both, so
// no values are listed here.
void TestCalc::equivalentSpellings_data()
{
    QTest::addColumn<QStringList>("spelling");
    QTest::addColumn<QStringList>("reference");

    QTest::newRow("option=value") << QStringList{"--kg=60", "--sex=Frau", "--drink=0/0,5/5"}
                                  << QStringList{"--kg", "60",      "--sex",
                                                 "Frau", "--drink", "0/0,5/5"};
    QTest::newRow("point for comma")
        << QStringList{"--json", "--limit", "0.2", "--drink", "0/0.5/5.0"}
        << QStringList{"--json", "--limit", "0,2", "--drink", "0/0,5/5,0"};
    // With the default start at 12, the label 13:00 is two half hours on, hence slot 2.
    QTest::newRow("time label") << QStringList{"--drink", "13:00/0,5/5"}
                                << QStringList{"--drink", "2/0,5/5"};
    // 48 slots are 24 hours, so the same label comes round again. A label stands for its first
    // slot.
    QTest::newRow("label of slot 0 and 48 means slot 0")
        << QStringList{"--drink", "12:00/0,5/5"} << QStringList{"--drink", "0/0,5/5"};
    // Counted from 12 the label 12:00 would be slot 0, counted from 11 it is slot 2. Labels can
    // therefore be turned into slots only after the whole command line has been read.
    QTest::newRow("label follows a later --start")
        << QStringList{"--drink", "12:00/0,5/5", "--start", "11"}
        << QStringList{"--start", "11", "--drink", "2/0,5/5"};
    QTest::newRow("drinks in one slot add up")
        << QStringList{"--drink", "3/0,25/5", "--drink", "3/0,25/5"}
        << QStringList{"--drink", "3/0,5/5"};
    QTest::newRow("one-digit hour") << QStringList{"--start", "6", "--drink", "8:00/0,5/5"}
                                    << QStringList{"--start", "6", "--drink", "08:00/0,5/5"};
    QTest::newRow("-- ends the options") << QStringList{"--kg", "70", "--drink", "1/0,5/5", "--"}
                                         << QStringList{"--kg", "70", "--drink", "1/0,5/5"};
}

void TestCalc::equivalentSpellings()
{
    QFETCH(QStringList, spelling);
    QFETCH(QStringList, reference);

    const ToolResult spelled = runTool(spelling);
    QCOMPARE(spelled.status, calc::ExitSuccess);
    QCOMPARE(spelled.out, runTool(reference).out);
    // Two curves of nothing but zeros would be equal as well. A value with 0,2 in it shows that
    // the drink was counted.
    QVERIFY(spelled.out.contains(QStringLiteral("0,2")));
}

// Two runs with the same drink: the first takes person, start and limit from the store, the second
// names them itself. The values differ between the two, so it shows which source was used.
void TestCalc::storedSettingsAreDefaults()
{
    AppSettings settings;
    settings.DiagSex = 2;
    settings.DiagKg = 60;
    settings.DiagTime = 7;
    settings.DiagLineAt = "0,3";
    saveStore(settings);
    const QStringList drink{"--json", "--drink", "0/0,5/5"};

    const Json stored = parsedJson(runTool(drink));
    QCOMPARE(textOf(stored["slots"][0]["time"]), QStringLiteral("07:00"));
    // 0,22 in slot 1 is the value of the woman of 60 kg in workedExample, which shows that both
    // sex and weight came from the store; the man of 80 kg would have 0,13.
    QCOMPARE(textOf(stored["slots"][1]["perMille"]), QStringLiteral("0,22"));
    QCOMPARE(slotOf(stored["peak"]), 2);
    // 0,30 is not below the limit 0.3: slot 6 holds 0,25.
    QCOMPARE(slotOf(stored["belowLimit"]), 6);
    QCOMPARE(slotOf(stored["zero"]), 11);

    const Json given = parsedJson(runTool(
        drink + QStringList{"--sex", "Mann", "--kg", "80", "--start", "12", "--limit", "0,1"}));
    QCOMPARE(textOf(given["slots"][0]["time"]), QStringLiteral("12:00"));
    QCOMPARE(textOf(given["slots"][1]["perMille"]), QStringLiteral("0,13"));
    // The curve of the man runs 0,25 0,20 0,15 0,10 0,05 from slot 2. The limit is 0,1 now, and
    // 0,10 in slot 5 equals it, so slot 6 is the first one below.
    QCOMPARE(slotOf(given["belowLimit"]), 6);
    QCOMPARE(slotOf(given["zero"]), 7);
}

// The stored limit is a text and may hold anything. It has to be a number above 0 and below 3,
// with comma or point; otherwise 0.8 is used without complaint. The same values given to --limit
// are refused, as badArguments shows.
void TestCalc::storedLimit_data()
{
    QTest::addColumn<QString>("diagLineAt");
    QTest::addColumn<float>("limit");
    QTest::newRow("comma") << "0,8" << 0.8f;
    QTest::newRow("point") << "1.5" << 1.5f;
    QTest::newRow("just below 3") << "2,9" << 2.9f;
    QTest::newRow("3 is out of range") << "3,0" << 0.8f;
    QTest::newRow("0 is out of range") << "0" << 0.8f;
    QTest::newRow("above 3") << "3,5" << 0.8f;
    QTest::newRow("not a number") << "abc" << 0.8f;
    QTest::newRow("empty") << "" << 0.8f;
}

void TestCalc::storedLimit()
{
    QFETCH(QString, diagLineAt);
    QFETCH(float, limit);
    AppSettings settings;
    settings.DiagLineAt = diagLineAt.toStdString();
    // Asks the model directly, with an empty request, so that the limit comes from the settings
    // alone and no store has to be written.
    QCOMPARE(calc::buildModel(calc::CalcRequest{}, settings).LimitAt(), limit);
}

// Slots expected for the three answers in the JSON report, with -1 for null. belowLimit and zero
// name the slot from which the state lasts to the end of the 48 hours, not the first slot that
// meets it.
void TestCalc::jsonFields_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("peak");
    QTest::addColumn<int>("belowLimit");
    QTest::addColumn<int>("zero");

    QTest::newRow("no drinks: no peak, below and sober throughout")
        << QStringList{} << -1 << 0 << 0;
    // Measured against 0,3522 for half a litre of 5 percent, 0,02 litres of 2 percent come to
    // about 0,006. The 0,05 broken down in the first half hour uses that up, so the curve stays at
    // zero and there is no peak.
    QTest::newRow("a drink that leaves no trace")
        << QStringList{"--peak", "30", "--drink", "0/0,02/2"} << -1 << 0 << 0;
    QTest::newRow("peak below the limit") << QStringList{"--drink", "0/0,5/5"} << 2 << 0 << 7;
    // From slot 3 the curve reads 0,55 0,50 0,45 0,40 0,35. The 0,40 in slot 6 equals the limit
    // and does not count as below, so the answer is slot 7.
    QTest::newRow("peak above the limit")
        << QStringList{"--limit", "0,4", "--drink", "0/0,5/5", "--drink", "1/0,5/5"} << 3 << 7
        << 14;
    // 0,30 0,25 0,20 from slot 1 and again from slot 11.
    QTest::newRow("a second bout moves both, equal to the limit is not below")
        << QStringList{"--peak",  "30",      "--limit", "0,2",
                       "--drink", "0/0,5/5", "--drink", "10/0,5/5"}
        << 1 << 14 << 17;
    // The curve reads 0,30 in slot 11 and 0,25 in slot 12. Compared at 0,3, slot 12 is the first
    // one below; a comparison at 0,25 would give slot 13.
    QTest::newRow("the limit 0,25 is drawn and compared at 0,3")
        << QStringList{"--peak",  "30",      "--limit", "0,25",
                       "--drink", "0/0,5/5", "--drink", "10/0,5/5"}
        << 1 << 12 << 17;
    // A drink in slot 95 peaks in slot 96, the last one. There is no later slot in which the curve
    // could be back at zero, so zero is null, while the limit of 0,8 is not reached at all.
    QTest::newRow("peak in the last slot")
        << QStringList{"--peak", "30", "--drink", "95/0,5/5"} << 96 << 0 << -1;
    // The curve ends with 0,30 0,25 0,20 0,15 in slots 93 to 96. The last value is still above
    // 0,1, so both answers are null.
    QTest::newRow("never below the limit again")
        << QStringList{"--peak", "30", "--limit", "0,1", "--drink", "92/0,5/5"} << 93 << -1 << -1;
}

void TestCalc::jsonFields()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, peak);
    QFETCH(int, belowLimit);
    QFETCH(int, zero);

    const ToolResult result = runTool(QStringList{"--json"} + arguments);
    QCOMPARE(result.status, calc::ExitSuccess);
    const Json report = parsedJson(result);
    QCOMPARE(slotOf(report["peak"]), peak);
    QCOMPARE(slotOf(report["belowLimit"]), belowLimit);
    QCOMPARE(slotOf(report["zero"]), zero);
    for (const char *field : {"peak", "belowLimit", "zero"}) {
        const Json &entry = report[field];
        // An answer has to repeat the entry of its slot word for word, so time, minutes and both
        // forms of the value cannot drift apart from the list.
        if (!entry.is_null())
            QCOMPARE(textOf(entry), textOf(report["slots"][slotOf(entry)]));
    }
}

// Drinks are written as the tool takes them, slot/litres/strength; the test splits the same text
// to feed the model. The rows reach the wordings of answerLineOf: a time, throughout, and not
// within 48 hours. Each has a peak, which the test relies on.
void TestCalc::jsonAgreesWithTheAnswerLines_data()
{
    QTest::addColumn<int>("startHour");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QStringList>("drinks");

    QTest::newRow("one bout") << 12 << 60 << QStringList{"2/1/12"};
    QTest::newRow("two bouts with a dip") << 12 << 30 << QStringList{"0/1/12", "20/1/12"};
    QTest::newRow("peak below the limit") << 12 << 60 << QStringList{"0/0,5/5"};
    QTest::newRow("above the limit at the end") << 12 << 30 << QStringList{"90/1/12"};
    QTest::newRow("start hour 7") << 7 << 60 << QStringList{"3/0,5/12", "4/0,5/12"};
}

// The tool and the main window's answer, for the same drinks: the model is
// fed as the main window feeds it, apart from the tool's arguments.
void TestCalc::jsonAgreesWithTheAnswerLines()
{
    QFETCH(int, startHour);
    QFETCH(int, minutes);
    QFETCH(QStringList, drinks);

    // Sex, weight and limit are spelled out for the tool because the model below is left at its
    // own values for them. The two have to describe the same person, or the answers would differ
    // for no fault of the report.
    QStringList arguments{"--json",
                          "--sex",
                          "Mann",
                          "--kg",
                          "80",
                          "--limit",
                          "0,8",
                          "--start",
                          QString::number(startHour),
                          "--peak",
                          QString::number(minutes)};
    PerMilleModel model;
    model.SetTimeStart(static_cast<std::uint8_t>(startHour));
    model.SetMaxAtMinutes(static_cast<std::uint8_t>(minutes));
    for (const QString &drink : drinks) {
        arguments << QStringLiteral("--drink") << drink;
        // QString::toFloat() reads the C locale, in which the decimal sign is a point. replace()
        // changes the string in place, so it works on a copy and the drink keeps its comma for the
        // tool.
        const QStringList parts = QString(drink).replace(u',', u'.').split(u'/');
        model.AddDrink(static_cast<std::uint8_t>(parts[0].toInt()), parts[1].toFloat(),
                       parts[2].toFloat());
    }
    // Has to follow the last drink and come before answerLines(), which reads the computed curve.
    model.ComputeCurve();
    const QStringList lines = bridge::toQStringList(answerLines(model));
    const ToolResult result = runTool(arguments);
    QCOMPARE(result.status, calc::ExitSuccess);
    const Json report = parsedJson(result);

    QCOMPARE(lines.size(), 3);
    const QString peak = textOf(report["peak"]["perMille"]) + QStringLiteral(" ‰ um ") +
                         textOf(report["peak"]["time"]);
    // Only the start of the line is compared, here and for the two lines below, so the answer may
    // go on after the part that the report also holds.
    QVERIFY2(lines[0].startsWith(QStringLiteral("Höchstwert: ") + peak), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(answerLineOf(QStringLiteral("Unter 0,8 ‰"), report["belowLimit"])),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(answerLineOf(QStringLiteral("0,00 ‰"), report["zero"])),
             qPrintable(lines[2]));
}

// Fixes the shape of the report that other programs read: the order of the fields, the form of an
// entry, and the same times and values as in the text output.
void TestCalc::jsonLayout()
{
    const ToolResult json = runTool({"--json", "--start", "23", "--drink", "0/0,5/5"});
    const ToolResult text = runTool({"--start", "23", "--drink", "0/0,5/5"});
    const Json report = parsedJson(json);

    QStringList fields;
    for (const auto &item : report.items())
        fields << QString::fromStdString(item.key());
    // The complete list, in order. Without --band there is no field for it.
    QCOMPARE(fields, (QStringList{"slots", "peak", "belowLimit", "zero", "settings"}));

    const Json &slots = report["slots"];
    QCOMPARE(int(slots.size()), 97);
    // perMille is a text in the German form, value is a number, and minutes count from the start
    // and not from midnight. With the start at 23, slot 1 is 23:30, so the slots after it also
    // carry the labels over midnight.
    QCOMPARE(
        textOf(slots[1]),
        QStringLiteral(R"({"slot":1,"time":"23:30","minutes":30,"perMille":"0,13","value":0.13})"));
    const QStringList lines = outputLines(text.out);
    for (int slot = 0; slot < 97; ++slot) {
        QCOMPARE(textOf(slots[slot]["time"]) + QStringLiteral("  ") +
                     textOf(slots[slot]["perMille"]),
                 lines[slot]);
        QCOMPARE(slots[slot]["slot"].get<int>(), slot);
    }
}

// Rows whose values are awkward to write as numbers: plain zeros, hundredths that are no multiple
// of five, and more than 10 per mille.
void TestCalc::jsonNumbers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no drinks") << QStringList{};
    QTest::newRow("one beer, late start") << QStringList{"--start", "23", "--drink", "0/0,5/5"};
    QTest::newRow("a woman, odd hundredths") << QStringList{
        "--sex", "Frau", "--kg", "47", "--drink", "3/0,33/4,8", "--drink", "5/0,04/40"};
    QTest::newRow("two digits before the comma")
        << QStringList{"--kg", "40", "--peak", "30", "--drink", "0/1/40", "--drink", "1/0,7/38"};
}

void TestCalc::jsonNumbers()
{
    QFETCH(QStringList, arguments);
    const Json report = parsedJson(runTool(QStringList{"--json"} + arguments));
    // Pointers into the report, not copies. They hold as long as the report lives and is not
    // changed, and the loops that collect them take references for the same reason.
    QList<const Json *> entries;
    for (const Json &slot : report["slots"])
        entries << &slot;
    for (const char *field : {"peak", "belowLimit", "zero"}) {
        if (!report[field].is_null())
            entries << &report[field];
    }
    for (const Json *entry : entries) {
        const Json &value = entry->at("value");
        // Zero has to be written as 0.0 as well. A reader that goes by the type would otherwise
        // meet whole numbers among the fractions.
        QVERIFY2(value.is_number_float(), qPrintable(textOf(*entry)));
        // dump() writes as many digits as the double needs. A value that had merely been widened
        // from single precision would show here: 0.1 would read 0.10000000149011612 instead of
        // matching 0,1.
        QCOMPARE(plainDecimal(QString::fromStdString(value.dump())),
                 plainDecimal(textOf(entry->at("perMille"))));
        QCOMPARE(entry->at("minutes").get<int>(), entry->at("slot").get<int>() * 30);
    }
}

// The table must carry the same times and values as the text output. Cells are parted by
// semicolons because the comma belongs to the numbers. One drink goes by slot and one by label;
// with the start at 22, 23:30 is slot 3.
void TestCalc::csvMatchesText()
{
    const QStringList arguments{"--start", "22", "--drink", "1/0,5/5", "--drink", "23:30/0,2/40"};
    const ToolResult csv = runTool(QStringList{"--csv"} + arguments);
    const ToolResult text = runTool(arguments);
    QCOMPARE(csv.status, calc::ExitSuccess);

    QVERIFY(csv.out.endsWith(QStringLiteral("\r\n")));
    QStringList rows = csv.out.split(QStringLiteral("\r\n"));
    // The file ends with a line break, so the split leaves an empty piece behind it. What remains
    // is the heading and 97 slots, 98 rows.
    rows.removeLast();
    QCOMPARE(rows.size(), 98);
    QCOMPARE(rows[0], QStringLiteral("Zeitschlitz;Uhrzeit;Promille"));
    const QStringList lines = outputLines(text.out);
    for (int slot = 0; slot < 97; ++slot) {
        const QStringList cells = rows[slot + 1].split(u';');
        QCOMPARE(cells.size(), 3);
        QCOMPARE(cells[0], QString::number(slot));
        QCOMPARE(cells[1] + QStringLiteral("  ") + cells[2], lines[slot]);
    }
}

void TestCalc::jsonNamesItsSettings_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Compared as one text, so the names, their order and the spelling of the numbers are all part
    // of the expectation.
    QTest::addColumn<QString>("settings");

    QTest::newRow("defaults")
        << QStringList{}
        << R"({"model":"widmark","age":40,"cm":175,"elimination":0.1,"deficit":0,"factor":0.7,)"
           R"("sex":"Mann","weight":80,"start":12,"limit":0.8})";
    // The model comes back in small letters however it was typed, and 0,25 and 0.15 both come back
    // as numbers with a point. The factor is no option; it is worked out from the others. The
    // limit is reported as given, although jsonFields shows it compared at 0,3.
    QTest::newRow("given")
        << QStringList{"--model", "Watson", "--age",     "32",   "--cm",          "186",
                       "--kg",    "96",     "--deficit", "10",   "--sex",         "Frau",
                       "--start", "20",     "--limit",   "0,25", "--elimination", "0.15"}
        << R"({"model":"watson","age":32,"cm":186,"elimination":0.15,"deficit":10,)"
           R"("factor":0.56953515625,"sex":"Frau","weight":96,"start":20,"limit":0.25})";
}

// What the curve was computed with, also what came from the store.
void TestCalc::jsonNamesItsSettings()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, settings);
    const ToolResult result = runTool(QStringList{"--json"} + arguments);
    QCOMPARE(result.status, calc::ExitSuccess);
    QCOMPARE(textOf(parsedJson(result)["settings"]), settings);
}

// The stored rules count, and the command line overrides them.
void TestCalc::rulesChangeTheCurve()
{
    AppSettings settings;
    settings.DiagModel = 2;
    // The store keeps the rate in hundredths, so 15 is the 0.15 an hour that the report names.
    settings.DiagElim = 15;
    saveStore(settings);
    const ToolResult stored = runTool({"--json", "--peak", "30", "--drink", "0/0,5/5"});
    const Json report = parsedJson(stored);
    QCOMPARE(textOf(report["settings"]["model"]), QStringLiteral("seidl"));
    QCOMPARE(textOf(report["settings"]["elimination"]), QStringLiteral("0.15"));

    // Widmark, 0,15 an hour and no deficit: 0,3522 - 0,075 = 0,28, then 0,21.
    const ToolResult given = runTool({"--model", "widmark", "--peak", "30", "--drink", "0/0,5/5"});
    QCOMPARE(outputLines(given.out).mid(1, 3),
             (QStringList{"12:30  0,28", "13:00  0,21", "13:30  0,13"}));
}

// With --band the table gains two columns and the report a field with a low and a high value for
// every slot. Both forms are requested with the same drinks so that they can be held against each
// other.
void TestCalc::bandInCsvAndJson()
{
    const QStringList drinks{"--drink", "0/0,5/5", "--drink", "3/0,5/12", "--drink", "30/1/5"};
    const ToolResult csv =
        runTool(QStringList{"--csv", "--band", "--elimination", "0,15"} + drinks);
    QCOMPARE(csv.status, calc::ExitSuccess);
    QStringList rows = csv.out.split(QStringLiteral("\r\n"));
    rows.removeLast();
    QCOMPARE(rows.size(), 98);
    QCOMPARE(rows[0], QStringLiteral("Zeitschlitz;Uhrzeit;Promille;Spanne von;Spanne bis"));

    const Json report =
        parsedJson(runTool(QStringList{"--json", "--band", "--elimination", "0,15"} + drinks));
    const Json &low = report["band"]["low"];
    const Json &high = report["band"]["high"];
    QCOMPARE(int(low.size()), 97);
    QCOMPARE(int(high.size()), 97);
    // Set as soon as low and high differ in one slot. Without it, a band equal to the curve itself
    // would pass the comparisons in the loop.
    bool wide = false;
    for (int slot = 0; slot < 97; ++slot) {
        const QStringList cells = rows[slot + 1].split(u';');
        QCOMPARE(cells.size(), 5);
        const double value = report["slots"][slot]["value"].get<double>();
        // The ends may touch the curve, as they do where nothing has been drunk yet. The lists
        // hold bare numbers, and the position in them is the slot.
        QVERIFY(low[slot].get<double>() <= value && value <= high[slot].get<double>());
        QCOMPARE(plainDecimal(QString::fromStdString(low[slot].dump())), plainDecimal(cells[3]));
        QCOMPARE(plainDecimal(QString::fromStdString(high[slot].dump())), plainDecimal(cells[4]));
        wide = wide || low[slot].get<double>() < high[slot].get<double>();
    }
    QVERIFY(wide);
    // The text output keeps its shape.
    QCOMPARE(outputLines(runTool(QStringList{"--band"} + drinks).out).size(), 97);
}

void TestCalc::helpText_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("alone") << QStringList{"--help"};
    // 5 kg is outside the accepted weights and is refused without --help. The help has to win even
    // though it comes after the bad value.
    QTest::newRow("wins over a bad argument") << QStringList{"--kg", "5", "--help"};
}

void TestCalc::helpText()
{
    QFETCH(QStringList, arguments);
    const ToolResult result = runTool(arguments);
    QCOMPARE(result.status, calc::ExitSuccess);
    QVERIFY(result.out.startsWith(QStringLiteral("Aufruf: zechwert-calc")));
    QVERIFY(result.out.contains(QStringLiteral("--drink ZEIT/LITER/VOL")));
    QCOMPARE(result.err, QString());
}

void TestCalc::versionText()
{
    // The second form puts a bad weight before --version and another output form after it; neither
    // may change the two lines or the status.
    for (const QStringList &arguments :
         {QStringList{"--version"}, QStringList{"--kg", "5", "--version", "--json"}}) {
        const ToolResult result = runTool(arguments);
        QCOMPARE(result.status, calc::ExitSuccess);
        QCOMPARE(
            outputLines(result.out),
            (QStringList{"zechwert-calc 2.02", QString::fromUtf8("© 2026 Zechwert-Entwickler")}));
        QCOMPARE(result.err, QString());
    }
}

// An evening saved with --save-abend and read back with --abend must give the same report as the
// options it was saved from. JSON is used because it also lists the settings, so a lost rule or
// limit would show.
void TestCalc::eveningFileGivesWhatItsOptionsGive()
{
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("abend.zechwert"));
    const QStringList options{"--sex",   "Frau",     "--kg",    "58",
                              "--start", "20",       "--peak",  "30",
                              "--limit", "0,5",      "--drink", "21:00/0,33/4,9/Pils",
                              "--drink", "2/0,02/40"};
    const ToolResult direct = runTool(QStringList(options) << "--json");
    // The copy of the options is needed because << appends to the list it is given. Saving is a
    // side effect: the report must still be printed, unchanged.
    const ToolResult saved = runTool(QStringList(options) << "--json"
                                                          << "--save-abend" << file);
    QCOMPARE(saved.status, calc::ExitSuccess);
    QCOMPARE(saved.out, direct.out);

    const evening::Evening written = evening::readFile(file.toStdString());
    QCOMPARE(written.sex, TSex::Woman);
    QCOMPARE(written.peakMinutes, 30);
    // Both drinks fall into slot 2, since 21:00 is two half hours after 20. In the file they stay
    // two drinks, although the curve adds them up.
    QCOMPARE(written.drinks.size(), 2u);
    QCOMPARE(written.drinks[0].name, std::string("Pils"));
    // No name and no stored drink of that strength: named as the page names it.
    QCOMPARE(written.drinks[1].name, std::string("Getränk"));

    const ToolResult read = runTool({"--json", "--abend", file});
    QCOMPARE(read.status, calc::ExitSuccess);
    QCOMPARE(read.out, direct.out);
}

void TestCalc::optionsOverrideTheEveningFile()
{
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("abend.zechwert"));
    QCOMPARE(
        runTool({"--kg", "58", "--start", "20", "--drink", "2/0,5/5", "--save-abend", file}).status,
        calc::ExitSuccess);
    // Drinks on the command line replace those of the file instead of joining them: the half litre
    // in slot 2 is gone from the expected run.
    QCOMPARE(runTool({"--abend", file, "--kg", "90", "--drink", "4/1/5"}).out,
             runTool({"--kg", "90", "--start", "20", "--drink", "4/1/5"}).out);
    // A drink in the file belongs to a slot and not to a clock time. When the start moves from 20
    // to 18, the drink stays in slot 2 and so moves from 21:00 to 19:00.
    QCOMPARE(runTool({"--abend", file, "--start", "18"}).out,
             runTool({"--kg", "58", "--start", "18", "--drink", "2/0,5/5"}).out);
}

// Builds an evening through Session, as the program does, and has the tool read it. The entries
// are added out of slot order and with the padding of the program's list, so the file must not
// depend on either.
void TestCalc::theProgramsEveningReadsAlike()
{
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("programm.zechwert"));
    Session session;
    session.setWeight(72);
    session.setTimeStart(19);
    session.addDrink(
        {3, QStringLiteral("  20:30"), QStringLiteral("  Weißwein"), QStringLiteral("  0,2")}, 0.2f,
        12.0f);
    session.addDrink(
        {1, QStringLiteral("  19:30"), QStringLiteral("  Bier"), QStringLiteral("  0,5")}, 0.5f,
        5.0f);
    evening::writeFile(file.toStdString(), session.evening());
    const ToolResult read = runTool({"--abend", file});
    QCOMPARE(read.status, calc::ExitSuccess);
    // Built from the session's own model in the layout of the text output: label, two blanks,
    // value.
    QStringList expected;
    for (std::size_t slot = 0; slot < PerMilleModel::SlotCount; ++slot)
        expected << QString::fromStdString(session.model().TimeLabels()[slot] + "  " +
                                           session.model().CurveTexts()[slot]);
    QCOMPARE(outputLines(read.out), expected);

    // And what the tool writes from the same evening is the program's file.
    const QString again = folder.filePath(QStringLiteral("werkzeug.zechwert"));
    QCOMPARE(runTool({"--abend", file, "--save-abend", again}).status, calc::ExitSuccess);
    // Compared byte by byte, so the order of the drinks, their names and the formatting have to
    // survive the way through the tool.
    QCOMPARE(readAll(again), readAll(file));
}

void TestCalc::personRulesOfTheFileCount()
{
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("seidl.zechwert"));
    evening::Evening seidl;
    seidl.weight = 70;
    // Model, age, height, rate in hundredths and deficit, in this order; the options further down
    // spell out the same age, height and rate.
    seidl.rules = {model::BodyWater::Seidl, 40, 190, 20, 10};
    seidl.drinks = {{2, "Bier", 0.5f, 5.0f}, {3, "Bier", 0.5f, 5.0f}};
    Session session;
    session.openEvening(seidl);
    evening::writeFile(file.toStdString(), session.evening());
    QStringList expected;
    for (std::size_t slot = 0; slot < PerMilleModel::SlotCount; ++slot)
        expected << QString::fromStdString(session.model().TimeLabels()[slot] + "  " +
                                           session.model().CurveTexts()[slot]);
    const ToolResult read = runTool({"--abend", file});
    QCOMPARE(outputLines(read.out), expected);
    // Same weight and drinks but the default rules. If this were equal, the comparison before it
    // would not prove that the rules of the file were used.
    QVERIFY(read.out != runTool({"--kg", "70", "--drink", "2/0,5/5", "--drink", "3/0,5/5"}).out);
    // Options given as well count first, the rules' too.
    QCOMPARE(runTool({"--abend", file, "--model", "watson", "--deficit", "0"}).out,
             runTool({"--kg", "70", "--model", "watson", "--age", "40", "--cm", "190",
                      "--elimination", "0,20", "--drink", "2/0,5/5", "--drink", "3/0,5/5"})
                 .out);

    const QString again = folder.filePath(QStringLiteral("wieder.zechwert"));
    QCOMPARE(runTool({"--abend", file, "--save-abend", again}).status, calc::ExitSuccess);
    QVERIFY(evening::readFile(again.toStdString()).rules == seidl.rules);
}

// Tells two kinds of error apart: a file that cannot be used is a failure, while a drink that
// cannot be saved is a bad argument.
void TestCalc::brokenEveningFileIsAFailure()
{
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("kaputt.zechwert"));
    writeFile(file, "{\"format\": \"zechwert-abend\", \"version\": 9}");
    const ToolResult result = runTool({"--abend", file});
    QCOMPARE(result.status, calc::ExitFailure);
    QVERIFY2(result.err.contains(QStringLiteral("sie hat die Version 9")), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());

    // The name holds a line break. It has to be refused before the file is created, not after half
    // of it is written.
    const ToolResult unreadable = runTool({"--drink", "0/0,5/5/Bier\nFass", "--save-abend",
                                           folder.filePath(QStringLiteral("neu.zechwert"))});
    QCOMPARE(unreadable.status, calc::ExitBadArgument);
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("neu.zechwert"))));
}

void TestCalc::imageToStandardOutput()
{
    calc::Output out;
    calc::Output err;
    QCOMPARE(calc::run({"--drink", "0/0,5/5", "--size", "200x100", "--png", "-"}, out, err),
             calc::ExitSuccess);
    QImage picture;
    // A decoder stops at the end chunk and would not mind more bytes behind it, so loading alone
    // does not prove that the output is clean; the check of the last bytes does.
    QVERIFY(picture.loadFromData(QByteArray::fromStdString(out.text()), "PNG"));
    // The picture alone: no report after it.
    QVERIFY(out.text().ends_with(std::string("IEND\xae\x42\x60\x82")));
}

void TestCalc::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A part of the message that has to appear. In most rows it is the option with the value as it
    // was typed, so that the user can see which argument is meant.
    QTest::addColumn<QString>("named");

    QTest::newRow("unknown option") << QStringList{"--gewicht", "80"} << "'--gewicht'";
    QTest::newRow("unknown option with value") << QStringList{"--foo=1"} << "'--foo'";
    QTest::newRow("value for a switch") << QStringList{"--json=1"} << "'--json' nimmt keinen Wert";
    QTest::newRow("value for --csv") << QStringList{"--csv=1"} << "'--csv' nimmt keinen Wert";
    QTest::newRow("value for --version")
        << QStringList{"--version=1"} << "'--version' nimmt keinen Wert";
    QTest::newRow("two output forms") << QStringList{"--csv", "--json"} << "--csv und --json";
    QTest::newRow("stray argument") << QStringList{"80"} << "'80'";
    QTest::newRow("missing value") << QStringList{"--drink", "0/0,5/5", "--kg"} << "'--kg'";
    QTest::newRow("sex") << QStringList{"--sex", "Kind"} << "--sex 'Kind'";
    QTest::newRow("weight below 40") << QStringList{"--kg", "39"} << "--kg '39'";
    QTest::newRow("weight above 200") << QStringList{"--kg", "201"} << "--kg '201'";
    QTest::newRow("weight with decimals") << QStringList{"--kg", "80,5"} << "--kg '80,5'";
    // More than a 32-bit number can hold. It must be refused like other weights and not wrap round
    // to an accepted one.
    QTest::newRow("weight far too large") << QStringList{"--kg", "99999999999"} << "--kg";
    QTest::newRow("peak 45") << QStringList{"--peak", "45"} << "--peak '45'";
    QTest::newRow("hour 24") << QStringList{"--start", "24"} << "--start '24'";
    QTest::newRow("negative hour") << QStringList{"--start", "-1"} << "--start '-1'";
    QTest::newRow("limit 0") << QStringList{"--limit", "0"} << "--limit '0'";
    QTest::newRow("limit 3") << QStringList{"--limit", "3,0"} << "--limit '3,0'";
    // Below 3 as typed, but the nearest single-precision number is 3 itself. The range has to hold
    // for the value that is finally used.
    QTest::newRow("limit 3 in single precision")
        << QStringList{"--limit", "2.99999999"} << "--limit '2.99999999'";
    QTest::newRow("negative limit") << QStringList{"--limit", "-0,5"} << "--limit '-0,5'";
    QTest::newRow("limit not a number") << QStringList{"--limit", "0,8x"} << "--limit '0,8x'";
    QTest::newRow("drink with two parts") << QStringList{"--drink", "0/0,5"} << "--drink '0/0,5'";
    // Three slashes are allowed because a name may follow the strength. The strength itself is
    // still checked.
    QTest::newRow("a name does not mend a bad strength")
        << QStringList{"--drink", "0/0,5/x/Bier"} << "--drink '0/0,5/x/Bier'";
    QTest::newRow("paper without a page") << QStringList{"--paper", "A4"} << "--paper";
    QTest::newRow("paper B5") << QStringList{"--pdf", "x.pdf", "--paper", "B5"} << "--paper 'B5'";
    QTest::newRow("empty page name") << QStringList{"--pdf="} << "--pdf";
    // The slots run from 0 to 96, so this is the first number beyond them.
    QTest::newRow("slot 97") << QStringList{"--drink", "97/0,5/5"} << "--drink '97/0,5/5'";
    QTest::newRow("slot not a number") << QStringList{"--drink", "a/0,5/5"} << "--drink 'a/0,5/5'";
    QTest::newRow("no litres") << QStringList{"--drink", "0/0/5"} << "--drink '0/0/5'";
    QTest::newRow("too many litres") << QStringList{"--drink", "0/11/5"} << "--drink '0/11/5'";
    QTest::newRow("litres with two commas")
        << QStringList{"--drink", "0/0,5,0/5"} << "--drink '0/0,5,0/5'";
    QTest::newRow("strength above 100")
        << QStringList{"--drink", "0/0,5/101"} << "--drink '0/0,5/101'";
    QTest::newRow("negative strength")
        << QStringList{"--drink", "0/0,5/-1"} << "--drink '0/0,5/-1'";
    // Labels exist for full and half hours only, and a time between them is not rounded to a slot.
    QTest::newRow("time between labels")
        << QStringList{"--drink", "12:15/0,5/5"} << "--drink '12:15/0,5/5'";
    QTest::newRow("no such hour") << QStringList{"--drink", "25:00/0,5/5"}
                                  << "--drink '25:00/0,5/5'";
    QTest::newRow("size without picture") << QStringList{"--size", "434x170"} << "--size";
    QTest::newRow("size malformed")
        << QStringList{"--png", "x.png", "--size", "434*170"} << "--size '434*170'";
    // One pixel less than 146, the smallest width that pictureSize knows. A size given by hand is
    // refused, while a stored one that is too small is raised.
    QTest::newRow("size too small")
        << QStringList{"--png", "x.png", "--size", "145x170"} << "--size '145x170'";
    QTest::newRow("size too large")
        << QStringList{"--png", "x.png", "--size", "434x5001"} << "--size '434x5001'";
    QTest::newRow("empty picture name") << QStringList{"--png="} << "--png";
    QTest::newRow("argument after --")
        << QStringList{"--", "--kg"} << "Unerwartetes Argument '--kg'";
    // After the two dashes even --help is an ordinary argument, and the tool takes none.
    QTest::newRow("help after --") << QStringList{"--", "--help"} << "'--help'";
    // Standard output can carry one file, so the message has to name the options that compete for
    // it.
    QTest::newRow("two outputs to standard output")
        << QStringList{"--png", "-", "--pdf", "-"} << "Nur eine von --png, --pdf";
    QTest::newRow("json beside a picture on standard output")
        << QStringList{"--json", "--png", "-"} << "--json geht nicht";
    QTest::newRow("empty evening name") << QStringList{"--abend="} << "--abend";
    QTest::newRow("empty name to save") << QStringList{"--save-abend="} << "--save-abend";
    QTest::newRow("model") << QStringList{"--model", "mosteller"} << "--model 'mosteller'";
    QTest::newRow("age 13") << QStringList{"--age", "13"}
                            << "--age '13': das Alter muss eine "
                               "ganze Zahl von 14 bis 99 sein";
    QTest::newRow("age 100") << QStringList{"--age", "100"} << "--age '100'";
    QTest::newRow("height 119") << QStringList{"--cm", "119"} << "--cm '119'";
    QTest::newRow("height 231") << QStringList{"--cm", "231"} << "120 bis 230 cm";
    QTest::newRow("rate 0,04") << QStringList{"--elimination", "0,04"}
                               << "--elimination '0,04': der Abbau muss von 0,05 bis 0,30";
    QTest::newRow("rate 0,31") << QStringList{"--elimination", "0.31"} << "--elimination '0.31'";
    // Inside the range from 0,05 to 0,30, but the rate is kept in hundredths, so a third decimal
    // is refused instead of being rounded.
    QTest::newRow("rate in thousandths")
        << QStringList{"--elimination", "0,125"} << "--elimination '0,125'";
    QTest::newRow("deficit 31") << QStringList{"--deficit", "31"}
                                << "--deficit '31': das Defizit muss eine ganze Zahl von 0 bis 30";
    QTest::newRow("value for --band") << QStringList{"--band=1"} << "'--band' nimmt keinen Wert";
    // An argument is quoted in the message and could otherwise steer the terminal. Escape, bell
    // and the one-character control 0x9b, two bytes in UTF-8, have to appear as text.
    QTest::newRow("terminal escape shown escaped")
        << QStringList{"--\x1b]0;x\x07\xc2\x9b"} << "'--\\x1b]0;x\\x07\\x9b'";
}

void TestCalc::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);

    const ToolResult result = runTool(arguments);
    QCOMPARE(result.status, calc::ExitBadArgument);
    // No half report: standard output stays empty, and the reason goes to the error stream behind
    // the name of the tool.
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith(QStringLiteral("zechwert-calc: ")), qPrintable(result.err));
    QVERIFY2(result.err.contains(named), qPrintable(result.err));
    QVERIFY(!result.err.contains(QChar(0x1b)) && !result.err.contains(QChar(0x9b)));
    // Several rows name x.png or x.pdf next to a bad argument. Nothing may be written before the
    // whole command line has been accepted.
    QVERIFY(!QFile::exists(QStringLiteral("x.png")));
    QVERIFY(!QFile::exists(QStringLiteral("x.pdf")));
}

void TestCalc::unwritablePicture_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    // Targets that are turned down for what they are, before a write is tried. They count as bad
    // arguments, in contrast to the group below, where the path itself is acceptable and the write
    // fails.
    const QStringList refused{"target is a folder", "pipe",
                              "dangling link",      "settings file",
                              "settings link",      "settings folder link",
                              "kept aside",         "new in settings folder"};
    // A folder that cannot hold the file is a failed write for both outputs.
    const QStringList unwritable{"folder is a file", "missing folder"};
    for (const QString option : {"--png", "--pdf"}) {
        for (const QString &kind : unwritable)
            QTest::newRow(qPrintable(option + ": " + kind)) << option << kind << calc::ExitFailure;
        for (const QString &kind : refused)
            QTest::newRow(qPrintable(option + ": " + kind))
                << option << kind << calc::ExitBadArgument;
    }
    // An evening is no picture, but the settings are as safe from it.
    for (const QString kind : {"settings file", "settings link", "settings folder link",
                               "kept aside", "new in settings folder"})
        QTest::newRow(qPrintable("--save-abend: " + kind))
            << QStringLiteral("--save-abend") << kind << calc::ExitBadArgument;
}

// Sets up every kind of target in each row and then aims the tool at one of them. Afterwards the
// scratch folder, the store's folder and the store itself must be as they were.
void TestCalc::unwritablePicture()
{
    QFETCH(QString, option);
    QFETCH(QString, kind);
    saveStore(AppSettings{});
    // Without the file, the path through the linked folder names something that does not exist
    // yet. It can be recognised only by the folder it would land in, not by comparing existing
    // files. This has to happen before the state of the store is recorded.
    if (kind == "settings folder link")
        QVERIFY(QFile::remove(storeFile()));
    const QByteArray storeBefore = fileBytes(storeFile());
    // An ordinary file that one row uses as if it were a folder.
    QFile plain(scratch(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(m_scratch->path()).mkdir(QStringLiteral("folder")));
    QVERIFY(QFile::link(storeFile(), scratch(QStringLiteral("link.png"))));
    // The target lies in an existing, empty folder, so writing through the link would work and
    // leave a file there; the check that the folder is still empty would catch it.
    QVERIFY(QFile::link(scratch(QStringLiteral("folder/target.png")),
                        scratch(QStringLiteral("dangling.png"))));
    QVERIFY(QFile::link(m_config->path() + QStringLiteral("/zechwert"),
                        scratch(QStringLiteral("settings"))));
    // Opening a pipe for writing waits for a reader. The tool has to recognise it beforehand, or
    // the test would hang.
    QCOMPARE(mkfifo(QFile::encodeName(scratch(QStringLiteral("pipe"))).constData(), 0600), 0);

    const QMap<QString, QString> paths{
        {"folder is a file", scratch(QStringLiteral("plain/diagramm.png"))},
        {"missing folder", scratch(QStringLiteral("fehlt/diagramm.png"))},
        {"target is a folder", scratch(QStringLiteral("folder"))},
        {"pipe", scratch(QStringLiteral("pipe"))},
        {"dangling link", scratch(QStringLiteral("dangling.png"))},
        {"settings file", storeFile()},
        {"settings link", scratch(QStringLiteral("link.png"))},
        {"settings folder link", scratch(QStringLiteral("settings/registry.json"))},
        {"kept aside", storeFile() + QStringLiteral(".defekt-20240101-120000")},
        {"new in settings folder", scratch(QStringLiteral("settings/bild.png"))},
    };
    // Taken after the set-up and just before the run, so that a difference can come only from the
    // tool.
    const QStringList scratchBefore = entryKinds(m_scratch->path());
    const QStringList storeFolderBefore = entryKinds(m_config->path() + "/zechwert");

    const ToolResult result = runTool({"--drink", "0/0,5/5", option, paths[kind]});
    QTEST(result.status, "status");
    QCOMPARE(result.out, QString());
    // The message has to show the path as it was given, not the one it resolves to behind a link.
    QVERIFY2(result.err.contains(QStringLiteral("%1 '%2'").arg(option, paths[kind])),
             qPrintable(result.err));
    QCOMPARE(entryKinds(m_scratch->path()), scratchBefore);
    QVERIFY(QDir(scratch(QStringLiteral("folder"))).isEmpty());
    QCOMPARE(entryKinds(m_config->path() + "/zechwert"), storeFolderBefore);
    QCOMPARE(fileBytes(storeFile()), storeBefore);
}

// A link to an ordinary file is accepted, and the picture goes into the file behind it. Putting a
// new file in the place of the given name would destroy the link, hence the check that it is still
// one.
void TestCalc::pictureThroughLink()
{
    const QString file = scratch(QStringLiteral("bild.png"));
    const QString link = scratch(QStringLiteral("link.png"));
    QFile existing(file);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QVERIFY(QFile::link(file, link));

    QCOMPARE(runTool({"--png", link}).status, calc::ExitSuccess);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QImage(file, "png").size(), QSize(434, 170));
}

void TestCalc::pageListsNamedDrinks()
{
    // The page can be checked only by turning it back into text, so the test is skipped where the
    // program for that is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils (pdftotext) are needed to read the page back");
    saveStore(AppSettings{});
    const QString page = scratch(QStringLiteral("seite.pdf"));

    const ToolResult result =
        runTool({"--start", "12", "--sex", "Frau", "--kg", "65", "--drink", "6/0,5/40", "--drink",
                 "4/0.2/10", "--drink", "2/0,33/5/Pils/vom Fass", "--drink", "3/1/5", "--pdf", page,
                 "--paper", "Letter"});

    QCOMPARE(result.status, calc::ExitSuccess);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), page, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    QStringList lines;
    for (const QString &line : QString::fromUtf8(text.readAllStandardOutput()).split(u'\n'))
        lines << line.simplified();
    QCOMPARE(lines.first(), QStringLiteral("Trinkdiagramm für: Frau, 65Kg"));
    // In slot order; a name of its own, the stored drink of that strength, or neither.
    const qsizetype first = lines.indexOf(QStringLiteral("13:00 Pils/vom Fass 0,33"));
    QVERIFY2(first > 0, qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.mid(first, 4), QStringList({"13:00 Pils/vom Fass 0,33", "13:30 Bier 1",
                                               "14:00 Wein 0,2", "15:00 Getränk 0,5"}));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {page});
    QVERIFY(info.waitForFinished());
    // Letter paper is 8.5 x 11 inches, which at 72 points to the inch makes 612 x 792.
    QVERIFY(info.readAllStandardOutput().contains("612 x 792 pts (letter)"));
}

// A page that breaks off while being written must leave the older file with its contents and no
// partial file beside it.
void TestCalc::failedPageLeavesNothing()
{
    const QString page = scratch(QStringLiteral("seite.pdf"));
    QFile old(page);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older page");
    old.close();
    const QStringList before = entryKinds(m_scratch->path());

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Room for the start of the page, not for its end; a write beyond fails
    // with EFBIG instead of ending the process.
    small.rlim_cur = 4096;
    // Has to come before the limit: by default the signal sent for a file that grows too large
    // ends the process.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const ToolResult result = runTool({"--drink", "0/0,5/5", "--pdf", page});
    // Restored right after the run and ahead of the first check, because a failing check returns
    // at once and would leave the limit in force for the tests that follow. Only the soft limit
    // was lowered, so it may be raised again.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    QCOMPARE(result.status, calc::ExitFailure);
    QVERIFY2(result.err.contains(QStringLiteral("--pdf '%1'").arg(page)), qPrintable(result.err));
    QCOMPARE(fileBytes(page), QByteArray("an older page"));
    QCOMPARE(entryKinds(m_scratch->path()), before);

    // A device is refused as a target instead of being tried, hence a bad argument and not a
    // failure, and it must not be replaced by an ordinary file.
    const ToolResult device = runTool({"--drink", "0/0,5/5", "--pdf", "/dev/full"});
    QCOMPARE(device.status, calc::ExitBadArgument);
    QVERIFY(device.err.contains(QStringLiteral("--pdf '/dev/full'")));
    QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile());
}

void TestCalc::failedOutputIsReported()
{
    // This device can be opened but reports a full disk on writing, which gives a real write error
    // without filling anything.
    QFile full(QStringLiteral("/dev/full"));
    QVERIFY(full.open(QIODevice::WriteOnly));
    // Writes to the descriptor of the open file instead of keeping the text, so the file has to
    // stay open while the tool runs. Errors go to a separate Output that can be read.
    calc::Output out(full.handle());
    calc::Output err;

    QCOMPARE(calc::run({"--drink", "0/0,5/5"}, out, err), calc::ExitFailure);
    const QString errText = QString::fromStdString(err.text());
    QVERIFY2(errText.contains(QStringLiteral("Ausgabe")), qPrintable(errText));
}

void TestCalc::pictureDefaultLook()
{
    const QString path = scratch(QStringLiteral("diagramm.png"));
    const ToolResult result = runTool({"--png", path});
    QCOMPARE(result.status, calc::ExitSuccess);
    // A picture written to a file does not replace the report: the 97 lines still go to standard
    // output.
    QCOMPARE(outputLines(result.out).size(), 97);
    const QImage picture(path, "png");
    QCOMPARE(picture.size(), QSize(434, 170));

    const QColor axis = colorOf(core::clWindowText);
    // At 434 x 170 the origin is (30, 130). A slot is 4 pixels wide and a tenth of a per mille 4
    // pixels high, so the upright axis covers 30 tenths, or 120 pixels, up to y = 10.
    for (int y = 10; y <= 130; ++y)
        QCOMPARE(picture.pixelColor(30, y), axis);
    for (int x = 30; x <= 413; ++x)
        QCOMPARE(picture.pixelColor(x, 130), axis);

    const QColor blue = colorOf(core::clBlue);
    // The limit of 0,8 is 8 tenths: 130 - 8 x 4 = 98. The line begins right of the axis, ends at
    // 413 and is one pixel thick, which the checks below confirm on all four sides.
    for (int x = 31; x <= 413; ++x)
        QCOMPARE(picture.pixelColor(x, 98), blue);
    QCOMPARE(picture.pixelColor(30, 98), axis);
    QVERIFY(picture.pixelColor(414, 98) != blue);
    QVERIFY(picture.pixelColor(200, 97) != blue);
    QVERIFY(picture.pixelColor(200, 99) != blue);
    // A point on the grid: slot 2 lies at 30 + 2 x 4 = 38, and 2,0 per mille at 130 - 20 x 4 = 50.
    QCOMPARE(picture.pixelColor(38, 50), colorOf(core::clSilver));
}

// Every stored colour is looked up at a spot where only its part of the diagram is drawn, in a
// picture of the stored size.
void TestCalc::pictureStoredLook()
{
    AppSettings settings = distinctColours();
    settings.DiagBdiag = 530;
    settings.DiagHdiag = 200;
    saveStore(settings);

    // 530 x 200: slot step 5, tenth step 5, origin (30, 160); slot 3 holds 0,20.
    const QImage picture = renderedPicture({"--drink", "0/0,5/5"});
    QCOMPARE(picture.size(), QSize(530, 200));
    QCOMPARE(picture.pixelColor(2, 150), colorOf(settings.clFontBack));
    QCOMPARE(picture.pixelColor(529, 199), colorOf(settings.clFontBack));
    QCOMPARE(picture.pixelColor(33, 13), colorOf(settings.clBack));
    QCOMPARE(picture.pixelColor(40, 65), colorOf(settings.clGrid));
    QCOMPARE(picture.pixelColor(30, 100), colorOf(settings.clScala));
    QCOMPARE(picture.pixelColor(300, 160), colorOf(settings.clScala));
    // The limit of 0,8 at this scale: 160 - 8 x 5 = 120.
    QCOMPARE(picture.pixelColor(200, 120), colorOf(settings.clLine));
    // Slot 3 lies at 30 + 3 x 5 = 45, and its value of 0,20 at 160 - 2 x 5 = 150.
    QCOMPARE(picture.pixelColor(45, 150), colorOf(settings.clZech));
    // A spot beside the top of the scale. A rectangle is searched because the exact pixels of the
    // digits depend on the font.
    QVERIFY(rectHasColor(picture, QRect(1, 5, 20, 14), colorOf(settings.clFont)));
}

// The two points are those where pictureDefaultLook finds the grid and the limit line. With both
// switched off, the background has to show there.
void TestCalc::pictureStoredSwitchesOff()
{
    AppSettings settings = distinctColours();
    settings.DiagGrid = false;
    settings.DiagLine = false;
    saveStore(settings);

    const QImage picture = renderedPicture({});
    QCOMPARE(picture.size(), QSize(434, 170));
    QCOMPARE(picture.pixelColor(38, 50), colorOf(settings.clBack));
    QCOMPARE(picture.pixelColor(200, 98), colorOf(settings.clBack));
}

void TestCalc::pictureMatchesDiagramWindow_data()
{
    QTest::addColumn<bool>("storedLook");
    QTest::addColumn<int>("peak");
    QTest::newRow("built-in settings") << false << 60;
    QTest::newRow("stored look, size, start, limit and person, 30 minutes") << true << 30;
}

// The real program, as a script runs it, against the diagram window set up
// from the same store the way the program sets it up.
void TestCalc::pictureMatchesDiagramWindow()
{
    QFETCH(bool, storedLook);
    QFETCH(int, peak);
    if (storedLook) {
        AppSettings settings = distinctColours();
        settings.DiagBdiag = 626;
        settings.DiagHdiag = 230;
        settings.DiagTime = 7;
        settings.DiagGrid = false;
        settings.DiagLineAt = "1,3";
        settings.DiagSex = 1;
        settings.DiagKg = 60;
        saveStore(settings);
    }
    const QString path = scratch(QStringLiteral("diagramm.png"));
    QProcess tool;
    // Started as a process of its own, so main() and the passing of arguments are tested too. The
    // path of the program comes from the build. The child inherits XDG_CONFIG_HOME and so reads
    // the same store.
    tool.start(QStringLiteral(ZW_CALC_TOOL),
               {"--png", path, "--peak", QString::number(peak), "--drink", "2/0,5/5", "--drink",
                "08:00/0,33/12", "--drink", "2/0,2/40"});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), calc::ExitSuccess);
    // The file may be read back in another pixel format, and QImage counts images of different
    // formats as unequal even if they look alike.
    const QImage picture = QImage(path, "png").convertToFormat(QImage::Format_RGB32);

    AppSettings settings;
    DrinkTable drinks;
    ClearDrinkTable(drinks);
    store::RegistryStore store(store::RegistryStore::Mode::ReadOnly);
    // Read back from the store even in the row without one, where the built-in values are what
    // remains. The window thus gets its settings by the same way as the tool.
    LoadSettings(store, settings, drinks);
    TfrmDiag window(settings);
    TZechDiag &diag = *window.Diag();
    diag.SetMaxAtMinutes(static_cast<std::uint8_t>(peak));
    diag.AddDrink(2, 0.5f, 5.0f);
    // 08:00 is slot 40 from 12:00, slot 2 from 07:00.
    diag.AddDrink(storedLook ? 2 : 40, 0.33f, 12.0f);
    diag.AddDrink(2, 0.2f, 40.0f);
    // Needed after the last drink and before painting, so that the picture shows the curve of all
    // three drinks.
    diag.Recalculate();
    QImage shown;
    diag.PaintToCanvas(shown);

    QCOMPARE(picture.size(), shown.size());
    QVERIFY(picture == shown);
}

void TestCalc::pictureSize_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("storedWidth");
    QTest::addColumn<int>("storedHeight");
    QTest::addColumn<QSize>("size");

    QTest::newRow("stored size") << QStringList{} << 626 << 230 << QSize(626, 230);
    // Sizes go in steps, and one pixel short of a step falls to the one below: 529 is not quite
    // 530 and becomes 434, 199 is not quite 200 and becomes 170.
    QTest::newRow("stored size snaps") << QStringList{} << 529 << 199 << QSize(434, 170);
    // Below the smallest step the size is raised to 146 x 80, each side by itself, instead of
    // being refused.
    QTest::newRow("stored size too small") << QStringList{} << 0 << 10 << QSize(146, 80);
    QTest::newRow("--size wins") << QStringList{"--size", "530x200"} << 626 << 230
                                 << QSize(530, 200);
    // A capital X parts the numbers as well, and a size from the command line is fitted to the
    // steps just like a stored one.
    QTest::newRow("--size snaps") << QStringList{"--size", "500X199"} << 626 << 230
                                  << QSize(434, 170);
}

void TestCalc::pictureSize()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, storedWidth);
    QFETCH(int, storedHeight);
    QFETCH(QSize, size);
    AppSettings settings;
    settings.DiagBdiag = storedWidth;
    settings.DiagHdiag = storedHeight;
    saveStore(settings);

    QCOMPARE(renderedPicture(arguments).size(), size);
}

// The three states a store can be in: absent, written by the program, and not readable as JSON.
void TestCalc::storeIsNeverWritten_data()
{
    QTest::addColumn<QString>("store");
    QTest::newRow("none") << "none";
    QTest::newRow("valid") << "valid";
    QTest::newRow("broken") << "broken";
}

void TestCalc::storeIsNeverWritten()
{
    QFETCH(QString, store);
    if (store == "valid")
        saveStore(AppSettings{});
    // The file object lives in this block alone, so the text is on disk before the tool reads it.
    if (store == "broken") {
        QVERIFY(QDir(m_config->path()).mkpath(QStringLiteral("zechwert")));
        QFile file(storeFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ kein JSON");
    }
    const QFileInfo before(storeFile());
    const QByteArray bytesBefore = fileBytes(storeFile());
    // The parent folder is listed as well, since in the row without a store the tool might
    // otherwise create the zechwert folder unnoticed.
    const QStringList configBefore =
        QDir(m_config->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList folderBefore = QDir(m_config->path() + "/zechwert").entryList();

    const ToolResult text = runTool({"--drink", "0/0,5/5"});
    const ToolResult picture =
        runTool({"--json", "--png", scratch(QStringLiteral("diagramm.png")), "--drink", "0/0,5/5"});

    QCOMPARE(text.status, calc::ExitSuccess);
    QCOMPARE(picture.status, calc::ExitSuccess);
    QCOMPARE(outputLines(text.out).size(), 97);
    // A broken store is no reason to fail: the tool warns, goes on and succeeds. In the other two
    // rows there must be no warning.
    QCOMPARE(text.err.contains(QStringLiteral("Warnung")), store == "broken");
    QCOMPARE(QDir(m_config->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             configBefore);
    QCOMPARE(QDir(m_config->path() + "/zechwert").entryList(), folderBefore);
    QCOMPARE(fileBytes(storeFile()), bytesBefore);
    QCOMPARE(QFileInfo(storeFile()).lastModified(), before.lastModified());
}

void TestCalc::savedPictureKeepsEveryPixel_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::newRow("diagram in stored colours") << largeDiagram();
    // A PNG palette holds up to 256 colours. This row just fills one and the next has one colour
    // too many, so the two stand on either side of the choice between palette and full colour.
    QTest::newRow("256 colours") << distinctPixels(QSize(16, 16));
    QTest::newRow("257 colours") << distinctPixels(QSize(257, 1));
    QTest::newRow("true colour") << distinctPixels(QSize(300, 200));
}

void TestCalc::savedPictureKeepsEveryPixel()
{
    QFETCH(QImage, picture);
    const QString path = scratch(QStringLiteral("bild.png"));
    calc::savePng(picture, path);

    const QImage decoded(path, "png");
    // The size comes first because a picture that could not be loaded is null, and this gives a
    // clearer message than the comparison of the pixels.
    QCOMPARE(decoded.size(), picture.size());
    // A picture saved with a palette is read back as one, so it is brought to the format of the
    // original before the comparison.
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), picture);
}

// Supplies main() with the application object that the diagram window and the painting need. The
// class is declared in a source file and not in a header, so its generated meta-object code has to
// be included after it.
QTEST_MAIN(TestCalc)
#include "tst_Calc.moc"
