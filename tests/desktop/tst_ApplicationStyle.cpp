// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/ApplicationStyle.h"
#include "graphics/Images.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QtTest>

namespace {

// On Linux, /proc/self/maps lists the files mapped into the process, loaded libraries among them,
// and Qt keeps its image plugins in a directory named imageformats.
bool imageFormatPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // An unreadable list counts as loaded, so the test fails instead of passing without having
    // looked.
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    return maps.readAll().contains("/imageformats/");
}

} // namespace

// Installs the style once for the whole run and then checks it through real widgets: what painting
// loads into the process, which icons it hands out and how long a chooser's list gets. The slots
// run in the order declared, which the plugin test relies on.
class tst_ApplicationStyle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // First: once a plugin is loaded, it stays.
    void menuBarsAndResourcesLoadNoImagePlugin();
    void overflowArrowIsTheBaseStylesArrow();
    void listShowsTenLines_data();
    void listShowsTenLines();
};

void tst_ApplicationStyle::initTestCase()
{
    // QApplication takes ownership of the style, which is laid over Fusion here.
    QApplication::setStyle(
        new desktop::ApplicationStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_ApplicationStyle::menuBarsAndResourcesLoadNoImagePlugin()
{
    // Checked before as well, so that a plugin loaded earlier is not blamed on the window.
    QVERIFY(!imageFormatPluginLoaded());
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&Datei"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Paints the window with its menu bar into a pixmap.
    window.grab();
    const QPixmap read = graphics::readPng(QStringLiteral(":/qt-project.org/styles/commonstyle/"
                                                          "images/toolbar-ext-h-16.png"));

    QVERIFY(!read.isNull());
    QVERIFY(!imageFormatPluginLoaded());
}

void tst_ApplicationStyle::overflowArrowIsTheBaseStylesArrow()
{
    // The cast relies on initTestCase having installed this style.
    const auto *style = static_cast<desktop::ApplicationStyle *>(QApplication::style());
    for (const auto which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon lazy = style->standardIcon(which, nullptr, nullptr);
        const QIcon read = style->readStandardIcon(which);
        // Two null icons would agree in sizes and pixels, so both must be shown to hold something.
        QVERIFY(!read.isNull());
        QVERIFY(!lazy.isNull());
        QCOMPARE(lazy.availableSizes(), read.availableSizes());
        // At scale 2.0 the same 16 by 16 icon is asked for in 32 device pixels.
        for (const qreal scale : {1.0, 2.0}) {
            QCOMPARE(lazy.pixmap(QSize(16, 16), scale).toImage(),
                     read.pixmap(QSize(16, 16), scale).toImage());
        }
    }
}

void tst_ApplicationStyle::listShowsTenLines_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("visible");
    QTest::newRow("97 times") << 97 << 10;
    QTest::newRow("11 drinks") << 11 << 10;
    QTest::newRow("3 drinks") << 3 << 3;
}

void tst_ApplicationStyle::listShowsTenLines()
{
    QFETCH(int, items);
    QFETCH(int, visible);
    QWidget window;
    window.resize(300, 200);
    auto *chooser = new QComboBox(&window);
    for (int i = 0; i < items; ++i)
        chooser->addItem(QString::number(i));
    // Qt ignores this limit for a chooser without a text field if the style wants a menu-like
    // popup, as Fusion does. The 97 and 11 rows would then show more than 10 lines.
    chooser->setMaxVisibleItems(10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    chooser->showPopup();
    QAbstractItemView *list = chooser->view();
    QTRY_VERIFY(list->isVisible());
    const int rowHeight = list->sizeHintForRow(0);
    // Whole rows only: the division drops a remainder smaller than a row.
    const int shownRows = list->viewport()->height() / rowHeight;
    // Closed before the comparison, which on failure would leave the list open.
    chooser->hidePopup();

    QCOMPARE(shownRows, visible);
}

// Widgets need the full QApplication that this sets up.
QTEST_MAIN(tst_ApplicationStyle)
#include "tst_ApplicationStyle.moc"
