// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RegistryStore.h"

#include "platform/SystemError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// These names are the file format: with one changed, TreeCheck would reject the files already
// written.
const std::string keysMember = "keys";
const std::string valuesMember = "values";
const std::string nameMember = "name";
const std::string typeMember = "type";
const std::string dataMember = "data";
const std::string textType = "text";

// Windows allows 512 key levels, each taking two levels of JSON. Writing a
// much deeper tree back would overflow the stack.
constexpr int maxJsonDepth = 2 * 512 + 8;

// The largest real store is about 12 KB; anything far beyond is not ours.
constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

// A copy that is being written is locked by its writer; an unlocked one this
// old was left by a killed save.
constexpr qint64 staleCopySeconds = 60;

Json emptyKey()
{
    // Each inner list is a pair that starts with a string, so the library builds an object and not
    // an array. The result passes TreeCheck as it stands.
    return Json{{keysMember, Json::object()}, {valuesMember, Json::array()}};
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

bool sameName(const std::string &stored, const QString &name)
{
    // Case is ignored for lookup only; the stored spelling stays that of whoever created the
    // entry.
    return QString::compare(fromUtf8(stored), name, Qt::CaseInsensitive) == 0;
}

QStringList keyNames(const QString &keyPath)
{
    // Dropping empty parts makes "\A\\B\" and "A\B" the same path, and makes an empty path name
    // the root.
    return keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString quoted(const QString &text)
{
    return QStringLiteral("„%1“").arg(text);
}

// Works for const and non-const trees alike.
template <typename Node> Node *findSubkey(Node &key, const QString &name)
{
    // at() throws when the member is missing. It can rely on it because TreeCheck accepts only
    // keys with both members and emptyKey creates both.
    auto &subkeys = key.at(keysMember);
    for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
        if (sameName(it.key(), name)) {
            return &it.value();
        }
    }
    return nullptr;
}

template <typename Node> Node *findKey(Node &root, const QString &keyPath)
{
    // With no names in the path the loop does not run and the root itself is returned.
    Node *key = &root;
    for (const QString &name : keyNames(keyPath)) {
        key = findSubkey(*key, name);
        if (key == nullptr) {
            return nullptr;
        }
    }
    return key;
}

Json &obtainKey(Json &root, const QString &keyPath)
{
    // Walks down like findKey but fills the gaps: for "A\B\C" with only A present, B and C are
    // created. Existing keys keep their spelling. ordered_json holds members in a vector, so the
    // returned reference is good only until a key is added or removed beside it or beside one of
    // its parents.
    Json *key = &root;
    for (const QString &name : keyNames(keyPath)) {
        Json *subkey = findSubkey(*key, name);
        if (subkey == nullptr) {
            // The address is taken after the insertion, which may have moved the other members.
            subkey = &(key->at(keysMember)[utf8(name)] = emptyKey());
        }
        key = subkey;
    }
    return *key;
}

Json *findValue(Json &key, const QString &name)
{
    for (Json &entry : key.at(valuesMember)) {
        if (sameName(entry.at(nameMember).get<std::string>(), name)) {
            return &entry;
        }
    }
    return nullptr;
}

RegistryValue toRegistryValue(const Json &entry)
{
    const Json &data = entry.at(dataMember);
    // A value of another type, or one marked as text whose data is not a string, is still
    // reported, but with empty text. Its entry in the tree is left alone, so a later commit writes
    // it back unchanged.
    const bool isText = entry.at(typeMember) == textType && data.is_string();
    return RegistryValue{fromUtf8(entry.at(nameMember).get<std::string>()), isText,
                         isText ? fromUtf8(data.get<std::string>()) : QString()};
}

// Checks the file's layout: every key is {"keys": {...}, "values": [...]},
// every value {"name": text, "type": text, "data": any}, names unique
// without regard to case. Returns what is wrong, or nothing.
class TreeCheck {
public:
    // Calls itself for every subkey through faultInSubkeys. The recursion is bounded because parse
    // runs ShapeCheck first and goes no further with a tree that is too deep.
    std::optional<QString> faultIn(const Json &key, const QString &path) const
    {
        // Two members that include both names leave no room for a third, unknown one, so nothing
        // unexpected passes.
        if (!key.is_object() || key.size() != 2 || !key.contains(keysMember) ||
            !key.contains(valuesMember)) {
            return QStringLiteral("Schlüssel %1 hat nicht genau die Einträge „keys“ und „values“")
                .arg(quoted(path));
        }
        if (auto fault = faultInValues(key.at(valuesMember), path)) {
            return fault;
        }
        return faultInSubkeys(key.at(keysMember), path);
    }

private:
    static QString childPath(const QString &path, const QString &name)
    {
        // The root's path is already "\", so its child becomes "\A" and not "\\A"; the next level
        // is "\A\B".
        return path.endsWith(QLatin1Char('\\')) ? path + name : path + QLatin1Char('\\') + name;
    }

    static std::optional<QString> duplicate(QStringList &seen, const QString &name,
                                            const QString &path)
    {
        // Lookups ignore case as well: of "Font" and "FONT" in one key, only the first could ever
        // be reached.
        if (seen.contains(name, Qt::CaseInsensitive)) {
            return QStringLiteral("Schlüssel %1 enthält %2 mehrfach")
                .arg(quoted(path), quoted(name));
        }
        seen.append(name);
        return std::nullopt;
    }

    std::optional<QString> faultInSubkeys(const Json &subkeys, const QString &path) const
    {
        if (!subkeys.is_object()) {
            return QStringLiteral("„keys“ von Schlüssel %1 ist kein JSON-Objekt").arg(quoted(path));
        }
        QStringList seen;
        for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
            const QString name = fromUtf8(it.key());
            // keyNames splits at backslashes and drops empty parts, so no path could lead to a key
            // with such a name.
            if (name.isEmpty() || name.contains(QLatin1Char('\\'))) {
                return QStringLiteral(
                           "Schlüssel %1 hat einen Unterschlüssel mit ungültigem Namen %2")
                    .arg(quoted(path), quoted(name));
            }
            if (auto fault = duplicate(seen, name, path)) {
                return fault;
            }
            if (auto fault = faultIn(it.value(), childPath(path, name))) {
                return fault;
            }
        }
        return std::nullopt;
    }

    static std::optional<QString> faultInValues(const Json &values, const QString &path)
    {
        if (!values.is_array()) {
            return QStringLiteral("„values“ von Schlüssel %1 ist keine JSON-Liste")
                .arg(quoted(path));
        }
        QStringList seen;
        for (std::size_t index = 0; index < values.size(); ++index) {
            const Json &entry = values[index];
            // The data member must be there but may have any type; toRegistryValue sorts out what
            // is not text. An empty value name is allowed, unlike an empty key name.
            if (!entry.is_object() || entry.size() != 3 || !entry.contains(nameMember) ||
                !entry.at(nameMember).is_string() || !entry.contains(typeMember) ||
                !entry.at(typeMember).is_string() || !entry.contains(dataMember)) {
                // Counts from 1 for the reader: index 0 is reported as value 1.
                return QStringLiteral("Wert Nr. %1 von Schlüssel %2 hat nicht genau die Einträge "
                                      "„name“, „type“ und „data“")
                    .arg(index + 1)
                    .arg(quoted(path));
            }
            if (auto fault =
                    duplicate(seen, fromUtf8(entry.at(nameMember).get<std::string>()), path)) {
                return fault;
            }
        }
        return std::nullopt;
    }
};

