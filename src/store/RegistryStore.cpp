// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/RegistryStore.h"

#include "core/SystemError.h"
#include "core/TextRules.h"
#include "core/Utf8.h"
#include "store/StoreFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace store {
namespace {

using Json = nlohmann::ordered_json;

// These names are part of the file format. If one changes, TreeCheck refuses the files already
// stored.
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
    // Each inner pair starts with a text, so the JSON library builds an object rather than a list.
    // Both members must exist from the start, because the search functions reach them with at(),
    // which throws when a member is missing.
    return Json{{keysMember, Json::object()}, {valuesMember, Json::array()}};
}

bool sameName(const std::string &stored, const std::string &name)
{
    return core::equalIgnoringCase(stored, name);
}

// Empty names are dropped, so backslashes at the start, at the end or doubled make no difference:
// "\Software\Norwin" gives two names. An empty path or a single backslash gives none and stands
// for the root.
std::vector<std::string> keyNames(const std::string &keyPath)
{
    std::vector<std::string> names = core::splitText(keyPath, '\\');
    std::erase_if(names, [](const std::string &name) { return name.empty(); });
    return names;
}

std::string inQuotes(const std::string &text)
{
    return "„" + text + "“";
}

// Works for const and non-const trees alike.
template <typename Node> Node *findSubkey(Node &key, const std::string &name)
{
    // The names are compared one by one because the object's own lookup tells upper from lower
    // case.
    auto &subkeys = key.at(keysMember);
    for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
        if (sameName(it.key(), name)) {
            return &it.value();
        }
    }
    return nullptr;
}

// Walks down one name at a time and creates nothing: null means that some level is missing. A path
// without names gives the root itself.
template <typename Node> Node *findKey(Node &root, const std::string &keyPath)
{
    Node *key = &root;
    for (const std::string &name : keyNames(keyPath)) {
        key = findSubkey(*key, name);
        if (key == nullptr) {
            return nullptr;
        }
    }
    return key;
}

// Like findKey, but adds each missing level as an empty key, spelled as in the path. The ordered
// object keeps its members in a vector, so the returned reference holds only until another key is
// added or removed beside it or beside one of its parents.
Json &obtainKey(Json &root, const std::string &keyPath)
{
    Json *key = &root;
    for (const std::string &name : keyNames(keyPath)) {
        Json *subkey = findSubkey(*key, name);
        if (subkey == nullptr) {
            subkey = &(key->at(keysMember)[name] = emptyKey());
        }
        key = subkey;
    }
    return *key;
}

Json *findValue(Json &key, const std::string &name)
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
    // An entry of another type, or with data that is no string, still comes back with its name but
    // with empty text. The caller can then report it by name.
    const bool isText = entry.at(typeMember) == textType && data.is_string();
    return RegistryValue{entry.at(nameMember).get<std::string>(), isText,
                         isText ? data.get<std::string>() : std::string()};
}

// Checks the file's layout: every key is {"keys": {...}, "values": [...]},
// every value {"name": text, "type": text, "data": any}, names unique
// without regard to case. Returns what is wrong, or nothing.
class TreeCheck {
public:
    // Checks the key's own shape first, because the later steps use at() on both members. Two
    // members that include these two leave no room for a third. Each subkey is then checked by a
    // call to this same method, and the first fault found ends the whole check.
    std::optional<std::string> faultIn(const Json &key, const std::string &path) const
    {
        if (!key.is_object() || key.size() != 2 || !key.contains(keysMember) ||
            !key.contains(valuesMember)) {
            return "Schlüssel " + inQuotes(path) +
                   " hat nicht genau die Einträge „keys“ und „values“";
        }
        if (auto fault = faultInValues(key.at(valuesMember), path)) {
            return fault;
        }
        return faultInSubkeys(key.at(keysMember), path);
    }

private:
    static std::string childPath(const std::string &path, const std::string &name)
    {
        // The root's path is already a backslash, so no second one is added: "\" and "Software"
        // give "\Software", and from there "Norwin" gives "\Software\Norwin".
        return path.ends_with('\\') ? path + name : path + '\\' + name;
    }

