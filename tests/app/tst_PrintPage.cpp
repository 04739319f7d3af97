// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PagePrinter.h"
#include "app/PrintPage.h"
#include "bridge/QtText.h"
#include "core/Errors.h"
#include "core/ProgramInfo.h"
#include "desktop/MessageBox.h"
#include "diagram/DiagramWindow.h"
#include "diagram/ZechDiag.h"
#include "graphics/Fonts.h"
#include "model/PerMilleAnswer.h"
#include "support/DarkPalette.h"
#include "support/PdfRender.h"
#include "support/RecordingSink.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

// One TextOut call, with the font size and family in force at that moment.
struct Text {
    QPoint at;
    QString text;
    int points = 0;
    QString family;
};

// The four edges are in page units, while size is the pixel size of the image before it is
// stretched.
struct Picture {
    int left, top, right, bottom;
    QSize size;
};

// Records the page. A line of text is 4 units per point plus 3 high, so every
// font size gives a height of its own: 12 pt 51, 10 pt 43, 7 pt 31. Every
// character is 10 units wide, a W 20.
class RecordingPage final : public PageTarget {
public:
    // Just the family is kept, as the page sets its sizes through SetFontSize.
    void ApplyFont(const QFont &font) override { m_family = font.family(); }
    void SetFontSize(int points) override { m_points = points; }
    // The absolute value lets a negative point size measure the same as a positive one.
    int TextHeight() override { return 4 * std::abs(m_points) + 3; }
    int TextWidth(const QString &text) override
    {
        // Each W is counted once with the other characters and once more here, so "WW" is 40 units
        // wide. The name-cutting tests depend on this extra width.
        return 10 * int(text.size()) + 10 * int(text.count(QLatin1Char('W')));
    }
    void TextOut(int x, int y, const QString &text) override
    {
        texts.push_back({QPoint(x, y), text, m_points, m_family});
    }
    void Line(int x1, int y1, int x2, int y2) override { lines.push_back(QLine(x1, y1, x2, y2)); }
    void StretchDraw(int left, int top, int right, int bottom, const QImage &image) override
    {
        pictures.push_back({left, top, right, bottom, image.size()});
    }

    // Compares the whole text and returns the first match in drawing order. The pointer leads into
    // texts, so it is good only as long as the page lives and nothing more is drawn.
    const Text *find(const QString &text) const
    {
        for (const Text &drawn : texts)
            if (drawn.text == text)
                return &drawn;
        return nullptr;
    }

    std::vector<Text> texts;
    std::vector<QLine> lines;
    std::vector<Picture> pictures;

private:
    int m_points = 0;
    QString m_family;
};

const QString Note =
    QStringLiteral("Im Diagramm sind mehr Getränke berechnet, als in der Liste aufgeführt !");

// The diagram window's stored size: 1700 x 665 units on paper. Black, so
// that it stands out on a grey rendering of the page.
QImage storedSizeDiagram()
{
    QImage picture(434, 170, QImage::Format_RGB32);
    picture.fill(Qt::black);
    return picture;
}

// Rows whose texts tell their number: "  T1", "  D1", "  L1" and so on.
std::vector<PrintRow> numberedRows(int count)
{
    // The two leading blanks are there as in the drinks list. The page cuts them off, so the tests
    // look for "T1" and not "  T1".
    std::vector<PrintRow> rows;
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        rows.push_back(
            {QStringLiteral("  T") + n, QStringLiteral("  D") + n, QStringLiteral("  L") + n});
    }
    return rows;
}

// A complete page for index 0, "Mann", at 80 kg. Tests change just the fields they are about, and
// the defaults keep the coordinates below valid.
PrintPageData pageData(std::vector<PrintRow> rows = {})
{
    PrintPageData data;
    data.SexIndex = 0;
    data.WeightText = QStringLiteral("80");
    data.CalcFont = QFont(QStringLiteral("Liberation Sans"));
    data.ProgramLine = pageProgramLine();
    data.Diagram = storedSizeDiagram();
    data.Rows = std::move(rows);
    return data;
}

// Draws without any printer, so the layout can be compared in exact units, whatever fonts the
// machine has.
RecordingPage record(const PrintPageData &data)
{
    RecordingPage page;
    print::drawPage(page, data);
    return page;
}

// Coordinates of the page of the stored-size diagram with the recording's
// text heights: two top lines 51 + 31, diagram 132..797, title at 879.
constexpr int FrameTop = 879 + 43 + 10;
// In numbers: the frame starts at 932, the headings at 942, the line under them is at 985, the
// rows start at 995 and the frame ends at 2245.
constexpr int HeadingsTop = FrameTop + 10;
constexpr int HeadingsBottom = HeadingsTop + 43;
constexpr int RowsTop = HeadingsBottom + 10;
// 1260 is a gap of 10 and 25 rows of 50 units, so the 25th row ends exactly on the frame's bottom
// line.
constexpr int FrameBottom = HeadingsBottom + 1260;

// A printer that writes a PDF into a folder of its own.
struct PdfPrinter {
    PdfPrinter()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(file());
    }
    QString file() const { return dir.filePath(QStringLiteral("page.pdf")); }

    // Declared before the printer, so the folder exists when the constructor asks for file() and
    // is removed only after the printer is gone.
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
};

// A dialog that the user confirms or cancels, noting what it was shown for.
struct FakeDialog {
    bool accept = true;
    QPrinter *printer = nullptr;
    QWidget *parent = nullptr;
    int shown = 0;

    // The returned function keeps a pointer to this object to count and note its calls. The
    // FakeDialog must therefore stay in place for as long as the function may be called.
    PrintDialogFunction function()
    {
        return [this](QPrinter &shownPrinter, QWidget *shownParent) {
            ++shown;
            printer = &shownPrinter;
            parent = shownParent;
            return accept;
        };
    }
};

bool dark(const QImage &page, int x, int y)
{
    // Half grey as the limit tolerates the softened edges of a rendering. The point must lie
    // inside the image.
    return qGray(page.pixel(x, y)) < 128;
}

