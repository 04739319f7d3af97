// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/MessageSink.h"

#include <QString>

// Message boxes for the windows, which hold their texts as QStrings.
namespace desktop {

// The plain ones as well, so that one name serves both kinds of text.
using core::askQuestion;
using core::showMessage;

inline void showMessage(const QString &text, const QString &caption, core::MessageIcon icon)
{
    showMessage(text.toStdString(), caption.toStdString(), icon);
}

inline bool askQuestion(const QString &text, const QString &caption, core::MessageIcon icon)
{
    return askQuestion(text.toStdString(), caption.toStdString(), icon);
}

} // namespace desktop
