// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace store {

// A value as the store holds it. Values of other types than text (written
// by hand or by another program) are kept as they are, but carry no text.
struct RegistryValue {
    std::string name; // UTF-8, as all texts of the store
    bool isText = false;
    std::string text;
};

// The current user's registry: a tree of keys with typed values, kept in one
// JSON file, by default $XDG_CONFIG_HOME/zechwert/registry.json (~/.config
// when XDG_CONFIG_HOME is unset or relative).
//
// Key paths are names joined by backslashes ("\Software\Norwin\Zechwert");
// key and value names are compared without regard to case. Values are listed
// in the order they were first written; writing an existing value again
// replaces its data in place and keeps the name as first written.
//
// Changes live in memory until commit(), which replaces the file atomically:
// a crash, a kill or a full disk during a commit leaves the previous file
// whole. The folder is created with mode 0700 when missing, the file is
// written with mode 0600.
//
// Only a regular file of at most 4 MiB is read, and nesting is checked
// before it costs memory. A file that cannot be read, is not JSON or is not
// a key tree is never overwritten. In ReadWrite mode it is renamed to
// "registry.json.defekt-YYYYMMDD-HHMMSS" (with "-2", "-3", ... when that name
// is taken) and the store starts empty; should the rename fail, commit()
// refuses to write. openMessage() then tells the user in German.
//
// In ReadOnly mode (for tools that only look at the settings) the store never
// creates, writes or renames anything: a broken file only yields the message,
// and commit() always fails. The tree can still be changed in memory.
//
// A link in the file's place stays a link: a commit replaces the file it
// leads to, with the copy beside that file. A link that leads to anything
// but a regular file, or to another user's file or folder, counts as a file
// that cannot be read and is kept aside, the link itself, as it is.
//
// What commit() writes is what open reads: indented JSON, compact when only
// that stays within 4 MiB; a tree larger even so is not written.
//
// The store keeps its owner: when the file, or the nearest folder above it,
// belongs to another user (a run as root in a user's folder), the store
// writes, renames and removes nothing there and says so in openMessage().
// In ReadWrite mode, copies left by a killed commit
// ("registry.json.zw-save-" and six letters or digits) that no writer holds
// are removed at open; no other file beside the store is touched.
class RegistryStore {
public:
    enum class Mode { ReadWrite, ReadOnly };

    explicit RegistryStore(Mode mode = Mode::ReadWrite);
    RegistryStore(const std::string &filePath, Mode mode);

    static std::string defaultFilePath();

    const std::string &filePath() const { return m_filePath; }
    bool isReadOnly() const { return m_mode == Mode::ReadOnly; }

    // Why the file could not be used at open, in German; empty when it could.
    const std::string &openMessage() const { return m_openMessage; }

    bool keyExists(const std::string &keyPath) const;
    // Creates the key and any missing key above it.
    void createKey(const std::string &keyPath);
    // Removes the key with all its values and subkeys; a missing key is fine.
    void deleteKey(const std::string &keyPath);

    std::optional<RegistryValue> value(const std::string &keyPath, const std::string &name) const;
    // The key's values in write order; none for a missing key.
    std::vector<RegistryValue> values(const std::string &keyPath) const;
    // Creates the key when missing.
    void setText(const std::string &keyPath, const std::string &name, const std::string &text);

    // Writes the whole tree to the file. False when nothing could be written
    // (read-only mode, a broken file left in place, another user's file, a
    // folder or file that cannot be created, a full disk); the previous file
    // is then unchanged byte for byte, and saveProblem() tells why.
    [[nodiscard]] bool commit();
    // The file or folder and the system's reason of the last failed commit,
    // in German; empty after one that worked.
    const std::string &saveProblem() const { return m_saveProblem; }

private:
    void open();
    std::optional<std::string> followLink();
    std::optional<std::string> storedText() const;
    std::optional<std::string> parse(const std::string &bytes);
    void checkOwner();
    void keepAside(const std::string &fault);
    bool mayWrite() const { return m_mode == Mode::ReadWrite && m_refusal.empty(); }
    std::string appended(const std::string &message) const;

    std::string m_filePath;
    // Where a commit writes: the file, or the file that a link there leads to.
    std::string m_writePath;
    Mode m_mode;
    nlohmann::ordered_json m_tree;
    std::string m_openMessage;
    // Why nothing may be written, empty when writing is allowed.
    std::string m_refusal;
    std::string m_saveProblem;
};

} // namespace store
