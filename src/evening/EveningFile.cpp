// SPDX-License-Identifier: GPL-3.0-or-later
#include "evening/EveningFile.h"

#include "core/Errors.h"
#include "core/SystemError.h"
#include "core/TextRules.h"
#include "core/Utf8.h"
#include "store/StoreFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace evening {
namespace {

using Json = nlohmann::ordered_json;
// The reason is a clause without file name or full stop, as fromBytes wraps it through
// openProblem, which adds both.
[[noreturn]] void refuse(const std::string &reason)
{
    throw core::UserError(reason);
}

// The labels come from a fresh model that has only its start hour set, so writing in toText and
// checking in drinkOf give the same time for the same hour and slot.
std::string slotTime(std::uint8_t startHour, std::uint8_t slot)
{
    PerMilleModel model;
    model.SetTimeStart(startHour);
    return model.TimeLabels().at(slot);
}

// A copy, not a reference into object: GCC 14 takes such a reference, bound
// where the name is a temporary string, for a dangling one and fails the build.
Json member(const Json &object, const std::string &name, const std::string &where)
{
    const auto found = object.find(name);
    if (found == object.end())
        refuse(where + "„" + name + "“ fehlt");
    return *found;
}

// The where prefix goes before the message, such as "Getränk 2: "; it is empty for fields of the
// root object.
int wholeNumber(const Json &object, const std::string &name, int lowest, int highest,
                const std::string &where = {})
{
    const Json &value = member(object, name, where);
    // Compared as 64 bits before the narrowing to int, so 4294967376 is refused and does not wrap
    // round to 80. A number written as 80.0 is a floating-point value in JSON terms and is refused
    // too.
    const bool inRange = value.is_number_integer() && value.get<std::int64_t>() >= lowest &&
                         value.get<std::int64_t>() <= highest;
    if (!inRange)
        refuse(where + "„" + name + "“ muss eine ganze Zahl von " + std::to_string(lowest) +
               " bis " + std::to_string(highest) + " sein");
    return value.get<int>();
}

// A number narrowed to a single, as the model holds it; none for anything else.
std::optional<float> singleNumber(const Json &value)
{
    if (!value.is_number())
        return std::nullopt;
    return static_cast<float>(value.get<double>());
}

// The rule is tested on the narrowed single, the value that is kept, not on the number in the
// file. For litres, 1e-60 becomes 0 and fails "greater than 0"; for the limit, 2.99999999 becomes
// 3 and fails "less than 3".
float amount(const Json &object, const std::string &name, const std::string &where,
             const std::string &rule, bool (*accepted)(float))
{
    const std::optional<float> value = singleNumber(member(object, name, where));
    if (!value || !accepted(*value))
        refuse(where + "„" + name + "“ " + rule);
    return *value;
}

TSex sexOf(const Json &root)
{
    const Json &sex = member(root, "sex", {});
    // A value that is not a string compares unequal to both names, so it ends in the refusal below
    // without a type check of its own.
    if (sex == "Mann")
        return TSex::Men;
    if (sex == "Frau")
        return TSex::Woman;
    refuse("„sex“ muss „Mann“ oder „Frau“ sein");
}

std::uint8_t peakOf(const Json &root)
{
    // The range call turns away wrong types and keeps the value small enough for the cast below;
    // 45 passes it and is caught by the next test.
    const int minutes = wholeNumber(root, "peakMinutes", 30, 60);
    if (minutes != 30 && minutes != 60)
        refuse("„peakMinutes“ muss 30 oder 60 sein");
    return static_cast<std::uint8_t>(minutes);
}

model::BodyWater bodyWaterOf(const Json &value)
{
    // Compared with the names toText writes, both from bodyWaterName, so a renamed rule would no
    // longer be found in files already saved.
    for (const model::BodyWater rule :
         {model::BodyWater::Widmark, model::BodyWater::Watson, model::BodyWater::Seidl}) {
        if (value == model::bodyWaterName(rule))
            return rule;
    }
    refuse("„bodyWater“ muss „Widmark“, „Watson“ oder „Seidl“ sein");
}

// The elimination in per mille an hour, in steps of 0,01.
int eliminationOf(const Json &value)
{
    // Anything but a number becomes -1, which falls below the lowest elimination and is refused
    // with the same message.
    const double hundredths = value.is_number() ? value.get<double>() * 100.0 : -1.0;
    const long whole = std::lround(hundredths);
    // The tolerance absorbs binary rounding: 0.29 * 100 gives 28.999999999999996, which counts as
    // 29, while 0.155 gives 15.5, half a step from the nearest whole number, and is refused.
    if (std::fabs(hundredths - static_cast<double>(whole)) > 1e-6 ||
        whole < model::MinElimination || whole > model::MaxElimination)
        refuse("„elimination“ muss von 0,05 bis 0,30 ‰ je Stunde in Schritten von 0,01 reichen");
    return static_cast<int>(whole);
}

// The rules of the person-specific estimate, each its default when absent.
model::EstimateRules rulesOf(const Json &root)
{
    // Absent means that the key is missing. A key that is there must hold a valid value, so null
    // is refused and does not stand for the default.
    model::EstimateRules rules;
    if (root.contains("bodyWater"))
        rules.bodyWater = bodyWaterOf(root.at("bodyWater"));
    if (root.contains("age"))
        rules.age = wholeNumber(root, "age", model::MinAge, model::MaxAge);
    if (root.contains("heightCm"))
        rules.heightCm = wholeNumber(root, "heightCm", model::MinHeight, model::MaxHeight);
    if (root.contains("elimination"))
        rules.elimination = eliminationOf(root.at("elimination"));
    if (root.contains("deficit"))
        rules.deficit = wholeNumber(root, "deficit", 0, model::MaxDeficit);
    return rules;
}

bool hasControls(const std::string &text)
{
    // Without the cast, the bytes of an umlaut in UTF-8 would be negative where char is signed,
    // count as less than 0x20 and make the name look like one with control characters.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::string nameOf(const Json &drink, const std::string &where)
{
    const Json &name = member(drink, "name", where);
    if (!name.is_string())
        refuse(where + "„name“ muss ein Text sein");
    const std::string text = name.get<std::string>();
    // A name that leftWhole would shorten is refused, not cut, so what is loaded is exactly what
    // the file says.
    if (text.empty() || core::leftWhole(text, MaxNameUnits) != text || hasControls(text))
        refuse(where + "„name“ muss 1 bis 255 Zeichen ohne Steuerzeichen haben");
    return text;
}

// The start hour must already be read from the file, as the expected clock time depends on it;
// number counts from 1 and serves only the messages.
Drink drinkOf(const Json &entry, std::uint8_t startHour, std::size_t number)
{
    const std::string where = "Getränk " + std::to_string(number) + ": ";
    if (!entry.is_object())
        refuse(where + "es muss ein JSON-Objekt sein");
    Drink drink;
    drink.slot = static_cast<std::uint8_t>(
        wholeNumber(entry, "slot", 0, PerMilleModel::SlotCount - 1, where));
    const std::string time = slotTime(startHour, drink.slot);
    // The time repeats what slot and start hour already say and is not kept in the Drink. With the
    // start hour changed by hand but the times left as they were, the file is refused, so the
    // drinks do not silently move to other hours.
    if (member(entry, "time", where) != time)
        refuse(where + "„time“ muss die Uhrzeit des Zeitschlitzes sein, " + time);
    drink.name = nameOf(entry, where);
    drink.litres = amount(entry, "litres", where, "muss größer als 0 und höchstens 10 Liter sein",
                          [](float litres) { return litres > 0.0f && litres <= MaxLitres; });
    drink.strength =
        amount(entry, "strength", where, "muss von 0 bis 100 % vol reichen",
               [](float strength) { return strength >= 0.0f && strength <= MaxStrength; });
    return drink;
}

void checkFormat(const Json &root)
{
    if (!root.is_object())
        refuse("sie enthält kein JSON-Objekt");
    // The format is tested before the version and both before the other fields, so a foreign or
    // newer file is named as such and not faulted for some field that differs.
    if (member(root, "format", {}) != std::string(FormatName))
        refuse("sie ist keine Abenddatei von Zechwert (das Format ist nicht „zechwert-abend“)");
    const Json &version = member(root, "version", {});
    if (!version.is_number_integer() || version.get<std::int64_t>() < 1)
        refuse("„version“ muss eine ganze Zahl ab 1 sein");
    if (version.get<std::int64_t>() > FormatVersion)
        refuse("sie hat die Version " + std::to_string(version.get<std::int64_t>()) +
               "; diese Ausgabe von Zechwert liest Abenddateien bis Version " +
               std::to_string(FormatVersion));
}

Json parsed(std::string_view text)
{
    // The text must come back from validUtf8 unchanged. The byte order mark needs its own test,
    // since it is valid UTF-8 and the JSON parser would skip it.
    if (core::validUtf8(text) != text || text.starts_with("\xEF\xBB\xBF"))
        refuse("sie ist kein gültiger UTF-8-Text");
    try {
        // The library's exceptions are turned into UserError here, because fromBytes catches
        // nothing else and callers expect that type.
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error &error) {
        refuse("sie ist kein gültiges JSON (Fehler bei Byte " + std::to_string(error.byte) + ")");
    } catch (const Json::out_of_range &) {
        // Thrown for a number beyond the range of a double, such as 1e999, which is well-formed
        // JSON but cannot be held.
        refuse("sie ist kein gültiges JSON (eine Zahl ist zu groß)");
    }
}

std::string openProblem(const std::string &name, const std::string &reason)
{
    return "Der Abend " + name + " lässt sich nicht öffnen: " + reason + ".";
}

Evening fromBytes(const std::string &bytes, const std::string &name)
{
    // fromText knows only the text, so its reason is caught and thrown again with the name of the
    // file or stream in front.
    try {
        return fromText(bytes);
    } catch (const core::UserError &error) {
        throw core::UserError(openProblem(name, error.message()));
    }
}

// Where the text goes: the path, or the regular file a link there names.
std::optional<std::string> writableTarget(const std::string &path)
{
    struct stat entry = {};
    // With no entry there the file is new and the path itself is the target. Other lstat failures
    // also pass, and are left for replaceFile to meet.
    if (::lstat(path.c_str(), &entry) != 0)
        return path;
    if (S_ISREG(entry.st_mode))
        return path;
    if (!S_ISLNK(entry.st_mode))
        return std::nullopt;
    // Follows the whole chain of links to its end. A link that leads nowhere gives null and is
    // refused, so no file is created at its far end.
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    const std::string target = resolved;
    std::free(resolved);
    struct stat info = {};
    // The end of the chain may still be a folder or a device, so its type is checked as well.
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return target;
}

} // namespace

double shortestDecimal(float value)
{
    // A plain widening of 0.33f would give 0.33000001311302185. Written as the single's shortest
    // text, "0.33", and read back as a double, it stays 0.33. The 32 characters are more than the
    // shortest form of any single takes, so the result needs no error check.
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    double written = 0;
    std::from_chars(text.data(), end, written);
    return written;
}

std::string sexName(TSex sex)
{
    return sex == TSex::Woman ? "Frau" : "Mann";
}

Evening eveningOf(const PerMilleModel &model)
{
    Evening kept;
    kept.sex = model.Person().Sex;
    kept.weight = model.Person().Weight;
    kept.rules = model.Rules();
    kept.startHour = model.TimeStart();
    kept.peakMinutes = model.MaxAtMinutes();
    kept.limit = model.LimitAt();
    return kept;
}

std::string litresText(float litres)
{
    std::array<char, 32> digits{};
    // to_chars ignores the locale, so the separator is a point everywhere and can be replaced:
    // 0.33f becomes "0,33", while 2.0f comes out as "2" and gets ",0" added.
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), litres).ptr;
    std::string text(digits.data(), end);
    std::replace(text.begin(), text.end(), '.', ',');
    return text.find(',') == std::string::npos ? text + ",0" : text;
}

