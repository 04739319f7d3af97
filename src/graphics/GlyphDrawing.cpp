// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/GlyphDrawing.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <initializer_list>

namespace graphics {
namespace {

// Every glyph is drawn on a 16 x 16 grid and scaled to the pixmap size.
constexpr qreal GridSize = 16.0;

// These colours are shared: LimitBlue recolours the line toggle and both limit arrows together,
// ArrowGreen the arrows and the printer's lamp, HelpBlue both badges.
const QColor Outline(64, 64, 64);
const QColor LimitBlue(30, 80, 220);
const QColor ArrowGreen(30, 130, 40);
const QColor HelpBlue(40, 90, 190);

// The width is in grid units and grows with the painter's scale: 1.0 is two pixels wide in a 32
// pixel image. Round caps reach half the width beyond a line's ends.
QPen outlinePen(qreal width = 1.0, const QColor &color = Outline)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawMagnifier(QPainter &p, bool withPlus)
{
    // The handle goes first, so that the lens drawn over it hides its rounded inner end.
    p.setPen(outlinePen(2.5, QColor(110, 80, 50)));
    p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
    p.setPen(outlinePen(1.5));
    p.setBrush(QColor(225, 240, 255));
    p.drawEllipse(QPointF(6.5, 6.5), 5.0, 5.0);
    p.setPen(outlinePen(1.6, Qt::black));
    p.drawLine(QPointF(4.0, 6.5), QPointF(9.0, 6.5));
    // Crosses the horizontal stroke at the lens's centre, (6.5, 6.5), which turns the minus into a
    // plus.
    if (withPlus)
        p.drawLine(QPointF(6.5, 4.0), QPointF(6.5, 9.0));
}

// Coordinates on halves let a pen of width 1 fill whole grid cells: the left edge at 1.5 covers 1
// to 2. The frame's pen and white brush stay set, so callers choose their own pen afterwards.
void drawChartFrame(QPainter &p)
{
    p.setPen(outlinePen());
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13.0, 13.0));
}

void drawGrid(QPainter &p)
{
    drawChartFrame(p);
    p.setPen(outlinePen(1.0, QColor(140, 140, 140)));
    // Quarters of the frame's inside: 13 units from 1.5 to 14.5 make steps of 3.25.
    for (const qreal at : {4.75, 8.0, 11.25}) {
        p.drawLine(QPointF(at, 2.0), QPointF(at, 14.0));
        p.drawLine(QPointF(2.0, at), QPointF(14.0, at));
    }
}

void drawLineOnOff(QPainter &p)
{
    drawChartFrame(p);
    p.setPen(outlinePen(2.0, LimitBlue));
    p.drawLine(QPointF(3.0, 7.0), QPointF(13.0, 7.0));
    p.setPen(outlinePen(1.2, QColor(210, 30, 30)));
    // Drawn after the limit line so that it lies on top where they cross. Y grows downward, so the
    // point at 4.0 is the peak, above the line at 7.0.
    p.drawPolyline(QPolygonF({{2.5, 13.0}, {5.5, 9.0}, {8.5, 4.0}, {13.5, 12.0}}));
}

// Draws the limit line across the grid at lineY and then the arrow, whose points the caller gives
// in grid units and which is closed and filled here.
void drawLimitArrow(QPainter &p, qreal lineY, const QPolygonF &arrow)
{
    p.setPen(outlinePen(2.0, LimitBlue));
    p.drawLine(QPointF(1.5, lineY), QPointF(14.5, lineY));
    p.setPen(outlinePen(1.0, ArrowGreen.darker(140)));
    p.setBrush(ArrowGreen);
    p.drawPolygon(arrow);
}

void drawLineUp(QPainter &p)
{
    drawLimitArrow(p, 13.0,
                   QPolygonF({{8.0, 1.5},
                              {13.0, 7.0},
                              {10.0, 7.0},
                              {10.0, 10.5},
                              {6.0, 10.5},
                              {6.0, 7.0},
                              {3.0, 7.0}}));
}

