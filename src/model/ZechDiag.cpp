// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ZechDiag.h"

#include "platform/Canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace {

// Shows the per-mille model as a diagram that is kept as a finished image. Setters change the
// model or the look and call Redraw when something visible changed; Redraw rebuilds the image, or
// only notes that it is due while an update block is open. paintEvent copies from the image and
// rebuilds it first when size or pixel ratio no longer fit. Each drawing also renews the slot
// regions, by which mouse moves find the hover text. Adding a drink or clearing a slot leaves the
// image as it is until a redraw.
template <typename T> bool assignChanged(T &field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

TZechDiag::TZechDiag(QWidget *parent) : QWidget(parent)
{
    // Spares Qt from erasing the background first; this holds because paintEvent covers the whole
    // exposed area from an image without transparency.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is pressed, and the hover text needs them
    // all the time.
    setMouseTracking(true);
    SetBounds(x(), y(), 434, 170);
}

void TZechDiag::AddDrink(std::uint8_t slot, float litres, float strength)
{
    m_model.AddDrink(slot, litres, strength);
}

void TZechDiag::ClearSlot(std::uint8_t slot)
{
    m_model.ClearSlot(slot);
}

void TZechDiag::ClearAll()
{
    m_model.ClearAll();
    // Drawn directly, because Recalculate skips a diagram without data.
    Redraw();
}

void TZechDiag::Recalculate()
{
    if (HasData())
        Redraw();
}

const QStringList &TZechDiag::PerMilleTexts()
{
    // Kept in a member so that the returned reference outlives the call; the next call replaces
    // its contents.
    m_perMilleTexts = m_model.PerMilleTexts();
    return m_perMilleTexts;
}

void TZechDiag::SetMaxAtMinutes(std::uint8_t minutes)
{
    if (m_model.SetMaxAtMinutes(minutes))
        Redraw();
}

void TZechDiag::SetTimeStart(std::uint8_t hour)
{
    if (m_model.SetTimeStart(hour))
        Redraw();
}

void TZechDiag::SetLimitAt(float limit)
{
    // The setter stands first so that the limit is stored even while its line is hidden. Switching
    // the line on later redraws with that value.
    if (m_model.SetLimitAt(limit) && m_look.LimitLine)
        Redraw();
}

void TZechDiag::SetGrid(bool on)
{
    if (assignChanged(m_look.Grid, on))
        Redraw();
}

void TZechDiag::SetLimitLine(bool on)
{
    if (assignChanged(m_look.LimitLine, on))
        Redraw();
}

void TZechDiag::SetFrame(TFrame frame)
{
    if (assignChanged(m_look.Frame, frame))
        Redraw();
}

void TZechDiag::SetBackColor(platform::TColor color)
{
    if (assignChanged(m_look.BackColor, color))
        Redraw();
}

void TZechDiag::SetScalaBackColor(platform::TColor color)
{
    if (assignChanged(m_look.ScalaBackColor, color))
        Redraw();
}

void TZechDiag::SetGridColor(platform::TColor color)
{
    // The colour is stored in either case; only the redraw depends on the grid being shown.
    if (assignChanged(m_look.GridColor, color) && m_look.Grid)
        Redraw();
}

void TZechDiag::SetScalaColor(platform::TColor color)
{
    if (assignChanged(m_look.ScalaColor, color))
        Redraw();
}

void TZechDiag::SetLineColor(platform::TColor color)
{
    if (assignChanged(m_look.LineColor, color) && HasData())
        Redraw();
}

void TZechDiag::SetLimitLineColor(platform::TColor color)
{
    if (assignChanged(m_look.LimitLineColor, color) && m_look.LimitLine)
        Redraw();
}

void TZechDiag::SetFontColor(platform::TColor color)
{
    if (assignChanged(m_look.FontColor, color))
        Redraw();
}

void TZechDiag::SetDiagFont(const QFont &font)
{
    // Starts no redraw; the font takes effect with the next drawing.
    m_look.Font = font;
}

void TZechDiag::Redraw()
{
    if (m_updateDepth > 0) {
        m_redrawDue = true;
        return;
    }
    // The image is rebuilt even while the widget is hidden; only the painting, which repaint()
    // does at once, needs it visible.
    m_surface = drawSurface();
    if (isVisible())
        repaint();
}

void TZechDiag::EndUpdate()
{
    // Only the outermost block draws: going from 2 to 1 does nothing, from 1 to 0 it makes one
    // drawing for all the changes noted. Each call must match an earlier begin.
    if (--m_updateDepth == 0 && m_redrawDue) {
        m_redrawDue = false;
        Redraw();
    }
}

void TZechDiag::PaintToCanvas(QImage &target)
{
    PaintToCanvas(target, platform::diagramPalette(palette()));
}

void TZechDiag::PaintToCanvas(QImage &target, const QPalette &palette)
{
    // Drawn at the target's own pixel ratio. A null target has none, so it gets ratio 1 and then
    // becomes the bitmap itself.
    const QImage bitmap = drawBitmap(target.isNull() ? 1 : target.devicePixelRatio(), palette);
    if (target.isNull())
        target = bitmap;
    else
        platform::Canvas(target).draw(0, 0, bitmap);
}

void TZechDiag::SetBounds(int left, int top, int width, int height)
{
    setGeometry(QRect(QPoint(left, top), snapDiagramSize(QSize(width, height))));
}

int TZechDiag::RoundToInt(float value)
{
    return roundToInt(value);
}

void TZechDiag::paintEvent(QPaintEvent *event)
{
    // A resize or a move to a screen with another scaling does not pass through Redraw, so the
    // image is checked here. Redraw is not used, since its repaint() would paint again from within
    // painting.
    if (m_surface.deviceIndependentSize() != QSizeF(diagramSize()) ||
        m_surface.devicePixelRatio() != devicePixelRatioF())
        m_surface = drawSurface();
    const QRectF shown = event->rect();
    const qreal ratio = m_surface.devicePixelRatio();
    QPainter painter(this);
    // The source rectangle counts image pixels: at ratio 2, an area at (10, 20) of 100 x 50 is
    // read from (20, 40) with 200 x 100.
    painter.drawImage(shown, m_surface, QRectF(shown.topLeft() * ratio, shown.size() * ratio));
}

void TZechDiag::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        Redraw();
}

