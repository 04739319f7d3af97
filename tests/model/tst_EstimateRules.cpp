// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EstimateRules.h"
#include "model/PerMille.h"

#include <QTest>
#include <cmath>

using model::BodyWater;
using model::EstimateRules;

// Checks the rules behind a blood alcohol estimate: the body water factor under three methods, the
// line that describes the chosen rules, and the reading of typed values. Most tests are tables,
// where a slot ending in _data fills the rows and its namesake runs once for each. One test
// instead follows a worked example through PerMilleModel, from the person to the texts of the
// curve. The enums are declared as metatypes so that they can travel through the table columns.
Q_DECLARE_METATYPE(TSex)
Q_DECLARE_METATYPE(model::BodyWater)

class TestEstimateRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name without the ending. Column names and types
    // here must match the QFETCH lines there.
    void bodyWaterFactor_data();
    void bodyWaterFactor();
    void workedWatsonCheck();
    void rulesLine_data();
    void rulesLine();
    void readElimination_data();
    void readElimination();
    void readDeficit();
};

void TestEstimateRules::bodyWaterFactor_data()
{
    QTest::addColumn<TSex>("sex");
    QTest::addColumn<int>("age");
    QTest::addColumn<int>("cm");
    QTest::addColumn<int>("kg");
    QTest::addColumn<BodyWater>("bodyWater");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("bounded");

    const TSex man = TSex::Men;
    const TSex woman = TSex::Woman;
    // The factors worked out from the published equations.
    QTest::newRow("Widmark man") << man << 40 << 175 << 80 << BodyWater::Widmark << 0.7 << false;
    // Extreme age, height and weight leave this factor at 0.6, as they do not enter the Widmark
    // value.
    QTest::newRow("Widmark woman")
        << woman << 99 << 230 << 40 << BodyWater::Widmark << 0.6 << false;
    QTest::newRow("Watson man young short light")
        << man << 14 << 120 << 40 << BodyWater::Watson << 0.905017 << false;
    QTest::newRow("Watson man old tall heavy")
        << man << 99 << 230 << 200 << BodyWater::Watson << 0.560259 << false;
    QTest::newRow("Watson woman young short light")
        << woman << 14 << 120 << 40 << BodyWater::Watson << 0.678991 << false;
    QTest::newRow("Watson woman old tall heavy")
        << woman << 99 << 230 << 200 << BodyWater::Watson << 0.473497 << false;
    // The computed factor falls below 0.40, so it is raised to that bound and reported as bounded.
    // The upper bound in the table is 0.95.
    QTest::newRow("Watson woman short heavy below the bound")
        << woman << 40 << 120 << 200 << BodyWater::Watson << 0.40 << true;
    QTest::newRow("Watson man tall light above the bound")
        << man << 20 << 230 << 40 << BodyWater::Watson << 0.95 << true;
    QTest::newRow("Seidl man short light")
        << man << 14 << 120 << 40 << BodyWater::Seidl << 0.679080 << false;
    QTest::newRow("Seidl man tall heavy")
        << man << 99 << 230 << 200 << BodyWater::Seidl << 0.417240 << false;
    QTest::newRow("Seidl woman short light")
        << woman << 14 << 120 << 40 << BodyWater::Seidl << 0.590310 << false;
    QTest::newRow("Seidl woman tall heavy below the bound")
        << woman << 99 << 230 << 200 << BodyWater::Seidl << 0.40 << true;
    // The equation gives a value below zero here. Dividing by it would turn the concentration
    // negative, so the lower bound has to catch this as well.
    QTest::newRow("Seidl woman short heavy is negative")
        << woman << 40 << 120 << 200 << BodyWater::Seidl << 0.40 << true;
    QTest::newRow("Seidl man tall light above the bound")
        << man << 20 << 230 << 40 << BodyWater::Seidl << 0.95 << true;
    // Seidl takes no age: any age gives the same factor.
    QTest::newRow("Seidl woman of 25")
        << woman << 25 << 165 << 60 << BodyWater::Seidl << 0.662360 << false;
    QTest::newRow("Seidl woman of 90")
        << woman << 90 << 165 << 60 << BodyWater::Seidl << 0.662360 << false;
}

void TestEstimateRules::bodyWaterFactor()
{
    QFETCH(TSex, sex);
    QFETCH(int, age);
    QFETCH(int, cm);
    QFETCH(int, kg);
    QFETCH(BodyWater, bodyWater);
    QFETCH(double, factor);
    QFETCH(bool, bounded);

    EstimateRules rules;
    rules.bodyWater = bodyWater;
    rules.age = age;
    rules.heightCm = cm;
    // Sex and weight are passed on their own, while age and height travel in the rules.
    const model::BodyWaterFactor found = model::bodyWaterFactor(sex, kg, rules);
    // The table gives six decimals, so half a unit of the last one, 0.0000005, is the most that
    // rounding can explain.
    QVERIFY2(std::fabs(static_cast<double>(found.r) - factor) < 5e-7,
             qPrintable(QString::number(static_cast<double>(found.r), 'f', 7)));
    QCOMPARE(found.bounded, bounded);
}

