// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/VerLabel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The running test program serves as its own fixture: its version block must hold FileVersion
// 1.2.3 and ProductName Probe-Etikett, and the captions expected below depend on both.
QString ownFile()
{
    return QCoreApplication::applicationFilePath();
}

QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    // qFatal ends the whole run, since QVERIFY would need a void function to return from.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(fileName));
    return file.readAll();
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // A short write counts as a failure too. The file is closed when the function returns, so
    // callers can read it back at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
}

// This program's file with one text of its version block replaced by
// another of the same length.
QByteArray ownFileWith(const QByteArray &from, const QByteArray &to)
{
    // Equal lengths keep every later byte at its offset, so the patched copy differs from the
    // program only in that text.
    Q_ASSERT(from.size() == to.size());
    QByteArray image = readAll(ownFile());
    if (!image.contains(from))
        qFatal("%s is not in the program file", from.constData());
    // Replaces every occurrence, not just the first.
    return image.replace(from, to);
}

} // namespace

class tst_VerLabel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the other slots, and a failure here skips them, so they can use
    // m_dir without checking it.
    void initTestCase();
    void startsEmptyAndFillsInFromAFile();
    void showsTheStringOfEachResource_data();
    void showsTheStringOfEachResource();
    void isEmptyWithoutBlockOrTranslation_data();
    void isEmptyWithoutBlockOrTranslation();
    void readsTheFileOnlyWhenAPropertyChanges();

private:
    // Shared by the tests, so each file in it needs its own name; the folder is deleted with the
    // test object.
    QTemporaryDir m_dir;
};

void tst_VerLabel::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void tst_VerLabel::startsEmptyAndFillsInFromAFile()
{
    TVerLabel label;
    QCOMPARE(label.VersionResource(), TVerLabel::vrFileVersion);
    QCOMPARE(label.ResourceKey(), QStringLiteral("FileVersion"));
    QCOMPARE(label.FileName(), QString());
    QCOMPARE(label.text(), QString());

    label.setFileName(ownFile());
    QCOMPARE(label.text(), QStringLiteral("1.2.3"));
}

void tst_VerLabel::showsTheStringOfEachResource_data()
{
    QTest::addColumn<TVerLabel::TVersionResource>("resource");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");

    // Expected when the block is readable but lacks the requested string, unlike the empty text
    // for a file without block or translation.
    const QString missing = QStringLiteral(" - ");
    QTest::newRow("company") << TVerLabel::vrCompanyName << "CompanyName" << missing;
    QTest::newRow("description") << TVerLabel::vrFileDescription << "FileDescription" << missing;
    QTest::newRow("file version") << TVerLabel::vrFileVersion << "FileVersion"
                                  << "1.2.3";
    QTest::newRow("internal name") << TVerLabel::vrInternalName << "InternalName" << missing;
    QTest::newRow("copyright") << TVerLabel::vrLegalCopyright << "LegalCopyright" << missing;
    QTest::newRow("original name")
        << TVerLabel::vrOriginalFilename << "OriginalFilename" << missing;
    QTest::newRow("product name") << TVerLabel::vrProductName << "ProductName"
                                  << "Probe-Etikett";
    QTest::newRow("product version") << TVerLabel::vrProductVersion << "ProductVersion" << missing;
    QTest::newRow("comments") << TVerLabel::vrComments << "Comments" << missing;
}

void tst_VerLabel::showsTheStringOfEachResource()
{
    QFETCH(TVerLabel::TVersionResource, resource);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    TVerLabel label;
    label.setFileName(ownFile());
    // Here the resource is set after the file name; the tests below set it first, so both orders
    // are covered.
    label.setVersionResource(resource);
    QCOMPARE(label.ResourceKey(), key);
    QCOMPARE(label.text(), caption);
}

void tst_VerLabel::isEmptyWithoutBlockOrTranslation_data()
{
    QTest::addColumn<QString>("fileName");

    const QString notElf = m_dir.filePath(QStringLiteral("text"));
    writeFile(notElf, "ProductName Probe-Etikett\n");
    const QString noTranslation = m_dir.filePath(QStringLiteral("no-translation"));
    // With its key misspelled, the translation entry can't be found, although the ProductName
    // string is still there.
    writeFile(noTranslation,
              ownFileWith("\\VarFileInfo\\Translation", "\\VarFileInfo\\Xranslation"));

    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("missing"));
    QTest::newRow("no program file") << notElf;
    QTest::newRow("folder") << m_dir.path();
    QTest::newRow("no translation") << noTranslation;
}

void tst_VerLabel::isEmptyWithoutBlockOrTranslation()
{
    QFETCH(QString, fileName);
    TVerLabel label;
    // The program's block does have a ProductName, so an empty text can't come from a missing
    // string.
    label.setVersionResource(TVerLabel::vrProductName);
    label.setFileName(fileName);
    QCOMPARE(label.text(), QString());
}

void tst_VerLabel::readsTheFileOnlyWhenAPropertyChanges()
{
    const QString fileName = m_dir.filePath(QStringLiteral("changing"));
    writeFile(fileName, readAll(ownFile()));
    TVerLabel label;
    label.setVersionResource(TVerLabel::vrProductName);
    label.setFileName(fileName);
    QCOMPARE(label.text(), QStringLiteral("Probe-Etikett"));

    writeFile(fileName, ownFileWith("Probe-Etikett", "Neues-Etikett"));
    // Both setters get the values already in place, so the label must keep the old text although
    // the file now says Neues-Etikett.
    label.setFileName(fileName);
    label.setVersionResource(TVerLabel::vrProductName);
    QCOMPARE(label.text(), QStringLiteral("Probe-Etikett"));

    // Going to another resource and back makes two real changes, and the second must show the new
    // file content.
    label.setVersionResource(TVerLabel::vrFileVersion);
    label.setVersionResource(TVerLabel::vrProductName);
    QCOMPARE(label.text(), QStringLiteral("Neues-Etikett"));
}

QTEST_MAIN(tst_VerLabel)
#include "tst_VerLabel.moc"
