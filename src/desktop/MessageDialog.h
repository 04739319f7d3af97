// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/MessageBox.h"

namespace desktop {

// Messages as modal QMessageBox dialogs of plain text: OK for a message,
// "Ja" and "Nein" for a question, "Nein" preset.
class MessageDialogSink final : public core::MessageSink {
public:
    void show(const core::Message &message) override;
    bool ask(const core::Message &message) override;
};

} // namespace desktop
