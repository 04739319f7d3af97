// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ShadowedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace {

// Top left corners of the rectangles in which the text and its shadow are drawn, in the label's
// coordinates.
struct ShadowPlaces {
    QPoint text;
    QPoint shadow;
};

// Text and shadow together always cover x0 - SL .. x0 + TW across and
// 0 .. TH + SD down.
ShadowPlaces shadowPlaces(TShadowedLabel::TShadowType type, int x0, int sl, int sd)
{
    // The type names the side on which the shadow falls. With x0 = 10, sl = 3 and sd = 2,
    // shdDRight puts the text at (7, 0) and the shadow at (10, 2); shdULeft puts the text at (10,
    // 2) and the shadow at (7, 0).
    switch (type) {
    case TShadowedLabel::shdULeft:
        return {{x0, sd}, {x0 - sl, 0}};
    case TShadowedLabel::shdDLeft:
        return {{x0, 0}, {x0 - sl, sd}};
    case TShadowedLabel::shdURight:
        return {{x0 - sl, sd}, {x0, 0}};
    case TShadowedLabel::shdDRight:
        break;
    }
    return {{x0 - sl, 0}, {x0, sd}};
}

// Copy i of a solid shadow: each axis moves one pixel per copy from the
// shadow toward the text and stops there, so the last copy lies under the
// text.
QPoint solidCopy(const ShadowPlaces &places, int i, int sl, int sd)
{
    // With the shadow at (3, 1), the text at (0, 0), sl = 3 and sd = 1, copies 0 to 3 lie at (3,
    // 1), (2, 0), (1, 0) and (0, 0): the shorter axis arrives first and waits.
    const int dx = std::min(i, sl);
    const int dy = std::min(i, sd);
    return {places.shadow.x() + (places.text.x() > places.shadow.x() ? dx : -dx),
            places.shadow.y() + (places.text.y() > places.shadow.y() ? dy : -dy)};
}

// A value out of range sticks at the limit instead of wrapping: 40000 becomes 32767.
std::int16_t clampedToInt16(int value)
{
    return static_cast<std::int16_t>(std::clamp<int>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

QRect dockedGeometry(TShadowedLabel::TAlign align, const QRect &current, const QSize &parent)
{
    // A docked label keeps its own thickness and takes the parent's full extent along the edge. At
    // the bottom of a parent 100 high, a label 20 high starts at y = 80.
    switch (align) {
    case TShadowedLabel::alTop:
        return {0, 0, parent.width(), current.height()};
    case TShadowedLabel::alBottom:
        return {0, parent.height() - current.height(), parent.width(), current.height()};
    case TShadowedLabel::alLeft:
        return {0, 0, current.width(), parent.height()};
    case TShadowedLabel::alRight:
        return {parent.width() - current.width(), 0, current.width(), parent.height()};
    case TShadowedLabel::alClient:
        return {QPoint(0, 0), parent};
    case TShadowedLabel::alNone:
        break;
    }
    return current;
}

} // namespace

TShadowedLabel::TShadowedLabel(QWidget *owner) : CaptionLabel(owner)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    // An explicit font means that ParentFont() is false from the start, so the text takes
    // m_fontColor.
    setFont(arial);
    // The owner's resizes drive the docking. The base constructor sets this parent before
    // changeEvent of this class can see it, so the filter is installed by hand.
    if (owner != nullptr)
        owner->installEventFilter(this);
}

void TShadowedLabel::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    changed();
}

void TShadowedLabel::setShadowType(TShadowType type)
{
    if (type == m_shadowType)
        return;
    m_shadowType = type;
    changed();
}

void TShadowedLabel::setSolidShadow(bool solid)
{
    if (solid == m_solidShadow)
        return;
    m_solidShadow = solid;
    changed();
}

void TShadowedLabel::setShadowColor(core::TColor color)
{
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    changed();
}

void TShadowedLabel::setShadowDown(std::uint16_t pixels)
{
    if (pixels == m_shadowDown)
        return;
    m_shadowDown = pixels;
    changed();
}

void TShadowedLabel::setShadowLeft(std::uint16_t pixels)
{
    if (pixels == m_shadowLeft)
        return;
    m_shadowLeft = pixels;
    changed();
}

