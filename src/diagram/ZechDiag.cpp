// SPDX-License-Identifier: GPL-3.0-or-later
#include "diagram/ZechDiag.h"

#include "diagram/ZechDiagAccessible.h"
#include "graphics/Canvas.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace {

// Stores the value and reports whether it differed, so a setter can assign and decide on a redraw
// in one condition.
template <typename T> bool assignChanged(T &field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

void installAccessibleFactory()
{
    // A function-local static is initialised once, so the factory is installed a single time
    // however many controls are created.
    static const bool installed = [] {
        QAccessible::installFactory(zechDiagAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void tellScreenReader(TZechDiag *diag)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(diag, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace

// The session has to exist before the delegated constructor runs, when this object cannot be its
// parent yet. It is parented in the body, and Qt then deletes it with the control.
TZechDiag::TZechDiag(QWidget *parent) : TZechDiag(*new Session, parent)
{
    m_session->setParent(this);
}

TZechDiag::TZechDiag(Session &session, QWidget *parent) : QWidget(parent), m_session(&session)
{
    observeSession();
    installAccessibleFactory();
    // Qt no longer clears the background before a paint event, so paintEvent has to cover the
    // exposed area itself from the surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a button is held, and the read-out would not
    // follow a plain hover.
    setMouseTracking(true);
    // Tab reaches it for the keyboard read-out; a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    SetBounds(x(), y(), 434, 170);
}

// The setters that go to the session do not redraw; these connections bring the change back as a
// drawing.
void TZechDiag::observeSession()
{
    connect(m_session, &Session::curveChanged, this, &TZechDiag::Redraw);
    connect(m_session, &Session::startHourChanged, this, &TZechDiag::Redraw);
    connect(m_session, &Session::limitChanged, this, &TZechDiag::limitChanged);
}

void TZechDiag::limitChanged(bool moved)
{
    if (moved && m_look.LimitLine)
        Redraw();
}

// The grams wait for Recalculate, as the drinks of one command do.
void TZechDiag::AddDrink(std::uint8_t slot, float litres, float strength)
{
    m_session->addGrams(slot, litres, strength);
}

void TZechDiag::ClearSlot(std::uint8_t slot)
{
    m_session->clearGrams(slot);
}

void TZechDiag::ClearAll()
{
    m_session->clearAll();
}

void TZechDiag::Recalculate()
{
    if (HasData())
        m_session->recalculate();
}

const QStringList &TZechDiag::PerMilleTexts()
{
    // The copy is held in a member so that the returned reference outlives the call; the next call
    // overwrites its contents.
    m_perMilleTexts = bridge::toQStringList(Model().PerMilleTexts());
    return m_perMilleTexts;
}

void TZechDiag::SetMaxAtMinutes(std::uint8_t minutes)
{
    if (minutes != MaxAtMinutes())
        m_session->setMaxAtMinutes(minutes);
}

void TZechDiag::SetTimeStart(std::uint8_t hour)
{
    m_session->setTimeStart(hour);
}

void TZechDiag::SetLimitAt(float limit)
{
    m_session->setLimitAt(limit);
}

void TZechDiag::SetLook(const DiagramLook &look)
{
    m_look = look;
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

void TZechDiag::SetBackColor(core::TColor color)
{
    if (assignChanged(m_look.BackColor, color))
        Redraw();
}

void TZechDiag::SetScalaBackColor(core::TColor color)
{
    if (assignChanged(m_look.ScalaBackColor, color))
        Redraw();
}

void TZechDiag::SetGridColor(core::TColor color)
{
    // The colour is stored even while the grid is off, and SetGrid draws with it later. The line
    // and limit line colours work the same way.
    if (assignChanged(m_look.GridColor, color) && m_look.Grid)
        Redraw();
}

void TZechDiag::SetScalaColor(core::TColor color)
{
    if (assignChanged(m_look.ScalaColor, color))
        Redraw();
}

void TZechDiag::SetLineColor(core::TColor color)
{
    if (assignChanged(m_look.LineColor, color) && HasData())
        Redraw();
}

void TZechDiag::SetLimitLineColor(core::TColor color)
{
    if (assignChanged(m_look.LimitLineColor, color) && m_look.LimitLine)
        Redraw();
}

void TZechDiag::SetFontColor(core::TColor color)
{
    if (assignChanged(m_look.FontColor, color))
        Redraw();
}

void TZechDiag::SetDiagFont(const QFont &font)
{
    m_look.Font = font;
}

void TZechDiag::Redraw()
{
    if (m_updateDepth > 0) {
        m_redrawDue = true;
        return;
    }
    refreshSurface();
    // A hidden control still gets its surface refreshed, so Surface() is current without a paint
    // event.
    if (isVisible())
        repaint();
    tellScreenReader(this);
}

void TZechDiag::EndUpdate()
{
    // Pairs may nest: after two BeginUpdate calls the first EndUpdate takes the depth from 2 to 1
    // and draws nothing, the second reaches 0 and draws if a Redraw was held back. Each EndUpdate
    // needs its own BeginUpdate.
    if (--m_updateDepth == 0 && m_redrawDue) {
        m_redrawDue = false;
        Redraw();
    }
}

void TZechDiag::PaintToCanvas(QImage &target)
{
    PaintToCanvas(target, graphics::diagramPalette(palette()));
}

void TZechDiag::PaintToCanvas(QImage &target, const QPalette &palette)
{
    const QImage bitmap = drawBitmap(target.isNull() ? 1 : target.devicePixelRatio(), palette);
    if (target.isNull())
        target = bitmap;
    else
        graphics::Canvas(target).draw(0, 0, bitmap);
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
    // The size or the screen's pixel ratio may have changed since the last drawing, so the surface
    // is checked before copying from it.
    if (!surfaceFits())
        refreshSurface();
    const QRectF shown = event->rect();
    const qreal ratio = m_surface.devicePixelRatio();
    QPainter painter(this);
    // The source rectangle is in device pixels, the target in logical ones: at ratio 1.5 an
    // exposed 100 by 40 area at (10, 20) is read as 150 by 60 at (15, 30).
    painter.drawImage(shown, m_surface, QRectF(shown.topLeft() * ratio, shown.size() * ratio));
    if (hasFocus())
        drawSlotFocus(painter);
}

// The keyboard's place: the slot shown, or the whole control before a step.
void TZechDiag::drawSlotFocus(QPainter &painter)
{
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = m_hoverSlot >= 0 ? m_slotRegions.at(static_cast<std::size_t>(m_hoverSlot))
                                   : rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void TZechDiag::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Palette colours are already resolved in the cached surface, so a plain repaint would show
    // the old ones.
    if (event->type() == QEvent::PaletteChange)
        Redraw();
}

// A plain resize() snaps like SetBounds.
void TZechDiag::resizeEvent(QResizeEvent *event)
{
    // The inner resize() raises its own event with the snapped size, and that one reaches the base
    // class. This ends only because snapping an already snapped size must leave it unchanged.
    const QSize snapped = snapDiagramSize(event->size());
    if (snapped != event->size()) {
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

void TZechDiag::keyPressEvent(QKeyEvent *event)
{
    // HasData is tested first, so without a curve no slot is selected and the key takes the
    // default handling.
    if (!HasData() || !stepSlot(event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The curve is unchanged and only the focus frame moves, so the existing surface is painted
    // again without a new drawing.
    update();
    tellScreenReader(this);
    Q_EMIT hoverStepped();
}

bool TZechDiag::stepSlot(int key)
{
    constexpr int lastSlot = PerMilleModel::SlotCount - 1;
    switch (key) {
    case Qt::Key_Left:
        // With no slot shown the index is -1, and both arrows lead to slot 0: Left gives max(-2,
        // 0), Right min(0, lastSlot). At either end the slot stays, yet the key counts as handled.
        showSlot(std::max(m_hoverSlot - 1, 0));
        return true;
    case Qt::Key_Right:
        showSlot(std::min(m_hoverSlot + 1, lastSlot));
        return true;
    case Qt::Key_Home:
        showSlot(0);
        return true;
    case Qt::Key_End:
        showSlot(lastSlot);
        return true;
    default:
        return false;
    }
}

void TZechDiag::updateHover(QPoint position)
{
    const auto hit = std::find_if(m_slotRegions.cbegin(), m_slotRegions.cend(),
                                  [position](const QRect &r) { return r.contains(position); });
    if (hit == m_slotRegions.cend()) {
        unsetCursor();
        m_hoverSlot = -1;
        m_hoverText.clear();
        return;
    }
    setCursor(m_diagCursor);
    // The regions are ordered by slot, so the distance from the start is the slot number.
    showSlot(static_cast<int>(hit - m_slotRegions.cbegin()));
}

void TZechDiag::showSlot(int slot)
{
    // The slot must lie between 0 and SlotCount - 1, which stepSlot ensures by clamping and
    // updateHover by its search.
    m_hoverSlot = slot;
    m_hoverText =
        bridge::toQString(Model().TimeLabels().at(slot) + '=' + Model().CurveTexts().at(slot));
}

QSize TZechDiag::diagramSize() const
{
    return snapDiagramSize(size());
}

void TZechDiag::refreshSurface()
{
    const QPalette shown = graphics::diagramPalette(palette());
    if (surfaceFits())
        paintInto(m_surface, shown);
    else
        m_surface = drawBitmap(devicePixelRatioF(), shown);
}

bool TZechDiag::surfaceFits() const
{
    const qreal ratio = devicePixelRatioF();
    // A surface not drawn yet has an empty size and does not fit, so the first refresh creates it.
    return m_surface.devicePixelRatio() == ratio && m_surface.size() == deviceSize(ratio);
}

QSize TZechDiag::deviceSize(qreal ratio) const
{
    const QSize size = diagramSize();
    // Fractional sizes round to whole pixels: 434 by 170 at ratio 1.25 is 542.5 by 212.5 and
    // becomes 543 by 213.
    return ratio == 1 ? size : (QSizeF(size) * ratio).toSize();
}

QImage TZechDiag::drawBitmap(qreal ratio, const QPalette &palette)
{
    QImage bitmap(deviceSize(ratio), QImage::Format_RGB32);
    // The ratio is set before painting so that the painter works in logical coordinates. The new
    // image's pixels are uninitialised until paintInto fills them.
    bitmap.setDevicePixelRatio(ratio);
    paintInto(bitmap, palette);
    return bitmap;
}

void TZechDiag::paintInto(QImage &bitmap, const QPalette &palette)
{
    paintDiagram(bitmap, Model(), m_look, palette);
    // The regions are rebuilt with each drawing because they depend on size and frame. They are in
    // logical pixels, as mouse positions are, whatever the bitmap's ratio.
    m_slotRegions = slotRegions(diagramSize(), m_look.Frame != TFrame::None);
}
