#pragma once

#include <QString>

namespace platform {

enum class MessageIcon { None, Information, Warning, Error };

struct Message {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
};

// Where message boxes go. The default shows a modal QMessageBox with an OK
// button; tests install a recorder instead.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(const Message &message) = 0;
    // A yes/no question; the default sink answers with its buttons "Ja" and
    // "Nein", "Nein" preset. A sink that cannot ask shows it and says no.
    virtual bool ask(const Message &message)
    {
        show(message);
        return false;
    }
};

void showMessage(const QString &text, const QString &caption, MessageIcon icon);
bool askQuestion(const QString &text, const QString &caption, MessageIcon icon);

// Installs a sink for the rest of the run, or the default one for nullptr.
// The caller keeps ownership and must outlive its use.
void setMessageSink(MessageSink *sink);

} // namespace platform