// The longest run of dark pixels down one column: its top and length.
QPair<int, int> longestDarkRunDown(const QImage &page, int x)
{
    // The length grows pixel by pixel and falls back to 0 at a light one. A run of 4 that ends in
    // row 9 starts at 9 - 4 + 1 = 6. Of two equally long runs the upper one wins, and a column
    // without dark pixels gives 0 and 0.
    QPair<int, int> best{0, 0};
    int run = 0;
    for (int y = 0; y < page.height(); ++y) {
        run = dark(page, x, y) ? run + 1 : 0;
        if (run > best.second)
            best = {y - run + 1, run};
    }
    return best;
}

// A word of pdftotext -bbox: its text and box in points.
struct Word {
    QString text;
    QRectF box;
};

std::vector<Word> wordsOf(const QString &pdf)
{
    QProcess tool;
    // The final "-" sends the result to standard output. If the tool cannot run, the list stays
    // empty, so callers ask havePoppler first.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    tool.waitForFinished();
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    // The captures 1 to 4 are the box's left, top, right and bottom, and 5 is the word itself.
    for (const auto &match : word.globalMatch(QString::fromUtf8(tool.readAllStandardOutput()))) {
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.push_back({match.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

// The words of one height on the page joined into lines, top to bottom.
struct TextLine {
    QString text;
    QRectF box;
};

std::vector<TextLine> linesOf(const std::vector<Word> &words)
{
    std::vector<TextLine> lines;
    for (const Word &word : words) {
        // A word is compared with the last line only, so this relies on the tool listing a line's
        // words one after another. Half a point, about 0.18 mm, allows for small differences in
        // height. Words of the left and right list column at one height end up in the same line.
        if (!lines.empty() && std::abs(lines.back().box.top() - word.box.top()) < 0.5) {
            lines.back().text += u' ' + word.text;
            lines.back().box |= word.box;
        } else {
            lines.push_back({word.text, word.box});
        }
    }
    return lines;
}

// 1 mm in PDF points.
constexpr double PointsPerMillimetre = 72.0 / 25.4;

// The bottom of the list's frame: 126 mm below the column headings.
double frameBottomOf(const std::vector<Word> &words)
{
    // The first heading will do, as both stand at the same height. The 126 mm are the 1260 units
    // between the headings' line and the frame's end. A result of 0 means that no heading was
    // found.
    for (const Word &word : words)
        if (word.text == QStringLiteral("Liter"))
            return word.box.bottom() + 126 * PointsPerMillimetre;
    return 0;
}

// The lines of the page below the list's frame.
QStringList linesBelowList(const std::vector<Word> &words)
{
    const double frameBottom = frameBottomOf(words);
    QStringList below;
    for (const TextLine &line : linesOf(words)) {
        if (line.box.top() > frameBottom) {
            // A line away from the margin adds a second entry, so the list no longer equals the
            // expected one and the failure output names that line. The tolerance is one point,
            // about a third of a millimetre.
            below.push_back(line.text);
            // At the left margin, 15 mm from the paper's edge.
            if (std::abs(line.box.left() - 15 * PointsPerMillimetre) > 1)
                below.push_back(QStringLiteral("not at the margin: ") + line.text);
        }
    }
    return below;
}

bool havePoppler()
{
    // Both tools are asked for together, though a test may use just one of them; they come in the
    // same package.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty();
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The control's curve in its look and size, on paper.
QImage diagramPicture(const TZechDiag &diag)
{
    // Takes the control's model, look and size but draws afresh for paper, so the control need not
    // be shown.
    return paperDiagram(diag.Model(), diag.Look(), diag.size());
}

// The control's look with the red curve and the blue limit line.
QImage controlPicture()
{
    TZechDiag diag;
    diag.resize(434, 170);
    diag.AddDrink(4, 0.5f, 5.0f);
    diag.AddDrink(6, 0.5f, 40.0f);
    // The curve has to be computed after the drinks are added and before the picture is taken.
    diag.Recalculate();
    diag.SetLimitLine(true);
    return diagramPicture(diag);
}

// Files may grow to a limit only while it stands; a write beyond it fails
// with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The signal is ignored before the limit is lowered, since its default action would end
        // the process on the first write too many.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise
        // the soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse: the old limit stands again before the signal gets its default action
        // back.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    // A copy would put the limit back a second time, at the end of its own life.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
};

} // namespace

// Three ways to check the page: drawPage on a RecordingPage compares exact layout, printing to a
// PDF and reading it back with outside tools compares the result on paper, and the remaining tests
// cover the dialog, failures and cursor. Tests that need a tool that is not installed skip
// themselves.
class tst_PrintPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void headingAndProgramLine_data();
    void headingAndProgramLine();
    void diagramKeepsProportions_data();
    void diagramKeepsProportions();
    void emptyListPrintsFrame();
    void rowsFillTwoColumns_data();
    void rowsFillTwoColumns();
    void cellTexts_data();
    void cellTexts();
    void answerLinesStandBelowList_data();
    void answerLinesStandBelowList();

    void storedPrintSettings();
    void pagePictureIsTheDiagramWindows();
    void dialogKeepsFileOutput();
    void fileOutputWorksAtOnce();
    void cancelledDialogPrintsNothing();
    void openDocumentRefusesPrinting();
    void printsOnePage();
    void printerFailureReachesCaller();
    void diagramIsLossless();
    void fileOutputFailureKeepsOldFile_data();
    void fileOutputFailureKeepsOldFile();
    void wideNamesEndBeforeNextColumn();
    void calcPdfMatchesPrintedPage();
    void calcPdfWithoutDrinkHasNoAnswer();
    void longestLitresShowWhole();
    void darkDesktopPrintsLightPage();
    void sourceDateEpochSetsCreationDate_data();
    void sourceDateEpochSetsCreationDate();

private:
    RecordingSink m_sink;
};

void tst_PrintPage::init()
{
    // Starts each test with an empty list, as several tests compare the exact number of messages.
    m_sink.messages.clear();
    core::setMessageSink(&m_sink);
}

void tst_PrintPage::cleanup()
{
    core::setMessageSink(nullptr);
}

void tst_PrintPage::headingAndProgramLine_data()
{
    QTest::addColumn<int>("sexIndex");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("heading");

    QTest::newRow("Mann") << 0 << QStringLiteral("80")
                          << QStringLiteral("Trinkdiagramm für: Mann, 80Kg");
    QTest::newRow("Frau") << 1 << QStringLiteral("65")
                          << QStringLiteral("Trinkdiagramm für: Frau, 65Kg");
    // An index of -1, with no choice made, prints the same word as index 1.
    QTest::newRow("nothing chosen")
        << -1 << QStringLiteral("200") << QStringLiteral("Trinkdiagramm für: Frau, 200Kg");
}

void tst_PrintPage::headingAndProgramLine()
{
    QFETCH(int, sexIndex);
    QFETCH(QString, weight);
    PrintPageData data = pageData();
    data.SexIndex = sexIndex;
    data.WeightText = weight;

    const RecordingPage page = record(data);

    // Guards the two indexes that follow; the heading is drawn first and the program line second.
    QVERIFY(page.texts.size() >= 2);
    const Text &heading = page.texts[0];
    QTEST(heading.text, "heading");
    QCOMPARE(heading.at, QPoint(0, 0));
    QCOMPARE(heading.points, 12);
    QCOMPARE(heading.family, QStringLiteral("Liberation Sans"));
    const Text &program = page.texts[1];
    QCOMPARE(program.text, QStringLiteral("Zechwert v2.02   © 2026 Zechwert-Entwickler"));
    QCOMPARE(program.at, QPoint(0, 51 + 10));
    QCOMPARE(program.points, 7);
}

void tst_PrintPage::diagramKeepsProportions_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("height");

    QTest::newRow("stored size 434 x 170") << QSize(434, 170) << 665; // 1700 / 2.5529411
    QTest::newRow("2 : 1") << QSize(400, 200) << 850;
    // The width stays at 1700, so the height follows the picture's shape: 1700 * 434 / 170 = 4340.
    QTest::newRow("taller than wide") << QSize(170, 434) << 4340;
    // A missing picture still counts as one drawing of height 0, so the title moves up to 132 + 82
    // = 214 instead of staying at 879.
    QTest::newRow("no picture") << QSize(0, 0) << 0;
}

void tst_PrintPage::diagramKeepsProportions()
{
    QFETCH(QSize, size);
    QFETCH(int, height);
    PrintPageData data = pageData();
    // A null image reports a size of 0 by 0, so the comparison with the row's size works for this
    // case too.
    data.Diagram = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);

    const RecordingPage page = record(data);

    QCOMPARE(page.pictures.size(), std::size_t(1));
    const Picture &picture = page.pictures[0];
    // Below the two top lines (51 + 31) and a gap of 50.
    QCOMPARE(picture.left, 0);
    QCOMPARE(picture.top, 132);
    QCOMPARE(picture.right, 1700);
    QCOMPARE(picture.bottom - picture.top, height);
    QCOMPARE(picture.size, size);
    // The list's title keeps the gap of the two top lines below the diagram.
    const Text *title = page.find(QStringLiteral("Getränkeliste"));
    QVERIFY(title);
    // The 82 units are the heights of the two top lines, 51 + 31. For the stored size this gives
    // 797 + 82 = 879, the title position that FrameTop builds on.
    QCOMPARE(title->at, QPoint(0, picture.bottom + 82));
    QCOMPARE(title->points, 10);
}

