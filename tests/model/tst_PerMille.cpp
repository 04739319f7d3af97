// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/QtText.h"
#include "core/Errors.h"
#include "desktop/MessageBox.h"
#include "model/PerMille.h"
#include "support/RecordingSink.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Sits outside the test class because TestPerMille has a slot that is also called formatPerMille.
// Inside its methods the plain name would find that slot and not the function under test, so the
// tests go through this wrapper.
QString formatted(long double value)
{
    return bridge::toQString(formatPerMille(value));
}

long double parsed(const QString &text)
{
    // Lets the exception for an unreadable text pass to the caller, which parseRejectsOtherTexts
    // depends on.
    return parsePerMille(text.toStdString());
}

// One table entry for AddDrink. The slot counts half hours from the start of the curve, the
// strength is in percent by volume: 0.5 litres at 5.0 hold 25 ml of alcohol, the 19.725 g noted at
// beer.
struct Drink {
    std::uint8_t slot;
    float litres;
    float strength;
};
using Drinks = QList<Drink>;

// The curve 0..98 from the given leading texts, the rest "0,00".
QStringList curveOf(const QString &leading)
{
    // Skipping empty parts turns an empty leading text into a curve of zeros only. With the parts
    // kept, "" would give one empty text in entry 0, and the rows that expect a flat curve would
    // fail.
    QStringList texts = leading.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (texts.size() < PerMilleModel::EntryCount) {
        texts.append(QStringLiteral("0,00"));
    }
    return texts;
}

// Leading texts followed by the decay 0.05 per slot from the last one.
QString withDecay(const QString &leading)
{
    QStringList texts = leading.split(QLatin1Char(' '));
    // Counts in whole hundredths so that no binary error adds up over the slots; lround is needed
    // because a text such as 0,30 times 100 may land just below 30. From "0,00 0,30" it appends
    // 0,25 down to 0,05 and stops before zero, since curveOf fills in the rest. The step fits only
    // the default rate of 0.1 an hour.
    for (long level = std::lround(parsed(texts.last()) * 100) - 5; level > 0; level -= 5) {
        texts.append(formatted(level / 100.0L));
    }
    return texts.join(QLatin1Char(' '));
}

// The independent way to write a count of hundredths. The sign is taken off first because -5 / 100
// is 0 and would lose it: -5 becomes "-0,05". Zero never gets a minus.
QString hundredthsText(qint64 hundredths)
{
    const qint64 magnitude = std::abs(hundredths);
    const QString sign = hundredths < 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(magnitude / 100) + QLatin1Char(',') +
           QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
}

// Only enters the drinks. The caller still has to run ComputeCurve, after the person, rules and
// delay are set.
void addDrinks(PerMilleModel &model, const Drinks &drinks)
{
    for (const Drink &drink : drinks) {
        model.AddDrink(drink.slot, drink.litres, drink.strength);
    }
}

