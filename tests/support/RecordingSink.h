// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/MessageBox.h"

#include <vector>

// Records every message box instead of showing it; questions get `answer`.
class RecordingSink final : public platform::MessageSink {
public:
    void show(const platform::Message &message) override { messages.push_back(message); }
    bool ask(const platform::Message &message) override
    {
        questions.push_back(message);
        return answer;
    }

    std::vector<platform::Message> messages;
    std::vector<platform::Message> questions;
    bool answer = false;
};
