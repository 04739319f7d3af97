// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

namespace platform {

// Maps an errno value to a message: the listed codes get fixed German wording whatever the locale,
// and any other value gets the C library's own text.
QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("Kein Speicherplatz auf dem Gerät");
    case EDQUOT:
        return QStringLiteral("Der Plattenplatz des Benutzers ist erschöpft");
    case EFBIG:
        return QStringLiteral("Die Datei ist zu groß");
    case EACCES:
    // EPERM shares the text of EACCES, since both mean a refused operation.
    case EPERM:
        return QStringLiteral("Keine Berechtigung");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist nur lesbar");
    case ENOENT:
        return QStringLiteral("Datei oder Verzeichnis nicht gefunden");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfads ist kein Verzeichnis");
    case EISDIR:
        return QStringLiteral("Das ist ein Verzeichnis");
    case ELOOP:
        return QStringLiteral("Zu viele symbolische Verknüpfungen");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler");
    // EMFILE is the limit of the process, ENFILE that of the whole system.
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Zu viele offene Dateien");
    case ENOMEM:
        return QStringLiteral("Nicht genügend Hauptspeicher");
    default:
        // strerror answers in the locale's encoding, and its buffer may be overwritten by a later
        // call, so the text is copied into a QString at once.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace platform