void tst_PrintPage::emptyListPrintsFrame()
{
    const RecordingPage page = record(pageData());

    const Text *title = page.find(QStringLiteral("Getränkeliste"));
    QVERIFY(title);
    QCOMPARE(title->at, QPoint(0, 879));
    // The lines are compared in drawing order: the top, the line under the headings, the divider
    // and the bottom. Reordering them in the page breaks this test though the paper looks the
    // same.
    const std::vector<QLine> frame{
        QLine(0, FrameTop, 1700, FrameTop), QLine(0, HeadingsBottom, 1700, HeadingsBottom),
        QLine(840, FrameTop, 840, FrameBottom), QLine(0, FrameBottom, 1700, FrameBottom)};
    QCOMPARE(page.lines, frame);
    const QStringList headings{QStringLiteral("Uhrzeit"), QStringLiteral("Getränk"),
                               QStringLiteral("Liter")};
    // The right half repeats the left one 850 units further on, which is 10 beyond the divider at
    // 840.
    const std::vector<int> headingX{0, 150, 730, 850, 1000, 1580};
    // Heading, program line, title and the six column headings; no note.
    QCOMPARE(page.texts.size(), std::size_t(9));
    for (std::size_t i = 0; i < headingX.size(); ++i) {
        // The first three texts are the heading, the program line and the title, so the column
        // headings start at index 3.
        const Text &drawn = page.texts[3 + i];
        QCOMPARE(drawn.text, headings[int(i % 3)]);
        QCOMPARE(drawn.at, QPoint(headingX[i], HeadingsTop));
        QCOMPARE(drawn.points, 10);
    }
}

void tst_PrintPage::rowsFillTwoColumns_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QPoint>("lastPrinted");

    // The last printed row's place; rows are 50 apart.
    QTest::newRow("one") << 1 << QPoint(0, RowsTop);
    // The 25th row starts at 995 + 24 * 50 = 2195 and ends at 2245, on the frame's bottom line.
    QTest::newRow("25 fill the left column") << 25 << QPoint(0, RowsTop + 24 * 50);
    QTest::newRow("26th tops the right column") << 26 << QPoint(850, RowsTop);
    QTest::newRow("50 fill both") << 50 << QPoint(850, RowsTop + 24 * 50);
    // From the 51st row on nothing more is placed, so the last position stays that of row 50.
    QTest::newRow("51 print 50") << 51 << QPoint(850, RowsTop + 24 * 50);
    QTest::newRow("80 print 50") << 80 << QPoint(850, RowsTop + 24 * 50);
}

