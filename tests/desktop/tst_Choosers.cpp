// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Choosers.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWheelEvent>
#include <QtTest>

namespace {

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
    void wheelNeedsTheFocus();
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
    auto *other = new QLineEdit(&window);
    other->move(0, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());

    turnWheel(*chooser);
    turnWheel(*weight);
    QCOMPARE(chooser->currentIndex(), 0);
    QCOMPARE(weight->value(), 80);

    chooser->setFocus();
    QTRY_VERIFY(chooser->hasFocus());
    turnWheel(*chooser);
    QCOMPARE(chooser->currentIndex(), 1);
}

QTEST_MAIN(tst_Choosers)
#include "tst_Choosers.moc"
