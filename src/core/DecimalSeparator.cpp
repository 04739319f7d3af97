// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DecimalSeparator.h"

#include "core/Utf8.h"

#include <langinfo.h>
#include <locale.h>

namespace core {
namespace {

// Empty until the first question or an explicit setting; afterwards it holds the answer for later
// calls.
std::optional<std::string> chosenSeparator;

// Read without setlocale, so that the program's own locale stays "C".
std::string environmentSeparator()
{
    const locale_t numbers = ::newlocale(LC_NUMERIC_MASK, "", locale_t(nullptr));
    if (numbers == locale_t(nullptr))
        return ".";
    // Copied before freelocale, because the returned text belongs to the locale object.
    const std::string separator = validUtf8(::nl_langinfo_l(RADIXCHAR, numbers));
    ::freelocale(numbers);
    if (separator.empty())
        return ".";
    // nextCodePoint moves `end` past the first character, which may take several bytes.
    std::size_t end = 0;
    nextCodePoint(separator, end);
    return separator.substr(0, end);
}

} // namespace

std::string decimalSeparator()
{
    if (!chosenSeparator)
        chosenSeparator = environmentSeparator();
    return *chosenSeparator;
}

void setDecimalSeparator(const std::optional<std::string> &separator)
{
    // With nullopt the next decimalSeparator call reads the environment again.
    chosenSeparator = separator;
}

} // namespace core
