#pragma once
// How a stored option text reads: the rule of one value with its default.
// The writer's settings table is made of these; the document's own values
// are declared here, so the model reads them by the same rule.

#include <string_view>

namespace kq {

enum class SettingReading {
    OnWhen1,   // only "1" is on; absent is off
    OnUnless0, // anything but "0" is on; absent is on
    Number,    // a decimal number, its default when absent or no number
    Text,      // the text as it stands
};

struct StoredSetting {
    std::string_view section; // "options", "orto", "ext\<extension>"...
    std::string_view name;
    SettingReading reading = SettingReading::Text;
    int defaultNumber = 0;
};

inline constexpr std::string_view kOptionsSection = "options";

// How a stored text reads under a rule (absent is "").
bool FlagReads(const StoredSetting& setting, std::string_view stored);
int NumberReads(const StoredSetting& setting, std::string_view stored);

// The values every document is given when it is made or loaded.
inline constexpr StoredSetting kBakSetting{kOptionsSection, "Bak", SettingReading::OnUnless0};
inline constexpr StoredSetting kAltSetting{kOptionsSection, "Alt", SettingReading::OnWhen1};
inline constexpr StoredSetting kMaxCacheImgSetting{kOptionsSection, "maxCacheImg", SettingReading::Number, 20};
inline constexpr StoredSetting kUndoDeepSetting{kOptionsSection, "undoDeep", SettingReading::Number, 20};
inline constexpr StoredSetting kDebugSetting{kOptionsSection, "DBdebug", SettingReading::OnWhen1};
inline constexpr StoredSetting kDebugMapSetting{kOptionsSection, "DBdebugMap", SettingReading::OnWhen1};

} // namespace kq
