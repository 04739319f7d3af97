// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/StoreFile.h"

#include "core/SystemError.h"
#include "core/TextRules.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace store {
namespace {

// A copy being written is "<file>.zw-save-" and six letters or digits, a
// name no user would choose; its writer holds a lock on it to the end.
constexpr std::string_view copyInfix = ".zw-save-";
// Keeps each save's name apart from the others' and, together with the infix, lets isCopyName()
// demand an exact length. A save of "registry.json" thus writes to a name of 13 + 9 + 6 = 28
// characters.
constexpr std::size_t copySuffixLength = 6;

std::string absolutePathOf(const std::string &path)
{
    if (path.starts_with('/'))
        return cleanPath(path);
    std::array<char, 4096> folder{};
    const bool known = ::getcwd(folder.data(), folder.size()) != nullptr;
    return cleanPath((known ? std::string(folder.data()) : std::string()) + "/" + path);
}

std::string nameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows links, so a link that leads to a folder counts as one.
bool isFolder(const std::string &path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Looks at the entry itself, so a link that leads nowhere still counts as taken. The rename and
// mkdir checks need this, because such a name is not free.
bool existsOrIsLink(const std::string &path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool exists(const std::string &path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0;
}

// The first attempt carries no number, the second ends in "-2", so the names count on from the
// plain one.
std::string asideName(const std::string &filePath, const std::string &stamp, int attempt)
{
    const std::string base = filePath + ".defekt-" + stamp;
    return attempt == 1 ? base : base + "-" + std::to_string(attempt);
}

std::string localTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::array<char, 32> stamp{};
    std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);
    return stamp.data();
}

// Renames without replacing anything.
bool renameToFree(const std::string &from, const std::string &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // File systems without RENAME_NOREPLACE: checked first, as Qt does.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    return !existsOrIsLink(to) && ::rename(from.c_str(), to.c_str()) == 0;
}

// One write() may take only part of the text, so the loop goes on from the first byte not yet
// taken. On false, errno holds the reason, which replaceFile() hands to its caller.
bool writeWhole(int fd, std::string_view text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A write of zero bytes sets no errno. Without a value here the caller could return a
            // stale one, or 0, which would read as success.
            if (count == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// A last check before the rename that the file system holds as many bytes as were written. A wrong
// size sets EIO, since fstat() itself succeeded and left no reason.
bool hasSize(int fd, std::size_t size)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    if (static_cast<std::size_t>(info.st_size) != size) {
        errno = EIO;
        return false;
    }
    return true;
}

std::string randomSuffix()
{
    static constexpr std::string_view letters =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Should the call fail, the zeros make a name that O_EXCL still checks.
    std::array<unsigned char, copySuffixLength> random{};
    [[maybe_unused]] const ssize_t got = ::getrandom(random.data(), random.size(), 0);
    std::string suffix;
    for (const unsigned char byte : random) {
        // The remainder picks one of the 62 characters: a byte of 200 gives 200 % 62 = 14, the
        // letter "e". The slight preference for the first characters does no harm, because the
        // name need only be free, not secret.
        suffix += letters[byte % letters.size()];
    }
    return suffix;
}

// Device and inode number together identify a file. The name is looked up without following links,
// so a link put in its place does not pass as the open file.
bool isSameFile(int fd, const std::string &path)
{
    struct stat open = {};
    struct stat named = {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A new copy beside the file, locked for as long as it is written, so that
// the clean-up of stale copies leaves it alone. Created with 0666 less the
// umask, as any new file; a clean-up that took it before the lock made it
// ours only costs another name.
int createLockedCopy(const std::string &filePath, std::string &copy)
{
    constexpr int maxAttempts = 100;
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        copy = filePath + std::string(copyInfix) + randomSuffix();
        const int fd =
            ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            return -1;
        }
        // A clean-up may open and lock the new copy in the moment between open() and flock(). The
        // lock then waits until the clean-up is done, and by that time the name may be gone;
        // writing on would fill a file that no rename can reach.
        if (::flock(fd, LOCK_EX) == 0 && isSameFile(fd, copy)) {
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

std::optional<mode_t> modeOfFile(const std::string &path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // Drops the file type and keeps the permission bits along with setuid, setgid and sticky:
    // 0100600 becomes 0600, a value fchmod() takes.
    return info.st_mode & 07777;
}

// A rename is an entry in the folder, so it survives a power cut only once the folder is synced
// too. A failure is not reported, because the new file is already in place by then.
void syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool isCopyName(const std::string &name, const std::string &fileName)
{
    const std::string prefix = fileName + std::string(copyInfix);
    // The exact length comes first, so stepping back six characters from the end below stays
    // within the name.
    if (name.size() != prefix.size() + copySuffixLength || !name.starts_with(prefix)) {
        return false;
    }
    return std::all_of(name.end() - copySuffixLength, name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// Removes a copy left by a killed save: our own and locked by no writer.
void removeIfStale(const std::string &path)
{
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps a pipe of that name from
    // holding up the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat info = {};
    // The kernel drops a lock when its holder dies, so a lock that can be had at once means no
    // writer is left. LOCK_NB gives up on a copy still being written instead of waiting for it.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}

} // namespace

// Works on the text alone and never asks the file system. "/a//b/../c/" becomes "/a/c", and "a/.."
// becomes ".".
std::string cleanPath(const std::string &path)
{
    const bool absolute = path.starts_with('/');
    std::vector<std::string> kept;
    for (const std::string &name : core::splitText(path, '/')) {
        if (name.empty() || name == ".")
            continue;
        // ".." takes back the name before it. With nothing to take back, a relative path keeps it
        // ("../a" stays), while an absolute one drops it, since nothing lies above the root:
        // "/../a" becomes "/a".
        if (name == ".." && !kept.empty() && kept.back() != "..")
            kept.pop_back();
        else if (name != ".." || !absolute)
            kept.push_back(name);
    }
    std::string clean = absolute ? "/" : "";
    for (std::size_t index = 0; index < kept.size(); ++index)
        clean += (index == 0 ? "" : "/") + kept[index];
    return clean.empty() ? "." : clean;
}

std::string folderOf(const std::string &path)
{
    const std::string absolute = absolutePathOf(path);
    const std::size_t slash = absolute.rfind('/');
    // The root is its own folder. ensureFolder() and ownerOf() climb with this function and stop
    // where the result no longer changes.
    return slash == 0 ? "/" : absolute.substr(0, slash);
}

// Works from the top down by calling itself for the parent first. On false, errno tells why;
// folders made before the failure stay.
bool ensureFolder(const std::string &folder)
{
    if (isFolder(folder)) {
        return true;
    }
    // Something other than a folder has the name, perhaps a link that leads nowhere. Nothing is
    // removed to make room.
    if (existsOrIsLink(folder)) {
        errno = ENOTDIR;
        return false;
    }
    const std::string parent = folderOf(folder);
    if (parent != absolutePathOf(folder) && !ensureFolder(parent)) {
        return false;
    }
    // Another process may create the folder between the check above and this call; that is as good
    // as having made it here.
    return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && isFolder(folder));
}

// The time stamp is taken once, so all attempts share it and differ only in their number.
std::string moveAside(const std::string &filePath)
{
    const std::string stamp = localTimeStamp();
    constexpr int maxAttempts = 1000;
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        const std::string candidate = asideName(filePath, stamp, attempt);
        if (renameToFree(filePath, candidate)) {
            return candidate;
        }
        // The rename failed although the name is free, so the cause lies elsewhere, such as
        // missing rights, and further numbers would fail as well.
        if (!exists(candidate)) {
            break;
        }
    }
    return {};
}

std::string readProblem(int error)
{
    return "sie kann nicht gelesen werden: " + core::systemErrorText(error);
}

namespace {

std::string tooLargeText(std::size_t limit)
{
    return "sie ist größer als " + std::to_string(limit / (1024 * 1024)) + " MiB";
}

} // namespace

// Grows the buffer by one chunk per read and cuts it back to what arrived. Exactly limit bytes are
// accepted; one more is refused, so memory use exceeds the limit by no more than about a chunk.
// The bytes are meant for use only when nothing is returned.
std::optional<std::string> readBounded(int fd, std::string &bytes, std::size_t limit)
{
    constexpr std::size_t chunk = 64 * 1024;
    bytes.clear();
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + chunk);
        const ssize_t count = ::read(fd, bytes.data() + used, chunk);
        if (count < 0 && errno == EINTR) {
            bytes.resize(used);
            continue;
        }
        if (count < 0) {
            return readProblem(errno);
        }
        bytes.resize(used + static_cast<std::size_t>(count));
        if (count == 0) {
            return std::nullopt;
        }
        if (bytes.size() > limit) {
            return tooLargeText(limit);
        }
    }
}

std::optional<std::string> readRegularFile(int fd, std::string &bytes, std::size_t limit)
{
    struct stat info = {};
    // Asks the open descriptor and not a path, so the checks and the reading concern the same file
    // even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        return readProblem(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return "sie ist keine gewöhnliche Datei";
    }
    if (static_cast<std::size_t>(info.st_size) > limit) {
        return tooLargeText(limit);
    }
    // The size may change while reading; the limit holds for what is read.
    return readBounded(fd, bytes, limit);
}

std::optional<uid_t> ownerOf(const std::string &filePath)
{
    struct stat entry = {};
    if (::lstat(filePath.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
        return entry.st_uid;
    }
    std::string path = filePath;
    for (;;) {
        struct stat info = {};
        if (::stat(path.c_str(), &info) == 0) {
            // In a folder with the sticky bit, such as one of mode 01777, the folder's owner says
            // nothing about who may create files there. An existing file in it is not a folder and
            // still yields its own owner.
            if (S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0) {
                return std::nullopt;
            }
            return info.st_uid;
        }
        const std::string parent = folderOf(path);
        if (parent == path) {
            return std::nullopt;
        }
        path = parent;
    }
}

std::optional<std::string> linkEnd(const std::string &filePath)
{
    // As many as the kernel follows.
    constexpr int maxLinks = 40;
    std::string path = filePath;
    // Forty links followed need 41 calls, the last of which finds the end.
    for (int link = 0; link <= maxLinks; ++link) {
        std::array<char, 4096> target{};
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        // readlink() fails on a plain file as well as on a missing one, and both are where the
        // links end.
        if (length < 0) {
            return path;
        }
        const std::string text(target.data(), static_cast<std::size_t>(length));
        // A relative target counts from the folder of the link, not from the working folder:
        // "/a/link" leading to "b/c" gives "/a/b/c".
        path = text.starts_with('/') ? text : folderOf(path) + "/" + text;
    }
    errno = ELOOP;
    return std::nullopt;
}

// The rename would replace a link itself, so a caller that wants to keep one passes the path from
// linkEnd().
int replaceFile(const std::string &filePath, std::string_view text, std::optional<mode_t> mode)
{
    std::string copy;
    const int fd = createLockedCopy(filePath, copy);
    if (fd < 0) {
        return errno;
    }
    const std::optional<mode_t> copyMode = mode ? mode : modeOfFile(filePath);
    // The order matters: the mode is set before any text is in the copy, and the text is synced
    // before the rename, so the file's name never leads to a half-written file. The first step
    // that fails skips the rest.
    const bool written = (!copyMode || ::fchmod(fd, *copyMode) == 0) && writeWhole(fd, text) &&
                         ::fdatasync(fd) == 0 && hasSize(fd, text.size()) &&
                         ::rename(copy.c_str(), filePath.c_str()) == 0;
    // Saved at once, because unlink() and close() may change errno.
    const int error = written ? 0 : errno;
    if (!written) {
        ::unlink(copy.c_str());
    }
    ::close(fd);
    if (written) {
        syncFolder(folderOf(filePath));
    }
    return error;
}

void removeStaleCopies(const std::string &filePath)
{
    const std::string folder = folderOf(filePath);
    const std::string fileName = nameOf(filePath);
    DIR *listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    // The names are gathered first and the files removed after the listing is closed, so the
    // folder does not change while it is being read.
    std::vector<std::string> copies;
    while (const dirent *entry = ::readdir(listing)) {
        if (isCopyName(entry->d_name, fileName)) {
            copies.push_back(folder + "/" + entry->d_name);
        }
    }
    ::closedir(listing);
    for (const std::string &copy : copies) {
        removeIfStale(copy);
    }
}

} // namespace store
