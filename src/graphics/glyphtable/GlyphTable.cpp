// SPDX-License-Identifier: GPL-3.0-or-later
// Writes every glyph at every size as premultiplied ARGB words, so that the
// program shows them without painting at start-up: glyph by glyph, each in
// the order of GlyphSizes.
#include "graphics/GlyphDrawing.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int WordsPerLine = 8;

void writeImage(std::FILE *out, const QImage &image)
{
    int column = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const std::uint32_t *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            std::fprintf(out, "0x%08xu,%s", unsigned(row[x]),
                         ++column % WordsPerLine == 0 ? "\n" : " ");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    std::FILE *out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::size_t perGlyph = 0;
    for (const int side : graphics::GlyphSizes)
        perGlyph += std::size_t(side) * side;
    std::fprintf(out,
                 "// Written by the build from the glyph drawings.\n"
                 "constexpr std::size_t PixelsPerGlyph = %zu;\n"
                 "constexpr std::uint32_t GlyphPixels[] = {\n",
                 perGlyph);
    for (int glyph = 0; glyph < graphics::GlyphCount; ++glyph) {
        for (const int side : graphics::GlyphSizes)
            writeImage(out, graphics::drawGlyph(static_cast<graphics::Glyph>(glyph), side));
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
