/*
 * Lists the effect plugins registered for a kind and builds the command line a text effect is
 * started with. The stored parameter string is split into words first, and the effect's own
 * switches follow it.
 */
#include "writer/EffectPlugins.h"

#include "model/u3UtilsColors.h"
#include "platform/Registry.h"

namespace kq::writer {

namespace {

constexpr const char* kPluginsKey = "SOFTWARE\\KQ\\quil\\";

// The mask drops the top byte, so a negative colour such as -1 is passed on as 0xFFFFFF.
std::string hexColour(std::int32_t colour) { return "#" + ColorToHexRGB(std::uint32_t(colour) & 0xFFFFFF); }

} // namespace

EffectPluginList ReadEffectPlugins(std::string_view kind)
{
    const RegKey key = RegKey::create(RegRoot::CurrentUser, kPluginsKey + std::string(kind));
    EffectPluginList list;
    for (const std::string& subkey : key.subkeyNames()) {
        // Set before the entry is opened, so it tells of subkeys even when none yields a usable
        // plugin.
        list.anyEntry = true;
        const std::optional<RegKey> entry = RegKey::open(RegRoot::CurrentUser, key.path() + "\\" + subkey);
        if (!entry)
            continue;
        EffectPlugin plugin{entry->readString("effectName"), entry->readString("effectPath"),
                            entry->readString("effectPars")};
        if (!plugin.name.empty())
            list.plugins.push_back(std::move(plugin));
    }
    return list;
}

// Quotes group and are dropped, also in mid-word: a "b c"d gives a and b cd. An unclosed quote
// runs to the end.
std::vector<std::string> SplitPluginWords(std::string_view params)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : params) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true; // "" is an empty word
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::vector<std::string> TextPluginArguments(const TextEffectInput& input)
{
    std::vector<std::string> args = SplitPluginWords(input.params);
    // Added after the split, so spaces and quotes in the text stay within one argument.
    args.push_back("/Icaption=" + input.text);
    args.push_back("/Ifont=" + input.font);
    args.push_back("/Isize=" + std::to_string(input.size));
    args.push_back("/Icolor=" + hexColour(input.colour));
    args.push_back("/Ibg=" + hexColour(input.background));
    args.push_back(std::string("/Ib=") + (input.bold ? "1" : "0"));
    args.push_back(std::string("/Ii=") + (input.italic ? "1" : "0"));
    return args;
}

} // namespace kq::writer