std::string toText(const Evening &evening)
{
    // An array type from the start, so an evening without drinks is written as an empty list; a
    // default Json would be null, which fromText refuses.
    Json::array_t drinks;
    for (const Drink &drink : evening.drinks)
        drinks.push_back(Json{{"slot", drink.slot},
                              {"time", slotTime(evening.startHour, drink.slot)},
                              {"name", drink.name},
                              {"litres", shortestDecimal(drink.litres)},
                              {"strength", shortestDecimal(drink.strength)}});
    // The ordered JSON type keeps the keys in this order in the file. The elimination is held in
    // hundredths and written in per mille, so 15 becomes 0.15, and eliminationOf turns it back
    // into 15.
    const Json root{{"format", std::string(FormatName)},
                    {"version", FormatVersion},
                    {"sex", sexName(evening.sex)},
                    {"weight", evening.weight},
                    {"bodyWater", model::bodyWaterName(evening.rules.bodyWater)},
                    {"age", evening.rules.age},
                    {"heightCm", evening.rules.heightCm},
                    {"elimination", evening.rules.elimination / 100.0},
                    {"deficit", evening.rules.deficit},
                    {"startHour", evening.startHour},
                    {"peakMinutes", evening.peakMinutes},
                    {"limit", shortestDecimal(evening.limit)},
                    {"drinks", drinks}};
    return root.dump(2) + '\n';
}

