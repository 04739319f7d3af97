// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Calc.h"

#include "calc/CalcArguments.h"
#include "calc/CalcDrawing.h"
#include "calc/CalcReport.h"
#include "core/ProgramInfo.h"
#include "core/TextRules.h"
#include "core/Utf8.h"
#include "model/CurveCsv.h"
#include "settings/SettingsStore.h"
#include "store/RegistryStore.h"

#include <cstdlib>
#include <exception>

namespace calc {
namespace {

constexpr std::string_view ProgramName = "zechwert-calc";

void warn(Output &err, const std::string &message)
{
    err << ProgramName << ": Warnung: " << core::withControlsEscaped(message) << '\n';
}

// As in the program, what can be read counts and the rest keeps its default.
StoredSettings loadStoredSettings(store::RegistryStore &store, Output &err)
{
    StoredSettings stored;
    ClearDrinkTable(stored.drinks);
    try {
        LoadSettings(store, stored.settings, stored.drinks);
    } catch (const core::UserError &error) {
        for (const std::string &message : core::splitText(error.message(), '\n'))
            warn(err, message);
    }
    return stored;
}

void writeReport(const CalcRequest &request, const PerMilleModel &model, Output &out)
{
    if (request.json)
        out << jsonReport(model).dump(2) << '\n';
    else if (request.csv)
        out << curveCsv(model);
    else
        out << textReport(model);
    if (!out.flush())
        throw core::UserError("Die Ausgabe kann nicht geschrieben werden");
}

} // namespace

int reportError(Output &err, const std::string &message, int status)
{
    for (const std::string &line : core::splitText(message, '\n'))
        err << ProgramName << ": " << core::withControlsEscaped(line) << '\n';
    if (status == ExitBadArgument)
        err << "Die möglichen Angaben zeigt: " << ProgramName << " --help\n";
    err.flush();
    return status;
}

std::string usageText()
{
    return "Aufruf: zechwert-calc [--sex Mann|Frau] [--kg N] [--peak 60|30] [--start H]\n"
           "                      [--limit X] [--drink ZEIT/LITER/VOL[/NAME]]... [--json|--csv]\n"
           "                      [--png DATEI [--size BxH]] [--pdf DATEI [--paper A4|Letter]]\n"
           "       zechwert-calc --help|--version\n"
           "\n"
           "Schätzt den Blutalkohol in Promille für die 97 halben Stunden ab der\n"
           "Anfangsstunde, so wie Zechwert ihn berechnet. Was nicht angegeben ist,\n"
           "kommt aus den gespeicherten Einstellungen von Zechwert; sie werden nur\n"
           "gelesen, nie geschrieben.\n"
           "\n"
           "  --sex Mann|Frau         Geschlecht\n"
           "  --kg N                  Körpergewicht in kg, 40 bis 200\n"
           "  --peak 60|30            Minuten vom Trinken bis zum Maximum (sonst 60)\n"
           "  --start H               Anfangsstunde, 0 bis 23\n"
           "  --limit X               Grenzwert in Promille, größer als 0, kleiner als 3\n"
           "  --drink ZEIT/LITER/VOL[/NAME]\n"
           "                          ein Getränk, auch mehrmals; Getränke derselben\n"
           "                          Zeit zählen zusammen. ZEIT ist eine Zeitschlitz-\n"
           "                          Nummer von 0 bis 96 oder eine Uhrzeit hh:mm (der\n"
           "                          erste Zeitschlitz mit dieser Uhrzeit), LITER\n"
           "                          größer als 0 bis 10, VOL in % vol von 0 bis 100;\n"
           "                          Komma oder Punkt, etwa 14:00/0,5/5. NAME ist der\n"
           "                          Rest, auch mit Schrägstrichen; sonst der Name des\n"
           "                          ersten gespeicherten Getränks dieser Stärke oder\n"
           "                          \"Getränk\"\n"
           "  --json                  Ausgabe als JSON-Objekt\n"
           "  --csv                   Ausgabe als CSV-Tabelle für Tabellenkalkulationen\n"
           "  --png DATEI             das Diagramm zusätzlich als PNG-Bild speichern\n"
           "  --size BxH              Bildgröße in Pixeln, sonst die gespeicherte\n"
           "                          Diagrammgröße; sie rastet ein wie im Diagramm\n"
           "  --pdf DATEI             die Druckseite mit Diagramm und Getränkeliste\n"
           "                          als PDF-Datei speichern\n"
           "  --paper A4|Letter       Papierformat der PDF-Datei, sonst A4\n"
           "  --help                  diese Hilfe\n"
           "  --version               Version und Copyright\n"
           "\n"
           "Ausgabe: je Zeitschlitz eine Zeile mit Uhrzeit, zwei Leerzeichen und\n"
           "Promillewert. Mit --json: \"slots\" (slot, time, minutes, perMille,\n"
           "value), \"peak\" (der erste Zeitschlitz mit dem höchsten Wert, null ohne\n"
           "Alkohol im Blut), \"belowLimit\" (der Zeitschlitz, ab dem alle folgenden\n"
           "unter dem Grenzwert liegen, verglichen mit dem Zehntel, auf dem die\n"
           "Grenzlinie liegt; 0, wenn der Wert den Grenzwert nie erreicht) und \"zero\"\n"
           "(der Zeitschlitz, ab dem alle folgenden 0,00 sind; 0 ohne Alkohol im Blut).\n"
           "Beide sind null, wenn das nicht innerhalb von 48 Stunden geschieht, wie in\n"
           "der Auskunft des Hauptfensters. \"minutes\" zählt die Minuten ab der\n"
           "Anfangsstunde, \"value\" ist der Promillewert als Zahl. Mit --csv: die\n"
           "Kopfzeile Zeitschlitz;Uhrzeit;Promille und je Zeitschlitz eine Zeile,\n"
           "getrennt durch Semikolons, mit Dezimalkomma, in UTF-8, Zeilenende CR LF.\n"
           "\n"
           "Exit-Status: 0 erfolgreich, 1 sonstiger Fehler, 2 ungültiges Argument.\n";
}

std::string versionText()
{
    return std::string(ProgramName) + ' ' + ProgramVersion + '\n' + CopyrightLine + '\n';
}

bool needsDrawing(const CalcRequest &request)
{
    return !request.pngPath.empty() || !request.pdfPath.empty();
}

std::vector<std::string> commandLineArguments(int argc, char *argv[])
{
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index)
        arguments.push_back(core::validUtf8(argv[index]));
    return arguments;
}

