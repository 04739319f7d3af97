// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/Colors.h"

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

class QImage;
class QPagedPaintDevice;
class QPaintDevice;

enum class TScaling { pscDot, pscMil, pscMetric10, pscMetric100 };
enum class TXPrinterOrientation { xpoPortrait, xpoLandscape };
enum class TFontPitch { fpDefault, fpVariable, fpFixed };

// The layout arithmetic of the print component, free of any printer. All of
// it is 32-bit integer arithmetic: products first, quotients truncated.
namespace print {

// Logical units per inch: 1 (printer pixels), 1000, 254 or 2540.
int unitsPerInch(TScaling scaling);

// What the component reads from the printer at every document start.
// 300 pixels per inch stand until the first document.
struct DeviceCaps {
    int LogPixelsX = 300;
    int LogPixelsY = 300;
    int PhysicalWidth = 0; // paper, printer pixels
    int PhysicalHeight = 0;
    int PhysicalOffsetX = 0; // paper edge to the printable area
    int PhysicalOffsetY = 0;
};

struct Margins {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Logical units to printer pixels and back; pscDot leaves values alone.
int toDevice(int value, int pixelsPerInch, TScaling scaling);
int toLogical(int value, int pixelsPerInch, TScaling scaling);

// The margins of the same physical size in the new scaling's units.
Margins convertMargins(const Margins &margins, TScaling from, TScaling to, const DeviceCaps &caps);

// Window and viewport extent of one axis. A window extent beyond 32767 is
// halved, and so is the viewport's.
struct AxisExtent {
    int Window = 0;
    int Viewport = 0;
};
AxisExtent axisExtent(int unitsPerInch, int pixelsPerInch);

struct PageSetup {
    int PageWidth = 0; // inside the margins, logical units
    int PageHeight = 0;
    bool Mapped = false; // false: printer pixels from the printable area's corner
    QSize WindowExtent;
    QSize ViewportExtent;
    QPoint ViewportOrigin; // printer pixels from the printable area's corner
};
PageSetup setupPage(TScaling scaling, const Margins &margins, const DeviceCaps &caps);

// The font height, in the units of a device with that resolution, of a size
// in points: -(size * pixelsPerInch / 72, rounded).
int heightForSize(int size, int pixelsPerInch);
int sizeForHeight(int height, int pixelsPerInch);

// Points as a font height in logical units, for a document under a scaling
// other than pscDot.
int logicalHeightForPoints(int points, int unitsPerInch);

} // namespace print

// A font the way the page is laid out with it: the height in the units of
// the device it draws on (negative: the character height without internal
// leading, which Qt calls the pixel size), the size in points derived from it
// through PixelsPerInch.
struct PrintFont {
    QString Name = QStringLiteral("MS Sans Serif");
    int Height = -11;
    int PixelsPerInch = 96;
    TFontPitch Pitch = TFontPitch::fpDefault;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    core::TColor Color = core::clWindowText;

    int Size() const { return print::sizeForHeight(Height, PixelsPerInch); }
    void SetSize(int points) { Height = print::heightForSize(points, PixelsPerInch); }
    // Takes colour, face, pitch, size in points and style; the resolution stays.
    void Assign(const PrintFont &other);
    QFont toQFont() const;
};

// The page's drawing surface in logical units. Text is placed by the top-left
// corner of its cell, in the font's colour; lines are one logical unit wide.
class PrintCanvas {
public:
    PrintCanvas(QPainter &painter, PrintFont &font, QPaintDevice &device);

    PrintFont &Font() { return m_font; }
    core::TColor PenColor() const { return m_penColor; }
    void SetPenColor(core::TColor color) { m_penColor = color; }

    // The height of a line of text in the current font.
    int TextHeight() const;
    int TextWidth(const QString &text) const;
    void TextOut(int x, int y, const QString &text);
    void Line(int x1, int y1, int x2, int y2);
    // The image stretched to fill left..right and top..bottom, right and bottom
    // not included.
    void StretchDraw(int left, int top, int right, int bottom, const QImage &image);

private:
    QPainter &m_painter;
    PrintFont &m_font;
    QPaintDevice &m_device;
    core::TColor m_penColor = core::clBlack;
};

// A page laid out in physical units measured from page margins, with font
// sizes in points scaled into those units, on any paged device: a printer or
// a PDF writer. The device must outlive the document.
class PageDocument {
public:
    explicit PageDocument(QPagedPaintDevice &device);
    ~PageDocument();
    PageDocument(const PageDocument &) = delete;
    PageDocument &operator=(const PageDocument &) = delete;

    TScaling Scaling() const { return m_scaling; }
    // Ignored while a document is open; otherwise the margins keep their
    // physical size.
    void SetScaling(TScaling scaling);
    const print::Margins &Margins() const { return m_margins; }
    void SetMargins(const print::Margins &margins) { m_margins = margins; }

    // The canvas font itself; SetFont copies a font into it unscaled.
    PrintFont &Font() { return m_font; }
    void SetFont(const PrintFont &font) { m_font.Assign(font); }

    bool DocumentOpen() const { return m_documentOpen; }

    // Starts the one-page document; a device that cannot start it raises a
    // core::UserError and leaves the document closed.
    void BeginDoc();
    // Ends the document and gives the canvas font back as it was at BeginDoc;
    // false when the device did not finish the page.
    bool EndDoc();
    // Ends the document without asking how it went; the font is given back.
    void AbortDoc();

    void SetFontSize(int points);
    // Takes face, pitch and style of the font, then its size in points.
    void ApplyFont(const QFont &font);

    PrintCanvas &Canvas() { return m_canvas; }
    // Logical units to device pixels from the printable area's corner.
    QTransform DeviceTransform() const { return m_painter.combinedTransform(); }

    const print::DeviceCaps &Caps() const { return m_caps; }
    int PageWidth() const { return m_pageWidth; }
    int PageHeight() const { return m_pageHeight; }

private:
    void ReadDeviceCaps();
    void SetupPage();
    void RestoreFont();

    QPagedPaintDevice &m_device;
    QPainter m_painter;
    PrintFont m_font;
    PrintCanvas m_canvas;
    std::optional<PrintFont> m_savedFont;
    TScaling m_scaling = TScaling::pscDot;
    print::Margins m_margins;
    print::DeviceCaps m_caps;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    bool m_documentOpen = false;
};
