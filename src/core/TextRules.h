// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Rules for UTF-8 texts that count and compare as the windows' UTF-16 texts do.
namespace core {

// At most `units` UTF-16 units of the text, without keeping half of a
// character that takes two of them.
std::string leftWhole(std::string_view text, std::size_t units);

// The text with control characters written as \x1b and the like, so that an
// echoed argument cannot steer the terminal.
std::string withControlsEscaped(std::string_view text);

// The text without white space at either end (blanks, tabs, line ends and
// the other Unicode spaces).
std::string trimmed(std::string_view text);

// The parts between the separators, empty ones included.
std::vector<std::string> splitText(std::string_view text, char separator);

// Adds one to a string of decimal digits ("199" becomes "200").
void incrementDigits(std::string &digits);

// Whether the two texts are equal without regard to case, by the simple case
// folding of Unicode.
bool equalIgnoringCase(std::string_view a, std::string_view b);

// The text's code points by that folding: two texts are equal without regard
// to case exactly when these are equal, so they can be hashed.
std::u32string foldedText(std::string_view text);

} // namespace core
