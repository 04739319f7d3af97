// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/Colors.h"
#include "widgets/CaptionLabel.h"

#include <QSize>
#include <cstdint>

// A label that draws its caption with a drop shadow: one copy in the shadow
// colour offset diagonally, or a solid band of copies that joins shadow and
// text.
//
// While AutoSize is on its size is the text's plus the shadow offsets,
// fitted again at every paint; it docks in its parent as Align says. The
// alignment is the caption's horizontal alignment; Enabled, Visible, the
// font's face and size, the hint (tool tip), the popup menu (context menu)
// and FocusControl (buddy) are Qt's own.
class TShadowedLabel : public CaptionLabel {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(TShadowType ShadowType READ ShadowType WRITE setShadowType)
    Q_PROPERTY(bool SolidShadow READ SolidShadow WRITE setSolidShadow)
    Q_PROPERTY(qint32 ShadowColor READ ShadowColor WRITE setShadowColor)
    Q_PROPERTY(quint16 ShadowDown READ ShadowDown WRITE setShadowDown)
    Q_PROPERTY(quint16 ShadowLeft READ ShadowLeft WRITE setShadowLeft)
    Q_PROPERTY(TAlign Align READ Align WRITE setAlign)
    Q_PROPERTY(qint32 Color READ Color WRITE setColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE setParentColor)
    Q_PROPERTY(qint32 FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE setParentFont)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE setShowAccelChar)

public:
    // Where the shadow lies relative to the text.
    enum TShadowType { shdULeft, shdDLeft, shdURight, shdDRight };
    Q_ENUM(TShadowType)
    // How the label docks in its parent.
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)

    static constexpr int MaxCaptionLength = 255;

    explicit TShadowedLabel(QWidget *owner = nullptr);

    bool Transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    TShadowType ShadowType() const { return m_shadowType; }
    void setShadowType(TShadowType type);
    bool SolidShadow() const { return m_solidShadow; }
    void setSolidShadow(bool solid);
    core::TColor ShadowColor() const { return m_shadowColor; }
    void setShadowColor(core::TColor color);
    std::uint16_t ShadowDown() const { return m_shadowDown; }
    void setShadowDown(std::uint16_t pixels);
    std::uint16_t ShadowLeft() const { return m_shadowLeft; }
    void setShadowLeft(std::uint16_t pixels);

    TAlign Align() const { return m_align; }
    void setAlign(TAlign align);
    // The background of an opaque label; ParentColor takes the parent's.
    core::TColor Color() const { return m_color; }
    void setColor(core::TColor color);
    bool ParentColor() const { return m_parentColor; }
    void setParentColor(bool parentColor);
    // The text colour; ParentFont takes the parent's font and text colour.
    core::TColor FontColor() const { return m_fontColor; }
    void setFontColor(core::TColor color);
    bool ParentFont() const;
    void setParentFont(bool parentFont);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool show);

    // Text height and width measured at the last paint.
    std::int16_t TxtHeight() const { return m_txtHeight; }
    std::int16_t TxtWidth() const { return m_txtWidth; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void adjustBounds() override;

private:
    QString paintedText() const;
    QSize measureText() const;
    QSize autoSizeFor(const QSize &textSize) const;
    int textFlags() const;
    int horizontalAlignment() const;
    int textOriginX(int textWidth) const;
    QColor backgroundColor() const;
    QColor textColor() const;
    void paintPlainLabel(QPainter &painter) const;
    void applyAutoSize(const QSize &textSize);
    void dockInParent();
    void changed();

    bool m_transparent = false;
    TShadowType m_shadowType = shdDLeft;
    bool m_solidShadow = true;
    core::TColor m_shadowColor = core::clWhite;
    std::uint16_t m_shadowDown = 2;
    std::uint16_t m_shadowLeft = 2;
    TAlign m_align = alNone;
    core::TColor m_color = core::clBtnFace;
    bool m_parentColor = true;
    core::TColor m_fontColor = core::clBlack;
    bool m_showAccelChar = true;
    std::int16_t m_txtHeight = 0;
    std::int16_t m_txtWidth = 0;
};