// The mirror image of drawLineUp, each y being 16 minus the one there: the line moves from 13.0 to
// 3.0 and the tip from 1.5 to 14.5. A change to one shape belongs in the other too.
void drawLineDown(QPainter &p)
{
    drawLimitArrow(p, 3.0,
                   QPolygonF({{8.0, 14.5},
                              {13.0, 9.0},
                              {10.0, 9.0},
                              {10.0, 5.5},
                              {6.0, 5.5},
                              {6.0, 9.0},
                              {3.0, 9.0}}));
}

void drawColors(QPainter &p)
{
    // Corners 7 apart with sides of 6 leave a gap of 1, which the two half pen widths fill:
    // neighbouring outlines meet at 8.0 without overlapping.
    const std::array<std::pair<QPointF, QColor>, 4> patches{{
        {{1.5, 1.5}, QColor(220, 40, 40)},
        {{8.5, 1.5}, QColor(40, 170, 60)},
        {{1.5, 8.5}, QColor(40, 80, 220)},
        {{8.5, 8.5}, QColor(250, 210, 40)},
    }};
    p.setPen(outlinePen());
    for (const auto &[corner, color] : patches) {
        p.setBrush(color);
        p.drawRect(QRectF(corner, QSizeF(6.0, 6.0)));
    }
}

// Leaves its grey pen set, so a caller that draws outlines afterwards has to set its pen again.
// The brush is untouched.
void drawPaperLines(QPainter &p, qreal left, qreal right, std::initializer_list<qreal> rows)
{
    p.setPen(outlinePen(1.0, QColor(120, 120, 120)));
    for (const qreal y : rows)
        p.drawLine(QPointF(left, y), QPointF(right, y));
}

// Painted from back to front: board, sheet, writing, and last the clip, which overlaps the board's
// top edge.
void drawClipboard(QPainter &p)
{
    p.setPen(outlinePen(1.0, QColor(90, 60, 30)));
    p.setBrush(QColor(180, 130, 70));
    p.drawRoundedRect(QRectF(2.5, 2.5, 11.0, 13.0), 1.5, 1.5);
    p.setPen(outlinePen());
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 4.5, 7.0, 9.0));
    drawPaperLines(p, 6.0, 10.0, {7.0, 9.0, 11.0});
    p.setPen(outlinePen());
    p.setBrush(QColor(190, 190, 190));
    p.drawRoundedRect(QRectF(5.5, 1.0, 5.0, 3.0), 1.0, 1.0);
}

void drawArrowRight(QPainter &p, const QColor &color)
{
    p.setPen(outlinePen(1.0, color.darker(140)));
    p.setBrush(color);
    // Starts at the tip and runs around the outline; head and shaft are both symmetrical about y =
    // 8.
    p.drawPolygon(QPolygonF({{15.0, 8.0},
                             {10.5, 3.5},
                             {10.5, 6.0},
                             {6.0, 6.0},
                             {6.0, 10.0},
                             {10.5, 10.0},
                             {10.5, 12.5}}));
}

void drawExit(QPainter &p)
{
    p.setPen(outlinePen());
    p.setBrush(QColor(150, 100, 60));
    p.drawRect(QRectF(1.5, 1.5, 8.0, 13.0));
    p.setBrush(QColor(250, 210, 40));
    p.drawEllipse(QPointF(7.5, 8.5), 0.8, 0.8);
    // Last, because the shaft starts at x = 6, inside the door, and has to lie over its right edge
    // at 9.5.
    drawArrowRight(p, ArrowGreen);
}

void drawDrinks(QPainter &p)
{
    p.setPen(outlinePen(1.5));
    // Without a brush the handle stays an open ring. It comes before the glass, which covers its
    // left side.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(11.0, 6.5, 3.5, 5.0), 1.5, 1.5);
    p.setPen(outlinePen());
    p.setBrush(QColor(240, 180, 30));
    p.drawPolygon(QPolygonF({{3.0, 5.0}, {11.5, 5.0}, {11.0, 15.0}, {3.5, 15.0}}));
    // The three foam bubbles reach below y = 5, so they have to follow the glass to hide its rim.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(5.0, 4.0), 2.3, 2.0);
    p.drawEllipse(QPointF(8.5, 3.5), 2.5, 2.3);
    p.drawEllipse(QPointF(10.5, 4.7), 1.6, 1.5);
}

