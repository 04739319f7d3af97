// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Session.h"
#include "support/RecordingSink.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// An entry whose time and litres are mere filler. startHourRenamesTheEntries relies on this: the
// time text it finds afterwards can only have come from the session.
IntakeEntry entryAt(std::uint8_t slot, const char *drink)
{
    return {slot, QStringLiteral("  slot"), QString::fromLatin1(drink), QStringLiteral("  0,5")};
}

QStringList drinksOf(const Session &session)
{
    QStringList drinks;
    for (const IntakeEntry &entry : session.intake())
        drinks << entry.DrinkText;
    return drinks;
}

} // namespace

// Each test builds its own Session and attaches its signal spies at the point from which signals
// are to count, so the steps before that are not in the totals. init and cleanup run around each
// test function and hold the message sink in place just for that time.
class TestSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { core::setMessageSink(&m_messages); }
    void cleanup() { core::setMessageSink(nullptr); }

    void eachDrinkComputesOnceAndTells();
    void clearingTheLastEntryEmptiesTheCurve();
    void startHourRenamesTheEntries();
    void peakDelayIsToldAlsoWhenItStays();
    void limitTellsWhetherItMoved();
    void storedValuesAreToldToNobody();
    void anOpenedEveningIsKeptAsItWasAndGivesTheSameCurve();

private:
    RecordingSink m_messages;
};

void TestSession::eachDrinkComputesOnceAndTells()
{
    Session session;
    QSignalSpy curve(&session, &Session::curveChanged);
    QSignalSpy intake(&session, &Session::intakeChanged);

    session.addDrink(entryAt(6, "a"), 0.5f, 5.0f);
    session.addDrink(entryAt(2, "b"), 0.5f, 5.0f);
    session.addDrink(entryAt(6, "c"), 0.5f, 5.0f);

    QCOMPARE(session.curveComputations(), 3);
    QCOMPARE(curve.count(), 3);
    QCOMPARE(intake.count(), 3);
    // By slot, and in the order entered within one slot.
    QCOMPARE(drinksOf(session), QStringList({"b", "a", "c"}));
    // Slot 4 is an hour after the glass in slot 2, so the curve holds the drinks already without a
    // separate call to compute it.
    QVERIFY(session.model().CurveHundredths()[4] > 0);
}

void TestSession::clearingTheLastEntryEmptiesTheCurve()
{
    Session session;
    session.addDrink(entryAt(2, "a"), 0.5f, 5.0f);
    session.addDrink(entryAt(8, "b"), 0.5f, 5.0f);
    session.addDrink(entryAt(2, "c"), 0.5f, 5.0f);

    // Both glasses of slot 2 go, "a" and "c", although "b" was entered between them. Slot 4 then
    // falls to 0,00, while slot 10, an hour after the glass in slot 8, still has alcohol.
    session.clearSlot(2);
    QCOMPARE(drinksOf(session), QStringList{"b"});
    QCOMPARE(session.model().SlotGrams(2), 0.0f);
    QVERIFY(session.model().HasData());
    QCOMPARE(session.model().CurveTexts().at(4), std::string("0,00"));
    QVERIFY(session.model().CurveHundredths()[10] > 0);

    QSignalSpy curve(&session, &Session::curveChanged);
    session.clearSlot(8);
    QVERIFY(session.intake().empty());
    QVERIFY(!session.model().HasData());
    QCOMPARE(curve.count(), 1);
    for (const std::string &text : session.model().CurveTexts())
        QCOMPARE(text, std::string("0,00"));
}

void TestSession::startHourRenamesTheEntries()
{
    Session session;
    session.addDrink(entryAt(3, "a"), 0.5f, 5.0f);
    const std::vector<std::string> curve = session.model().CurveTexts();
    QSignalSpy hours(&session, &Session::startHourChanged);
    QSignalSpy curves(&session, &Session::curveChanged);
    QSignalSpy intake(&session, &Session::intakeChanged);

    // The second call sets the same hour and must not be told again. Slot 3 is an hour and a half
    // after the start, so the entry reads 21:30. The curve counts in slots and not in clock times,
    // so it is neither changed nor announced.
    session.setTimeStart(20);
    session.setTimeStart(20);

    QCOMPARE(hours.count(), 1);
    QCOMPARE(intake.count(), 1);
    QCOMPARE(curves.count(), 0);
    QCOMPARE(session.intake().front().TimeText, QStringLiteral("  21:30"));
    QCOMPARE(session.model().CurveTexts(), curve);
}

void TestSession::peakDelayIsToldAlsoWhenItStays()
{
    Session session;
    session.addDrink(entryAt(0, "a"), 0.5f, 5.0f);
    QSignalSpy curve(&session, &Session::curveChanged);

    session.setMaxAtMinutes(60);
    session.setMaxAtMinutes(30);
    QCOMPARE(curve.count(), 2);
    QCOMPARE(session.model().MaxAtMinutes(), 30);
    QVERIFY(m_messages.messages.empty());

    // 45 is not an accepted delay: the 30 stays, no curve is announced, and the refusal goes to
    // the message sink instead.
    session.setMaxAtMinutes(45);
    QCOMPARE(curve.count(), 2);
    QCOMPARE(session.model().MaxAtMinutes(), 30);
    QCOMPARE(m_messages.messages.size(), 1u);
}

