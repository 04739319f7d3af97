#include "platform/Colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <utility>

namespace platform {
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

QColor systemQColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    for (const auto &[systemIndex, role] : systemRoles) {
        if (systemIndex == index)
            return palette.color(QPalette::Active, role);
    }
    return palette.color(QPalette::Active, QPalette::Window);
}

} // namespace

bool isSystemColor(TColor color)
{
    return color < 0;
}

QColor toQColor(TColor color)
{
    if (isSystemColor(color))
        return systemQColor(color - INT32_MIN);
    const auto value = static_cast<std::uint32_t>(color);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

TColor fromQColor(const QColor &color)
{
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

} // namespace platform
