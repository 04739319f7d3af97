// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PersonDialog.h"
#include "support/RecordingSink.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWindow>

namespace {

// Through the window, as a keyboard types: mnemonics and shortcuts work.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // No window has the focus until the dialog is active, which is why the tests wait for
    // qWaitForWindowActive before the first key.
    QWindow *window = QGuiApplication::focusWindow();
    QVERIFY(window != nullptr);
    QTest::keyClick(window, key, modifiers);
}

// The field that the mnemonic reaches, emptied and typed into.
void typeInto(Qt::Key mnemonic, const QString &text)
{
    press(mnemonic, Qt::AltModifier);
    // Selecting the old content lets the first typed character replace it; otherwise the text
    // would be added to what the field held.
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

QString factorText(const PersonDialog &dialog)
{
    // The label is found by its object name, so renaming it in the dialog breaks this lookup.
    return dialog.findChild<QLabel *>(QStringLiteral("lbFaktor"))->text();
}

} // namespace

// The dialogs are opened with show() and not exec(), so a test can send keys and read the state
// between them without a nested event loop. Messages go to the recording sink, where the tests
// count and compare them.
class TestPersonDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { core::setMessageSink(&m_messages); }
    void cleanup()
    {
        // The global sink pointer is cleared before the recorder is reset, so nothing can be
        // reported to it between two tests.
        core::setMessageSink(nullptr);
        m_messages = {};
    }

    void keyboardAloneChoosesEveryRule();
    void aRateOutOfRangeKeepsTheDialogOpen();
    void ageAndHeightOnlyWhereTheRuleTakesThem();
    void everyControlHasAName();

private:
    RecordingSink m_messages;
};

void TestPersonDialog::keyboardAloneChoosesEveryRule()
{
    PersonDialog dialog({}, {TSex::Men, 96});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    press(Qt::Key_A, Qt::AltModifier);
    // A mnemonic clicks its button as a short animation.
    QTRY_VERIFY(dialog.findChildren<QRadioButton *>().at(1)->isChecked()); // Watson
    // The age and height fields are enabled only under rules that use them, so the rule has to be
    // chosen before anything is typed here.
    typeInto(Qt::Key_L, QStringLiteral("32"));
    typeInto(Qt::Key_G, QStringLiteral("186"));
    typeInto(Qt::Key_B, QStringLiteral("0,15"));
    typeInto(Qt::Key_D, QStringLiteral("10"));
    // The worked check: 32 years, 186 cm, 96 kg under Watson.
    QCOMPARE(factorText(dialog), QStringLiteral("Faktor r: 0,7096"));
    press(Qt::Key_Return);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    model::EstimateRules expected;
    expected.bodyWater = model::BodyWater::Watson;
    expected.age = 32;
    expected.heightCm = 186;
    // The rate is held in hundredths: the typed 0,15 becomes the whole number 15.
    expected.elimination = 15;
    expected.deficit = 10;
    QCOMPARE(dialog.rules(), expected);
    QVERIFY(m_messages.messages.empty());
}

// A refused value must leave the dialog open with one message, the focus on the field at fault and
// the typed text still in place for correction.
void TestPersonDialog::aRateOutOfRangeKeepsTheDialogOpen()
{
    model::EstimateRules given;
    given.elimination = 12;
    PersonDialog dialog(given, {TSex::Woman, 60});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    typeInto(Qt::Key_B, QStringLiteral("0,35"));
    press(Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_messages.messages.size(), 1u);
    QCOMPARE(m_messages.messages.front().text, "Bitte einen Abbau von 0,05 bis 0,30 ‰/h eingeben.");
    const auto *rate = dialog.findChild<QComboBox *>(QStringLiteral("cbAbbau"));
    QCOMPARE(QApplication::focusWidget(), rate);
    QCOMPARE(rate->currentText(), QStringLiteral("0,35"));

    // A deficit of a fraction is refused as well; Escape leaves all as given.
    typeInto(Qt::Key_B, QStringLiteral("0.2"));
    // The next message concerns the deficit, so the rate 0.2, written with a decimal point, has
    // been accepted.
    typeInto(Qt::Key_D, QStringLiteral("12,5"));
    press(Qt::Key_Return);
    QCOMPARE(m_messages.messages.size(), 2u);
    QCOMPARE(m_messages.messages.back().text, "Bitte ein Defizit von 0 bis 30 % eingeben.");
    press(Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Values typed before Escape must not reach rules(), not even the valid rate.
    QCOMPARE(dialog.rules(), given);
}

void TestPersonDialog::ageAndHeightOnlyWhereTheRuleTakesThem()
{
    PersonDialog dialog({}, {TSex::Woman, 200});
    dialog.show();
    auto *age = dialog.findChild<QSpinBox *>(QStringLiteral("edAlter"));
    auto *height = dialog.findChild<QSpinBox *>(QStringLiteral("edGroesse"));
    const QList<QRadioButton *> rules = dialog.findChildren<QRadioButton *>();
    // Guards the indexes below: 1 is Watson and 2 is Seidl, in the order in which findChildren
    // returns the buttons.
    QCOMPARE(rules.size(), 3);
    QVERIFY(!age->isEnabled() && !height->isEnabled());
    QCOMPARE(factorText(dialog), QStringLiteral("Faktor r: 0,6000"));

    // Watson takes no age for women; Seidl none at all.
    rules.at(1)->click();
    QVERIFY(!age->isEnabled() && height->isEnabled());
    rules.at(2)->click();
    QVERIFY(!age->isEnabled() && height->isEnabled());
    // 120 cm at 200 kg drives the factor to its lower limit, and the label has to say that 0,4000
    // is a limit and not the computed value.
    height->setValue(120);
    QCOMPARE(factorText(dialog), QStringLiteral("Faktor r: 0,4000 (Faktor begrenzt)"));
}

void TestPersonDialog::everyControlHasAName()
{
    PersonDialog dialog({}, {TSex::Men, 80});
    dialog.show();
    for (QWidget *widget : dialog.findChildren<QWidget *>()) {
        // Widgets that the Tab key does not reach or that are hidden need no name of their own for
        // this check.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible())
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                 qPrintable(widget->metaObject()->className()));
    }
}

QTEST_MAIN(TestPersonDialog)
#include "tst_PersonDialog.moc"
