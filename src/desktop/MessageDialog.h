// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/MessageBox.h"

namespace platform {

// Messages as modal QMessageBox dialogs: OK for a message, "Ja" and "Nein"
// for a question, "Nein" preset.
class MessageDialogSink final : public MessageSink {
public:
    void show(const Message &message) override;
    bool ask(const Message &message) override;
};

} // namespace platform