// A plain resize() snaps like SetBounds.
void TZechDiag::resizeEvent(QResizeEvent *event)
{
    const QSize snapped = snapDiagramSize(event->size());
    if (snapped != event->size()) {
        // Resizing brings another event with the snapped size, which then takes the path below.
        // This relies on snapping leaving an already snapped size unchanged.
        resize(snapped);
        return;
    }
    QWidget::resizeEvent(event);
}

void TZechDiag::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    MouseMove(event->modifiers(), position.x(), position.y());
}

void TZechDiag::MouseMove(Qt::KeyboardModifiers modifiers, int x, int y)
{
    if (HasData())
        updateHover(QPoint(x, y));
    Q_EMIT mouseMoved(modifiers, x, y);
}

void TZechDiag::updateHover(QPoint position)
{
    const auto hit = std::find_if(m_slotRegions.cbegin(), m_slotRegions.cend(),
                                  [position](const QRect &r) { return r.contains(position); });
    if (hit == m_slotRegions.cend()) {
        unsetCursor();
        m_hoverText.clear();
        return;
    }
    // The position in the region list is the slot number, which also indexes the time labels and
    // curve texts.
    const auto slot = static_cast<int>(hit - m_slotRegions.cbegin());
    setCursor(m_diagCursor);
    m_hoverText = TimeLabels().at(slot) + QLatin1Char('=') + m_model.CurveTexts().at(slot);
}

QSize TZechDiag::diagramSize() const
{
    return snapDiagramSize(size());
}

QImage TZechDiag::drawSurface()
{
    return drawBitmap(devicePixelRatioF(), platform::diagramPalette(palette()));
}

QImage TZechDiag::drawBitmap(qreal ratio, const QPalette &palette)
{
    const QSize size = diagramSize();
    // The bitmap has physical pixels, 868 x 340 for 434 x 170 at ratio 2, while the ratio set on
    // it keeps painting in widget units.
    QImage bitmap(ratio == 1 ? size : (QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    bitmap.setDevicePixelRatio(ratio);
    paintDiagram(bitmap, m_model, m_look, palette);
    // Regions are in widget units like mouse positions, so drawing into another target at a
    // different ratio does not disturb the hover.
    m_slotRegions = slotRegions(size, m_look.Frame != TFrame::None);
    return bitmap;
}
