// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/drawing/CalcPage.h"

#include "bridge/QtText.h"
#include "calc/Calc.h"
#include "calc/CalcEvening.h"
#include "calc/drawing/CalcPicture.h"
#include "calc/drawing/PathPlace.h"
#include "core/ProgramInfo.h"
#include "graphics/Fonts.h"
#include "graphics/StoredLook.h"
#include "model/PerMilleAnswer.h"
#include "print/DiagramPage.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <algorithm>

namespace calc {
namespace {

// The settings and the files kept aside beside them are never written.
void refuseStoreFolder(const QString &option, const QString &path, const QString &storeFile)
{
    // Taking the folder of the store file refuses its neighbours too, not just the file itself.
    const QString storeFolder = QFileInfo(storeFile).absolutePath();
    // leadsInto resolves links, so a path that lies elsewhere but links into the folder is refused
    // as well. The message still shows the path as it was typed.
    if (calc::leadsInto(path, storeFolder))
        throw ArgumentError(
            QStringLiteral("%1 '%2': das liegt im Ordner der Einstellungen von Zechwert (%3)")
                .arg(option, path, storeFolder)
                .toStdString());
}

// The file an output option writes, checked against the rules for all of them.
QString checkedOutputTarget(const QString &option, const std::string &path,
                            const std::string &storePath)
{
    const QString qtPath = bridge::toQString(path);
    // This check comes first, so a path inside the settings folder gets the message about that
    // folder, whatever outputTarget would say about it.
    refuseStoreFolder(option, qtPath, bridge::toQString(storePath));
    return outputTarget(option, qtPath);
}

// The drinks list as the main window would hold it: sorted by slot, the
// texts with their two leading blanks.
std::vector<PrintRow> pageRows(const CalcRequest &request, const PerMilleModel &model,
                               const DrinkTable &drinks)
{
    // The slot travels beside its row because the row holds only texts, and the sort needs the
    // number.
    std::vector<std::pair<int, PrintRow>> rows;
    const QString blanks = QStringLiteral("  ");
    for (const DrinkRequest &drink : request.drinks) {
        const int slot = resolveSlot(drink, model.TimeLabels());
        rows.push_back({slot,
                        {blanks + bridge::toQString(model.TimeLabels().at(slot)),
                         blanks + bridge::toQString(drinkName(drink, drinks)),
                         blanks + bridge::toQString(drink.litresText)}});
    }
    // The sort must be stable: drinks of one slot keep their order from the request. Slots 5, 2, 5
    // come out as 2, 5, 5, with the earlier 5 still ahead.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<PrintRow> sorted;
    for (auto &row : rows)
        sorted.push_back(std::move(row.second));
    return sorted;
}

QPageLayout pageLayout(const CalcRequest &request)
{
    // Every paper value other than Letter gives A4.
    const QPageSize size(request.paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF());
}

} // namespace

// Only a reference is kept, so the output must outlive this object.
GuiDrawing::GuiDrawing(Output &standardOutput) : m_standardOutput(standardOutput)
{
}

void GuiDrawing::deliver(const QString &option, const std::string &path, const QByteArray &bytes)
{
    // The length is passed along because PNG and PDF data contain zero bytes, at which a plain C
    // string would end.
    if (path == StandardStream)
        m_standardOutput << std::string_view(bytes.constData(), bytes.size());
    else
        writeOutput(option, bridge::toQString(path), bytes);
}

void GuiDrawing::writePicture(const CalcRequest &request, const AppSettings &settings,
                              PerMilleModel &model, const std::string &storePath)
{
    const QString option = QStringLiteral("--png");
    // Checked before the drawing starts, so a refused path costs no rendering. The result is
    // dropped because writeOutput resolves the path again; standard output has no path to check.
    if (request.pngPath != StandardStream)
        checkedOutputTarget(option, request.pngPath, storePath);
    const QImage picture =
        renderDiagram(model, storedDiagramLook(settings), pictureSize(request, settings));
    deliver(option, request.pngPath, pngBytes(picture));
}

void GuiDrawing::writePage(const CalcRequest &request, const StoredSettings &stored,
                           PerMilleModel &model, const std::string &storePath)
{
    const QString option = QStringLiteral("--pdf");
    if (request.pdfPath != StandardStream)
        checkedOutputTarget(option, request.pdfPath, storePath);
    const PrintPageData data = print::drinkingPageData(
        model, stored.settings, pageRows(request, model, stored.drinks), graphics::arialFont());
    // The page is built completely in memory first. If drawing it throws, deliver is never reached
    // and the target keeps its old content.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    print::writePdf(buffer, pageLayout(request), print::PdfResolution, data);
    deliver(option, request.pdfPath, bytes);
}

// Runs the request with a drawing that shares `out` with the text output, so a picture or page
// sent to "-" lands in the same stream as the text.
int run(const std::vector<std::string> &arguments, Output &out, Output &err)
{
    GuiDrawing drawing(out);
    return run(arguments, out, err, &drawing);
}

} // namespace calc
