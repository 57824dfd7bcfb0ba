/*
 * Stores and fetches settings as text values in the current user's registry. The option functions
 * build a key path from OptionsProgramKey and a section, then go through writeText or readText,
 * which open the key for that one operation. Writing creates missing keys and reading does not.
 * Failed access is mostly swallowed, so a setting that could not be saved simply reads back as
 * before; AccessRegValue reports it in a message box and ReadRegString answers with a marker text.
 */
#include "model/u3UtilsOptions.h"

#include "model/uMsgDirBoxes.h"
#include "platform/Edition.h"
#include "platform/Registry.h"

#include <charconv>
#include <optional>

namespace kq {

namespace {

// Writing creates the key and every missing key above it; a key that cannot
// be created (settings folder not writable) simply is not there.
std::optional<RegKey> openCreating(std::string_view path)
{
    try {
        return RegKey::create(RegRoot::CurrentUser, path);
    } catch (const RegistryAccessError&) {
        return std::nullopt;
    }
}

void writeText(std::string_view keyPath, std::string_view name, std::string_view value)
{
    // openCreating catches its own errors; this block is for a key that opens but refuses the
    // value.
    try {
        if (auto key = openCreating(keyPath))
            key->writeString(name, value);
    } catch (const RegistryAccessError&) {
        // Settings that cannot be saved are skipped without a word.
    }
}

// Reading never plants keys: a missing key reads as an empty value, just as
// a freshly created one would.
std::optional<RegKey> openExisting(std::string_view path)
{
    try {
        // A missing key comes back empty and a refused one throws. Both end as nullopt here, so
        // callers of openExisting cannot tell them apart.
        return RegKey::open(RegRoot::CurrentUser, path);
    } catch (const RegistryAccessError&) {
        return std::nullopt;
    }
}

std::string readText(std::string_view keyPath, std::string_view name)
{
    auto key = openExisting(keyPath);
    return key ? key->readString(name) : std::string();
}

std::string sectionKey(std::string_view section)
{
    // The section may itself hold a backslash: "ext\.txt" gives the program key followed by
    // "ext\.txt\".
    return OptionsProgramKey() + std::string(section) + "\\";
}

std::string optionsKey()
{
    return sectionKey("options");
}

} // namespace

std::string OptionsProgramKey()
{
    // The two editions have separate keys, so neither sees the settings of the other.
    return isReaderEdition() ? "\\SOFTWARE\\KQ\\Velmar_\\" : "\\SOFTWARE\\KQ\\Quorin_\\";
}

void WriteOption(std::string_view name, std::string_view value)
{
    writeText(optionsKey(), name, value);
}

std::string ReadOption(std::string_view name)
{
    return readText(optionsKey(), name);
}

void WriteOptionInt(std::string_view name, std::uint8_t value)
{
    // to_string takes the byte as an int, so 7 is stored as the digit "7" and not as character
    // code 7.
    WriteOption(name, std::to_string(value));
}

void WriteSubOption(std::string_view section, std::string_view name, std::string_view value)
{
    writeText(sectionKey(section), name, value);
}

std::string ReadSubOption(std::string_view section, std::string_view name)
{
    return readText(sectionKey(section), name);
}

void WriteSubOptionInt(std::string_view section, std::string_view name, std::uint8_t value)
{
    WriteSubOption(section, name, std::to_string(value));
}

void GetSubOptionKeys(std::string_view section, std::vector<std::string>& list)
{
    // Names go behind whatever the list already holds; a missing section leaves it unchanged.
    if (auto key = openExisting(sectionKey(section)))
        for (std::string& name : key->subkeyNames())
            list.push_back(std::move(name));
}

void DeleteOptionKey(std::string_view subPath)
{
    try {
        // An empty subPath addresses the program key itself, and with it all settings of this
        // edition.
        RegKey::deleteTree(RegRoot::CurrentUser, OptionsProgramKey() + std::string(subPath));
    } catch (const RegistryAccessError&) {
    }
}

std::string ReadRegString(std::string_view keyPath, std::string_view name)
{
    // Opens the key directly instead of through openExisting, because the two failures differ
    // here: a missing key gives "", a refused one "notfound".
    try {
        auto key = RegKey::open(RegRoot::CurrentUser, keyPath);
        return key ? key->readString(name) : std::string();
    } catch (const RegistryAccessError&) {
        return "notfound";
    }
}

void WriteRegString(std::string_view keyPath, std::string_view name, std::string_view value)
{
    writeText(keyPath, name, value);
}

std::string AccessRegValue(std::string_view valuePath, std::string_view text, bool read, MessageBoxes& boxes)
{
    const std::size_t slash = valuePath.rfind('\\');
    // Without a key part or a value name there is nothing to address. Such a path answers "" with
    // no message, for writing too.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == valuePath.size())
        return {};
    // The key path keeps its closing backslash: "\Software\X\Name" splits into "\Software\X\" and
    // "Name".
    const std::string_view keyPath = valuePath.substr(0, slash + 1);
    const std::string_view name = valuePath.substr(slash + 1);

    // The path may come from a document's link: reading never plants keys,
    // and a missing key reads as empty, as a freshly created one would.
    if (read) {
        // Success and a missing key both return from here; only a refused access falls through to
        // the message at the end.
        try {
            auto key = RegKey::open(RegRoot::CurrentUser, keyPath);
            return key ? key->readString(name) : std::string();
        } catch (const RegistryAccessError&) {
        }
    } else if (auto key = openCreating(keyPath)) {
        try {
            key->writeString(name, text);
            return {};
        } catch (const RegistryAccessError&) {
        }
    }
    // Reached by a refused read, by a key that could not be created and by a value that could not
    // be stored.
    boxes.ShowMessage("Key not found in registry:" + std::string(keyPath) + ", (string \"" + std::string(name) + "\")");
    return {};
}

int GetExtCompOption(std::string_view extension, int defaultValue)
{
    std::vector<std::string> extensions;
    GetSubOptionKeys("ext", extensions);
    // Both sides are folded, since registry key names ignore case: ".TXT" finds a key named
    // ".txt".
    const std::string wanted = registryFold(extension);
    // The subkey is looked up first because ReadSubOption returns "" both for a missing key and
    // for a missing value, while only the missing key may yield defaultValue.
    bool listed = false;
    for (const std::string& name : extensions)
        listed = listed || registryFold(name) == wanted;
    if (!listed)
        return defaultValue;

    const std::string text = ReadSubOption("ext\\" + std::string(extension), "comp");
    // Only numbers are ever stored here; anything else counts as no number.
    long long number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be a number: "12x" gives 0, and so does one too large for long long.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return 0;
    // Masked as unsigned to get the low byte of negative numbers too: "258" gives 2, "-1" gives
    // 255.
    return static_cast<int>(static_cast<unsigned long long>(number) & 0xFF);
}

std::string GetExtAppPath(std::string_view extension)
{
    return ReadSubOption("ext\\" + std::string(extension), "appPath");
}

} // namespace kq
