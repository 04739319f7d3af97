// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/FocusRing.h"
#include "graphics/Colors.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

// Puts a chooser and a table in a window, gives each the focus in turn and examines the ring as a
// widget: its place, its edge colour and its clear middle. It runs once with a light and once with
// a dark palette. The ring works from the application object, so no control is registered with it.
class tst_FocusRing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ringsTheFocusedControl_data();
    void ringsTheFocusedControl();
};

void tst_FocusRing::ringsTheFocusedControl_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("highlight");

    QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << QColor(0x30, 0x8c, 0xc6);
    // A dark blue highlight that all but vanishes on the dark grey.
    QTest::newRow("dark") << QColor(0x42, 0x42, 0x42) << QColor(0x2a, 0x52, 0x7a);
}

// Around each control in turn, the chooser rather than its text field,
// gone when the focus leaves the window's controls.
void tst_FocusRing::ringsTheFocusedControl()
{
    QFETCH(QColor, window);
    QFETCH(QColor, highlight);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Highlight, highlight);
    QWidget form;
    form.setPalette(palette);
    auto *chooser = new QComboBox(&form);
    chooser->setEditable(true);
    chooser->setGeometry(10, 10, 80, 22);
    auto *table = new QTableWidget(3, 2, &form);
    table->setGeometry(10, 50, 200, 100);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // Has to live to the end of the test, since it follows the focus from here on.
    const desktop::FocusRing ring(qApp);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    for (QWidget *control : std::initializer_list<QWidget *>{chooser, table}) {
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasFocus());
        // Looked up by object name for each control, since the test has no other access to the
        // widget.
        auto *shown = form.findChild<QWidget *>(QStringLiteral("FocusRing"));
        QVERIFY(shown != nullptr);
        QVERIFY(shown->isVisible());
        // Two pixels beyond the control on each side: the chooser at 10, 10 with 80 by 22 gives a
        // ring at 8, 8 with 84 by 26.
        QCOMPARE(shown->geometry(), control->geometry().adjusted(-2, -2, 2, 2));
        const QImage picture = shown->grab().toImage();
        const QColor edge = picture.pixelColor(0, picture.height() / 2);
        // By the usual luminance formula the dark row's highlight reaches only about 1.2 against
        // its window, the light row's about 3.2, so the highlight alone cannot pass in both.
        QVERIFY2(graphics::contrastRatio(edge, window) >= 3.0, qPrintable(edge.name()));
        // Only the edge: inside, the control shows.
        QVERIFY(picture.pixelColor(picture.width() / 2, picture.height() / 2) != edge);
    }

    form.clearFocus();
    // The table was last in the loop and still holds the focus, so this is the call that takes it
    // away.
    table->clearFocus();
    // The ring is hidden, not deleted: the lookup must still find it.
    QTRY_VERIFY(!form.findChild<QWidget *>(QStringLiteral("FocusRing"))->isVisible());
}

QTEST_MAIN(tst_FocusRing)
#include "tst_FocusRing.moc"
