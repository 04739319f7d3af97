// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace graphics {
namespace {

// System colour indices with the palette roles that play their part on Linux.
constexpr std::array<std::pair<int, QPalette::ColorRole>, 21> systemRoles{{
    {0, QPalette::Base},             // scroll bar
    {1, QPalette::Window},           // desktop
    {2, QPalette::Highlight},        // active caption
    {3, QPalette::Window},           // inactive caption
    {4, QPalette::Window},           // menu
    {5, QPalette::Base},             // window
    {6, QPalette::Dark},             // window frame
    {7, QPalette::WindowText},       // menu text
    {8, QPalette::WindowText},       // window text
    {9, QPalette::HighlightedText},  // caption text
    {10, QPalette::Mid},             // active border
    {11, QPalette::Mid},             // inactive border
    {12, QPalette::Window},          // app workspace
    {13, QPalette::Highlight},       // highlight
    {14, QPalette::HighlightedText}, // highlighted text
    {15, QPalette::Button},          // button face
    {16, QPalette::Dark},            // button shadow
    {17, QPalette::PlaceholderText}, // grey text
    {18, QPalette::ButtonText},      // button text
    {19, QPalette::WindowText},      // inactive caption text
    {20, QPalette::Light},           // button highlight
}};

// Looks the index up one entry after another, in the Active group, so the result does not depend
// on whether a window has the focus. An index the table does not list, 21 for instance, gets the
// window colour.
QColor systemQColor(int index, const QPalette &palette)
{
    for (const auto &[systemIndex, role] : systemRoles) {
        if (systemIndex == index)
            return palette.color(QPalette::Active, role);
    }
    return palette.color(QPalette::Active, QPalette::Window);
}

// Undoes the sRGB gamma of a channel from 0 to 1: a straight line near black, a power curve above
// it. A channel of 0.5 becomes about 0.214.
double linearChannel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The three weights add up to 1, so black gives 0 and white gives 1; contrastRatio gets its range
// from that.
double relativeLuminance(const QColor &color)
{
    return 0.2126 * linearChannel(color.redF()) + 0.7152 * linearChannel(color.greenF()) +
           0.0722 * linearChannel(color.blueF());
}

// A share of 0 gives the first colour and 1 the second, with each channel rounded: from 100 to 255
// at 0.5 is 177.5, so 178. Alpha stays that of the first colour.
QColor mixed(const QColor &from, const QColor &to, double share)
{
    const auto channel = [share](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()), from.alpha());
}

} // namespace

bool isSystemColor(core::TColor color)
{
    return color < 0;
}

QColor toQColor(core::TColor color)
{
    return toQColor(color, QGuiApplication::palette());
}

QColor toQColor(core::TColor color, const QPalette &palette)
{
    // Must come before the subtraction, which would overflow for a value that is not negative.
    // INT32_MIN + 15 becomes index 15, the button face.
    if (isSystemColor(color))
        return systemQColor(color - INT32_MIN, palette);
    const auto value = static_cast<std::uint32_t>(color);
    // Red sits in the lowest byte: 0xFF8000 is red 0, green 128, blue 255. Bits above the third
    // byte are dropped.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

bool isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightness() <
           palette.color(QPalette::Active, QPalette::WindowText).lightness();
}

QPalette lightPalette()
{
    const QColor black(0x00, 0x00, 0x00);
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor window(0xEF, 0xEF, 0xEF);
    // The arguments are, in order, window text, button, light, dark, mid, text, bright text, base
    // and window.
    QPalette palette(black, window, white, QColor(0x9F, 0x9F, 0x9F), QColor(0xB8, 0xB8, 0xB8),
                     black, white, white, window);
    palette.setColor(QPalette::ButtonText, black);
    palette.setColor(QPalette::Midlight, QColor(0xCA, 0xCA, 0xCA));
    palette.setColor(QPalette::Shadow, QColor(0x76, 0x76, 0x76));
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    palette.setColor(QPalette::HighlightedText, white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    return palette;
}

QPalette diagramPalette(const QPalette &desktop)
{
    return isDarkPalette(desktop) ? lightPalette() : desktop;
}

QPalette paperPalette()
{
    return lightPalette();
}

core::TColor fromQColor(const QColor &color)
{
    // Alpha is lost, and the result is at most 0xFFFFFF, so isSystemColor is false for it: a
    // resolved system colour comes back as a fixed one.
    return static_cast<core::TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // Taking the larger luminance on top makes the order of the arguments irrelevant. Black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor withContrast(const QColor &color, const QColor &background, double ratio)
{
    // Whichever of black and white stands out more against the background; a grey of 128 already
    // takes black, at about 5.3 to 3.9.
    const QColor target =
        contrastRatio(background, Qt::black) < contrastRatio(background, Qt::white)
            ? QColor(Qt::white)
            : QColor(Qt::black);
    constexpr int Steps = 64;
    // Step 0 tests the colour unchanged; after that the first sixty-fourth that reaches the ratio
    // wins.
    for (int step = 0; step < Steps; ++step) {
        const QColor candidate = mixed(color, target, static_cast<double>(step) / Steps);
        if (contrastRatio(candidate, background) >= ratio)
            return candidate;
    }
    // Not tested against the ratio: where even pure black or white falls short, the caller still
    // gets it as the closest there is.
    return mixed(color, target, 1.0);
}

} // namespace graphics
