// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/PerMille.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An evening kept in a file: everything that makes the curve, as JSON in
// UTF-8. Texts are UTF-8, paths as the file system takes them. Every
// failure throws core::UserError with a German message; nothing is changed
// by a file that cannot be read.
namespace evening {

inline constexpr std::string_view FormatName = "zechwert-abend";
inline constexpr int FormatVersion = 1;
inline constexpr std::string_view FileSuffix = ".zechwert";
inline constexpr std::size_t MaxFileBytes = 1024 * 1024;

// The ranges a file may hold: the program's and the tool's together.
inline constexpr int MinWeight = 40;
inline constexpr int MaxWeight = 200;
inline constexpr float MaxLitres = 10.0f;
inline constexpr float MaxStrength = 100.0f;
inline constexpr std::size_t MaxNameUnits = 255;

// The shortest decimal that reads back as the same single, as a double, so
// that 0.33f is written as 0.33; also for the tool's JSON.
double shortestDecimal(float value);
// "Frau" or "Mann", as files and the tool's JSON name the sex.
std::string sexName(TSex sex);

// The strength is kept with every drink, so a file does not depend on the
// drink table of whoever opens it.
struct Drink {
    std::uint8_t slot = 0;
    std::string name;
    float litres = 0.0f;
    float strength = 0.0f;

    bool operator==(const Drink &) const = default;
};

struct Evening {
    TSex sex = TSex::Men;
    std::uint8_t weight = 80;
    // Body water rule, age, height, elimination and deficit; a file without
    // them takes the defaults.
    model::EstimateRules rules;
    std::uint8_t startHour = 12;
    std::uint8_t peakMinutes = 60;
    float limit = 0.8f;
    std::vector<Drink> drinks;

    bool operator==(const Evening &) const = default;
};

// The model's person, rules, start hour, peak delay and limit; no drinks.
Evening eveningOf(const PerMilleModel &model);

// The litres as the litres chooser writes them: a decimal comma, a whole
// litre as "1,0".
std::string litresText(float litres);

// The file's text; each drink also names the clock time of its slot.
std::string toText(const Evening &evening);
// The evening a text holds; throws with what is wrong, without the file's name.
Evening fromText(std::string_view text);

// A regular file of at most MaxFileBytes.
Evening readFile(const std::string &path);
// Whatever the descriptor gives (a pipe, for one), at most MaxFileBytes;
// name stands for it in messages.
Evening readStream(int fd, const std::string &name);
// Replaces the file only once the whole text is on the disk. A link is
// followed to the regular file it names; a folder, a pipe, a device or a
// link to anything else is refused, as the atomic replace would put a
// regular file in its place.
void writeFile(const std::string &path, const Evening &evening);

} // namespace evening
