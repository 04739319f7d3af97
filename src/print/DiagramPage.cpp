// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/DiagramPage.h"

#include "bridge/QtText.h"
#include "core/Errors.h"
#include "core/ProgramInfo.h"
#include "graphics/Colors.h"
#include "graphics/StoredLook.h"
#include "model/PerMilleAnswer.h"
#include "print/OutputFile.h"
#include "print/PageDocument.h"
#include "print/PdfDate.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>

void DocumentTarget::ApplyFont(const QFont &font)
{
    m_document.ApplyFont(font);
}

void DocumentTarget::SetFontSize(int points)
{
    m_document.SetFontSize(points);
}

int DocumentTarget::TextHeight()
{
    return m_document.Canvas().TextHeight();
}

int DocumentTarget::TextWidth(const QString &text)
{
    return m_document.Canvas().TextWidth(text);
}

void DocumentTarget::TextOut(int x, int y, const QString &text)
{
    m_document.Canvas().TextOut(x, y, text);
}

void DocumentTarget::Line(int x1, int y1, int x2, int y2)
{
    m_document.Canvas().Line(x1, y1, x2, y2);
}

void DocumentTarget::StretchDraw(int left, int top, int right, int bottom, const QImage &image)
{
    m_document.Canvas().StretchDraw(left, top, right, bottom, image);
}

namespace print {

namespace {

constexpr int ListWidth = 1700;
constexpr int ColumnOffset = 850;
constexpr int ColumnDivider = 840;
constexpr int DrinkX = 150;
constexpr int LitresX = 730;
constexpr int RowHeight = 50;
// 25 rows of 50 and 10 before the first.
constexpr int FrameHeight = 1260;

constexpr auto MoreDrinksNote =
    "Im Diagramm sind mehr Getränke berechnet, als in der Liste aufgeführt !";

// The UTF-16 length of the character that starts at index: a character
// outside the basic plane is two units and is not cut in half.
qsizetype characterLength(const QString &text, qsizetype index)
{
    return text.at(index).isHighSurrogate() && index + 1 < text.size() &&
                   text.at(index + 1).isLowSurrogate()
               ? 2
               : 1;
}

QString firstCharacters(const QString &text, int count)
{
    qsizetype end = 0;
    for (int n = 0; n < count && end < text.size(); ++n)
        end += characterLength(text, end);
    return text.left(end);
}

void drawColumnHeadings(PageTarget &page, int y)
{
    for (const int x0 : {0, ColumnOffset}) {
        page.TextOut(x0, y, QStringLiteral("Uhrzeit"));
        page.TextOut(x0 + DrinkX, y, QStringLiteral("Getränk"));
        page.TextOut(x0 + LitresX, y, QStringLiteral("Liter"));
    }
}

void drawRows(PageTarget &page, const std::vector<PrintRow> &rows, int top)
{
    const std::size_t printed = std::min(rows.size(), MaxRows);
    for (std::size_t i = 0; i < printed; ++i) {
        const int x0 = i < RowsPerColumn ? 0 : ColumnOffset;
        const int y = top + static_cast<int>(i % RowsPerColumn) * RowHeight;
        page.TextOut(x0, y, cellText(rows[i].TimeText));
        page.TextOut(x0 + DrinkX, y,
                     fittedText(page, drinkCellText(rows[i].DrinkText), DrinkNameWidth));
        page.TextOut(x0 + LitresX, y, cellText(rows[i].LitresText));
    }
}

// The title, the frame with its column headings and the rows below the
// given top; returns the bottom of the frame or of the note below it.
int drawDrinkList(PageTarget &page, const std::vector<PrintRow> &rows, int titleTop)
{
    page.SetFontSize(10);
    page.TextOut(0, titleTop, QStringLiteral("Getränkeliste"));
    const int frameTop = titleTop + page.TextHeight() + 10;
    page.Line(0, frameTop, ListWidth, frameTop);
    const int headingsTop = frameTop + 10;
    drawColumnHeadings(page, headingsTop);
    const int headingsBottom = headingsTop + page.TextHeight();
    page.Line(0, headingsBottom, ListWidth, headingsBottom);
    const int frameBottom = headingsBottom + FrameHeight;
    page.Line(ColumnDivider, frameTop, ColumnDivider, frameBottom);
    page.Line(0, frameBottom, ListWidth, frameBottom);
    drawRows(page, rows, headingsBottom + 10);
    if (rows.size() <= MaxRows)
        return frameBottom;
    page.TextOut(0, frameBottom + 10, QString::fromUtf8(MoreDrinksNote));
    return frameBottom + 10 + page.TextHeight();
}

void drawAnswerLines(PageTarget &page, const QStringList &lines, int top)
{
    int y = top;
    for (const QString &line : lines) {
        page.TextOut(0, y, line);
        y += page.TextHeight();
    }
}

[[noreturn]] void failJob()
{
    throw core::UserError("Der Druckauftrag konnte nicht abgeschlossen werden");
}

// The file a page named path goes to: the path itself, or the regular file
// that a link there points to. An atomic save would put a regular file in
// place of a folder, a pipe or a device, and land wherever a dangling link
// points.
QString pdfTarget(const QString &path)
{
    const std::optional<QString> file = outputFile(path);
    if (!file)
        failJob();
    return *file;
}

// Qt 6.8 gives each PDF a new random id; one made from the fixed time keeps
// two pages of one input alike.
void setDocumentId([[maybe_unused]] QPdfWriter &writer,
                   [[maybe_unused]] const std::optional<QDateTime> &epoch)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (epoch)
        writer.setDocumentId(
            QUuid::createUuidV5(QUuid(), QByteArray::number(epoch->toSecsSinceEpoch())));
#endif
}

} // namespace