void tst_PrintPage::rowsFillTwoColumns()
{
    QFETCH(int, count);
    QFETCH(QPoint, lastPrinted);

    const RecordingPage page = record(pageData(numberedRows(count)));

    const int printed = std::min(count, 50);
    const QString n = QString::number(printed);
    // Looking for the text without its two blanks also proves that they were cut off.
    const Text *time = page.find(QStringLiteral("T") + n);
    const Text *drink = page.find(QStringLiteral("D") + n);
    const Text *litres = page.find(QStringLiteral("L") + n);
    QVERIFY(time && drink && litres);
    QCOMPARE(time->at, lastPrinted);
    QCOMPARE(drink->at, lastPrinted + QPoint(150, 0));
    QCOMPARE(litres->at, lastPrinted + QPoint(730, 0));
    QCOMPARE(time->points, 10);
    // For 51 and 80 rows this shows that row 51 was left out; for fewer rows there is no such row
    // to print.
    QVERIFY(!page.find(QStringLiteral("T") + QString::number(printed + 1)));
    // The list's frame does not grow with the rows.
    QCOMPARE(page.lines.back(), QLine(0, FrameBottom, 1700, FrameBottom));
    const Text *note = page.find(Note);
    // The note appears exactly when rows were left out: not at 50, but at 51.
    QCOMPARE(note != nullptr, count > 50);
    if (note)
        QCOMPARE(note->at, QPoint(0, FrameBottom + 10));
}

// Blanks and control characters are cut at the front but not at the end. A drink's name then has
// two limits, 32 characters and the width up to the litres column, and the tighter one decides.
void tst_PrintPage::cellTexts_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("drink");
    QTest::addColumn<QString>("litres");
    QTest::addColumn<QString>("printedTime");
    QTest::addColumn<QString>("printedDrink");
    QTest::addColumn<QString>("printedLitres");

    const QString name32 = QStringLiteral("Schwarzwälder Kirschwasser extra");
    // The rows below rest on this sample being exactly at the limit, so an edit to it fails here
    // first.
    QCOMPARE(name32.size(), 32);
    QTest::newRow("grid texts") << "  12:30"
                                << "  Bier  "
                                << "  0,5"
                                << "12:30"
                                << "Bier  "
                                << "0,5";
    QTest::newRow("control characters")
        << "\t\r 08:00" << QStringLiteral("\x01\x1f Wein") << "\n0,2"
        << "08:00"
        << "Wein"
        << "0,2";
    QTest::newRow("32 characters stay") << "  00:00"
                                        << "  " + name32 << "  1"
                                        << "00:00" << name32 << "1";
    const QString fromTheCask = "  " + name32 + " aus dem Fass";
    QTest::newRow("longer names are cut after the blanks") << "  00:00" << fromTheCask << "  1"
                                                           << "00:00" << name32 << "1";
    // By the recorder's measure 28 W's are 560 units wide. A 29th would make 580, the whole
    // distance from the drink column at 150 to the litres at 730.
    QTest::newRow("wide names are cut to the column")
        << "  00:00"
        << "  " + QString(40, QLatin1Char('W')) << "  1"
        << "00:00" << QString(28, QLatin1Char('W')) << "1";
    // Here the count decides: 32 narrow letters take 320 units and would leave room for more.
    QTest::newRow("longest name") << "  00:00"
                                  << "  " + QString(255, QLatin1Char('x')) << "  1"
                                  << "00:00" << QString(32, QLatin1Char('x')) << "1";
    const QString beer = QStringLiteral("\U0001F37A");
    // The last kept character takes two QChars, so the result holds 33 of them but 32 characters.
    // A cut after 32 QChars would leave half a character behind.
    const QString splitBeer = "  " + QString(31, QLatin1Char('a')) + beer + "b";
    QTest::newRow("a character beyond 16 bits is not split")
        << "  00:00" << splitBeer << "  1"
        << "00:00" << QString(31, QLatin1Char('a')) + beer << "1";
}

void tst_PrintPage::cellTexts()
{
    QFETCH(QString, time);
    QFETCH(QString, drink);
    QFETCH(QString, litres);

    const RecordingPage page = record(pageData({{time, drink, litres}}));

    // Nine texts belong to the empty page and three to the single row, which therefore has the
    // indexes 9 to 11.
    QCOMPARE(page.texts.size(), std::size_t(12));
    const Text &printedTime = page.texts[9];
    QTEST(printedTime.text, "printedTime");
    QTEST(page.texts[10].text, "printedDrink");
    QTEST(page.texts[11].text, "printedLitres");
    QCOMPARE(page.texts[10].at, printedTime.at + QPoint(150, 0));
}

void tst_PrintPage::answerLinesStandBelowList_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("top");

    QTest::newRow("below the frame") << 3 << FrameBottom + 10;
    // The note takes one 10 pt line of 43 units and a gap of 10, which moves the answer from 2255
    // to 2308.
    QTest::newRow("below the note") << 51 << FrameBottom + 10 + 43 + 10;
}

void tst_PrintPage::answerLinesStandBelowList()
{
    QFETCH(int, count);
    QFETCH(int, top);
    const QStringList answer{QStringLiteral("Höchstwert: 0,60 ‰ um 13:00"),
                             QStringLiteral("Unter 0,8 ‰ ab: 14:30"),
                             QStringLiteral("0,00 ‰ ab: 19:00 (+1 Tag)")};
    PrintPageData data = pageData(numberedRows(count));
    // The same page without an answer serves as the yardstick for what must not move.
    const RecordingPage without = record(data);
    data.AnswerLines = answer;

    const RecordingPage page = record(data);

    QCOMPARE(page.texts.size(), without.texts.size() + 3);
    for (int i = 0; i < 3; ++i) {
        // The answer is drawn after everything else, so its lines follow the texts of the page
        // without it.
        const Text &line = page.texts[without.texts.size() + std::size_t(i)];
        QCOMPARE(line.text, answer[i]);
        // The lines follow each other at the plain text height of 43, with no gap between them.
        QCOMPARE(line.at, QPoint(0, top + i * 43));
        QCOMPARE(line.points, 10);
        QCOMPARE(line.family, QStringLiteral("Liberation Sans"));
    }
    // Nothing else of the page moves.
    for (std::size_t i = 0; i < without.texts.size(); ++i) {
        QCOMPARE(page.texts[i].text, without.texts[i].text);
        QCOMPARE(page.texts[i].at, without.texts[i].at);
    }
    QCOMPARE(page.lines, without.lines);
}

