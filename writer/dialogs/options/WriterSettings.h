#pragma once
// The writer's settings as one table: every value it keeps under its program
// key, with its default and how a stored text reads. Readers ask by name, so
// each value's rule lives here once.

#include <span>
#include <string>
#include <string_view>

namespace kq::writer {

enum class SettingReading {
    OnWhen1,   // only "1" is on; absent is off
    OnUnless0, // anything but "0" is on; absent is on
    Number,    // a decimal number, its default when absent or no number
    Text,      // the text as it stands
};

struct WriterSetting {
    std::string_view section; // "options", "orto", "ext\<extension>"...
    std::string_view name;
    SettingReading reading = SettingReading::Text;
    int defaultNumber = 0;
};

inline constexpr std::string_view kOptionsSection = "options";

// Every value of "options" and of section "orto".
std::span<const WriterSetting> WriterSettings();
// The entry of a value (names compare without regard to case); a name not
// in the table throws std::out_of_range, a wrong name being a program fault.
const WriterSetting& SettingOf(std::string_view section, std::string_view name);

// How a stored text reads under a rule (absent is "").
bool FlagReads(const WriterSetting& setting, std::string_view stored);
int NumberReads(const WriterSetting& setting, std::string_view stored);

// The stored value under its rule.
bool SettingOn(std::string_view name, std::string_view section = kOptionsSection);
int SettingNumber(std::string_view name, std::string_view section = kOptionsSection);
std::string SettingText(std::string_view name, std::string_view section = kOptionsSection);
// Writes "1" or "0", or the number as decimal text.
void WriteSettingOn(std::string_view name, bool on, std::string_view section = kOptionsSection);
void WriteSettingNumber(std::string_view name, int value, std::string_view section = kOptionsSection);

} // namespace kq::writer
