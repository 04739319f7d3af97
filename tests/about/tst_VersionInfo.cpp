// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/VersionInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstddef>
#include <cstring>
#include <elf.h>
#include <sys/stat.h>

using about::VersionInfo;
using about::VersionTranslation;

namespace {

const QString Fixture = QStringLiteral(ZW_VERSION_FIXTURE);
// Written as eight hex digits, language first, this is the 040704e4 in the string paths below.
constexpr VersionTranslation German{0x0407, 0x04e4};

QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(fileName));
    return file.readAll();
}

// Comparing size with what is left after at avoids the sum at + size, which could wrap. In an
// image of 100 bytes, 20 bytes at 90 fail because only 10 are left. The first test keeps the
// subtraction from going below zero.
void checkRange(const QByteArray &image, std::uint64_t at, std::size_t size)
{
    if (at > std::uint64_t(image.size()) || size > std::uint64_t(image.size()) - at)
        qFatal("offset %llu lies outside the fixture", static_cast<unsigned long long>(at));
}

// Copies the bytes out because a file offset need not be aligned for T, so a cast pointer could
// not be read portably.
template <typename T> T get(const QByteArray &image, std::uint64_t at)
{
    checkRange(image, at, sizeof(T));
    const QByteArray bytes = image.mid(qsizetype(at), qsizetype(sizeof(T)));
    T value;
    std::memcpy(&value, bytes.constData(), sizeof value);
    return value;
}

// The type of value decides how many bytes are overwritten, so callers must pass the exact width
// of the field. data() detaches the array first, which leaves other copies of the same image
// unchanged.
template <typename T> void put(QByteArray &image, std::uint64_t at, T value)
{
    checkRange(image, at, sizeof(T));
    std::memcpy(image.data() + at, &value, sizeof value);
}

// Where the fixture keeps what the reader looks at; the fixture is trusted.
struct Layout {
    Elf64_Ehdr header{};
    std::uint64_t namesHeaderAt = 0; // file offset of the name table's section header
    std::uint64_t blockHeaderAt = 0; // file offset of the version section's header
    Elf64_Shdr names{};
    Elf64_Shdr block{};
};

// Finds the version section as a reader would: from the ELF header to the section headers, from
// there to the name table, then by comparing each section's name. The name table has to be loaded
// before the loop, as sh_name is only an offset into it.
Layout layoutOf(const QByteArray &image)
{
    Layout layout;
    layout.header = get<Elf64_Ehdr>(image, 0);
    const auto headerAt = [&](int index) {
        return layout.header.e_shoff + std::uint64_t(index) * sizeof(Elf64_Shdr);
    };
    layout.namesHeaderAt = headerAt(layout.header.e_shstrndx);
    layout.names = get<Elf64_Shdr>(image, layout.namesHeaderAt);
    for (int i = 0; i < layout.header.e_shnum; ++i) {
        const auto section = get<Elf64_Shdr>(image, headerAt(i));
        if (std::strcmp(image.constData() + layout.names.sh_offset + section.sh_name,
                        about::VersionSectionName) == 0) {
            layout.blockHeaderAt = headerAt(i);
            layout.block = section;
        }
    }
    // Offset 0 can stand for "not found" because the ELF header lies there.
    if (layout.blockHeaderAt == 0)
        qFatal("the fixture has no version section");
    return layout;
}

// The magic, then the texts, each with its NUL.
QByteArray block(const QList<QByteArray> &texts)
{
    // sizeof counts the NUL that ends the magic, so that is copied too.
    QByteArray bytes(about::VersionBlockMagic, sizeof about::VersionBlockMagic);
    for (const QByteArray &text : texts)
        bytes += text + '\0';
    return bytes;
}

QString stringOf(const VersionInfo &info, const char *key)
{
    // The marker keeps a string that is not there apart from one that is present but empty. The
    // path uses the German translation, whatever the block names as its first.
    return info.value(VersionInfo::stringPath(German, QString::fromLatin1(key)))
        .value_or(QStringLiteral("<none>"));
}

// What a reading shows of the fixture, to compare readings.
QString summary(const std::optional<VersionInfo> &info)
{
    if (!info)
        return QStringLiteral("<no block>");
    const auto translation = info->firstTranslation();
    // -1 cannot be a real language or code page, as both are 16-bit numbers.
    return QStringLiteral("%1/%2 %3 %4 %5")
        .arg(translation ? translation->language : -1)
        .arg(translation ? translation->codePage : -1)
        .arg(stringOf(*info, "ProductName"), stringOf(*info, "FileVersion"),
             stringOf(*info, "FileDescription"));
}

} // namespace

