// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/SplashScreen.h"
#include "app/Startup.h"
#include "desktop/MessageBox.h"
#include "instance/InstanceLock.h"
#include "support/RecordingSink.h"
#include "widgets/ShadowedLabel.h"

#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// Searches the application's top-level widgets, so the tests can find a form that showSplashScreen
// creates and never hands back. Returns null when no splash form is currently visible, and hidden
// ones are skipped.
TfrmSplash *visibleSplash()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *splash = dynamic_cast<TfrmSplash *>(widget);
        if (splash != nullptr && splash->isVisible())
            return splash;
    }
    return nullptr;
}

// Unlike visibleSplash, this also counts hidden forms, so a splash that was closed but not yet
// deleted still shows up here.
int splashWindowsLeft()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += dynamic_cast<TfrmSplash *>(widget) != nullptr ? 1 : 0;
    return count;
}

// Processor time used by all threads of the process, in seconds. It hardly grows while the process
// sleeps, which lets a test tell a sleeping wait from a busy loop.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Puts the variables back as they were, so that no later test and no later
// temporary folder is built on a folder that is gone.
class EnvironmentGuard {
public:
    // Only the pointers to the names are kept, so the names must outlive the guard; string
    // literals do.
    explicit EnvironmentGuard(std::initializer_list<const char *> names)
    {
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // whether it was set is recorded separately.
        for (const char *name : names)
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    }
    ~EnvironmentGuard()
    {
        // Also runs when a failing QVERIFY or QCOMPARE returns early from the test, because both
        // macros leave the function with a plain return.
        for (const Saved &saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;

private:
    struct Saved {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> m_saved;
};

// A picture pixel well inside the artwork, as the file has it.
constexpr QPoint ArtworkProbe(109, 135);

} // namespace

// QtTest runs the private slots in the order they are declared and calls a slot ending in _data
// first to fill the table for its namesake. All tests share one QApplication and one process
// environment, so a test that changes either must restore it or set its own starting state.
class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void singleInstanceName_data();
    void singleInstanceName();
    void programFileIsTheRunningFile();
    void requestedInformation_data();
    void requestedInformation();
    void eveningFileArgument_data();
    void eveningFileArgument();
    void splashWanted_data();
    void splashWanted();
    void splashTimeOver_data();
    void splashTimeOver();
    void waitEndsAtTheFirstTickPastTheSplashTime_data();
    void waitEndsAtTheFirstTickPastTheSplashTime();
    void realWaitSleepsInsteadOfSpinning();
    void splashIsOnTheScreenDuringTheWait();
    void splashFormLayout();
    void splashLetsTheScreenShowAroundItsContent();
    void titleAndLockReport_data();
    void titleAndLockReport();
};

void TestStartup::singleInstanceName_data()
{
    // QFETCH finds a column by the name and type of the variable it declares, so both must match
    // what is added here.
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<QString>("name");
    // Together the rows fix the rule: drop the folders, cut at the first dot, keep the first
    // character as it is and lower the rest. So ZeChWeRt.tar.gz gives Zechwert, while zechwert
    // keeps its small z.
    QTest::newRow("upper case with extension")
        << QStringLiteral("C:/PROGRAMME/ZECHWERT.EXE") << QStringLiteral("PREVINST: Zechwert");
    QTest::newRow("linux program")
        << QStringLiteral("/usr/bin/zechwert") << QStringLiteral("PREVINST: zechwert");
    QTest::newRow("cut at the first dot")
        << QStringLiteral("/opt/ZeChWeRt.tar.gz") << QStringLiteral("PREVINST: Zechwert");
    QTest::newRow("dots in folders are not cut")
        << QStringLiteral("/home/a.b/ZW2") << QStringLiteral("PREVINST: Zw2");
    QTest::newRow("umlauts") << QStringLiteral("/tmp/ÄRGER") << QStringLiteral("PREVINST: Ärger");
    // The cut at the first dot leaves nothing here, so only the prefix remains.
    QTest::newRow("starts with a dot")
        << QStringLiteral("/tmp/.hidden") << QStringLiteral("PREVINST: ");
    QTest::newRow("bare name") << QStringLiteral("Zechwert")
                               << QStringLiteral("PREVINST: Zechwert");
}

void TestStartup::singleInstanceName()
{
    QFETCH(QString, programFile);
    QFETCH(QString, name);
    QCOMPARE(app::singleInstanceName(programFile), name);
}

void TestStartup::programFileIsTheRunningFile()
{
    // The path passed in deliberately differs from the running program, so the test fails if the
    // argument is simply handed back.
    QCOMPARE(app::programFile("/somewhere/else"), QCoreApplication::applicationFilePath());
}

void TestStartup::requestedInformation_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    const QString start; // no text: the program starts
    QTest::newRow("no arguments") << QStringList{} << start;
    QTest::newRow("ns") << QStringList{"ns"} << start;
    QTest::newRow("help") << QStringList{"--help"} << "Aufruf: zechwert [ns] [DATEI]";
    QTest::newRow("short help") << QStringList{"-h"} << "Aufruf: zechwert [ns] [DATEI]";
    QTest::newRow("version") << QStringList{"--version"} << "zechwert 2.02";
    QTest::newRow("after ns") << QStringList{"ns", "--version"} << "zechwert 2.02";
    QTest::newRow("the first of both counts")
        << QStringList{"--version", "--help"} << "zechwert 2.02";
    // Options must match exactly: other case, a single dash before the long word or an attached
    // value all let the program start.
    QTest::newRow("written differently")
        << QStringList{"--HELP", "-version", "--help=1", "-H"} << start;
}