    static std::optional<std::string> duplicate(std::unordered_set<std::u32string> &seen,
                                                const std::string &name, const std::string &path)
    {
        // The folded names are what must differ, so "Bier" and "BIER" in one key count as a
        // duplicate. The searches stop at the first match without regard to case, so a second one
        // could not be reached.
        if (!seen.insert(core::foldedText(name)).second) {
            return "Schlüssel " + inQuotes(path) + " enthält " + inQuotes(name) + " mehrfach";
        }
        return std::nullopt;
    }

    std::optional<std::string> faultInSubkeys(const Json &subkeys, const std::string &path) const
    {
        if (!subkeys.is_object()) {
            return "„keys“ von Schlüssel " + inQuotes(path) + " ist kein JSON-Objekt";
        }
        // A new set for each key: the same name may appear again under another parent.
        std::unordered_set<std::u32string> seen;
        for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
            const std::string &name = it.key();
            // No path could lead to such a subkey, since keyNames splits at the backslash and
            // drops empty names.
            if (name.empty() || name.find('\\') != std::string::npos) {
                return "Schlüssel " + inQuotes(path) +
                       " hat einen Unterschlüssel mit ungültigem Namen " + inQuotes(name);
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

    static std::optional<std::string> faultInValues(const Json &values, const std::string &path)
    {
        if (!values.is_array()) {
            return "„values“ von Schlüssel " + inQuotes(path) + " ist keine JSON-Liste";
        }
        std::unordered_set<std::u32string> seen;
        for (std::size_t index = 0; index < values.size(); ++index) {
            const Json &entry = values[index];
            // Each test relies on the ones before it: at() is called only once the entry is known
            // to be an object with that member. The data may be of any type here; toRegistryValue
            // sorts out later what is text.
            if (!entry.is_object() || entry.size() != 3 || !entry.contains(nameMember) ||
                !entry.at(nameMember).is_string() || !entry.contains(typeMember) ||
                !entry.at(typeMember).is_string() || !entry.contains(dataMember)) {
                return "Wert Nr. " + std::to_string(index + 1) + " von Schlüssel " +
                       inQuotes(path) + " hat nicht genau die Einträge „name“, „type“ und „data“";
            }
            if (auto fault = duplicate(seen, entry.at(nameMember).get<std::string>(), path)) {
                return fault;
            }
        }
        return std::nullopt;
    }
};

// Reads the text in one pass that checks as it builds: it stops at the first
// level deeper than a store can be, before that level costs memory, and at a
// member named twice in one object, which parsing would silently drop.
// Members are appended without the linear search by which the ordered
// object looks for an existing one: with many subkeys in one key, that made
// reading quadratic.
class TreeReader : public nlohmann::json_sax<Json> {
public:
    std::optional<std::string> fault() const { return m_fault; }
    Json &tree() { return m_tree; }

    bool null() override { return add(Json()); }
    bool boolean(bool value) override { return add(Json(value)); }
    bool number_integer(number_integer_t value) override { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(Json(value)); }
    bool number_float(number_float_t value, const string_t &) override { return add(Json(value)); }
    bool string(string_t &value) override { return add(Json(std::move(value))); }
    bool binary(binary_t &value) override { return add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return enter(Json::object()); }
    bool key(string_t &name) override
    {
        // Only exact repeats are caught here, in any object of the file. Names that differ just in
        // case are left to TreeCheck, which knows what is a key and what is a value.
        if (!m_levels.back().members.insert(name).second) {
            m_fault = "sie enthält den Eintrag " + inQuotes(name) + " mehrfach in einem Objekt";
            return false;
        }
        // Waits here until place() puts the value under it. An object or list opened as that value
        // gets a level of its own, so names inside it do not disturb this one.
        m_levels.back().pendingName = std::move(name);
        return true;
    }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(Json::array()); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t position, const std::string &,
                     const Json::exception &error) override
    {
        const std::string at = std::to_string(position);
        // A number too large to hold is reported as out of range although the text is valid JSON,
        // so it gets a message of its own.
        m_fault =
            dynamic_cast<const Json::out_of_range *>(&error) != nullptr
                ? "sie enthält bei Byte " + at + " eine Zahl außerhalb des darstellbaren Bereichs"
                : "sie ist kein gültiges JSON, Fehler bei Byte " + at;
        return false;
    }

private:
    // One object or list that is still open. The pointer into the tree stays valid because only
    // the innermost container grows: an append may move the children already in it, but none of
    // those is open any more.
    struct Level {
        Json *node;
        std::unordered_set<std::string> members;
        std::string pendingName;
    };

    // The new value's place: the top level, the end of the open list, or
    // the open object under the name just read. Returns the value in place.
    Json *place(Json &&value)
    {
        if (m_levels.empty()) {
            m_tree = std::move(value);
            return &m_tree;
        }
        Level &level = m_levels.back();
        if (level.node->is_array()) {
            level.node->get_ref<Json::array_t &>().push_back(std::move(value));
            return &level.node->get_ref<Json::array_t &>().back();
        }
        // The ordered object is a vector underneath, and the cast reaches that vector's own
        // append. This is right only because key() has already refused a repeated name.
        auto &members =
            static_cast<Json::object_t::Container &>(level.node->get_ref<Json::object_t &>());
        members.emplace_back(std::move(level.pendingName), std::move(value));
        return &members.back().second;
    }

    bool add(Json &&value)
    {
        place(std::move(value));
        return true;
    }

    bool enter(Json &&container)
    {
        // Tested before the container is placed, so 1032 may be open at once and the next one ends
        // the parse.
        if (m_levels.size() >= static_cast<std::size_t>(maxJsonDepth)) {
            m_fault = "sie ist zu tief verschachtelt";
            return false;
        }
        Json *node = place(std::move(container));
        m_levels.push_back({node, {}, {}});
        return true;
    }

    bool leave()
    {
        m_levels.pop_back();
        return true;
    }

    Json m_tree;
    std::vector<Level> m_levels;
    std::optional<std::string> m_fault;
};

} // namespace

