// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/VersionInfo.h"

#include <QFile>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace about {
namespace {

// Far above what the build writes; a damaged file cannot make us allocate much.
constexpr std::uint64_t MaxBlockSize = 64 * 1024;
constexpr std::uint64_t MaxNameTableSize = 1024 * 1024;

// Tells whether a range lies inside total bytes. It subtracts because offset + length could wrap:
// an offset of 2^64 - 8 with a length of 16 would sum to 8 and seem to fit. The first test keeps
// total - offset from wrapping in turn. An empty range at the very end fits.
bool fitsIn(std::uint64_t offset, std::uint64_t length, std::uint64_t total)
{
    return offset <= total && length <= total - offset;
}

// A regular file, read only in ranges that lie inside it.
class CheckedFile {
public:
    explicit CheckedFile(const QString &fileName)
    {
        const QByteArray path = QFile::encodeName(fileName);
        if (path.isEmpty())
            return;
        // Non-blocking, so that a named pipe under the name cannot stall us.
        m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat info = {};
        // The size is set only for a regular file that could be opened and measured. Without it
        // read() refuses every range, so callers need no separate check for a failed open.
        if (m_fd >= 0 && ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode))
            m_size = static_cast<std::uint64_t>(info.st_size);
    }
    ~CheckedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would own the same descriptor, and both destructors would close it.
    CheckedFile(const CheckedFile &) = delete;
    CheckedFile &operator=(const CheckedFile &) = delete;

    // Gives the whole range or nothing, never a part of it.
    std::optional<QByteArray> read(std::uint64_t offset, std::uint64_t length) const
    {
        if (!m_size || !fitsIn(offset, length, *m_size))
            return std::nullopt;
        QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
        std::uint64_t done = 0;
        while (done < length) {
            // One call may deliver less than asked, so the loop goes on behind the bytes it has.
            // The offset is passed with each call, so reads do not depend on a file position or on
            // each other's order.
            const ssize_t got = ::pread(m_fd, bytes.data() + done, length - done,
                                        static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            // The file may have shrunk since we measured it.
            if (got <= 0)
                return std::nullopt;
            done += static_cast<std::uint64_t>(got);
        }
        return bytes;
    }

private:
    int m_fd = -1;
    std::optional<std::uint64_t> m_size;
};

// Copies instead of casting the pointer, as the buffer need not be aligned for T. The caller must
// pass at least sizeof(T) bytes, and T must be trivially copyable.
template <typename T> T fromBytes(const QByteArray &bytes)
{
    T value;
    std::memcpy(&value, bytes.constData(), sizeof value);
    return value;
}

// The byte order has to match too, since the header fields are used later without swapping.
bool isNativeElf64(const Elf64_Ehdr &header)
{
    constexpr unsigned char nativeData =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == nativeData &&
           header.e_ident[EI_VERSION] == EV_CURRENT;
}

std::optional<std::vector<Elf64_Shdr>> sectionHeaders(const CheckedFile &file,
                                                      const Elf64_Ehdr &header)
{
    // The table is copied straight into an array of Elf64_Shdr, so its entries must have exactly
    // that size. The count has 16 bits, which limits the table to 65535 * 64 bytes, just under 4
    // MiB.
    if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0)
        return std::nullopt;
    const std::optional<QByteArray> table =
        file.read(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr));
    if (!table)
        return std::nullopt;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), table->constData(), static_cast<std::size_t>(table->size()));
    return sections;
}

std::optional<QByteArray> sectionData(const CheckedFile &file, const Elf64_Shdr &section,
                                      std::uint64_t limit)
{
    // A SHT_NOBITS section takes up no bytes in the file, so its offset and size describe nothing
    // to read. The limit is tested here, before read() allocates the buffer.
    if (section.sh_type == SHT_NOBITS || section.sh_size > limit)
        return std::nullopt;
    return file.read(section.sh_offset, section.sh_size);
}

bool hasName(const QByteArray &names, std::uint32_t offset, const char *name)
{
    // Comparing the NUL as well makes the name match to its end: ".zw_version" needs 12 bytes, and
    // ".zw_version2" differs at the twelfth.
    const std::size_t length = std::strlen(name) + 1; // with its NUL
    return fitsIn(offset, length, static_cast<std::uint64_t>(names.size())) &&
           std::memcmp(names.constData() + offset, name, length) == 0;
}

