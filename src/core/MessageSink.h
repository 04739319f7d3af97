// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace core {

enum class MessageIcon { None, Information, Warning, Error };

struct Message {
    std::string text; // UTF-8
    std::string caption;
    MessageIcon icon = MessageIcon::None;
};

// Where message boxes go. Unless the program's Application installs its
// dialogs as the default, the text goes to standard error; tests install a
// recorder instead.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(const Message &message) = 0;
    // A yes/no question. A sink that cannot ask shows it and says no.
    virtual bool ask(const Message &message)
    {
        show(message);
        return false;
    }
};

void showMessage(const std::string &text, const std::string &caption, MessageIcon icon);
bool askQuestion(const std::string &text, const std::string &caption, MessageIcon icon);

// Installs a sink for the rest of the run, or the default one for nullptr.
// The caller keeps ownership and must outlive its use.
void setMessageSink(MessageSink *sink);

// Replaces the default sink, or restores standard error for nullptr.
void setDefaultMessageSink(MessageSink *sink);

} // namespace core
