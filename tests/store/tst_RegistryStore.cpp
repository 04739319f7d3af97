// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/RegistryStore.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using Mode = store::RegistryStore::Mode;

namespace {

// One stored value with its strings as QString, so that the tests can compare it with their
// literals directly. When isText is false, text is expected to be empty, whatever data the file
// holds.
struct Value {
    QString name;
    bool isText = false;
    QString text;
};

Value toValue(const store::RegistryValue &value)
{
    return {QString::fromStdString(value.name), value.isText, QString::fromStdString(value.text)};
}

// The store through QStrings, in which these cases are written.
class RegistryStore {
public:
    // Without a path the store takes its default file, which init() has steered into the temporary
    // folder through XDG_CONFIG_HOME.
    explicit RegistryStore(Mode mode = Mode::ReadWrite) : m_store(mode) {}
    RegistryStore(const QString &path, Mode mode) : m_store(path.toStdString(), mode) {}

    static QString defaultFilePath()
    {
        return QString::fromStdString(store::RegistryStore::defaultFilePath());
    }
    QString filePath() const { return QString::fromStdString(m_store.filePath()); }
    bool isReadOnly() const { return m_store.isReadOnly(); }
    QString openMessage() const { return QString::fromStdString(m_store.openMessage()); }
    bool keyExists(const QString &key) const { return m_store.keyExists(key.toStdString()); }
    void createKey(const QString &key) { m_store.createKey(key.toStdString()); }
    void deleteKey(const QString &key) { m_store.deleteKey(key.toStdString()); }
    // A missing value stays nullopt and is not turned into an empty Value, so a test can tell "not
    // there" from "there with empty text".
    std::optional<Value> value(const QString &key, const QString &name) const
    {
        const auto found = m_store.value(key.toStdString(), name.toStdString());
        return found ? std::optional(toValue(*found)) : std::nullopt;
    }
    QList<Value> values(const QString &key) const
    {
        QList<Value> result;
        for (const store::RegistryValue &value : m_store.values(key.toStdString()))
            result.append(toValue(value));
        return result;
    }
    void setText(const QString &key, const QString &name, const QString &text)
    {
        m_store.setText(key.toStdString(), name.toStdString(), text.toStdString());
    }
    bool commit() { return m_store.commit(); }
    QString saveProblem() const { return QString::fromStdString(m_store.saveProblem()); }

private:
    store::RegistryStore m_store;
};

// Permission bits without the file type. A failed stat gives 0, which matches none of the expected
// modes, so a missing file fails the comparison. stat follows links, so for a link this is the
// mode of its target.
mode_t modeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QStringList namesOf(const QList<Value> &values)
{
    QStringList names;
    for (const auto &value : values) {
        names.append(value.name);
    }
    return names;
}

// Lifts the file size limit again when a test ends, whatever happens.
class FileSizeLimit {
public:
    // Lowers only the soft limit and keeps the hard one, so the destructor may raise it again
    // without special rights. The limit holds for the whole process: while it is active, a test
    // can't write larger files of its own either.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // By default a write beyond the limit ends the process with SIGXFSZ. With the signal
        // ignored, the write fails with EFBIG instead and the store gets to report it. The signal
        // stays ignored after the limit is lifted.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_previous.rlim_max};
        m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_previous); }
    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    bool m_active = false;
};

// The leading backslash adds no level: in the file, "Software" sits directly under the root's
// "keys". A backslash alone names the root key itself.
const QString programKey = QStringLiteral("\\Software\\Norwin\\Zechwert");