RegistryStore::RegistryStore(Mode mode) : RegistryStore(defaultFilePath(), mode)
{
}

// Both paths start out equal; followLink may later point the write path elsewhere. The tree starts
// as an empty key, so the store can be used even when open() finds nothing to read.
RegistryStore::RegistryStore(const std::string &filePath, Mode mode)
    : m_filePath(filePath), m_writePath(filePath), m_mode(mode), m_tree(emptyKey())
{
    open();
}

std::string RegistryStore::defaultFilePath()
{
    const char *configHome = std::getenv("XDG_CONFIG_HOME");
    std::string base = configHome != nullptr ? core::validUtf8(configHome) : std::string();
    // The variable counts only when it holds an absolute path. Unset, empty or relative, it gives
    // way to .config in the home folder.
    if (!base.starts_with('/')) {
        const char *home = std::getenv("HOME");
        const std::string homeFolder =
            home != nullptr && *home != '\0' ? core::validUtf8(home) : "/";
        base = cleanPath(homeFolder) + "/.config";
    }
    return base + "/zechwert/registry.json";
}

// No fault found here is thrown. It ends up in m_openMessage, and the tree stays the empty key
// from the constructor, so the program starts with its defaults.
void RegistryStore::open()
{
    if (m_mode == Mode::ReadWrite) {
        checkOwner();
    }
    if (mayWrite()) {
        // Only a store that may write resolves the link itself. For reading, the system follows it
        // when the file is opened.
        if (const auto fault = followLink()) {
            keepAside(*fault);
            return;
        }
        // Must come after followLink, which decides in which folder the file is written.
        removeStaleCopies(m_writePath);
    }
    // Non-blocking, so that a FIFO or a device in the file's place cannot
    // stop the start; only a regular file is then read.
    const int fd = ::open(m_filePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or folder is the normal first start: the tree stays empty and there is no
        // message.
        if (errno != ENOENT && errno != ENOTDIR) {
            keepAside(readProblem(errno));
        }
        return;
    }
    std::string bytes;
    const std::optional<std::string> readFault = readRegularFile(fd, bytes);
    ::close(fd);
    if (readFault) {
        keepAside(*readFault);
        return;
    }
    if (const auto fault = parse(bytes)) {
        keepAside(*fault);
    }
}