// The text form built the plain way, apart from the model's own: the 18
// significant digits that printf gives, rounded to hundredths on them, half
// away from zero.
QString literalText(long double value)
{
    std::array<char, 64> buffer{};
    // Expects a finite value, as the text of an infinity has no exponent mark to find. The sign is
    // dropped here and put back at the end, so that rounding works on the magnitude.
    std::snprintf(buffer.data(), buffer.size(), "%.17Le", std::fabs(value));
    const char *exponentMark = std::strchr(buffer.data(), 'e');
    unsigned __int128 digits = 0;
    for (const char *c = buffer.data(); c != exponentMark; ++c) {
        // Takes digits only and so steps over the decimal separator, whether the C locale makes it
        // a point or a comma.
        if (*c >= '0' && *c <= '9') {
            digits = digits * 10 + static_cast<unsigned>(*c - '0');
        }
    }
    // digits x 10^(exponent - 17) is the value, digits x 10^(exponent - 15) the hundredths.
    const int shift = std::atoi(exponentMark + 1) - 15;
    // For 0.125 the digits are 125000000000000000 with exponent -1, so shift is -16 and the unit
    // 10^16. That leaves 12 and a remainder of exactly half a unit, which gives 13 and the text
    // "0,13". Upwards, 128 bits have room for 18 digits shifted by up to 20 places.
    unsigned __int128 hundredths = digits;
    for (int i = 0; i < shift; ++i) {
        hundredths *= 10;
    }
    if (shift < 0) {
        unsigned __int128 unit = 1;
        // The cap at 20 keeps unit from overflowing for tiny values. It changes no result: 10^20
        // is already more than twice any 18 digit number, so the hundredths come out as 0 either
        // way.
        for (int i = 0; i < -shift && i < 20; ++i) {
            unit *= 10;
        }
        hundredths = digits / unit + (digits % unit * 2 >= unit ? 1 : 0);
    }
    QString text;
    // Runs on to at least three digits so that one always stands before the comma: 5 becomes "005"
    // and then "0,05".
    for (; hundredths != 0 || text.size() < 3; hundredths /= 10) {
        text.prepend(QLatin1Char(static_cast<char>('0' + static_cast<int>(hundredths % 10))));
    }
    // Leaves before the sign is added, so a negative value that rounds to nothing, such as -0.004,
    // reads "0,00" and not "-0,00".
    if (text == QLatin1String("000")) {
        return QStringLiteral("0,00");
    }
    text.insert(text.size() - 2, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + text : text;
}

// Reads a text without using parsePerMille, so an error there cannot hide in the expected curve.
// from_chars ignores the locale and wants a point, hence the replacement. A text it cannot read
// gives 0, as value is then left as it was.
long double literalValue(const QString &text)
{
    const std::string ascii =
        QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
    long double value = 0;
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return value;
}

// The level k slots after a peak: at an even rate each slot's text less
// half the rate, as the model's rules describe it; at an odd rate the exact
// level, the peak less k half hours counted in half hundredths, rounded
// half away from zero.
QString eliminated(const QStringList &t, int peak, int k, int elimination)
{
    // The rate is in hundredths per hour and a slot is half an hour, so a slot loses elimination /
    // 200: 0.05 at rate 10. For an even rate that is a whole number of hundredths, and going on
    // from the previous text loses nothing.
    if (elimination % 2 == 0) {
        return literalText(literalValue(t[peak + k - 1]) - elimination / 200.0L);
    }
    // At rate 15 and a peak of 0,28 the halves are 56, then 41, 26 and 11, which round to 0,21,
    // 0,13 and 0,06. Counting from the previous text instead would turn 0,21 into 0,135 and so
    // 0,14, because the rounding errors would add up.
    const qint64 halves = std::llround(literalValue(t[peak]) * 200) - k * elimination;
    // Integer division cuts towards zero, so each sign needs its own form to round halves away
    // from it. The result may be negative; curveThroughTexts sets it to zero.
    return hundredthsText(halves >= 0 ? (halves + 1) / 2 : -((1 - halves) / 2));
}

// The curve computed the long way: every intermediate written as text and
// read back, as the model's rules describe it.
QStringList curveThroughTexts(const PerMilleModel &model)
{
    QStringList t(PerMilleModel::EntryCount, QStringLiteral("0,00"));
    // Marks the places where the rules narrow to float. These roundings belong to the expected
    // result: a value close to half a hundredth may fall on the other side without them.
    const auto single = [](long double x) { return static_cast<float>(x); };
    const TPerson &person = model.Person();
    const model::EstimateRules &rules = model.Rules();
    // Weight 0 counts as one kilogram, which also keeps the divisions by d below from dividing by
    // zero.
    const float d = single(std::max<int>(person.Weight, 1) * model.Factor().r);
    const long double beta = rules.elimination / 100.0L;
    const bool after30 = model.MaxAtMinutes() == 30;
    // Drinks are taken in order of time, because each one reads the levels left by those before it
    // and then rewrites everything after its own peak. The loop ends at slot 96, while a peak may
    // still land in entry 97 or 98.
    for (int i = 0; i <= 96; ++i) {
        const long double grams = model.SlotGrams(i);
        if (grams == 0) {
            continue;
        }
        const long double g = single(grams * (100 - rules.deficit) / 100.0L);
        const int peak = after30 ? i + 1 : i + 2;
        // A text other than 0,00 means that alcohol from earlier drinks is left when this one
        // starts. It then adds to what the decay has already left at the peak, with no deduction
        // of its own, as the elimination is in those texts.
        if (t[i] != QLatin1String("0,00")) {
            float s = single(g / d);
            s = single(literalValue(t[peak]) + s);
            t[peak] = literalText(s);
            if (!after30) {
                // The midpoint goes halfway from the level at the drink to the unrounded peak. In
                // the row "two bouts 60", s is 0,02 + 0,3170 = 0,337, half the rise from 0,17 is
                // 0,0835, and 0,2535 is written as 0,25.
                const float h = single((s - literalValue(t[i])) * 0.5L);
                t[i + 1] = literalText(literalValue(t[i]) + h);
            }
        } else {
            // Starting from zero, the elimination up to the peak has to come off here: half an
            // hour's worth or a full hour's. With 0,3522 from one beer and beta 0.1 this leaves
            // 0,3022 or 0,2522.
            float s = single(g / d - (after30 ? beta / 2 : beta));
            // A small drink can be used up before its peak: 0,07 less 0,1 would be negative. It
            // counts as zero, so midpoint and peak both stay 0,00.
            s = s < 0 ? 0 : s;
            t[peak] = literalText(s);
            if (!after30) {
                t[i + 1] = literalText(single(s * 0.5L));
            }
        }
        // The decay ends at slot 96, the last of the grid. Entries 97 and 98 hold nothing but a
        // peak or midpoint written straight into them, which is why drinksInTheLastSlots expects
        // 0,00 there after a peak at 95 or 96.
        for (int j = peak + 1; j <= 96; ++j) {
            t[j] = eliminated(t, peak, j - peak, rules.elimination);
            if (literalValue(t[j]) < 0) {
                t[j] = QStringLiteral("0,00");
            }
        }
    }
    return t;
}

// Puts LC_NUMERIC back when a test ends, whatever happens.
class NumericLocale {
public:
    NumericLocale() : m_previous(std::setlocale(LC_NUMERIC, nullptr)) {}
    ~NumericLocale()
    {
        std::setlocale(LC_NUMERIC, m_previous.constData());
        qunsetenv("LOCPATH");
    }

    // A German locale, installed or built into folder; false when neither works.
    bool useGerman(const QString &folder) const
    {
        // The same locale goes by either spelling, depending on the system, so both are tried
        // before one is built.
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            if (std::setlocale(LC_NUMERIC, name) != nullptr) {
                return true;
            }
        }
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (localedef.isEmpty()) {
            return false;
        }
        // A target with a slash makes localedef write into that folder and not into the system's
        // archive, so no special rights are needed. The exit code is not looked at, because the
        // setlocale call below decides whether the build worked.
        QProcess::execute(localedef,
                          {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                           QStringLiteral("UTF-8"), folder + QStringLiteral("/de_DE.UTF-8")});
        // Has to come before the next setlocale call, as the C library looks up LOCPATH while it
        // loads a locale.
        qputenv("LOCPATH", QFile::encodeName(folder));
        return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }

private:
    // Holds a copy of the name, since setlocale returns a pointer to storage that a later call may
    // overwrite.
    QByteArray m_previous;
};