// Works on one intact program file: initTestCase loads it and notes where its headers lie, and the
// damage tests then alter copies of it in a temporary folder. Blocks built in memory cover the
// parsing that needs no file around it.
class tst_VersionInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot before the others and their _data functions, which rely on m_image
    // and m_layout being filled.
    void initTestCase();
    void readsTheBlockOfAProgramFile();
    void rejectsDamagedFiles_data();
    void rejectsDamagedFiles();
    void rejectsWhatIsNoRegularFile_data();
    void rejectsWhatIsNoRegularFile();
    void staysInBoundsWhateverAHeaderByteHolds();
    void readsTheFirstTranslation_data();
    void readsTheFirstTranslation();
    void rejectsDamagedBlocks_data();
    void rejectsDamagedBlocks();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
    QByteArray m_image;
    Layout m_layout;
};

void tst_VersionInfo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_image = readAll(Fixture);
    m_layout = layoutOf(m_image);
}

QString tst_VersionInfo::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString fileName = m_dir.filePath(name);
    QFile file(fileName);
    // Truncating matters because the rows reuse one file name: a shorter image must not keep the
    // tail of a longer one. The file is closed on return, so the caller reads it complete.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
    return fileName;
}

void tst_VersionInfo::readsTheBlockOfAProgramFile()
{
    const auto info = VersionInfo::fromFile(Fixture);
    QVERIFY(info);
    const auto translation = info->firstTranslation();
    QVERIFY(translation);
    QCOMPARE(int(translation->language), 0x0407);
    QCOMPARE(int(translation->codePage), 0x04e4);
    QCOMPARE(VersionInfo::stringPath(*translation, QStringLiteral("ProductName")),
             QStringLiteral("\\StringFileInfo\\040704e4\\ProductName"));
    QCOMPARE(stringOf(*info, "ProductName"), QStringLiteral("Probe"));
    QCOMPARE(stringOf(*info, "FileVersion"), QStringLiteral("1.2.3"));
    QCOMPARE(stringOf(*info, "FileDescription"), QStringLiteral("Prüfdatei für Versionsangaben"));
    // Present but empty is not the same as missing.
    QCOMPARE(stringOf(*info, "LegalTrademarks"), QString(""));
    // A path that is not in the block gives no value at all, unlike the empty string above.
    QVERIFY(!info->value(QStringLiteral("\\StringFileInfo\\040704e4\\Comments")));
    // Paths are found whatever the case of their letters, in the hex digits as well as in the
    // names.
    QCOMPARE(info->value(QStringLiteral("\\stringfileinfo\\040704E4\\PRODUCTNAME")).value_or(""),
             QStringLiteral("Probe"));
}

