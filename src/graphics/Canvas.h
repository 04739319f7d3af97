// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <span>
#include <vector>

namespace graphics {

// The pixels of one column from top down to bottom, bottom not included.
struct ColumnSpan {
    int top;
    int bottom;
};

// Pixel-exact drawing on an image, with the rules the diagram was laid out
// for: a line covers its first point but not its last, and one of no length
// covers nothing; a filled rectangle covers its left and top edges but not its
// right and bottom ones; text is placed by the top-left corner of its cell and
// gets the brush colour as background unless the brush is clear. Nothing is
// antialiased. Drawing on a null image does nothing.
//
// All coordinates are device-independent pixels. On an image with a device
// pixel ratio above 1 every pixel a line or rectangle covers becomes the
// block of device pixels under it, so lines stay where they are at ratio 1,
// while text is drawn at the device's resolution.
//
// The canvas paints while it lives, through painters of its own, and holds
// back fills of one colour to pass them on together: look at or copy the
// image only after the canvas is gone.
class Canvas {
public:
    // Images that are not 32 bits per pixel are converted first.
    explicit Canvas(QImage &image);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }

    void setPenColor(const QColor &color) { m_penColor = opaque(color); }
    // Makes a clear brush solid again.
    void setBrushColor(const QColor &color);
    void setBrushClear() { m_brushClear = true; }
    void setFont(const QFont &font);
    void setFontColor(const QColor &color) { m_fontColor = color; }

    QPoint penPos() const { return m_penPos; }
    void moveTo(int x, int y) { m_penPos = QPoint(x, y); }
    // Draws from the pen position to (x, y), which becomes the pen position.
    void lineTo(int x, int y);
    void line(int x1, int y1, int x2, int y2);

    void fillRect(int left, int top, int right, int bottom);
    // Fills the rectangle as fillRect does, and over it a column for each
    // span, the first at x = columnsLeft, in the column colour, clipped to
    // the rectangle: row by row in runs.
    void fillRectWithColumns(int left, int top, int right, int bottom, int columnsLeft,
                             std::span<const ColumnSpan> columns, const QColor &columnColor);

    int textWidth(const QString &text) const;
    int textHeight() const;
    void textOut(int x, int y, const QString &text);

    // A plain pixel copy of the source with its top-left corner at (x, y).
    void draw(int x, int y, const QImage &source);

private:
    static QRgb opaque(const QColor &color) { return color.rgb() | 0xFF000000u; }
    void drawLine(QPoint from, QPoint to);
    qint64 toDevice(qint64 coordinate) const;
    // The block of device pixels under the pixels from (left, top) to
    // (right, bottom), right and bottom not included; the pixels lie on the
    // image.
    void fillBlock(qint64 left, qint64 top, qint64 right, qint64 bottom, QRgb color);
    // Rows from top to bottom, across from left to right; right and bottom
    // not included.
    struct RowBlock {
        int left;
        int top;
        int right;
        int bottom;
    };
    class RowEdges;
    void fillRowRuns(const RowBlock &area, const RowEdges &rows, QRgb spanColor);
    void fillRows(int top, int bottom, std::span<const int> edges, QRgb color);
    // Fills of one colour wait and go to the painter together, which keeps
    // their order against fills of other colours, text and pictures.
    void queueFill(const QRect &block, QRgb color);
    void flushFills();
    QPainter &devicePainter();
    QPainter &logicalPainter();

    QImage &m_image;
    qreal m_scale = 1;
    // The scale when it is a whole number, else 0.
    qint64 m_wholeScale = 1;
    QRect m_deviceRect;
    // The image's pixels one to one, for the fills.
    QImage m_device;
    QPainter m_devicePainter;
    std::vector<QRect> m_pendingFills;
    QRgb m_pendingColor = 0;
    // For text and pictures, at the device pixel ratio.
    QPainter m_logicalPainter;
    int m_width = 0;
    int m_height = 0;
    QRgb m_penColor = 0xFF000000u;
    QRgb m_brushColor = 0xFFFFFFFFu;
    bool m_brushClear = false;
    QFont m_font;
    QFontMetrics m_metrics;
    QColor m_fontColor = Qt::black;
    QPoint m_penPos;
};

} // namespace graphics
