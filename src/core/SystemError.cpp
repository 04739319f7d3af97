// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SystemError.h"

#include "core/Utf8.h"

#include <cerrno>
#include <cstring>

namespace core {

std::string systemErrorText(int error)
{
    // Compared by value, so each case needs a number of its own. On Linux EWOULDBLOCK equals
    // EAGAIN, and adding it as a further case would not compile.
    switch (error) {
    case ENOSPC:
        return "Kein Speicherplatz auf dem Gerät";
    case EDQUOT:
        return "Der Plattenplatz des Benutzers ist erschöpft";
    case EFBIG:
        return "Die Datei ist zu groß";
    // A denied access and a forbidden operation share one text, since both come down to missing
    // rights for the user.
    case EACCES:
    case EPERM:
        return "Keine Berechtigung";
    case EROFS:
        return "Das Dateisystem ist nur lesbar";
    case ENOENT:
        return "Datei oder Verzeichnis nicht gefunden";
    case ENOTDIR:
        return "Ein Teil des Pfads ist kein Verzeichnis";
    case EISDIR:
        return "Das ist ein Verzeichnis";
    case ELOOP:
        return "Zu viele symbolische Verknüpfungen";
    case ENAMETOOLONG:
        return "Der Dateiname ist zu lang";
    case EIO:
        return "Ein-/Ausgabefehler";
    // EMFILE is the limit of this process, ENFILE that of the whole system; the text covers both.
    case EMFILE:
    case ENFILE:
        return "Zu viele offene Dateien";
    case ENOMEM:
        return "Nicht genügend Hauptspeicher";
    case EEXIST:
        return "Die Datei existiert bereits";
    case EBUSY:
        return "Das Gerät oder die Ressource ist belegt";
    case EAGAIN:
        return "Die Ressource ist zur Zeit nicht verfügbar";
    case EINVAL:
        return "Ungültiges Argument";
    case ENXIO:
        return "Kein solches Gerät oder keine solche Adresse";
    case EADDRINUSE:
        return "Die Adresse wird bereits verwendet";
    case ENOTEMPTY:
        return "Das Verzeichnis ist nicht leer";
    case EXDEV:
        return "Ungültige Verknüpfung über Gerätegrenzen hinweg";
    default:
        // strerror follows the locale set by setlocale, so its text may be in another language or
        // encoding; validUtf8 stands between it and callers that expect UTF-8.
        return validUtf8(std::strerror(error));
    }
}

} // namespace core
