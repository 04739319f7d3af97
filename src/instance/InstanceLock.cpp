// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance/InstanceLock.h"

#include "core/SystemError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace instance {
namespace {

// German whatever the locale, which is not set up yet when the lock is taken.
QString systemText(int error)
{
    return QString::fromStdString(core::systemErrorText(error));
}

// Only a real folder of our own that nobody else may enter keeps other users
// from creating, replacing or locking the file in it.
QString privacyProblem(const QString &folder)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        return QStringLiteral("Der Ordner „%1“ ist nicht zugänglich (%2).")
            .arg(folder, systemText(errno));
    }
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("„%1“ ist kein Ordner.").arg(folder);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("Der Ordner „%1“ gehört einem anderen Benutzer.").arg(folder);
    if ((info.st_mode & 0777) != 0700) {
        return QStringLiteral("Der Ordner „%1“ hat die Rechte %2 statt 700.")
            .arg(folder)
            .arg(info.st_mode & 0777, 3, 8, QChar(u'0'));
    }
    return {};
}

// Creates the folder and any missing folder above it, each private; one that
// exists is left as it is for privacyProblem to judge.
bool makeFolders(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST)
        return true;
    const qsizetype slash = path.lastIndexOf('/');
    if (errno != ENOENT || slash <= 0)
        return false;
    return makeFolders(path.left(slash)) &&
           (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST);
}

QString createPrivateFolder(const QString &folder)
{
    if (!makeFolders(QFile::encodeName(folder))) {
        return QStringLiteral("Der Ordner „%1“ lässt sich nicht anlegen (%2).")
            .arg(folder, systemText(errno));
    }
    return {};
}

bool namesOpenFile(const QString &path, int fd)
{
    struct stat named = {};
    struct stat open = {};
    return ::lstat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

QString sharedTempFolder()
{
    return QDir::tempPath() + QStringLiteral("/zechwert-") + QString::number(::geteuid());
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
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("instance-%1.lock").arg(QString::fromLatin1(hash.toHex()));
}

QStringList InstanceLock::candidateFolders()
{
    QStringList folders;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        folders << runtime;
    folders << sharedTempFolder() << cacheHome() + QStringLiteral("/zechwert");
    return folders;
}

InstanceLock::InstanceLock(const QString &name)
{
    // Why the shared temporary folder could not serve; told only when no
    // other folder does.
    QString passedOver;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && !QDir::isAbsolutePath(runtime))
        addProblem(m_problem,
                   QStringLiteral("XDG_RUNTIME_DIR „%1“ ist kein absoluter Pfad.").arg(runtime));
    const QStringList folders = candidateFolders();
    for (const QString &folder : folders) {
        // A missing runtime folder counts as unset; it is not ours to create.
        const bool isRuntime = folder == runtime;
        if (isRuntime && !QFileInfo::exists(folder))
            continue;
        // Anyone may take our name in the shared temporary folder; that is
        // worth a word only when no later folder serves instead.
        QString &report = folder == sharedTempFolder() ? passedOver : m_problem;
        const QString problem = isRuntime ? QString() : createPrivateFolder(folder);
        if (!problem.isEmpty())
            addProblem(report, problem);
        else if (tryFolder(folder, name, report))
            break;
    }
    if (m_state != State::TakenByOther)
        yieldToHolderElsewhere(folders, name);
    if (m_state == State::Unavailable && !passedOver.isEmpty())
        addProblem(m_problem, passedOver);
}

// The runtime folder may appear while a first copy runs that chose another
// folder without it (Qt creates it, for one). A later start then checks
// the other folders too, so that the two never both run; so does a start
// that found no folder for a lock of its own.
void InstanceLock::yieldToHolderElsewhere(const QStringList &folders, const QString &name)
{
    for (const QString &folder : folders) {
        if (folder == m_folder || !privacyProblem(folder).isEmpty())
            continue;
        const QString path = folder + u'/' + lockFileName(name);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        const bool heldThere = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        if (heldThere) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
            m_state = State::TakenByOther;
            m_folder = folder;
            m_lockFile = path;
            return;
        }
    }
}

InstanceLock::~InstanceLock()
{
    // Closing drops the lock. The file stays: removing it would let a later
    // start lock a new file while an earlier holder still has the old one.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InstanceLock::tryFolder(const QString &folder, const QString &name, QString &report)
{
    if (const QString problem = privacyProblem(folder); !problem.isEmpty()) {
        addProblem(report, problem);
        return false;
    }
    const QString path = folder + u'/' + lockFileName(name);
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        addProblem(report, QStringLiteral("Die Sperrdatei „%1“ lässt sich nicht öffnen (%2).")
                               .arg(path, systemText(errno)));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fd = fd;
        m_state = State::Held;
        m_folder = folder;
        m_lockFile = path;
        return true;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
        m_state = State::TakenByOther;
        m_folder = folder;
        m_lockFile = path;
        return true;
    }
    addProblem(report, QStringLiteral("Die Sperrdatei „%1“ lässt sich nicht sperren (%2).")
                           .arg(path, systemText(error)));
    return false;
}

void InstanceLock::refresh()
{
    if (m_state != State::Held)
        return;
    ::futimens(m_fd, nullptr);
    if (namesOpenFile(m_lockFile, m_fd))
        return;
    // Removed after all: a new file in its place, held as well, keeps the
    // next start from taking it.
    const int fd = ::open(QFile::encodeName(m_lockFile).constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::close(m_fd);
        m_fd = fd;
    } else if (fd >= 0) {
        ::close(fd);
    }
}

void InstanceLock::addProblem(QString &report, const QString &text)
{
    if (!report.isEmpty())
        report += u'\n';
    report += text;
}

} // namespace instance