void drawPrint(QPainter &p)
{
    // The sheet going in is drawn before the body and the one coming out after it, so the body
    // appears to stand between them.
    p.setPen(outlinePen());
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7.0, 5.0));
    p.setBrush(QColor(170, 170, 175));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13.0, 6.0), 1.0, 1.0);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7.0, 4.0));
    drawPaperLines(p, 5.5, 10.5, {12.5});
    p.setPen(Qt::NoPen);
    p.setBrush(ArrowGreen);
    p.drawEllipse(QPointF(12.5, 8.5), 0.9, 0.9);
}

void drawClear(QPainter &p)
{
    p.setPen(outlinePen());
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 10.0, 13.0));
    drawPaperLines(p, 4.0, 11.0, {4.0, 6.5, 9.0, 11.5});
    // The cross comes after the page and its lines, and runs past the page's right edge at 12.5.
    p.setPen(outlinePen(2.2, QColor(210, 30, 30)));
    p.drawLine(QPointF(5.0, 5.0), QPointF(14.0, 14.0));
    p.drawLine(QPointF(14.0, 5.0), QPointF(5.0, 14.0));
}

void drawBadge(QPainter &p, const QString &sign)
{
    p.setPen(outlinePen(1.0, HelpBlue.darker(140)));
    p.setBrush(HelpBlue);
    p.drawEllipse(QPointF(8.0, 8.0), 7.0, 7.0);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    // The painter's scale applies to this size as well, so the sign keeps its proportion to the
    // circle in every image size.
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    // The rectangle is the circle's bounding box, 1 to 15 both ways, so centring in it centres the
    // sign in the badge.
    p.drawText(QRectF(1.0, 1.0, 14.0, 14.0), Qt::AlignCenter, sign);
}

void drawHelp(QPainter &p)
{
    drawBadge(p, QStringLiteral("?"));
}

void drawInfo(QPainter &p)
{
    drawBadge(p, QStringLiteral("i"));
}

void drawCalculate(QPainter &p)
{
    p.setPen(outlinePen());
    p.setBrush(QColor(200, 200, 205));
    p.drawRoundedRect(QRectF(2.5, 0.5, 11.0, 15.0), 1.5, 1.5);
    p.setBrush(QColor(190, 230, 190));
    p.drawRect(QRectF(4.0, 2.0, 8.0, 3.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Outline);
    // Three rows of three keys. The columns run from 4.0 to 12.0, flush with the display above
    // them.
    for (const qreal y : {7.0, 9.75, 12.5}) {
        for (const qreal x : {4.0, 7.0, 10.0})
            p.drawRect(QRectF(x, y, 2.0, 2.0));
    }
}

// There is no default, so a value without a case draws nothing and leaves the image transparent. A
// new glyph needs its case here.
void drawGlyphOn(QPainter &p, Glyph glyph)
{
    switch (glyph) {
    case Glyph::ZoomIn:
        return drawMagnifier(p, true);
    case Glyph::ZoomOut:
        return drawMagnifier(p, false);
    case Glyph::Grid:
        return drawGrid(p);
    case Glyph::LineOnOff:
        return drawLineOnOff(p);
    case Glyph::LineUp:
        return drawLineUp(p);
    case Glyph::LineDown:
        return drawLineDown(p);
    case Glyph::Colors:
        return drawColors(p);
    case Glyph::Clipboard:
        return drawClipboard(p);
    case Glyph::Exit:
        return drawExit(p);
    case Glyph::Drinks:
        return drawDrinks(p);
    case Glyph::Print:
        return drawPrint(p);
    case Glyph::Clear:
        return drawClear(p);
    case Glyph::Help:
        return drawHelp(p);
    case Glyph::Info:
        return drawInfo(p);
    case Glyph::Calculate:
        return drawCalculate(p);
    }
}

} // namespace

// Makes a square image of size pixels a side with a transparent background. A size of 0 or less
// gives a null image.
QImage drawGlyph(Glyph glyph, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without this they would show wherever the glyph
    // does not paint.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // GridSize is a real number, so the division keeps fractions: a size of 24 scales by 1.5. It
    // must come before drawGlyphOn, whose coordinates are all in grid units.
    painter.scale(size / GridSize, size / GridSize);
    drawGlyphOn(painter, glyph);
    return image;
}

} // namespace graphics