void tst_VersionInfo::rejectsDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("image");
    const Layout &l = m_layout;
    const auto size = std::uint64_t(m_image.size());
    // Each patched row starts from the intact image and changes one thing, so a rejection can be
    // put down to that change.
    const auto patched = [this](auto &&change) {
        QByteArray image = m_image;
        change(image);
        return image;
    };
    // EI_CLASS and EI_DATA work as field offsets here because e_ident opens the header. The braces
    // around the values fix their width, one byte for these two.
    const auto inHeader = [&](std::size_t field, auto value) {
        return patched([&](QByteArray &image) { put(image, field, value); });
    };
    const auto inNames = [&](std::size_t field, auto value) {
        return patched([&](QByteArray &image) { put(image, l.namesHeaderAt + field, value); });
    };
    const auto inBlock = [&](std::size_t field, auto value) {
        return patched([&](QByteArray &image) { put(image, l.blockHeaderAt + field, value); });
    };
    const std::uint64_t tableEnd = l.header.e_shoff + l.header.e_shnum * sizeof(Elf64_Shdr);
    // The file must reach to the end of the header table or of the block, whichever comes later;
    // one byte less cuts into it. Bytes after that point would not matter.
    const std::uint64_t neededEnd = std::max(tableEnd, l.block.sh_offset + l.block.sh_size);

    QTest::newRow("empty file") << QByteArray();
    // The length is given because the text holds NULs, and a bare pointer would end it after
    // ZWVERSION1. The 27 bytes include the literal's own closing NUL.
    QTest::newRow("no ELF file") << QByteArray("ZWVERSION1\0not a program\0\0", 27);
    // A 64-bit ELF header takes 64 bytes.
    QTest::newRow("cut inside the ELF header") << m_image.left(40);
    QTest::newRow("cut inside the section headers")
        << m_image.left(qsizetype(l.header.e_shoff + tableEnd) / 2);
    QTest::newRow("cut one byte short") << m_image.left(qsizetype(neededEnd) - 1);
    QTest::newRow("32-bit class") << inHeader(EI_CLASS, std::uint8_t{ELFCLASS32});
    QTest::newRow("foreign byte order") << inHeader(EI_DATA, std::uint8_t{ELFDATA2MSB});
    QTest::newRow("section headers past the end")
        << inHeader(offsetof(Elf64_Ehdr, e_shoff), size - sizeof(Elf64_Shdr));
    QTest::newRow("section header offset wraps")
        << inHeader(offsetof(Elf64_Ehdr, e_shoff), ~std::uint64_t{0} - 16);
    QTest::newRow("section header entries too small")
        << inHeader(offsetof(Elf64_Ehdr, e_shentsize), std::uint16_t{32});
    QTest::newRow("too many section headers")
        << inHeader(offsetof(Elf64_Ehdr, e_shnum), std::uint16_t{0xfeff});
    QTest::newRow("no section headers")
        << inHeader(offsetof(Elf64_Ehdr, e_shnum), std::uint16_t{0});
    QTest::newRow("name table index out of range")
        << inHeader(offsetof(Elf64_Ehdr, e_shstrndx), l.header.e_shnum);
    QTest::newRow("name table past the end") << inNames(offsetof(Elf64_Shdr, sh_offset), size);
    QTest::newRow("name table huge") << inNames(offsetof(Elf64_Shdr, sh_size), ~std::uint64_t{0});
    QTest::newRow("name table of another type")
        << inNames(offsetof(Elf64_Shdr, sh_type), std::uint32_t{SHT_PROGBITS});
    QTest::newRow("name outside the name table")
        << inBlock(offsetof(Elf64_Shdr, sh_name), std::uint32_t{0xfffffff0});
    QTest::newRow("name cut by the end of the name table")
        << inNames(offsetof(Elf64_Shdr, sh_size), std::uint64_t{l.block.sh_name + 5});
    QTest::newRow("no section of that name") << patched([&](QByteArray &image) {
        // Damages the name alone; the block and its header stay intact, so the search by name has
        // to fail.
        image[qsizetype(l.names.sh_offset + l.block.sh_name + 10)] = 'X';
    });
    QTest::newRow("block past the end") << inBlock(offsetof(Elf64_Shdr, sh_offset), size - 4);
    QTest::newRow("block offset wraps")
        << inBlock(offsetof(Elf64_Shdr, sh_offset), ~std::uint64_t{0} - 8);
    QTest::newRow("block huge") << inBlock(offsetof(Elf64_Shdr, sh_size), ~std::uint64_t{0});
    QTest::newRow("block without its end")
        << inBlock(offsetof(Elf64_Shdr, sh_size), std::uint64_t{40});
    QTest::newRow("block without data")
        << inBlock(offsetof(Elf64_Shdr, sh_type), std::uint32_t{SHT_NOBITS});
    QTest::newRow("block with the wrong magic")
        << patched([&](QByteArray &image) { image[qsizetype(l.block.sh_offset)] = 'X'; });
}

void tst_VersionInfo::rejectsDamagedFiles()
{
    QFETCH(QByteArray, image);
    // Comparing summaries rather than testing for a value makes a failure show what was read from
    // the damaged file.
    QCOMPARE(summary(VersionInfo::fromFile(writeFile(QStringLiteral("damaged"), image))),
             QStringLiteral("<no block>"));
}

void tst_VersionInfo::rejectsWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("fileName");
    const QString pipe = m_dir.filePath(QStringLiteral("pipe"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);

    QTest::newRow("empty name") << QString();
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("missing"));
    QTest::newRow("folder") << m_dir.path();
    // Without a writer, opening it for reading would wait for ever.
    QTest::newRow("named pipe") << pipe;
}

void tst_VersionInfo::rejectsWhatIsNoRegularFile()
{
    QFETCH(QString, fileName);
    QCOMPARE(summary(VersionInfo::fromFile(fileName)), QStringLiteral("<no block>"));
}

