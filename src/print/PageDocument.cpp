// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/PageDocument.h"

#include "core/Errors.h"

#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace print {

namespace {

// The product is formed in 64 bits so that it cannot overflow; the quotient
// is truncated toward zero.
int mulDivTruncated(int value, int numerator, int denominator)
{
    return static_cast<int>(static_cast<std::int64_t>(value) * numerator / denominator);
}

// Rounded to nearest, halves away from zero.
int mulDivRounded(int value, int numerator, int denominator)
{
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    // Half the denominator is added to the magnitude and the sign put back afterwards, so both
    // signs round alike: -11 * 72 / 96 gives (792 + 48) / 96 = 8, returned as -8.
    const std::int64_t magnitude = (std::llabs(product) + denominator / 2) / denominator;
    return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

constexpr int ExtentBase = 1800;
constexpr int MaxExtent = 32767;

} // namespace

int unitsPerInch(TScaling scaling)
{
    switch (scaling) {
    case TScaling::pscMil:
        return 1000;
    case TScaling::pscMetric10:
        return 254;
    case TScaling::pscMetric100:
        return 2540;
    case TScaling::pscDot:
        break;
    }
    // The conversions and setupPage branch off pscDot before they use this value as a divisor or
    // factor.
    return 1;
}

int toDevice(int value, int pixelsPerInch, TScaling scaling)
{
    if (scaling == TScaling::pscDot)
        return value;
    // Example: 500 in pscMil at 300 pixels per inch is 500 * 300 / 1000 = 150 pixels.
    return mulDivTruncated(value, pixelsPerInch, unitsPerInch(scaling));
}

int toLogical(int value, int pixelsPerInch, TScaling scaling)
{
    if (scaling == TScaling::pscDot)
        return value;
    return mulDivTruncated(value, unitsPerInch(scaling), pixelsPerInch);
}

Margins convertMargins(const Margins &margins, TScaling from, TScaling to, const DeviceCaps &caps)
{
    // The way through whole printer pixels puts each margin on the pixel grid, and truncates
    // twice. At 300 pixels per inch, 1000 in pscMil becomes 300 pixels and then 2540 in
    // pscMetric100, but 5 becomes 1 pixel and then 8.
    const auto convertX = [&](int value) {
        return toLogical(toDevice(value, caps.LogPixelsX, from), caps.LogPixelsX, to);
    };
    const auto convertY = [&](int value) {
        return toLogical(toDevice(value, caps.LogPixelsY, from), caps.LogPixelsY, to);
    };
    return {convertX(margins.Left), convertY(margins.Top), convertX(margins.Right),
            convertY(margins.Bottom)};
}

AxisExtent axisExtent(int unitsPerInch, int pixelsPerInch)
{
    // Window to viewport is the ratio of logical units to pixels: 1000 units at 300 pixels per
    // inch give 6000 to 1800.
    AxisExtent extent{mulDivTruncated(ExtentBase, unitsPerInch, pixelsPerInch), ExtentBase};
    // Halving both sides keeps the scale, but for a truncated odd unit: 2540 units at 96 pixels
    // per inch give 47625 to 1800, which becomes 23812 to 900.
    if (extent.Window > MaxExtent) {
        extent.Window /= 2;
        extent.Viewport /= 2;
    }
    return extent;
}

PageSetup setupPage(TScaling scaling, const Margins &margins, const DeviceCaps &caps)
{
    PageSetup page;
    // Here the margins already count in pixels. Mapped stays false, which tells SetupPage to leave
    // the painter's coordinates alone.
    if (scaling == TScaling::pscDot) {
        page.PageWidth = caps.PhysicalWidth - margins.Left - margins.Right - 1;
        page.PageHeight = caps.PhysicalHeight - margins.Top - margins.Bottom - 1;
        return page;
    }
    const int units = unitsPerInch(scaling);
    // The paper size is in pixels, so the margins are converted before they are taken off. Paper
    // 2480 pixels wide at 300 per inch with margins of 1000 in pscMil leaves 2480 - 300 - 300 - 1
    // = 1879 pixels, a PageWidth of 6263.
    const int innerWidth = caps.PhysicalWidth - toDevice(margins.Left, caps.LogPixelsX, scaling) -
                           toDevice(margins.Right, caps.LogPixelsX, scaling) - 1;
    const int innerHeight = caps.PhysicalHeight - toDevice(margins.Top, caps.LogPixelsY, scaling) -
                            toDevice(margins.Bottom, caps.LogPixelsY, scaling) - 1;
    page.PageWidth = mulDivTruncated(innerWidth, units, caps.LogPixelsX);
    page.PageHeight = mulDivTruncated(innerHeight, units, caps.LogPixelsY);

    const AxisExtent x = axisExtent(units, caps.LogPixelsX);
    const AxisExtent y = axisExtent(units, caps.LogPixelsY);
    page.Mapped = true;
    page.WindowExtent = QSize(x.Window, y.Window);
    // Both axes come out at 1/units inch per logical unit, so the extents are
    // isotropic as they stand.
    page.ViewportExtent = QSize(x.Viewport, y.Viewport);
    // Margins count from the paper's edge, the viewport from the printable area's corner, hence
    // the subtraction. A margin of 300 pixels with an offset of 50 puts the origin at 250; a
    // margin smaller than the offset makes it negative.
    page.ViewportOrigin =
        QPoint(mulDivTruncated(margins.Left, caps.LogPixelsX, units) - caps.PhysicalOffsetX,
               mulDivTruncated(margins.Top, caps.LogPixelsY, units) - caps.PhysicalOffsetY);
    return page;
}

int heightForSize(int size, int pixelsPerInch)
{
    // Example: 8 points at 96 pixels per inch are 10.67, so the height is -11.
    return -mulDivRounded(size, pixelsPerInch, 72);
}

int sizeForHeight(int height, int pixelsPerInch)
{
    // The minus undoes the one in heightForSize, so a height of -11 at 96 pixels per inch is 8
    // points again.
    return -mulDivRounded(height, 72, pixelsPerInch);
}

int logicalHeightForPoints(int points, int unitsPerInch)
{
    // Example: 10 points at 1000 units per inch are 138.9, so the height is -139.
    return -mulDivRounded(points, unitsPerInch, 72);
}

} // namespace print

