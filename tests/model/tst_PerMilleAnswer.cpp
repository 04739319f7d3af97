// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Locale.h"
#include "bridge/QtText.h"
#include "model/PerMilleAnswer.h"

#include <QTest>
#include <cmath>

namespace {

// A glass as PerMilleModel::AddDrink takes it: the half-hour slot it is drunk in, its litres and
// its strength in percent by volume. Half a litre at 5 % is 25 ml, the 19,725 g of alcohol worked
// with in rangeLines_data.
struct Drink {
    std::uint8_t slot;
    float litres;
    float strength;
};
using Drinks = QList<Drink>;

// A litre of wine: with 30 minutes a man of 80 kg peaks at 1,64 one slot on.
constexpr Drink wineAt(std::uint8_t slot)
{
    return {slot, 1.0f, 12.0f};
}

// Slots 0..96 from the given leading texts, the rest "0,00".
QStringList curveOf(const QString &leading, const QString &rest = QStringLiteral("0,00"))
{
    // SkipEmptyParts turns an empty text into an empty list, so curveOf("") consists of the rest
    // text alone; without it slot 0 would be an empty string. The list is filled up but not cut,
    // so a leading text that is too long is left to the size check in slotsOfTheCurve.
    QStringList texts = leading.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (texts.size() < PerMilleModel::SlotCount)
        texts.append(rest);
    return texts;
}

QStringList withLastSlot(QStringList texts, const QString &last)
{
    texts.last() = last;
    return texts;
}

// Puts a missing slot into the int columns of the tables as -1, which cannot be mistaken for a
// slot, since slots count from 0.
int slotOr(std::optional<int> slot)
{
    return slot.value_or(-1);
}

// The limit after this many steps of 0.1 from 0.8, as the window steps it.
float steppedLimit(int steps)
{
    // The sum is formed in long double but rounded to float at each step, so the error is carried
    // along. Adding steps * 0.1 in one go could round differently and miss the case the stepped
    // rows are there for.
    float limit = 0.8f;
    for (int i = 0; i < steps; ++i)
        limit = static_cast<float>(static_cast<long double>(limit) + 0.1L);
    return limit;
}

} // namespace

// Lets addColumn and QFETCH carry a Drinks value. The macro specialises a Qt template and so has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Drinks)

class TestPerMilleAnswer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void slotsOfTheCurve_data();
    void slotsOfTheCurve();
    void linesOfTheModel_data();
    void linesOfTheModel();
    void noDrinkNoLines();
    void rangeLines_data();
    void rangeLines();
    void limitText_data();
    void limitText();
};

// Fixes the locale for the whole run, so that the machine's own settings play no part. It runs
// once, before the first test, and a test that changes the locale has to put it back itself.
void TestPerMilleAnswer::initTestCase()
{
    bridge::setUserLocale(QLocale(QLocale::German, QLocale::Germany));
}

void TestPerMilleAnswer::slotsOfTheCurve_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<float>("limit");
    QTest::addColumn<int>("peak");
    QTest::addColumn<int>("below");
    QTest::addColumn<int>("zero");

    // With the limit 0.2, the 0,20 in slot 3 is on the line and 0,15 in slot 4 is the first below
    // it. The zero slot is the first padded 0,00, slot 7, and not slot 0, because it has to come
    // after the last alcohol.
    const QString bout = QStringLiteral("0,00 0,13 0,25 0,20 0,15 0,10 0,05");
    QTest::newRow("one bout, equal to the limit is not below")
        << curveOf(bout) << 0.2f << 2 << 4 << 7;
    // 0,75 in slot 4 is below 0.8, but 0,95 follows in slot 6. The answer is the slot from which
    // the curve stays below: slot 10, after the 0,80 in slot 9.
    QTest::newRow("a dip below the limit does not count")
        << curveOf("0,00 0,50 0,90 0,85 0,75 0,70 0,95 0,90 0,85 0,80 0,75 0,70") << 0.8f << 6 << 10
        << 12;
    QTest::newRow("a second bout that stays below the limit moves only the zero slot")
        << curveOf("0,00 0,90 0,85 0,80 0,75 0,05 0,00 0,30 0,25") << 0.8f << 1 << 4 << 9;
    QTest::newRow("first of two equal peaks")
        << curveOf("0,00 0,30 0,25 0,30 0,25") << 0.8f << 1 << 0 << 5;
    QTest::newRow("peak below the limit: below from slot 0")
        << curveOf(bout) << 0.8f << 2 << 0 << 7;
    QTest::newRow("at the limit in the last slot: never below")
        << curveOf("0,00 0,90", QStringLiteral("0,80")) << 0.8f << 1 << -1 << -1;
    QTest::newRow("alcohol in the last slot: never 0,00")
        << curveOf("0,00 0,50", QStringLiteral("0,01")) << 0.8f << 1 << 0 << -1;
    QTest::newRow("0,00 only in the last slot")
        << withLastSlot(curveOf("0,00", QStringLiteral("0,40")), QStringLiteral("0,00")) << 0.3f
        << 1 << 96 << 96;
    // Without alcohol there is no peak, while the other two answers hold from slot 0.
    QTest::newRow("flat curve") << curveOf("") << 0.8f << -1 << 0 << 0;
    // 0.8 stepped up once lies above 0.9 in single precision; the line is
    // drawn at 0.9 all the same, and so 0,90 is on it, not below it.
    QTest::newRow("a stepped limit compares as its line")
        << curveOf("0,00 0,95 0,90 0,85") << steppedLimit(1) << 1 << 3 << 4;
    // A comparison with the bare 0.25 would pass over the 0,28 in slot 2 and answer slot 3.
    QTest::newRow("0.25 is drawn at 0.3, so 0,28 is below")
        << curveOf("0,00 0,33 0,28 0,23") << 0.25f << 1 << 2 << 4;
}