void TShadowedLabel::setAlign(TAlign align)
{
    if (align == m_align)
        return;
    m_align = align;
    // Docks first, so that the label lies along its new edge before changed() fits the dimension
    // that AutoSize still controls.
    dockInParent();
    changed();
}

void TShadowedLabel::setColor(core::TColor color)
{
    // Choosing a colour also ends following the parent, so an equal colour may be skipped only
    // when the parent's is not in use.
    if (color == m_color && !m_parentColor)
        return;
    m_color = color;
    m_parentColor = false;
    changed();
}

void TShadowedLabel::setParentColor(bool parentColor)
{
    if (parentColor == m_parentColor)
        return;
    m_parentColor = parentColor;
    changed();
}

void TShadowedLabel::setFontColor(core::TColor color)
{
    if (color == m_fontColor && !ParentFont())
        return;
    m_fontColor = color;
    // textColor() prefers the parent's colour while the font is inherited, so a colour of its own
    // needs a font of its own.
    setParentFont(false);
    changed();
}

bool TShadowedLabel::ParentFont() const
{
    // Qt sets this attribute when a widget is given a font with properties of its own, so no
    // separate flag has to be kept in step.
    return !testAttribute(Qt::WA_SetFont);
}

void TShadowedLabel::setParentFont(bool parentFont)
{
    if (parentFont == ParentFont())
        return;
    if (parentFont) {
        // A font with nothing set of its own inherits every property.
        setFont(QFont());
        return;
    }
    // font() is the inherited result. Marking every property as set freezes the present look and
    // makes ParentFont() false; without the mask the font would go on following the parent.
    QFont own = font();
    own.setResolveMask(QFont::AllPropertiesResolved);
    setFont(own);
}

void TShadowedLabel::setShowAccelChar(bool show)
{
    if (show == m_showAccelChar)
        return;
    m_showAccelChar = show;
    changed();
}

QSize TShadowedLabel::sizeHint() const
{
    return autoSizeFor(measureText());
}

QSize TShadowedLabel::minimumSizeHint() const
{
    return sizeHint();
}

void TShadowedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Comes first, so that shadow and text are painted over it.
    if (m_transparent)
        paintPlainLabel(painter);

    const QString caption = paintedText();
    const QSize textSize = measureText();
    m_txtHeight = clampedToInt16(textSize.height());
    m_txtWidth = clampedToInt16(textSize.width());
    const int sl = m_shadowLeft;
    const int sd = m_shadowDown;
    const ShadowPlaces places = shadowPlaces(m_shadowType, textOriginX(textSize.width()), sl, sd);
    // When the size already fits, this returns without resizing, so painting does not set off
    // further paints. The places above come from the width before any change made here.
    applyAutoSize(textSize);

    // rect() is read after the fit, so the fill covers the size just set.
    if (!m_transparent)
        painter.fillRect(rect(), backgroundColor());
    const int flags = textFlags();
    // A disabled label has a white shadow and grey text, whatever its own colours.
    painter.setPen(isEnabled() ? graphics::toQColor(m_shadowColor) : QColor(Qt::white));
    painter.drawText(QRect(places.shadow, textSize), flags, caption);
    if (m_solidShadow) {
        // The bound is inclusive and uses the longer offset, so the last copy reaches the text on
        // both axes.
        for (int i = 0; i <= std::max(sl, sd); ++i)
            painter.drawText(QRect(solidCopy(places, i, sl, sd), textSize), flags, caption);
    }
    painter.setPen(isEnabled() ? textColor() : graphics::toQColor(core::clGray));
    painter.drawText(QRect(places.text, textSize), flags, caption);
}

void TShadowedLabel::changeEvent(QEvent *event)
{
    CaptionLabel::changeEvent(event);
    switch (event->type()) {
    // The painted colours depend on isEnabled().
    case QEvent::EnabledChange:
        changed();
        break;
    // parentWidget() is still the old parent here and already the new one at ParentChange, so the
    // filter moves along and the old parent's resizes no longer reach this label.
    case QEvent::ParentAboutToChange:
        if (parentWidget() != nullptr)
            parentWidget()->removeEventFilter(this);
        break;
    case QEvent::ParentChange:
        if (parentWidget() != nullptr)
            parentWidget()->installEventFilter(this);
        dockInParent();
        break;
    default:
        break;
    }
}

