// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

namespace about {

// The version block that the build embeds in a program file: the section
// VersionSectionName of a 64-bit ELF file. Its bytes are VersionBlockMagic,
// then pairs of NUL-terminated UTF-8 texts (path, value), then one empty
// path. Paths follow the usual version-resource layout:
//   "\VarFileInfo\Translation"        8 hex digits: language, code page
//   "\StringFileInfo\040704e4\<Key>"  the string Key of that translation
inline constexpr char VersionSectionName[] = ".zw_version";
inline constexpr char VersionBlockMagic[] = "ZWVERSION1";
inline constexpr char VersionTranslationPath[] = "\\VarFileInfo\\Translation";

struct VersionTranslation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
};

class VersionInfo {
public:
    // The block of the file; nullopt when the file cannot be read, is no
    // 64-bit ELF file of this machine's byte order, or has no intact block.
    // The file is outside input: no offset in it is trusted.
    static std::optional<VersionInfo> fromFile(const QString &fileName);
    // The block alone, as it stands in the section.
    static std::optional<VersionInfo> fromBlock(const QByteArray &block);

    // The first translation; nullopt when there is none.
    std::optional<VersionTranslation> firstTranslation() const;
    // The value stored under path (compared without regard to case).
    std::optional<QString> value(const QString &path) const;

    // "\StringFileInfo\llllcccc\" followed by key.
    static QString stringPath(VersionTranslation translation, const QString &key);

private:
    std::map<QString, QString> m_values; // by path in lower case
};

} // namespace about