// Creates every missing folder up to and including this one with mode 0700.
bool ensureFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir()) {
        return true;
    }
    // A link to nothing does not "exist" for Qt, hence the second test. errno is set by hand
    // because commit builds its message from it.
    if (info.exists() || info.isSymLink()) {
        errno = ENOTDIR;
        return false;
    }
    const QString parent = info.absolutePath();
    // mkdir makes one level only, so the parents come first. The recursion ends at a folder that
    // exists, or at the root, which is its own parent.
    if (parent != info.absoluteFilePath() && !ensureFolder(parent)) {
        return false;
    }
    // Another process may have created the folder in the meantime, which is just as good.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 ||
           (errno == EEXIST && QFileInfo(folder).isDir());
}

QString asideName(const QString &filePath, const QString &stamp, int attempt)
{
    const QString base = filePath + QStringLiteral(".defekt-") + stamp;
    // The first attempt ends in the bare time stamp, the second in "-2", the third in "-3".
    return attempt == 1 ? base : base + QStringLiteral("-%1").arg(attempt);
}

// Renames without replacing anything; empty when the file could not be moved.
QString moveAside(const QString &filePath)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    constexpr int maxAttempts = 1000;
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        const QString candidate = asideName(filePath, stamp, attempt);
        // QFile::rename refuses a target that exists, so an earlier file set aside in the same
        // second is kept.
        if (QFile::rename(filePath, candidate)) {
            return candidate;
        }
        // The name was free and the rename still failed, so the cause lies elsewhere and other
        // names would not help.
        if (!QFileInfo::exists(candidate)) {
            break;
        }
    }
    return {};
}