// The standard drink of these tests. For 56 kg, which is 80 kg at factor 0,7, it gives 0,3522, so
// under the default rules the peak is 0,30 after 30 minutes and 0,25 after 60.
constexpr Drink beer{0, 0.5f, 5.0f}; // 19.725 g

// Draws each rule evenly from its allowed range. bounded leaves out its upper end, so the + 1 is
// what lets the maximum itself occur. A changed order of the draws changes every later case of a
// seeded test.
model::EstimateRules randomRules(QRandomGenerator &random)
{
    model::EstimateRules rules;
    rules.bodyWater = static_cast<model::BodyWater>(random.bounded(3));
    rules.age = random.bounded(model::MinAge, model::MaxAge + 1);
    rules.heightCm = random.bounded(model::MinHeight, model::MaxHeight + 1);
    rules.elimination = random.bounded(model::MinElimination, model::MaxElimination + 1);
    rules.deficit = random.bounded(model::MaxDeficit + 1);
    return rules;
}

} // namespace

// Lets QTest carry a Drinks value through its data table. The macro specialises a Qt template and
// therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Drinks)

// The curve's numbers are the values its texts read as, made once with them.
void compareNumbersWithTexts(const PerMilleModel &model)
{
    for (int entry = 0; entry < PerMilleModel::EntryCount; ++entry) {
        const auto at = static_cast<std::size_t>(entry);
        const long double read = parsePerMille(model.CurveTexts().at(at));
        QCOMPARE(model.CurveValues()[at], read);
        // lround and not a cast, because a text such as 0,35 times 100 may come out just below 35.
        // A failed check here returns from this helper only, so by default the caller's loop goes
        // on.
        QCOMPARE(model.CurveHundredths()[at], std::lround(read * 100));
    }
}

// Checks the texts first, then the curve, then the settings. QTest runs each slot once for every
// row that the slot of the same name ending in _data supplies. Each test builds its own models, so
// their order does not matter; the message sink is the only state kept in the object. Expected
// curves come from hand-worked rows or from curveThroughTexts, which shares no formatting or
// parsing code with the model.
class TestPerMille : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatPerMille_data();
    void formatPerMille();
    void halfwayCasesRoundAwayFromZero();
    void textsReadBackExactly();
    void parsePerMille_data();
    void parsePerMille();
    void parseRejectsOtherTexts_data();
    void parseRejectsOtherTexts();
    void textsIgnoreTheProgramLocale();

    void curve_data();
    void curve();
    void ratesAndDeficit_data();
    void ratesAndDeficit();
    void curveMatchesTheTextRules();
    void hugeLevelsFollowTheTextRules();
    void bandBracketsTheCurve();
    void drinksInTheLastSlots_data();
    void drinksInTheLastSlots();
    void slotsBeyondTheGridAreIgnored_data();
    void slotsBeyondTheGridAreIgnored();
    void drinksInOneSlotAddUp();
    void clearingFollowsTheDataRules();
    void zeroWeightComputesAsOneKilogram();

    void maxAtMinutesAcceptsOnly30And60();
    void timeStart_data();
    void timeStart();
    void limitAt_data();
    void limitAt();

private:
    // A member and not a local, so that the registered sink still exists if a failed check leaves
    // maxAtMinutesAcceptsOnly30And60 before it has taken the sink away again.
    RecordingSink m_messages;
};

void TestPerMille::formatPerMille_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0L << "0,00";
    QTest::newRow("negative zero") << -0.0L << "0,00";
    QTest::newRow("small negative is no minus") << -0.004L << "0,00";
    QTest::newRow("negative") << -0.05L << "-0,05";
    QTest::newRow("negative halfway") << -0.005L << "-0,01";
    // 0.125 has an exact binary form and so is a true halfway case, as long double and as float
    // alike. Most decimal halves, such as 1.005 below, have none and depend on the rounding to 18
    // digits.
    QTest::newRow("halfway up") << 0.125L << "0,13";
    QTest::newRow("float halfway") << static_cast<long double>(0.125f) << "0,13";
    QTest::newRow("below halfway") << 0.1249L << "0,12";
    // 1.005 as a double is 1.00499999999999989..., which 18 digits keep.
    QTest::newRow("double below halfway") << static_cast<long double>(1.005) << "1,00";
    // As a long double it is 1.00499999999999999997..., 1.005 in 18 digits.
    QTest::newRow("18 digits reach halfway") << 1.005L << "1,01";
    QTest::newRow("17 nines stay below") << 0.12499999999999999L << "0,12";
    QTest::newRow("19 nines round to halfway") << 0.1249999999999999999L << "0,13";
    QTest::newRow("carry into a new digit") << 99.995L << "100,00";
    QTest::newRow("worked example peak") << 0.3522321L << "0,35";
    QTest::newRow("below a thousandth") << 0.0009L << "0,00";
    // The 18 digits are significant ones, so the zeros after the comma use none of them up.
    QTest::newRow("18 digits below half a hundredth") << 0.00499999999999999999L << "0,00";
    QTest::newRow("19 digits reach half a hundredth") << 0.004999999999999999999L << "0,01";
    QTest::newRow("large") << 123456.785L << "123456,79";
    QTest::newRow("beyond 18 digits pads zeros") << 1e20L << "100000000000000000000,00";
    // The 18 digits kept are 123456789012345679, rounded up from ...678,901; the three places
    // after them are filled with zeros.
    QTest::newRow("18 digits of a huge value")
        << 123456789012345678901.0L << "123456789012345679000,00";
    QTest::newRow("halfway at the fast limit") << 999999999999999.995L << "1000000000000000,00";
    QTest::newRow("infinite") << std::numeric_limits<long double>::infinity() << "INF";
    QTest::newRow("minus infinite") << -std::numeric_limits<long double>::infinity() << "-INF";
    QTest::newRow("not a number") << std::numeric_limits<long double>::quiet_NaN() << "NAN";
}

