// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceRaise.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

// Leaves out the terminating zero: the array has 7 bytes, the word 6.
constexpr qsizetype WordLength = sizeof(RaiseWord) - 1;

bool peerIsThisUser(int fd)
{
    // The kernel supplies these credentials, so the other side cannot choose what they say.
    ucred peer{};
    socklen_t length = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof(peer) && peer.uid == ::geteuid();
}

// Runs once directly and again on each readyRead, and waits until all 6 bytes are there. The state
// test keeps a caller that was already aborted from being handled again.
void readWord(QLocalSocket *caller, RaiseListener *listener)
{
    if (caller->state() != QLocalSocket::ConnectedState || caller->bytesAvailable() < WordLength)
        return;
    const bool isWord = caller->read(WordLength) == QByteArray(RaiseWord, WordLength);
    // Ends the connection before the signal, so slots run when this caller is already done with.
    // The disconnected signal then leads to its deletion.
    caller->abort();
    if (isWord)
        Q_EMIT listener->raiseRequested();
}

// Reads the caller's word; a caller of another user, one that sends anything
// else or takes too long is dropped without an answer.
void serveCaller(QLocalSocket *caller, RaiseListener *listener)
{
    if (!peerIsThisUser(static_cast<int>(caller->socketDescriptor()))) {
        caller->abort();
        caller->deleteLater();
        return;
    }
    // A child of the socket, so it goes when the socket is deleted and cannot fire for a dead
    // caller.
    auto *timeout = new QTimer(caller);
    timeout->setSingleShot(true);
    QObject::connect(timeout, &QTimer::timeout, caller, &QLocalSocket::abort);
    QObject::connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
    QObject::connect(caller, &QLocalSocket::readyRead, listener,
                     [caller, listener] { readWord(caller, listener); });
    timeout->start(RaiseTimeoutMs);
    // The word may have arrived before readyRead was connected, and then no further signal would
    // announce it.
    readWord(caller, listener);
}

int remainingMs(const QDeadlineTimer &deadline)
{
    // poll takes a negative time as "wait for ever", hence the lower bound of 0.
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd entry{fd, events, 0};
    int ready = 0;
    // A signal may interrupt the wait. The remaining time is worked out anew for each try, so
    // interruptions do not lengthen it.
    do
        ready = ::poll(&entry, 1, remainingMs(deadline));
    while (ready < 0 && errno == EINTR);
    return ready == 1 && (entry.revents & events) != 0 && (entry.revents & POLLERR) == 0;
}

bool connectTo(int fd, const QByteArray &path, const QDeadlineTimer &deadline)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Linux has 108 bytes here, so 107 fit beside the terminating zero, which the zeroed structure
    // supplies.
    if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, path.constData(), path.size());
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EAGAIN)
        return false;
    // Being writable only says that the attempt is over; SO_ERROR tells whether it succeeded.
    int error = 0;
    socklen_t length = sizeof(error);
    return waitFor(fd, POLLOUT, deadline) &&
           ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool sendWord(int fd, const QDeadlineTimer &deadline)
{
    if (!waitFor(fd, POLLOUT, deadline))
        return false;
    // If the listener has gone, MSG_NOSIGNAL turns the SIGPIPE that would end this process into an
    // ordinary error.
    const ssize_t written = ::send(fd, RaiseWord, WordLength, MSG_NOSIGNAL);
    return written == WordLength;
}

} // namespace

QString raiseSocketPath(const QString &folder, const QString &name)
{
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    // 12 bytes give 24 hex digits, so the path is 31 characters longer than the folder and fits
    // for folders of up to 76 bytes.
    return folder + QStringLiteral("/raise-") + QString::fromLatin1(hash.left(12).toHex());
}

RaiseListener::RaiseListener(const QString &folder, const QString &name, QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this))
{
    if (folder.isEmpty())
        return;
    const QString path = raiseSocketPath(folder, name);
    QLocalServer::removeServer(path);
    // Must be set before listen, which applies it when it creates the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &RaiseListener::acceptCaller);
    m_server->listen(path);
}

bool RaiseListener::isListening() const
{
    return m_server->isListening();
}

void RaiseListener::acceptCaller()
{
    // Takes every waiting caller, as several may have queued up by the time the slot runs.
    while (QLocalSocket *caller = m_server->nextPendingConnection())
        serveCaller(caller, this);
}

bool requestRaise(const QString &folder, const QString &name)
{
    // One deadline covers connecting and sending together, so the steps do not each wait 500 ms.
    const QDeadlineTimer deadline(RaiseTimeoutMs);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const QByteArray path = QFile::encodeName(raiseSocketPath(folder, name));
    // The order matters: the peer is known only once connected, and the word goes out only after
    // the peer has been checked.
    const bool sent = connectTo(fd, path, deadline) && peerIsThisUser(fd) && sendWord(fd, deadline);
    ::close(fd);
    return sent;
}

} // namespace platform