void PrintFont::Assign(const PrintFont &other)
{
    Color = other.Color;
    Name = other.Name;
    Pitch = other.Pitch;
    // The size goes over in points because the two heights may count at different resolutions: -11
    // at 96 pixels per inch is 8 points, which is -67 in a font at 600.
    SetSize(other.Size());
    Bold = other.Bold;
    Italic = other.Italic;
    Underline = other.Underline;
    StrikeOut = other.StrikeOut;
}

QFont PrintFont::toQFont() const
{
    QFont font(Name);
    // Qt takes only pixel sizes above zero, so the sign is dropped and a height of 0 becomes 1.
    font.setPixelSize(std::max(1, std::abs(Height)));
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    if (Pitch != TFontPitch::fpDefault)
        font.setFixedPitch(Pitch == TFontPitch::fpFixed);
    return font;
}

PrintCanvas::PrintCanvas(QPainter &painter, PrintFont &font, QPaintDevice &device)
    : m_painter(painter), m_font(font), m_device(device)
{
}

int PrintCanvas::TextHeight() const
{
    // Measured with the same font and device that TextOut uses, so that the layout agrees with
    // what is drawn.
    return QFontMetrics(m_font.toQFont(), &m_device).height();
}

int PrintCanvas::TextWidth(const QString &text) const
{
    return QFontMetrics(m_font.toQFont(), &m_device).horizontalAdvance(text);
}

void PrintCanvas::TextOut(int x, int y, const QString &text)
{
    const QFont font = m_font.toQFont();
    m_painter.setFont(font);
    m_painter.setPen(graphics::toQColor(m_font.Color));
    // drawText places the baseline at its point, so the ascent is added to make y the top of the
    // cell.
    m_painter.drawText(QPoint(x, y + QFontMetrics(font, &m_device).ascent()), text);
}

void PrintCanvas::Line(int x1, int y1, int x2, int y2)
{
    // A pen of width 1 scales with the painter's mapping, and the flat cap adds nothing beyond the
    // end points.
    m_painter.setPen(QPen(graphics::toQColor(m_penColor), 1, Qt::SolidLine, Qt::FlatCap));
    m_painter.drawLine(QPoint(x1, y1), QPoint(x2, y2));
}

void PrintCanvas::StretchDraw(int left, int top, int right, int bottom, const QImage &image)
{
    // Left to itself, Qt's PDF engine (also used for CUPS printers) would
    // store the picture as JPEG and blur its few flat colours.
    m_painter.setRenderHint(QPainter::LosslessImageRendering);
    m_painter.drawImage(QRect(left, top, right - left, bottom - top), image);
}

// The canvas holds references to the painter and the font, so later changes to the document's font
// reach it without another call.
PageDocument::PageDocument(QPagedPaintDevice &device)
    : m_device(device), m_canvas(m_painter, m_font, device)
{
}