void TestPerMille::formatPerMille()
{
    QFETCH(long double, value);
    QFETCH(QString, text);
    QCOMPARE(formatted(value), text);
}

void TestPerMille::halfwayCasesRoundAwayFromZero()
{
    // The fixed seed draws the same numbers on every run, so a failure can be repeated. The other
    // random tests do likewise.
    QRandomGenerator random(4711);
    std::vector<qint64> counts;
    for (qint64 k = 0; k < 20000; ++k) {
        counts.push_back(k);
    }
    for (int n = 0; n < 20000; ++n) {
        // The power of ten runs from 0 to 14, which spreads the counts over all these magnitudes.
        // A plain even draw would give almost nothing but large ones.
        counts.push_back(static_cast<qint64>(random.bounded(1.0) * std::pow(10.0, n % 15)));
    }
    for (const qint64 k : counts) {
        // For k = 12 this is 25 / 200 = 0.125, which must become 0,13, while a thousandth less
        // must give 0,12. For k = 0 the lower text is 0,00 for both signs.
        const long double halfway = (2 * k + 1) / 200.0L;
        // A few units of the last binary place vanish in 18 digits.
        const long double justBelow = std::nextafter(std::nextafter(halfway, 0.0L), 0.0L);
        for (const int sign : {1, -1}) {
            const QString up = hundredthsText(sign * (k + 1));
            const QString down = hundredthsText(sign * k);
            QCOMPARE(formatted(sign * halfway), up);
            QCOMPARE(formatted(sign * justBelow), up);
            QCOMPARE(formatted(sign * (halfway - 0.001L)), down);
            QCOMPARE(formatted(sign * (halfway + 0.001L)), up);
        }
    }
}

void TestPerMille::textsReadBackExactly()
{
    // Covers every hundredth from -1000,00 to 1000,00 in both directions. The model keeps numbers
    // beside its texts, so the two forms must convert into each other without loss.
    for (qint64 k = -100000; k <= 100000; ++k) {
        const QString text = hundredthsText(k);
        const long double value = k / 100.0L;
        QCOMPARE(parsed(text), value);
        QCOMPARE(formatted(value), text);
    }
}

void TestPerMille::parsePerMille_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<long double>("value");

    QTest::newRow("zero") << "0,00" << 0.0L;
    QTest::newRow("minus zero") << "-0,00" << 0.0L;
    QTest::newRow("hundredths") << "0,35" << 0.35L;
    QTest::newRow("negative") << "-0,05" << -0.05L;
    QTest::newRow("one decimal") << "1,5" << 1.5L;
    QTest::newRow("no decimals") << "12" << 12.0L;
    QTest::newRow("many decimals") << "0,125" << 0.125L;
    QTest::newRow("huge") << "100000000000000000000,00" << 1e20L;
    // 5000 digits exceed the range of a long double. The text is well formed, so the result is
    // infinity and not an error.
    QTest::newRow("beyond range") << QString(5000, QLatin1Char('9')) + QStringLiteral(",00")
                                  << std::numeric_limits<long double>::infinity();
    QTest::newRow("infinite") << "INF" << std::numeric_limits<long double>::infinity();
}

void TestPerMille::parsePerMille()
{
    QFETCH(QString, text);
    QFETCH(long double, value);
    QCOMPARE(parsed(text), value);
}

void TestPerMille::parseRejectsOtherTexts_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("word") << "Bier";
    QTest::newRow("decimal point") << "0.35";
    QTest::newRow("blank") << " 0,35";
    QTest::newRow("comma only") << ",";
    QTest::newRow("no integer digits") << ",35";
    QTest::newRow("no decimals after comma") << "3,";
    QTest::newRow("two commas") << "1,2,3";
    QTest::newRow("inner minus") << "0,-5";
    // These are digits in Unicode but not in ASCII, so a check by Unicode class would let them
    // through.
    QTest::newRow("arabic digits") << QString::fromUtf8("\u0661,\u0662\u0663");
}

void TestPerMille::parseRejectsOtherTexts()
{
    QFETCH(QString, text);
    try {
        parsed(text);
        // Reached only when parsed did not throw. Any exception other than core::UserError is not
        // caught here and fails the test too.
        QFAIL("no error");
    } catch (const core::UserError &error) {
        QCOMPARE(bridge::toQString(error.message()),
                 QLatin1Char('\'') + text + QStringLiteral("' ist kein gültiger Fließkommawert"));
    }
}

void TestPerMille::textsIgnoreTheProgramLocale()
{
    // The program runs under the user's locale, whose C library writes a
    // decimal comma; halfway values take the path over printf's digits.
    const QTemporaryDir folder;
    // Declared after folder and so destroyed before it: the old locale is back in place before the
    // directory that may hold the German one is deleted.
    const NumericLocale locale;
    if (!locale.useGerman(folder.path())) {
        QSKIP("no German locale to be had");
    }
    // Makes sure the comma is really in force; without it the checks below would pass and prove
    // nothing about the locale.
    QCOMPARE(std::localeconv()->decimal_point, ",");
    QCOMPARE(formatted(0.125L), QStringLiteral("0,13"));
    QCOMPARE(formatted(-1.005L), QStringLiteral("-1,01"));
    QCOMPARE(formatted(1e20L), QStringLiteral("100000000000000000000,00"));

    // 24.5 g for 100 kg: a peak of exactly 0.25, so the midpoint is 0.125.
    PerMilleModel model;
    model.Person().Weight = 100;
    model.AddDrink(3, 0.310519665f, 10.0f);
    model.ComputeCurve();
    // The drink in slot 3 peaks an hour later in entry 5, so entries 4 to 6 are the midpoint, the
    // peak and the first step of the decay.
    QCOMPARE(bridge::toQStringList(model.CurveTexts()).mid(4, 3),
             (QStringList{"0,13", "0,25", "0,20"}));
}

