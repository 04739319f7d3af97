// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PagePrinter.h"

#include "core/Errors.h"

#include <QPageLayout>
#include <QPrinter>

// Joins a QPrinter to the page document drawn on it: margins live in m_document, while copies,
// title, orientation and job state are read from and written to the printer itself. Both refer to
// the same printer, so ending or dropping a job has to deal with the two together.
TXPrint::TXPrint(QPrinter &printer) : m_printer(printer), m_document(printer)
{
}

TXPrint::~TXPrint()
{
    // Drops a document still open, as when an exception cut the drawing short; otherwise this does
    // nothing.
    AbortDoc();
}

void TXPrint::SetMarginLeft(int value)
{
    // Margins are set as a whole, so the current ones are read first to keep the other three
    // sides.
    print::Margins margins = m_document.Margins();
    margins.Left = value;
    m_document.SetMargins(margins);
}

void TXPrint::SetMarginTop(int value)
{
    print::Margins margins = m_document.Margins();
    margins.Top = value;
    m_document.SetMargins(margins);
}

void TXPrint::SetMarginRight(int value)
{
    print::Margins margins = m_document.Margins();
    margins.Right = value;
    m_document.SetMargins(margins);
}

void TXPrint::SetMarginBottom(int value)
{
    print::Margins margins = m_document.Margins();
    margins.Bottom = value;
    m_document.SetMargins(margins);
}

bool TXPrint::Aborted() const
{
    return m_printer.printerState() == QPrinter::Aborted;
}

int TXPrint::Copies() const
{
    return m_printer.copyCount();
}

void TXPrint::SetCopies(int copies)
{
    m_printer.setCopyCount(copies);
}

QString TXPrint::Title() const
{
    return m_printer.docName();
}

void TXPrint::SetTitle(const QString &title)
{
    m_printer.setDocName(title);
}

TXPrinterOrientation TXPrint::Orientation() const
{
    return m_printer.pageLayout().orientation() == QPageLayout::Landscape
               ? TXPrinterOrientation::xpoLandscape
               : TXPrinterOrientation::xpoPortrait;
}

void TXPrint::SetOrientation(TXPrinterOrientation orientation)
{
    m_printer.setPageOrientation(orientation == TXPrinterOrientation::xpoLandscape
                                     ? QPageLayout::Landscape
                                     : QPageLayout::Portrait);
}

bool TXPrint::Printing() const
{
    return m_printer.printerState() == QPrinter::Active;
}

void TXPrint::EndDoc()
{
    // With no document open the call returns quietly, even if the printer is in its error state.
    if (!m_document.DocumentOpen())
        return;
    const bool ended = m_document.EndDoc();
    // The state is read after the end, so an error the printer shows only then also raises.
    if (!ended || m_printer.printerState() == QPrinter::Error)
        throw core::UserError("Der Druckauftrag konnte nicht abgeschlossen werden");
}

void TXPrint::AbortDoc()
{
    if (!m_document.DocumentOpen())
        return;
    // Printers that cannot drop a started job get what was drawn so far.
    m_printer.abort();
    m_document.AbortDoc();
}