// Checks what configureDiagramPrint leaves in both objects: unit, margins and font in TXPrint, and
// job name, copies and orientation in the QPrinter behind it.
void tst_PrintPage::storedPrintSettings()
{
    QPrinter printer;
    TXPrint xprint(printer);

    configureDiagramPrint(xprint);

    QCOMPARE(xprint.Scaling(), TScaling::pscMetric10);
    QCOMPARE(xprint.MarginLeft(), 150);
    QCOMPARE(xprint.MarginTop(), 150);
    QCOMPARE(xprint.MarginRight(), 100);
    QCOMPARE(xprint.MarginBottom(), 100);
    QCOMPARE(printer.docName(), QStringLiteral("Trinkdiagramm"));
    QCOMPARE(printer.copyCount(), 1);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(xprint.Font().Name, QStringLiteral("MS Sans Serif"));
    QCOMPARE(xprint.Font().Size(), 8);
    QCOMPARE(xprint.Font().Color, core::clBlack);
}

// The page is made from the session and the settings; its diagram is the
// one the diagram window shows, in its size and look, drawn on paper.
void tst_PrintPage::pagePictureIsTheDiagramWindows()
{
    // Size, grid, limit line and colours all go through the settings, so a value that the page or
    // the window ignores makes the two pictures differ.
    AppSettings settings;
    settings.DiagBdiag = 539;
    settings.DiagHdiag = 203;
    settings.DiagGrid = false;
    settings.DiagLine = true;
    settings.DiagLineAt = "0,5";
    settings.clZech = core::clBlue;
    settings.clScala = core::clWindowText;
    Session session;
    // The window is built before the session is filled, so it has to follow setSex and addDrink
    // for the pictures to match.
    TfrmDiag window(settings, session);
    session.setSex(1);
    session.addDrink(
        {4, QStringLiteral("  14:00"), QStringLiteral("  Bier"), QStringLiteral("  0,5")}, 0.5f,
        5.0f);

    const PrintPageData data = print::drinkingPageData(
        session.model(), settings, printRowsOf(session.intake()), graphics::arialFont());

    QCOMPARE(data.Diagram.size(), window.Diag()->size());
    QCOMPARE(data.Diagram, diagramPicture(*window.Diag()));
    QCOMPARE(data.SexIndex, 1);
    QCOMPARE(data.WeightText, QStringLiteral("80"));
    QCOMPARE(data.Rows.size(), 1u);
    // The page data still carries the blanks of the list; drawPage removes them while drawing.
    QCOMPARE(data.Rows.front().DrinkText, QStringLiteral("  Bier"));
    QCOMPARE(data.AnswerLines, bridge::toQStringList(answerLines(session.model())));
    QCOMPARE(data.AnswerLines.size(), 3);
    // The tests run under the C locale; the page writes a decimal comma all the same.
    QVERIFY2(data.AnswerLines[1].startsWith(QStringLiteral("Unter 0,5 \u2030")),
             qPrintable(data.AnswerLines[1]));
}

void tst_PrintPage::dialogKeepsFileOutput()
{
    QPrinter printer;
    QWidget parent;
    QPrintDialog *shown = nullptr;
    QAbstractPrintDialog::PrintDialogOptions options;
    // The timer has to be set before the dialog opens, as execPrintDialog blocks. It fires inside
    // the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        shown = qobject_cast<QPrintDialog *>(modal);
        if (shown)
            options = shown->options();
        // Closes whatever modal window is open, even one of another type, so that the call below
        // returns and the test cannot hang.
        if (modal)
            modal->close();
    });

    QVERIFY(!execPrintDialog(printer, &parent));
    // The pointer is only tested against null, because the dialog may already be gone. Its options
    // were therefore copied while it was open.
    QVERIFY(shown);
    QVERIFY(options.testFlag(QAbstractPrintDialog::PrintToFile));
    QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintPageRange));
}

// The offscreen platform, like Wayland, is not X11, where alone Qt proposes
// a file name of its own.
void tst_PrintPage::fileOutputWorksAtOnce()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray realHome = qgetenv("HOME");
    // An empty home folder makes the proposed path predictable and free, so no question about
    // overwriting a file comes up.
    qputenv("HOME", QFile::encodeName(home.path()));
    QPrinter printer;
    printer.setDocName(print::jobName());
    QWidget parent;
    QString proposed;
    QTimer::singleShot(0, this, [&proposed] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        const auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        // Both names are those of Qt's own print dialog. If one is not found, the proposal stays
        // empty and the comparison below fails.
        if (printers != nullptr && field != nullptr) {
            printers->setCurrentIndex(printers->count() - 1); // the file output
            proposed = field->text();
        }
        dialog->accept();
    });
    // A refused file name would keep the dialog open; the guard ends the test then.
    QTimer::singleShot(5000, this, [] {
        // A loop, because closing a message box may bring the dialog below it back as the active
        // modal window.
        while (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });

    const bool accepted = execPrintDialog(printer, &parent);
    // Put back before the checks, since a failing check leaves the function at once and later
    // tests would run with the wrong home.
    qputenv("HOME", realHome);
    QCOMPARE(proposed, home.filePath(QStringLiteral("Trinkdiagramm.pdf")));
    QVERIFY(accepted);
    QCOMPARE(printer.outputFileName(), proposed);
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
}