// Filled into a local evening and returned only when every check has passed, so a refusal halfway
// leaves the caller's data as it was. Keys not asked for are ignored.
Evening fromText(std::string_view text)
{
    const Json root = parsed(text);
    checkFormat(root);
    Evening evening;
    evening.sex = sexOf(root);
    // The cast loses nothing, as the range ends at 200 and a byte holds up to 255.
    evening.weight = static_cast<std::uint8_t>(wholeNumber(root, "weight", MinWeight, MaxWeight));
    evening.rules = rulesOf(root);
    evening.startHour = static_cast<std::uint8_t>(wholeNumber(root, "startHour", 0, 23));
    evening.peakMinutes = peakOf(root);
    evening.limit = amount(root, "limit", {}, "muss größer als 0 und kleiner als 3 sein",
                           [](float limit) { return limit > 0.0f && limit < 3.0f; });
    const Json &drinks = member(root, "drinks", {});
    if (!drinks.is_array())
        refuse("„drinks“ muss eine Liste sein");
    // Runs after the start hour is set, which drinkOf needs for the times. The drinks keep the
    // file's order, and several may share a slot.
    for (std::size_t index = 0; index < drinks.size(); ++index)
        evening.drinks.push_back(drinkOf(drinks[index], evening.startHour, index + 1));
    return evening;
}

