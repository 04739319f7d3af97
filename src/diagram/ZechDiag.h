// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bridge/QtText.h"
#include "graphics/DiagramPainter.h"
#include "session/Session.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

// The diagram control: a view of a session's curve with its look, hover
// read-out and size snapping. It draws when the session says the curve
// changed, and computes nothing itself.
class TZechDiag : public QWidget {
    Q_OBJECT

public:
    // A control of its own evening.
    explicit TZechDiag(QWidget *parent = nullptr);
    TZechDiag(Session &session, QWidget *parent);

    Session &session() const { return *m_session; }

    // The session's model; the commands below go to the session.
    const PerMilleModel &Model() const { return m_session->model(); }
    const TPerson &Person() const { return Model().Person(); }
    bool HasData() const { return Model().HasData(); }
    void AddDrink(std::uint8_t slot, float litres, float strength);
    void ClearSlot(std::uint8_t slot);
    void ClearAll();
    void Recalculate();
    const QStringList &PerMilleTexts();
    QStringList TimeLabels() const { return bridge::toQStringList(Model().TimeLabels()); }

    // Published properties; setters act only on a change.
    std::uint8_t MaxAtMinutes() const { return Model().MaxAtMinutes(); }
    void SetMaxAtMinutes(std::uint8_t minutes);
    std::uint8_t TimeStart() const { return Model().TimeStart(); }
    void SetTimeStart(std::uint8_t hour);
    float LimitAt() const { return Model().LimitAt(); }
    void SetLimitAt(float limit);
    // The whole look at once, with one drawing.
    void SetLook(const DiagramLook &look);
    bool Grid() const { return m_look.Grid; }
    void SetGrid(bool on);
    bool LimitLine() const { return m_look.LimitLine; }
    void SetLimitLine(bool on);
    TFrame Frame() const { return m_look.Frame; }
    void SetFrame(TFrame frame);
    core::TColor BackColor() const { return m_look.BackColor; }
    void SetBackColor(core::TColor color);
    core::TColor ScalaBackColor() const { return m_look.ScalaBackColor; }
    void SetScalaBackColor(core::TColor color);
    core::TColor GridColor() const { return m_look.GridColor; }
    void SetGridColor(core::TColor color);
    core::TColor ScalaColor() const { return m_look.ScalaColor; }
    void SetScalaColor(core::TColor color);
    core::TColor LineColor() const { return m_look.LineColor; }
    void SetLineColor(core::TColor color);
    core::TColor LimitLineColor() const { return m_look.LimitLineColor; }
    void SetLimitLineColor(core::TColor color);
    core::TColor FontColor() const { return m_look.FontColor; }
    void SetFontColor(core::TColor color); // repaints the control
    void SetDiagFont(const QFont &font);   // the next Redraw uses it
    Qt::CursorShape DiagCursor() const { return m_diagCursor; }
    void SetDiagCursor(Qt::CursorShape shape) { m_diagCursor = shape; }
    const DiagramLook &Look() const { return m_look; }

    // Drawing
    void Redraw();
    // Between these, Redraw only notes that a drawing is due; EndUpdate draws
    // once, so that applying many settings costs one drawing.
    void BeginUpdate() { ++m_updateDepth; }
    void EndUpdate();
    // Draws at the target's device pixel ratio (1 for a null target); system
    // colours resolve as on screen, or from the given palette.
    void PaintToCanvas(QImage &target);
    void PaintToCanvas(QImage &target, const QPalette &palette);
    void SetBounds(int left, int top, int width, int height);
    const QImage &Surface() const { return m_surface; }
    const QString &HoverText() const { return m_hoverText; }
    // The slot of HoverText, -1 for none.
    int HoverSlot() const { return m_hoverSlot; }

    static int RoundToInt(float value);

Q_SIGNALS:
    // Raised after HoverText follows the mouse.
    void mouseMoved(Qt::KeyboardModifiers modifiers, int x, int y);
    // Raised after Left or Right moved HoverText to another slot.
    void hoverStepped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void MouseMove(Qt::KeyboardModifiers modifiers, int x, int y);

private:
    QSize diagramSize() const;
    QSize deviceSize(qreal ratio) const;
    // Draws the diagram into a fresh image and rebuilds the hover regions.
    QImage drawBitmap(qreal ratio, const QPalette &palette);
    void paintInto(QImage &bitmap, const QPalette &palette);
    // At the screen's resolution, in the colours the screen shows; into the
    // surface it has while that still fits, since a new image of a large
    // diagram costs more in page faults than the drawing itself.
    void refreshSurface();
    bool surfaceFits() const;
    void updateHover(QPoint position);
    void showSlot(int slot);
    // Left and Right step from the slot last shown, by mouse or key.
    bool stepSlot(int key);
    void drawSlotFocus(QPainter &painter);

    void observeSession();
    void limitChanged(bool moved);

    Session *m_session = nullptr;
    DiagramLook m_look;
    Qt::CursorShape m_diagCursor = Qt::CrossCursor;
    QImage m_surface;
    int m_updateDepth = 0;
    bool m_redrawDue = false;
    std::array<QRect, PerMilleModel::SlotCount> m_slotRegions{};
    QString m_hoverText;
    int m_hoverSlot = -1;
    QStringList m_perMilleTexts;
};