std::optional<CalcRequest> parseCommandLine(const std::vector<std::string> &arguments, Output &err)
{
    try {
        return parseArguments(arguments);
    } catch (const ArgumentError &error) {
        reportError(err, error.message(), ExitBadArgument);
        return std::nullopt;
    }
}

void useOffscreenPlatform()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

int run(const CalcRequest &request, Output &out, Output &err, Drawing *drawing)
{
    try {
        if (request.help || request.version) {
            out << (request.help ? usageText() : versionText());
            return ExitSuccess;
        }
        store::RegistryStore store(store::RegistryStore::Mode::ReadOnly);
        const StoredSettings stored = loadStoredSettings(store, err);
        PerMilleModel model = buildModel(request, stored.settings);
        if (!request.pngPath.empty())
            drawing->writePicture(request, stored.settings, model, store.filePath());
        if (!request.pdfPath.empty())
            drawing->writePage(request, stored, model, store.filePath());
        writeReport(request, model, out);
        return ExitSuccess;
    } catch (const ArgumentError &error) {
        return reportError(err, error.message(), ExitBadArgument);
    } catch (const core::UserError &error) {
        return reportError(err, error.message(), ExitFailure);
    } catch (const std::exception &error) {
        return reportError(err, core::validUtf8(error.what()), ExitFailure);
    }
}

int run(const std::vector<std::string> &arguments, Output &out, Output &err, Drawing *drawing)
{
    const std::optional<CalcRequest> request = parseCommandLine(arguments, err);
    return request ? run(*request, out, err, drawing) : ExitBadArgument;
}

} // namespace calc
