// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Calc.h"

#include "calc/CalcArguments.h"
#include "calc/CalcDrawing.h"
#include "calc/CalcEvening.h"
#include "calc/CalcReport.h"
#include "core/ProgramInfo.h"
#include "core/TextRules.h"
#include "core/Utf8.h"
#include "model/CurveCsv.h"
#include "settings/SettingsStore.h"
#include "store/RegistryStore.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace calc {
namespace {

// Carries one request from the stored settings to its output. The settings are loaded, an evening
// file is merged in if one is named, and a single model built from both feeds the saved evening,
// the picture, the page and the report. Steps signal failure by throwing; parseCommandLine and run
// turn the exceptions into messages and an exit status. The report is left out when another result
// goes to standard output.
constexpr std::string_view ProgramName = "zechwert-calc";

// Warnings go to the error output and leave the exit status alone.
void warn(Output &err, const std::string &message)
{
    err << ProgramName << ": Warnung: " << core::withControlsEscaped(message) << '\n';
}

// As in the program, what can be read counts and the rest keeps its default.
StoredSettings loadStoredSettings(store::RegistryStore &store, Output &err)
{
    StoredSettings stored;
    // Cleared before loading, so that the table is in a known state even if LoadSettings throws
    // before it reaches the drinks.
    ClearDrinkTable(stored.drinks);
    try {
        LoadSettings(store, stored.settings, stored.drinks);
    } catch (const core::UserError &error) {
        // A message may hold several lines; three lines give three warnings, each with the
        // program's name in front.
        for (const std::string &message : core::splitText(error.message(), '\n'))
            warn(err, message);
    }
    // Reached after a failed load too, with whatever LoadSettings had filled in before it threw.
    return stored;
}

void flushOutput(Output &out)
{
    // Throwing here makes run end with ExitFailure instead of reporting success for output that
    // did not get through.
    if (!out.flush())
        throw core::UserError("Die Ausgabe kann nicht geschrieben werden");
}

// With neither switch set the plain text report is written. The order of the tests decides nothing
// for a parsed request, since parseArguments refuses --json together with --csv.
void writeReport(const CalcRequest &request, const PerMilleModel &model, Output &out)
{
    if (request.json)
        out << jsonReport(model).dump(2) << '\n';
    else if (request.csv)
        out << curveCsv(model);
    else
        out << textReport(model);
    flushOutput(out);
}

// Where a path leads, links resolved as far as it exists; empty when that
// cannot be told.
std::filesystem::path placeOf(const std::filesystem::path &path)
{
    // The overloads taking an error code report a failure through it instead of throwing, so an
    // unresolvable path ends as an empty result.
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    if (failed)
        return {};
    // The path is made absolute first because weakly_canonical can return a relative path when not
    // even its first part exists, and that would never match an absolute folder.
    std::filesystem::path place = std::filesystem::weakly_canonical(absolute, failed);
    return failed ? std::filesystem::path() : place;
}

// The settings and the files kept aside beside them are never written, as
// for the picture and the page.
void refuseStoreFolder(const std::string &path, const std::string &storeFile)
{
    // The folder is taken from the store's own file path, so the check follows the store wherever
    // it lies.
    const std::filesystem::path folder = std::filesystem::path(storeFile).parent_path();
    const std::filesystem::path folderPlace = placeOf(folder);
    const std::filesystem::path place = placeOf(path);
    // An empty folder place would count as the beginning of every path and refuse them all, so
    // unknown places leave before the comparison.
    if (folderPlace.empty() || place.empty())
        return;
    // Compared part by part, not as text. With the folder /a/b, the file /a/b/c runs through all
    // of the folder's parts and is refused, while /a/bc differs at its last part and passes. The
    // folder itself is refused as well.
    const auto folderEnd =
        std::mismatch(folderPlace.begin(), folderPlace.end(), place.begin(), place.end()).first;
    if (folderEnd == folderPlace.end())
        throw ArgumentError("--save-abend '" + path +
                            "': das liegt im Ordner der Einstellungen von Zechwert (" +
                            folder.string() + ")");
}

void saveEvening(const CalcRequest &request, const PerMilleModel &model, const DrinkTable &drinks,
                 const std::string &storeFile, Output &out)
{
    const evening::Evening kept = eveningOf(request, model, drinks);
    // The text is only put into out here; run flushes it later, because writesToStandardOutput
    // holds for the same request.
    if (request.saveEveningPath == StandardStream) {
        out << evening::toText(kept);
        return;
    }
    // Must come before the write, as a refusal afterwards would find the file already there.
    refuseStoreFolder(request.saveEveningPath, storeFile);
    evening::writeFile(request.saveEveningPath, kept);
}

} // namespace

