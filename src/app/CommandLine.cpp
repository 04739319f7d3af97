// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "core/ProgramInfo.h"

namespace app {

// Supplies the help and version texts and reads the two things the command line can ask for: one
// of these texts, or an evening file. Both readers take the arguments without the program name, so
// index 0 is the first one typed. They know nothing of each other: requestedInformation() searches
// from the front, eveningFileArgument() from the back, and "--help a.zechwert" gives both a
// result. A caller that lets the help win has to ask for it first.
QString usageText()
{
    return QStringLiteral(
        "Aufruf: zechwert [ns] [DATEI]\n"
        "       zechwert -h|--help|--version\n"
        "\n"
        "Schätzt den Blutalkohol in Promille über 48 Stunden aus den Getränken,\n"
        "die man eingibt, und zeigt ihn als Tabelle und als Diagramm.\n"
        "\n"
        "  ns         ohne Startbild starten; gilt nur als erstes Argument\n"
        "  DATEI      einen gespeicherten Abend (.zechwert) öffnen; gilt als\n"
        "             letztes Argument, das nicht mit \"-\" beginnt\n"
        "  -h, --help diese Hilfe\n"
        "  --version  Version und Copyright\n"
        "\n"
        "Weitere Argumente werden nicht beachtet. Läuft Zechwert schon, endet ein\n"
        "zweiter Start ohne Meldung; er holt die Fenster nach vorn, und mit DATEI\n"
        "öffnet das laufende Zechwert den Abend, nachdem es nach ungespeicherten\n"
        "Änderungen gefragt hat.\n"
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

QString eveningFileArgument(const QStringList &argumentsAfterProgram)
{
    for (qsizetype index = argumentsAfterProgram.size() - 1; index >= 0; --index) {
        const QString &argument = argumentsAfterProgram[index];
        // Only a leading "ns" is the option. "ns" alone gives no file, while in "ns ns" the second
        // one is taken as a file name.
        const bool splashChoice = index == 0 && argument == QLatin1String("ns");
        if (!splashChoice && !argument.isEmpty() && !argument.startsWith(u'-'))
            return argument;
    }
    return {};
}

} // namespace app
