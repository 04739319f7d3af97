// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/CalcDrawingProgram.h"

#include "calc/Calc.h"
#include "core/Errors.h"
#include "core/Utf8.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace calc {
namespace {

const std::string ProgramName = ZW_CALC_DRAW_NAME;

std::string programFolder()
{
    // With the error_code overload a failed readlink comes back as a value. The throwing overload
    // would raise filesystem_error, which the core::UserError handler in runDrawingProgram does
    // not catch.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw core::UserError("Der eigene Programmpfad ist nicht lesbar: " +
                              core::validUtf8(error.message()));
    return program.parent_path().string();
}

std::vector<std::string> drawingProgramCandidates(const std::string &programFolder)
{
    // Order matters: foundProgram takes the first hit, so a program in the same folder wins over
    // the one reached by the relative path. The quoted parts around the macro are adjacent
    // literals, joined before any + is applied.
    return {programFolder + '/' + ProgramName,
            programFolder + "/" ZW_CALC_DRAW_DIR_FROM_PROGRAM "/" + ProgramName};
}

bool isFile(const std::string &path)
{
    struct stat info = {};
    // stat follows symbolic links, so a link to a regular file counts; a folder of that name does
    // not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string foundProgram(const std::vector<std::string> &candidates)
{
    // Gathers the paths that failed, separated by commas, so that the message shows every place
    // tried.
    std::string searched;
    for (const std::string &candidate : candidates) {
        if (isFile(candidate))
            return candidate;
        searched += (searched.empty() ? "" : ", ") + candidate;
    }
    throw core::UserError("Das Zeichenprogramm " + ProgramName + " fehlt (gesucht: " + searched +
                          ")");
}

} // namespace

int runDrawingProgram(char *argv[], Output &err)
{
    try {
        const std::string program = foundProgram(drawingProgramCandidates(programFolder()));
        ::execv(program.c_str(), argv);
        // execv returns only on failure, so no test of its result is needed; on success this
        // process image is gone.
        throw core::UserError("Das Zeichenprogramm " + program + " lässt sich nicht starten: " +
                              core::validUtf8(std::strerror(errno)));
    } catch (const core::UserError &error) {
        return reportError(err, error.message(), ExitFailure);
    }
}

} // namespace calc
