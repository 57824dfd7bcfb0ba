/*
 * Checks how stored options turn into values, driven by the program's own settings table. For each
 * entry the first test seeds a configuration through store() and compares the typed reader with
 * the entry's rule; the second pins particular defaults, name matching and the error for an
 * unknown name.
 */
#include "writer/dialogs/options/WriterSettings.h"

#include "model/u3UtilsOptions.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kq::writer {
namespace {

// Entries of the options section and those of named sections are written by different functions,
// so the section decides which one is used.
void store(const WriterSetting& setting, const std::string& value)
{
    if (setting.section == kOptionsSection)
        WriteOption(setting.name, value);
    else
        WriteSubOption(setting.section, setting.name, value);
}

// Every value of the table, absent, "0", "1" and "x", reads as its rule says.
TEST(WriterSettings, EveryValueReadsByItsRule)
{
    for (const WriterSetting& setting : WriterSettings()) {
        for (const std::optional<std::string>& stored :
             {std::optional<std::string>(), std::optional<std::string>("0"), std::optional<std::string>("1"),
              std::optional<std::string>("x")}) {
            // A fresh configuration with nothing seeded on each pass keeps "absent" truly absent
            // and stops one value from leaking into the next.
            test::TempConfig config{test::TempConfig::Seed::Nothing};
            if (stored)
                store(setting, *stored);
            const std::string what = std::string(setting.name) + "=" + stored.value_or("(absent)");
            const std::string text = stored.value_or("");
            switch (setting.reading) {
            case SettingReading::OnWhen1:
                EXPECT_EQ(SettingOn(setting.name, setting.section), text == "1") << what;
                break;
            case SettingReading::OnUnless0:
                // Only "0" turns such a setting off; an absent value and "x" both read as on.
                EXPECT_EQ(SettingOn(setting.name, setting.section), text != "0") << what;
                break;
            case SettingReading::Number: {
                // An absent value and the non-numeric "x" both fall back to the entry's default.
                const int expected = text == "0" ? 0 : text == "1" ? 1 : setting.defaultNumber;
                EXPECT_EQ(SettingNumber(setting.name, setting.section), expected) << what;
                break;
            }
            case SettingReading::Text:
                EXPECT_EQ(SettingText(setting.name, setting.section), text) << what;
                break;
            }
        }
    }
}

TEST(WriterSettings, DefaultsAndNames)
{
    test::TempConfig config;
    EXPECT_EQ(SettingNumber("maxCacheImg"), 20);
    EXPECT_EQ(SettingNumber("undoDeep"), 20);
    EXPECT_EQ(SettingNumber("FormLim"), 3);
    EXPECT_EQ(SettingNumber("TimeSave"), 5);
    EXPECT_EQ(SettingNumber("propCornH"), 64);
    EXPECT_EQ(SettingNumber("lang", "orto"), 1040);
    EXPECT_TRUE(SettingOn("MMAnte"));
    EXPECT_FALSE(SettingOn("ClipImg"));
    // Names are not case-sensitive: the dialog writes "formLim", the window reads "FormLim".
    WriteOption("formLim", "7");
    EXPECT_EQ(SettingNumber("FormLim"), 7);
    WriteSettingOn("tipOfTheDay", true);
    EXPECT_EQ(ReadOption("TipOfTheDay"), "1");
    // An unknown name throws instead of quietly reading as off, so a misspelt setting shows up.
    EXPECT_THROW(SettingOn("NoSuchValue"), std::out_of_range);
}

} // namespace
} // namespace kq::writer