std::optional<std::string> RegistryStore::parse(const std::string &bytes)
{
    TreeReader reader;
    // The result can be ignored, because every callback that stops the parse sets the fault first.
    Json::sax_parse(bytes.cbegin(), bytes.cend(), &reader);
    if (const auto fault = reader.fault()) {
        return fault;
    }
    // The reader has already limited the depth, so the recursion of this check is limited too.
    if (const auto fault = TreeCheck().faultIn(reader.tree(), "\\")) {
        return "ihr Aufbau ist ungültig: " + *fault;
    }
    // The tree is replaced only after both checks, so a refused file leaves the empty one in
    // place.
    m_tree = std::move(reader.tree());
    return std::nullopt;
}

// A run as another user, root above all, must not take the file from its
// owner: replacing it would leave a file that only this user can read.
void RegistryStore::checkOwner()
{
    const auto owner = ownerOf(m_filePath);
    // When no owner can be determined, nothing is refused.
    if (!owner || *owner == ::geteuid()) {
        return;
    }
    // Once set, this makes commit() fail before it touches the disk. The text has no full stop
    // because it is built into two sentences, the one below and the one in commit().
    m_refusal = m_filePath + " gehört dem Benutzer mit der Kennung " + std::to_string(*owner) +
                ", Zechwert läuft als Kennung " + std::to_string(::geteuid());
    m_openMessage = "Die Einstellungsdatei " + m_refusal +
                    ". Einstellungen werden gelesen, aber nicht gespeichert.";
}

// Saving through a link writes the file it leads to, as long as that is
// the user's own regular file or a new one in the user's own folder.
std::optional<std::string> RegistryStore::followLink()
{
    const std::optional<std::string> end = linkEnd(m_filePath);
    if (!end) {
        return "sie ist eine Verknüpfung, die sich nicht auflösen lässt: " +
               core::systemErrorText(errno);
    }
    // The path leads to itself, so there is no link to follow and the write path stays as it is.
    if (*end == m_filePath) {
        return std::nullopt;
    }
    struct stat info = {};
    // A failing stat is no fault here: the link may lead to a file that does not exist yet, which
    // the first save then creates.
    if (::stat(end->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return "sie ist eine Verknüpfung auf " + *end + ", und das ist keine gewöhnliche Datei";
    }
    const auto owner = ownerOf(*end);
    if (owner && *owner != ::geteuid()) {
        return "sie ist eine Verknüpfung auf " + *end +
               ", und das gehört dem Benutzer mit der Kennung " + std::to_string(*owner);
    }
    // Set last, so a link that was refused above never becomes the place to write to.
    m_writePath = *end;
    return std::nullopt;
}

// There are three outcomes. A store that may not write only reports the fault. If the file cannot
// be renamed, saving is refused so that its content survives. If it was renamed, its place is free
// and the next save writes a new file.
void RegistryStore::keepAside(const std::string &fault)
{
    const std::string intro =
        "Die Einstellungsdatei " + m_filePath + " ist nicht verwendbar (" + fault + ").";
    if (!mayWrite()) {
        // Added to what is there, because checkOwner may already have left a message that must not
        // be lost.
        m_openMessage = appended(intro + " Es gelten die Standardeinstellungen.");
        return;
    }
    const std::string aside = moveAside(m_filePath);
    if (aside.empty()) {
        m_refusal = "die unverwendbare Datei " + m_filePath + " blieb an ihrem Platz";
        m_openMessage = intro + " Sie ließ sich nicht umbenennen und bleibt unverändert; "
                                "Einstellungen werden nicht gespeichert. Es gelten die "
                                "Standardeinstellungen.";
        return;
    }
    // A link kept aside still leads to the unreadable file, which the save
    // must not replace: it writes a new file in the link's place.
    m_writePath = m_filePath;
    m_openMessage = intro + " Sie wurde als " + aside +
                    " aufbewahrt. Es gelten die "
                    "Standardeinstellungen.";
}

bool RegistryStore::keyExists(const std::string &keyPath) const
{
    return findKey(m_tree, keyPath) != nullptr;
}

// Adds missing parents as well and leaves an existing key with all its content as it is. Like
// every change to the tree, it reaches the file only with commit().
void RegistryStore::createKey(const std::string &keyPath)
{
    obtainKey(m_tree, keyPath);
}

void RegistryStore::deleteKey(const std::string &keyPath)
{
    std::vector<std::string> names = keyNames(keyPath);
    // The root has no parent to be removed from, so a path without names does nothing.
    if (names.empty()) {
        return;
    }
    const std::string last = names.back();
    names.pop_back();
    std::string parentPath;
    for (const std::string &name : names) {
        parentPath += '\\' + name;
    }
    // For a key at the top the parent path is empty, and findKey then gives the root.
    Json *parent = findKey(m_tree, parentPath);
    if (parent == nullptr) {
        return;
    }
    Json &subkeys = parent->at(keysMember);
    for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
        if (sameName(it.key(), last)) {
            // The erase makes the iterator invalid, so the loop must end here. Names are unique,
            // so there is no second match to look for.
            subkeys.erase(it);
            return;
        }
    }
}

