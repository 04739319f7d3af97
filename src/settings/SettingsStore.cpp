// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsStore.h"

#include "core/DecimalSeparator.h"
#include "core/Errors.h"
#include "core/TextRules.h"
#include "settings/StoredRules.h"
#include "settings/StoredText.h"
#include "store/RegistryStore.h"

#include <algorithm>
#include <array>
#include <string>
#include <variant>
#include <vector>

namespace {

using Messages = std::vector<std::string>;

// The other two keys are built from this one while static objects are initialised, in order of
// definition, so it must stay above them.
const std::string programKey = "\\Software\\Norwin\\Zechwert";
const std::string settingsKey = programKey + "\\Settings";
const std::string drinksKey = programKey + "\\Drinks";

// The range of the weight control; the model needs at least 1 kg.
constexpr std::uint8_t lightestKg = 40;
constexpr std::uint8_t heaviestKg = 200;

using FieldMember = std::variant<std::int32_t AppSettings::*, std::uint8_t AppSettings::*,
                                 bool AppSettings::*, std::string AppSettings::*>;

// Ties a stored name to the member it fills. The type of the member pointer picks the overload in
// FieldReader and FieldWriter, so a new setting of a known type needs only a row in the table. The
// array's size must grow with it; a slot left without a row would hold a null name.
struct Field {
    const char *name;
    FieldMember member;
};

// In the order they are read and written.
const std::array<Field, 28> fields{{
    {"MainTop", &AppSettings::MainTop},         {"MainLeft", &AppSettings::MainLeft},
    {"MainHeight", &AppSettings::MainHeight},   {"DiagTop", &AppSettings::DiagTop},
    {"DiagLeft", &AppSettings::DiagLeft},       {"DiagHfrm", &AppSettings::DiagHfrm},
    {"DiagBfrm", &AppSettings::DiagBfrm},       {"DiagHdiag", &AppSettings::DiagHdiag},
    {"DiagBdiag", &AppSettings::DiagBdiag},     {"clGrid", &AppSettings::clGrid},
    {"clLine", &AppSettings::clLine},           {"clBack", &AppSettings::clBack},
    {"clZech", &AppSettings::clZech},           {"clFont", &AppSettings::clFont},
    {"clFontBack", &AppSettings::clFontBack},   {"clScala", &AppSettings::clScala},
    {"DiagTime", &AppSettings::DiagTime},       {"DiagGrid", &AppSettings::DiagGrid},
    {"DiagLine", &AppSettings::DiagLine},       {"DiagLineAt", &AppSettings::DiagLineAt},
    {"DiagSex", &AppSettings::DiagSex},         {"DiagKg", &AppSettings::DiagKg},
    {"DiagModel", &AppSettings::DiagModel},     {"DiagAge", &AppSettings::DiagAge},
    {"DiagCm", &AppSettings::DiagCm},           {"DiagElim", &AppSettings::DiagElim},
    {"DiagDeficit", &AppSettings::DiagDeficit}, {"DiagBand", &AppSettings::DiagBand},
}};

std::string wrongTypeMessage(const std::string &name)
{
    return "Ungültiger Datentyp für '" + name + "'";
}

std::string keyCreationMessage(const std::string &key)
{
    return "Erzeugung von Schlüssel " + key + " misslungen";
}

// A limit written under another locale comes back with the user's separator,
// so the diagram window can read it; any other text stays as stored.
std::string withUserSeparator(const std::string &text)
{
    // A number holds at most one separator, so the loop below swaps at most one character. With a
    // comma as the user's separator, "0.8" comes back as "0,8".
    if (!readStoredDecimal(text)) {
        return text;
    }
    const std::string separator = core::decimalSeparator();
    std::string result;
    for (const char c : text) {
        if (c == ',' || c == '.')
            result += separator;
        else
            result += c;
    }
    return result;
}

// Overwrites one setting from its stored text. A text that is no number leaves a numeric or
// boolean member as it was and adds no message; a text member takes whatever is stored.
struct FieldReader {
    AppSettings &settings;
    const std::string &text;

    void operator()(std::int32_t AppSettings::*member) const
    {
        settings.*member = readStoredInteger(text).value_or(settings.*member);
    }
    void operator()(std::uint8_t AppSettings::*member) const
    {
        if (const auto number = readStoredInteger(text)) {
            // Only the low byte is kept, so 300 becomes 44 and -1 becomes 255. For DiagKg the
            // clamp in readSettings then sees the wrapped value: 44 stays, 255 becomes 200.
            settings.*member = static_cast<std::uint8_t>(*number & 0xFF);
        }
    }
    void operator()(bool AppSettings::*member) const
    {
        // Every number but 0 counts as true. The present value goes in as 1 or 0, so an unreadable
        // text changes nothing.
        settings.*member = readStoredInteger(text).value_or(settings.*member ? 1 : 0) != 0;
    }
    void operator()(std::string AppSettings::*member) const
    {
        settings.*member = withUserSeparator(text);
    }
};

// The counterpart of FieldReader: it gives the text that the matching overload there reads back to
// the same value, with booleans as "1" and "0".
struct FieldWriter {
    const AppSettings &settings;

