// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/MessageDialog.h"

#include "graphics/Fonts.h"

#include <QApplication>
#include <QMessageBox>

namespace desktop {
namespace {

QMessageBox::Icon toQtIcon(core::MessageIcon icon)
{
    switch (icon) {
    case core::MessageIcon::Information:
        return QMessageBox::Information;
    case core::MessageIcon::Warning:
        return QMessageBox::Warning;
    case core::MessageIcon::Error:
        return QMessageBox::Critical;
    case core::MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Texts carry names and values from files and the system: shown as they
// are, never guessed to be HTML, which would render tags and load pictures.
void preparePlainBox(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    box.setFont(graphics::formFont());
}

} // namespace

void MessageDialogSink::show(const core::Message &message)
{
    QMessageBox box(toQtIcon(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), QMessageBox::Ok,
                    QApplication::activeWindow());
    preparePlainBox(box);
    box.exec();
}

bool MessageDialogSink::ask(const core::Message &message)
{
    QMessageBox box(toQtIcon(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    preparePlainBox(box);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace desktop