// A first pass over the text that builds nothing: it stops at the first level
// deeper than a store can be, before that level costs memory, and at a member
// named twice in one object, which parsing would silently drop.
class ShapeCheck : public nlohmann::json_sax<Json> {
public:
    std::optional<QString> fault() const { return m_fault; }

    // Plain values neither nest nor carry a name of their own, so they pass. True tells the parser
    // to go on, false stops it.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override
    {
        // One set of names for each open object, so the same name may appear in different objects.
        // Arrays need none, since a name can only occur directly inside an object.
        m_members.emplace_back();
        return enter();
    }
    bool key(string_t &name) override
    {
        // Compares exactly, unlike TreeCheck: "a" and "A" pass here and are caught there if they
        // are names of subkeys.
        if (!m_members.back().insert(name).second) {
            m_fault = QStringLiteral("sie enthält den Eintrag %1 mehrfach in einem Objekt")
                          .arg(quoted(fromUtf8(name)));
            return false;
        }
        return true;
    }
    bool end_object() override
    {
        m_members.pop_back();
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override
    {
        --m_depth;
        return true;
    }
    bool parse_error(std::size_t position, const std::string &,
                     const Json::exception &error) override
    {
        // Tells a number too large to represent, such as 1e999, from a real syntax error.
        m_fault =
            dynamic_cast<const Json::out_of_range *>(&error) != nullptr
                ? QStringLiteral("sie enthält bei Byte %1 eine Zahl außerhalb des "
                                 "darstellbaren Bereichs")
                      .arg(position)
                : QStringLiteral("sie ist kein gültiges JSON, Fehler bei Byte %1").arg(position);
        return false;
    }

private:
    bool enter()
    {
        // Objects and arrays count alike. The limit is 2 * 512 + 8 = 1032, so the 1033rd open
        // level stops the pass.
        if (++m_depth > maxJsonDepth) {
            m_fault = QStringLiteral("sie ist zu tief verschachtelt");
            return false;
        }
        return true;
    }

    int m_depth = 0;
    std::vector<std::set<std::string>> m_members;
    std::optional<QString> m_fault;
};

QString readProblem(int error)
{
    // Fault texts start with "sie" because keepAside puts them in brackets after a sentence about
    // the settings file.
    return QStringLiteral("sie kann nicht gelesen werden: %1").arg(systemErrorText(error));
}

// Reads a regular file of at most maxFileBytes. Returns what is wrong, or nothing.
std::optional<QString> readRegularFile(int fd, QByteArray &bytes)
{
    struct stat info {};
    // Asks the open descriptor and not the path, so the file examined is the one that is read.
    if (::fstat(fd, &info) != 0) {
        return readProblem(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return QStringLiteral("sie ist keine gewöhnliche Datei");
    }
    const auto tooLarge = QStringLiteral("sie ist größer als 4 MiB");
    if (info.st_size > maxFileBytes) {
        return tooLarge;
    }
    // The size may change while reading; the limit holds for what is read.
    constexpr qint64 chunk = 64 * 1024;
    bytes.clear();
    for (;;) {
        const qsizetype used = bytes.size();
        // Grows by a full chunk and is cut back to what arrived. For a file of 12000 bytes the
        // size goes to 65536, then to 12000, and the next read returns 0 and ends the loop.
        bytes.resize(used + chunk);
        const ssize_t count = ::read(fd, bytes.data() + used, chunk);
        if (count < 0 && errno == EINTR) {
            // Takes the growth back; otherwise the next try would start 64 KiB further on and
            // leave a gap.
            bytes.resize(used);
            continue;
        }
        if (count < 0) {
            return readProblem(errno);
        }
        bytes.resize(used + count);
        // Only 0 means the end of the file; a read may well return less than was asked for before
        // that.
        if (count == 0) {
            return std::nullopt;
        }
        // Tested after each chunk, so the buffer passes the limit by at most 64 KiB.
        if (bytes.size() > maxFileBytes) {
            return tooLarge;
        }
    }
}

// The owner of the file, or of the nearest folder above it that exists; none
// for a shared folder such as /tmp, where everyone may create.
std::optional<uid_t> ownerOf(const QString &filePath)
{
    QString path = filePath;
    for (;;) {
        struct stat info {};
        // stat follows links, so for a linked file it is the target's owner that counts.
        if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
            // The sticky bit marks such a shared folder.
            if (S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0) {
                return std::nullopt;
            }
            return info.st_uid;
        }
        const QString parent = QFileInfo(path).absolutePath();
        // Only the root is its own parent; without this test the climb would not end.
        if (parent == path) {
            return std::nullopt;
        }
        path = parent;
    }
}

bool writeWhole(int fd, const std::string &text)
{
    std::size_t written = 0;
    // write may take only part of the data, so each round goes on where the last one stopped.
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            if (count == 0) {
                // A write of 0 bytes sets no errno, and replaceFile would hand on an old value,
                // perhaps 0, which means success.
                errno = ENOSPC;
            }
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

bool hasSize(int fd, std::size_t size)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    if (static_cast<std::size_t>(info.st_size) != size) {
        // No call has failed here, so errno needs a value for the caller to report.
        errno = EIO;
        return false;
    }
    return true;
}

void syncFolder(const QString &folder)
{
    // Makes the rename itself last through a power cut. By then the new file is in place, so a
    // failure here is not reported.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the text to a new copy beside the file and renames it over the
// file only when every byte is on the disk. Returns errno, 0 on success.
int replaceFile(const QString &filePath, const std::string &text)
{
    // The copy has to be in the same folder, because rename works only within one file system.
    // mkostemp replaces the six X and creates the file for its owner alone.
    QByteArray copy = QFile::encodeName(filePath) + ".XXXXXX";
    const int fd = ::mkostemp(copy.data(), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // Held until the rename, so that the clean-up of stale copies leaves it alone.
    ::flock(fd, LOCK_EX);
    // The chain stops at the first failure and leaves its errno. Renaming before the data is
    // flushed could leave an empty or partial file after a crash, while this way the old file
    // stays whole until the new one is complete.
    const bool written = writeWhole(fd, text) && ::fdatasync(fd) == 0 && hasSize(fd, text.size()) &&
                         ::rename(copy.constData(), QFile::encodeName(filePath).constData()) == 0;
    // Read before unlink and close, which may change it.
    const int error = written ? 0 : errno;
    if (!written) {
        ::unlink(copy.constData());
    }
    ::close(fd);
    if (written) {
        syncFolder(QFileInfo(filePath).absolutePath());
    }
    return error;
}

bool isCopyName(const QString &name, const QString &fileName)
{
    constexpr int suffixLength = 6;
    // For "registry.json" with its 13 characters, a copy's name has 13 + 1 + 6 = 20 and starts
    // with "registry.json.".
    if (name.size() != fileName.size() + 1 + suffixLength || !name.startsWith(fileName + u'.')) {
        return false;
    }
    const QString suffix = name.right(suffixLength);
    // mkostemp fills in ASCII letters and digits only, so letters from other alphabets do not
    // count.
    return std::all_of(suffix.begin(), suffix.end(),
                       [](QChar c) { return c.unicode() < 0x80 && (c.isLetterOrNumber()); });
}

// Removes a copy left by a killed save: our own, old, and locked by no writer.
void removeIfStale(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW leaves links alone, and O_NONBLOCK keeps a FIFO of that name from stopping the
    // start.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The age must exceed 60 seconds, which also covers the moment between a copy's creation and
    // its locking. The lock is tried last and without waiting, so a save in progress is neither
    // disturbed nor waited for.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        now - info.st_mtime > staleCopySeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(name.constData());
    }
    ::close(fd);
}

void removeStaleCopies(const QString &filePath)
{
    const QFileInfo file(filePath);
    const QDir folder = file.absoluteDir();
    const QStringList names =
        folder.entryList({file.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        // The pattern's question marks match any character, so the names found need this closer
        // look.
        if (isCopyName(name, file.fileName())) {
            removeIfStale(folder.filePath(name));
        }
    }
}

} // namespace

RegistryStore::RegistryStore(Mode mode) : RegistryStore(defaultFilePath(), mode)
{
}

// The tree starts as an empty root key, so the store can be used even when open finds no file or
// an unusable one.
RegistryStore::RegistryStore(const QString &filePath, Mode mode)
    : m_filePath(filePath), m_mode(mode), m_tree(emptyKey())
{
    open();
}

QString RegistryStore::defaultFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path is ignored in favour of the default, as the XDG rules demand.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/zechwert/registry.json");
}

void RegistryStore::open()
{
    // Comes before anything that may change the disk: clearing old copies and moving a bad file
    // both ask mayWrite first.
    if (m_mode == Mode::ReadWrite) {
        checkOwner();
    }
    if (mayWrite()) {
        removeStaleCopies(m_filePath);
    }
    // Non-blocking, so that a FIFO or a device in the file's place cannot
    // stop the start; only a regular file is then read.
    const int fd = ::open(QFile::encodeName(m_filePath).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // No file, or no folder for it, is the normal first start: the empty tree stays and no
        // message is set.
        if (errno != ENOENT && errno != ENOTDIR) {
            keepAside(readProblem(errno));
        }
        return;
    }
    QByteArray bytes;
    const std::optional<QString> readFault = readRegularFile(fd, bytes);
    ::close(fd);
    if (readFault) {
        keepAside(*readFault);
        return;
    }
    if (const auto fault = parse(bytes)) {
        keepAside(*fault);
    }
}

std::optional<QString> RegistryStore::parse(const QByteArray &bytes)
{
    ShapeCheck shape;
    // The result can be ignored, since every callback that returns false also records a fault.
    Json::sax_parse(bytes.cbegin(), bytes.cend(), &shape);
    if (const auto fault = shape.fault()) {
        return fault;
    }
    try {
        // The second pass builds the tree, now that depth and repeated names are known to be in
        // order.
        Json parsed = Json::parse(bytes.cbegin(), bytes.cend());
        if (const auto fault = TreeCheck().faultIn(parsed, QStringLiteral("\\"))) {
            return QStringLiteral("ihr Aufbau ist ungültig: %1").arg(*fault);
        }
        // Taken over only when all checks have passed; on any fault the previous tree stays as it
        // was.
        m_tree = std::move(parsed);
    } catch (const Json::exception &error) {
        return QStringLiteral("sie ist nicht lesbar: %1").arg(QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

// A run as another user, root above all, must not take the file from its
// owner: replacing it would leave a file that only this user can read.
void RegistryStore::checkOwner()
{
    const auto owner = ownerOf(m_filePath);
    // Without an owner there is nobody to take the file from, so writing stays allowed.
    if (!owner || *owner == ::geteuid()) {
        return;
    }
    // Worded without a full stop because it is used twice: inside the message below and in
    // commit's "Nicht geschrieben".
    m_refusal = QStringLiteral("%1 gehört dem Benutzer mit der Kennung %2, Zechwert läuft als "
                               "Kennung %3")
                    .arg(m_filePath)
                    .arg(*owner)
                    .arg(::geteuid());
    m_openMessage = QStringLiteral("Die Einstellungsdatei %1. Einstellungen werden gelesen, aber "
                                   "nicht gespeichert.")
                        .arg(m_refusal);
}

void RegistryStore::keepAside(const QString &fault)
{
    const QString intro = QStringLiteral("Die Einstellungsdatei %1 ist nicht verwendbar (%2).")
                              .arg(m_filePath, fault);
    // The file must not be touched here, so it stays where it is. The text is added to any message
    // that checkOwner left, not put in its place.
    if (!mayWrite()) {
        m_openMessage = appended(intro + QStringLiteral(" Es gelten die Standardeinstellungen."));
        return;
    }
    // The file has to leave its place, or the next commit would replace it and lose its contents.
    const QString aside = moveAside(m_filePath);
    if (aside.isEmpty()) {
        // The refusal makes commit give up, which keeps it from overwriting the file that could
        // not be moved.
        m_refusal =
            QStringLiteral("die unverwendbare Datei %1 blieb an ihrem Platz").arg(m_filePath);
        m_openMessage = intro + QStringLiteral(" Sie ließ sich nicht umbenennen und bleibt "
                                               "unverändert; Einstellungen werden nicht "
                                               "gespeichert. Es gelten die Standardeinstellungen.");
        return;
    }
    m_openMessage = intro + QStringLiteral(" Sie wurde als %1 aufbewahrt. Es gelten die "
                                           "Standardeinstellungen.")
                                .arg(aside);
}

bool RegistryStore::keyExists(const QString &keyPath) const
{
    // An empty path names the root, so the answer for it is yes.
    return findKey(m_tree, keyPath) != nullptr;
}

void RegistryStore::createKey(const QString &keyPath)
{
    obtainKey(m_tree, keyPath);
}

void RegistryStore::deleteKey(const QString &keyPath)
{
    QStringList names = keyNames(keyPath);
    // The root has no parent to be removed from, so an empty path changes nothing.
    if (names.isEmpty()) {
        return;
    }
    const QString last = names.takeLast();
    // For "A\B\C" this looks up "A\B", and for plain "A" the path is empty and gives the root. A
    // missing parent means that there is nothing to delete.
    Json *parent = findKey(m_tree, names.join(QLatin1Char('\\')));
    if (parent == nullptr) {
        return;
    }
    Json &subkeys = parent->at(keysMember);
    for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
        if (sameName(it.key(), last)) {
            // Takes everything below the key with it. Erasing invalidates the iterator, so the
            // loop must end here; names are unique, so there is no second match.
            subkeys.erase(it);
            return;
        }
    }
}

std::optional<RegistryValue> RegistryStore::value(const QString &keyPath, const QString &name) const
{
    const Json *key = findKey(m_tree, keyPath);
    // A missing key and a missing value look the same to the caller.
    if (key == nullptr) {
        return std::nullopt;
    }
    // Repeats the search of findValue, which takes only a tree that may be changed.
    for (const Json &entry : key->at(valuesMember)) {
        if (sameName(entry.at(nameMember).get<std::string>(), name)) {
            return toRegistryValue(entry);
        }
    }
    return std::nullopt;
}

QList<RegistryValue> RegistryStore::values(const QString &keyPath) const
{
    QList<RegistryValue> result;
    // A key that does not exist gives the same empty list as one without values. Otherwise the
    // order is that of the file.
    if (const Json *key = findKey(m_tree, keyPath)) {
        for (const Json &entry : key->at(valuesMember)) {
            result.append(toRegistryValue(entry));
        }
    }
    return result;
}

void RegistryStore::setText(const QString &keyPath, const QString &name, const QString &text)
{
    // Creates the key and its parents if needed. The change is made in memory only and reaches the
    // disk with commit.
    Json &key = obtainKey(m_tree, keyPath);
    // An existing entry keeps its place and the spelling of its name, but becomes text whatever
    // its type was.
    if (Json *entry = findValue(key, name)) {
        (*entry)[typeMember] = textType;
        (*entry)[dataMember] = utf8(text);
        return;
    }
    key[valuesMember].push_back(
        Json{{nameMember, utf8(name)}, {typeMember, textType}, {dataMember, utf8(text)}});
}

bool RegistryStore::commit()
{
    // Each failure leaves its reason in m_saveProblem and the tree untouched, so the caller can
    // show the reason and try again later.
    if (m_mode == Mode::ReadOnly) {
        m_saveProblem = QStringLiteral("Die Einstellungen sind nur zum Lesen geöffnet.");
        return false;
    }
    // Set when the file belongs to another user or when an unusable one could not be moved away.
    if (!m_refusal.isEmpty()) {
        m_saveProblem = QStringLiteral("Nicht geschrieben: %1.").arg(m_refusal);
        return false;
    }
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!ensureFolder(folder)) {
        m_saveProblem = QStringLiteral("Der Ordner %1 lässt sich nicht anlegen: %2.")
                            .arg(folder, systemErrorText(errno));
        return false;
    }
    // Writes the whole tree, including values of types this class does not interpret. The result
    // is an errno, so anything but 0 is a failure.
    if (const int error = replaceFile(m_filePath, m_tree.dump(2) + '\n')) {
        m_saveProblem = QStringLiteral("Die Datei %1 lässt sich nicht schreiben: %2.")
                            .arg(m_filePath, systemErrorText(error));
        return false;
    }
    // Cleared so that the reason describes the latest attempt and not an earlier one.
    m_saveProblem.clear();
    return true;
}

QString RegistryStore::appended(const QString &message) const
{
    // Puts a later message on its own line below the first; with none so far it stands alone.
    return m_openMessage.isEmpty() ? message : m_openMessage + u'\n' + message;
}

} // namespace platform