void TestPerMilleAnswer::slotsOfTheCurve()
{
    QFETCH(QStringList, texts);
    QFETCH(float, limit);
    QCOMPARE(texts.size(), PerMilleModel::SlotCount);

    // The curve goes to answerCurve in whole hundredths, so that being equal to the limit is
    // exact. lround is needed because a parsed value times 100 may land just beside the integer,
    // and cutting it could turn 0,28 into 27.
    std::vector<long> hundredths;
    for (const QString &text : texts)
        hundredths.push_back(std::lround(parsePerMille(text.toStdString()) * 100));
    const CurveAnswer answer = answerCurve(hundredths, limit);
    QTEST(slotOr(answer.peakSlot), "peak");
    QTEST(slotOr(answer.belowLimitSlot), "below");
    QTEST(slotOr(answer.zeroSlot), "zero");
}

void TestPerMilleAnswer::linesOfTheModel_data()
{
    QTest::addColumn<Drinks>("drinks");
    QTest::addColumn<int>("startHour");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QStringList>("lines");

    // The wine's 1,64 falls by 0,05 a slot: 0,79 in slot 18, 0,00 in slot 34.
    QTest::newRow("one bout") << Drinks{wineAt(0)} << 12 << 30
                              << QStringList{"Höchstwert: 1,64 ‰ um 12:30", "Unter 0,8 ‰ ab: 21:00",
                                             "0,00 ‰ ab: 05:00 (+1 Tag)"};
    // Slot 20 holds 0,69, below the limit; the second glass peaks at
    // 0,64 + 1,69 = 2,33 in slot 21 and falls below 0,8 in slot 52.
    QTest::newRow("two bouts with a dip below the limit")
        << Drinks{wineAt(0), wineAt(20)} << 12 << 30
        << QStringList{"Höchstwert: 2,33 ‰ um 22:30", "Unter 0,8 ‰ ab: 14:00 (+1 Tag)",
                       "0,00 ‰ ab: 22:00 (+1 Tag)"};
    // 19,725 g over 56 kg is 0,35, less 0,10 for the hour up to the peak: 0,25 in slot 2. At 0,05
    // a slot it is gone in slot 7, 15:30.
    QTest::newRow("peak below the limit")
        << Drinks{{0, 0.5f, 5.0f}} << 12 << 60
        << QStringList{"Höchstwert: 0,25 ‰ um 13:00", "Unter 0,8 ‰: durchgehend",
                       "0,00 ‰ ab: 15:30"};
    // The peak lies in slot 91, 45,5 hours after 12:00. Five slots later the window ends at 1,39,
    // so neither time can be given.
    QTest::newRow("still above the limit at the end")
        << Drinks{wineAt(90)} << 12 << 30
        << QStringList{"Höchstwert: 1,64 ‰ um 09:30 (+2 Tage)",
                       "Unter 0,8 ‰ ab: nicht innerhalb von 48 Stunden",
                       "0,00 ‰ ab: nicht innerhalb von 48 Stunden"};
    QTest::newRow("start hour 20")
        << Drinks{wineAt(0)} << 20 << 30
        << QStringList{"Höchstwert: 1,64 ‰ um 20:30", "Unter 0,8 ‰ ab: 05:00 (+1 Tag)",
                       "0,00 ‰ ab: 13:00 (+1 Tag)"};
    QTest::newRow("start hour 0: slot 96 is two days on")
        << Drinks{{92, 0.5f, 5.0f}} << 0 << 30
        << QStringList{"Höchstwert: 0,30 ‰ um 22:30 (+1 Tag)", "Unter 0,8 ‰: durchgehend",
                       "0,00 ‰ ab: nicht innerhalb von 48 Stunden"};
    // 0,4 ml of alcohol is about 0,32 g, or 0,006 over 56 kg, less than the 0,05 broken down up to
    // the peak. The three lines appear all the same, because a drink was entered.
    QTest::newRow("a drink that leaves no trace")
        << Drinks{{0, 0.02f, 2.0f}} << 12 << 30
        << QStringList{"Höchstwert: 0,00 ‰", "Unter 0,8 ‰: durchgehend", "0,00 ‰: durchgehend"};
}