void TestStartup::requestedInformation()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    const std::optional<QString> text = app::requestedInformation(arguments);
    // An empty firstLine in the table stands for no text at all. This is checked before the text
    // is read, so a row that expects a start fails on any text, even an empty one.
    QCOMPARE(text.has_value(), !firstLine.isEmpty());
    if (text)
        QCOMPARE(text->section(u'\n', 0, 0), firstLine);
}

void TestStartup::eveningFileArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("ns alone") << QStringList{"ns"} << QString();
    QTest::newRow("file") << QStringList{"samstag.zechwert"} << "samstag.zechwert";
    QTest::newRow("after ns") << QStringList{"ns", "/a/b.zechwert"} << "/a/b.zechwert";
    // Only a leading ns is the switch. In second place it is an ordinary file name, and it wins
    // over x because the last file counts.
    QTest::newRow("a later ns is a file") << QStringList{"x", "ns"} << "ns";
    QTest::newRow("options are passed over") << QStringList{"a", "-b", "--c"} << "a";
    QTest::newRow("the last counts") << QStringList{"a", "b"} << "b";
}

void TestStartup::eveningFileArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QCOMPARE(app::eveningFileArgument(arguments), file);
}

void TestStartup::splashWanted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("wanted");
    QTest::newRow("no argument") << QStringList() << true;
    QTest::newRow("ns") << QStringList{QStringLiteral("ns")} << false;
    QTest::newRow("ns and more") << QStringList{QStringLiteral("ns"), QStringLiteral("x")} << false;
    // The switch is only the exact, lower-case word ns in first place; every other first argument
    // keeps the splash.
    QTest::newRow("NS") << QStringList{QStringLiteral("NS")} << true;
    QTest::newRow("Ns") << QStringList{QStringLiteral("Ns")} << true;
    QTest::newRow("ns with blank") << QStringList{QStringLiteral("ns ")} << true;
    QTest::newRow("ns second") << QStringList{QStringLiteral("x"), QStringLiteral("ns")} << true;
    QTest::newRow("empty first") << QStringList{QString()} << true;
}

void TestStartup::splashWanted()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, wanted);
    QCOMPARE(app::splashWanted(arguments), wanted);
}