    std::string operator()(std::int32_t AppSettings::*member) const
    {
        return std::to_string(settings.*member);
    }
    std::string operator()(std::uint8_t AppSettings::*member) const
    {
        // The byte is widened to int by the call, so 80 is written as "80" and not as a character.
        return std::to_string(settings.*member);
    }
    std::string operator()(bool AppSettings::*member) const { return settings.*member ? "1" : "0"; }
    std::string operator()(std::string AppSettings::*member) const { return settings.*member; }
};

// X11 places windows with 16-bit coordinates; a hand-edited value beyond
// them would only overflow the zoom arithmetic or ask for a giant diagram.
void keepGeometryOnTheScreenGrid(AppSettings &settings)
{
    // Positions may run from -32768 to 32767, sizes from 0 to 32767. A stored height of 100000
    // thus becomes 32767, and one of -5 becomes 0.
    constexpr std::int32_t farthest = 32767;
    for (std::int32_t *position :
         {&settings.MainTop, &settings.MainLeft, &settings.DiagTop, &settings.DiagLeft})
        *position = std::clamp(*position, -farthest - 1, farthest);
    for (std::int32_t *size : {&settings.MainHeight, &settings.DiagHfrm, &settings.DiagBfrm,
                               &settings.DiagHdiag, &settings.DiagBdiag})
        *size = std::clamp(*size, 0, farthest);
}

// A missing value silently keeps what settings already holds; one that is not text is reported and
// skipped. The range checks come after the loop, so they also cover values the caller passed in
// that the store did not replace.
void readSettings(const store::RegistryStore &store, AppSettings &settings, Messages &messages)
{
    for (const Field &field : fields) {
        const std::string name = field.name;
        const auto value = store.value(settingsKey, name);
        if (!value) {
            continue;
        }
        if (!value->isText) {
            messages.push_back(wrongTypeMessage(name));
            continue;
        }
        std::visit(FieldReader{settings, value->text}, field.member);
    }
    settings.DiagKg = std::clamp(settings.DiagKg, lightestKg, heaviestKg);
    keepRulesInRange(settings);
    keepGeometryOnTheScreenGrid(settings);
}

// Fills rows from row 0; a value that cannot be read costs no row. A value
// without a name would mark a free row in the middle, so it is passed over.
void readDrinks(const store::RegistryStore &store, DrinkTable &drinks, Messages &messages)
{
    // Needed on both paths: the defaults fill two rows and the loop only as many as it reads, so
    // names from before would stay in the rest.
    ClearDrinkTable(drinks);
    // Only a missing key brings the defaults. A key that exists without a usable value leaves the
    // table empty.
    if (!store.keyExists(drinksKey)) {
        PutDefaultDrinks(drinks);
        return;
    }
    int row = 0;
    for (const store::RegistryValue &value : store.values(drinksKey)) {
        // Once all 20 rows are used, the remaining values are dropped without a message, and
        // faults among them are not reported.
        if (row == DrinkTableRows) {
            break;
        }
        if (value.name.empty()) {
            continue;
        }
        if (!value.isText) {
            messages.push_back(wrongTypeMessage(value.name));
            continue;
        }
        const auto strength = readStoredDecimal(value.text);
        if (!strength) {
            messages.push_back("'" + value.text + "' ist kein gültiger Fließkommawert");
            continue;
        }
        // The row advances only here, after every check has passed, which keeps the used rows free
        // of gaps.
        drinks[row++] = DrinkDefinition{core::leftWhole(value.name, DrinkNameMaxLength), *strength};
    }
}

} // namespace

// Gathers all problems instead of stopping at the first: the message from opening the store, a
// failed creation of the key, then values of a wrong type or form. They are joined with line
// breaks into one error. It is thrown last, so settings and drinks are already filled and a caller
// that catches it can go on with them.
void LoadSettings(store::RegistryStore &store, AppSettings &settings, DrinkTable &drinks)
{
    Messages messages;
    if (!store.openMessage().empty()) {
        messages.push_back(store.openMessage());
    }
    // Written at once, so the key exists after a first start even if the run
    // is killed.
    if (!store.isReadOnly() && !store.keyExists(programKey)) {
        store.createKey(programKey);
        // A failed write does not end the loading, since the reads below work on the tree in
        // memory.
        if (!store.commit()) {
            messages.push_back(keyCreationMessage(programKey));
            messages.push_back(store.saveProblem());
        }
    }
    readSettings(store, settings, messages);
    readDrinks(store, drinks, messages);
    if (!messages.empty()) {
        std::string joined = messages.front();
        for (std::size_t index = 1; index < messages.size(); ++index)
            joined += '\n' + messages[index];
        throw core::UserError(joined);
    }
}

// All changes go into the tree in memory, and the single commit at the end writes them out
// together. If that fails, the tree keeps the new values and the caller learns of it by the
// exception.
void SaveSettings(store::RegistryStore &store, const AppSettings &settings,
                  const DrinkTable &drinks)
{
    store.createKey(programKey);
    for (const Field &field : fields) {
        store.setText(settingsKey, field.name, std::visit(FieldWriter{settings}, field.member));
    }
    // The old list goes first. Otherwise a drink that was removed or renamed would live on beside
    // the new values, and the stored order would no longer follow the rows.
    store.deleteKey(drinksKey);
    for (const DrinkDefinition &drink : drinks) {
        if (!drink.Name.empty()) {
            store.setText(drinksKey, drink.Name, formatStoredDecimal(drink.Strength));
        }
    }
    // The file is replaced as a whole, so the key with everything in it is
    // what could not be created.
    if (!store.commit()) {
        throw core::UserError(keyCreationMessage(programKey) + '\n' + store.saveProblem());
    }
}

// One of the four positions is enough. Only the presence of the value counts, not whether it is
// text or a readable number.
bool HasStoredWindowPosition(const store::RegistryStore &store)
{
    for (const char *name : {"MainTop", "MainLeft", "DiagTop", "DiagLeft"}) {
        if (store.value(settingsKey, name))
            return true;
    }
    return false;
}
