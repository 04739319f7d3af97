// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/AccessibleText.h"

namespace desktop {

// Answers a screen reader by asking content() anew on each call, so offsets refer to the text as
// it is at that moment.
QString ReadOnlyAccessibleText::text(int startOffset, int endOffset) const
{
    return content().mid(startOffset, endOffset - startOffset);
}

int ReadOnlyAccessibleText::characterCount() const
{
    return static_cast<int>(content().size());
}

void ReadOnlyAccessibleText::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString ReadOnlyAccessibleText::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    // An empty string over the whole range reports one run without attributes.
    return {};
}

} // namespace desktop
