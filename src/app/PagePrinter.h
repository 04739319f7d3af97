// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "print/PageDocument.h"

#include <QString>

class QPrinter;

// Lays out a printed page in physical units measured from page margins and
// scales font sizes given in points into those units. It prints on the
// printer it is given, which must outlive it.
//
// Order of use: set the properties; ask Printing; BeginDoc; ApplyFont,
// SetFontSize and drawing on Canvas in logical units; EndDoc (or AbortDoc
// when the page cannot be finished).
class TXPrint {
public:
    explicit TXPrint(QPrinter &printer);
    ~TXPrint();
    TXPrint(const TXPrint &) = delete;
    TXPrint &operator=(const TXPrint &) = delete;

    QPrinter &Printer() { return m_printer; }
    // The page layout on the printer, shared with other paged devices.
    PageDocument &Document() { return m_document; }

    TScaling Scaling() const { return m_document.Scaling(); }
    // Ignored while a document is open; otherwise the margins keep their
    // physical size.
    void SetScaling(TScaling scaling) { m_document.SetScaling(scaling); }
    int MarginLeft() const { return m_document.Margins().Left; }
    void SetMarginLeft(int value);
    int MarginTop() const { return m_document.Margins().Top; }
    void SetMarginTop(int value);
    int MarginRight() const { return m_document.Margins().Right; }
    void SetMarginRight(int value);
    int MarginBottom() const { return m_document.Margins().Bottom; }
    void SetMarginBottom(int value);

    // The canvas font itself; SetFont copies a font into it unscaled.
    PrintFont &Font() { return m_document.Font(); }
    void SetFont(const PrintFont &font) { m_document.SetFont(font); }

    bool Aborted() const;
    int Copies() const;
    void SetCopies(int copies);
    QString Title() const;
    void SetTitle(const QString &title);
    TXPrinterOrientation Orientation() const;
    void SetOrientation(TXPrinterOrientation orientation);

    // The printer's own state: a document of anyone's is open on it.
    bool Printing() const;
    bool DocumentOpen() const { return m_document.DocumentOpen(); }

    // Starts the one-page document; a printer that cannot start it raises a
    // core::UserError and leaves the component idle.
    void BeginDoc() { m_document.BeginDoc(); }
    // Ends the document and gives the canvas font back as it was at BeginDoc;
    // raises a core::UserError when the printer reports a failed job.
    void EndDoc();
    // Drops the document instead; the canvas font is given back as by EndDoc.
    void AbortDoc();

    void SetFontSize(int points) { m_document.SetFontSize(points); }
    // Takes face, pitch and style of the font, then its size in points.
    void ApplyFont(const QFont &font) { m_document.ApplyFont(font); }

    PrintCanvas &Canvas() { return m_document.Canvas(); }
    // The device transform of the open document, logical units to printer
    // pixels from the printable area's corner.
    QTransform DeviceTransform() const { return m_document.DeviceTransform(); }

    const print::DeviceCaps &Caps() const { return m_document.Caps(); }
    int PageWidth() const { return m_document.PageWidth(); }
    int PageHeight() const { return m_document.PageHeight(); }

private:
    QPrinter &m_printer;
    PageDocument m_document;
};
