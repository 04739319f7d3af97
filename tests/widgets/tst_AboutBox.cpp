// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/AboutBox.h"

#include "about/MemoryStatus.h"
#include "bridge/Locale.h"
#include "widgets/MemLabel.h"
#include "widgets/VerLabel.h"

#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Tests the info box from its placement arithmetic up to the command that opens it. Placement is
// checked as a pure function over a table of rectangles, the label texts and layout on boxes built
// directly, and the command through a real modal run that a queued callback inspects and ends.
// Memory figures come from one fixture member that a replaced source reads, so a test sets it
// before it creates a box.
constexpr std::uint64_t MiB = 1024 * 1024;

// What the info command showed, seen while its box was open.
struct Opening {
    // Turns null by itself once the box is destroyed, which lets the test check its lifetime; the
    // other fields are copies that outlast the box.
    QPointer<TInfoBox> box;
    QString title;
    QPoint position;
    QSize iconSize;
    QString freeMemory;
};

// Looks at the modal box as soon as it runs, then clicks its OK button.
void inspectAndClose(Opening &opening)
{
    // Must be queued before the modal call, which blocks: the zero timer fires only once that
    // call's event loop runs. The capture is by reference, so `opening` has to outlive the
    // callback.
    QTimer::singleShot(0, [&opening] {
        opening.box = qobject_cast<TInfoBox *>(QApplication::activeModalWidget());
        if (opening.box.isNull())
            return;
        opening.title = opening.box->windowTitle();
        opening.position = opening.box->frameGeometry().topLeft();
        opening.iconSize = opening.box->Icon->pixmap().size();
        opening.freeMemory = opening.box->MemLabel2->text();
        QTest::mouseClick(opening.box->btOk, Qt::LeftButton);
    });
}

} // namespace

class tst_AboutBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void placesTheBoxOverTheMainWindow_data();
    void placesTheBoxOverTheMainWindow();
    void showingFillsTheVersionLabels();
    void memoryFiguresEndAtTheSameEdge_data();
    void memoryFiguresEndAtTheSameEdge();
    void infoCommandRunsAFreshModalBoxEachTime();

private:
    // Keeps its values from one test to the next, so a test sets the figures it checks.
    about::MemoryStatus m_status;
};

void tst_AboutBox::initTestCase()
{
    // The expected figures use German grouping, as in 65.536 KB.
    bridge::setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    // The lambda reads the member at each call, so later assignments take effect without
    // installing the source again.
    about::setMemoryStatusSourceForTesting([this] { return m_status; });
}

void tst_AboutBox::placesTheBoxOverTheMainWindow_data()
{
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QPoint>("position");

    const QSize box(341, 257);
    // On a screen of 1024 x 768.
    QTest::newRow("centred") << QRect(100, 100, 493, 215) << box << 40 << QPoint(176, 79);
    // (101 - 50) / 2 is 25, not 25.5, giving 10 + 25 = 35.
    QTest::newRow("odd sizes halve toward zero")
        << QRect(10, 10, 101, 101) << QSize(50, 50) << 40 << QPoint(35, 35);
    // Centring gives 976, pulled back to 1024 - 341 = 683.
    QTest::newRow("at the right edge") << QRect(900, 100, 493, 215) << box << 40 << QPoint(683, 79);
    // The boundary case: 607 + 76 = 683 already ends exactly at 1024, so nothing moves.
    QTest::newRow("touching the right edge")
        << QRect(607, 100, 493, 215) << box << 40 << QPoint(683, 79);
    QTest::newRow("at the left edge") << QRect(-400, 100, 493, 215) << box << 40 << QPoint(0, 79);
    // Centring gives 629, but the lowest allowed top is 768 - 40 - 257 = 471; with no panel, as in
    // the next row, it is 511.
    QTest::newRow("low, above the panel")
        << QRect(100, 650, 493, 215) << box << 40 << QPoint(176, 471);
    QTest::newRow("low, without a panel")
        << QRect(100, 650, 493, 215) << box << 0 << QPoint(176, 511);
    QTest::newRow("above the top") << QRect(100, -300, 493, 215) << box << 40 << QPoint(176, 0);
    // The bottom limit would be 768 - 40 - 800 = -72; the top limit wins, so the box starts at 0.
    QTest::newRow("higher than the space above the panel")
        << QRect(100, 650, 493, 215) << QSize(341, 800) << 40 << QPoint(176, 0);
}

void tst_AboutBox::placesTheBoxOverTheMainWindow()
{
    QFETCH(QRect, mainFrame);
    QFETCH(QSize, box);
    QFETCH(int, panel);
    QFETCH(QPoint, position);
    QCOMPARE(InfoBoxPosition(mainFrame, box, QSize(1024, 768), panel), position);
}

