/*
 * Stores a printer profile as one group of keys in an INI file and reads it back. Both directions
 * take key names from ProfileValueName and walk the integers in enum order, so a value saved under
 * one key is found under the same one.
 */
#include "components/qt/PrinterProfileIni.h"

#include <QSettings>

namespace kq {

namespace {

constexpr std::int32_t kDefaultIniMargin = 2500;

QString Section(std::string_view name)
{
    // The size is passed along because a string_view need not end in a null character. "A" gives
    // "PrnSettings_A".
    return QStringLiteral("PrnSettings_") + QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString Key(ProfileValue value)
{
    const std::string_view n = ProfileValueName(value);
    return QString::fromLatin1(n.data(), qsizetype(n.size()));
}

bool IsMargin(ProfileValue value)
{
    // Relies on the margins standing together in the enum, from Left to Bottom.
    return value >= ProfileValue::Left && value <= ProfileValue::Bottom;
}

} // namespace

LoadedPrinterProfile LoadPrinterProfileIni(const std::string& iniFile, std::string_view name)
{
    LoadedPrinterProfile loaded;
    QSettings ini(QString::fromStdString(iniFile), QSettings::IniFormat);
    ini.beginGroup(Section(name));
    // A missing section reads as 0 and returns the default profile.
    if (ini.value(Key(ProfileValue::Saved)).toInt() != 1)
        return loaded;
    PrinterProfile& p = loaded.profile;
    p.device = ini.value(Key(ProfileValue::Device)).toString().toStdString();
    p.driver = ini.value(Key(ProfileValue::Driver)).toString().toStdString();
    p.port = ini.value(Key(ProfileValue::Port)).toString().toStdString();
    for (int i = int(ProfileValue::PaperSize); i <= int(ProfileValue::Bottom); ++i) {
        const auto v = ProfileValue(i);
        // The default serves a missing key; text that is no number gives 0, even for a margin.
        ProfileInteger(p, v) = ini.value(Key(v), IsMargin(v) ? kDefaultIniMargin : 0).toInt();
    }
    loaded.stoppedAt = ProfileValue::Count;
    return loaded;
}

void SavePrinterProfileIni(const std::string& iniFile, std::string_view name, const PrinterProfile& profile)
{
    QSettings ini(QString::fromStdString(iniFile), QSettings::IniFormat);
    ini.beginGroup(Section(name));
    ini.setValue(Key(ProfileValue::Device), QString::fromStdString(profile.device));
    ini.setValue(Key(ProfileValue::Driver), QString::fromStdString(profile.driver));
    ini.setValue(Key(ProfileValue::Port), QString::fromStdString(profile.port));
    for (int i = int(ProfileValue::PaperSize); i <= int(ProfileValue::Bottom); ++i)
        ini.setValue(Key(ProfileValue(i)), ProfileInteger(profile, ProfileValue(i)));
    ini.setValue(Key(ProfileValue::Saved), 1);
    ini.endGroup();
    // Writes to the file now.
    ini.sync();
}

} // namespace kq
