// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using instance::InstanceLock;
using State = InstanceLock::State;

namespace {

const QString Name = QStringLiteral("PREVINST: Zechwert");

// lstat looks at the entry itself, so a symbolic link is not followed. A missing entry gives -1,
// which equals no mode and also fails the test for group and other bits, since -1 & 0077 is 0077.
int modeOf(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 0777);
}

// Lists files only, hidden and special ones too, but no folders: a root holding just run, tmp and
// cache counts as 0.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
}

} // namespace

// Runs InstanceLock against a throwaway folder tree and checks who gets the lock, where its file
// lies and what is reported. init() builds the tree and points XDG_RUNTIME_DIR, TMPDIR and
// XDG_CACHE_HOME into it; a test may then alter these or plant obstacles before it creates a lock.
// The tests expect the runtime folder first, then a private one in the temporary folder, then one
// under the cache folder. Some fork children and use pipes to settle what happens first.
class TestInstanceLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void secondHolderIsRefusedUntilFirstEnds();
    void everyNameGetsItsOwnFileInTheFolder_data();
    void everyNameGetsItsOwnFileInTheFolder();
    void killedHolderReleasesTheLock();
    void lockFileIsNotInheritedByChildPrograms();
    void privateTemporaryFolderIsCreated();
    void refusedFolderFallsBackAndReports_data();
    void refusedFolderFallsBackAndReports();
    void unavailableWhenNoFolderIsUsable();
    void runtimeFolderCreatedLaterFindsTheFirstHolder();
    void fallbackFolderIsCreatedWithItsParents();
    void racingStartsLeaveOneCopy_data();
    void racingStartsLeaveOneCopy();
    void refreshKeepsTheLockFileInPlace();
    void systemReasonsAreGermanWithoutALocale();

private:
    QString runtimeDir() const { return m_root->path() + QStringLiteral("/run"); }
    QString tempDir() const { return m_root->path() + QStringLiteral("/tmp"); }
    QString cacheDir() const { return m_root->path() + QStringLiteral("/cache"); }
    // Has to match the name that InstanceLock itself forms. It carries the effective user id, so
    // each user gets a folder of their own in the shared temporary folder.
    QString privateTempFolder() const
    {
        return tempDir() + QStringLiteral("/zechwert-") + QString::number(::geteuid());
    }

    std::unique_ptr<QTemporaryDir> m_root;
    QByteArray m_home;
    // The system's own, taken before any test points TMPDIR into a folder
    // of its own.
    QString m_systemTemp;
};

void TestInstanceLock::initTestCase()
{
    // Runs once, before init() changes TMPDIR. Later on QDir::tempPath() would name the tmp folder
    // of the previous test, which is gone by then.
    m_systemTemp = QDir::tempPath();
    m_home = qgetenv("HOME");
}

void TestInstanceLock::init()
{
    m_root =
        std::make_unique<QTemporaryDir>(m_systemTemp + QStringLiteral("/tst_InstanceLock-XXXXXX"));
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(runtimeDir()));
    // Sets mode 0700. mkpath leaves the mode to the umask, and a runtime folder at 0755 is
    // refused, as a later test shows.
    QVERIFY(QFile::setPermissions(runtimeDir(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir().mkpath(tempDir()));
    QVERIFY(QDir().mkpath(cacheDir()));
    // Set anew for each test, so tests may change or unset these three and need not restore them.
    // HOME is not set here, hence its restoring in cleanup().
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
    qputenv("TMPDIR", QFile::encodeName(tempDir()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheDir()));
}

void TestInstanceLock::cleanup()
{
    m_root.reset();
    qputenv("HOME", m_home);
}

void TestInstanceLock::secondHolderIsRefusedUntilFirstEnds()
{
    auto first = std::make_unique<InstanceLock>(Name);
    QCOMPARE(first->state(), State::Held);
    QVERIFY(first->problem().isEmpty());
    QCOMPARE(QFileInfo(first->lockFile()).absolutePath(), runtimeDir());

    {
        // Refused although it is in the same process. When it ends, the first holder must still
        // keep the lock, which the next check proves.
        const InstanceLock second(Name);
        QCOMPARE(second.state(), State::TakenByOther);
    }
    QCOMPARE(InstanceLock(Name).state(), State::TakenByOther);

    first.reset();
    QCOMPARE(InstanceLock(Name).state(), State::Held);
}

void TestInstanceLock::everyNameGetsItsOwnFileInTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("other letter case") << QStringLiteral("PREVINST: zechwert");
    QTest::newRow("climbs out") << QStringLiteral("PREVINST: ../../etc/passwd");
    QTest::newRow("separators") << QStringLiteral("a/b\\c");
    QTest::newRow("empty") << QString();
    QTest::newRow("too long for a file name") << QString(5000, u'x');
    QTest::newRow("umlauts and newline") << QStringLiteral("PREVINST: Ä\nö");
}