// Cancelling ends the call without a file, a message or a waiting cursor. The dialog must have
// been shown once, for the printer behind xprint and with the caller's window as parent.
void tst_PrintPage::cancelledDialogPrintsNothing()
{
    PdfPrinter pdf;
    TXPrint xprint(pdf.printer);
    configureDiagramPrint(xprint);
    FakeDialog dialog;
    dialog.accept = false;
    QWidget parent;

    printDrinkingDiagram(&parent, xprint, pageData(numberedRows(3)), dialog.function());

    QCOMPARE(dialog.shown, 1);
    QCOMPARE(dialog.printer, &pdf.printer);
    QCOMPARE(dialog.parent, &parent);
    QVERIFY(!QFile::exists(pdf.file()));
    QVERIFY(m_sink.messages.empty());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_PrintPage::openDocumentRefusesPrinting()
{
    PdfPrinter pdf;
    TXPrint xprint(pdf.printer);
    configureDiagramPrint(xprint);
    // The test opens a document itself, as if another print job were under way.
    xprint.BeginDoc();
    // Taken after BeginDoc, which may change the height. The refused call must leave the font of
    // the open document alone.
    const int height = xprint.Font().Height;
    FakeDialog dialog;

    printDrinkingDiagram(nullptr, xprint, pageData(numberedRows(3)), dialog.function());

    QCOMPARE(m_sink.messages.size(), std::size_t(1));
    QCOMPARE(m_sink.messages[0].text, std::string("Druckausgabe momentan nicht möglich !"));
    QCOMPARE(m_sink.messages[0].icon, core::MessageIcon::Information);
    QVERIFY(xprint.DocumentOpen());
    QCOMPARE(xprint.Font().Height, height);
    QVERIFY(!QGuiApplication::overrideCursor());
    // The document still belongs to the test, which has to end it before the printer and its
    // folder are destroyed.
    xprint.EndDoc();
}

void tst_PrintPage::printsOnePage()
{
    PdfPrinter pdf;
    TXPrint xprint(pdf.printer);
    configureDiagramPrint(xprint);
    FakeDialog dialog;

    // Sixty rows are more than the list holds, and the result must still be a single page.
    printDrinkingDiagram(nullptr, xprint, pageData(numberedRows(60)), dialog.function());

    QVERIFY(!xprint.Printing());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(m_sink.messages.empty());
    QFile file(pdf.file());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.contains("/Count 1"));

    const QImage page = renderTenthsOfMillimetre(pdf.file());
    if (page.isNull())
        QSKIP("Ghostscript (gs) is needed to render the page");
    // The diagram: 1700 x 665 units from the left margin, below the top lines.
    const auto [top, height] = longestDarkRunDown(page, 1000);
    // The picture is solid black, so the longest dark run in a column through it is the picture
    // itself and not a letter or a line.
    QVERIFY2(qAbs(height - 665) <= 1, qPrintable(QString::number(height)));
    QVERIFY(top > 150 + 50);
    const int middle = top + height / 2;
    // The edges are at 150 and 150 + 1700 = 1850. Testing two or three pixels around them leaves
    // room for rounding to printer pixels.
    QVERIFY(!dark(page, 148, middle) && dark(page, 151, middle));
    QVERIFY(dark(page, 1848, middle) && !dark(page, 1851, middle));
}

void tst_PrintPage::printerFailureReachesCaller()
{
    PdfPrinter pdf;
    // The folder does not exist, so the document cannot be started.
    pdf.printer.setOutputFileName(pdf.dir.filePath(QStringLiteral("missing/page.pdf")));
    TXPrint xprint(pdf.printer);
    configureDiagramPrint(xprint);
    FakeDialog dialog;

    QVERIFY_THROWS_EXCEPTION(
        core::UserError,
        printDrinkingDiagram(nullptr, xprint, pageData(numberedRows(3)), dialog.function()));

    // The exception must not skip the clean-up: a waiting cursor left behind would stay on the
    // whole application.
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!xprint.DocumentOpen());
    QVERIFY(!xprint.Printing());
}

void tst_PrintPage::diagramIsLossless()
{
    if (!havePoppler())
        QSKIP("poppler-utils (pdfimages) are needed to read the page back");
    PdfPrinter pdf;
    TXPrint xprint(pdf.printer);
    configureDiagramPrint(xprint);
    PrintPageData data = pageData(numberedRows(3));
    // A curve with thin coloured lines, where lossy compression would change pixels; plain black
    // might come through unharmed.
    data.Diagram = controlPicture();

    printDiagramPage(xprint, data);

    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf.file()});
    QVERIFY(list.waitForFinished());
    const QString listing = QString::fromUtf8(list.readAllStandardOutput());
    // The listing names each image's encoding, so a JPEG is caught here before the pixels are
    // compared.
    QVERIFY2(!listing.contains(QStringLiteral("jpeg")), qPrintable(listing));
    const QString prefix = pdf.dir.filePath(QStringLiteral("image"));
    QCOMPARE(QProcess::execute(QStringLiteral("pdfimages"),
                               {QStringLiteral("-png"), pdf.file(), prefix}),
             0);
    // The tool numbers the images it extracts from 000, and the diagram is the first one on the
    // page.
    const QImage stored(prefix + QStringLiteral("-000.png"));
    // Comparing two QImages also compares their formats, so the PNG is brought to RGB32 first.
    QCOMPARE(stored.convertToFormat(QImage::Format_RGB32), data.Diagram);
}

void tst_PrintPage::fileOutputFailureKeepsOldFile_data()
{
    QTest::addColumn<bool>("fullDevice");
    QTest::newRow("file system full") << false;
    QTest::newRow("/dev/full") << true;
}

