// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Glyphs.h"

#include "graphics/GlyphDrawing.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <array>
#include <cstdint>
#include <memory>

namespace graphics {
namespace {

#include "graphics/GlyphTable.inc"

// The size of the drawing that an icon of all three sizes would take for a
// request: the smallest that covers its area, else the largest.
std::size_t pickedSizeIndex(const QSize &requested)
{
    const int area = requested.width() * requested.height();
    for (std::size_t index = 0; index < GlyphSizes.size(); ++index) {
        if (GlyphSizes[index] * GlyphSizes[index] >= area)
            return index;
    }
    return GlyphSizes.size() - 1;
}

// Makes a size's pixmap only when it is first asked for; most are never
// shown. Each size is handed on to an icon that holds only that drawing, so
// scaling, the disabled and active looks and the cache are Qt's own, as for
// an icon of all three sizes.
class GlyphIconEngine final : public QIconEngine {
public:
    explicit GlyphIconEngine(Glyph glyph)
        : m_glyph(glyph), m_drawn(std::make_shared<std::array<QIcon, GlyphSizes.size()>>())
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawnFor(size).pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = GlyphSizes[pickedSizeIndex(size)];
        QSize actual(side, side);
        if (side > size.width() || side > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice *device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const int side : GlyphSizes)
                sizes.append(QSize(side, side));
        }
        return sizes;
    }

    bool isNull() override { return false; }
    QIconEngine *clone() const override { return new GlyphIconEngine(*this); }

private:
    const QIcon &drawnFor(const QSize &size)
    {
        const std::size_t index = pickedSizeIndex(size);
        QIcon &drawn = (*m_drawn)[index];
        if (drawn.isNull())
            drawn.addPixmap(glyphPixmap(m_glyph, GlyphSizes[index]));
        return drawn;
    }

    Glyph m_glyph;
    // Shared by copies: a drawing never changes.
    std::shared_ptr<std::array<QIcon, GlyphSizes.size()>> m_drawn;
};

} // namespace

QPixmap glyphPixmap(Glyph glyph, int size)
{
    std::size_t offset = static_cast<std::size_t>(glyph) * PixelsPerGlyph;
    for (const int side : GlyphSizes) {
        if (side == size) {
            const QImage drawn(reinterpret_cast<const uchar *>(GlyphPixels + offset), size, size,
                               size * int(sizeof(std::uint32_t)),
                               QImage::Format_ARGB32_Premultiplied);
            return QPixmap::fromImage(drawn);
        }
        offset += static_cast<std::size_t>(side) * side;
    }
    return QPixmap();
}

QIcon glyphIcon(Glyph glyph)
{
    return QIcon(new GlyphIconEngine(glyph));
}

} // namespace graphics
