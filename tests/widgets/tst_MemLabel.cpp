// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/MemLabel.h"

#include "about/MemoryStatus.h"
#include "bridge/Locale.h"

#include <QtTest>

using about::MemoryStatus;

namespace {

// Checks a label that shows one memory figure in a chosen unit. initTestCase() replaces the source
// of the figures with a lambda that hands out m_status and counts its calls in m_reads, so tests
// must fill m_status before they create a label or change its settings. cleanup() clears both
// after each test function. A fixed German locale makes the captions independent of the machine's
// own settings.
constexpr std::uint64_t MiB = 1024 * 1024;

// Every figure different, so a label that shows the wrong one is caught.
MemoryStatus distinctFigures()
{
    MemoryStatus status;
    status.memoryLoad = 37;
    status.totalPhys = 64 * MiB;
    // Half a unit, and below it one byte less: 1536 / 1024 is 1.5 and shows as 2 KB, while 1535
    // shows as 1 KB.
    status.availPhys = 1536;
    status.totalPageFile = 3 * MiB / 2;
    status.availPageFile = 1535;
    // The value must be 64 bits wide before the shift, as a 32-bit int cannot hold 2 to the 47th.
    status.totalVirtual = std::uint64_t{1} << 47;
    // 2.5 MB tells rounding half up (3) from rounding half to even (2), which 1.5 MB cannot, as
    // both give 2.
    status.availVirtual = 5 * MiB / 2;
    return status;
}

} // namespace

class tst_MemLabel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void formatsTheChosenFigure_data();
    void formatsTheChosenFigure();
    void usesTheUsersThousandsSeparator();
    void readsTheFiguresOnlyAtCreationAndOnChange();
    void keepsItsRightEdgeWhenRightJustified();

private:
    int m_reads = 0;
    MemoryStatus m_status;
};

void tst_MemLabel::initTestCase()
{
    bridge::setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    about::setMemoryStatusSourceForTesting([this] {
        ++m_reads;
        return m_status;
    });
}

void tst_MemLabel::cleanup()
{
    m_status = MemoryStatus();
    m_reads = 0;
}

void tst_MemLabel::formatsTheChosenFigure_data()
{
    QTest::addColumn<TMemLabel::TMemInfos>("memInfo");
    QTest::addColumn<TMemLabel::TSizes>("size");
    QTest::addColumn<QString>("caption");

    QTest::newRow("64 MB in KB") << TMemLabel::dwTotalPhys << TMemLabel::KByte << "65.536 KB";
    QTest::newRow("64 MB in MB") << TMemLabel::dwTotalPhys << TMemLabel::MByte << "64 MB";
    QTest::newRow("64 MB in bytes") << TMemLabel::dwTotalPhys << TMemLabel::Byte << "67.108.864 B";
    QTest::newRow("1.5 KB rounds up") << TMemLabel::dwAvailPhys << TMemLabel::KByte << "2 KB";
    QTest::newRow("just below 1.5 KB rounds down")
        << TMemLabel::dwAvailPageFile << TMemLabel::KByte << "1 KB";
    QTest::newRow("1.5 MB rounds up") << TMemLabel::dwTotalPageFile << TMemLabel::MByte << "2 MB";
    QTest::newRow("2.5 MB rounds up") << TMemLabel::dwAvailVirtual << TMemLabel::MByte << "3 MB";
    QTest::newRow("128 TB in bytes, every digit")
        << TMemLabel::dwTotalVirtual << TMemLabel::Byte << "140.737.488.355.328 B";
    // The load is a percentage, so the chosen size leaves it alone: no divisor and no byte unit.
    QTest::newRow("load in KB") << TMemLabel::dwMemoryLoad << TMemLabel::KByte << "37 %";
    QTest::newRow("load in bytes") << TMemLabel::dwMemoryLoad << TMemLabel::Byte << "37 %";
}

void tst_MemLabel::formatsTheChosenFigure()
{
    QFETCH(TMemLabel::TMemInfos, memInfo);
    QFETCH(TMemLabel::TSizes, size);
    QFETCH(QString, caption);
    m_status = distinctFigures();
    TMemLabel label;
    label.setSize(size);
    label.setMemInfo(memInfo);
    QCOMPARE(label.text(), caption);
}

void tst_MemLabel::usesTheUsersThousandsSeparator()
{
    m_status = distinctFigures();
    bridge::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const TMemLabel label;
    // Restored before the check, because a failing QCOMPARE leaves the function at once; it also
    // shows that the finished text keeps its comma.
    bridge::setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(label.text(), QStringLiteral("65,536 KB"));
}

void tst_MemLabel::readsTheFiguresOnlyAtCreationAndOnChange()
{
    m_status.totalPhys = 64 * MiB;
    TMemLabel label;
    QCOMPARE(m_reads, 1);
    QCOMPARE(label.Size(), TMemLabel::KByte);
    QCOMPARE(label.MemInfo(), TMemLabel::dwTotalPhys);
    QCOMPARE(label.Divisor(), 1024u);
    QCOMPARE(label.UnitText(), QStringLiteral(" KB"));
    QCOMPARE(label.text(), QStringLiteral("65.536 KB"));

    // The figure doubles behind the label's back: setting equal values and repainting must neither
    // read it nor change the text.
    m_status.totalPhys = 128 * MiB;
    label.setSize(TMemLabel::KByte);
    label.setMemInfo(TMemLabel::dwTotalPhys);
    label.repaint();
    QCOMPARE(m_reads, 1);
    QCOMPARE(label.text(), QStringLiteral("65.536 KB"));

    label.setSize(TMemLabel::MByte);
    QCOMPARE(m_reads, 2);
    QCOMPARE(label.Divisor(), 1048576u);
    QCOMPARE(label.UnitText(), QStringLiteral(" MB"));
    QCOMPARE(label.text(), QStringLiteral("128 MB"));
    label.setMemInfo(TMemLabel::dwAvailPhys);
    QCOMPARE(m_reads, 3);
}

void tst_MemLabel::keepsItsRightEdgeWhenRightJustified()
{
    QWidget parent;
    m_status.totalPhys = 1024;
    auto *label = new TMemLabel(&parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setDesignGeometry({232, 169, 50, 13});
    const int narrow = label->width();
    // 232 + 50 gives 282; QRect::right() is one less than x + width, hence the + 1.
    QCOMPARE(label->geometry().right() + 1, 282);

    m_status.totalPhys = 64 * 1024 * MiB;
    label->setSize(TMemLabel::Byte);
    QVERIFY(label->width() > narrow);
    QCOMPARE(label->geometry().right() + 1, 282);
    QCOMPARE(label->width(), label->sizeHint().width());
}

QTEST_MAIN(tst_MemLabel)
#include "tst_MemLabel.moc"
