// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance/InstanceRaise.h"

#include "core/SystemError.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace instance {
namespace {

// Lets a second start reach the running copy over a Unix stream socket. The listening end binds a
// socket file, takes callers of the same user and reads one line from each, which comes out as
// signals to raise the window and perhaps open a file. The asking end connects, checks whose
// process answers and sends that line, all under one deadline. The count of callers and a pause
// timer both switch the listener's notifier, which decides when new callers are accepted.
constexpr qsizetype OpenWordLength = sizeof(OpenWord) - 1;

// The path of "open PATH\n": absolute, one line, nothing else.
std::optional<QByteArray> openedPath(const QByteArray &word)
{
    // Cuts off the prefix and the last byte, which callers must have made sure is the line end:
    // "open /a\n" has 8 bytes, so mid(5, 2) gives "/a". A word shorter than that yields nonsense
    // here, which the next check refuses.
    const QByteArray path = word.mid(OpenWordLength, word.size() - OpenWordLength - 1);
    if (!word.startsWith(OpenWord) || !path.startsWith('/') || path.contains('\n') ||
        path.contains('\0'))
        return std::nullopt;
    return path;
}

QByteArray wordFor(const QByteArray &filePath)
{
    return filePath.isEmpty() ? QByteArray(RaiseWord) : OpenWord + filePath + '\n';
}
constexpr int Backlog = 16;

std::optional<sockaddr_un> addressOf(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for a closing zero byte, which the zeroed struct supplies: with
    // Linux's 108 bytes, 107 is the longest. An empty path would start with a zero byte and so not
    // name a file.
    if (path.isEmpty() || path.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), path.size());
    return address;
}

const sockaddr *asGeneric(const sockaddr_un &address)
{
    return reinterpret_cast<const sockaddr *>(&address);
}

bool peerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof(peer) && peer.uid == ::geteuid();
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// One accepted caller: its word is read as it comes, up to its line end; a
// caller that sends anything else, ends early or takes too long is dropped
// without an answer.
class RaiseCaller final : public QObject {
public:
    RaiseCaller(int fd, RaiseListener *listener)
        : QObject(listener), m_fd(fd), m_notifier(fd, QSocketNotifier::Read, this)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this, listener] {
            if (!readMore())
                return;
            // On a complete word readMore has already closed the socket and called deleteLater;
            // this object and m_word still live until control is back in the event loop.
            const std::optional<QByteArray> path = openedPath(m_word);
            if (m_word == RaiseWord || path)
                Q_EMIT listener->raiseRequested();
            if (path)
                Q_EMIT listener->openRequested(*path);
        });
        QTimer::singleShot(RaiseTimeoutMs, this, &RaiseCaller::drop);
    }
    ~RaiseCaller() override { closeSocket(); }
    RaiseCaller(const RaiseCaller &) = delete;
    RaiseCaller &operator=(const RaiseCaller &) = delete;

private:
    // True once a line end has come; the word is then complete.
    bool readMore()
    {
        char part[MaxWordBytes];
        // Asks only for the room left, so the word cannot outgrow MaxWordBytes. That room is never
        // zero, as a full word drops the caller.
        const ssize_t got = ::recv(m_fd, part, MaxWordBytes - m_word.size(), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return false;
        if (got <= 0) {
            drop();
            return false;
        }
        m_word.append(part, got);
        const bool complete = m_word.endsWith('\n');
        if (complete || m_word.size() >= MaxWordBytes)
            drop();
        return complete;
    }

    void drop()
    {
        closeSocket();
        deleteLater();
    }

    void closeSocket()
    {
        if (m_fd < 0)
            return;
        // Off before the close, since the system may give the same number to the next file opened.
        m_notifier.setEnabled(false);
        ::close(m_fd);
        m_fd = -1;
    }

    int m_fd;
    // Destroyed as a member before the QObject base deletes its children, so having this object as
    // its parent does not delete it twice.
    QSocketNotifier m_notifier;
    QByteArray m_word;
};

int remainingMs(const QDeadlineTimer &deadline)
{
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd entry{fd, events, 0};
    int ready = 0;
    // Each retry after a signal waits only for what is left of the deadline.
    do
        ready = ::poll(&entry, 1, remainingMs(deadline));
    while (ready < 0 && errno == EINTR);
    return ready == 1 && (entry.revents & events) != 0 && (entry.revents & POLLERR) == 0;
}

bool connectTo(int fd, const QByteArray &path, const QDeadlineTimer &deadline)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return false;
    if (::connect(fd, asGeneric(*address), sizeof(*address)) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EAGAIN)
        return false;
    int error = 0;
    socklen_t length = sizeof(error);
    return waitFor(fd, POLLOUT, deadline) &&
           ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool sendWord(int fd, const QByteArray &word, const QDeadlineTimer &deadline)
{
    if (word.size() > MaxWordBytes || !waitFor(fd, POLLOUT, deadline))
        return false;
    // Without MSG_NOSIGNAL a peer that has already closed would end this process with SIGPIPE. A
    // partial write counts as failure and is not continued.
    const ssize_t written = ::send(fd, word.constData(), word.size(), MSG_NOSIGNAL);
    return written == word.size();
}

