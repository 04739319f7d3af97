// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Litres.h"

#include <QTest>

// Checks how typed litre amounts are read, put into the written form of the chooser's items, and
// matched with the fixed table. Rows of text go through the free functions, which answer with an
// optional, and a refused amount is turned into 0 or an empty string so that one comparison serves
// both good and bad rows. The last test ties the item texts to the table by index and sends each
// item through the typed path as well.
class TestLitres : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedAmounts_data();
    void typedAmounts();
    void typedTextsTakeTheItemsForm_data();
    void typedTextsTakeTheItemsForm();
    void itemsKeepTheirIndexes();
};

void TestLitres::typedAmounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("litres"); // 0 for a bad amount

    QTest::newRow("a pint with a point") << "0.568" << 0.568f;
    QTest::newRow("a pint with a comma") << "0,568" << 0.568f;
    QTest::newRow("whole litres") << "1" << 1.0f;
    QTest::newRow("no whole digit") << ",5" << 0.5f;
    QTest::newRow("the least amount") << "0,01" << 0.01f;
    // Both ends of the range are allowed, so 5 and 0,01 pass while 5,001 and 0,009 below do not.
    QTest::newRow("the most") << "5" << 5.0f;
    QTest::newRow("the most, three decimals") << "5,000" << 5.0f;
    QTest::newRow("leading zeros") << "005" << 5.0f;
    QTest::newRow("blanks around") << " 0,75 " << 0.75f;

    QTest::newRow("more than 5") << "5,001" << 0.0f;
    // As long as "5,000" above, so the value 12 and not the length must refuse it.
    QTest::newRow("far more than 5") << "00012" << 0.0f;
    QTest::newRow("less than 0,01") << "0,009" << 0.0f;
    QTest::newRow("zero") << "0" << 0.0f;
    QTest::newRow("four decimals") << "0,5000" << 0.0f;
    QTest::newRow("letters") << "abc" << 0.0f;
    QTest::newRow("empty") << "" << 0.0f;
    QTest::newRow("only a comma") << "," << 0.0f;
    QTest::newRow("no decimals after the comma") << "1," << 0.0f;
    QTest::newRow("two separators") << "1,5.0" << 0.0f;
    QTest::newRow("a sign") << "-1" << 0.0f;
    QTest::newRow("an exponent") << "1e0" << 0.0f;
    QTest::newRow("a blank inside") << "0, 5" << 0.0f;
    // U+0661 is the Arabic-Indic digit one. Unicode counts it as a digit, yet only 0 to 9 are
    // taken here.
    QTest::newRow("digits of another script") << QStringLiteral("\u0661") << 0.0f;
}

void TestLitres::typedAmounts()
{
    QFETCH(QString, text);
    QFETCH(float, litres);
    QCOMPARE(readTypedLitres(text).value_or(0.0f), litres);
    // Both readers must agree on every row. 0 can stand for a refusal because it lies below the
    // least amount and is never a valid result.
    QCOMPARE(litresOf(text).value_or(0.0f), litres);
}

void TestLitres::typedTextsTakeTheItemsForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // empty for a bad amount

    QTest::newRow("a point") << "1.5"
                             << "1,5";
    QTest::newRow("no whole digit") << ",5"
                                    << "0,5";
    QTest::newRow("whole litres") << "2"
                                  << "2,0";
    QTest::newRow("trailing and leading zeros") << "002,250"
                                                << "2,25";
    QTest::newRow("three decimals") << "0.568"
                                    << "0,568";
    QTest::newRow("the least amount") << "0,01"
                                      << "0,01";
    QTest::newRow("four decimals") << "0,1234"
                                   << "";
    QTest::newRow("more than 5") << "5,5"
                                 << "";
}

void TestLitres::typedTextsTakeTheItemsForm()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(typedLitresText(typed).value_or(QString()), shown);
    // The rewritten text must read back as the same amount: "002,250" becomes "2,25", and both
    // give 2.25.
    if (!shown.isEmpty())
        QCOMPARE(readTypedLitres(shown), readTypedLitres(typed));
}

// The first ten items and their amounts stay where stored choices and
// tests expect them; the new ones follow.
void TestLitres::itemsKeepTheirIndexes()
{
    const QStringList texts = litresItemTexts();
    QCOMPARE(texts.size(), static_cast<qsizetype>(LitresTable.size()));
    QCOMPARE(texts.mid(0, 10), (QStringList{"0,02", "0,04", "0,1", "0,15", "0,2", "0,25", "0,3",
                                            "0,33", "0,4", "0,5"}));
    QCOMPARE(texts.mid(10), (QStringList{"0,568", "0,75", "1,0"}));
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(litresOf(texts[i]), std::optional<float>(LitresTable.at(std::size_t(i))));
        // An item must fit the length allowed for typing, or its text could not be entered by
        // hand.
        QVERIFY(texts[i].size() <= TypedLitresMaxLength);
        QCOMPARE(typedLitresText(texts[i]), std::optional<QString>(texts[i]));
    }
}

QTEST_APPLESS_MAIN(TestLitres)
#include "tst_Litres.moc"
