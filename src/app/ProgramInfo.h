#pragma once

// The program's name and version and the maker's copyright line, as the
// splash screen and the printed page show them.
inline constexpr auto ProgramLine = "Zechwert v2.02";
inline constexpr auto CopyrightLine = "© 2026 Zechwert-Entwickler";
