// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Errors.h"
#include "evening/EveningFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The evening that most tests write, read back or damage. Its values are chosen for the text form:
// two drinks share slot 4, slot 30 lies past midnight, and the names hold an umlaut, quotes and a
// slash, which need UTF-8 or JSON care. Many later search patterns quote these numbers, so a
// change here must be carried into them.
evening::Evening sampleEvening()
{
    evening::Evening sample;
    sample.sex = TSex::Woman;
    sample.weight = 63;
    // The fourth number is the elimination in hundredths: 15 here appears as 0.15 in the text.
    sample.rules = {model::BodyWater::Watson, 31, 168, 15, 10};
    sample.startHour = 18;
    sample.peakMinutes = 30;
    sample.limit = 0.5f;
    sample.drinks = {{4, "Pils vom Fass", 0.33f, 4.9f},
                     {4, "Grüner Veltliner", 0.125f, 12.5f},
                     {30, "Whisky \"Islay\" / 10 J.", 0.02f, 43.0f}};
    return sample;
}

// The message of a failed read or write, empty when it succeeded.
QString failureOf(const std::function<void()> &action)
{
    // Only core::UserError becomes a message. Another exception type passes through to the test
    // framework, so an unexpected kind of failure cannot be taken for a proper refusal.
    try {
        action();
    } catch (const core::UserError &error) {
        return QString::fromStdString(error.message());
    }
    return {};
}

QByteArray sampleText()
{
    return QByteArray::fromStdString(evening::toText(sampleEvening()));
}

// Takes the text by value, so the caller's copy stays intact and one good text can serve many
// rows. Every occurrence of the pattern is replaced, and a pattern that isn't found leaves the
// text as it was. In the broken-file rows that gives a readable file, whose empty message then
// fails the test.
QByteArray replaced(QByteArray text, const QByteArray &from, const QByteArray &to)
{
    return text.replace(from, to);
}

} // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data first fills the
// table for the test of the same name, which then runs once per row. Tests that touch the disk
// make their own QTemporaryDir, deleted with its contents at the end of the scope, so they don't
// depend on each other's files.
class tst_EveningFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripGivesTheSameEvening();
    void writesTheFormatAndReadableNumbers();
    void personRulesAreOptional();
    void brokenFilesAreRefusedWithTheirReason_data();
    void brokenFilesAreRefusedWithTheirReason();
    void specialFilesAreNotRead_data();
    void specialFilesAreNotRead();
    void aStreamIsReadWithTheLimit();
    void aFailedWriteKeepsTheOldFileAndSaysWhy();
    void aLinkWritesItsTarget();
    void litresAreWrittenAsTheChooserDoes();
};

void tst_EveningFile::roundTripGivesTheSameEvening()
{
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("samstag.zechwert")).toStdString();
    evening::writeFile(path, sampleEvening());
    QVERIFY(evening::readFile(path) == sampleEvening());
    // A default evening must also lie within the ranges that reading enforces. It is written over
    // the first file, so this also shows that an existing file is replaced completely.
    evening::Evening empty;
    evening::writeFile(path, empty);
    QVERIFY(evening::readFile(path) == empty);
}

void tst_EveningFile::writesTheFormatAndReadableNumbers()
{
    // Looks at the text itself, because a round trip would still succeed if writer and reader
    // changed a key or a format together.
    const QByteArray text = sampleText();
    QVERIFY(text.contains("\"format\": \"zechwert-abend\""));
    QVERIFY(text.contains("\"version\": 1"));
    QVERIFY(text.contains("\"sex\": \"Frau\""));
    // Singles written as they were typed, each drink with its clock time.
    QVERIFY(text.contains("\"litres\": 0.33,"));
    // The line end belongs to the pattern, as the comma does for the litres: 4.9f widened to
    // double is about 4.900000095, and a bare 4.9 would match that as well.
    QVERIFY(text.contains("\"strength\": 4.9\n"));
    // A slot is half an hour counted from startHour: 18:00 plus 4 × 30 minutes is 20:00.
    QVERIFY(text.contains("\"time\": \"20:00\""));
    // Slot 30 is 15 hours after 18:00, which is hour 33 and wraps to 09:00 the next day.
    QVERIFY(text.contains("\"time\": \"09:00\""));
    QVERIFY(text.contains("\"bodyWater\": \"Watson\""));
    QVERIFY(text.contains("\"elimination\": 0.15,"));
}