// A tiny file system of its own, so that a disk can really be full; only
// root may mount one.
class SmallTmpfs {
public:
    // Does not fail a test when mounting is impossible. Callers ask mounted() and fall back to a
    // FileSizeLimit, so the folder must exist already and is then used as an ordinary one.
    explicit SmallTmpfs(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        m_mounted =
            ::geteuid() == 0 && ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallTmpfs()
    {
        // MNT_DETACH takes the mount out of the tree even while a file on it is still open. A
        // plain unmount would fail as busy then, and the temporary folder could not be removed.
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Takes every free byte of the file system the folder is on.
void fillUp(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    // Append lets a second call go on with the same filler after a file was removed and its room
    // became free. Unbuffered makes each write reach the file system at once, so its result shows
    // whether there was room.
    QVERIFY(filler.open(QIODevice::Append | QIODevice::Unbuffered));
    // Small blocks leave little room over. A short write and an error (-1) both differ from 512
    // and end the loop.
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) {
    }
}

} // namespace

// Tests the store against real files. Each test works in a temporary folder of its own, prepares a
// file there or lets a store write one, opens a store and then checks the messages, the values and
// what lies on disk. Most tests open a second store or read the raw file afterwards, because the
// first store's memory would prove nothing about the file.
class TestRegistryStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. Assigning a new folder removes the previous one
    // with its files, and setting the variable again undoes the changes some tests make to it.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
    }

    void defaultPathFollowsXdgConfigHome()
    {
        QCOMPARE(RegistryStore::defaultFilePath(), m_home->path() + "/zechwert/registry.json");
        // A relative value counts as unset, as the XDG rules want it, and the path falls back to
        // .config in the home folder. No store is opened while the variable points away from the
        // temporary folder, so nothing is written to the real one.
        qputenv("XDG_CONFIG_HOME", "relative/dir");
        QCOMPARE(RegistryStore::defaultFilePath(),
                 QDir::homePath() + "/.config/zechwert/registry.json");
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(RegistryStore::defaultFilePath(),
                 QDir::homePath() + "/.config/zechwert/registry.json");
    }

    void missingFileStartsEmptyAndCreatesNothing_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("read-write") << Mode::ReadWrite;
        QTest::newRow("read-only") << Mode::ReadOnly;
    }
    void missingFileStartsEmptyAndCreatesNothing()
    {
        QFETCH(Mode, mode);
        RegistryStore store(mode);
        // A missing file is the normal first start and no fault, so there is no message in either
        // mode.
        QVERIFY(store.openMessage().isEmpty());
        QVERIFY(!store.keyExists(programKey));
        QVERIFY(store.values(programKey).isEmpty());
        // Looks for the folder and not only the file: opening a store must not even create the
        // directory. That is left to commit().
        QVERIFY(!QFileInfo::exists(m_home->filePath("zechwert")));
    }

    void committedTreeComesBackWithOrderAndCase()
    {
        // Umlaut, quotes, backslash and ß in one name. The quotes and the backslash need escaping
        // in JSON, and a backslash in a value name must not be taken for a key separator.
        const QString odd = QStringLiteral("Äppler \"Spezial\" C:\\Krug ß");
        const QString longName(300, QLatin1Char('x'));
        {
            // The inner scope ends this store before the next one opens, so what is checked below
            // can only come from the file.
            RegistryStore store;
            store.createKey(programKey);
            store.setText(programKey + "\\Drinks", "Wein", "10,0");
            store.setText(programKey + "\\Drinks", odd, "4,5");
            store.setText(programKey + "\\Drinks", longName, "1,0");
            store.setText(programKey + "\\DRINKS", "BIER", "5,0");
            // Overwriting in another case keeps place and first spelling.
            store.setText(programKey + "\\drinks", "WEIN", "11,0");
            QVERIFY(store.commit());
        }
        RegistryStore store;
        QVERIFY(store.openMessage().isEmpty());
        QVERIFY(store.keyExists("\\software\\NORWIN\\zechwert"));
        const auto values = store.values(programKey + "\\Drinks");
        // Five setText calls leave four values. "WEIN" hit the existing "Wein" and changed its
        // text only, while "BIER", set through "DRINKS", landed at the end of the same key.
        QCOMPARE(namesOf(values), (QStringList{"Wein", odd, longName, "BIER"}));
        QCOMPARE(values.at(0).text, QStringLiteral("11,0"));
        QVERIFY(values.at(0).isText);
        // toLower() also changes the Ä, so the lookup has to fold case beyond ASCII to find the
        // name.
        const auto byOtherCase = store.value(programKey + "\\Drinks", odd.toLower());
        QVERIFY(byOtherCase);
        QCOMPARE(byOtherCase->text, QStringLiteral("4,5"));
        QVERIFY(!store.value(programKey + "\\Drinks", "Sekt"));
        // The Settings key was never created. Asking for a value in a missing key gives nothing
        // instead of failing.
        QVERIFY(!store.value(programKey + "\\Settings", "Wein"));
    }

    void fileIsAKeyTreeOwnedByTheUser()
    {
        RegistryStore store;
        // No createKey() comes first: setText creates the missing keys on the way, here all four
        // levels.
        store.setText(programKey + "\\Settings", "MainTop", "0");
        QVERIFY(store.commit());

        const QString folder = m_home->filePath("zechwert");
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(store.filePath()), mode_t(0600));
        // ordered_json keeps the members in the order of the file. The plain json type would sort
        // them, and the text comparison below would no longer show what was written.
        const auto tree = nlohmann::ordered_json::parse(readAll(store.filePath()).toStdString());
        const auto &settings =
            tree["keys"]["Software"]["keys"]["Norwin"]["keys"]["Zechwert"]["keys"]["Settings"];
        QCOMPARE(settings["values"].dump(),
                 std::string("[{\"name\":\"MainTop\",\"type\":\"text\",\"data\":\"0\"}]"));
        // The member "keys" is written even when it is empty. It has to be, since reading refuses
        // a key that lacks one of its two members.
        QVERIFY(settings["keys"].empty());
    }

    void deleteKeyRemovesTheSubtreeOnly()
    {
        RegistryStore store;
        store.setText(programKey + "\\Drinks\\Inner", "a", "1");
        store.setText(programKey + "\\Drinks", "Bier", "5,0");
        store.setText(programKey + "\\Settings", "MainTop", "3");
        // Deletes by another spelling than the key was created with, and takes "Inner" along.
        store.deleteKey(programKey + "\\DRINKS");
        // Neither the key nor its parent exists. The call must simply do nothing, and the checks
        // after it show that the neighbour Settings is still there.
        store.deleteKey(programKey + "\\Missing\\Deeper");
        QVERIFY(!store.keyExists(programKey + "\\Drinks"));
        QVERIFY(!store.keyExists(programKey + "\\Drinks\\Inner"));
        QCOMPARE(store.value(programKey + "\\Settings", "MainTop")->text, QStringLiteral("3"));
        // A key created again under the old name starts empty. Were the old node only hidden,
        // "Bier" would come back beside "Wein".
        store.setText(programKey + "\\Drinks", "Wein", "10,0");
        QCOMPARE(namesOf(store.values(programKey + "\\Drinks")), QStringList{"Wein"});
    }

    void valuesOfOtherTypesAreKept()
    {
        const QString path = RegistryStore::defaultFilePath();
        // "Falsch" claims to be text but holds a number, so it counts as not text, just like the
        // number and binary types. The file is still valid: the type of "data" is no layout fault.
        writeFile(path, R"({"keys": {"K": {"keys": {}, "values": [
            {"name": "Zahl", "type": "number", "data": 5},
            {"name": "Bytes", "type": "binary", "data": "00ff"},
            {"name": "Falsch", "type": "text", "data": 7},
            {"name": "Gut", "type": "text", "data": "ja"}]}}, "values": []})");
        {
            RegistryStore store;
            QVERIFY(store.openMessage().isEmpty());
            const auto values = store.values("K");
            QCOMPARE(values.size(), 4);
            QVERIFY(!values.at(0).isText);
            QVERIFY(!values.at(1).isText);
            QVERIFY(!values.at(2).isText);
            QVERIFY(values.at(0).text.isEmpty());
            QVERIFY(values.at(3).isText);
            // Changing one value makes the commit write the whole tree again, and with it the four
            // entries read from the file.
            store.setText("K", "Neu", "1");
            QVERIFY(store.commit());
        }
        const auto tree = nlohmann::ordered_json::parse(readAll(path).toStdString());
        const auto &values = tree["keys"]["K"]["values"];
        QCOMPARE(values.size(), std::size_t(5));
        // The foreign entries come back with their data as it was: 5 is still a number, and the
        // wrongly typed 7 has not become the string "7".
        QCOMPARE(values[0]["data"].get<int>(), 5);
        QCOMPARE(values[1]["type"].get<std::string>(), std::string("binary"));
        QCOMPARE(values[2]["data"].get<int>(), 7);
    }

    void brokenFileIsKeptAsideAndNotOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // Two kinds of fault with different messages: text that is no JSON at all, and valid JSON
        // that is not shaped like a key tree. The rows below name which of the two they expect.
        const QString syntax = QStringLiteral("kein gültiges JSON");
        const QString layout = QStringLiteral("Aufbau ist ungültig");
        QTest::newRow("empty file") << QByteArray() << syntax;
        QTest::newRow("cut off") << QByteArray("{\"keys\": {\"Software\": ") << syntax;
        QTest::newRow("not json") << QByteArray("MainTop=0\n") << syntax;
        QTest::newRow("root is a list") << QByteArray("[]") << layout;
        QTest::newRow("values missing") << QByteArray("{\"keys\": {}}") << layout;
        QTest::newRow("unknown member")
            << QByteArray("{\"keys\": {}, \"values\": [], \"extra\": 1}") << layout;
        QTest::newRow("keys is a list") << QByteArray("{\"keys\": [], \"values\": []}") << layout;
        QTest::newRow("subkey not a key")
            << QByteArray("{\"keys\": {\"Software\": 3}, \"values\": []}") << layout;
        QTest::newRow("value without data")
            << QByteArray("{\"keys\": {}, \"values\": [{\"name\": \"a\", \"type\": \"text\"}]}")
            << layout;
        QTest::newRow("value name not text")
            << QByteArray("{\"keys\": {}, \"values\": [{\"name\": 1, \"type\": \"text\", \"data\": "
                          "\"\"}]}")
            << layout;
        // Lookups ignore case, so of "Bier" and "BIER" only one could be found by name. The file
        // is refused instead of dropping one of them.
        QTest::newRow("value names differ in case only")
            << QByteArray(R"({"keys": {}, "values": [{"name": "Bier", "type": "text", "data": "5"},
                                                     {"name": "BIER", "type": "text", "data": "6"}]})")
            << layout;
        QTest::newRow("key names differ in case only")
            << QByteArray(R"({"keys": {"A": {"keys": {}, "values": []},
                                       "a": {"keys": {}, "values": []}}, "values": []})")
            << layout;
        // \xfc is ü in Latin-1 but no valid UTF-8 sequence, so the parser stops at it and the
        // fault is reported as syntax, not as layout.
        QTest::newRow("not UTF-8")
            << QByteArray("{\"keys\": {}, \"values\": [{\"name\": \"Gl\xfchwein\", "
                          "\"type\": \"text\", \"data\": \"9\"}]}")
            << syntax;
        // Writing such a tree back would overflow the stack.
        QTest::newRow("nested too deep")
            << "{\"keys\": {}, \"values\": [{\"name\": \"a\", \"type\": \"list\", \"data\": " +
                   QByteArray(100000, '[') + QByteArray(100000, ']') + "}]}"
            << QStringLiteral("zu tief verschachtelt");
        // The backslash separates keys in a path, so a single key named A\B could not be told from
        // B inside A. The four backslashes in the source are two in the file and one in the name.
        QTest::newRow("key name with backslash")
            << QByteArray(
                   "{\"keys\": {\"A\\\\B\": {\"keys\": {}, \"values\": []}}, \"values\": []}")
            << layout;
    }
    void brokenFileIsKeptAsideAndNotOverwritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = RegistryStore::defaultFilePath();
        writeFile(path, content);

        // Opening alone already moves the broken file aside. The message has to name the original
        // path, the reason and, as checked below, the name of the copy.
        RegistryStore store;
        QVERIFY2(store.openMessage().contains(path), qPrintable(store.openMessage()));
        QVERIFY2(store.openMessage().contains(reason), qPrintable(store.openMessage()));
        QVERIFY(!store.keyExists("Software"));
        const QStringList aside =
            QDir(QFileInfo(path).absolutePath()).entryList({"registry.json.defekt-*"});
        QCOMPARE(aside.size(), 1);
        QVERIFY(store.openMessage().contains(aside.first()));
        // The copy holds the original bytes, so whatever the user had in the file can still be
        // rescued by hand.
        QCOMPARE(readAll(QFileInfo(path).absolutePath() + "/" + aside.first()), content);

        store.setText(programKey, "a", "1");
        QVERIFY(store.commit());
        // After the commit the store's place holds a valid file again, which a new store opens
        // without a message.
        QVERIFY(RegistryStore().openMessage().isEmpty());
    }

    void keepingAsideNeverReplacesAnEarlierCopy()
    {
        const QString path = RegistryStore::defaultFilePath();
        const QDateTime now = QDateTime::currentDateTime();
        QStringList decoys;
        // The copy's name carries the time to the second, and the store may open a little later
        // than "now". Occupying five seconds, each with the plain name and with "-2", makes sure
        // that the store meets names already taken and has to find a further one.
        for (int second = 0; second < 5; ++second) {
            const QString stamp = now.addSecs(second).toString("yyyyMMdd-HHmmss");
            decoys << path + ".defekt-" + stamp << path + ".defekt-" + stamp + "-2";
        }
        for (const QString &decoy : decoys) {
            writeFile(decoy, "alt");
        }
        writeFile(path, "{kaputt");

        RegistryStore store;
        for (const QString &decoy : decoys) {
            QCOMPARE(readAll(decoy), QByteArray("alt"));
        }
        const QStringList aside =
            QDir(QFileInfo(path).absolutePath()).entryList({"registry.json.defekt-*"});
        // Ten decoys and one new copy. Had the store overwritten a decoy, the count would be ten.
        QCOMPARE(aside.size(), decoys.size() + 1);
        QVERIFY(!QFileInfo::exists(path));
        bool found = false;
        // The new copy's exact name depends on the second in which the store opened, so it is
        // looked up by its content.
        for (const QString &name : aside) {
            found = found || readAll(QFileInfo(path).absolutePath() + "/" + name) == "{kaputt";
        }
        QVERIFY(found);
    }

    void readOnlyNeverWritesOrRenames()
    {
        const QString path = RegistryStore::defaultFilePath();
        writeFile(path, "{kaputt");
        // The listing is taken before the store opens, so that a renamed file or an additional
        // copy would show up as a difference.
        const QStringList before = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);

        RegistryStore store(Mode::ReadOnly);
        QVERIFY(store.isReadOnly());
        QVERIFY(store.openMessage().contains(path));
        // The change is accepted in memory. Only commit() refuses, and it must do so even though
        // there is something to save.
        store.setText(programKey, "a", "1");
        QVERIFY(!store.commit());
        QCOMPARE(readAll(path), QByteArray("{kaputt"));
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), before);

        // Second case: with no file there at all, a read-only store must not create one either.
        QVERIFY(QFile::remove(path));
        RegistryStore fresh(Mode::ReadOnly);
        fresh.createKey(programKey);
        QVERIFY(!fresh.commit());
        QVERIFY(!QFileInfo::exists(path));
    }

    void commitFailsWhenTheFolderCannotBeCreated()
    {
        // Root ignores file modes, so block the folder with a regular file.
        const QString blocker = m_home->filePath("datei");
        writeFile(blocker, "x");
        // The store's folder would now lie below a regular file, so creating it fails with
        // ENOTDIR, for root as well.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker));
        RegistryStore store;
        store.createKey(programKey);
        QVERIFY(!store.commit());
        QCOMPARE(readAll(blocker), QByteArray("x"));
    }

    void failedCommitLeavesThePreviousFileWhole()
    {
        RegistryStore store;
        store.setText(programKey, "klein", "1");
        QVERIFY(store.commit());
        const QByteArray before = readAll(store.filePath());

        // 64 KiB of text cannot fit under the limit of 4096 bytes set below, while the first
        // commit stayed far under it.
        store.setText(programKey, "gross", QString(64 * 1024, QLatin1Char('y')));
        {
            // A file size limit fails the write the way a full disk does.
            const FileSizeLimit limit(4096);
            QVERIFY(limit.active());
            QVERIFY(!store.commit());
        }
        // The limit is already lifted here. The old content must be complete, and the listing
        // after it shows that the failed save left no half-written copy behind.
        QCOMPARE(readAll(store.filePath()), before);
        QCOMPARE(QDir(m_home->filePath("zechwert")).entryList(QDir::Files),
                 QStringList{"registry.json"});
    }

    // A full disk: the old file stays byte for byte, the reason is given, and
    // a first start writes nothing instead of an empty file.
    void fullDiskKeepsTheOldFile()
    {
        const QString disk = m_home->filePath("disk");
        QVERIFY(QDir().mkpath(disk));
        // Declared before the stores, so it is destroyed after them and the unmount comes last.
        const SmallTmpfs tmpfs(disk);
        std::unique_ptr<FileSizeLimit> limit;
        // Without root the size limit stands in for the full disk. It holds from here to the end
        // of the test, so the first small commit must fit into 4096 bytes, which it does.
        if (!tmpfs.mounted())
            limit = std::make_unique<FileSizeLimit>(4096);
        const QString path = disk + QStringLiteral("/zechwert/registry.json");
        {
            RegistryStore store(path, Mode::ReadWrite);
            store.setText(programKey, "klein", "1");
            QVERIFY(store.commit());
        }
        const QByteArray before = readAll(path);
        if (tmpfs.mounted())
            fillUp(disk);

        // Opened on the disk that is already full: reading the old file needs no room, so only the
        // commit is expected to fail.
        RegistryStore store(path, Mode::ReadWrite);
        store.setText(programKey, "gross", QString(8 * 1024, QLatin1Char('y')));
        QVERIFY(!store.commit());
        QCOMPARE(readAll(path), before);
        // The two ways of failing give different system errors, ENOSPC on the full disk and EFBIG
        // at the size limit, and the message must carry the matching text.
        const QString reason = tmpfs.mounted() ? QStringLiteral("Kein Speicherplatz auf dem Gerät")
                                               : QStringLiteral("Die Datei ist zu groß");
        QCOMPARE(store.saveProblem(),
                 QStringLiteral("Die Datei %1 lässt sich nicht schreiben: %2.").arg(path, reason));
        QCOMPARE(QDir(disk + QStringLiteral("/zechwert")).entryList(QDir::Files),
                 QStringList{"registry.json"});

        QVERIFY(QFile::remove(path));
        if (tmpfs.mounted())
            fillUp(disk); // the removed file's room
        RegistryStore first(path, Mode::ReadWrite);
        first.createKey(programKey);
        // On the full disk even a file with one empty key finds no room. Under the size limit such
        // a small file would be written, so there the large text is needed to make the commit
        // fail.
        if (!tmpfs.mounted())
            first.setText(programKey, "gross", QString(8 * 1024, QLatin1Char('y')));
        QVERIFY(!first.commit());
        // The path must stay missing. An empty file left here would count as broken at the next
        // start.
        QVERIFY(!QFileInfo::exists(path));
    }

    void hostileFileIsKeptAsideWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        // "kind" selects what the test puts in the store's place. For the two number rows it is
        // itself the JSON text that goes into the file.
        QTest::newRow("number beyond double") << "1e999"
                                              << "außerhalb des darstellbaren Bereichs";
        QTest::newRow("negative beyond double") << "-1e400"
                                                << "außerhalb des darstellbaren Bereichs";
        QTest::newRow("fifo") << "fifo"
                              << "keine gewöhnliche Datei";
        QTest::newRow("link to /dev/zero") << "zero"
                                           << "keine gewöhnliche Datei";
        QTest::newRow("folder") << "folder"
                                << "keine gewöhnliche Datei";
        QTest::newRow("5 MiB") << "huge"
                               << "größer als 4 MiB";
        QTest::newRow("deep nesting") << "deep"
                                      << "zu tief verschachtelt";
        QTest::newRow("10 MB of [") << "brackets"
                                    << "größer als 4 MiB";
        QTest::newRow("duplicate key in another case") << "case"
                                                       << "mehrfach";
        QTest::newRow("same member twice") << "twice"
                                           << "mehrfach in einem Objekt";
        QTest::newRow("invalid UTF-8") << "utf8"
                                       << "kein gültiges JSON";
    }

    void hostileFileIsKeptAsideWhole()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        const QString path = m_home->filePath("zechwert/registry.json");
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const QByteArray name = QFile::encodeName(path);
        QByteArray bytes;
        // Opening a FIFO for reading waits for a writer, and /dev/zero has no end. The store must
        // therefore find out what kind of file it has before it reads.
        if (kind == "fifo")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == "zero")
            QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else {
            // The sizes decide which check answers. 5 << 20 is 5,242,880 bytes and 10,000,000
            // brackets are more still, both over 4 MiB (4,194,304), so size is the fault. The 2000
            // nested lists take 4000 bytes, so there it is the depth.
            if (kind == "1e999" || kind == "-1e400")
                bytes = "{\"keys\":{},\"values\":[" + kind.toLatin1() + "]}";
            else if (kind == "huge")
                bytes = "{\"keys\":{},\"values\":[\"" + QByteArray(5 << 20, 'a') + "\"]}";
            else if (kind == "deep")
                bytes = QByteArray(2000, '[') + QByteArray(2000, ']');
            else if (kind == "brackets")
                bytes = QByteArray(10000000, '[');
            else if (kind == "case")
                bytes = "{\"keys\":{\"Software\":{\"keys\":{},\"values\":[]},"
                        "\"SOFTWARE\":{\"keys\":{},\"values\":[]}},\"values\":[]}";
            else if (kind == "twice")
                bytes = "{\"keys\":{},\"keys\":{},\"values\":[]}";
            else
                bytes = "{\"keys\":{\"\xff\xfe\":{\"keys\":{},\"values\":[]}},\"values\":[]}";
            writeFile(path, bytes);
        }

        QElapsedTimer timer;
        timer.start();
        const RegistryStore store(path, Mode::ReadWrite);
        // A generous bound against slow reading, not a measurement. A read that blocks for good
        // would not even reach this line.
        QVERIFY(timer.elapsed() < 10000);
        QVERIFY2(store.openMessage().contains(fault), qPrintable(store.openMessage()));
        QVERIFY(store.openMessage().contains(QStringLiteral("aufbewahrt")));
        // exists() follows a link and is false for one that leads nowhere, so isSymLink() is asked
        // too. Together they show that nothing at all is left under the name.
        QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
        // QDir::System is needed to list a FIFO. With the default filter such a copy would be
        // missing and the count wrong.
        const QStringList aside =
            QDir(QFileInfo(path).absolutePath())
                .entryList({"registry.json.defekt-*"}, QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);
        const QString kept = QFileInfo(path).absolutePath() + u'/' + aside.front();
        // The link itself was moved, not what it leads to. FIFO and folder have no bytes to
        // compare, and reading the FIFO here would block.
        if (kind == "zero")
            QCOMPARE(QFileInfo(kept).symLinkTarget(), QStringLiteral("/dev/zero"));
        else if (!bytes.isEmpty())
            QCOMPARE(readAll(kept), bytes);
    }

    // A link in the store's place: saved through when it leads to the
    // user's own file, kept aside as it is when it leads anywhere else.
    void linkedStore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        // An empty fault means that the link is accepted and saved through. Any other text is
        // expected in the message, and the link is then put aside.
        QTest::newRow("to own file") << "own" << QString();
        QTest::newRow("relative, to own file") << "relative" << QString();
        QTest::newRow("to own file not there yet") << "dangling" << QString();
        QTest::newRow("to a device") << "device"
                                     << "keine gewöhnliche Datei";
        QTest::newRow("to a folder") << "folder"
                                     << "keine gewöhnliche Datei";
        QTest::newRow("to another user's file") << "foreign"
                                                << "Kennung 65534";
        QTest::newRow("round in a loop") << "loop"
                                         << "nicht auflösen";
        QTest::newRow("to own file that is broken") << "broken"
                                                    << "kein gültiges JSON";
    }
    void linkedStore()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        if (kind == "foreign" && ::geteuid() != 0)
            QSKIP("Giving a file to another user needs root.");
        const QString folder = m_home->filePath("zechwert");
        const QString path = folder + QStringLiteral("/registry.json");
        const QString dots = m_home->filePath("dotfiles");
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(dots));
        const QString file = dots + QStringLiteral("/zechwert.json");
        // The "broken" row gets JSON that ends too early. The link is fine there, and only the
        // content is at fault.
        const QByteArray stored = kind == "broken"
                                      ? QByteArray("{\"keys\":")
                                      : QByteArray("{\"keys\":{},\"values\":[{\"name\":\"a\","
                                                   "\"type\":\"text\",\"data\":\"1\"}]}");
        // For "dangling" the target's folder exists but not the file, so the first save has to
        // create it at the far end of the link.
        if (kind != "dangling")
            writeFile(file, stored);
        if (kind == "foreign")
            QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, gid_t(-1)), 0);
        // The relative target counts from the link's own folder, not from the working directory.
        // "loop" points the link at itself, so resolving it cannot end.
        const QMap<QString, QString> targets{
            {"own", file},      {"relative", "../dotfiles/zechwert.json"},
            {"dangling", file}, {"device", "/dev/null"},
            {"folder", dots},   {"foreign", file},
            {"loop", path},     {"broken", file},
        };
        QCOMPARE(::symlink(QFile::encodeName(targets[kind]).constData(),
                           QFile::encodeName(path).constData()),
                 0);

        RegistryStore store(path, Mode::ReadWrite);
        store.setText("\\", "a", "2");
        // Succeeds in all rows: either the target is written through the link, or the link was
        // moved away on opening and a regular file takes its place.
        QVERIFY(store.commit());
        if (fault.isEmpty()) {
            QCOMPARE(store.openMessage(), QString());
            // The link must survive the save. Renaming a new file over the link's own path would
            // replace it with a regular file and leave the target as it was.
            QCOMPARE(QFileInfo(path).symLinkTarget(), QFileInfo(file).absoluteFilePath());
            QCOMPARE(RegistryStore(path, Mode::ReadOnly).value("\\", "a")->text,
                     QStringLiteral("2"));
            QCOMPARE(modeOf(file), mode_t(0600));
            // Neither the link's folder nor the target's may keep a temporary copy from the save.
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                     QStringList{"registry.json"});
            QCOMPARE(QDir(dots).entryList(QDir::Files), QStringList{"zechwert.json"});
            return;
        }
        // One message that says what happened, and no promise of reading.
        QVERIFY2(store.openMessage().contains(fault), qPrintable(store.openMessage()));
        QVERIFY(store.openMessage().contains(QStringLiteral("aufbewahrt")));
        QVERIFY(!store.openMessage().contains(QStringLiteral("werden gelesen")));
        QVERIFY(!store.openMessage().contains(u'\n'));
        const QStringList aside =
            QDir(folder).entryList({"registry.json.defekt-*"}, QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);
        QVERIFY(QFileInfo(folder + u'/' + aside.front()).isSymLink());
        // The copy is still a link to the same target. The paths are compared in absolute form
        // because the targets may be given relative.
        QCOMPARE(QFile::encodeName(QFile::symLinkTarget(folder + u'/' + aside.front())),
                 QFile::encodeName(QFileInfo(targets[kind]).absoluteFilePath()));
        QVERIFY(!QFileInfo(path).isSymLink() && QFileInfo(path).isFile());
        // What the link led to is unchanged: the new value went into the regular file, not through
        // the refused link.
        if (kind != "loop")
            QCOMPARE(readAll(file), stored);
    }

    // What a commit writes, the next open reads: a compact store near the
    // limit is written compact, one beyond it even so is not written.
    void writtenStoreStaysWithinTheReadLimit()
    {
        const QString path = m_home->filePath("zechwert/registry.json");
        // Repeats the limit from the store's own message, 4 MiB. If the store's limit changes,
        // this number has to follow.
        constexpr qsizetype limit = 4 * 1024 * 1024;
        // Leaves 4096 bytes for everything else. Without spaces, one of the 40 small keys takes at
        // most 66 bytes, so together they need at most 2,640 and the rest is enough for the outer
        // keys.
        const QString nearLimit(limit - 4096, QLatin1Char('x'));
        {
            RegistryStore store(path, Mode::ReadWrite);
            for (int index = 0; index < 40; ++index)
                store.setText(programKey + "\\" + QString::number(index), "w", "1");
            store.setText(programKey, "gross", nearLimit);
            QVERIFY(store.commit());
        }
        QVERIFY(QFileInfo(path).size() <= limit);
        RegistryStore reread(path, Mode::ReadWrite);
        QCOMPARE(reread.openMessage(), QString());
        QCOMPARE(reread.value(programKey, "gross")->text, nearLimit);
        const QByteArray before = readAll(path);
        // Another 8192 bytes are more than the 4096 that were left, so no way of writing the tree
        // fits the limit.
        reread.setText(programKey, "noch", QString(8192, QLatin1Char('y')));
        // The store must refuse before it replaces the file. Otherwise the next start would find a
        // file over the limit and put the user's data aside.
        QVERIFY(!reread.commit());
        QVERIFY2(reread.saveProblem().contains(QStringLiteral("größer als 4 MiB")),
                 qPrintable(reread.saveProblem()));
        QCOMPARE(readAll(path), before);
    }

    // Reading grew with the square of a key's values or subkeys: 100,000
    // took over a minute. Linear, they take well under a second.
    void manyValuesOrSubkeysLoadQuickly_data()
    {
        QTest::addColumn<bool>("subkeys");
        QTest::newRow("values") << false;
        QTest::newRow("subkeys") << true;
    }
    void manyValuesOrSubkeysLoadQuickly()
    {
        QFETCH(bool, subkeys);
        const QString path = m_home->filePath("zechwert/registry.json");
        // The file is put together by hand and not by a store, so the time taken below is that of
        // loading alone.
        QByteArray bytes =
            subkeys ? "{\"keys\":{\"Viele\":{\"keys\":{" : "{\"keys\":{},\"values\":[";
        constexpr int count = 100000;
        for (int index = 0; index < count; ++index) {
            // Base 36 keeps the names short and distinct without regard to case; the last, 99999,
            // is "255r". A value then takes at most 40 bytes, so 100,000 stay near 4,000,000,
            // under the limit of 4,194,304. Longer names or texts would make the file too large to
            // be read at all.
            const QByteArray name = QByteArray::number(index, 36);
            bytes += (index == 0 ? "" : ",") +
                     (subkeys ? "\"" + name + "\":{\"keys\":{},\"values\":[]}"
                              : "{\"name\":\"" + name + "\",\"type\":\"text\",\"data\":\"\"}");
        }
        bytes += subkeys ? "},\"values\":[]}},\"values\":[]}" : "]}";
        writeFile(path, bytes);
        QElapsedTimer timer;
        timer.start();
        const RegistryStore store(path, Mode::ReadWrite);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(store.openMessage(), QString());
        // Asks for the last subkey, with the parent in another case, to show that the file was
        // loaded to its end and that the lookup still ignores case.
        if (subkeys)
            QVERIFY(store.keyExists(QStringLiteral("\\viele\\") + QString::number(count - 1, 36)));
        else
            QCOMPARE(store.values("\\").size(), count);
    }

    void byteOrderMarkIsRead()
    {
        const QString path = m_home->filePath("zechwert/registry.json");
        // The three bytes EF BB BF are the UTF-8 byte order mark that some editors put in front.
        // They must be skipped without a message and not taken for a syntax fault.
        writeFile(path, "\xef\xbb\xbf{\"keys\":{},\"values\":[{\"name\":\"a\",\"type\":\"text\","
                        "\"data\":\"1\"}]}");
        const RegistryStore store(path, Mode::ReadWrite);
        QCOMPARE(store.openMessage(), QString());
        QCOMPARE(store.value("\\", "a")->text, QStringLiteral("1"));
    }

    // A save killed at any moment leaves the old or the new file, whole.
    void killedSaveLeavesOldOrNew()
    {
#ifdef ZW_SANITIZED
        // A fault the sanitizers found in a child would only end it before
        // the kill, without failing the test, and the parent reads back the
        // same two files each round: under them the thousand forks, slow
        // there, would check nothing that the normal build's run does not.
        QSKIP("runs in the build without sanitizers");
#endif
        const QString path = m_home->filePath("zechwert/registry.json");
        const QString small = QStringLiteral("alt");
        // Far longer than the other text, so the two files differ clearly in size, and a mixture
        // or a cut-off file could not pass for either of them.
        const QString large(20000, QLatin1Char('n'));
        {
            RegistryStore store(path, Mode::ReadWrite);
            store.setText(programKey, "wert", small);
            QVERIFY(store.commit());
        }
        constexpr int kills = 1000;
        // Not seeded by the test, so the moments of the kills differ from run to run.
        auto *random = QRandomGenerator::global();
        for (int round = 0; round < kills; ++round) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // The child opens a store of its own and saves in an endless loop, so it does not
                // return into the test framework. The kill below is what ends it.
                RegistryStore store(path, Mode::ReadWrite);
                for (int count = 0;; ++count) {
                    store.setText(programKey, "wert", count % 2 == 0 ? large : small);
                    (void)store.commit();
                }
            }
            ::usleep(random->bounded(3000));
            ::kill(child, SIGKILL);
            int status = 0;
            // Waits until the child is really gone. Before that it could still be writing while
            // the parent reads, and finished children would pile up as zombies.
            QCOMPARE(::waitpid(child, &status, 0), child);
            // Read-only, so that the check itself does not move or clean up anything the next
            // round starts from.
            const RegistryStore after(path, Mode::ReadOnly);
            QCOMPARE(after.openMessage(), QString());
            const QString text = after.value(programKey, "wert")->text;
            // A child killed before its first save leaves the file of an earlier round, which
            // holds one of the two texts as well. The round is printed on failure.
            QVERIFY2(text == small || text == large, qPrintable(QString::number(round)));
        }
    }

    // Only a copy named as a save names it, and that no save holds, is ours
    // to remove, at once; the user's own files beside the store stay.
    void onlyCopiesLeftByKilledSavesAreRemoved()
    {
        const QString folder = m_home->filePath("zechwert");
        const QString left = folder + QStringLiteral("/registry.json.zw-save-Ab12cD");
        const QString held = folder + QStringLiteral("/registry.json.zw-save-Hh56hH");
        // Near misses: other endings, a random part without the "zw-save-" mark, and one with the
        // mark but seven characters instead of six. Each file holds its own name, so the check at
        // the end also notices changed content.
        const QStringList usersOwn{"registry.json.backup",          "registry.json.kopie1",
                                   "registry.json.sicher",          "registry.json.Ab12cD",
                                   "registry.json.zw-save-Ab12cDe", "registry.json.defekt-1"};
        for (const QString &name : usersOwn)
            writeFile(folder + u'/' + name, name.toUtf8());
        for (const QString &copy : {left, held})
            writeFile(copy, "{");
        // The user's files are made two hours old, so a cleanup that went by age would take them.
        // The copy to be removed is new and must go all the same.
        const utimbuf old{::time(nullptr) - 7200, ::time(nullptr) - 7200};
        for (const QString &name : usersOwn)
            QCOMPARE(::utime(QFile::encodeName(folder + u'/' + name).constData(), &old), 0);
        QFile holder(held);
        QVERIFY(holder.open(QIODevice::ReadOnly));
        // flock locks belong to the open file, not to the process. The store opens the copy anew
        // and so meets this lock even though both are in one process. The holder must stay open
        // until the checks are done.
        QCOMPARE(::flock(holder.handle(), LOCK_EX), 0);

        RegistryStore store(folder + QStringLiteral("/registry.json"), Mode::ReadWrite);
        store.setText(programKey, "wert", "1");
        QVERIFY(store.commit());
        // Checked after both the opening and the commit, so the test does not fix which of the two
        // removes the copy.
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo::exists(held));
        for (const QString &name : usersOwn)
            QCOMPARE(readAll(folder + u'/' + name), name.toUtf8());
    }

    // Root on another user's store: nothing written, owner and mode kept.
    void anotherUsersStoreKeepsItsOwner()
    {
        if (::geteuid() != 0)
            QSKIP("Giving a file to another user needs root.");
        constexpr uid_t otherUser = 65534;
        const QString folder = m_home->filePath("zechwert");
        const QString path = folder + QStringLiteral("/registry.json");
        writeFile(path,
                  "{\"keys\":{},\"values\":[{\"name\":\"a\",\"type\":\"text\",\"data\":\"1\"}]}");
        const QByteArray before = readAll(path);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        // The folder changes hands too, as it would for a real user. A group of -1 leaves the
        // group as it is.
        for (const QString &owned : {folder, path})
            QCOMPARE(::chown(QFile::encodeName(owned).constData(), otherUser, gid_t(-1)), 0);

        RegistryStore store(path, Mode::ReadWrite);
        QCOMPARE(store.value("\\", "a")->text, QStringLiteral("1"));
        QVERIFY(store.openMessage().contains(QStringLiteral("Kennung 65534")));
        store.setText("\\", "a", "2");
        // File permissions would not stop root here, so the refusal has to come from the store's
        // own look at the owner. Writing a new file as root would hand the store to root and lock
        // its user out.
        QVERIFY(!store.commit());
        QVERIFY(store.saveProblem().contains(QStringLiteral("Kennung 65534")));
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_uid, otherUser);
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        QCOMPARE(readAll(path), before);
        // The refused save must not leave a copy in the other user's folder, nor may opening have
        // put anything aside.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"registry.json"});
    }

private:
    // The folder of the running test. It is removed with its content when init() sets the next one
    // or when the test object ends.
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_MAIN(TestRegistryStore)
#include "tst_RegistryStore.moc"
