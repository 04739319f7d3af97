/*
 * Sends messages and yes/no questions to one replaceable sink. The free functions pack their
 * arguments into a Message and hand it to the current sink, which is the Qt one until another is
 * installed. That one opens modal boxes in a widget application and otherwise writes to stderr.
 * The current sink is a plain pointer shared by all callers, without a lock.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace platform {
namespace {

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    // None ends up here, as would a value outside the enumeration.
    return QMessageBox::NoIcon;
}

class QtMessageSink final : public MessageSink {
public:
    void show(const Message &message) override
    {
        // Without a widget application (the command-line tool) a box cannot
        // open; the text still reaches the user.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(message.caption), qPrintable(message.text));
            return;
        }
        QMessageBox box(toQtIcon(message.icon), message.caption, message.text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }

    bool ask(const Message &message) override
    {
        // The base version calls show, which prints the text to stderr, and then answers no.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr)
            return MessageSink::ask(message);
        QMessageBox box(toQtIcon(message.icon), message.caption, message.text,
                        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::No);
        // Closing the box without choosing also counts as no.
        return box.exec() == QMessageBox::Yes;
    }
};

QtMessageSink defaultSink;
MessageSink *currentSink = &defaultSink;

} // namespace

void showMessage(const QString &text, const QString &caption, MessageIcon icon)
{
    currentSink->show(Message{text, caption, icon});
}

bool askQuestion(const QString &text, const QString &caption, MessageIcon icon)
{
    return currentSink->ask(Message{text, caption, icon});
}

void setMessageSink(MessageSink *sink)
{
    currentSink = sink != nullptr ? sink : &defaultSink;
}

} // namespace platform