bool TShadowedLabel::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed; the base class's result is passed on, so the parent still gets
    // its resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        dockInParent();
    return CaptionLabel::eventFilter(watched, event);
}

QString TShadowedLabel::paintedText() const
{
    // Measuring and painting both use this cut, so the size never allows for text that is not
    // drawn.
    return text().left(MaxCaptionLength);
}

QSize TShadowedLabel::measureText() const
{
    const QFontMetrics metrics(font());
    const QString caption = paintedText();
    int width = metrics.horizontalAdvance(caption);
    // The ampersand that marks the shortcut is not printed; only one is taken
    // off however many there are.
    if (m_showAccelChar && caption.contains(u'&'))
        width -= metrics.horizontalAdvance(u'&');
    // The height is that of one line, whatever the caption holds.
    return {width, metrics.height()};
}

QSize TShadowedLabel::autoSizeFor(const QSize &textSize) const
{
    // The shadow's offsets are added once each: text of 80 x 16 with offsets 3 and 2 needs 83 x
    // 18.
    return {textSize.width() + m_shadowLeft, textSize.height() + m_shadowDown};
}

int TShadowedLabel::textFlags() const
{
    int flags = horizontalAlignment() | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

int TShadowedLabel::horizontalAlignment() const
{
    // Anything neither centred nor right-justified, justified text included, counts as left.
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

int TShadowedLabel::textOriginX(int textWidth) const
{
    // Gives the x0 of shadowPlaces, from which the drawing reaches m_shadowLeft pixels further
    // left. For a width of 100 and text of 60, centred gives 22 and right 39. For left, x0 -
    // m_shadowLeft comes to -1 whatever the offset.
    switch (horizontalAlignment()) {
    case Qt::AlignHCenter:
        return (width() - textWidth) / 2 + 2;
    case Qt::AlignRight:
        return width() - textWidth - 1;
    default:
        return m_shadowLeft - 1;
    }
}

QColor TShadowedLabel::backgroundColor() const
{
    if (m_parentColor && parentWidget() != nullptr)
        return parentWidget()->palette().color(parentWidget()->backgroundRole());
    return graphics::toQColor(m_color);
}

QColor TShadowedLabel::textColor() const
{
    // An inherited font brings the parent's text colour with it; without a parent the label's own
    // colour serves.
    if (ParentFont() && parentWidget() != nullptr)
        return parentWidget()->palette().color(QPalette::WindowText);
    return graphics::toQColor(m_fontColor);
}

// What the plain label underneath draws: the caption at its own place in
// the client area. Only a transparent label lets it show.
void TShadowedLabel::paintPlainLabel(QPainter &painter) const
{
    // Unlike textFlags(), this does not wrap, and it aligns within the whole label instead of the
    // measured text.
    int flags = horizontalAlignment() | Qt::AlignTop | Qt::TextExpandTabs;
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;
    painter.setPen(isEnabled() ? textColor() : graphics::toQColor(core::clGray));
    painter.drawText(rect(), flags, paintedText());
}

void TShadowedLabel::adjustBounds()
{
    // Replaces the base class's fit, so caption and font changes handled there also allow for the
    // shadow.
    applyAutoSize(measureText());
}

void TShadowedLabel::applyAutoSize(const QSize &textSize)
{
    if (!AutoSize())
        return;
    const QSize wanted = autoSizeFor(textSize);
    QSize target = size();
    // Docking decides the extent along the edge, so AutoSize sets only the other one, and neither
    // for alClient.
    switch (m_align) {
    case alNone:
        target = wanted;
        break;
    case alTop:
    case alBottom:
        target.setHeight(wanted.height());
        break;
    case alLeft:
    case alRight:
        target.setWidth(wanted.width());
        break;
    case alClient:
        break;
    }
    if (target == size())
        return;
    resize(target);
    // resize() keeps the top left corner, so a label at the bottom or right would leave its edge.
    // In a parent 100 high, shrinking from 20 to 18 has to move y from 80 to 82.
    dockInParent();
}

void TShadowedLabel::dockInParent()
{
    if (m_align == alNone || parentWidget() == nullptr)
        return;
    setGeometry(dockedGeometry(m_align, geometry(), parentWidget()->size()));
}

void TShadowedLabel::changed()
{
    adjustBounds();
    // A change of colour alone leaves the size as it is and would otherwise cause no repaint.
    update();
}
