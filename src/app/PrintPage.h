// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "print/DiagramPage.h"

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;
class TXPrint;

// The rows of any list whose entries carry these three texts, such as the
// main window's IntakeList, in the list's order.
template <typename Entries> std::vector<PrintRow> printRowsOf(const Entries &entries)
{
    std::vector<PrintRow> rows;
    for (const auto &entry : entries)
        rows.push_back({entry.TimeText, entry.DrinkText, entry.LitresText});
    return rows;
}

// The settings of the main window's XPrint: 0.1 mm units, margins 15 mm left
// and top, 10 mm right and bottom, job name "Trinkdiagramm", one copy,
// portrait, "MS Sans Serif" 8 points in black.
void configureDiagramPrint(TXPrint &xprint);

// Prints the page as one document. An exception from the printer or the
// drawing aborts the document and goes on to the caller; so does a job that
// the printer reports as failed.
void printDiagramPage(TXPrint &xprint, const PrintPageData &data);

// Shows the print dialog on the printer; false when the user cancelled.
// Qt's file output ("Print to PDF") stays available.
bool execPrintDialog(QPrinter &printer, QWidget *parent);
using PrintDialogFunction = std::function<bool(QPrinter &printer, QWidget *parent)>;

// The whole print command of the main window: the print dialog on the
// printer of xprint, the "Druckausgabe momentan nicht möglich !" message when
// that printer has a document open, then the page under the busy cursor. A
// page printed to a file is saved as by print::savePdf. The
// cursor comes back on every path; an exception goes on to the general error
// handling.
void printDrinkingDiagram(QWidget *parent, TXPrint &xprint, const PrintPageData &data,
                          const PrintDialogFunction &showDialog = execPrintDialog);
