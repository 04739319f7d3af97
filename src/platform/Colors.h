#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace platform {

// A stored colour: red + 256 * green + 65536 * blue, or a system colour
// written as INT32_MIN + index.
using TColor = std::int32_t;

constexpr TColor systemColor(int index)
{
    return INT32_MIN + index;
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWindowText = systemColor(8);
constexpr TColor clBtnFace = systemColor(15);
constexpr TColor clBtnShadow = systemColor(16);
constexpr TColor clBtnHighlight = systemColor(20);

bool isSystemColor(TColor color);

// Resolves system colours through the application palette.
QColor toQColor(TColor color);
// Resolves system colours through the given palette.
QColor toQColor(TColor color, const QPalette &palette);

// Window text lighter than the window: a dark colour scheme.
bool isDarkPalette(const QPalette &palette);
// The standard light palette: black text on white and light grey.
QPalette lightPalette();
// The palette the diagram's system colours resolve from. Its fixed colours
// (white scale, silver grid, red curve) were chosen for a light desktop, so a
// dark desktop's light text would vanish on them: there the light palette
// stands in, and the diagram looks as on a light desktop.
QPalette diagramPalette(const QPalette &desktop);
// Paper is white whatever the desktop's colours are.
QPalette paperPalette();
TColor fromQColor(const QColor &color);

} // namespace platform