// A missing key and a missing value look the same to the caller. The entry comes back as a copy,
// so later changes to the tree do not affect it.
std::optional<RegistryValue> RegistryStore::value(const std::string &keyPath,
                                                  const std::string &name) const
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

// The values come in their stored order. A missing key gives the same empty list as a key without
// values, which is why readDrinks asks for the key first.
std::vector<RegistryValue> RegistryStore::values(const std::string &keyPath) const
{
    std::vector<RegistryValue> result;
    if (const Json *key = findKey(m_tree, keyPath)) {
        for (const Json &entry : key->at(valuesMember)) {
            result.push_back(toRegistryValue(entry));
        }
    }
    return result;
}

void RegistryStore::setText(const std::string &keyPath, const std::string &name,
                            const std::string &text)
{
    Json &key = obtainKey(m_tree, keyPath);
    // An existing entry keeps its place and the spelling of its name. Its type becomes text
    // whatever it was before, so a value reported as of the wrong type is readable after the next
    // save.
    if (Json *entry = findValue(key, name)) {
        (*entry)[typeMember] = textType;
        (*entry)[dataMember] = text;
        return;
    }
    key[valuesMember].push_back(
        Json{{nameMember, name}, {typeMember, textType}, {dataMember, text}});
}

// The conditions that forbid writing are tested first, before a folder or file is made. Each
// failure leaves its reason in m_saveProblem for the caller to show, and a success clears it. The
// tree is not changed either way, so a later call can try again.
bool RegistryStore::commit()
{
    if (m_mode == Mode::ReadOnly) {
        m_saveProblem = "Die Einstellungen sind nur zum Lesen geöffnet.";
        return false;
    }
    if (!m_refusal.empty()) {
        m_saveProblem = "Nicht geschrieben: " + m_refusal + ".";
        return false;
    }
    const std::optional<std::string> text = storedText();
    if (!text) {
        m_saveProblem = "Die Datei " + m_writePath +
                        " wird nicht geschrieben: die Einstellungen wären größer als " +
                        std::to_string(maxFileBytes / (1024 * 1024)) +
                        " MiB, und so große liest Zechwert nicht.";
        return false;
    }
    const std::string folder = folderOf(m_writePath);
    if (!ensureFolder(folder)) {
        m_saveProblem = "Der Ordner " + folder +
                        " lässt sich nicht anlegen: " + core::systemErrorText(errno) + ".";
        return false;
    }
    // The call gives an error number, with 0 for success. The mode 0600 lets only the owner read
    // and write the file.
    if (const int error = replaceFile(m_writePath, *text, 0600)) {
        m_saveProblem = "Die Datei " + m_writePath +
                        " lässt sich nicht schreiben: " + core::systemErrorText(error) + ".";
        return false;
    }
    m_saveProblem.clear();
    return true;
}

// Indented for a reader; compact when only that stays within what is read.
std::optional<std::string> RegistryStore::storedText() const
{
    // An indent of -1 makes the JSON library write everything on one line.
    for (const int indent : {2, -1}) {
        std::string text = m_tree.dump(indent) + '\n';
        // The line break at the end is counted too. If both forms are too long there is no text,
        // and commit() leaves the file on disk as it is.
        if (text.size() <= maxFileBytes) {
            return text;
        }
    }
    return std::nullopt;
}

std::string RegistryStore::appended(const std::string &message) const
{
    return m_openMessage.empty() ? message : m_openMessage + '\n' + message;
}

} // namespace store
