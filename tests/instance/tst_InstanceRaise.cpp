// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance/InstanceRaise.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using instance::RaiseListener;

namespace {

// Runs both ends of the raise channel inside one test process: a RaiseListener holds a Unix socket
// in a temporary folder, and requestRaise or a bare RawSocket plays the caller. The listener's
// signals arrive through the event loop, so a test sets up its spies first, makes the request, and
// then lets the loop run by waiting. Each test makes its own folder, so no socket file carries
// over from one to the next. The folder is declared before the listener and therefore outlives it.
// The tests with a second user fork a child and need root.
const QString Name = QStringLiteral("PREVINST: Zechwert");

// A socket bound to the path, listening or not, without any Qt in between.
class RawSocket {
public:
    // A failed socket call leaves -1 here. The calls below then fail on that descriptor and return
    // false, so a test notices at its first check.
    RawSocket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~RawSocket() { close(); }
    // Two copies would close the same descriptor number, the second time perhaps hitting a file
    // opened since. Deleting the copy also leaves the class without a move.
    RawSocket(const RawSocket &) = delete;
    RawSocket &operator=(const RawSocket &) = delete;

    // Binding creates the socket file, and closing the descriptor does not remove it. The tests
    // with a killed copy rely on that leftover file.
    bool bind(const QString &path)
    {
        const sockaddr_un address = addressOf(path);
        return ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    }
    // Connections are completed by the kernel and wait in this short queue even though nobody
    // accepts them, so a caller can connect to a listener that never answers.
    bool listen() { return ::listen(m_fd, 1) == 0; }
    bool connect(const QString &path)
    {
        const sockaddr_un address = addressOf(path);
        return ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    }
    bool send(const QByteArray &bytes)
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error. Without it SIGPIPE would end
        // the whole test process. A partial send counts as failure.
        return ::send(m_fd, bytes.constData(), bytes.size(), MSG_NOSIGNAL) == bytes.size();
    }
    // Whether the other side has closed: a read without data then sees the end.
    bool closedByPeer()
    {
        // recv gives 0 at the end of the stream, 1 for a byte and -1 when the connection is open
        // but silent; only 0 counts as closed. MSG_DONTWAIT keeps the call from blocking the
        // thread whose event loop has to run meanwhile.
        char byte = 0;
        return ::recv(m_fd, &byte, 1, MSG_DONTWAIT) == 0;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks the descriptor as gone, so that an explicit close followed by the destructor
        // closes it only once.
        m_fd = -1;
    }

private:
    static sockaddr_un addressOf(const QString &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        // The copy stops one byte short of the field, and the zeroed struct supplies the
        // terminator. On Linux the field has 108 bytes, so at most 107 come from the path.
        std::memcpy(address.sun_path, bytes.constData(),
                    std::min<std::size_t>(bytes.size(), sizeof(address.sun_path) - 1));
        return address;
    }

    int m_fd;
};

// The listener's own time limit plus 300 ms of slack. A wait for a silent caller to be dropped has
// to outlast that limit, so this must stay above RaiseTimeoutMs.
constexpr int Quick = instance::RaiseTimeoutMs + 300;

// Serves as both user and group number. The tests need it to differ from the user who runs them,
// which is root there.
constexpr uid_t Nobody = 65534;

// Runs the step in a child process of another user; true when it succeeded.
// Only what is safe after fork runs there: raw socket calls.
template <typename Step> bool asOtherUser(Step step)
{
    // The group is changed before the user, because a process that has given up root may no longer
    // change its group. The step runs only after both changes worked. _exit skips destructors and
    // exit handlers, so the child does not remove the parent's temporary folder.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::setgid(Nobody) == 0 && ::setuid(Nobody) == 0 && step() ? 0 : 1);
    int status = 0;
    // A failed fork, a child ended by a signal and a nonzero exit code all come out as false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Opens the folder and the socket in it to everyone, so that only the
// check of the caller's user stands between another user and our windows.
void openToEveryone(const QString &folder, const QString &socket)
{
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    // An empty path means that the socket does not exist yet and only the folder is to be opened.
    if (!socket.isEmpty())
        ::chmod(QFile::encodeName(socket).constData(), 0777);
}

// Compare two counts rather than reading one alone, since listing the folder may itself need a
// descriptor that shows up in the result.
int openFiles()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size());
}

// The entries in this folder are named after the descriptor numbers, so the largest name is the
// highest number in use.
int highestOpenFile()
{
    int highest = 0;
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files))
        highest = std::max(highest, name.toInt());
    return highest;
}

