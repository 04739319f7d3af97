// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the table of Qt's simple case foldings for the Qt-free name
// comparison, so that both compare names alike. Run at build time, since
// each Qt brings the Unicode data of its day (6.4 and 6.8 differ).
#include <QChar>
#include <QtGlobal>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    std::FILE *out = std::fopen(argv[1], "w");
    if (out == nullptr)
        return 1;
    std::fprintf(out, "// Qt %s's simple case foldings, written at build time.\n", qVersion());
    for (char32_t code = 0; code <= QChar::LastValidCodePoint; ++code) {
        const char32_t folded = QChar::toCaseFolded(code);
        if (folded != code)
            std::fprintf(out, "{0x%X, 0x%X},\n", static_cast<unsigned>(code),
                         static_cast<unsigned>(folded));
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