void tst_EveningFile::personRulesAreOptional()
{
    // Whole lines are cut out, each with its own comma and line end, so what remains is still
    // valid JSON.
    QByteArray text = sampleText();
    for (const char *line :
         {"  \"bodyWater\": \"Watson\",\n", "  \"age\": 31,\n", "  \"heightCm\": 168,\n",
          "  \"elimination\": 0.15,\n", "  \"deficit\": 10,\n"}) {
        // Replacing says nothing when the pattern is absent, so this check reports a changed
        // layout at the line concerned.
        QVERIFY(text.contains(line));
        text.replace(line, "");
    }
    const evening::Evening read = evening::fromText(text.toStdString());
    // Missing keys must give the defaults of EstimateRules, while the drinks stay untouched by
    // their absence.
    QVERIFY(read.rules == model::EstimateRules());
    QCOMPARE(read.drinks, sampleEvening().drinks);
}

void tst_EveningFile::brokenFilesAreRefusedWithTheirReason_data()
{
    // Each row holds the file's bytes and a fragment of the expected reason. Most rows damage one
    // spot of the good text, so that no other check can be the one that refuses it.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray good = sampleText();
    // The byte position in the message counts from 1, even when there is no byte at all.
    QTest::newRow("empty") << QByteArray() << "kein gültiges JSON (Fehler bei Byte 1)";
    QTest::newRow("not JSON") << QByteArray("Bier, 0,5") << "kein gültiges JSON";
    QTest::newRow("cut short") << good.left(good.size() / 2) << "kein gültiges JSON";
    QTest::newRow("array") << QByteArray("[1, 2]") << "kein JSON-Objekt";
    // 1e999 is correct JSON grammar but beyond the range of a double, hence a reason of its own.
    QTest::newRow("number too large") << replaced(good, "\"weight\": 63", "\"weight\": 1e999")
                                      << "kein gültiges JSON (eine Zahl ist zu groß)";
    // The byte FF never occurs in UTF-8. The hex escape ends before the i, which is no hex digit.
    QTest::newRow("invalid UTF-8") << replaced(good, "Pils", "P\xFFils") << "kein gültiger UTF-8";
    // The mark is well-formed UTF-8, yet a file that starts with it is refused with the same
    // reason.
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + good << "kein gültiger UTF-8";
    QTest::newRow("wrong format") << replaced(good, "zechwert-abend", "zechwert-nacht")
                                  << "keine Abenddatei von Zechwert";
    QTest::newRow("no format") << replaced(good, "\"format\"", "\"formal\"") << "„format“ fehlt";
    QTest::newRow("newer version") << replaced(good, "\"version\": 1", "\"version\": 7")
                                   << "sie hat die Version 7; diese Ausgabe von Zechwert liest "
                                      "Abenddateien bis Version 1";
    QTest::newRow("version as text")
        << replaced(good, "\"version\": 1", "\"version\": \"1\"") << "„version“ muss";
    QTest::newRow("sex") << replaced(good, "\"Frau\"", "\"frau\"") << "„sex“ muss";
    QTest::newRow("weight low") << replaced(good, "\"weight\": 63", "\"weight\": 39")
                                << "„weight“ muss eine ganze Zahl von 40 bis 200 sein";
    QTest::newRow("weight fraction")
        << replaced(good, "\"weight\": 63", "\"weight\": 63.5") << "„weight“ muss";
    QTest::newRow("start hour") << replaced(good, "\"startHour\": 18", "\"startHour\": 24")
                                << "„startHour“ muss eine ganze Zahl von 0 bis 23 sein";
    QTest::newRow("peak") << replaced(good, "\"peakMinutes\": 30", "\"peakMinutes\": 45")
                          << "„peakMinutes“ muss 30 oder 60 sein";
    // The upper bound is exclusive, so 3 itself is already refused.
    QTest::newRow("limit") << replaced(good, "\"limit\": 0.5", "\"limit\": 3")
                           << "„limit“ muss größer als 0 und kleiner als 3 sein";
    QTest::newRow("body water rule") << replaced(good, "\"Watson\"", "\"Widmarck\"")
                                     << "„bodyWater“ muss „Widmark“, „Watson“ oder „Seidl“ sein";
    QTest::newRow("age") << replaced(good, "\"age\": 31", "\"age\": 13")
                         << "„age“ muss eine ganze Zahl von 14 bis 99 sein";
    QTest::newRow("height") << replaced(good, "\"heightCm\": 168", "\"heightCm\": 231")
                            << "„heightCm“ muss eine ganze Zahl von 120 bis 230 sein";
    // 0.155 would be 15.5 hundredths, which the whole number in the rules can't hold.
    QTest::newRow("elimination step")
        << replaced(good, "\"elimination\": 0.15", "\"elimination\": 0.155")
        << "„elimination“ muss";
    QTest::newRow("elimination fast")
        << replaced(good, "\"elimination\": 0.15", "\"elimination\": 0.31") << "bis 0,30 ‰";
    QTest::newRow("deficit") << replaced(good, "\"deficit\": 10", "\"deficit\": 31")
                             << "„deficit“ muss eine ganze Zahl von 0 bis 30 sein";
    QTest::newRow("drinks missing")
        << replaced(good, "\"drinks\"", "\"drink\"") << "„drinks“ fehlt";
    // The last slot, 96, is 48 hours after the start. Drinks are numbered from 1 in messages, so
    // the only one with slot 30 is number 3.
    QTest::newRow("slot") << replaced(good, "\"slot\": 30", "\"slot\": 97")
                          << "Getränk 3: „slot“ muss eine ganze Zahl von 0 bis 96 sein";
    QTest::newRow("negative slot")
        << replaced(good, "\"slot\": 30", "\"slot\": -1") << "Getränk 3: „slot“ muss";
    // The time repeats what slot and startHour already say, and the two must agree: 09:30 would
    // belong to slot 31.
    QTest::newRow("time of another slot")
        << replaced(good, "\"09:00\"", "\"09:30\"")
        << "Getränk 3: „time“ muss die Uhrzeit des Zeitschlitzes sein, 09:00";
    QTest::newRow("litres zero") << replaced(good, "\"litres\": 0.02", "\"litres\": 0")
                                 << "Getränk 3: „litres“ muss größer als 0";
    QTest::newRow("litres above 10")
        << replaced(good, "\"litres\": 0.02", "\"litres\": 10.5") << "höchstens 10 Liter";
    QTest::newRow("litres as text")
        << replaced(good, "\"litres\": 0.02", "\"litres\": \"0,02\"") << "„litres“ muss";
    QTest::newRow("strength") << replaced(good, "\"strength\": 43.0", "\"strength\": 101")
                              << "Getränk 3: „strength“ muss von 0 bis 100 % vol reichen";
    QTest::newRow("empty name") << replaced(good, "\"Pils vom Fass\"", "\"\"")
                                << "Getränk 1: „name“ muss 1 bis 255 Zeichen";
    // The doubled backslash puts the JSON escape \n into the file. A raw line end inside a string
    // would be invalid JSON and fail before the name is checked.
    QTest::newRow("name with a line end")
        << replaced(good, "\"Pils vom Fass\"", "\"Pils\\nFass\"") << "ohne Steuerzeichen";
    QTest::newRow("name too long")
        << replaced(good, "Pils vom Fass", QByteArray(256, 'x')) << "„name“ muss 1 bis 255 Zeichen";
    // The 1 goes in front of the first drink, so the faulty entry is number 1 and the good ones
    // move back.
    QTest::newRow("drink not an object")
        << QByteArray(replaced(good, "\"drinks\": [", "\"drinks\": [1, ")) << "Getränk 1: es muss";
}