void TestInstanceLock::everyNameGetsItsOwnFileInTheFolder()
{
    QFETCH(QString, name);
    const InstanceLock program(Name);
    const InstanceLock other(name);
    QCOMPARE(program.state(), State::Held);
    QCOMPARE(other.state(), State::Held);
    QCOMPARE(QFileInfo(other.lockFile()).absolutePath(), runtimeDir());
    // Two locks held at once and two files in the folder: the other name does not share the
    // program's file. The root itself must hold none, as a name with ../ could have put one there.
    QCOMPARE(filesIn(runtimeDir()).size(), 2);
    QCOMPARE(filesIn(m_root->path()).size(), 0);
}

void TestInstanceLock::killedHolderReleasesTheLock()
{
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The child reports once it has tried the lock, then waits in pause() while holding it.
        // SIGKILL later ends it without running a destructor, so only the system can release the
        // lock.
        const InstanceLock held(Name);
        const char state = held.state() == State::Held ? 'H' : 'X';
        (void)!::write(ready[1], &state, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char state = 0;
    QCOMPARE(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    QCOMPARE(state, 'H');

    QCOMPARE(InstanceLock(Name).state(), State::TakenByOther);
    QCOMPARE(::kill(child, SIGKILL), 0);
    int status = 0;
    // Waits until the child is really gone: kill() can return before that, and the next attempt
    // could still find the lock held.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(InstanceLock(Name).state(), State::Held);
}

void TestInstanceLock::lockFileIsNotInheritedByChildPrograms()
{
    // A helper program started by the holder must not keep the lock alive
    // after the holder ends.
    auto held = std::make_unique<InstanceLock>(Name);
    QCOMPARE(held->state(), State::Held);
    int execDone[2];
    // Marked close-on-exec, the child's write end closes the moment sleep starts. With the
    // parent's own end closed too, the read below then returns 0, and from there on the child
    // holds only what outlives exec.
    QCOMPARE(::pipe2(execDone, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "5", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(execDone[1]);
    char none = 0;
    QCOMPARE(::read(execDone[0], &none, 1), 0); // end of file once the child runs sleep
    ::close(execDone[0]);
    held.reset();
    // Stored rather than compared at once: a failing QCOMPARE leaves the test, and the child would
    // be neither killed nor reaped.
    const State afterHolder = InstanceLock(Name).state();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    QCOMPARE(afterHolder, State::Held);
}

void TestInstanceLock::privateTemporaryFolderIsCreated()
{
    qunsetenv("XDG_RUNTIME_DIR");
    const InstanceLock lock(Name);
    QCOMPARE(lock.state(), State::Held);
    QVERIFY(lock.problem().isEmpty());
    QCOMPARE(QFileInfo(lock.lockFile()).absolutePath(), privateTempFolder());
    QCOMPARE(modeOf(privateTempFolder()), 0700);
    QCOMPARE(modeOf(lock.lockFile()) & 0077, 0);
}

void TestInstanceLock::refusedFolderFallsBackAndReports_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expectedFolder");
    const QString temp = QStringLiteral("temp");
    const QString cache = QStringLiteral("cache");
    QTest::newRow("runtime dir open to others") << QStringLiteral("runtime 0755") << temp;
    QTest::newRow("runtime dir missing") << QStringLiteral("runtime missing") << temp;
    QTest::newRow("runtime dir relative") << QStringLiteral("runtime relative") << temp;
    QTest::newRow("temp folder open to others") << QStringLiteral("temp 0777") << cache;
    QTest::newRow("temp folder is a symlink") << QStringLiteral("temp symlink") << cache;
    QTest::newRow("temp folder is a file") << QStringLiteral("temp file") << cache;
    QTest::newRow("temp folder of another user") << QStringLiteral("temp foreign") << cache;
}

void TestInstanceLock::refusedFolderFallsBackAndReports()
{
    QFETCH(QString, setup);
    QFETCH(QString, expectedFolder);
    const QByteArray folder = QFile::encodeName(privateTempFolder());
    if (setup == QLatin1String("runtime 0755")) {
        QCOMPARE(::chmod(QFile::encodeName(runtimeDir()).constData(), 0755), 0);
    } else if (setup == QLatin1String("runtime missing")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_root->path() + QStringLiteral("/gone")));
    } else if (setup == QLatin1String("runtime relative")) {
        qputenv("XDG_RUNTIME_DIR", "run");
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
        if (setup == QLatin1String("temp 0777")) {
            QCOMPARE(::mkdir(folder.constData(), 0700), 0);
            // mkdir() masks the mode with the umask, so 0777 would become 0755 under a umask of
            // 022; chmod sets it exactly.
            QCOMPARE(::chmod(folder.constData(), 0777), 0);
        } else if (setup == QLatin1String("temp symlink")) {
            // The link leads to a folder that would pass by itself, with mode 0700 and the right
            // owner, so only a check of the link itself can refuse it.
            QCOMPARE(::symlink(QFile::encodeName(runtimeDir()).constData(), folder.constData()), 0);
        } else if (setup == QLatin1String("temp file")) {
            QFile file(privateTempFolder());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            if (::geteuid() != 0)
                QSKIP("Giving a folder to another user needs root.");
            QCOMPARE(::mkdir(folder.constData(), 0700), 0);
            QCOMPARE(::chown(folder.constData(), 65534, static_cast<gid_t>(-1)), 0);
        }
    }

    const InstanceLock lock(Name);
    QCOMPARE(lock.state(), State::Held);
    // A missing runtime folder is no fault: it counts as unset. Anyone may
    // take our name in the shared temporary folder: passed over in silence
    // while a later folder serves.
    QCOMPARE(lock.problem().isEmpty(),
             setup == QLatin1String("runtime missing") || expectedFolder == QLatin1String("cache"));
    const QString expected = expectedFolder == QLatin1String("temp")
                                 ? privateTempFolder()
                                 : cacheDir() + QStringLiteral("/zechwert");
    QCOMPARE(QFileInfo(lock.lockFile()).absolutePath(), expected);
    QCOMPARE(modeOf(expected), 0700);
    QCOMPARE(InstanceLock(Name).state(), State::TakenByOther);
}

void TestInstanceLock::unavailableWhenNoFolderIsUsable()
{
    qunsetenv("XDG_RUNTIME_DIR");
    QFile blocker(privateTempFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    const QString cacheFile = m_root->path() + QStringLiteral("/cachefile");
    QFile cacheBlocker(cacheFile);
    QVERIFY(cacheBlocker.open(QIODevice::WriteOnly));
    // A plain file stands where the cache folder should be, so no folder can be created below it.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheFile));

    const InstanceLock lock(Name);
    QCOMPARE(lock.state(), State::Unavailable);
    QVERIFY(lock.lockFile().isEmpty());
    // One line break means two lines of text; two folders are blocked here.
    QCOMPARE(lock.problem().count(u'\n'), 1);
}

// Qt creates a missing runtime folder while the first copy runs; a later
// start that finds it must still see the first copy in its own folder.
void TestInstanceLock::runtimeFolderCreatedLaterFindsTheFirstHolder()
{
    const QString runtime = m_root->path() + QStringLiteral("/later");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const InstanceLock first(Name);
    QCOMPARE(first.state(), State::Held);
    QCOMPARE(first.folder(), privateTempFolder());

    // From now on the runtime folder would be acceptable. A start that looked only there would get
    // a second lock, so it has to find the one held in the temporary folder.
    QCOMPARE(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    const InstanceLock second(Name);
    QCOMPARE(second.state(), State::TakenByOther);
    QCOMPARE(second.folder(), privateTempFolder());
    QCOMPARE(second.lockFile(), first.lockFile());
}

// Without ~/.cache, the fallback folder is made with the folders above it.
void TestInstanceLock::fallbackFolderIsCreatedWithItsParents()
{
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_CACHE_HOME");
    // Only a path so far: the home folder, .cache and the folder inside it all have to be made by
    // the lock.
    const QString home = m_root->path() + QStringLiteral("/home");
    qputenv("HOME", QFile::encodeName(home));
    QFile blocker(privateTempFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));

    const InstanceLock lock(Name);
    QCOMPARE(lock.state(), State::Held);
    QCOMPARE(lock.folder(), home + QStringLiteral("/.cache/zechwert"));
    QCOMPARE(modeOf(lock.folder()), 0700);
    QCOMPARE(InstanceLock(Name).state(), State::TakenByOther);
}

void TestInstanceLock::racingStartsLeaveOneCopy_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("nothing planted") << QString();
    QTest::newRow("folder of another user") << QStringLiteral("folder");
    QTest::newRow("link of another user") << QStringLiteral("link");
}

// Twenty starts at once of a user without runtime folder and without
// ~/.cache, where a third user planted our name in the temporary folder:
// exactly one holds the lock, and the planted entry stays untouched.
void TestInstanceLock::racingStartsLeaveOneCopy()
{
    QFETCH(QString, planted);
    if (::geteuid() != 0)
        QSKIP("Starting as one user with a folder of another needs root.");
    constexpr uid_t user = 65533;
    constexpr uid_t planter = 65534;
    constexpr int starts = 20;
    const QString home = m_root->path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home));
    QCOMPARE(::chown(QFile::encodeName(home).constData(), user, user), 0);
    // QTemporaryDir makes its folder for its owner alone, here root; the children run as another
    // user and must be able to pass through.
    QCOMPARE(::chmod(QFile::encodeName(m_root->path()).constData(), 0755), 0);
    // As is usual for /tmp, anyone may create entries, but the sticky bit keeps the children from
    // removing what the planter owns.
    QCOMPARE(::chmod(QFile::encodeName(tempDir()).constData(), 01777), 0);
    // Built by hand because privateTempFolder() would use root's id, while the children look for
    // 65533.
    const QByteArray name =
        QFile::encodeName(tempDir() + QStringLiteral("/zechwert-") + QString::number(user));
    if (planted == QLatin1String("folder"))
        QCOMPARE(::mkdir(name.constData(), 0700), 0);
    else if (planted == QLatin1String("link"))
        QCOMPARE(::symlink(QFile::encodeName(home).constData(), name.constData()), 0);
    // lchown changes the link itself; chown would follow it and hand over the home folder.
    if (!planted.isEmpty())
        QCOMPARE(::lchown(name.constData(), planter, planter), 0);
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_CACHE_HOME");
    qputenv("HOME", QFile::encodeName(home));

    int results[2];
    // results carries one letter per child to the parent. Nothing is written to release: the
    // children block reading it until the parent closes its end, so the holder stays alive until
    // all have tried. If it left early, a later start could rightly get the lock too and spoil the
    // count.
    int release[2];
    QVERIFY(::pipe(results) == 0 && ::pipe(release) == 0);
    std::vector<pid_t> children;
    for (int start = 0; start < starts; ++start) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(results[0]);
            ::close(release[1]);
            // The group goes first: after setuid() the process no longer has the right to change
            // it.
            if (::setgid(user) != 0 || ::setuid(user) != 0)
                ::_exit(1);
            const InstanceLock lock(Name);
            const char state = lock.state() == State::Held           ? 'H'
                               : lock.state() == State::TakenByOther ? 'T'
                                                                     : 'U';
            char go = 0;
            // Held until every start has tried.
            ::_exit(::write(results[1], &state, 1) == 1 && ::read(release[0], &go, 1) >= 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(results[1]);
    ::close(release[0]);
    QByteArray states;
    char state = 0;
    while (states.size() < starts && ::read(results[0], &state, 1) == 1)
        states += state;
    ::close(results[0]);
    ::close(release[1]);
    for (const pid_t child : children)
        ::waitpid(child, nullptr, 0);
    QCOMPARE(states.size(), starts);
    QCOMPARE(states.count('H'), 1);
    QCOMPARE(states.count('T'), starts - 1);
    struct stat info = {};
    if (!planted.isEmpty()) {
        QCOMPARE(::lstat(name.constData(), &info), 0);
        QCOMPARE(info.st_uid, planter);
    }
}