std::optional<QByteArray> versionSection(const QString &fileName)
{
    const CheckedFile file(fileName);
    const std::optional<QByteArray> headerBytes = file.read(0, sizeof(Elf64_Ehdr));
    if (!headerBytes)
        return std::nullopt;
    const auto header = fromBytes<Elf64_Ehdr>(*headerBytes);
    if (!isNativeElf64(header))
        return std::nullopt;
    const auto sections = sectionHeaders(file, header);
    // The index of the name table comes from the file, so it is checked before it selects a
    // section.
    if (!sections || header.e_shstrndx >= sections->size())
        return std::nullopt;
    const Elf64_Shdr &nameTable = (*sections)[header.e_shstrndx];
    if (nameTable.sh_type != SHT_STRTAB)
        return std::nullopt;
    const std::optional<QByteArray> names = sectionData(file, nameTable, MaxNameTableSize);
    if (!names)
        return std::nullopt;
    for (const Elf64_Shdr &section : *sections) {
        // The first section of this name decides. If its data is refused, the search does not go
        // on to a later one.
        if (hasName(*names, section.sh_name, VersionSectionName))
            return sectionData(file, section, MaxBlockSize);
    }
    return std::nullopt;
}

// ASCII only: QChar::isDigit also takes the digits of other scripts, which
// the number conversion then reads as 0.
bool isHexDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c.toLower() >= u'a' && c.toLower() <= u'f');
    });
}

} // namespace

std::optional<VersionInfo> VersionInfo::fromFile(const QString &fileName)
{
    const std::optional<QByteArray> block = versionSection(fileName);
    return block ? fromBlock(*block) : std::nullopt;
}

std::optional<VersionInfo> VersionInfo::fromBlock(const QByteArray &block)
{
    // The magic counts 11 bytes, so a block that begins with "ZWVERSION10" is refused.
    const QByteArrayView magic(VersionBlockMagic, sizeof VersionBlockMagic); // with its NUL
    if (!block.startsWith(magic))
        return std::nullopt;
    // Stands on the first byte not yet consumed; nextText moves it past each NUL.
    qsizetype at = magic.size();
    // The next NUL-terminated text; nullopt when the block ends before its NUL.
    const auto nextText = [&block, &at]() -> std::optional<QString> {
        const qsizetype end = block.indexOf('\0', at);
        if (end < 0)
            return std::nullopt;
        const QString text = QString::fromUtf8(block.constData() + at, end - at);
        at = end + 1;
        return text;
    };
    VersionInfo info;
    for (;;) {
        const std::optional<QString> path = nextText();
        if (!path)
            return std::nullopt;
        // The empty path is the only regular end, and bytes after it are ignored. A block cut off
        // earlier gives nullopt, not the pairs read so far. An empty value is allowed.
        if (path->isEmpty())
            return info;
        const std::optional<QString> value = nextText();
        if (!value)
            return std::nullopt;
        // The first of several equal paths wins. The key is put in lower case here and in value(),
        // and the two must stay alike for lookups to work.
        info.m_values.try_emplace(path->toLower(), *value);
    }
}

std::optional<VersionTranslation> VersionInfo::firstTranslation() const
{
    const std::optional<QString> table = value(QString::fromLatin1(VersionTranslationPath));
    // The length is tested first because first(8) needs eight characters. Text after them is
    // ignored, so only the first translation counts: "040704e4" gives language 0x0407 and code
    // page 0x04e4.
    if (!table || table->size() < 8 || !isHexDigits(QStringView(*table).first(8)))
        return std::nullopt;
    const auto hexAt = [&table](qsizetype from) {
        return static_cast<std::uint16_t>(QStringView(*table).mid(from, 4).toUInt(nullptr, 16));
    };
    return VersionTranslation{hexAt(0), hexAt(4)};
}

std::optional<QString> VersionInfo::value(const QString &path) const
{
    const auto found = m_values.find(path.toLower());
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

QString VersionInfo::stringPath(VersionTranslation translation, const QString &key)
{
    // Each number is padded to four digits, so 0x407 becomes "0407". The key is appended after the
    // arg() calls, so a "%1" within it stays as it is.
    return QStringLiteral("\\StringFileInfo\\%1%2\\")
               .arg(translation.language, 4, 16, QLatin1Char('0'))
               .arg(translation.codePage, 4, 16, QLatin1Char('0')) +
           key;
}

} // namespace about