int diagramHeight(QSize picture)
{
    if (picture.isEmpty())
        return 0;
    // The proportions as a single-precision number, as the page was laid out.
    const float aspect = float(picture.width()) / float(picture.height());
    return static_cast<int>(double(DiagramWidth) / double(aspect));
}

QString headingText(int sexIndex, const QString &weightText)
{
    const QString sex = sexIndex == 0 ? QStringLiteral("Mann") : QStringLiteral("Frau");
    return QStringLiteral("Trinkdiagramm für: ") + sex + QStringLiteral(", ") + weightText +
           QStringLiteral("Kg");
}

QString cellText(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).unicode() <= 32)
        ++start;
    return text.mid(start);
}

QString drinkCellText(const QString &text)
{
    return firstCharacters(cellText(text), DrinkNameLength);
}

QString fittedText(PageTarget &page, const QString &text, int width)
{
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype next = end + characterLength(text, end);
        if (page.TextWidth(text.left(next)) > width)
            break;
        end = next;
    }
    return text.left(end);
}

void drawPage(PageTarget &page, const PrintPageData &data)
{
    page.ApplyFont(data.CalcFont);
    page.SetFontSize(12);
    page.TextOut(0, 0, headingText(data.SexIndex, data.WeightText));
    const int headingHeight = page.TextHeight();
    page.SetFontSize(7);
    const int rulesHeight = data.RulesLine.isEmpty() ? 0 : page.TextHeight();
    if (rulesHeight > 0)
        page.TextOut(0, headingHeight + 10, data.RulesLine);
    page.TextOut(0, headingHeight + 10 + rulesHeight, data.ProgramLine);
    const int topLinesHeight = headingHeight + rulesHeight + page.TextHeight();

    const int diagramTop = topLinesHeight + 50;
    const int diagramBottom = diagramTop + diagramHeight(data.Diagram.size());
    page.StretchDraw(0, diagramTop, DiagramWidth, diagramBottom, data.Diagram);

    // The gap below the diagram is as high as the two top lines.
    const int listBottom = drawDrinkList(page, data.Rows, diagramBottom + topLinesHeight);
    drawAnswerLines(page, data.AnswerLines, listBottom + 10);
}

void configureDocument(PageDocument &document)
{
    // The scaling first: it converts the margins that are already there.
    document.SetScaling(TScaling::pscMetric10);
    document.SetMargins({150, 150, 100, 100});
    PrintFont font;
    // Paper is white whatever colour scheme the desktop's window text has.
    font.Color = core::clBlack;
    document.SetFont(font);
}

void printPage(PageDocument &document, const PrintPageData &data, const JobHooks &hooks)
{
    document.BeginDoc();
    try {
        DocumentTarget target(document);
        drawPage(target, data);
    } catch (...) {
        if (hooks.abort)
            hooks.abort();
        document.AbortDoc();
        throw;
    }
    const bool ended = document.EndDoc();
    if (!ended || (hooks.failed && hooks.failed()))
        failJob();
}

QString jobName()
{
    return QStringLiteral("Trinkdiagramm");
}

void writePdf(QIODevice &device, const QPageLayout &layout, int resolution,
              const PrintPageData &data)
{
    const std::optional<QDateTime> epoch = sourceDateEpoch();
    QBuffer page;
    page.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&page);
        writer.setResolution(resolution);
        writer.setPageLayout(layout);
        writer.setTitle(jobName());
        setDocumentId(writer, epoch);
        PageDocument document(writer);
        configureDocument(document);
        printPage(document, data);
    }
    const QByteArray bytes = epoch ? withDocumentDates(page.data(), *epoch) : page.data();
    if (device.write(bytes) != bytes.size())
        failJob();
}

void savePdf(const QString &path, const QPageLayout &layout, int resolution,
             const PrintPageData &data)
{
    // An unfinished QSaveFile removes its temporary file.
    QSaveFile file(pdfTarget(path));
    if (!file.open(QIODevice::WriteOnly))
        failJob();
    writePdf(file, layout, resolution, data);
    // The commit misses a failure of the last buffered write.
    if (!file.flush() || !file.commit())
        failJob();
}

PrintPageData drinkingPageData(const PerMilleModel &model, const AppSettings &settings,
                               std::vector<PrintRow> rows, const QFont &calcFont)
{
    PrintPageData data;
    data.SexIndex = model.Person().Sex == TSex::Men ? 0 : 1;
    data.WeightText = QString::number(model.Person().Weight);
    data.CalcFont = calcFont;
    data.ProgramLine = QString::fromUtf8(pageProgramLine());
    data.RulesLine = bridge::toQString(model::rulesDescription(model.Rules(), model.Factor()));
    data.Diagram = paperDiagram(model, storedDiagramLook(settings),
                                snapDiagramSize(QSize(settings.DiagBdiag, settings.DiagHdiag)));
    data.Rows = std::move(rows);
    data.AnswerLines = bridge::toQStringList(answerLines(model));
    return data;
}

} // namespace print