void tst_EveningFile::brokenFilesAreRefusedWithTheirReason()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kaputt.zechwert"));
    // This is the test helper, not evening::writeFile: the bytes must reach the disk as they are.
    writeFile(path, bytes);
    const QString message = failureOf([&] { evening::readFile(path.toStdString()); });
    // The start of the message must name the path. An accepted file gives an empty message and
    // fails here too.
    QVERIFY2(message.startsWith(QStringLiteral("Der Abend ") + path +
                                QStringLiteral(" lässt sich nicht öffnen: ")),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
}

void tst_EveningFile::specialFilesAreNotRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("2 MiB") << "large"
                           << "sie ist größer als 1 MiB";
    // An ordinary blocking open of a FIFO for reading waits for a writer. None comes here, so a
    // reader that waited would hang the test instead of failing it.
    QTest::newRow("FIFO") << "fifo"
                          << "sie ist keine gewöhnliche Datei";
    // The link is judged by its target, a device that delivers zeros without end.
    QTest::newRow("link to /dev/zero") << "zero"
                                       << "sie ist keine gewöhnliche Datei";
    QTest::newRow("folder") << "folder"
                            << "sie ist keine gewöhnliche Datei";
    // No branch of the test creates anything for this kind, so the path stays absent.
    QTest::newRow("missing") << "missing"
                             << "sie kann nicht gelesen werden";
}

void tst_EveningFile::specialFilesAreNotRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("abend.zechwert"));
    const QByteArray path8 = QFile::encodeName(path);
    // White space after the object is allowed in JSON, so only the size can be the reason for
    // refusal.
    if (kind == QLatin1String("large"))
        writeFile(path, sampleText() + QByteArray(2 * 1024 * 1024, ' '));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(path8.constData(), 0600), 0);
    else if (kind == QLatin1String("zero"))
        QCOMPARE(::symlink("/dev/zero", path8.constData()), 0);
    else if (kind == QLatin1String("folder"))
        QCOMPARE(::mkdir(path8.constData(), 0700), 0);
    const QString message = failureOf([&] { evening::readFile(path.toStdString()); });
    QVERIFY2(message.contains(reason), qPrintable(message));
}

