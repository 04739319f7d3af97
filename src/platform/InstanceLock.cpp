/*
 * Takes an exclusive lock on a file named after the given name, so that a later start can tell
 * that a copy is already running. The constructor tries the runtime folder, then a private
 * temporary folder, then one in the cache, and stops at the first that gives an answer, be it
 * "held" or "taken by another". A folder must pass the privacy check before a file is opened in
 * it. Reasons for passing over a folder are collected line by line, and the descriptor stays open
 * for as long as the object holds the lock.
 */
#include "platform/InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Only a real folder of our own that nobody else may enter keeps other users
// from creating, replacing or locking the file in it.
QString privacyProblem(const QString &folder)
{
    // lstat looks at a link itself, so a symbolic link in the folder's place fails the folder test
    // below.
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        return QStringLiteral("Der Ordner „%1“ ist nicht zugänglich (%2).")
            .arg(folder, systemText(errno));
    }
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("„%1“ ist kein Ordner.").arg(folder);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("Der Ordner „%1“ gehört einem anderen Benutzer.").arg(folder);
    // The match is exact: 0750 is refused, and so is 0500.
    if ((info.st_mode & 0777) != 0700) {
        return QStringLiteral("Der Ordner „%1“ hat die Rechte %2 statt 700.")
            .arg(folder)
            .arg(info.st_mode & 0777, 3, 8, QChar(u'0'));
    }
    return {};
}

QString createPrivateFolder(const QString &folder)
{
    // An existing entry counts as success here, whatever it is; tryFolder judges it afterwards.
    // Only the last level is created, so a missing parent is an error.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        return QStringLiteral("Der Ordner „%1“ lässt sich nicht anlegen (%2).")
            .arg(folder, systemText(errno));
    }
    return {};
}

QString cacheHome()
{
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!cache.isEmpty() && QDir::isAbsolutePath(cache))
        return cache;
    return QDir::homePath() + QStringLiteral("/.cache");
}

} // namespace

QString InstanceLock::lockFileName(const QString &name)
{
    // The hash turns any name, even one with slashes, into 64 hex digits, which makes the file
    // name 78 characters long.
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("instance-%1.lock").arg(QString::fromLatin1(hash.toHex()));
}

InstanceLock::InstanceLock(const QString &name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        if (!QDir::isAbsolutePath(runtime))
            addProblem(
                QStringLiteral("XDG_RUNTIME_DIR „%1“ ist kein absoluter Pfad.").arg(runtime));
        else if (tryFolder(runtime, name))
            return;
    }

    const QString temporary =
        QDir::tempPath() + QStringLiteral("/zechwert-") + QString::number(::geteuid());
    const QString cache = cacheHome() + QStringLiteral("/zechwert");
    for (const QString &folder : {temporary, cache}) {
        const QString problem = createPrivateFolder(folder);
        if (!problem.isEmpty())
            addProblem(problem);
        else if (tryFolder(folder, name))
            return;
    }
    m_state = State::Unavailable;
}

InstanceLock::~InstanceLock()
{
    // Closing drops the lock. The file stays: removing it would let a later
    // start lock a new file while an earlier holder still has the old one.
    if (m_fd >= 0)
        ::close(m_fd);
}

// True means that the question is settled, with the lock held here or by another copy; false sends
// the constructor on to the next folder.
bool InstanceLock::tryFolder(const QString &folder, const QString &name)
{
    if (const QString problem = privacyProblem(folder); !problem.isEmpty()) {
        addProblem(problem);
        return false;
    }
    const QString path = folder + u'/' + lockFileName(name);
    // flock belongs to the open file, not to the process: without O_CLOEXEC a started program
    // would inherit the descriptor and keep the lock after this copy has ended.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        addProblem(QStringLiteral("Die Sperrdatei „%1“ lässt sich nicht öffnen (%2).")
                       .arg(path, systemText(errno)));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fd = fd;
        m_state = State::Held;
        m_lockFile = path;
        return true;
    }
    // Saved first, because close may change errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
        m_state = State::TakenByOther;
        m_lockFile = path;
        return true;
    }
    addProblem(QStringLiteral("Die Sperrdatei „%1“ lässt sich nicht sperren (%2).")
                   .arg(path, systemText(error)));
    return false;
}

void InstanceLock::addProblem(const QString &text)
{
    if (!m_problem.isEmpty())
        m_problem += u'\n';
    m_problem += text;
}

} // namespace platform