PageDocument::~PageDocument()
{
    // The painter has to end while the device still exists; without an open document this does
    // nothing.
    AbortDoc();
}

void PageDocument::SetScaling(TScaling scaling)
{
    if (m_documentOpen || scaling == m_scaling)
        return;
    // Converted while m_scaling still names the old units. The resolution is that of the last
    // document begun, or the default before the first.
    m_margins = print::convertMargins(m_margins, m_scaling, scaling, m_caps);
    m_scaling = scaling;
}

void PageDocument::BeginDoc()
{
    // The device is read first, as SetupPage computes from m_caps. The painter must have begun
    // before SetupPage sets its window and viewport.
    ReadDeviceCaps();
    if (!m_painter.begin(&m_device))
        throw core::UserError("Der Druckauftrag konnte nicht begonnen werden");
    // Set only once the painter has begun, so a throw leaves nothing to end or restore, and set
    // before SetFontSize, which chooses its units by it.
    m_documentOpen = true;
    SetupPage();
    // The size in points stays, the height follows the printer's resolution.
    const int size = m_font.Size();
    // The size had to be read before this line, since Size() derives it from the height through
    // PixelsPerInch.
    m_font.PixelsPerInch = m_caps.LogPixelsY;
    m_font.SetSize(size);
    // Saved with the printer's resolution but before the height turns to logical units, so the
    // font given back still yields its size in points.
    m_savedFont = m_font;
    SetFontSize(m_font.Size());
}

bool PageDocument::EndDoc()
{
    if (!m_documentOpen)
        return true;
    // The result is kept because the font must be restored and the document closed even when the
    // device fails.
    const bool ended = m_painter.end();
    RestoreFont();
    return ended;
}

void PageDocument::AbortDoc()
{
    if (!m_documentOpen)
        return;
    m_painter.end();
    RestoreFont();
}

void PageDocument::SetFontSize(int points)
{
    const int size = std::abs(points);
    // Under a mapping the height counts in logical units. It is taken from the
    // points directly: a size in points truncated first would shrink small
    // fonts on printers of high resolution by up to a half.
    if (m_scaling != TScaling::pscDot && m_documentOpen)
        m_font.Height = print::logicalHeightForPoints(size, print::unitsPerInch(m_scaling));
    else
        m_font.SetSize(size);
}

void PageDocument::ApplyFont(const QFont &font)
{
    m_font.Name = font.family();
    m_font.Pitch = font.fixedPitch() ? TFontPitch::fpFixed : TFontPitch::fpDefault;
    m_font.Bold = font.bold();
    m_font.Italic = font.italic();
    m_font.Underline = font.underline();
    m_font.StrikeOut = font.strikeOut();
    constexpr int ScreenPixelsPerInch = 96;
    // pointSize() is -1 for a font set in pixels. Its pixel size is then read at 96 per inch: 16
    // pixels give 12 points.
    SetFontSize(font.pointSize() > 0
                    ? font.pointSize()
                    : print::sizeForHeight(-font.pixelSize(), ScreenPixelsPerInch));
}

void PageDocument::ReadDeviceCaps()
{
    const int resolution = m_device.logicalDpiX();
    const QPageLayout layout = m_device.pageLayout();
    const QRectF paper = layout.fullRectPixels(resolution);
    const QRectF printable = layout.paintRectPixels(resolution);
    m_caps.LogPixelsX = m_device.logicalDpiX();
    m_caps.LogPixelsY = m_device.logicalDpiY();
    m_caps.PhysicalWidth = qRound(paper.width());
    m_caps.PhysicalHeight = qRound(paper.height());
    // Both rectangles are in pixels, so the difference of their corners is the unprintable strip
    // at the left, and below at the top.
    m_caps.PhysicalOffsetX = qRound(printable.left() - paper.left());
    m_caps.PhysicalOffsetY = qRound(printable.top() - paper.top());
}

void PageDocument::SetupPage()
{
    const print::PageSetup page = print::setupPage(m_scaling, m_margins, m_caps);
    m_pageWidth = page.PageWidth;
    m_pageHeight = page.PageHeight;
    if (!page.Mapped)
        return;
    // Logical (0, 0) falls on the viewport's origin, the corner where the left and top margins
    // meet.
    m_painter.setWindow(QRect(QPoint(0, 0), page.WindowExtent));
    m_painter.setViewport(QRect(page.ViewportOrigin, page.ViewportExtent));
}

void PageDocument::RestoreFont()
{
    // The whole font is put back, so changes of face, colour or style made during the document are
    // undone as well.
    if (m_savedFont)
        m_font = *m_savedFont;
    m_savedFont.reset();
    m_documentOpen = false;
}