// The process's processor time over the wall time of an event loop run.
double cpuShareWhileWaiting(int milliseconds)
{
    // Seconds and nanoseconds are joined into milliseconds: 2 s and 500000000 ns give 2000 + 500 =
    // 2500.
    const auto cpuMs = [] {
        timespec now{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    };
    const double before = cpuMs();
    QElapsedTimer wall;
    wall.start();
    // Runs the event loop rather than sleeping, so whatever the listener does in that time is
    // counted.
    QTest::qWait(milliseconds);
    return (cpuMs() - before) / static_cast<double>(wall.elapsed());
}

} // namespace

class TestInstanceRaise : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theWordRaisesTheRunningCopy()
    {
        const QTemporaryDir folder;
        const RaiseListener listener(folder.path(), Name);
        QVERIFY(listener.isListening());
        QSignalSpy raised(&listener, &RaiseListener::raiseRequested);
        QVERIFY(instance::requestRaise(folder.path(), Name));
        // wait only counts a signal emitted after it starts. The request must therefore succeed
        // before the listener has handled it, which works because the kernel holds the connection
        // and its bytes.
        QVERIFY(raised.wait(Quick));
        QCOMPARE(raised.count(), 1);
    }

    void theOpenWordRaisesAndHandsOverTheFile()
    {
        const QTemporaryDir folder;
        const RaiseListener listener(folder.path(), Name);
        QSignalSpy raised(&listener, &RaiseListener::raiseRequested);
        QSignalSpy opened(&listener, &RaiseListener::openRequested);
        // Blanks and a non-ASCII letter show that the path arrives byte for byte, without being
        // split or re-encoded.
        const QByteArray path = "/home/anna/Abende/sam stag ä.zechwert";
        QVERIFY(instance::requestRaise(folder.path(), Name, path));
        QVERIFY(opened.wait(Quick));
        // An open request also raises, once, and the raise must have happened by the time the wait
        // for the open ends.
        QCOMPARE(raised.count(), 1);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().toByteArray(), path);

        // The sender itself refuses a relative path and a path with a line break. The line break
        // ends a word, so one inside the path would cut it short.
        QVERIFY(!instance::requestRaise(folder.path(), Name, "abend.zechwert"));
        QVERIFY(!instance::requestRaise(folder.path(), Name, "/a\nb"));
    }

    void otherNamesHaveOtherSockets()
    {
        const QTemporaryDir folder;
        QVERIFY(instance::raiseSocketPath(folder.path(), Name) !=
                instance::raiseSocketPath(folder.path(), QStringLiteral("PREVINST: Andere")));
        const RaiseListener listener(folder.path(), Name);
        QVERIFY(!instance::requestRaise(folder.path(), QStringLiteral("PREVINST: Andere")));
    }

    void anyOtherMessageIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("other word") << QByteArray("close\n");
        // Without the closing line break the word stays incomplete, however right its letters are.
        QTest::newRow("word without end") << QByteArray("raise");
        QTest::newRow("word with more") << QByteArray("raisex");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("open a relative path") << QByteArray("open abend.zechwert\n");
        QTest::newRow("open two lines") << QByteArray("open /a\n/b\n");
        QTest::newRow("open without end") << QByteArray("open /abend.zechwert");
        // Six bytes of prefix, MaxWordBytes letters and the line break make MaxWordBytes + 7
        // bytes, which is over the limit although the form is right.
        QTest::newRow("open too long") << "open /" + QByteArray(instance::MaxWordBytes, 'a') + '\n';
    }
    void anyOtherMessageIsIgnored()
    {
        QFETCH(QByteArray, message);
        const QTemporaryDir folder;
        const RaiseListener listener(folder.path(), Name);
        QSignalSpy raised(&listener, &RaiseListener::raiseRequested);
        QSignalSpy opened(&listener, &RaiseListener::openRequested);
        // A raw socket is needed here, because requestRaise would refuse some of these messages
        // before sending them.
        RawSocket caller;
        QVERIFY(caller.connect(instance::raiseSocketPath(folder.path(), Name)));
        QVERIFY(message.isEmpty() || caller.send(message));
        // A caller that keeps silent, or says too little, is dropped in time.
        QTRY_VERIFY_WITH_TIMEOUT(caller.closedByPeer(), Quick);
        // The counts are read only after the connection has closed, when this caller can no longer
        // cause a signal.
        QCOMPARE(raised.count(), 0);
        QCOMPARE(opened.count(), 0);
    }

    void aStaleSocketEndsTheRequestAtOnce()
    {
        const QTemporaryDir folder;
        {
            RawSocket killed;
            QVERIFY(killed.bind(instance::raiseSocketPath(folder.path(), Name)));
        }
        // Makes sure that the file outlived its socket; otherwise this would only repeat the case
        // of a missing socket.
        QVERIFY(QFile::exists(instance::raiseSocketPath(folder.path(), Name)));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!instance::requestRaise(folder.path(), Name));
        QVERIFY(clock.elapsed() < Quick);
    }

    void aListenerThatNeverAnswersDoesNotHold()
    {
        const QTemporaryDir folder;
        RawSocket mute;
        QVERIFY(mute.bind(instance::raiseSocketPath(folder.path(), Name)));
        QVERIFY(mute.listen());
        QElapsedTimer clock;
        clock.start();
        // The results are ignored, since a connection may succeed through the kernel's queue
        // without anyone reading from it. Only the total time matters, with one Quick allowed per
        // start.
        for (int start = 0; start < 4; ++start)
            instance::requestRaise(folder.path(), Name);
        QVERIFY(clock.elapsed() < 4 * Quick);
    }

    void aMissingSocketEndsTheRequestAtOnce()
    {
        const QTemporaryDir folder;
        QVERIFY(!instance::requestRaise(folder.path(), Name));
        // Here the folder is missing as well, not just the socket in it.
        QVERIFY(!instance::requestRaise(folder.path() + QStringLiteral("/fehlt"), Name));
    }

    void theListenerTakesOverTheSocketOfAKilledCopy()
    {
        const QTemporaryDir folder;
        {
            RawSocket killed;
            QVERIFY(killed.bind(instance::raiseSocketPath(folder.path(), Name)));
        }
        const RaiseListener listener(folder.path(), Name);
        // A plain bind to an existing path fails, so listening here means that the leftover file
        // was replaced.
        QVERIFY(listener.isListening());
        QSignalSpy raised(&listener, &RaiseListener::raiseRequested);
        QVERIFY(instance::requestRaise(folder.path(), Name));
        QVERIFY(raised.wait(Quick));
    }

    void onlyTheUserMayReachTheSocket()
    {
        const QTemporaryDir folder;
        const RaiseListener listener(folder.path(), Name);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // The mask leaves out the owner's bits, so only access for the group and for others has to
        // be absent.
        QCOMPARE(QFile::permissions(instance::raiseSocketPath(folder.path(), Name)) & others,
                 QFile::Permissions());
    }

    void theSocketGoesWithTheListener()
    {
        const QTemporaryDir folder;
        const QString path = instance::raiseSocketPath(folder.path(), Name);
        {
            const RaiseListener listener(folder.path(), Name);
            QVERIFY(QFile::exists(path));
        }
        QVERIFY(!QFile::exists(path));
        QVERIFY(!instance::requestRaise(folder.path(), Name));
    }

    void aCallerOfAnotherUserIsDropped()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to start a caller of another user");
        const QTemporaryDir folder;
        const RaiseListener listener(folder.path(), Name);
        const QString path = instance::raiseSocketPath(folder.path(), Name);
        openToEveryone(folder.path(), path);
        QSignalSpy raised(&listener, &RaiseListener::raiseRequested);
        // True means that the other user did connect and send, so file permissions did not stop
        // the word and the missing signal is down to the listener. The child has already exited
        // when the wait below starts.
        QVERIFY(asOtherUser([&path] {
            RawSocket caller;
            return caller.connect(path) && caller.send(QByteArray(instance::RaiseWord));
        }));
        // A signal that must not come cannot be waited for, so the full time has to pass before
        // the count means anything.
        QTest::qWait(Quick);
        QCOMPARE(raised.count(), 0);
    }

    void aListenerOfAnotherUserGetsNoWord()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to start a listener of another user");
        const QTemporaryDir folder;
        const QString path = instance::raiseSocketPath(folder.path(), Name);
        openToEveryone(folder.path(), QString());
        int ready[2];
        // The child reports through this pipe once its socket listens. Without it the request
        // could run too early and fail merely because no socket is there.
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            RawSocket foreign;
            // The user is changed before the bind, so that the socket belongs to the other user.
            const bool listening = ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0 &&
                                   foreign.bind(path) && foreign.listen() &&
                                   ::chmod(QFile::encodeName(path).constData(), 0777) == 0;
            const char state = listening ? 'y' : 'n';
            // Stays until killed, with the caller waiting in its queue.
            if (::write(ready[1], &state, 1) == 1 && listening)
                ::pause();
            ::_exit(1);
        }
        ::close(ready[1]);
        char state = 0;
        // The parent has closed its own writing end, so a child that dies early gives an end of
        // file here instead of a read that never returns.
        const bool listening = ::read(ready[0], &state, 1) == 1 && state == 'y';
        ::close(ready[0]);
        const bool sent = listening && instance::requestRaise(folder.path(), Name);
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        // The checks come after the child is ended and reaped, because a failing QVERIFY leaves
        // the function at once and would leave the child behind.
        QVERIFY(listening);
        QVERIFY(!sent);
    }

    // Idle callers of the same user take no more than a few files, and the
    // word still comes through once they have been dropped.
    void aFloodOfIdleCallersIsServedAFewAtATime()
    {
        const QTemporaryDir folder;
        const RaiseListener listener(folder.path(), Name);
        QSignalSpy raised(&listener, &RaiseListener::raiseRequested);
        // Taken once the listener exists, so its own socket does not count as an addition.
        const int filesBefore = openFiles();
        // The sockets cannot be moved, so a growing vector has to hold them by pointer.
        std::vector<std::unique_ptr<RawSocket>> idle;
        for (int caller = 0; caller < 12; ++caller) {
            idle.push_back(std::make_unique<RawSocket>());
            QVERIFY(idle.back()->connect(instance::raiseSocketPath(folder.path(), Name)));
        }
        QTest::qWait(100);
        // Both ends live in this process: twelve on the callers' side plus those the listener has
        // accepted. Were the limit 4, the difference would be 16.
        QCOMPARE(openFiles() - filesBefore, 12 + instance::RaiseMaxCallers);
        QVERIFY(instance::requestRaise(folder.path(), Name));
        // The word queues behind twelve idle callers, which are dropped in groups, so one Quick
        // would not do.
        QVERIFY(raised.wait(3 * Quick));
    }

    // Out of files, the listener waits instead of spinning on a caller it
    // cannot take, and serves it once files are free again.
    void withoutFreeFilesTheListenerWaits()
    {
        const QTemporaryDir folder;
        const RaiseListener listener(folder.path(), Name);
        QSignalSpy raised(&listener, &RaiseListener::raiseRequested);
        RawSocket caller;
        QVERIFY(caller.connect(instance::raiseSocketPath(folder.path(), Name)));
        QVERIFY(caller.send(QByteArray(instance::RaiseWord)));
        rlimit previous{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &previous), 0);
        // The limit is one more than the highest number allowed. With 20 as the highest open file
        // it becomes 21, and only unused numbers below 20 remain. The number is read before the
        // limit falls, since reading it needs a file too.
        const rlimit tight{static_cast<rlim_t>(highestOpenFile() + 1), previous.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        std::vector<int> gaps;
        // Fills the remaining gaps until open fails, so that accepting the caller has no number
        // left to use.
        for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY))
            gaps.push_back(fd);
        const double busy = cpuShareWhileWaiting(500);
        for (const int fd : gaps)
            ::close(fd);
        // The files are closed and the limit restored before the checks, so that a failure does
        // not leave later tests short of files.
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &previous), 0);
        // A listener retrying without pause would come near 1; 0.2 allows about 100 ms of work in
        // the 500.
        QVERIFY2(busy < 0.2, qPrintable(QString::number(busy)));
        // The event loop has not run since the files came free, so this covers only the time
        // without them. The next wait then serves the caller that was left pending.
        QCOMPARE(raised.count(), 0);
        QVERIFY(raised.wait(Quick));
    }

    // The folder is the user's alone: a link there is replaced, anything
    // else is named rather than silently leaving the raise without a socket.
    void aPlantedLinkIsReplacedAndAnythingElseNamed()
    {
        const QTemporaryDir folder;
        const QString path = instance::raiseSocketPath(folder.path(), Name);
        // The link points to a name that does not exist. The check below that it still does not
        // exist shows that nothing was created through the link.
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("woanders")), path));
        {
            const RaiseListener listener(folder.path(), Name);
            QVERIFY(listener.isListening());
            QCOMPARE(listener.problem(), QString());
            QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("woanders"))));
        }
        // Works only because the first listener has removed its socket at the end of the block,
        // which frees the name.
        QVERIFY(QDir(folder.path()).mkdir(QFileInfo(path).fileName()));
        const RaiseListener listener(folder.path(), Name);
        QVERIFY(!listener.isListening());
        QVERIFY2(listener.problem().contains(path), qPrintable(listener.problem()));
        // The folder in the way must still be there: the listener reports it and does not delete
        // it.
        QVERIFY(QFileInfo(path).isDir());
    }

    // Without a folder the listener can still be constructed and simply reports that it does not
    // listen.
    void withoutAFolderNothingListens()
    {
        const RaiseListener listener(QString(), Name);
        QVERIFY(!listener.isListening());
    }
};

// The tests need an event loop but no display, so a core application is enough. The moc file is
// included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestInstanceRaise)
#include "tst_InstanceRaise.moc"
