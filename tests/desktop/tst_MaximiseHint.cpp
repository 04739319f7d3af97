// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/MaximiseHint.h"

#include <QtTest>

using desktop::MotifHints;

// Lets the struct be stored in a QVariant, which the test table's columns need.
Q_DECLARE_METATYPE(MotifHints)

class TestMaximiseHint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leavesOutResizingAndMaximising_data()
    {
        QTest::addColumn<MotifHints>("given");
        QTest::addColumn<MotifHints>("wanted");
        // Qt's hints for a window with title, menu, minimise and close.
        QTest::newRow("from Qt") << MotifHints{0x3, 0x2e, 0x3e, 0, 0}
                                 << MotifHints{0x3, 0x2c, 0x3e, 0, 0};
        // 0x3e without the bits 0x02 and 0x10 is 0x2c. The same two bits are added in the "all"
        // row, where 0x01 becomes 0x13.
        QTest::newRow("maximise offered")
            << MotifHints{0x1, 0x3e, 0, 0, 0} << MotifHints{0x1, 0x2c, 0, 0, 0};
        // With the "all" bit, the other bits are what is left out.
        QTest::newRow("all functions")
            << MotifHints{0x3, 0x1, 0x1, 0, 0} << MotifHints{0x3, 0x13, 0x1, 0, 0};
        // Flag 0x1 marks the functions as given. It is missing here, so the 0 does not count: the
        // functions become 0x2c and the flags 0x2 become 0x3.
        QTest::newRow("no functions given")
            << MotifHints{0x2, 0, 0x3e, 0, 0} << MotifHints{0x3, 0x2c, 0x3e, 0, 0};
        QTest::newRow("no hints") << MotifHints{} << MotifHints{0x1, 0x2c, 0, 0, 0};
    }

    void leavesOutResizingAndMaximising()
    {
        QFETCH(MotifHints, given);
        QFETCH(MotifHints, wanted);
        const MotifHints got = desktop::withoutUserResizing(given);
        // Compared field by field, so a failure names the field. Decorations, input mode and
        // status must come back as given.
        QCOMPARE(got.flags, wanted.flags);
        QCOMPARE(got.functions, wanted.functions);
        QCOMPARE(got.decorations, wanted.decorations);
        QCOMPARE(got.inputMode, wanted.inputMode);
        QCOMPARE(got.status, wanted.status);
    }
};

// The function only works on numbers, so no window or display is needed.
QTEST_GUILESS_MAIN(TestMaximiseHint)
#include "tst_MaximiseHint.moc"