int reportError(Output &err, const std::string &message, int status)
{
    for (const std::string &line : core::splitText(message, '\n'))
        err << ProgramName << ": " << core::withControlsEscaped(line) << '\n';
    // The hint follows the message only for status 2, where the list of options helps; other
    // failures get the message alone.
    if (status == ExitBadArgument)
        err << "Die möglichen Angaben zeigt: " << ProgramName << " --help\n";
    // Flushed so that the message is out before the caller acts on the status.
    err.flush();
    return status;
}

// Ranges and defaults are typed out here by hand, so a limit changed in the parsing, such as 40 to
// 200 kg, must be changed here as well. The 97 half hours are the slots 0 to 96, and 96 half hours
// make the 48 hours named further down.
std::string usageText()
{
    return "Aufruf: zechwert-calc [--abend DATEI] [--sex Mann|Frau] [--kg N] [--peak 60|30]\n"
           "                      [--start H] [--limit X] [--drink ZEIT/LITER/VOL[/NAME]]...\n"
           "                      [--json|--csv] [--png DATEI [--size BxH]]\n"
           "                      [--pdf DATEI [--paper A4|Letter]] [--save-abend DATEI]\n"
           "                      [--model widmark|watson|seidl] [--age JAHRE] [--cm GRÖSSE]\n"
           "                      [--elimination RATE] [--deficit PROZENT] [--band] [--]\n"
           "       zechwert-calc --help|--version\n"
           "\n"
           "Schätzt den Blutalkohol in Promille für die 97 halben Stunden ab der\n"
           "Anfangsstunde, so wie Zechwert ihn berechnet. Was nicht angegeben ist,\n"
           "kommt aus den gespeicherten Einstellungen von Zechwert; sie werden nur\n"
           "gelesen, nie geschrieben.\n"
           "\n"
           "  --abend DATEI           einen gespeicherten Abend (.zechwert) lesen, - für die\n"
           "                          Standardeingabe; weitere Optionen gelten vor den\n"
           "                          Werten der Datei, --drink ersetzt ihre Getränke\n"
           "  --sex Mann|Frau         Geschlecht\n"
           "  --kg N                  Körpergewicht in kg, 40 bis 200\n"
           "  --peak 60|30            Minuten vom Trinken bis zum Maximum (sonst 60)\n"
           "  --start H               Anfangsstunde, 0 bis 23\n"
           "  --limit X               Grenzwert in Promille, größer als 0, kleiner als 3\n"
           "  --model widmark|watson|seidl\n"
           "                          Regel für das Körperwasser (sonst gespeichert,\n"
           "                          anfangs widmark)\n"
           "  --age JAHRE             Alter, 14 bis 99 (für watson)\n"
           "  --cm GRÖSSE             Körpergröße in cm, 120 bis 230 (watson, seidl)\n"
           "  --elimination RATE      Abbau in Promille je Stunde, 0,05 bis 0,30 in\n"
           "                          Hundertsteln, Komma oder Punkt (anfangs 0,10)\n"
           "  --deficit PROZENT       Resorptionsdefizit in %, 0 bis 30 (anfangs 0)\n"
           "  --band                  auch die Spanne: Abbau 0,20 und 30 % Defizit\n"
           "                          (\"low\") bis 0,10 und 0 % (\"high\"); CSV mit zwei\n"
           "                          Spalten mehr, JSON mit \"band\"\n"
           "  --drink ZEIT/LITER/VOL[/NAME]\n"
           "                          ein Getränk, auch mehrmals; Getränke derselben\n"
           "                          Zeit zählen zusammen. ZEIT ist eine Zeitschlitz-\n"
           "                          Nummer von 0 bis 96 oder eine Uhrzeit h:mm oder\n"
           "                          hh:mm (der erste Zeitschlitz mit dieser Uhrzeit),\n"
           "                          LITER größer als 0 bis 10, VOL in % vol von 0 bis\n"
           "                          100; Komma oder Punkt, etwa 14:00/0,5/5. NAME ist\n"
           "                          der Rest, auch mit Schrägstrichen; sonst der Name\n"
           "                          des ersten gespeicherten Getränks dieser Stärke\n"
           "                          oder \"Getränk\"\n"
           "  --json                  Ausgabe als JSON-Objekt\n"
           "  --csv                   Ausgabe als CSV-Tabelle für Tabellenkalkulationen\n"
           "  --png DATEI             das Diagramm zusätzlich als PNG-Bild speichern;\n"
           "                          - schreibt es anstelle der Tabelle auf die\n"
           "                          Standardausgabe, ebenso bei --pdf und --save-abend\n"
           "  --size BxH              Bildgröße in Pixeln, sonst die gespeicherte\n"
           "                          Diagrammgröße; sie rastet ein wie im Diagramm\n"
           "  --pdf DATEI             die Druckseite mit Diagramm und Getränkeliste\n"
           "                          als PDF-Datei speichern\n"
           "  --paper A4|Letter       Papierformat der PDF-Datei, sonst A4\n"
           "  --save-abend DATEI      den Abend aus diesen Angaben als .zechwert-Datei\n"
           "                          speichern, die Zechwert öffnet\n"
           "  --                      beendet die Optionen\n"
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

// Looks at the two paths alone, so it can be asked right after parsing, before run has read any
// settings or evening file.
bool needsDrawing(const CalcRequest &request)
{
    return !request.pngPath.empty() || !request.pdfPath.empty();
}

// Starts at 1 to skip the program's name, so an argc of 3 gives two arguments. Each goes through
// core::validUtf8 because file names, drink names and messages are handled as UTF-8 from here on.
std::vector<std::string> commandLineArguments(int argc, char *argv[])
{
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index)
        arguments.push_back(core::validUtf8(argv[index]));
    return arguments;
}