void TestSession::limitTellsWhetherItMoved()
{
    Session session;
    QSignalSpy limit(&session, &Session::limitChanged);

    // The signal comes each time, and its argument says whether the limit moved: true for the new
    // 0.5, false for the same value again, and false for 3.0, which is refused and leaves 0.5 in
    // place.
    session.setLimitAt(0.5f);
    session.setLimitAt(0.5f);
    session.setLimitAt(3.0f);

    QCOMPARE(limit.count(), 3);
    QCOMPARE(limit.at(0).at(0).toBool(), true);
    QCOMPARE(limit.at(1).at(0).toBool(), false);
    QCOMPARE(limit.at(2).at(0).toBool(), false);
    QCOMPARE(session.model().LimitAt(), 0.5f);
}

void TestSession::storedValuesAreToldToNobody()
{
    Session session;
    QSignalSpy curve(&session, &Session::curveChanged);
    QSignalSpy hours(&session, &Session::startHourChanged);
    QSignalSpy limit(&session, &Session::limitChanged);

    session.applyStored({TSex::Woman, 65}, 20, 0.5f);
    // The limit 3.5 is out of range, so the 0.5 from the first call has to survive it. The second
    // call otherwise repeats the first and must stay just as silent.
    session.applyStored({TSex::Woman, 65}, 20, 3.5f);

    QCOMPARE(curve.count() + hours.count() + limit.count(), 0);
    QCOMPARE(session.curveComputations(), 0);
    QCOMPARE(session.model().Person().Sex, TSex::Woman);
    QCOMPARE(int(session.model().Person().Weight), 65);
    QCOMPARE(session.model().TimeLabels().front(), std::string("20:00"));
    QCOMPARE(session.model().LimitAt(), 0.5f);
}

void TestSession::anOpenedEveningIsKeptAsItWasAndGivesTheSameCurve()
{
    Session typed;
    typed.setSex(1);
    typed.setWeight(58);
    typed.setMaxAtMinutes(30);
    typed.setTimeStart(20);
    typed.setLimitAt(0.5f);
    // The later glass is entered first, so that the order by slot shows in what is kept: Pils from
    // slot 2 comes before Sekt from slot 9. With the start at 20:00 these slots are 21:00 and
    // 00:30.
    typed.addDrink(
        {9, QStringLiteral("  00:30"), QStringLiteral("  Sekt"), QStringLiteral("  0,1")}, 0.1f,
        11.0f);
    typed.addDrink(
        {2, QStringLiteral("  21:00"), QStringLiteral("  Pils"), QStringLiteral("  1,0")}, 1.0f,
        4.8f);
    const evening::Evening kept = typed.evening();
    QCOMPARE(kept.drinks.size(), 2u);
    QCOMPARE(kept.drinks[0].name, std::string("Pils"));
    QCOMPARE(kept.drinks[1].strength, 11.0f);

    Session opened;
    // A glass from before the opening. It has to be gone afterwards, or the comparisons of
    // evening, curve and drinks below would fail.
    opened.addDrink(entryAt(50, "weg"), 0.5f, 40.0f);
    QSignalSpy told(&opened, &Session::eveningOpened);
    QSignalSpy curve(&opened, &Session::curveChanged);
    QSignalSpy hour(&opened, &Session::startHourChanged);
    opened.openEvening(kept);
    QVERIFY(opened.evening() == kept);
    QCOMPARE(opened.model().CurveTexts(), typed.model().CurveTexts());
    QCOMPARE(opened.model().TimeStart(), 20);
    QCOMPARE(opened.model().MaxAtMinutes(), 30);
    QCOMPARE(opened.model().LimitAt(), 0.5f);
    QCOMPARE(drinksOf(opened), drinksOf(typed));
    QCOMPARE(opened.intake()[0].TimeText, QStringLiteral("  21:00"));
    QCOMPARE(opened.intake()[0].LitresText, QStringLiteral("  1,0"));
    QCOMPARE(opened.intake()[1].LitresText, QStringLiteral("  0,1"));
    QCOMPARE(told.count(), 1);
    // Opening sets sex, weight, delay, hour, limit and two drinks, yet the curve and the start
    // hour are announced once each and not once per value.
    QCOMPARE(curve.count(), 1);
    QCOMPARE(hour.count(), 1);

    // An empty evening replaces the drinks too, rather than leaving those of the one before.
    opened.openEvening({});
    QVERIFY(!opened.model().HasData());
    QVERIFY(opened.intake().empty());
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_Session.moc"
