#include "platform/RegistryStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cerrno>
#include <sys/stat.h>

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

const std::string keysMember = "keys";
const std::string valuesMember = "values";
const std::string nameMember = "name";
const std::string typeMember = "type";
const std::string dataMember = "data";
const std::string textType = "text";

// Windows allows 512 key levels, each taking two levels of JSON. Writing a
// much deeper tree back would overflow the stack.
constexpr int maxJsonDepth = 2 * 512 + 8;

Json emptyKey()
{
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
    return QString::compare(fromUtf8(stored), name, Qt::CaseInsensitive) == 0;
}

QStringList keyNames(const QString &keyPath)
{
    return keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString quoted(const QString &text)
{
    return QStringLiteral("„%1“").arg(text);
}

// Works for const and non-const trees alike.
template <typename Node> Node *findSubkey(Node &key, const QString &name)
{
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
    Json *key = &root;
    for (const QString &name : keyNames(keyPath)) {
        Json *subkey = findSubkey(*key, name);
        if (subkey == nullptr) {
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
    const bool isText = entry.at(typeMember) == textType && data.is_string();
    return RegistryValue{fromUtf8(entry.at(nameMember).get<std::string>()), isText,
                         isText ? fromUtf8(data.get<std::string>()) : QString()};
}

// Checks the file's layout: every key is {"keys": {...}, "values": [...]},
// every value {"name": text, "type": text, "data": any}, names unique
// without regard to case. Returns what is wrong, or nothing.
class TreeCheck {
public:
    std::optional<QString> faultIn(const Json &key, const QString &path) const
    {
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
        return path.endsWith(QLatin1Char('\\')) ? path + name : path + QLatin1Char('\\') + name;
    }

    static std::optional<QString> duplicate(QStringList &seen, const QString &name,
                                            const QString &path)
    {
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
            if (!entry.is_object() || entry.size() != 3 || !entry.contains(nameMember) ||
                !entry.at(nameMember).is_string() || !entry.contains(typeMember) ||
                !entry.at(typeMember).is_string() || !entry.contains(dataMember)) {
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
    if (info.exists() || info.isSymLink()) {
        return false;
    }
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !ensureFolder(parent)) {
        return false;
    }
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 ||
           (errno == EEXIST && QFileInfo(folder).isDir());
}

QString asideName(const QString &filePath, const QString &stamp, int attempt)
{
    const QString base = filePath + QStringLiteral(".defekt-") + stamp;
    return attempt == 1 ? base : base + QStringLiteral("-%1").arg(attempt);
}

// Renames without replacing anything; empty when the file could not be moved.
QString moveAside(const QString &filePath)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    constexpr int maxAttempts = 1000;
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        const QString candidate = asideName(filePath, stamp, attempt);
        if (QFile::rename(filePath, candidate)) {
            return candidate;
        }
        if (!QFileInfo::exists(candidate)) {
            break;
        }
    }
    return {};
}

} // namespace

RegistryStore::RegistryStore(Mode mode) : RegistryStore(defaultFilePath(), mode)
{
}

RegistryStore::RegistryStore(const QString &filePath, Mode mode)
    : m_filePath(filePath), m_mode(mode), m_tree(emptyKey())
{
    open();
}

QString RegistryStore::defaultFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/zechwert/registry.json");
}

void RegistryStore::open()
{
    QFile file(m_filePath);
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside(QStringLiteral("sie kann nicht gelesen werden"));
        return;
    }
    const QByteArray bytes = file.readAll();
    Json parsed;
    bool tooDeep = false;
    const auto watchDepth = [&tooDeep](int depth, Json::parse_event_t, Json &) {
        tooDeep = tooDeep || depth > maxJsonDepth;
        return true;
    };
    try {
        parsed = Json::parse(bytes.cbegin(), bytes.cend(), watchDepth);
    } catch (const Json::parse_error &error) {
        keepAside(QStringLiteral("sie ist kein gültiges JSON, Fehler bei Byte %1").arg(error.byte));
        return;
    }
    if (tooDeep) {
        keepAside(QStringLiteral("sie ist zu tief verschachtelt"));
        return;
    }
    if (const auto fault = TreeCheck().faultIn(parsed, QStringLiteral("\\"))) {
        keepAside(QStringLiteral("ihr Aufbau ist ungültig: %1").arg(*fault));
        return;
    }
    m_tree = std::move(parsed);
}

void RegistryStore::keepAside(const QString &fault)
{
    const QString intro = QStringLiteral("Die Einstellungsdatei %1 ist nicht verwendbar (%2).")
                              .arg(m_filePath, fault);
    if (m_mode == Mode::ReadOnly) {
        m_openMessage = intro + QStringLiteral(" Es gelten die Standardeinstellungen.");
        return;
    }
    const QString aside = moveAside(m_filePath);
    if (aside.isEmpty()) {
        m_writeRefused = true;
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
    return findKey(m_tree, keyPath) != nullptr;
}

void RegistryStore::createKey(const QString &keyPath)
{
    obtainKey(m_tree, keyPath);
}

void RegistryStore::deleteKey(const QString &keyPath)
{
    QStringList names = keyNames(keyPath);
    if (names.isEmpty()) {
        return;
    }
    const QString last = names.takeLast();
    Json *parent = findKey(m_tree, names.join(QLatin1Char('\\')));
    if (parent == nullptr) {
        return;
    }
    Json &subkeys = parent->at(keysMember);
    for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
        if (sameName(it.key(), last)) {
            subkeys.erase(it);
            return;
        }
    }
}

std::optional<RegistryValue> RegistryStore::value(const QString &keyPath, const QString &name) const
{
    const Json *key = findKey(m_tree, keyPath);
    if (key == nullptr) {
        return std::nullopt;
    }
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
    if (const Json *key = findKey(m_tree, keyPath)) {
        for (const Json &entry : key->at(valuesMember)) {
            result.append(toRegistryValue(entry));
        }
    }
    return result;
}

void RegistryStore::setText(const QString &keyPath, const QString &name, const QString &text)
{
    Json &key = obtainKey(m_tree, keyPath);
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
    if (m_mode == Mode::ReadOnly || m_writeRefused ||
        !ensureFolder(QFileInfo(m_filePath).absolutePath())) {
        return false;
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return false;
    }
    const std::string text = m_tree.dump(2) + '\n';
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace platform