// An empty result means the error has already been written to err; the caller has only to end with
// ExitBadArgument. Exceptions other than ArgumentError pass through.
std::optional<CalcRequest> parseCommandLine(const std::vector<std::string> &arguments, Output &err)
{
    try {
        return parseArguments(arguments);
    } catch (const ArgumentError &error) {
        reportError(err, error.message(), ExitBadArgument);
        return std::nullopt;
    }
}

// The final 1 makes setenv replace a value that is already set. Qt reads the variable when the
// application object is made, so this has to be called before that.
void useOffscreenPlatform()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

int run(const CalcRequest &request, Output &out, Output &err, Drawing *drawing)
{
    try {
        // Answered before the store is opened, so help and version do not depend on the settings
        // and give no warnings about them.
        if (request.help || request.version) {
            out << (request.help ? usageText() : versionText());
            return ExitSuccess;
        }
        store::RegistryStore store(store::RegistryStore::Mode::ReadOnly);
        const StoredSettings stored = loadStoredSettings(store, err);
        // From here on the steps take full, not request, since only full also holds what the
        // evening file brings.
        const CalcRequest full = request.eveningPath.empty()
                                     ? request
                                     : withEvening(request, readEvening(request.eveningPath));
        // Built once and shared, so that the evening, the picture, the page and the report rest on
        // the same values.
        PerMilleModel model = buildModel(full, stored.settings);
        // The evening comes first and any step may throw, which skips the rest: an evening refused
        // for its folder leaves no picture, page or report behind.
        if (!full.saveEveningPath.empty())
            saveEvening(full, model, stored.drinks, store.filePath(), out);
        // needsDrawing tests the same two paths, so a caller for which it is false may pass a null
        // drawing.
        if (!full.pngPath.empty())
            drawing->writePicture(full, stored.settings, model, store.filePath());
        if (!full.pdfPath.empty())
            drawing->writePage(full, stored, model, store.filePath());
        // A picture, page or evening on standard output must stay whole, so no report is added to
        // it and only the flush with its error check remains.
        if (writesToStandardOutput(full))
            flushOutput(out);
        else
            writeReport(full, model, out);
        return ExitSuccess;
    } catch (const ArgumentError &error) {
        // Arguments can also turn out bad after parsing, as in refuseStoreFolder; they end with
        // status 2 all the same, while a UserError such as the one from flushOutput ends with 1.
        return reportError(err, error.message(), ExitBadArgument);
    } catch (const core::UserError &error) {
        return reportError(err, error.message(), ExitFailure);
    } catch (const std::exception &error) {
        // Texts of library exceptions need not be valid UTF-8, so they are put right before they
        // are printed.
        return reportError(err, core::validUtf8(error.what()), ExitFailure);
    }
}

int run(const std::vector<std::string> &arguments, Output &out, Output &err, Drawing *drawing)
{
    const std::optional<CalcRequest> request = parseCommandLine(arguments, err);
    // A bad command line was reported by parseCommandLine, so only its status is left to return.
    return request ? run(*request, out, err, drawing) : ExitBadArgument;
}

} // namespace calc