void TestPerMille::curve_data()
{
    QTest::addColumn<TSex>("sex");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<Drinks>("drinks");
    QTest::addColumn<QString>("leading");

    const Drinks twoBeers{beer, {2, 0.5f, 5.0f}};
    const Drinks beerAfterZero{beer, {7, 0.5f, 5.0f}};
    const Drinks smallBeer{{0, 0.1f, 5.0f}}; // 0.07 per mille before the deduction
    // 24.5 g for 100 kg: exactly 0.25 after the deduction of 0.1.
    const Drinks quarterPeak{{3, 0.310519665f, 10.0f}};

    QTest::newRow("man 30") << TSex::Men << 80 << 30 << Drinks{beer} << withDecay("0,00 0,30");
    QTest::newRow("man 60") << TSex::Men << 80 << 60 << Drinks{beer} << withDecay("0,00 0,13 0,25");
    // The second beer comes at level 0,25 in slot 2. Its peak in slot 3 adds the full 0,3522 to
    // the 0,20 left there, which gives 0,55.
    QTest::newRow("second drink 30")
        << TSex::Men << 80 << 30 << twoBeers << withDecay("0,00 0,30 0,25 0,55");
    QTest::newRow("second drink 60")
        << TSex::Men << 80 << 60 << twoBeers << withDecay("0,00 0,13 0,25 0,38 0,50");
    QTest::newRow("woman 30") << TSex::Woman << 60 << 30 << Drinks{beer} << withDecay("0,00 0,50");
    QTest::newRow("woman 60") << TSex::Woman << 60 << 60 << Drinks{beer}
                              << withDecay("0,00 0,22 0,45");
    // The level is back at 0,00, so the second drink starts over with the deduction.
    QTest::newRow("drink after zero 30")
        << TSex::Men << 80 << 30 << beerAfterZero
        << withDecay("0,00 0,30 0,25 0,20 0,15 0,10 0,05 0,00 0,30");
    QTest::newRow("drink after zero 60")
        << TSex::Men << 80 << 60 << beerAfterZero
        << withDecay("0,00 0,13 0,25 0,20 0,15 0,10 0,05 0,00 0,13 0,25");
    QTest::newRow("small drink 30") << TSex::Men << 80 << 30 << smallBeer << "0,00 0,02";
    // The 0,07 of this drink is less than the 0,1 deducted for an hour, while after 30 minutes
    // only 0,05 comes off and 0,02 remains.
    QTest::newRow("small drink 60 leaves no trace") << TSex::Men << 80 << 60 << smallBeer << "";
    QTest::newRow("exact quarter rounds half up")
        << TSex::Men << 100 << 60 << quarterPeak << withDecay("0,00 0,00 0,00 0,00 0,13 0,25");
}

void TestPerMille::curve()
{
    QFETCH(TSex, sex);
    QFETCH(int, weight);
    QFETCH(int, minutes);
    QFETCH(Drinks, drinks);
    QFETCH(QString, leading);

    PerMilleModel model;
    model.Person() = {sex, static_cast<std::uint8_t>(weight)};
    model.SetMaxAtMinutes(static_cast<std::uint8_t>(minutes));
    addDrinks(model, drinks);
    model.ComputeCurve();

    QCOMPARE(bridge::toQStringList(model.CurveTexts()), curveOf(leading));
    // The shorter list is the visible part of the same curve, without the two entries past the
    // last slot.
    QCOMPARE(bridge::toQStringList(model.PerMilleTexts()),
             curveOf(leading).first(PerMilleModel::SlotCount));
}

void TestPerMille::ratesAndDeficit_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("elimination");
    QTest::addColumn<int>("deficit");
    QTest::addColumn<Drinks>("drinks");
    QTest::addColumn<QString>("leading");

    // A man of 80 kg: 19,725 g give 0,3522 before the rules.
    const Drinks twoBouts{beer, {2, 0.5f, 5.0f}};
    // 0,3522 - 0,075 = 0,2772; then 0,28 less 0,075 a slot: 0,205 stays 0,21,
    // 0,13, 0,055 stays 0,06.
    QTest::newRow("odd rate 30") << 30 << 15 << 0 << Drinks{beer} << "0,00 0,28 0,21 0,13 0,06";
    // 0,3522 - 0,15 = 0,2022, its half 0,1011.
    QTest::newRow("odd rate 60") << 60 << 15 << 0 << Drinks{beer} << "0,00 0,10 0,20 0,13 0,05";
    // 19,725 g x 0,7 / 56 = 0,2466.
    QTest::newRow("deficit 30") << 30 << 10 << 30 << Drinks{beer} << "0,00 0,20 0,15 0,10 0,05";
    QTest::newRow("deficit 60") << 60 << 10 << 30 << Drinks{beer} << "0,00 0,07 0,15 0,10 0,05";
    // 0,3522 - 0,15 = 0,2022; the next slot loses another 0,15, and the one after that would be
    // negative and so is 0,00.
    QTest::newRow("fastest rate 30") << 30 << 30 << 0 << Drinks{beer} << "0,00 0,20 0,05";
    QTest::newRow("slowest rate 60")
        << 60 << 5 << 0 << Drinks{beer}
        << "0,00 0,15 0,30 0,28 0,25 0,23 0,20 0,18 0,15 0,13 0,10 0,08 0,05 0,03";
    // 19,725 g x 0,9 / 56 = 0,3170. The first bout peaks at 0,24 (30) or
    // 0,17 (60); the second adds 0,3170 to 0,09 (30) or to 0,02 (60), whose
    // midpoint is 0,17 + 0,0835.
    QTest::newRow("two bouts 30") << 30 << 15 << 10 << twoBouts
                                  << "0,00 0,24 0,17 0,41 0,34 0,26 0,19 0,11 0,04";
    QTest::newRow("two bouts 60") << 60 << 15 << 10 << twoBouts
                                  << "0,00 0,08 0,17 0,25 0,34 0,27 0,19 0,12 0,04";
}

