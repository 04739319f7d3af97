// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>
#include <algorithm>
#include <cmath>

// A dark colour scheme like the desktops' "darker" ones: light text on
// near-black windows and fields.
inline QPalette darkPalette()
{
    const QColor text(0xE0, 0xE0, 0xE0);
    const QColor window(0x35, 0x35, 0x35);
    QPalette palette(text, window, QColor(0x50, 0x50, 0x50), QColor(0x20, 0x20, 0x20),
                     QColor(0x2A, 0x2A, 0x2A), text, Qt::white, QColor(0x2A, 0x2A, 0x2A), window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// The contrast ratio of two colours as WCAG 2.1 defines it, 1 to 21.
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor &c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
