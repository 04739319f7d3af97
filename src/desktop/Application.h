// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/MessageDialog.h"

#include <QApplication>
#include <QString>
#include <QTranslator>
#include <exception>

namespace desktop {

inline constexpr auto ApplicationTitle = "Zechwert";

// The message as the error box shows it: a full stop is added when the last
// character's code sorts after the full stop's, so "!" and ")" stay as they
// are while letters, digits and "?" get one.
QString withFullStop(const QString &message);

// The German message of an error: a UserError's own, else what() as UTF-8.
QString errorText(const std::exception &error);

// The error box of the general error handling: error icon, caption
// "Zechwert", the message with its full stop.
void showErrorBox(const QString &message);

// The program's application object. An exception that leaves an event
// handler is shown in the error box and the program goes on. Qt's own
// dialogs and buttons speak German, and messages open as dialogs; number separators stay the
// user's. Qt's dialogs, the menus and the help window take the windows' font.
class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    ~Application() override;

    bool notify(QObject *receiver, QEvent *event) override;

    bool hasGermanTranslation() const { return m_germanLoaded; }

private:
    MessageDialogSink m_messageDialogs;
    QTranslator m_qtTranslator;
    bool m_germanLoaded = false;
};

} // namespace desktop
