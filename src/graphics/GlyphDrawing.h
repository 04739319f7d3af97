// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/Glyphs.h"

#include <QImage>
#include <array>
#include <cstddef>

namespace graphics {

// The sizes each glyph is drawn at; other sizes are scaled from these.
constexpr std::array<int, 3> GlyphSizes{16, 24, 32};
constexpr int GlyphCount = static_cast<int>(Glyph::Calculate) + 1;

// Draws the glyph in code, premultiplied ARGB. The program shows these
// pictures as written out at build time.
QImage drawGlyph(Glyph glyph, int size);

} // namespace graphics
