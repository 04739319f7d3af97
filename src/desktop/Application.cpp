// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Application.h"

#include "bridge/Locale.h"
#include "core/Errors.h"
#include "desktop/ApplicationStyle.h"
#include "desktop/FocusRing.h"
#include "desktop/MessageBox.h"
#include "graphics/Fonts.h"

#include <QLibraryInfo>

namespace desktop {

// Sets up the program-wide services and turns escaping exceptions into error boxes. The
// constructor installs locale, translation, message sink, font, style and focus ring; notify then
// wraps event delivery, passing a caught exception through errorText and showErrorBox.
QString withFullStop(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

QString errorText(const std::exception &error)
{
    if (const auto *userError = dynamic_cast<const core::UserError *>(&error))
        return QString::fromStdString(userError->message());
    return QString::fromUtf8(error.what());
}

void showErrorBox(const QString &message)
{
    showMessage(withFullStop(message), QString::fromLatin1(ApplicationTitle),
                core::MessageIcon::Error);
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // Qt's locale, which knows the separator even where the C library has no data.
    bridge::setUserLocale(QLocale::system());
    m_germanLoaded = m_qtTranslator.load(QStringLiteral("qtbase_de"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // If the file is not found, Qt's texts stay untranslated and start-up continues.
    if (m_germanLoaded)
        installTranslator(&m_qtTranslator);
    core::setDefaultMessageSink(&m_messageDialogs);
    setFont(graphics::formFont());
    setStyle(new ApplicationStyle);
    new FocusRing(this);
}

Application::~Application()
{
    // The sink is a member of this object, so it is withdrawn before the member is destroyed.
    core::setDefaultMessageSink(nullptr);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Other exception types than std::exception pass through.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showErrorBox(errorText(error));
    }
    // After an exception the event counts as not handled.
    return false;
}

} // namespace desktop