// Whatever a byte of the headers holds, the reader either finds the intact
// block or none; it never reads outside the file (the sanitizer build checks).
void tst_VersionInfo::staysInBoundsWhateverAHeaderByteHolds()
{
    const QString original = summary(VersionInfo::fromFile(Fixture));
    // Without this check an unreadable fixture would make both permitted outcomes the same and the
    // sweep would prove nothing.
    QVERIFY(original.contains(QStringLiteral("Probe")));
    const QString fileName = writeFile(QStringLiteral("swept"), m_image);
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QList<std::uint64_t> offsets;
    for (std::uint64_t at = 0; at < sizeof(Elf64_Ehdr); ++at)
        offsets << at;
    // With the ELF header this gives 3 times 64 offsets, and four values at each make 768
    // readings.
    for (std::uint64_t at = 0; at < sizeof(Elf64_Shdr); ++at)
        offsets << m_layout.namesHeaderAt + at << m_layout.blockHeaderAt + at;

    for (const std::uint64_t at : offsets) {
        // The values are zero, the smallest step above it, the largest signed byte and all bits
        // set, to push sizes and offsets to their extremes.
        for (const char value : {'\x00', '\x01', '\x7f', '\xff'}) {
            // fromFile opens the file by itself, so the byte must have left this object's buffer
            // first.
            QVERIFY(file.seek(qint64(at)) && file.putChar(value) && file.flush());
            const QString read = summary(VersionInfo::fromFile(fileName));
            QVERIFY2(
                read == original || read == QStringLiteral("<no block>"),
                qPrintable(QStringLiteral("byte %1 = %2: %3").arg(at).arg(int(value)).arg(read)));
        }
        // Puts the old byte back, so that exactly one position is altered at a time.
        QVERIFY(file.seek(qint64(at)) && file.putChar(m_image[qsizetype(at)]) && file.flush());
    }
}

void tst_VersionInfo::readsTheFirstTranslation_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("language"); // -1: no translation
    QTest::addColumn<int>("codePage");

    QTest::newRow("one") << block({"\\VarFileInfo\\Translation", "040704e4", ""}) << 0x0407
                         << 0x04e4;
    // The first eight digits count, split into 0409 and fde9; the pair after the space is ignored.
    QTest::newRow("first of two") << block({"\\VarFileInfo\\Translation", "0409fde9 040704e4", ""})
                                  << 0x0409 << 0xfde9;
    QTest::newRow("upper-case digits")
        << block({"\\VarFileInfo\\Translation", "040704E4", ""}) << 0x0407 << 0x04e4;
    QTest::newRow("none") << block({"\\StringFileInfo\\040704e4\\ProductName", "Zechwert", ""})
                          << -1 << -1;
    QTest::newRow("too short") << block({"\\VarFileInfo\\Translation", "040704e", ""}) << -1 << -1;
    // Eight characters long, so the length alone does not rule it out. A number parser that
    // accepts a 0x prefix would read the first half as 7.
    QTest::newRow("no hex digits")
        << block({"\\VarFileInfo\\Translation", "0x0704e4", ""}) << -1 << -1;
    // Six Arabic-Indic digits and e4 are again eight characters, and a digit test that covers all
    // of Unicode would accept them as 040704e4.
    QTest::newRow("digits of another script")
        << block({"\\VarFileInfo\\Translation", "\u0660\u0664\u0660\u0667\u0660\u0664e4", ""}) << -1
        << -1;
}

void tst_VersionInfo::readsTheFirstTranslation()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, language);
    QFETCH(int, codePage);
    const auto info = VersionInfo::fromBlock(bytes);
    // A block without a usable translation is still a valid block; only firstTranslation comes
    // back empty.
    QVERIFY(info);
    const auto translation = info->firstTranslation();
    QCOMPARE(translation ? int(translation->language) : -1, language);
    QCOMPARE(translation ? int(translation->codePage) : -1, codePage);
}

void tst_VersionInfo::rejectsDamagedBlocks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray whole = block({"\\VarFileInfo\\Translation", "040704e4", ""});
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("magic without its NUL") << whole.left(int(sizeof about::VersionBlockMagic) - 1);
    // The last byte is the NUL of the empty text, which is the end mark.
    QTest::newRow("no end mark") << whole.chopped(1);
    QTest::newRow("path without a value") << block({"\\VarFileInfo\\Translation"});
    // Stops after 0407, in the middle of the value.
    QTest::newRow("value without its NUL") << whole.left(whole.indexOf("040704e4") + 4);
}

void tst_VersionInfo::rejectsDamagedBlocks()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!VersionInfo::fromBlock(bytes));
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_VersionInfo)
#include "tst_VersionInfo.moc"
