// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Choosers.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWheelEvent>
#include <QtTest>

namespace {

// As the window system's wheel reaches the control: a widget that leaves it
// unclaimed passes it on to its parent.
void turnWheel(QWidget &control)
{
    // One notch downwards, -120, is offered to the control and then to each parent until one
    // accepts it. The position is mapped into the widget that gets the event, so it stays at the
    // same spot on the screen.
    const QPointF centre = QRectF(control.rect()).center();
    for (QWidget *under = &control; under != nullptr; under = under->parentWidget()) {
        const QPointF at = under == &control ? centre : control.mapTo(under, centre);
        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &wheel);
        if (wheel.isAccepted())
            return;
    }
}

} // namespace

// Shows a window with real controls, moves the focus and turns the wheel through turnWheel, then
// reads what the controls hold. Both tests wait for the focus before turning, as it arrives only
// once the window is active.
class tst_Choosers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wheelNeedsTheFocus();
    void wheelStepsAChooserThatTakesText();
};

void tst_Choosers::wheelNeedsTheFocus()
{
    QWidget window;
    auto *chooser = new QComboBox(&window);
    chooser->addItems({QStringLiteral("Mann"), QStringLiteral("Frau")});
    auto *weight = new QSpinBox(&window);
    weight->move(0, 40);
    weight->setValue(80);
    desktop::wheelOnlyWhenFocused(chooser);
    desktop::wheelOnlyWhenFocused(weight);
    // Something else has to hold the focus, or one of the two controls under test could get it
    // when the window is activated.
    auto *other = new QLineEdit(&window);
    other->move(0, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());

    turnWheel(*chooser);
    turnWheel(*weight);
    // Neither control has the focus, so the first entry and the 80 must still stand.
    QCOMPARE(chooser->currentIndex(), 0);
    QCOMPARE(weight->value(), 80);

    chooser->setFocus();
    QTRY_VERIFY(chooser->hasFocus());
    turnWheel(*chooser);
    // The same notch now moves from entry 0 to entry 1.
    QCOMPARE(chooser->currentIndex(), 1);
}

// The wheel turns over the text field, which lies over most of the chooser.
void tst_Choosers::wheelStepsAChooserThatTakesText()
{
    QWidget window;
    auto *chooser = new QComboBox(&window);
    // Gives the chooser a QLineEdit as its child, which is what the wheel is sent to below.
    chooser->setEditable(true);
    chooser->addItems({QStringLiteral("0,02"), QStringLiteral("0,04")});
    desktop::wheelOnlyWhenFocused(chooser);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    chooser->setFocus();
    QTRY_VERIFY(chooser->hasFocus());

    // The text field has to leave the wheel unclaimed, so that it goes on to the chooser, whose
    // index then steps from 0 to 1 and whose text follows.
    turnWheel(*chooser->lineEdit());
    QCOMPARE(chooser->currentIndex(), 1);
    QCOMPARE(chooser->currentText(), QStringLiteral("0,04"));
}

QTEST_MAIN(tst_Choosers)
#include "tst_Choosers.moc"
