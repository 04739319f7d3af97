// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/CalcModule.h"

#include "calc/Calc.h"
#include "calc/CalcDrawing.h"
#include "core/Utf8.h"

#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace calc {
namespace {

const std::string ModuleName = ZW_CALC_MODULE_NAME;

std::string programFolder()
{
    // The error_code overload keeps a failure from being thrown as filesystem_error, which
    // runInDrawingModule does not catch.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw platform::UserError("Der eigene Programmpfad ist nicht lesbar: " +
                                  platform::validUtf8(error.message()));
    return program.parent_path().string();
}

std::vector<std::string> drawingModuleCandidates(const std::string &programFolder)
{
    // The first existing file wins in foundModule, so the module beside the program is preferred.
    // The macro sits between adjacent literals, which join into one before the + is applied.
    return {programFolder + '/' + ModuleName,
            programFolder + "/" ZW_CALC_MODULE_DIR_FROM_PROGRAM "/" + ModuleName};
}

bool isFile(const std::string &path)
{
    struct stat info {};
    // Links are followed, so a link to a regular file is accepted, while a folder of the same name
    // is passed over.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string foundModule(const std::vector<std::string> &candidates)
{
    std::string searched;
    for (const std::string &candidate : candidates) {
        if (isFile(candidate))
            return candidate;
        searched += (searched.empty() ? "" : ", ") + candidate;
    }
    throw platform::UserError("Das Zeichenmodul " + ModuleName + " fehlt (gesucht: " + searched +
                              ")");
}

DrawingEntry loadEntry(const std::string &path)
{
    // RTLD_NOW resolves the module's functions at once, so a missing one fails here with a message
    // and not later in the middle of drawing. RTLD_LOCAL keeps the module's symbols from serving
    // libraries loaded afterwards.
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        throw platform::UserError("Das Zeichenmodul " + path +
                                  " lässt sich nicht laden: " + platform::validUtf8(dlerror()));
    // dlsym yields an untyped pointer, and nothing checks the cast: the function exported under
    // DrawingEntryName must have exactly the DrawingEntry signature.
    auto entry = reinterpret_cast<DrawingEntry>(dlsym(module, DrawingEntryName));
    if (entry == nullptr)
        throw platform::UserError("Das Zeichenmodul " + path +
                                  " ist ungültig: " + platform::validUtf8(dlerror()));
    return entry;
}

} // namespace

int runInDrawingModule(char *argv[], const CalcRequest &request, Output &out, Output &err)
{
    // Declared outside the try block so that the call at the end is outside it too: only errors
    // from finding and loading the module are reported here, not those thrown by the request
    // itself.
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
