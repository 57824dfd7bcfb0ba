/*
 * Saves and loads a printer profile as separate registry values, with the ProfileValue enum
 * driving both directions. Both loops step through the enum from Device up to Count; the enum
 * value gives the registry name through kNames and the field through ProfileString or
 * ProfileInteger. Loading stops at the first gap and records how far it came, so a caller can tell
 * stored values from defaults.
 */
#include "components/PrinterProfile.h"

#include "platform/Registry.h"

#include <array>
#include <cassert>
#include <type_traits>

namespace kq {

namespace {

// Indexed by ProfileValue, so the order must match the enum. Renaming an entry makes profiles
// already stored stop loading at that value.
constexpr std::array<std::string_view, std::size_t(ProfileValue::Count)> kNames = {
    "device", "driver", "port",
    "dmPaperSize", "dmPaperLength", "dmPaperWidth", "dmOrientation", "dmScale", "dmCopies",
    "dmDefaultSource", "dmPrintQuality", "dmColor", "dmDuplex",
    "Left", "Right", "Top", "Bottom",
    "PrnParsSaved",
};

// The three names of the profile by their value; nullptr for the others.
template <typename Profile>
auto* ProfileString(Profile& profile, ProfileValue value)
{
    using Text = std::conditional_t<std::is_const_v<Profile>, const std::string, std::string>;
    // The null pointer is how the loops tell text values from the rest, so a new text value needs
    // a case here.
    switch (value) {
    case ProfileValue::Device: return static_cast<Text*>(&profile.device);
    case ProfileValue::Driver: return static_cast<Text*>(&profile.driver);
    case ProfileValue::Port: return static_cast<Text*>(&profile.port);
    default: return static_cast<Text*>(nullptr);
    }
}

ProfileValue Next(ProfileValue value)
{
    return ProfileValue(int(value) + 1);
}

} // namespace

std::string_view ProfileValueName(ProfileValue value)
{
    return kNames.at(std::size_t(value));
}

std::int32_t& ProfileInteger(PrinterProfile& profile, ProfileValue value)
{
    DeviceModeFields& m = profile.mode;
    switch (value) {
    case ProfileValue::PaperSize: return m.paperSize;
    case ProfileValue::PaperLength: return m.paperLength;
    case ProfileValue::PaperWidth: return m.paperWidth;
    case ProfileValue::Orientation: return m.orientation;
    case ProfileValue::Scale: return m.scale;
    case ProfileValue::Copies: return m.copies;
    case ProfileValue::DefaultSource: return m.defaultSource;
    case ProfileValue::PrintQuality: return m.printQuality;
    case ProfileValue::Color: return m.color;
    case ProfileValue::Duplex: return m.duplex;
    case ProfileValue::Left: return profile.left;
    case ProfileValue::Right: return profile.right;
    case ProfileValue::Top: return profile.top;
    case ProfileValue::Bottom: return profile.bottom;
    default: break;
    }
    assert(!"not an integer of the profile");
    return profile.left;
}

std::int32_t ProfileInteger(const PrinterProfile& profile, ProfileValue value)
{
    // The mutable overload only selects a field and writes nothing, and the value is copied out,
    // so the const profile is not changed.
    return ProfileInteger(const_cast<PrinterProfile&>(profile), value);
}

std::string PrinterProfileKeyPath(std::string_view regString, std::string_view name)
{
    std::string path(regString);
    // Trailing backslashes go first, so "Software\App" and "Software\App\" lead to the same key.
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    path += "\\PrnSettings_";
    path += name;
    return path;
}

LoadedPrinterProfile LoadPrinterProfile(std::string_view regString, std::string_view name) noexcept
{
    // Declared outside the try block so that what was read before an exception is still returned.
    LoadedPrinterProfile loaded;
    try {
        const RegKey key = RegKey::create(RegRoot::CurrentUser, PrinterProfileKeyPath(regString, name));
        for (ProfileValue v = ProfileValue::Device; v != ProfileValue::Count; v = Next(v)) {
            const std::string_view valueName = ProfileValueName(v);
            if (!key.valueExists(valueName))
                break;
            if (std::string* text = ProfileString(loaded.profile, v))
                *text = key.readString(valueName);
            else if (v == ProfileValue::Saved)
                key.readInteger(valueName); // only its presence matters
            else
                ProfileInteger(loaded.profile, v) = key.readInteger(valueName);
            // Moved on only after the value was read: if reading Port throws, stoppedAt stays at
            // Port and has(Port) is false.
            loaded.stoppedAt = Next(v);
        }
    } catch (const std::exception&) {
        // Settings that cannot be read leave the printer as it is.
    }
    return loaded;
}

void SavePrinterProfile(std::string_view regString, std::string_view name, const PrinterProfile& profile)
{
    RegKey key = RegKey::create(RegRoot::CurrentUser, PrinterProfileKeyPath(regString, name));
    // Saved comes last in the enum, so when a first save breaks off with an exception the mark is
    // absent and has(Saved) is false on loading.
    for (ProfileValue v = ProfileValue::Device; v != ProfileValue::Count; v = Next(v)) {
        const std::string_view valueName = ProfileValueName(v);
        if (const std::string* text = ProfileString(profile, v))
            key.writeString(valueName, *text);
        else if (v == ProfileValue::Saved)
            key.writeInteger(valueName, 1);
        else
            key.writeInteger(valueName, ProfileInteger(profile, v));
    }
}

} // namespace kq
