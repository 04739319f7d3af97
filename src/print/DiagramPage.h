// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/PerMille.h"
#include "settings/Settings.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <vector>

class PageDocument;
class QIODevice;

// One row of the printed drink list, the texts as the drinks grid holds them.
struct PrintRow {
    QString TimeText;
    QString DrinkText;
    QString LitresText;
};

// Everything the page shows.
struct PrintPageData {
    int SexIndex = 0;    // cbPerson's item index: 0 is "Mann", any other "Frau"
    QString WeightText;  // edKG's text, such as "80"
    QFont CalcFont;      // sbCalc's font
    QString ProgramLine; // name, version and copyright line
    // The estimate rules under the heading; empty for the defaults.
    QString RulesLine;
    QImage Diagram; // the diagram control at its size
    std::vector<PrintRow> Rows;
    // The answer at a glance, drawn below the list; empty without a drink.
    QStringList AnswerLines;
};

// The drawing the page is made of, in the print component's logical units
// (0.1 mm from the margins). A page document draws it on paper or into a
// PDF file; tests record it.
class PageTarget {
public:
    virtual ~PageTarget() = default;
    virtual void ApplyFont(const QFont &font) = 0;
    virtual void SetFontSize(int points) = 0;
    // The height of a line of text in the current font.
    virtual int TextHeight() = 0;
    virtual int TextWidth(const QString &text) = 0;
    // Placed by the top-left corner of the text.
    virtual void TextOut(int x, int y, const QString &text) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // Right and bottom not included.
    virtual void StretchDraw(int left, int top, int right, int bottom, const QImage &image) = 0;
};

// The page target of a document that is open.
class DocumentTarget final : public PageTarget {
public:
    explicit DocumentTarget(PageDocument &document) : m_document(document) {}

    void ApplyFont(const QFont &font) override;
    void SetFontSize(int points) override;
    int TextHeight() override;
    int TextWidth(const QString &text) override;
    void TextOut(int x, int y, const QString &text) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void StretchDraw(int left, int top, int right, int bottom, const QImage &image) override;

private:
    PageDocument &m_document;
};

namespace print {

inline constexpr int DiagramWidth = 1700; // 170 mm
inline constexpr std::size_t RowsPerColumn = 25;
inline constexpr std::size_t MaxRows = 2 * RowsPerColumn;
inline constexpr int DrinkNameLength = 32;
// From a drink name's left edge to the litres column, less a gap.
inline constexpr int DrinkNameWidth = 570;

// 1700 units divided by the picture's aspect ratio, truncated; 0 for a
// picture without area.
int diagramHeight(QSize picture);
QString headingText(int sexIndex, const QString &weightText);
// Leading blanks and control characters removed.
QString cellText(const QString &text);
// As cellText, then cut to 32 characters.
QString drinkCellText(const QString &text);
// The longest start of the text, in whole characters, no wider than width.
QString fittedText(PageTarget &page, const QString &text, int width);

// Heading, program line, diagram and the framed drink list of at most 50
// rows in two columns, with a note when the list holds more, and the answer
// lines below.
void drawPage(PageTarget &page, const PrintPageData &data);

// The page's settings: 0.1 mm units, margins 15 mm left and top, 10 mm
// right and bottom, "MS Sans Serif" 8 points in black.
void configureDocument(PageDocument &document);

// What the device behind a document does besides the document itself: drop
// a job it has started, and tell that a job failed. A PDF file needs neither.
struct JobHooks {
    std::function<void()> abort;
    std::function<bool()> failed;
};

// Draws the page as one document. An exception from the drawing aborts the
// document and goes on to the caller; a document that the device does not
// take whole raises a core::UserError.
void printPage(PageDocument &document, const PrintPageData &data, const JobHooks &hooks = {});

// The resolution of a page written as a PDF file, as Qt's PDF printer has it.
inline constexpr int PdfResolution = 1200;

// The job name of the page.
QString jobName();

// Writes the page as PDF to a device that is open for writing. With
// SOURCE_DATE_EPOCH set, its dates are that time (see PdfDate.h).
void writePdf(QIODevice &device, const QPageLayout &layout, int resolution,
              const PrintPageData &data);

// Writes the page as a PDF file through a temporary file beside it, which
// takes the file's place only once the page is written whole. Raises a
// core::UserError and leaves an existing file untouched otherwise;
// a path that is a folder, a pipe or a device is never written.
void savePdf(const QString &path, const QPageLayout &layout, int resolution,
             const PrintPageData &data);

// The page of the model's evening: its person, its curve drawn in the
// stored look and size on paper, the rows of the drinks in their order, and
// the answer. The print command and zechwert-calc's page both come from here.
PrintPageData drinkingPageData(const PerMilleModel &model, const AppSettings &settings,
                               std::vector<PrintRow> rows, const QFont &calcFont);

} // namespace print
