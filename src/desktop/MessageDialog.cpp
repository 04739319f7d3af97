// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/MessageDialog.h"

#include "graphics/Fonts.h"

#include <QApplication>
#include <QMessageBox>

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
    return QMessageBox::NoIcon;
}

} // namespace

void MessageDialogSink::show(const Message &message)
{
    QMessageBox box(toQtIcon(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setFont(formFont());
    box.exec();
}

bool MessageDialogSink::ask(const Message &message)
{
    QMessageBox box(toQtIcon(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setFont(formFont());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace platform