// A socket left by a killed copy, or a link, which leads wherever its maker
// chose, is removed; anything else at the path stays and is named.
QString clearPath(const QByteArray &path)
{
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        return {};
    if ((S_ISSOCK(info.st_mode) || S_ISLNK(info.st_mode)) && ::unlink(path.constData()) == 0)
        return {};
    return QStringLiteral("„%1“ ist keine Socket-Datei von Zechwert und bleibt, wie es ist; "
                          "ein zweiter Start kann Zechwert nicht nach vorn holen.")
        .arg(QFile::decodeName(path));
}

bool isOutOfFiles(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

} // namespace

QString raiseSocketPath(const QString &folder, const QString &name)
{
    // Twelve bytes of the hash make 24 hex digits, so "/raise-" and the digits add 31 bytes to the
    // folder. The full 64 digits would leave much less of the short socket address for the folder.
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return folder + QStringLiteral("/raise-") + QString::fromLatin1(hash.left(12).toHex());
}

RaiseListener::RaiseListener(const QString &folder, const QString &name, QObject *parent)
    : QObject(parent)
{
    if (!folder.isEmpty())
        listenAt(QFile::encodeName(raiseSocketPath(folder, name)));
}

RaiseListener::~RaiseListener()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    // Removes the file only while it is still the one bound here; a socket that another copy has
    // since put at the path stays.
    struct stat info = {};
    if (::lstat(m_path.constData(), &info) == 0 && info.st_dev == m_device &&
        info.st_ino == m_inode)
        ::unlink(m_path.constData());
}

void RaiseListener::listenAt(const QByteArray &path)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return;
    // bind fails on a path that exists, so it is cleared first. A socket is removed even if
    // someone still listens on it, so only the copy that holds the lock should get here.
    m_problem = clearPath(path);
    if (!m_problem.isEmpty())
        return;
    const int fd = newSocket();
    // The socket file takes the socket's mode at bind, so it is never open to others.
    struct stat info = {};
    if (fd < 0 || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0 ||
        ::bind(fd, asGeneric(*address), sizeof(*address)) != 0 ||
        ::lstat(path.constData(), &info) != 0 || ::listen(fd, Backlog) != 0) {
        m_problem =
            QStringLiteral("Die Socket-Datei „%1“ lässt sich nicht einrichten (%2); ein "
                           "zweiter Start kann Zechwert nicht nach vorn holen.")
                .arg(QFile::decodeName(path), QString::fromStdString(core::systemErrorText(errno)));
        // Closed after the message is made, as close could overwrite errno.
        if (fd >= 0)
            ::close(fd);
        return;
    }
    m_fd = fd;
    m_path = path;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RaiseListener::acceptCallers);
}

// Serves a few callers at a time; the rest wait in the queue, where a
// flood costs the program neither files nor time.
void RaiseListener::acceptCallers()
{
    while (m_callers < RaiseMaxCallers) {
        const int caller = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (caller < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Without a free file the caller stays queued and the socket
            // stays readable: waiting a moment keeps that from spinning.
            if (isOutOfFiles(errno))
                pauseAccepting(RaiseTimeoutMs / 5);
            return;
        }
        if (!peerIsThisUser(caller)) {
            ::close(caller);
            continue;
        }
        ++m_callers;
        // However a caller ends, by word, error or timeout, it is destroyed once, so each count up
        // here is matched by one callerGone.
        connect(new RaiseCaller(caller, this), &QObject::destroyed, this,
                &RaiseListener::callerGone);
    }
    // Reached only at the limit. Left on, the notifier would fire again and again for callers
    // still queued.
    m_notifier->setEnabled(false);
}

void RaiseListener::callerGone()
{
    --m_callers;
    // This may cut a pause short, and a pause may end while the limit is reached. Both are
    // harmless: acceptCallers then pauses again or switches the notifier off.
    m_notifier->setEnabled(true);
}

void RaiseListener::pauseAccepting(int milliseconds)
{
    m_notifier->setEnabled(false);
    QTimer::singleShot(milliseconds, m_notifier, [this] { m_notifier->setEnabled(true); });
}

bool requestRaise(const QString &folder, const QString &name, const QByteArray &filePath)
{
    const QByteArray word = wordFor(filePath);
    // Checks the path with the receiver's own parser, so a relative path or one with a line break
    // fails before anything is sent.
    if (!filePath.isEmpty() && !openedPath(word))
        return false;
    const QDeadlineTimer deadline(RaiseTimeoutMs);
    const int fd = newSocket();
    if (fd < 0)
        return false;
    const QByteArray path = QFile::encodeName(raiseSocketPath(folder, name));
    // The peer is checked before the word goes out, so that another user's process never learns
    // the file path. True means the whole word was handed over, not that the running copy has
    // acted on it, for no answer comes back.
    const bool sent =
        connectTo(fd, path, deadline) && peerIsThisUser(fd) && sendWord(fd, word, deadline);
    ::close(fd);
    return sent;
}

} // namespace instance
