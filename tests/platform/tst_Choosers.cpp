// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Choosers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyleFactory>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Turns the wheel one notch, 120 units, towards the user over the middle of the control. sendEvent
// delivers straight to the control and returns once the event is handled, so a caller can check
// the value at once.
void turnWheel(QWidget &control)
{
    const QPointF centre = QRectF(control.rect()).center();
    QWheelEvent wheel(centre, control.mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &wheel);
}

} // namespace

class tst_Choosers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listShowsTenLines_data();
    void listShowsTenLines();
    void wheelNeedsTheFocus();
};

void tst_Choosers::initTestCase()
{
    // Styles that show the list of a combo box as a popup menu ignore maxVisibleItems, so the
    // style is fixed here and not taken from the desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void tst_Choosers::listShowsTenLines_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("visible");
    QTest::newRow("97 times") << 97 << 10;
    QTest::newRow("11 drinks") << 11 << 10;
    QTest::newRow("3 drinks") << 3 << 3;
}

void tst_Choosers::listShowsTenLines()
{
    QFETCH(int, items);
    QFETCH(int, visible);
    QWidget window;
    window.resize(300, 200);
    auto *chooser = new QComboBox(&window);
    for (int i = 0; i < items; ++i)
        chooser->addItem(QString::number(i));
    chooser->setMaxVisibleItems(10);
    platform::useDropDownList(chooser);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    chooser->showPopup();
    QAbstractItemView *list = chooser->view();
    QTRY_VERIFY(list->isVisible());
    const int rowHeight = list->sizeHintForRow(0);
    // The division rounds down, so a row cut off at the edge does not count. A list that is too
    // tall shows as well: with 3 entries, empty space below them would raise the number.
    const int shownRows = list->viewport()->height() / rowHeight;
    chooser->hidePopup();

    QCOMPARE(shownRows, visible);
}

void tst_Choosers::wheelNeedsTheFocus()
{
    QWidget window;
    auto *chooser = new QComboBox(&window);
    chooser->addItems({QStringLiteral("Mann"), QStringLiteral("Frau")});
    auto *weight = new QSpinBox(&window);
    weight->move(0, 40);
    weight->setValue(80);
    platform::wheelOnlyWhenFocused(chooser);
    platform::wheelOnlyWhenFocused(weight);
    auto *other = new QLineEdit(&window);
    other->move(0, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Focus needs an active window and arrives with a delay, hence the QTRY_VERIFY below. The line
    // edit takes it so that neither control under test has it.
    window.activateWindow();
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());

    turnWheel(*chooser);
    turnWheel(*weight);
    QCOMPARE(chooser->currentIndex(), 0);
    QCOMPARE(weight->value(), 80);

    chooser->setFocus();
    QTRY_VERIFY(chooser->hasFocus());
    // The same notch now moves the index, which shows that the values above stayed for lack of
    // focus and not because the event has no effect.
    turnWheel(*chooser);
    QCOMPARE(chooser->currentIndex(), 1);
}

QTEST_MAIN(tst_Choosers)
#include "tst_Choosers.moc"
