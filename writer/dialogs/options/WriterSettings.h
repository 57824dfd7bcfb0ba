#pragma once
// The writer's settings as one table: every value it keeps under its program
// key, with its default and how a stored text reads. Readers ask by name, so
// each value's rule lives here once (the document's own values come from
// the model, which reads them by the same rules).

#include "model/StoredSetting.h"

#include <span>
#include <string>
#include <string_view>

namespace kq::writer {

using WriterSetting = StoredSetting;

// Every value of "options" and of section "orto".
std::span<const WriterSetting> WriterSettings();
// The entry of a value (names compare without regard to case); a name not
// in the table throws std::out_of_range, a wrong name being a program fault.
const WriterSetting& SettingOf(std::string_view section, std::string_view name);

// The stored value under its rule.
bool SettingOn(std::string_view name, std::string_view section = kOptionsSection);
int SettingNumber(std::string_view name, std::string_view section = kOptionsSection);
std::string SettingText(std::string_view name, std::string_view section = kOptionsSection);
// Writes "1" or "0", or the number as decimal text.
void WriteSettingOn(std::string_view name, bool on, std::string_view section = kOptionsSection);
void WriteSettingNumber(std::string_view name, int value, std::string_view section = kOptionsSection);

} // namespace kq::writer
