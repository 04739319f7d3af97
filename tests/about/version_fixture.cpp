// SPDX-License-Identifier: GPL-3.0-or-later
// A small program file that carries nothing but a version block.
int main()
{
    return 0;
}
