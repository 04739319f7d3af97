// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace platform {

// A later start asks the running copy to come to the front. The running copy
// listens on a socket in the folder of its single-instance lock, which only
// the user can enter; it still checks that a caller runs as the same user,
// and it answers nothing but the one fixed word.
class RaiseListener final : public QObject {
    Q_OBJECT
public:
    // Listens on nothing when the folder is empty (no lock could be had).
    // Takes over a socket file left by a copy that was killed: the caller
    // holds the lock, so no other copy of ours can be listening there.
    RaiseListener(const QString &folder, const QString &name, QObject *parent = nullptr);

    bool isListening() const;

Q_SIGNALS:
    void raiseRequested();

private:
    void acceptCaller();

    QLocalServer *m_server;
};

// The socket's path for a lock name: a short hash, so that no part of the
// name reaches outside the folder and the path fits a socket address.
QString raiseSocketPath(const QString &folder, const QString &name);

// Tells the running copy to come to the front. Gives up after a short wait
// when the socket is stale, foreign or does not answer; true when the word
// was handed to a listener of the same user.
bool requestRaise(const QString &folder, const QString &name);

// The fixed word, and how long either side waits for the other.
inline constexpr char RaiseWord[] = "raise\n";
inline constexpr int RaiseTimeoutMs = 500;

} // namespace platform
