// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <sys/types.h>

class QSocketNotifier;

namespace instance {

// A later start asks the running copy to come to the front. The running copy
// listens on a socket in the folder of its single-instance lock, which only
// the user can enter; it still checks that a caller runs as the same user,
// and it answers nothing but the fixed word, or the word to open a file. A plain socket, not Qt's
// network module: that module alone would make every start slower and larger.
class RaiseListener final : public QObject {
    Q_OBJECT
public:
    // Listens on nothing when the folder is empty (no lock could be had).
    // Takes over a socket file left by a copy that was killed, and replaces
    // a link at its path: the caller holds the lock, so no other copy of
    // ours can be listening there, and the folder is the user's alone.
    // Anything else at the path is left alone and named in problem().
    RaiseListener(const QString &folder, const QString &name, QObject *parent = nullptr);
    ~RaiseListener() override;
    RaiseListener(const RaiseListener &) = delete;
    RaiseListener &operator=(const RaiseListener &) = delete;

    bool isListening() const { return m_fd >= 0; }
    // Why nothing listens although a folder was given, in German; empty
    // otherwise.
    const QString &problem() const { return m_problem; }

Q_SIGNALS:
    void raiseRequested();
    // After raiseRequested: the caller also handed over a file to open, by
    // its absolute path as the file system takes it.
    void openRequested(const QByteArray &filePath);

private:
    void listenAt(const QByteArray &path);
    void acceptCallers();
    void callerGone();
    void pauseAccepting(int milliseconds);

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    int m_callers = 0;
    QString m_problem;
    QByteArray m_path;
    // The socket file as bound, so that only our own file is removed at the end.
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// The socket's path for a lock name: a short hash, so that no part of the
// name reaches outside the folder and the path fits a socket address.
QString raiseSocketPath(const QString &folder, const QString &name);

// Tells the running copy to come to the front, and to open the file when
// one is given (an absolute path without a line end). Gives up after a short
// wait when the socket is stale, foreign or does not answer; true when the
// word was handed to a listener of the same user.
bool requestRaise(const QString &folder, const QString &name, const QByteArray &filePath = {});

// The fixed word; the word to open a file, followed by its path and a line
// end; the longest word taken; and how long either side waits for the other.
inline constexpr char RaiseWord[] = "raise\n";
inline constexpr char OpenWord[] = "open ";
inline constexpr int MaxWordBytes = 4096 + 8;
inline constexpr int RaiseTimeoutMs = 500;
// Callers served at once; more wait in the socket's queue.
inline constexpr int RaiseMaxCallers = 8;

} // namespace instance
