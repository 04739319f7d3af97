// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/CalcModule.h"

#include "calc/Calc.h"
#include "calc/CalcDrawing.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace calc {
namespace {

const QString ModuleName = QStringLiteral(ZW_CALC_MODULE_NAME);

QString programFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw platform::UserError(QStringLiteral("Der eigene Programmpfad ist nicht lesbar: %1")
                                      .arg(QString::fromStdString(error.message())));
    return QString::fromStdString(program.parent_path().string());
}

QStringList drawingModuleCandidates(const QString &programFolder)
{
    return {programFolder + u'/' + ModuleName,
            programFolder + QStringLiteral("/" ZW_CALC_MODULE_DIR_FROM_PROGRAM "/") + ModuleName};
}

QString foundModule(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    throw platform::UserError(QStringLiteral("Das Zeichenmodul %1 fehlt (gesucht: %2)")
                                  .arg(ModuleName, candidates.join(u", ")));
}

DrawingEntry loadEntry(const QString &path)
{
    void *module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        throw platform::UserError(QStringLiteral("Das Zeichenmodul %1 lässt sich nicht laden: %2")
                                      .arg(path, QString::fromLocal8Bit(dlerror())));
    auto entry = reinterpret_cast<DrawingEntry>(dlsym(module, DrawingEntryName));
    if (entry == nullptr)
        throw platform::UserError(QStringLiteral("Das Zeichenmodul %1 ist ungültig: %2")
                                      .arg(path, QString::fromLocal8Bit(dlerror())));
    return entry;
}

} // namespace

int runInDrawingModule(char *argv[], const CalcRequest &request, QTextStream &out, QTextStream &err)
{
    DrawingEntry entry = nullptr;
    try {
        entry = loadEntry(foundModule(drawingModuleCandidates(programFolder())));
    } catch (const platform::UserError &error) {
        return reportError(err, error.message(), ExitFailure);
    }
    // The module stays loaded until the process ends: Qt's types live on in
    // static data when the application object is gone.
    return entry(argv, request, out, err);
}

} // namespace calc
