// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace core {

// The simple case folding of the code point, the one Qt compares names by
// without regard to case; the table is made from Qt's own at build time.
char32_t foldedCase(char32_t code);

} // namespace core
