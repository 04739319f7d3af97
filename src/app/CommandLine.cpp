// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "core/ProgramInfo.h"

namespace app {

QString usageText()
{
    return QStringLiteral(
        "Aufruf: zechwert [ns]\n"
        "       zechwert -h|--help|--version\n"
        "\n"
        "Schätzt den Blutalkohol in Promille über 48 Stunden aus den Getränken,\n"
        "die man eingibt, und zeigt ihn als Tabelle und als Diagramm.\n"
        "\n"
        "  ns         ohne Startbild starten; gilt nur als erstes Argument\n"
        "  -h, --help diese Hilfe\n"
        "  --version  Version und Copyright\n"
        "\n"
        "Weitere Argumente werden nicht beachtet. Läuft Zechwert schon, endet ein\n"
        "zweiter Start ohne Meldung.\n"
        "\n"
        "Exit-Status: 0 erfolgreich, 1 wenn sich die Hilfe oder die Version nicht\n"
        "ausgeben lässt.\n");
}

QString versionText()
{
    return QStringLiteral("zechwert ") + QString::fromUtf8(ProgramVersion) + u'\n' +
           QString::fromUtf8(CopyrightLine) + u'\n';
}

std::optional<QString> requestedInformation(const QStringList &argumentsAfterProgram)
{
    for (const QString &argument : argumentsAfterProgram) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return usageText();
        if (argument == QLatin1String("--version"))
            return versionText();
    }
    return std::nullopt;
}

} // namespace app