void TestPerMille::ratesAndDeficit()
{
    QFETCH(int, minutes);
    QFETCH(int, elimination);
    QFETCH(int, deficit);
    QFETCH(Drinks, drinks);
    QFETCH(QString, leading);

    PerMilleModel model;
    model.Rules().elimination = elimination;
    model.Rules().deficit = deficit;
    model.SetMaxAtMinutes(static_cast<std::uint8_t>(minutes));
    addDrinks(model, drinks);
    model.ComputeCurve();
    QCOMPARE(bridge::toQStringList(model.CurveTexts()), curveOf(leading));
    // Holds the long way against the worked rows as well, so that the random tests, which have no
    // other source for their expected curves, rest on checked results.
    QCOMPARE(bridge::toQStringList(model.CurveTexts()), curveThroughTexts(model));
}

void TestPerMille::curveMatchesTheTextRules()
{
    const std::array<float, 6> litres{0.02f, 0.1f, 0.25f, 0.33f, 0.5f, 1.0f};
    const std::array<float, 5> strengths{0.5f, 4.8f, 5.0f, 12.5f, 40.0f};
    QRandomGenerator random(1234);
    for (int run = 0; run < 300; ++run) {
        PerMilleModel model;
        // Every tenth run puts one drink into each of the 97 slots, so that each drink meets the
        // tail of the one before. The other runs spread 1 to 29 drinks at random, and several may
        // share a slot.
        const int drinkCount = run % 10 == 0 ? 97 : random.bounded(1, 30);
        for (int n = 0; n < drinkCount; ++n) {
            const int slot = drinkCount == 97 ? n : random.bounded(97);
            model.AddDrink(static_cast<std::uint8_t>(slot), litres[random.bounded(6)],
                           strengths[random.bounded(5)]);
        }
        // One model through several people, rules and delays: nothing of an earlier
        // computation may stay behind.
        for (int variant = 0; variant < 4; ++variant) {
            // Values in a braced list are evaluated from left to right, so the draws keep their
            // order for a given seed.
            model.Person() = {random.bounded(2) == 0 ? TSex::Men : TSex::Woman,
                              static_cast<std::uint8_t>(random.bounded(40, 201))};
            // Half the runs with the default rules, the others with any.
            model.Rules() = run % 2 == 0 ? model::EstimateRules{} : randomRules(random);
            model.SetMaxAtMinutes(variant % 2 == 0 ? 30 : 60);
            model.ComputeCurve();
            QCOMPARE(bridge::toQStringList(model.CurveTexts()), curveThroughTexts(model));
            compareNumbersWithTexts(model);
        }
    }
}

// Levels far beyond any body, from absurd amounts, leave the fast
// arithmetic and must still round as the texts do.
void TestPerMille::hugeLevelsFollowTheTextRules()
{
    for (const int minutes : {30, 60}) {
        PerMilleModel model;
        model.SetMaxAtMinutes(static_cast<std::uint8_t>(minutes));
        model.AddDrink(0, 1e12f, 100.0f);
        model.AddDrink(3, 3e15f, 100.0f);
        // An ordinary beer on top of an enormous level checks that a tiny addition rounds as it
        // does in the texts.
        model.AddDrink(5, 0.5f, 5.0f);
        model.ComputeCurve();
        QCOMPARE(bridge::toQStringList(model.CurveTexts()), curveThroughTexts(model));
        // Proves that the case reaches the intended range. Entry 5 is the peak of the second drink
        // at 60 minutes and one slot past it at 30.
        QVERIFY(parsed(bridge::toQStringList(model.CurveTexts()).at(5)) > 1e15L);
        compareNumbersWithTexts(model);
    }
}

// Within the forensic range the person's curve lies inside the band, whose
// ends are the curves of the range's ends; without the band none is made.
void TestPerMille::bandBracketsTheCurve()
{
    QRandomGenerator random(99);
    for (int run = 0; run < 100; ++run) {
        PerMilleModel model;
        for (int n = random.bounded(1, 12); n > 0; --n)
            model.AddDrink(static_cast<std::uint8_t>(random.bounded(97)), 0.5f, 5.0f);
        model.Rules() = randomRules(random);
        // Replaces the drawn rate by one inside the band's range. With a slower or faster rate the
        // person's own curve could leave the band, and the comparison below would not hold.
        model.Rules().elimination =
            random.bounded(model::BandSlowElimination, model::BandFastElimination + 1);
        model.SetMaxAtMinutes(run % 2 == 0 ? 30 : 60);
        model.ComputeCurve();
        QVERIFY(std::all_of(model.BandHigh().hundredths.begin(), model.BandHigh().hundredths.end(),
                            [](long value) { return value == 0; }));

        QVERIFY(model.SetBandShown(true));
        model.ComputeCurve();
        // The copies take over drinks, person and delay, so the ends differ from the model in
        // their rules alone. The least favourable rules give the upper end.
        PerMilleModel high = model;
        high.Rules() = model::leastFavourable(model.Rules());
        high.ComputeCurve();
        PerMilleModel low = model;
        low.Rules() = model::mostFavourable(model.Rules());
        low.ComputeCurve();
        QCOMPARE(model.BandHigh().texts, high.CurveTexts());
        QCOMPARE(model.BandLow().texts, low.CurveTexts());
        for (int slot = 0; slot < PerMilleModel::EntryCount; ++slot) {
            const auto at = static_cast<std::size_t>(slot);
            QVERIFY(model.BandLow().hundredths[at] <= model.CurveHundredths()[at]);
            QVERIFY(model.CurveHundredths()[at] <= model.BandHigh().hundredths[at]);
        }
    }
}

