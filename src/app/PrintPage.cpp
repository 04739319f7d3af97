#include "app/PrintPage.h"

#include "app/ProgramInfo.h"
#include "model/ZechDiag.h"
#include "platform/Colors.h"
#include "platform/MessageBox.h"
#include "print/PagePrinter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace printpage {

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

// The first count characters; a character outside the basic plane is two
// UTF-16 units and is not cut in half.
QString firstCharacters(const QString &text, int count)
{
    qsizetype end = 0;
    for (int n = 0; n < count && end < text.size(); ++n)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                       text.at(end + 1).isLowSurrogate()
                   ? 2
                   : 1;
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
        page.TextOut(x0 + DrinkX, y, drinkCellText(rows[i].DrinkText));
        page.TextOut(x0 + LitresX, y, cellText(rows[i].LitresText));
    }
}

// The title, the frame with its column headings and the rows below the
// given top.
void drawDrinkList(PageTarget &page, const std::vector<PrintRow> &rows, int titleTop)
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
    if (rows.size() > MaxRows)
        page.TextOut(0, frameBottom + 10, QString::fromUtf8(MoreDrinksNote));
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

QString programLine()
{
    return QString::fromUtf8(ProgramLine) + QStringLiteral("   ") +
           QString::fromUtf8(CopyrightLine);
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

void drawPage(PageTarget &page, const PrintPageData &data)
{
    page.ApplyFont(data.CalcFont);
    page.SetFontSize(12);
    page.TextOut(0, 0, headingText(data.SexIndex, data.WeightText));
    const int headingHeight = page.TextHeight();
    page.SetFontSize(7);
    page.TextOut(0, headingHeight + 10, programLine());
    const int topLinesHeight = headingHeight + page.TextHeight();

    const int diagramTop = topLinesHeight + 50;
    const int diagramBottom = diagramTop + diagramHeight(data.Diagram.size());
    page.StretchDraw(0, diagramTop, DiagramWidth, diagramBottom, data.Diagram);

    // The gap below the diagram is as high as the two top lines.
    drawDrinkList(page, data.Rows, diagramBottom + topLinesHeight);
}

} // namespace printpage

namespace {

class XPrintTarget final : public PageTarget {
public:
    explicit XPrintTarget(TXPrint &xprint) : m_xprint(xprint) {}

    void ApplyFont(const QFont &font) override { m_xprint.ApplyFont(font); }
    void SetFontSize(int points) override { m_xprint.SetFontSize(points); }
    int TextHeight() override { return m_xprint.Canvas().TextHeight(); }
    void TextOut(int x, int y, const QString &text) override
    {
        m_xprint.Canvas().TextOut(x, y, text);
    }
    void Line(int x1, int y1, int x2, int y2) override { m_xprint.Canvas().Line(x1, y1, x2, y2); }
    void StretchDraw(int left, int top, int right, int bottom, const QImage &image) override
    {
        m_xprint.Canvas().StretchDraw(left, top, right, bottom, image);
    }

private:
    TXPrint &m_xprint;
};

constexpr auto BusyMessage = "Druckausgabe momentan nicht möglich !";

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

void configureDiagramPrint(TXPrint &xprint)
{
    // The scaling first: it converts the margins that are already there.
    xprint.SetScaling(TScaling::pscMetric10);
    xprint.SetMarginLeft(150);
    xprint.SetMarginTop(150);
    xprint.SetMarginRight(100);
    xprint.SetMarginBottom(100);
    xprint.SetTitle(QStringLiteral("Trinkdiagramm"));
    xprint.SetCopies(1);
    xprint.SetOrientation(TXPrinterOrientation::xpoPortrait);
    PrintFont font;
    // Paper is white whatever colour scheme the desktop's window text has.
    font.Color = platform::clBlack;
    xprint.SetFont(font);
}

QImage diagramPicture(TZechDiag &diag)
{
    QImage picture(diag.size(), QImage::Format_RGB32);
    diag.PaintToCanvas(picture, platform::paperPalette());
    return picture;
}

void printDiagramPage(TXPrint &xprint, const PrintPageData &data)
{
    xprint.BeginDoc();
    try {
        XPrintTarget target(xprint);
        printpage::drawPage(target, data);
    } catch (...) {
        xprint.AbortDoc();
        throw;
    }
    xprint.EndDoc();
}

bool execPrintDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    // One page: there is no range or selection to choose.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

void printDrinkingDiagram(QWidget *parent, TXPrint &xprint, const PrintPageData &data,
                          const PrintDialogFunction &showDialog)
{
    if (!showDialog(xprint.Printer(), parent))
        return;
    if (xprint.Printing()) {
        platform::showMessage(QString::fromUtf8(BusyMessage), QStringLiteral("Information"),
                              platform::MessageIcon::Information);
        return;
    }
    // Lets the windows under the closed dialog repaint; clicks wait until the
    // page is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const BusyCursor busy;
    printDiagramPage(xprint, data);
}
