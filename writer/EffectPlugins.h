#pragma once
// Effect plug-ins: external programs listed in the settings by whoever
// installs them, one subkey per program under "PluginText" (text effects)
// or "PluginImage" (image effects), and the arguments a text effect gets.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq::writer {

inline constexpr const char* kPluginTextKind = "PluginText";
inline constexpr const char* kPluginImageKind = "PluginImage";

struct EffectPlugin {
    std::string name;    // menu caption
    std::string program; // effectPath
    std::string params;  // effectPars: the leading arguments
};

struct EffectPluginList {
    bool anyEntry = false; // the kind's key has a subkey, named or not
    std::vector<EffectPlugin> plugins;
};

// The entries of one kind in the settings' order; an entry without a name is
// not listed. The kind's key is made when missing.
EffectPluginList ReadEffectPlugins(std::string_view kind);

// The words of a parameter text: split at blanks outside double quotes, the
// quotes themselves dropped ("a b" c -> [a b, c]).
std::vector<std::string> SplitPluginWords(std::string_view params);

// What a text effect is told about the selected text. Texts are UTF-8,
// colours 0x00BBGGRR.
struct TextEffectInput {
    std::string params;
    std::string text;
    std::string font;
    std::int32_t size = 0;
    std::int32_t colour = 0;
    std::int32_t background = 0;
    bool bold = false;
    bool italic = false;
};

// The arguments before the file: the words of params, then "/Icaption=",
// "/Ifont=", "/Isize=", "/Icolor=#RRGGBB", "/Ibg=#RRGGBB", "/Ib=", "/Ii=".
// Each value is one argument as it is, so no quoting is needed.
std::vector<std::string> TextPluginArguments(const TextEffectInput& input);

} // namespace kq::writer
