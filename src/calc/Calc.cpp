#include "calc/Calc.h"

#include "calc/CalcArguments.h"
#include "calc/CalcPicture.h"
#include "calc/CalcReport.h"
#include "platform/RegistryStore.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace calc {
namespace {

const QString ProgramName = QStringLiteral("zechwert-calc");

void warn(QTextStream &err, const QString &message)
{
    err << ProgramName << ": Warnung: " << message << '\n';
}

// As in the program, what can be read counts and the rest keeps its default.
AppSettings loadStoredSettings(platform::RegistryStore &store, QTextStream &err)
{
    AppSettings settings;
    DrinkTable drinks;
    ClearDrinkTable(drinks);
    try {
        LoadSettings(store, settings, drinks);
    } catch (const platform::UserError &error) {
        for (const QString &message : error.message().split(u'\n'))
            warn(err, message);
    }
    return settings;
}

// Where a path leads, links of the file and its folders resolved, so that two
// spellings of one place compare equal, also for a file that does not exist yet.
QString placeOf(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : folder + u'/' + info.fileName();
}

void writePicture(const CalcRequest &request, const AppSettings &settings, PerMilleModel &model,
                  const QString &storePath)
{
    // The settings are never written, not even when the picture is asked to go there.
    if (placeOf(pictureTarget(request.pngPath)) == placeOf(storePath))
        throw ArgumentError(QStringLiteral("--png '%1': das ist die Einstellungsdatei von Zechwert")
                                .arg(request.pngPath));
    const QImage picture =
        renderDiagram(model, lookFromSettings(settings), pictureSize(request, settings));
    savePng(picture, request.pngPath);
}

void writeReport(const CalcRequest &request, const PerMilleModel &model, QTextStream &out)
{
    if (request.json)
        out << QString::fromStdString(jsonReport(model).dump(2)) << '\n';
    else
        out << textReport(model);
    out.flush();
    if (out.status() != QTextStream::Ok)
        throw platform::UserError(QStringLiteral("Die Ausgabe kann nicht geschrieben werden"));
}

int report(QTextStream &err, const QString &message, int status)
{
    err << ProgramName << ": " << message << '\n';
    if (status == ExitBadArgument)
        err << "Die möglichen Angaben zeigt: " << ProgramName << " --help\n";
    err.flush();
    return status;
}

} // namespace

QString usageText()
{
    return QStringLiteral(
        "Aufruf: zechwert-calc [--sex Mann|Frau] [--kg N] [--peak 60|30] [--start H]\n"
        "                      [--limit X] [--drink ZEIT/LITER/VOL]... [--json]\n"
        "                      [--png DATEI [--size BxH]]\n"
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
        "  --drink ZEIT/LITER/VOL  ein Getränk, auch mehrmals; Getränke derselben\n"
        "                          Zeit zählen zusammen. ZEIT ist eine Zeitschlitz-\n"
        "                          Nummer von 0 bis 96 oder eine Uhrzeit hh:mm (der\n"
        "                          erste Zeitschlitz mit dieser Uhrzeit), LITER\n"
        "                          größer als 0 bis 10, VOL in % vol von 0 bis 100;\n"
        "                          Komma oder Punkt, etwa 14:00/0,5/5\n"
        "  --json                  Ausgabe als JSON-Objekt\n"
        "  --png DATEI             das Diagramm zusätzlich als PNG-Bild speichern\n"
        "  --size BxH              Bildgröße in Pixeln, sonst die gespeicherte\n"
        "                          Diagrammgröße; sie rastet ein wie im Diagramm\n"
        "  --help                  diese Hilfe\n"
        "\n"
        "Ausgabe: je Zeitschlitz eine Zeile mit Uhrzeit, zwei Leerzeichen und\n"
        "Promillewert. Mit --json: \"slots\" (slot, time, perMille), \"peak\" (der\n"
        "erste Zeitschlitz mit dem höchsten Wert, null ohne Alkohol im Blut),\n"
        "\"belowLimit\" (der Zeitschlitz, ab dem alle folgenden unter dem Grenzwert\n"
        "liegen, verglichen mit dem Zehntel, auf dem die Grenzlinie liegt; 0, wenn\n"
        "der Wert den Grenzwert nie erreicht) und \"zero\" (der Zeitschlitz, ab dem\n"
        "alle folgenden 0,00 sind; 0 ohne Alkohol im Blut). Beide sind null, wenn\n"
        "das nicht innerhalb von 48 Stunden geschieht, wie in der Auskunft des\n"
        "Hauptfensters.\n"
        "\n"
        "Exit-Status: 0 erfolgreich, 1 sonstiger Fehler, 2 ungültiges Argument.\n");
}

bool needsPicture(const QStringList &arguments)
{
    try {
        return !parseArguments(arguments).pngPath.isEmpty();
    } catch (const ArgumentError &) {
        return false;
    }
}

void useOffscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    try {
        const CalcRequest request = parseArguments(arguments);
        if (request.help) {
            out << usageText();
            return ExitSuccess;
        }
        platform::RegistryStore store(platform::RegistryStore::Mode::ReadOnly);
        const AppSettings settings = loadStoredSettings(store, err);
        PerMilleModel model = buildModel(request, settings);
        if (!request.pngPath.isEmpty())
            writePicture(request, settings, model, store.filePath());
        writeReport(request, model, out);
        return ExitSuccess;
    } catch (const ArgumentError &error) {
        return report(err, error.message(), ExitBadArgument);
    } catch (const platform::UserError &error) {
        return report(err, error.message(), ExitFailure);
    } catch (const std::exception &error) {
        return report(err, QString::fromLocal8Bit(error.what()), ExitFailure);
    }
}

} // namespace calc
