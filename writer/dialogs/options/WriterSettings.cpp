/*
 * Looks up, reads and writes stored settings through one constant table that pairs each section
 * and name with a reading rule and, for numbers, a default. Both the read and the write functions
 * first find the table entry, so an unlisted name throws before the store is touched. The flag and
 * number readers then pass the stored text to the rule of that entry, while the text reader hands
 * it back uninterpreted. Nothing is cached here, so each call goes to the store again.
 */
#include "writer/dialogs/options/WriterSettings.h"

#include "model/u3UtilsOptions.h"
#include "platform/CaseFold.h"

#include <array>
#include <stdexcept>

namespace kq::writer {

namespace {

using R = SettingReading;
constexpr std::string_view kOrto = "orto";

// The array takes its size from its rows, so a new setting needs only a new row; until it has one,
// the functions below throw for its name. The entries given as constants are defined outside this
// table, so their default or rule can't be changed here.
constexpr std::array kSettings = {
    WriterSetting{kOptionsSection, "AtStartBlank", R::OnWhen1},
    WriterSetting{kOptionsSection, "LastFile", R::Text},
    // The start-up shows the tips only on "1"; the options dialog checks its box unless "0".
    WriterSetting{kOptionsSection, "TipOfTheDay", R::OnWhen1},
    WriterSetting{kOptionsSection, "AutoHideTip", R::OnWhen1},
    WriterSetting{kOptionsSection, "Virgolette", R::OnWhen1},
    WriterSetting{kOptionsSection, "PromemSave", R::OnWhen1},
    WriterSetting{kOptionsSection, "TimeSave", R::Number, 5},
    kBakSetting,
    kMaxCacheImgSetting,
    kUndoDeepSetting,
    WriterSetting{kOptionsSection, "FormLim", R::Number, 3},
    WriterSetting{kOptionsSection, "BordoSx", R::OnWhen1},
    WriterSetting{kOptionsSection, "CercaTop", R::OnWhen1},
    WriterSetting{kOptionsSection, "Cursors", R::Number, 0},
    kAltSetting,
    WriterSetting{kOptionsSection, "NotSaveTool", R::OnUnless0},
    WriterSetting{kOptionsSection, "DefaultLib", R::Text},
    WriterSetting{kOptionsSection, "demoShown", R::OnWhen1},
    WriterSetting{kOptionsSection, "LastDetWord", R::Text},
    WriterSetting{kOptionsSection, "LastDetWordN", R::Number, -10},
    WriterSetting{kOptionsSection, "HcpPath", R::Text},
    WriterSetting{kOptionsSection, "ClipImg", R::OnWhen1},
    WriterSetting{kOptionsSection, "MMAnte", R::OnUnless0},
    WriterSetting{kOptionsSection, "propCornH", R::Number, 64},
    WriterSetting{kOptionsSection, "SlidePreview", R::OnWhen1},
    WriterSetting{kOptionsSection, "clicprintprev", R::OnUnless0},
    WriterSetting{kOptionsSection, "anteprintprev", R::OnUnless0},
    kDebugSetting,
    kDebugMapSetting,
    // Section "orto": a missing box leaves the checker's own default, so
    // its readers tell "1" and "0" from absent through SettingText.
    WriterSetting{kOrto, "lang", R::Number, 1040},
    WriterSetting{kOrto, "userDic", R::OnWhen1},
    WriterSetting{kOrto, "roman", R::OnWhen1},
    WriterSetting{kOrto, "caps", R::OnWhen1},
    WriterSetting{kOrto, "repeat", R::OnWhen1},
    WriterSetting{kOrto, "start", R::OnWhen1},
    WriterSetting{kOrto, "point", R::OnWhen1},
    WriterSetting{kOrto, "rate", R::OnWhen1},
    WriterSetting{kOrto, "progr", R::OnWhen1},
    WriterSetting{kOrto, "auto", R::OnUnless0},
};

// Folds both sides, so "timesave" finds the row "TimeSave".
bool sameName(std::string_view a, std::string_view b)
{
    return toLower1252(a) == toLower1252(b);
}

// The general options and the named sections are reached by different calls; this choice must
// match the one in the two write functions, or a value would be written to one place and read from
// another.
std::string readStored(std::string_view section, std::string_view name)
{
    return section == kOptionsSection ? ReadOption(name) : ReadSubOption(section, name);
}

} // namespace

std::span<const WriterSetting> WriterSettings()
{
    return kSettings;
}

// A linear search in which the first match wins. The reference returned points into the constant
// table, so callers may keep it.
const WriterSetting& SettingOf(std::string_view section, std::string_view name)
{
    for (const WriterSetting& setting : kSettings)
        if (sameName(setting.section, section) && sameName(setting.name, name))
            return setting;
    throw std::out_of_range("setting not in the table: " + std::string(name));
}

bool SettingOn(std::string_view name, std::string_view section)
{
    const WriterSetting& setting = SettingOf(section, name);
    return FlagReads(setting, readStored(section, name));
}

int SettingNumber(std::string_view name, std::string_view section)
{
    const WriterSetting& setting = SettingOf(section, name);
    return NumberReads(setting, readStored(section, name));
}

std::string SettingText(std::string_view name, std::string_view section)
{
    // Called only for its throw on an unlisted name; the entry's rule is not applied, which lets a
    // caller tell an absent value from "0".
    SettingOf(section, name);
    return readStored(section, name);
}

void WriteSettingOn(std::string_view name, bool on, std::string_view section)
{
    SettingOf(section, name);
    if (section == kOptionsSection)
        WriteOption(name, on ? "1" : "0");
    else
        WriteSubOption(section, name, on ? "1" : "0");
}

void WriteSettingNumber(std::string_view name, int value, std::string_view section)
{
    // Checked before anything is written, so a misspelled name can't leave a stray value in the
    // store.
    SettingOf(section, name);
    const std::string text = std::to_string(value);
    if (section == kOptionsSection)
        WriteOption(name, text);
    else
        WriteSubOption(section, name, text);
}

} // namespace kq::writer
