#pragma once

#include <QString>

// The program's name and version and the maker's copyright line, as the
// splash screen and the printed page show them. The build takes the
// copyright line from here into the version block that the about box shows.
inline constexpr auto ProgramLine = "Zechwert v2.02";
inline constexpr auto CopyrightLine = "© 2026 Zechwert-Entwickler";

// The line under the printed page's heading: name and version, three blanks
// and the copyright line.
inline QString pageProgramLine()
{
    return QString::fromUtf8(ProgramLine) + QStringLiteral("   ") +
           QString::fromUtf8(CopyrightLine);
}
