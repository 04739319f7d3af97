// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/MessageBox.h"

#include <vector>

// Records every message box instead of showing it; questions get `answer`.
class RecordingSink final : public core::MessageSink {
public:
    void show(const core::Message &message) override { messages.push_back(message); }
    bool ask(const core::Message &message) override
    {
        questions.push_back(message);
        return answer;
    }

    std::vector<core::Message> messages;
    std::vector<core::Message> questions;
    bool answer = false;
};
