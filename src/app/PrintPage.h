#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;
class TXPrint;
class TZechDiag;

// One row of the printed drink list, the texts as the drinks grid holds them.
struct PrintRow {
    QString TimeText;
    QString DrinkText;
    QString LitresText;
};

// The rows of any list whose entries carry these three texts, such as the
// main window's IntakeList, in the list's order.
template <typename Entries> std::vector<PrintRow> printRowsOf(const Entries &entries)
{
    std::vector<PrintRow> rows;
    for (const auto &entry : entries)
        rows.push_back({entry.TimeText, entry.DrinkText, entry.LitresText});
    return rows;
}

// Everything the page shows, collected from the two windows.
struct PrintPageData {
    int SexIndex = 0;   // cbPerson's item index: 0 is "Mann", any other "Frau"
    QString WeightText; // edKG's text, such as "80"
    QFont CalcFont;     // sbCalc's font
    QImage Diagram;     // the diagram control at its size, see diagramPicture
    std::vector<PrintRow> Rows;
};

// The drawing the page is made of, in the print component's logical units
// (0.1 mm from the margins). TXPrint draws it on paper; tests record it.
class PageTarget {
public:
    virtual ~PageTarget() = default;
    virtual void ApplyFont(const QFont &font) = 0;
    virtual void SetFontSize(int points) = 0;
    // The height of a line of text in the current font.
    virtual int TextHeight() = 0;
    // Placed by the top-left corner of the text.
    virtual void TextOut(int x, int y, const QString &text) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // Right and bottom not included.
    virtual void StretchDraw(int left, int top, int right, int bottom, const QImage &image) = 0;
};

namespace printpage {

inline constexpr int DiagramWidth = 1700; // 170 mm
inline constexpr std::size_t RowsPerColumn = 25;
inline constexpr std::size_t MaxRows = 2 * RowsPerColumn;
inline constexpr int DrinkNameLength = 32;

// 1700 units divided by the picture's aspect ratio, truncated; 0 for a
// picture without area.
int diagramHeight(QSize picture);
QString headingText(int sexIndex, const QString &weightText);
// "Zechwert v2.02", three blanks and the copyright line.
QString programLine();
// Leading blanks and control characters removed.
QString cellText(const QString &text);
// As cellText, then cut to 32 characters.
QString drinkCellText(const QString &text);

// Heading, program line, diagram and the framed drink list of at most 50
// rows in two columns, with a note when the list holds more.
void drawPage(PageTarget &page, const PrintPageData &data);

} // namespace printpage

// The settings of the main window's XPrint: 0.1 mm units, margins 15 mm left
// and top, 10 mm right and bottom, job name "Trinkdiagramm", one copy,
// portrait, "MS Sans Serif" 8 points in black.
void configureDiagramPrint(TXPrint &xprint);

// The diagram control drawn with PaintToCanvas into an image of its size, in
// the light colours of paper whatever the desktop's palette.
QImage diagramPicture(TZechDiag &diag);

// Prints the page as one document. An exception from the printer or the
// drawing aborts the document and goes on to the caller.
void printDiagramPage(TXPrint &xprint, const PrintPageData &data);

// Shows the print dialog on the printer; false when the user cancelled.
// Qt's file output ("Print to PDF") stays available.
bool execPrintDialog(QPrinter &printer, QWidget *parent);
using PrintDialogFunction = std::function<bool(QPrinter &printer, QWidget *parent)>;

// The whole print command of the main window: the print dialog on the
// printer of xprint, the "Druckausgabe momentan nicht möglich !" message when
// that printer has a document open, then the page under the busy cursor. The
// cursor comes back on every path; an exception goes on to the general error
// handling. Wired into TfrmMain::sbDruckClick as
//
//   printDrinkingDiagram(this, XPrint,
//                        {cbPerson->currentIndex(), edKG->text(), sbCalc->font(),
//                         diagramPicture(*diagWindow().Diag()), printRowsOf(m_intakeList)});
//
// where XPrint is a TXPrint on a QPrinter of the window, set up once with
// configureDiagramPrint.
void printDrinkingDiagram(QWidget *parent, TXPrint &xprint, const PrintPageData &data,
                          const PrintDialogFunction &showDialog = execPrintDialog);