Evening readFile(const std::string &path)
{
    // Non-blocking, so that a FIFO in the file's place cannot stop the
    // program; only a regular file is then read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw core::UserError(openProblem(path, store::readProblem(errno)));
    std::string bytes;
    const std::optional<std::string> fault = store::readRegularFile(fd, bytes, MaxFileBytes);
    ::close(fd);
    // The fault is thrown only after the descriptor is closed, so a failed read does not leave it
    // open.
    if (fault)
        throw core::UserError(openProblem(path, *fault));
    return fromBytes(bytes, path);
}

// Does not close the descriptor itself, unlike readFile, which opens its own.
Evening readStream(int fd, const std::string &name)
{
    std::string bytes;
    if (const std::optional<std::string> fault = store::readBounded(fd, bytes, MaxFileBytes))
        throw core::UserError(openProblem(name, *fault));
    return fromBytes(bytes, name);
}

void writeFile(const std::string &path, const Evening &evening)
{
    // The text is built and measured before the disk is touched, so an evening that is too large
    // leaves the old file alone.
    const std::string text = toText(evening);
    const std::string problem = "Der Abend lässt sich nicht als " + path + " speichern: ";
    // The same limit as for reading, so a file that could not be opened again is not written.
    if (text.size() > MaxFileBytes)
        throw core::UserError(problem + "er wäre größer als 1 MiB.");
    const std::optional<std::string> target = writableTarget(path);
    if (!target)
        throw core::UserError(problem + "dort steht keine gewöhnliche Datei.");
    // The resolved target is replaced, not the path, so a link stays a link and the file behind it
    // gets the new text. Zero means success; any other value is a system error code.
    if (const int error = store::replaceFile(*target, text))
        throw core::UserError(problem + core::systemErrorText(error) + ".");
}

} // namespace evening
