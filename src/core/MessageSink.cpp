// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MessageSink.h"

#include <cstdio>

namespace core {
namespace {

// Without a window to open a box on (the command-line tool), the text still
// reaches the user.
class StandardErrorSink final : public MessageSink {
public:
    void show(const Message &message) override
    {
        std::fprintf(stderr, "%s: %s\n", message.caption.c_str(), message.text.c_str());
    }
};

StandardErrorSink standardErrorSink;
MessageSink *defaultSink = &standardErrorSink;
MessageSink *currentSink = defaultSink;

} // namespace

void showMessage(const std::string &text, const std::string &caption, MessageIcon icon)
{
    currentSink->show(Message{text, caption, icon});
}

bool askQuestion(const std::string &text, const std::string &caption, MessageIcon icon)
{
    return currentSink->ask(Message{text, caption, icon});
}

void setMessageSink(MessageSink *sink)
{
    currentSink = sink != nullptr ? sink : defaultSink;
}

void setDefaultMessageSink(MessageSink *sink)
{
    const bool wasDefault = currentSink == defaultSink;
    defaultSink = sink != nullptr ? sink : &standardErrorSink;
    if (wasDefault)
        currentSink = defaultSink;
}

} // namespace core
