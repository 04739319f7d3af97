// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/CalcPage.h"

#include "calc/Calc.h"
#include "calc/CalcPicture.h"
#include "model/PerMilleAnswer.h"
#include "platform/Fonts.h"
#include "platform/ProgramInfo.h"
#include "print/DiagramPage.h"

#include <QPageSize>
#include <algorithm>

namespace calc {
namespace {

// The file an output option writes, checked against the rules for all of them.
QString checkedOutputTarget(const QString &option, const QString &path, const QString &storePath)
{
    // The store folder is checked on the path as given, before outputTarget resolves it; either
    // step may refuse by throwing.
    refuseStoreFolder(option, path, storePath);
    return outputTarget(option, path);
}

QString drinkName(const DrinkRequest &drink, const DrinkTable &drinks)
{
    if (!drink.name.isEmpty())
        return drink.name;
    // Takes the first stored drink that has a name and exactly the same strength; unnamed rows
    // never match.
    const auto stored = std::find_if(drinks.begin(), drinks.end(), [&](const DrinkDefinition &row) {
        return !row.Name.isEmpty() && row.Strength == drink.strength;
    });
    return stored != drinks.end() ? stored->Name : QStringLiteral("Getränk");
}

// The drinks list as the main window would hold it: sorted by slot, the
// texts with their two leading blanks.
std::vector<PrintRow> pageRows(const CalcRequest &request, const PerMilleModel &model,
                               const DrinkTable &drinks)
{
    // The slot number travels beside each row because the row itself holds only texts, and label
    // texts need not sort in slot order.
    std::vector<std::pair<int, PrintRow>> rows;
    const QString blanks = QStringLiteral("  ");
    for (const DrinkRequest &drink : request.drinks) {
        const int slot = resolveSlot(drink, model.TimeLabels());
        rows.push_back({slot,
                        {blanks + model.TimeLabels().at(slot), blanks + drinkName(drink, drinks),
                         blanks + drink.litresText}});
    }
    // Drinks sharing a slot keep the order of the request, which an unstable sort would not
    // promise.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<PrintRow> sorted;
    for (auto &row : rows)
        sorted.push_back(std::move(row.second));
    return sorted;
}

QPageLayout pageLayout(const CalcRequest &request)
{
    // An unset paper compares unequal to Letter and so gives A4.
    const QPageSize size(request.paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF());
}

} // namespace

void GuiDrawing::writePicture(const CalcRequest &request, const AppSettings &settings,
                              PerMilleModel &model, const QString &storePath)
{
    // Called only for its refusal, before the work of drawing; the returned path is dropped
    // because savePng resolves the target again itself.
    checkedOutputTarget(QStringLiteral("--png"), request.pngPath, storePath);
    const QImage picture =
        renderDiagram(model, lookFromSettings(settings), pictureSize(request, settings));
    savePng(picture, request.pngPath);
}

void GuiDrawing::writePage(const CalcRequest &request, const StoredSettings &stored,
                           PerMilleModel &model, const QString &storePath)
{
    const QString option = QStringLiteral("--pdf");
    // Resolved first, so that an unusable path is refused before the diagram is drawn. The PDF
    // goes to this resolved target, while messages quote the path from the request.
    const QString target = checkedOutputTarget(option, request.pdfPath, storePath);
    PrintPageData data;
    // The same coding as the stored DiagSex setting: 0 for men, 1 for women.
    data.SexIndex = model.Person().Sex == TSex::Men ? 0 : 1;
    data.WeightText = QString::number(model.Person().Weight);
    data.CalcFont = platform::arialFont();
    data.ProgramLine = pageProgramLine();
    // The page uses the stored diagram size; a picture size given on the command line affects only
    // the PNG.
    data.Diagram =
        paperDiagram(model, lookFromSettings(stored.settings),
                     snapDiagramSize(QSize(stored.settings.DiagBdiag, stored.settings.DiagHdiag)));
    data.Rows = pageRows(request, model, stored.drinks);
    data.AnswerLines = answerLines(model);
    // The print code's own message is replaced by one that names the option and the path as the
    // user gave it.
    try {
        printpage::savePdf(target, pageLayout(request), printpage::PdfResolution, data);
    } catch (const platform::UserError &) {
        throw platform::UserError(QStringLiteral("%1 '%2': die Datei kann nicht geschrieben werden")
                                      .arg(option, request.pdfPath));
    }
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // The drawing lives on this stack frame, so the pointer handed on is valid only until the
    // inner run returns.
    GuiDrawing drawing;
    return run(arguments, out, err, &drawing);
}

} // namespace calc