// A man of 32 years, 186 cm and 96 kg with 19,6 g under Watson.
void TestEstimateRules::workedWatsonCheck()
{
    PerMilleModel model;
    model.Person() = {TSex::Men, 96};
    model.Rules().bodyWater = BodyWater::Watson;
    model.Rules().age = 32;
    model.Rules().heightCm = 186;
    // Scaling, rounding and dividing reduces the factor to four decimals, so that it can be
    // compared with a short literal.
    QCOMPARE(std::round(static_cast<double>(model.Factor().r) * 10000) / 10000, 0.7096);
    // Grams over weight times factor: 19.6 / (96 × 0.7096) is about 0.2877.
    const long double peak = 19.6L / (96 * model.Factor().r);
    QCOMPARE(std::round(static_cast<double>(peak) * 10000) / 10000, 0.2877);

    // 19,6 g in slot 0; with 30 minutes the peak less half an hour's 0,05.
    model.SetMaxAtMinutes(30);
    // Read as litres at 100 percent, this is 24.84 ml of pure alcohol, and at 0.789 g per ml that
    // makes 19.6 g.
    model.AddDrink(0, 0.0248415716f, 100.0f);
    model.ComputeCurve();
    // The default rate of 0,10 per hour takes 0.05 in each half hour: 0.2877 - 0.05 = 0.2377 is
    // shown as 0,24, and the next entry, 0.1877, as 0,19.
    QCOMPARE(model.CurveTexts().at(1), "0,24");
    QCOMPARE(model.CurveTexts().at(2), "0,19");
}

void TestEstimateRules::rulesLine_data()
{
    // Held as the number behind the enum: 0 is Widmark, 1 Watson and 2 Seidl. The rate is in
    // hundredths, so 15 reads 0,15, and the deficit is in percent.
    QTest::addColumn<int>("bodyWater");
    QTest::addColumn<int>("elimination");
    QTest::addColumn<int>("deficit");
    QTest::addColumn<bool>("bounded");
    QTest::addColumn<QString>("line");

    // Rules left at their defaults give an empty line, so there is nothing to show.
    QTest::newRow("defaults") << 0 << 10 << 0 << false << "";
    QTest::newRow("Watson, rate and deficit")
        << 1 << 15 << 10 << false << "Watson, 0,15 \u2030/h, Defizit 10 %";
    // Once one value differs, the method and the rate are both named, even when the method is
    // still the default. A deficit of 0 is left out.
    QTest::newRow("Widmark with a faster rate")
        << 0 << 20 << 0 << false << "Widmark, 0,20 \u2030/h";
    QTest::newRow("Seidl bounded")
        << 2 << 10 << 0 << true << "Seidl, 0,10 \u2030/h, Faktor begrenzt";
    QTest::newRow("slowest rate") << 0 << 5 << 30 << false
                                  << "Widmark, 0,05 \u2030/h, Defizit 30 %";
}

void TestEstimateRules::rulesLine()
{
    QFETCH(int, bodyWater);
    QFETCH(int, elimination);
    QFETCH(int, deficit);
    QFETCH(bool, bounded);
    QFETCH(QString, line);

    EstimateRules rules;
    rules.bodyWater = static_cast<BodyWater>(bodyWater);
    rules.elimination = elimination;
    rules.deficit = deficit;
    QCOMPARE(QString::fromStdString(model::rulesLine(rules, bounded)), line);
    // Ties the two functions together: in these rows the line is empty exactly when the rules
    // count as default.
    QCOMPARE(model::isDefault(rules), line.isEmpty());
}

void TestEstimateRules::readElimination_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hundredths"); // -1: refused

    QTest::newRow("comma") << "0,15" << 15;
    QTest::newRow("point") << "0.15" << 15;
    // A single decimal means tenths, so 0,2 is 20 hundredths and not 2.
    QTest::newRow("one decimal") << "0,2" << 20;
    QTest::newRow("blanks around") << " 0,12 " << 12;
    QTest::newRow("no leading zero") << ",3" << 30;
    QTest::newRow("lowest") << "0,05" << 5;
    // Together with the rows around it this marks the lower edge: 5 hundredths pass and 4 do not.
    // At the upper end 30 passes and 31 is refused.
    QTest::newRow("below") << "0,04" << -1;
    QTest::newRow("above") << "0,31" << -1;
    QTest::newRow("whole number") << "1" << -1;
    // A third decimal is refused rather than rounded to 0,15 or 0,16.
    QTest::newRow("three decimals") << "0,155" << -1;
    QTest::newRow("two separators") << "0,1,5" << -1;
    QTest::newRow("sign") << "-0,10" << -1;
    QTest::newRow("separator only") << "," << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("word") << "schnell" << -1;
}

void TestEstimateRules::readElimination()
{
    QFETCH(QString, text);
    QFETCH(int, hundredths);
    const std::optional<int> read = model::readElimination(text.toStdString());
    // -1 can stand for a refusal because accepted values start at 5.
    QCOMPARE(read.value_or(-1), hundredths);
}

void TestEstimateRules::readDeficit()
{
    // Compared as an optional, because 0 is a valid deficit and must stay distinct from a refusal.
    QCOMPARE(model::readDeficit("0"), std::optional<int>(0));
    QCOMPARE(model::readDeficit(" 30"), std::optional<int>(30));
    QCOMPARE(model::readDeficit("15"), std::optional<int>(15));
    // Refused are values outside 0 to 30, decimals, a unit after the number, empty text and
    // hexadecimal notation, which must not pass as 16 or as a leading 0.
    for (const char *refused : {"31", "-1", "10,5", "10 %", "", "0x10"})
        QVERIFY2(!model::readDeficit(refused), refused);
}

QTEST_MAIN(TestEstimateRules)
#include "tst_EstimateRules.moc"
