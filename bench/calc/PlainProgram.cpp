// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a command-line report: a plain C++ process that prints 97
// lines of the tool's text form.

#include <cstdio>

int main()
{
    constexpr int Slots = 97;
    for (int slot = 0; slot < Slots; ++slot) {
        const int minutes = (18 * 60 + 30 * slot) % (24 * 60);
        const int hundredths = slot < 5 ? slot * 20 : 0;
        std::printf("%02d:%02d  %d,%02d\n", minutes / 60, minutes % 60, hundredths / 100,
                    hundredths % 100);
    }
    return 0;
}