void TestStartup::splashTimeOver_data()
{
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("now");
    QTest::addColumn<bool>("over");
    QTest::newRow("at once") << 1000u << 1000u << false;
    // The limit itself is not yet over: 3500 - 1000 is 2500 and gives false, one millisecond more
    // gives true.
    QTest::newRow("exactly 2500") << 1000u << 3500u << false;
    QTest::newRow("2501") << 1000u << 3501u << true;
    // The start lies 1024 ticks before the 32-bit counter wraps and 0x5C4 is 1476, so 1024 + 1476
    // = 2500 have passed. Only an unsigned 32-bit difference gets this right; comparing now with
    // start + 2500 in wider numbers would not.
    QTest::newRow("across the wrap, 2500") << 0xFFFFFC00u << 0x000005C4u << false;
    QTest::newRow("across the wrap, 2501") << 0xFFFFFC00u << 0x000005C5u << true;
    // One tick to reach zero and 2500 more make 2501, just past the limit.
    QTest::newRow("start at the top") << 0xFFFFFFFFu << 2500u << true;
}

void TestStartup::splashTimeOver()
{
    QFETCH(quint32, start);
    QFETCH(quint32, now);
    QFETCH(bool, over);
    QCOMPARE(app::splashTimeOver(start, now), over);
}

void TestStartup::waitEndsAtTheFirstTickPastTheSplashTime_data()
{
    QTest::addColumn<quint32>("start");
    QTest::newRow("plain") << 5000u;
    QTest::newRow("counter wraps during the wait") << 0xFFFFFC00u;
}

void TestStartup::waitEndsAtTheFirstTickPastTheSplashTime()
{
    QFETCH(quint32, start);
    std::uint32_t now = start;
    int reads = 0;
    int sleeps = 0;
    // A simulated clock: time moves only when the wait sleeps, by 7 ms a call, so the test takes
    // no real time and its counts are exact. The lambdas hold references to the locals, which
    // outlive the wait.
    const app::SplashClock clock{[&] {
                                     ++reads;
                                     return now;
                                 },
                                 [&] {
                                     ++sleeps;
                                     now += 7;
                                 }};
    app::waitForSplashTime(start, clock);
    // 358 steps of 7 ms reach 2506, the first value past 2500.
    QCOMPARE(sleeps, 358);
    // The clock is read before every sleep and once more to find the time over. The start value
    // comes from the caller and costs no read.
    QCOMPARE(reads, sleeps + 1);
    QCOMPARE(static_cast<std::uint32_t>(now - start), 2506u);
}

void TestStartup::realWaitSleepsInsteadOfSpinning()
{
    QElapsedTimer wall;
    // The processor reading is taken outside the wall-clock span on both sides, so it covers the
    // whole wait.
    const double cpuBefore = processSeconds();
    wall.start();
    app::waitForSplashTime(app::tickCount(), app::systemClock());
    const qint64 waited = wall.elapsed();
    const double cpu = processSeconds() - cpuBefore;
    // The upper bound leaves room for coarse sleeps and a busy machine, but still catches a wait
    // that runs far too long.
    QVERIFY2(waited >= 2500 && waited < 3000, qPrintable(QString::number(waited)));
    // A loop that spins would use close to the full 2.5 seconds of processor time; a sleeping one
    // stays far below a tenth of that.
    QVERIFY2(cpu < 0.25, qPrintable(QString::number(cpu)));
}

void TestStartup::splashIsOnTheScreenDuringTheWait()
{
    // Starts as true so that the test also fails if the clock is never read. The first reading
    // must come before the form is visible, so the time needed to show it counts towards the
    // splash time.
    bool splashBeforeFirstTick = true;
    bool checkedDuringWait = false;
    QColor shown;
    QColor inFile;
    std::uint32_t now = 0;
    int tickReads = 0;
    const app::SplashClock clock{
        [&] {
            if (++tickReads == 1)
                splashBeforeFirstTick = visibleSplash() != nullptr;
            return now;
        },
        [&] {
            if (!checkedDuringWait) {
                // Set before the checks, because a failing QVERIFY returns only from this lambda
                // and skips the step of the clock. The next sleep then passes over the checks and
                // moves time on, so the wait still ends.
                checkedDuringWait = true;
                TfrmSplash *splash = visibleSplash();
                QVERIFY(splash != nullptr);
                QVERIFY(splash->windowHandle()->isExposed());
                const QPoint probe = splash->geometry().topLeft() + ArtworkProbe;
                // Taken from the screen rather than from the widget, so it proves that the picture
                // was really painted and not merely that the form is marked visible.
                shown = splash->screen()
                            ->grabWindow(0, probe.x(), probe.y(), 1, 1)
                            .toImage()
                            .pixelColor(0, 0);
                inFile = QImage(QStringLiteral(":/splash/splash.png")).pixelColor(ArtworkProbe);
            }
            // The 26th sleep brings the clock to 2600, the first value past 2500, and ends the
            // wait.
            now += 100;
        }};
    app::showSplashScreen(clock);

    QVERIFY(!splashBeforeFirstTick);
    QVERIFY(checkedDuringWait);
    QVERIFY(inFile.isValid());
    QCOMPARE(shown.rgb(), inFile.rgb());
    QVERIFY(visibleSplash() == nullptr);
    // The form is deleted on close through a deferred delete event. No event loop runs here to
    // deliver it, so it is sent by hand before counting what is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(splashWindowsLeft(), 0);
}

