// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/MemoryStatus.h"

#include <QtTest>

using about::KernelMemory;
using about::MemoryStatus;

namespace {

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t GiB = KiB * KiB * KiB;

// Free and buffer memory add up to 1.5 GiB, well away from the 6 GiB that Meminfo calls available,
// so a result shows which source it came from.
KernelMemory eightGiB()
{
    KernelMemory kernel;
    kernel.totalRam = 8 * GiB;
    kernel.freeRam = 1 * GiB;
    kernel.bufferRam = GiB / 2;
    kernel.totalSwap = 2 * GiB;
    kernel.freeSwap = GiB;
    kernel.addressSpace = std::uint64_t{1} << 47;
    return kernel;
}

// The kB here are units of 1024 bytes: 8388608 kB is 8 GiB and 6291456 kB is 6 GiB, in line with
// the totals of eightGiB().
const QByteArray Meminfo = "MemTotal:        8388608 kB\n"
                           "MemFree:         1048576 kB\n"
                           "MemAvailable:    6291456 kB\n"
                           "SwapTotal:       2097152 kB\n";
// VmPeak stands first with a larger figure, so picking the wrong line would show; VmSize is 256
// MiB.
const QByteArray SelfStatus = "Name:\ttst_MemoryStatus\n"
                              "VmPeak:\t  300000 kB\n"
                              "VmSize:\t  262144 kB\n";

} // namespace

class tst_MemoryStatus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void combinesKernelFiguresAndProcTexts();
    void fallsBackWhenTheTextsLackAFigure_data();
    void fallsBackWhenTheTextsLackAFigure();
    void roundsTheLoadToTheNearestPercent_data();
    void roundsTheLoadToTheNearestPercent();
    void figuresOfThisSystemAreConsistent();
};

void tst_MemoryStatus::combinesKernelFiguresAndProcTexts()
{
    const MemoryStatus status = about::memoryStatusFrom(eightGiB(), Meminfo, SelfStatus);
    QCOMPARE(status.totalPhys, 8 * GiB);
    QCOMPARE(status.availPhys, 6 * GiB); // MemAvailable, not free + buffers
    // 2 of 8 GiB are in use, which is 25 %.
    QCOMPARE(status.memoryLoad, 25u);
    QCOMPARE(status.totalPageFile, 10 * GiB);
    // The page file figures count RAM and swap together: 6 GiB available plus 1 GiB of free swap.
    QCOMPARE(status.availPageFile, 7 * GiB);
    QCOMPARE(status.totalVirtual, std::uint64_t{1} << 47);
    QCOMPARE(status.availVirtual, (std::uint64_t{1} << 47) - 256 * KiB * KiB);
}

void tst_MemoryStatus::fallsBackWhenTheTextsLackAFigure_data()
{
    QTest::addColumn<QByteArray>("meminfo");
    QTest::addColumn<QByteArray>("selfStatus");
    QTest::addColumn<quint64>("availPhys");
    QTest::addColumn<quint64>("availVirtual");

    const quint64 freeAndBuffers = GiB + GiB / 2;
    const quint64 wholeSpace = std::uint64_t{1} << 47;
    QTest::newRow("no texts") << QByteArray() << QByteArray() << freeAndBuffers << wholeSpace;
    // The whole key up to the colon has to match, not just its beginning.
    QTest::newRow("a key that only starts alike")
        << QByteArray("MemAvailableX:  5 kB\n") << QByteArray("VmSizeX:\t5 kB\n") << freeAndBuffers
        << wholeSpace;
    QTest::newRow("no unit") << QByteArray("MemAvailable:   6291456\n")
                             << QByteArray("VmSize:\t262144\n") << freeAndBuffers << wholeSpace;
    QTest::newRow("not a number") << QByteArray("MemAvailable:   lots kB\n")
                                  << QByteArray("VmSize:\t-1 kB\n") << freeAndBuffers << wholeSpace;
    // The number itself still fits 64 bits as 2^64 - 1, but multiplying it by 1024 does not.
    QTest::newRow("too large for bytes") << QByteArray("MemAvailable: 18446744073709551615 kB\n")
                                         << QByteArray() << freeAndBuffers << wholeSpace;
    // Both figures are readable but exceed their totals, so they are limited instead of dropped:
    // available memory to the 8 GiB installed, free address space to 0 rather than wrapping below
    // it. The texts also end without a line break.
    QTest::newRow("more than there is")
        << QByteArray("MemAvailable: 99999999999 kB") << QByteArray("VmSize:\t999999999999 kB")
        << quint64{8 * GiB} << quint64{0};
}

void tst_MemoryStatus::fallsBackWhenTheTextsLackAFigure()
{
    QFETCH(QByteArray, meminfo);
    QFETCH(QByteArray, selfStatus);
    QFETCH(quint64, availPhys);
    QFETCH(quint64, availVirtual);
    const MemoryStatus status = about::memoryStatusFrom(eightGiB(), meminfo, selfStatus);
    // QCOMPARE wants the same type on both sides, and std::uint64_t and quint64 can be different
    // types of equal size.
    QCOMPARE(quint64{status.availPhys}, availPhys);
    QCOMPARE(quint64{status.availVirtual}, availVirtual);
    QVERIFY(status.memoryLoad <= 100);
}

void tst_MemoryStatus::roundsTheLoadToTheNearestPercent_data()
{
    QTest::addColumn<quint64>("total");
    QTest::addColumn<quint64>("available");
    QTest::addColumn<uint>("load");

    QTest::newRow("none in use") << quint64{1000} << quint64{1000} << 0u;
    QTest::newRow("all in use") << quint64{1000} << quint64{0} << 100u;
    QTest::newRow("12.4 %") << quint64{1000} << quint64{876} << 12u;
    // 125 of 1000 in use is exactly 12.5 %, and the half rounds up; 124 in the row above rounds
    // down.
    QTest::newRow("12.5 %") << quint64{1000} << quint64{875} << 13u;
    // A total of zero must give a load of 0 and not a division by zero.
    QTest::newRow("no memory known") << quint64{0} << quint64{0} << 0u;
}

void tst_MemoryStatus::roundsTheLoadToTheNearestPercent()
{
    QFETCH(quint64, total);
    QFETCH(quint64, available);
    QFETCH(uint, load);
    KernelMemory kernel;
    // The text below gives kB, so the total is scaled to bytes to keep the ratio of the row.
    kernel.totalRam = total * KiB;
    const QByteArray meminfo = "MemAvailable: " + QByteArray::number(available) + " kB\n";
    QCOMPARE(about::memoryStatusFrom(kernel, meminfo, {}).memoryLoad, load);
}

void tst_MemoryStatus::figuresOfThisSystemAreConsistent()
{
    const MemoryStatus status = about::currentMemoryStatus();
    QVERIFY(status.totalPhys > 0);
    QVERIFY(status.availPhys <= status.totalPhys);
    QVERIFY(status.totalPageFile >= status.totalPhys);
    QVERIFY(status.availPageFile >= status.availPhys);
    QVERIFY(status.memoryLoad <= 100);
    QVERIFY(status.availVirtual > 0);
    // Strictly less, because the running test itself occupies address space.
    QVERIFY(status.availVirtual < status.totalVirtual);
}

QTEST_GUILESS_MAIN(tst_MemoryStatus)
#include "tst_MemoryStatus.moc"
