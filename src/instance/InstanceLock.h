// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace instance {

// A lock that exists once per user and name, held for the life of this
// object. It is an flock on a file in a folder only the user can reach, so no
// other user can block or take it; the kernel drops it when the process
// ends, killed or not.
//
// The folder is $XDG_RUNTIME_DIR, else $TMPDIR/zechwert-<uid> (default /tmp),
// else $XDG_CACHE_HOME/zechwert (default ~/.cache). A runtime folder that
// does not exist counts as unset; the others are created when missing, with
// any missing folder above them, each with mode 0700. A folder that is not
// the user's own with mode 0700 (one planted by another user, a link) is
// refused and the next one is tried. A start that gets the lock in one
// folder, or in none, still gives way to a holder in another of these
// folders, so a runtime folder created later cannot let a second copy run.
class InstanceLock {
public:
    enum class State {
        Held,         // this object holds the lock
        TakenByOther, // another holder has it
        Unavailable,  // no private folder or lock file could be had
    };

    explicit InstanceLock(const QString &name);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    State state() const { return m_state; }
    // German text about refused folders or why no lock could be had; empty
    // when the first choice worked, or when only the shared temporary
    // folder was refused and a later one serves.
    const QString &problem() const { return m_problem; }
    // The lock file, empty when none was opened.
    const QString &lockFile() const { return m_lockFile; }
    // The folder of the lock that is held or taken: where the running copy
    // lives. Empty when Unavailable.
    const QString &folder() const { return m_folder; }

    // Touches the lock file, so that cleaners of old files in /tmp pass it
    // over, and puts a new one in place, held as well, should one have
    // removed it.
    void refresh();

    // The lock file's name for a lock name: a hash, so that no part of the
    // name can reach outside the folder.
    static QString lockFileName(const QString &name);

private:
    // The folders in the order they are tried.
    static QStringList candidateFolders();
    void yieldToHolderElsewhere(const QStringList &folders, const QString &name);
    bool tryFolder(const QString &folder, const QString &name, QString &report);
    static void addProblem(QString &report, const QString &text);

    int m_fd = -1;
    State m_state = State::Unavailable;
    QString m_problem;
    QString m_lockFile;
    QString m_folder;
};

// How often a running copy refreshes its lock: far more often than any
// cleaner's age limit, which is counted in days.
inline constexpr int LockRefreshMs = 60 * 60 * 1000;

} // namespace instance