void TestStartup::splashFormLayout()
{
    auto *splash = new TfrmSplash;
    // The form has WA_DeleteOnClose, but it is never closed here, so the pointer is its only
    // owner. Closing it in this test would delete it twice.
    const std::unique_ptr<TfrmSplash> owner(splash);
    QCOMPARE(splash->size(), QSize(218, 324));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred with whole-number division: on a 1920 by 1080 screen the form stands at (851, 378).
    QCOMPARE(splash->pos(), QPoint((screen.width() - 218) / 2, (screen.height() - 324) / 2));
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash->windowTitle(), QStringLiteral("Zechwert"));
    QVERIFY(splash->testAttribute(Qt::WA_DeleteOnClose));

    const QImage picture = splash->Image1->pixmap().toImage();
    QCOMPARE(splash->Image1->geometry(), QRect(0, 0, 218, 271));
    QCOMPARE(picture.size(), QSize(218, 271));
    // Counts distinct values including alpha. Smooth scaling or a lossy conversion would blend in
    // new shades and push the count over 16.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    }
    QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));

    QCOMPARE(splash->ShadowedLabel1->Caption(), QStringLiteral("Zechwert v2.02"));
    QCOMPARE(splash->ShadowedLabel1->pos(), QPoint(15, 280));
    QCOMPARE(splash->ShadowedLabel1->ShadowType(), TShadowedLabel::shdDRight);
    QVERIFY(splash->ShadowedLabel1->Transparent());
    QVERIFY(splash->Label1->text().startsWith(QStringLiteral("© ")));
    QCOMPARE(splash->Label1->pos(), QPoint(15, 309));
    // Both texts fit on the form.
    QVERIFY(splash->rect().contains(splash->ShadowedLabel1->geometry()));
    QVERIFY(splash->rect().contains(splash->Label1->geometry()));
}