// Cleaners of /tmp remove files by age: the holder touches its file, and
// puts a new one in place should one have been removed.
void TestInstanceLock::refreshKeepsTheLockFileInPlace()
{
    qunsetenv("XDG_RUNTIME_DIR");
    InstanceLock lock(Name);
    QCOMPARE(lock.state(), State::Held);
    const QByteArray file = QFile::encodeName(lock.lockFile());
    const timespec monthAgo[2] = {{::time(nullptr) - 30 * 86400, 0},
                                  {::time(nullptr) - 30 * 86400, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, file.constData(), monthAgo, 0), 0);
    lock.refresh();
    struct stat info = {};
    QCOMPARE(::stat(file.constData(), &info), 0);
    QVERIFY(info.st_mtime > ::time(nullptr) - 60);

    // A lock on a removed file no longer stops a new start, which would create and lock a file of
    // its own. refresh() has to put a locked file back under the same name.
    QVERIFY(QFile::remove(lock.lockFile()));
    lock.refresh();
    QCOMPARE(InstanceLock(Name).state(), State::TakenByOther);
}

// The lock is taken before the program sets up its locale: the C library
// would give its reasons in English.
void TestInstanceLock::systemReasonsAreGermanWithoutALocale()
{
    const QString lockFile = runtimeDir() + u'/' + InstanceLock::lockFileName(Name);
    // A link planted under the lock file's own name. The expected text is the German reason for
    // ELOOP, which open gives when told not to follow a link.
    QVERIFY(QFile::link(m_root->path() + QStringLiteral("/anywhere"), lockFile));
    const InstanceLock lock(Name);
    QVERIFY2(lock.problem().contains(
                 QStringLiteral("„%1“ lässt sich nicht öffnen (Zu viele symbolische Verknüpfungen)")
                     .arg(lockFile)),
             qPrintable(lock.problem()));
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_InstanceLock.moc"