void tst_AboutBox::showingFillsTheVersionLabels()
{
    // Held by a guarded pointer because closing deletes the box.
    const QPointer<TInfoBox> box = new TInfoBox3;
    QCOMPARE(box->windowTitle(), QStringLiteral("InfoBox3"));
    QCOMPARE(box->VerLabel1->text(), QString());

    box->show();
    QCOMPARE(box->windowTitle(), QStringLiteral("Info"));
    const QString program = QCoreApplication::applicationFilePath();
    for (const TVerLabel *label : {box->VerLabel1, box->VerLabel2, box->VerLabel3, box->VerLabel4,
                                   box->VerLabel5, box->VerLabel6})
        QCOMPARE(label->FileName(), program);
    const QString version = QStringLiteral(ZW_PROGRAM_VERSION);
    QCOMPARE(box->VerLabel1->text(), QStringLiteral("Zechwert"));
    QCOMPARE(box->VerLabel5->text(), version);
    QCOMPARE(box->VerLabel2->text(), version);
    QCOMPARE(box->VerLabel6->text(), QStringLiteral("Schätzung des Blutalkohols in Promille"));
    QCOMPARE(box->VerLabel3->text(), QStringLiteral("© 2026 Zechwert-Entwickler"));
    QVERIFY(box->VerLabel4->text().contains(QStringLiteral("keine Grundlage")));
    // The comments wrap inside their fixed area.
    QCOMPARE(box->VerLabel4->geometry(), QRect(85, 114, 164, 39));
    QVERIFY(box->VerLabel4->heightForWidth(164) <= 39);

    box->close();
    // Retries while processing events, so the deletion need not be finished when close() returns.
    QTRY_VERIFY(box.isNull());
}

void tst_AboutBox::memoryFiguresEndAtTheSameEdge_data()
{
    QTest::addColumn<quint64>("total");
    QTest::addColumn<quint64>("free");
    QTest::addColumn<QString>("totalText");
    QTest::addColumn<int>("right"); // -1: moved right, clear of the captions

    QTest::newRow("small figures") << quint64{64 * MiB} << quint64{3 * MiB} << "65.536 KB" << 282;
    QTest::newRow("figures of today")
        << quint64{64 * 1024 * MiB} << quint64{3 * MiB} << "67.108.864 KB" << -1;
}

void tst_AboutBox::memoryFiguresEndAtTheSameEdge()
{
    QFETCH(quint64, total);
    QFETCH(quint64, free);
    QFETCH(QString, totalText);
    QFETCH(int, right);
    m_status.totalPhys = total;
    m_status.availPhys = free;
    TInfoBox box;
    // This box lives on the stack, so a close must not delete it.
    box.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(box.MemLabel1->text(), totalText);
    QCOMPARE(box.MemLabel2->text(), QStringLiteral("3.072 KB"));
    // QRect::right() is x + width - 1; adding 1 gives the edge just past the label.
    const int edge = box.MemLabel1->geometry().right() + 1;
    QCOMPARE(box.MemLabel2->geometry().right() + 1, edge);
    if (right > 0)
        QCOMPARE(edge, right);
    else
        QVERIFY(edge > 282 && edge <= box.Line->geometry().right() + 1);
    // Each figure stands beside its own caption, clear of it.
    QCOMPARE(box.Label4->text(), QStringLiteral("Verfügbarer Arbeitsspeicher:"));
    QCOMPARE(box.Label4->y(), box.MemLabel1->y());
    QVERIFY(box.MemLabel1->x() > box.Label4->geometry().right());
    QCOMPARE(box.Label5->text(), QStringLiteral("Freier Arbeitsspeicher:"));
    QCOMPARE(box.Label5->y(), box.MemLabel2->y());
    QVERIFY(box.MemLabel2->x() > box.Label5->geometry().right());
}

void tst_AboutBox::infoCommandRunsAFreshModalBoxEachTime()
{
    QPixmap icon(32, 32);
    icon.fill(Qt::red);
    // Set before the box opens, since the icon size read from it is expected to be this pixmap's
    // 32 x 32.
    QApplication::setWindowIcon(QIcon(icon));
    QWidget mainWindow;
    const QRect mainFrame(100, 100, 493, 215);

    Opening first;
    m_status.availPhys = 10 * MiB;
    inspectAndClose(first);
    QCOMPARE(ShowInfoBox(&mainWindow, mainFrame), int(QDialog::Accepted));
    Opening second;
    // A different figure from the first run, so a box kept from that run with its old text would
    // fail the comparison.
    m_status.availPhys = 20 * MiB;
    inspectAndClose(second);
    ShowInfoBox(&mainWindow, mainFrame);

    QCOMPARE(first.title, QStringLiteral("Info"));
    QCOMPARE(first.position, QPoint(176, 79));
    QCOMPARE(first.iconSize, QSize(32, 32));
    QCOMPARE(first.freeMemory, QStringLiteral("10.240 KB"));
    QCOMPARE(second.freeMemory, QStringLiteral("20.480 KB"));
    // Both guarded pointers being null shows that neither box outlived its command, even though
    // the parent window still exists.
    QVERIFY(first.box.isNull());
    QVERIFY(second.box.isNull());
}

QTEST_MAIN(tst_AboutBox)
#include "tst_AboutBox.moc"
