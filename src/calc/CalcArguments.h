// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Errors.h"
#include "evening/EveningFile.h"
#include "model/PerMille.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// A command line that cannot be carried out as written; exit status 2.
class ArgumentError : public core::UserError {
public:
    using core::UserError::UserError;
};

// Ranges of the command line, beyond what the model itself accepts: those
// of an evening file, which the tool reads and writes too.
using evening::MaxLitres;
using evening::MaxStrength;
using evening::MaxWeight;
using evening::MinWeight;
constexpr int MaxPictureSide = 5000;

// One --drink as given. A time label can only be resolved once the start
// hour is known, which may come from the stored settings.
// Texts are UTF-8.
struct DrinkRequest {
    std::string argument; // the text as typed, for messages
    std::optional<int> slot;
    std::string timeLabel;
    float litres = 0.0f;
    std::string litresText; // as typed, with a decimal comma
    float strength = 0.0f;
    std::string name; // empty: the stored drink of that strength
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

enum class Paper { A4, Letter };

// The path that names standard output for --png, --pdf and --save-abend,
// and standard input for --abend.
inline constexpr std::string_view StandardStream = "-";

// The command line; unset fields take the evening file's values, then the
// stored settings.
struct CalcRequest {
    bool help = false;
    bool version = false;
    std::optional<TSex> sex;
    std::optional<std::uint8_t> weight;
    std::optional<std::uint8_t> peakMinutes;
    std::optional<std::uint8_t> startHour;
    std::optional<float> limit;
    std::optional<model::BodyWater> bodyWater;
    std::optional<int> age;
    std::optional<int> heightCm;
    std::optional<int> elimination; // hundredths per hour
    std::optional<int> deficit;
    bool band = false;
    std::vector<DrinkRequest> drinks;
    bool json = false;
    bool csv = false;
    std::string pngPath;
    std::optional<PictureSize> pictureSize;
    std::string pdfPath;
    std::optional<Paper> paper;
    std::string eveningPath;     // --abend
    std::string saveEveningPath; // --save-abend
};

// Whether a picture, a page or an evening goes to standard output, in place
// of the text report.
bool writesToStandardOutput(const CalcRequest &request);

// Throws ArgumentError with a German message that names the argument.
CalcRequest parseArguments(const std::vector<std::string> &arguments);

// A decimal number written with a comma or a point, such as "0,5", "0.5" or
// "5"; nothing else (no sign, no blanks, no exponent).
std::optional<double> parseDecimal(std::string_view text);

// The slot of a drink: its number, or the first slot carrying its label.
std::uint8_t resolveSlot(const DrinkRequest &drink, const std::vector<std::string> &timeLabels);

} // namespace calc