void TestPerMille::drinksInTheLastSlots_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("entries94to98");

    // The peak in 95 is followed by one step of decay in 96; nothing is computed past that slot.
    QTest::newRow("30, slot 94") << 30 << 94 << "0,00 0,30 0,25 0,00 0,00";
    QTest::newRow("30, slot 95 peaks at 96") << 30 << 95 << "0,00 0,00 0,30 0,00 0,00";
    QTest::newRow("30, slot 96 not visible") << 30 << 96 << "0,00 0,00 0,00 0,30 0,00";
    QTest::newRow("60, slot 94 peaks at 96") << 60 << 94 << "0,00 0,13 0,25 0,00 0,00";
    QTest::newRow("60, slot 95 midpoint at 96") << 60 << 95 << "0,00 0,00 0,13 0,25 0,00";
    QTest::newRow("60, slot 96 not visible") << 60 << 96 << "0,00 0,00 0,00 0,13 0,25";
}

void TestPerMille::drinksInTheLastSlots()
{
    QFETCH(int, minutes);
    QFETCH(int, slot);
    QFETCH(QString, entries94to98);

    PerMilleModel model;
    model.SetMaxAtMinutes(static_cast<std::uint8_t>(minutes));
    model.AddDrink(static_cast<std::uint8_t>(slot), beer.litres, beer.strength);
    model.ComputeCurve();

    // 94 texts fill entries 0 to 93, so the five from the table start at entry 94.
    const QString leading = QStringList(94, QStringLiteral("0,00")).join(QLatin1Char(' '));
    QCOMPARE(bridge::toQStringList(model.CurveTexts()),
             curveOf(leading + QLatin1Char(' ') + entries94to98));
}

void TestPerMille::slotsBeyondTheGridAreIgnored_data()
{
    QTest::addColumn<int>("slot");
    // 97 is the first slot past the grid although the curve has an entry with that number; 255 is
    // the largest value the parameter can hold.
    QTest::newRow("97") << 97;
    QTest::newRow("255") << 255;
}

void TestPerMille::slotsBeyondTheGridAreIgnored()
{
    QFETCH(int, slot);
    const auto outside = static_cast<std::uint8_t>(slot);

    PerMilleModel empty;
    empty.AddDrink(outside, 0.5f, 5.0f);
    QVERIFY(!empty.HasData());
    QCOMPARE(empty.SlotGrams(97), 0.0f);
    QCOMPARE(empty.SlotGrams(98), 0.0f);

    PerMilleModel model;
    model.AddDrink(beer.slot, beer.litres, beer.strength);
    model.ComputeCurve();
    const QStringList before = bridge::toQStringList(model.CurveTexts());
    model.AddDrink(outside, 0.5f, 5.0f);
    model.ClearSlot(outside);
    model.ComputeCurve();
    QCOMPARE(bridge::toQStringList(model.CurveTexts()), before);
}

void TestPerMille::drinksInOneSlotAddUp()
{
    PerMilleModel twice;
    twice.AddDrink(5, 0.25f, 5.0f);
    twice.AddDrink(5, 0.25f, 5.0f);
    PerMilleModel once;
    once.AddDrink(5, 0.5f, 5.0f);

    QCOMPARE(twice.SlotGrams(5), once.SlotGrams(5));
    twice.ComputeCurve();
    once.ComputeCurve();
    QCOMPARE(bridge::toQStringList(twice.CurveTexts()), bridge::toQStringList(once.CurveTexts()));
    QCOMPARE(bridge::toQStringList(twice.CurveTexts()).at(7), QStringLiteral("0,25"));
}

void TestPerMille::clearingFollowsTheDataRules()
{
    PerMilleModel model;
    // Clearing a slot that was never filled must not count as entering data.
    model.ClearSlot(0);
    QVERIFY(!model.HasData());
    model.ComputeCurve();
    QCOMPARE(bridge::toQStringList(model.PerMilleTexts()), QStringList(97, QStringLiteral("0,00")));

    model.AddDrink(3, 0.5f, 5.0f);
    model.ComputeCurve();
    QCOMPARE(bridge::toQStringList(model.CurveTexts()).at(5), QStringLiteral("0,25"));

    // Clearing the only drink keeps the data flag and computes a flat curve.
    model.ClearSlot(3);
    QVERIFY(model.HasData());
    QCOMPARE(model.SlotGrams(3), 0.0f);
    model.ComputeCurve();
    QCOMPARE(bridge::toQStringList(model.CurveTexts()), curveOf(QString()));

    model.AddDrink(10, 1.0f, 40.0f);
    model.ComputeCurve();
    model.ClearAll();
    QVERIFY(!model.HasData());
    QCOMPARE(model.SlotGrams(10), 0.0f);
    // Compared before any new computation: ClearAll itself has to set the texts back to 0,00.
    QCOMPARE(bridge::toQStringList(model.CurveTexts()), curveOf(QString()));
    // Without data a computation changes nothing; a later drink starts afresh.
    model.ComputeCurve();
    QCOMPARE(bridge::toQStringList(model.CurveTexts()), curveOf(QString()));
    model.AddDrink(0, 0.5f, 5.0f);
    model.ComputeCurve();
    QCOMPARE(bridge::toQStringList(model.CurveTexts()), curveOf(withDecay("0,00 0,13 0,25")));
}