// A failed write has to throw and leave the target as it was. One case runs out of space part of
// the way, the other writes to a device that refuses all data.
void tst_PrintPage::fileOutputFailureKeepsOldFile()
{
    QFETCH(bool, fullDevice);
    if (fullDevice && !QFileInfo(QStringLiteral("/dev/full")).exists())
        QSKIP("no /dev/full here");
    PdfPrinter pdf;
    const QByteArray old("an older page");
    {
        // The braces close the file, and so write it out, before printing starts.
        QFile file(pdf.file());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    if (fullDevice)
        pdf.printer.setOutputFileName(QStringLiteral("/dev/full"));
    TXPrint xprint(pdf.printer);
    configureDiagramPrint(xprint);
    FakeDialog dialog;
    PrintPageData data = pageData(numberedRows(3));
    data.Diagram = controlPicture();

    {
        // Room for the PDF's start, not for its end.
        const FileSizeLimit limit(fullDevice ? RLIM_INFINITY : 4096);
        QVERIFY_THROWS_EXCEPTION(core::UserError,
                                 printDrinkingDiagram(nullptr, xprint, data, dialog.function()));
    }

    QCOMPARE(contentOf(pdf.file()), old);
    // No half-written or temporary file may stay behind beside the old page.
    QCOMPARE(QDir(pdf.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("page.pdf")});
    // The device must not have been replaced by an ordinary file.
    QVERIFY(QFileInfo(QStringLiteral("/dev/full")).isFile() == false);
    QVERIFY(!QGuiApplication::overrideCursor());
    // Given room, the same page is written whole.
    pdf.printer.setOutputFileName(pdf.file());
    // The same TXPrint is used again, so this also shows that the failure left it ready for
    // another document.
    printDrinkingDiagram(nullptr, xprint, data, dialog.function());
    // The end marker is the last thing in a PDF; trimming allows for a line break after it.
    QVERIFY(contentOf(pdf.file()).trimmed().endsWith("%%EOF"));
}

void tst_PrintPage::wideNamesEndBeforeNextColumn()
{
    if (!havePoppler())
        QSKIP("poppler-utils (pdftotext) are needed to read the page back");
    PdfPrinter pdf;
    TXPrint xprint(pdf.printer);
    configureDiagramPrint(xprint);
    // The 26th row is the first in the right half, so both halves are tested with one row to
    // spare.
    std::vector<PrintRow> rows(
        26, {QStringLiteral("  00:00"), "  " + QString(40, u'W'), QStringLiteral("  0,5")});

    printDiagramPage(xprint, pageData(rows));

    const std::vector<Word> words = wordsOf(pdf.file());
    std::vector<double> litresLeft;
    std::vector<const Word *> names;
    for (const Word &word : words) {
        // The left edges of the two litres headings are the limits that the names must not reach.
        if (word.text == QStringLiteral("Liter"))
            litresLeft.push_back(word.box.left());
        // A name cut to the column still begins with three W's, whatever its length, so it is
        // recognised without knowing where the real font cuts it.
        if (word.text.startsWith(QStringLiteral("WWW")))
            names.push_back(&word);
    }
    QCOMPARE(litresLeft.size(), std::size_t(2));
    QCOMPARE(names.size(), std::size_t(26));
    const double paperWidth = 595.0;
    for (const Word *name : names) {
        // A name beyond the first litres heading belongs to the right half and is measured against
        // the second heading.
        const bool right = name->box.left() > litresLeft[0];
        QVERIFY2(name->box.right() < litresLeft[right ? 1 : 0],
                 qPrintable(QString::number(name->box.right())));
        QVERIFY(name->box.right() < paperWidth);
    }
}

void tst_PrintPage::calcPdfMatchesPrintedPage()
{
    if (!havePoppler())
        QSKIP("poppler-utils (pdftotext) are needed to read the page back");
    QTemporaryDir config;
    // An empty configuration folder keeps the settings of the user who runs the test from reaching
    // the command-line tool.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    PdfPrinter pdf;
    // As the main window's printer prints to a file.
    pdf.printer.setResolution(print::PdfResolution);
    TXPrint xprint(pdf.printer);
    configureDiagramPrint(xprint);
    TZechDiag diag;
    diag.resize(434, 170);
    diag.session().applyStored({TSex::Woman, 65}, diag.TimeStart(), std::nullopt);
    // The first number counts half hours from the start at 12: 2 is 13:00 and 4 is 14:00, as in
    // the rows below.
    diag.AddDrink(2, 0.02f, 40.0f);
    diag.AddDrink(4, 0.5f, 5.0f);
    diag.Recalculate();
    PrintPageData data;
    data.SexIndex = 1;
    data.WeightText = QStringLiteral("65");
    data.CalcFont = graphics::arialFont();
    data.ProgramLine = pageProgramLine();
    data.Diagram = diagramPicture(diag);
    data.Rows = {
        {QStringLiteral("  13:00"), QStringLiteral("  Korn"), QStringLiteral("  0,02")},
        {QStringLiteral("  14:00"), QStringLiteral("  Bier/vom Fass"), QStringLiteral("  0,5")}};
    data.AnswerLines = bridge::toQStringList(answerLines(diag.Model()));
    QCOMPARE(data.AnswerLines.size(), 3);
    printDiagramPage(xprint, data);
    const QString calcPdf = pdf.dir.filePath(QStringLiteral("calc.pdf"));

    // The drinks in another order: the page lists them by time.
    QProcess calc;
    // The input also covers both decimal signs, 0,5 and 0.02, and a name that contains the
    // separator: whatever follows the third slash is the name "Bier/vom Fass".
    calc.start(QStringLiteral(ZW_CALC_TOOL),
               {QStringLiteral("--sex"), QStringLiteral("Frau"), QStringLiteral("--kg"),
                QStringLiteral("65"), QStringLiteral("--start"), QStringLiteral("12"),
                QStringLiteral("--drink"), QStringLiteral("4/0,5/5/Bier/vom Fass"),
                QStringLiteral("--drink"), QStringLiteral("2/0.02/40/Korn"),
                QStringLiteral("--pdf"), calcPdf});
    QVERIFY(calc.waitForFinished());
    QCOMPARE(calc.exitCode(), 0);

    const std::vector<Word> printed = wordsOf(pdf.file());
    const std::vector<Word> written = wordsOf(calcPdf);
    // Each page is first held against the model's own answer. Comparing the two pages alone would
    // miss an error that both share.
    QCOMPARE(linesBelowList(printed), data.AnswerLines);
    QCOMPARE(linesBelowList(written), data.AnswerLines);
    // Without this, two pages from which no words could be read would count as equal.
    QVERIFY(printed.size() > 20);
    QCOMPARE(written.size(), printed.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
        QCOMPARE(written[i].text, printed[i].text);
        // The font subsets differ in the order of their glyphs, which moves
        // pdftotext's sums in the sixth decimal.
        const QRectF &a = written[i].box;
        const QRectF &b = printed[i].box;
        for (const double difference : {a.left() - b.left(), a.top() - b.top(),
                                        a.right() - b.right(), a.bottom() - b.bottom()})
            QVERIFY2(std::abs(difference) < 0.001, qPrintable(written[i].text));
    }
}

void tst_PrintPage::calcPdfWithoutDrinkHasNoAnswer()
{
    if (!havePoppler())
        QSKIP("poppler-utils (pdftotext) are needed to read the page back");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    const QString calcPdf = dir.filePath(QStringLiteral("calc.pdf"));

    QProcess calc;
    calc.start(QStringLiteral(ZW_CALC_TOOL), {QStringLiteral("--pdf"), calcPdf});
    QVERIFY(calc.waitForFinished());
    QCOMPARE(calc.exitCode(), 0);

    const std::vector<Word> words = wordsOf(calcPdf);
    // Makes sure that the list was found. Without a heading the bottom would be 0, and an
    // unreadable page would have no lines below it either.
    QVERIFY(frameBottomOf(words) > 0);
    QCOMPARE(linesBelowList(words), QStringList());
}

// The longest typed amount fits its column on both sides of the divider.
void tst_PrintPage::longestLitresShowWhole()
{
    if (!havePoppler())
        QSKIP("poppler-utils (pdftotext) are needed to read the page back");
    PdfPrinter pdf;
    TXPrint xprint(pdf.printer);
    configureDiagramPrint(xprint);
    std::vector<PrintRow> rows(
        26, {QStringLiteral("  00:00"), QStringLiteral("  Bier"), QStringLiteral("  0,568")});

    printDiagramPage(xprint, pageData(rows));

    const std::vector<Word> words = wordsOf(pdf.file());
    std::vector<const Word *> amounts;
    for (const Word &word : words)
        if (word.text == QStringLiteral("0,568"))
            amounts.push_back(&word);
    // The whole text is searched for, so an amount cut to "0,56" would be missing from this count.
    QCOMPARE(amounts.size(), std::size_t(26));
    // The divider at 84 mm and the frame's right end at 170 mm, from the margin.
    const double divider = (15 + 84) * PointsPerMillimetre;
    const double frameRight = (15 + 170) * PointsPerMillimetre;
    for (const Word *amount : amounts) {
        // An amount right of the divider is held against the frame's end, one left of it against
        // the divider.
        const bool right = amount->box.left() > divider;
        QVERIFY2(amount->box.right() < (right ? frameRight : divider),
                 qPrintable(QString::number(amount->box.right())));
    }
}

// Paper is white: the page does not follow the desktop's colour scheme.
void tst_PrintPage::darkDesktopPrintsLightPage()
{
    TZechDiag diag;
    diag.resize(434, 170);
    // System colours change with the palette, so a page that followed the desktop would show it in
    // the labels and the scale.
    diag.SetFontColor(core::clWindowText);
    diag.SetScalaColor(core::clWindowText);
    diag.SetFrame(TFrame::Lowered);
    diag.AddDrink(4, 0.5f, 5.0f);
    diag.Recalculate();
    // Prints and renders one whole page for the palette now in force. The PDF is read before the
    // lambda returns, because its folder goes away with the local printer. The picture is handed
    // out as well, so it can be compared without a renderer.
    const auto printed = [&diag](QImage &picture) {
        PdfPrinter pdf;
        TXPrint xprint(pdf.printer);
        configureDiagramPrint(xprint);
        PrintPageData data = pageData(numberedRows(3));
        data.Diagram = diagramPicture(diag);
        picture = data.Diagram;
        printDiagramPage(xprint, data);
        return renderTenthsOfMillimetre(pdf.file());
    };
    QImage lightPicture;
    const QImage lightPage = printed(lightPicture);

    const QPalette desktop = QApplication::palette();
    QApplication::setPalette(darkPalette());
    // Delivers the palette change to the widgets before anything is drawn, so the control has
    // really seen the dark colours.
    QCoreApplication::sendPostedEvents();
    QImage darkPicture;
    const QImage darkPage = printed(darkPicture);
    // Put back before the checks, since a failing check leaves the function and the dark palette
    // would stay for later tests.
    QApplication::setPalette(desktop);

    QCOMPARE(darkPicture, lightPicture);
    if (lightPage.isNull())
        QSKIP("Ghostscript (gs) is needed to render the page");
    QCOMPARE(darkPage, lightPage);
}

QTEST_MAIN(tst_PrintPage)
// The date QPdfWriter writes ends in "Z" in UTC and in an offset elsewhere;
// either way the time of SOURCE_DATE_EPOCH replaces it, and a second save
// one second later gives the same bytes.
void tst_PrintPage::sourceDateEpochSetsCreationDate_data()
{
    // Both rows expect the same clock time, in UTC; the zone of the process changes nothing but
    // the ending.
    QTest::addColumn<QByteArray>("timeZone");
    QTest::addColumn<QByteArray>("date");
    QTest::newRow("UTC") << QByteArray("UTC") << QByteArray("(D:20231114221320Z)");
    QTest::newRow("Berlin") << QByteArray("Europe/Berlin")
                            << QByteArray("(D:20231114221320+00'00')");
}

void tst_PrintPage::sourceDateEpochSetsCreationDate()
{
    QFETCH(QByteArray, timeZone);
    QFETCH(QByteArray, date);
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", timeZone);
    // The C library reads TZ again on this call, so it has to follow each change of the variable.
    tzset();
    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    QTemporaryDir dir;
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    QByteArray pages[2];
    for (QByteArray &bytes : pages) {
        const QString path = dir.filePath(QStringLiteral("page.pdf"));
        print::savePdf(path, layout, 300, pageData());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
        // Longer than the one-second resolution of a PDF date, so a date taken from the clock
        // would make the two files differ.
        QTest::qWait(1000);
    }
    // The environment is put back before the checks, as a failing one would leave it changed for
    // other tests.
    qunsetenv("SOURCE_DATE_EPOCH");
    qputenv("TZ", oldZone);
    tzset();
    QVERIFY2(pages[0].contains("/CreationDate " + date), pages[0].left(300).constData());
    // Comparing all bytes also catches any other value in the file that changes from one save to
    // the next.
    QVERIFY(pages[0] == pages[1]);
}

#include "tst_PrintPage.moc"