void TestStartup::splashLetsTheScreenShowAroundItsContent()
{
    const std::unique_ptr<TfrmSplash> splash(new TfrmSplash);
    QVERIFY(splash->testAttribute(Qt::WA_TranslucentBackground));
    const QRegion shape = splash->mask();
    QVERIFY(shape.contains(ArtworkProbe));
    QVERIFY(!shape.contains(QPoint(0, 0)));     // rounded corner of the artwork
    QVERIFY(!shape.contains(QPoint(210, 320))); // beside the copyright line

    QImage painted(splash->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before alpha can tell painted
    // pixels from untouched ones.
    painted.fill(Qt::transparent);
    // DrawChildren alone leaves out the form's own background, so only the picture and the labels
    // put pixels into the image.
    splash->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    int blue = 0;
    int white = 0;
    const QRect title = splash->ShadowedLabel1->geometry();
    // bottom() and right() of a QRect are the last row and column inside it, hence <=.
    for (int y = title.top(); y <= title.bottom(); ++y) {
        for (int x = title.left(); x <= title.right(); ++x) {
            const QRgb pixel = painted.pixel(x, y);
            blue += pixel == qRgb(0, 0, 255) ? 1 : 0;
            white += pixel == qRgb(255, 255, 255) ? 1 : 0;
            // Every pixel is either painted or left to the screen, and the
            // shape follows that exactly.
            QCOMPARE(shape.contains(QPoint(x, y)), qAlpha(pixel) != 0);
        }
    }
    // Without these minimums, a title that painted nothing and had no part in the mask would pass
    // the pixel comparison above.
    QVERIFY(blue > 100);
    QVERIFY(white > 50);
}

void TestStartup::titleAndLockReport_data()
{
    QTest::addColumn<QString>("runtimeMode"); // "" for no runtime dir
    QTest::addColumn<bool>("blockEverything");
    QTest::addColumn<int>("messages");
    QTest::newRow("private runtime dir") << QStringLiteral("0700") << false << 0;
    QTest::newRow("runtime dir unset") << QString() << false << 0;
    QTest::newRow("runtime dir open to others") << QStringLiteral("0755") << false << 1;
    QTest::newRow("no private folder at all") << QString() << true << 1;
}

void TestStartup::titleAndLockReport()
{
    QFETCH(QString, runtimeMode);
    QFETCH(bool, blockEverything);
    QFETCH(int, messages);

    // Declared before the temporary folder and therefore destroyed after it: the folder is removed
    // first, then the variables get their old values back.
    const EnvironmentGuard guard{"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME"};
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString runtime = root.path() + QStringLiteral("/run");
    QVERIFY(QDir().mkpath(runtime));
    // chmod sets the mode exactly, whereas the mode of a newly made folder depends on the umask of
    // whoever runs the test.
    QCOMPARE(::chmod(QFile::encodeName(runtime).constData(),
                     runtimeMode == QLatin1String("0755") ? 0755 : 0700),
             0);
    if (runtimeMode.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("TMPDIR", QFile::encodeName(root.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root.path() + QStringLiteral("/cache")));
    if (blockEverything) {
        // A plain file takes the name zechwert- plus the user id in TMPDIR and also serves as
        // XDG_CACHE_HOME. No folder can be made at or below a plain file, and the runtime folder
        // is unset in this row. The file stays after the QFile is gone and is removed with the
        // root folder.
        QFile blocker(root.path() + QStringLiteral("/zechwert-") + QString::number(::geteuid()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(blocker.fileName()));
    }

    RecordingSink sink;
    // The sink is a local object registered by address, so it must be unregistered before it goes
    // out of scope. No checking macro stands between the two calls, since an early return there
    // would leave a dangling pointer.
    core::setMessageSink(&sink);
    // The icon belongs to the whole application and survives from row to row, so it is cleared to
    // make this row's call set it again.
    QGuiApplication::setWindowIcon(QIcon());
    // Created only after the variables are set, so that it meets the folders of this row. It is
    // destroyed before the temporary folder.
    const instance::InstanceLock lock(QStringLiteral("PREVINST: Test"));
    app::initialiseApplication(*qApp, lock);
    core::setMessageSink(nullptr);

    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Zechwert"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("de.zechwert.zechwert"));
    QCOMPARE(int(sink.messages.size()), messages);
    QList<QSize> iconSizes = QGuiApplication::windowIcon().availableSizes();
    // Sorted so that the comparison does not depend on the order in which the icon lists its
    // sizes.
    std::sort(iconSizes.begin(), iconSizes.end(),
              [](QSize a, QSize b) { return a.width() < b.width(); });
    const QList<QSize> hicolorSizes{{16, 16}, {22, 22}, {24, 24},   {32, 32},
                                    {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    QCOMPARE(iconSizes, hicolorSizes);
    // Leaves before front() is called on an empty list.
    if (messages == 0)
        return;
    const core::Message &message = sink.messages.front();
    QCOMPARE(message.caption, std::string("Zechwert"));
    QCOMPARE(message.icon, core::MessageIcon::Warning);
    QVERIFY(QString::fromStdString(message.text).contains(lock.problem()));
    // With every folder blocked the text must say that the program runs without the lock; for the
    // open runtime folder it must name the lock file used instead.
    QVERIFY(QString::fromStdString(message.text)
                .contains(blockEverything ? QStringLiteral("ohne diese Sperre") : lock.lockFile()));
}

QTEST_MAIN(TestStartup)
#include "tst_Startup.moc"