void TestPerMilleAnswer::linesOfTheModel()
{
    QFETCH(Drinks, drinks);
    QFETCH(int, startHour);
    QFETCH(int, minutes);

    PerMilleModel model;
    model.SetTimeStart(static_cast<std::uint8_t>(startHour));
    model.SetMaxAtMinutes(static_cast<std::uint8_t>(minutes));
    for (const Drink &drink : drinks)
        model.AddDrink(drink.slot, drink.litres, drink.strength);
    model.ComputeCurve();

    QTEST(bridge::toQStringList(answerLines(model)), "lines");
}

void TestPerMilleAnswer::rangeLines_data()
{
    QTest::addColumn<Drinks>("drinks");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QStringList>("lines");

    // Low: 19,725 g less 30 % over 56 kg is 0,2466, less 0,20: 0,05, gone an
    // hour later. High: the default curve, 0,25 and 0,00 from 15:30.
    QTest::newRow("beer") << Drinks{{0, 0.5f, 5.0f}} << 60
                          << QStringList{"Höchstwert: 0,05 – 0,25 ‰", "Unter 0,8 ‰: durchgehend",
                                         "0,00 ‰ ab: 13:30 – 15:30"};
    // Low: 94,68 g x 0,7 / 56 = 1,1835, less 0,10: 1,08, then 0,10 a slot.
    QTest::newRow("wine") << Drinks{wineAt(0)} << 30
                          << QStringList{"Höchstwert: 1,08 – 1,64 ‰",
                                         "Unter 0,8 ‰ ab: 14:00 – 21:00",
                                         "0,00 ‰ ab: 18:00 – 05:00 (+1 Tag)"};
    // The low end falls from 1,08 in slot 91 to 0,78 in slot 94, 47 hours after 12:00. The high
    // end still holds 1,39 in slot 96. Where both ends lie beyond the window, the line uses the
    // single wording without a range.
    QTest::newRow("the high end beyond the window")
        << Drinks{wineAt(90)} << 30
        << QStringList{"Höchstwert: 1,08 – 1,64 ‰",
                       "Unter 0,8 ‰ ab: 11:00 (+2 Tage) – nach 48 Std.",
                       "0,00 ‰ ab: nicht innerhalb von 48 Stunden"};
}

// With the range shown, the answer runs from its low end to its high one.
void TestPerMilleAnswer::rangeLines()
{
    QFETCH(Drinks, drinks);
    QFETCH(int, minutes);

    // No start hour is set here, so the expected times rest on the model's default: slot 3 reads
    // 13:30, which puts slot 0 at 12:00.
    PerMilleModel model;
    model.SetMaxAtMinutes(static_cast<std::uint8_t>(minutes));
    QVERIFY(model.SetBandShown(true));
    for (const Drink &drink : drinks)
        model.AddDrink(drink.slot, drink.litres, drink.strength);
    model.ComputeCurve();

    QTEST(bridge::toQStringList(answerLines(model)), "lines");
}

void TestPerMilleAnswer::noDrinkNoLines()
{
    PerMilleModel model;
    model.ComputeCurve();
    QVERIFY(answerLines(model).empty());

    model.AddDrink(0, 1.0f, 12.0f);
    model.ComputeCurve();
    QCOMPARE(answerLines(model).size(), 3u);
    // ClearAll alone has to silence the lines; no ComputeCurve follows it.
    model.ClearAll();
    QVERIFY(answerLines(model).empty());
}

void TestPerMilleAnswer::limitText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<float>("limit");
    QTest::addColumn<QString>("text");
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("German") << german << 0.8f << "0,8";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << 0.8f << "0,8";
    QTest::newRow("C") << QLocale::c() << 0.8f << "0,8";
    QTest::newRow("stepped up to 1.1") << german << steppedLimit(3) << "1,1";
    QTest::newRow("halves go up, as the line does") << german << 0.25f << "0,3";
    QTest::newRow("highest limit") << german << 2.99f << "3,0";
}

void TestPerMilleAnswer::limitText()
{
    QFETCH(QLocale, locale);
    QFETCH(float, limit);
    bridge::setUserLocale(locale);
    // The leading :: is needed because the test function of the same name hides the free one. The
    // German locale is put back before QTEST, since a mismatch there returns at once and would
    // leave the row's locale set.
    const QString text = bridge::toQString(::limitText(limit));
    bridge::setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    QTEST(text, "text");
}

QTEST_APPLESS_MAIN(TestPerMilleAnswer)
#include "tst_PerMilleAnswer.moc"