void TestPerMille::zeroWeightComputesAsOneKilogram()
{
    PerMilleModel zero;
    PerMilleModel one;
    zero.Person().Weight = 0;
    one.Person().Weight = 1;
    for (PerMilleModel *model : {&zero, &one}) {
        model->AddDrink(0, 0.5f, 5.0f);
        model->AddDrink(40, 0.02f, 40.0f);
        model->ComputeCurve();
    }
    QCOMPARE(bridge::toQStringList(zero.CurveTexts()), bridge::toQStringList(one.CurveTexts()));
    // 19,725 g / 0,7 kg = 28,1786, less the 0,1 for the hour up to the peak in entry 2.
    QCOMPARE(bridge::toQStringList(zero.CurveTexts()).at(2), QStringLiteral("28,08"));
}

void TestPerMille::maxAtMinutesAcceptsOnly30And60()
{
    core::setMessageSink(&m_messages);
    PerMilleModel model;
    QCOMPARE(model.MaxAtMinutes(), 60);

    QVERIFY(!model.SetMaxAtMinutes(45));
    QCOMPARE(model.MaxAtMinutes(), 60);
    QCOMPARE(m_messages.messages.size(), 1u);
    const core::Message &message = m_messages.messages.front();
    QCOMPARE(message.text, "MaxAtMinutes muss 30 oder 60 sein !");
    QCOMPARE(message.caption, "Fehler !");
    QCOMPARE(message.icon, core::MessageIcon::None);

    QVERIFY(model.SetMaxAtMinutes(30));
    // Setting the current value again reports no change but is no error either. That is why the
    // count below is 2: one message for 45 and one for 0.
    QVERIFY(!model.SetMaxAtMinutes(30));
    QVERIFY(!model.SetMaxAtMinutes(0));
    QCOMPARE(model.MaxAtMinutes(), 30);
    QVERIFY(model.SetMaxAtMinutes(60));
    QCOMPARE(m_messages.messages.size(), 2u);
    core::setMessageSink(nullptr);
}

void TestPerMille::timeStart_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("labels"); // slots 0, 1, 2, 24, 47, 96

    // Slots are half hours, so slot 24 lies 12 hours after the start, slot 47 half an hour before
    // a full day, and slot 96 exactly two days later at the starting time again.
    const QStringList noon{"12:00", "12:30", "13:00", "00:00", "11:30", "12:00"};
    QTest::newRow("default 12") << 12 << 12 << false << noon;
    QTest::newRow("midnight") << 0 << 0 << true
                              << QStringList{"00:00", "00:30", "01:00", "12:00", "23:30", "00:00"};
    QTest::newRow("23") << 23 << 23 << true
                        << QStringList{"23:00", "23:30", "00:00", "11:00", "22:30", "23:00"};
    // Hours above 23 are limited to 23 and not wrapped round, so 30 does not become 6.
    QTest::newRow("30 stored as 23")
        << 30 << 23 << true << QStringList{"23:00", "23:30", "00:00", "11:00", "22:30", "23:00"};
    QTest::newRow("255 stored as 23")
        << 255 << 23 << true << QStringList{"23:00", "23:30", "00:00", "11:00", "22:30", "23:00"};
    QTest::newRow("morning") << 7 << 7 << true
                             << QStringList{"07:00", "07:30", "08:00", "19:00", "06:30", "07:00"};
}

void TestPerMille::timeStart()
{
    QFETCH(int, written);
    QFETCH(int, stored);
    QFETCH(bool, changed);
    QFETCH(QStringList, labels);

    PerMilleModel model;
    model.AddDrink(4, 0.5f, 5.0f);
    model.ComputeCurve();
    const QStringList curve = bridge::toQStringList(model.CurveTexts());

    QCOMPARE(model.SetTimeStart(static_cast<std::uint8_t>(written)), changed);
    QCOMPARE(model.TimeStart(), stored);
    const QStringList &built = bridge::toQStringList(model.TimeLabels());
    QCOMPARE(built.size(), 97);
    QCOMPARE((QStringList{built[0], built[1], built[2], built[24], built[47], built[96]}), labels);
    // The drinks keep their slots; only the clock times move.
    model.ComputeCurve();
    QCOMPARE(bridge::toQStringList(model.CurveTexts()), curve);
    // A second write of the same number is no change. For 30 this shows that the limited value,
    // 23, is what gets compared with the stored one.
    QVERIFY(!model.SetTimeStart(static_cast<std::uint8_t>(written)));
}

void TestPerMille::limitAt_data()
{
    QTest::addColumn<float>("limit");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("2.99") << 2.99f << true;
    QTest::newRow("0.01") << 0.01f << true;
    // With the rows for 3 and 0 this pins down an open range: both ends are refused, and their
    // nearest float neighbours inside are accepted.
    QTest::newRow("just below 3") << std::nextafter(3.0f, 0.0f) << true;
    QTest::newRow("smallest positive") << std::numeric_limits<float>::denorm_min() << true;
    QTest::newRow("3") << 3.0f << false;
    QTest::newRow("0") << 0.0f << false;
    QTest::newRow("negative") << -0.5f << false;
    // Refused for being the value already set, not for its range; the setter returns true only for
    // a change.
    QTest::newRow("current value") << 0.8f << false;
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << false;
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << false;
}

void TestPerMille::limitAt()
{
    QFETCH(float, limit);
    QFETCH(bool, accepted);

    PerMilleModel model;
    QCOMPARE(model.LimitAt(), 0.8f);
    QCOMPARE(model.SetLimitAt(limit), accepted);
    // A refused value must leave the default of 0.8 untouched.
    QCOMPARE(model.LimitAt(), accepted ? limit : 0.8f);
}

// Supplies main, which creates the application object and runs the slots. The moc file has to be
// included after the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_MAIN(TestPerMille)
#include "tst_PerMille.moc"