void tst_EveningFile::aStreamIsReadWithTheLimit()
{
    int ends[2] = {-1, -1};
    QCOMPARE(::pipe(ends), 0);
    const QByteArray text = sampleText();
    // The whole text goes in before anyone reads, which works only while it fits the pipe's
    // buffer. The write end must then be closed, or the reader would never see the end of the
    // data.
    QCOMPARE(::write(ends[1], text.constData(), text.size()), text.size());
    ::close(ends[1]);
    QVERIFY(evening::readStream(ends[0], "-") == sampleEvening());
    ::close(ends[0]);

    QTemporaryDir folder;
    const QString large = folder.filePath(QStringLiteral("gross"));
    // One byte over the limit is the smallest size to be refused. Spaces alone are no JSON either,
    // so the exact message below shows that the limit takes effect before parsing.
    writeFile(large, QByteArray(evening::MaxFileBytes + 1, ' '));
    const int fd = ::open(QFile::encodeName(large).constData(), O_RDONLY);
    const QString message = failureOf([&] { evening::readStream(fd, "-"); });
    ::close(fd);
    QCOMPARE(message, QStringLiteral("Der Abend - lässt sich nicht öffnen: sie ist größer als "
                                     "1 MiB."));
}

void tst_EveningFile::aFailedWriteKeepsTheOldFileAndSaysWhy()
{
    QTemporaryDir folder;
    // The folder fehlt doesn't exist, and writing must report that rather than create it.
    const QString missing = folder.filePath(QStringLiteral("fehlt/abend.zechwert"));
    QCOMPARE(failureOf([&] { evening::writeFile(missing.toStdString(), sampleEvening()); }),
             QStringLiteral("Der Abend lässt sich nicht als ") + missing +
                 QStringLiteral(" speichern: Datei oder Verzeichnis nicht gefunden."));

    // A folder, a pipe or a link to a device stays as it is, and nothing is
    // left beside it.
    const QString taken = folder.filePath(QStringLiteral("ordner.zechwert"));
    QVERIFY(QDir().mkdir(taken));
    // The file inside shows afterwards that the folder's contents were left alone.
    writeFile(taken + QStringLiteral("/drin"), "alt");
    const QString fifo = folder.filePath(QStringLiteral("rohr.zechwert"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = folder.filePath(QStringLiteral("null.zechwert"));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), device));
    for (const QString &path : {taken, fifo, device})
        QCOMPARE(failureOf([&] { evening::writeFile(path.toStdString(), sampleEvening()); }),
                 QStringLiteral("Der Abend lässt sich nicht als ") + path +
                     QStringLiteral(" speichern: dort steht keine gewöhnliche Datei."));
    QCOMPARE(readAll(taken + QStringLiteral("/drin")), QByteArray("alt"));
    // QDir::System is needed for the FIFO and the link to a device to be listed. The names come
    // sorted, so the expected list is in alphabetical order.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList({"null.zechwert", "ordner.zechwert", "rohr.zechwert"}));
    // Renaming a finished file onto this path would have replaced the link itself.
    QVERIFY(QFileInfo(device).isSymLink());
}

void tst_EveningFile::aLinkWritesItsTarget()
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("echt.zechwert"));
    const QString link = folder.filePath(QStringLiteral("verweis.zechwert"));
    writeFile(target, "alt");
    QVERIFY(QFile::link(target, link));
    evening::writeFile(link.toStdString(), sampleEvening());
    QVERIFY(QFileInfo(link).isSymLink());
    // Reads the target directly: reading through the link would also succeed if the link had been
    // replaced by a regular file.
    QVERIFY(evening::readFile(target.toStdString()) == sampleEvening());
}

// This text has a decimal comma, unlike the point in the file. Whole litres keep one decimal, as
// in 1,0, and up to three appear where needed, as in 0,568.
void tst_EveningFile::litresAreWrittenAsTheChooserDoes()
{
    QCOMPARE(evening::litresText(0.5f), std::string("0,5"));
    QCOMPARE(evening::litresText(0.568f), std::string("0,568"));
    QCOMPARE(evening::litresText(1.0f), std::string("1,0"));
    QCOMPARE(evening::litresText(0.33f), std::string("0,33"));
}

// The guiless main sets up a QCoreApplication, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(tst_EveningFile)
#include "tst_EveningFile.moc"
