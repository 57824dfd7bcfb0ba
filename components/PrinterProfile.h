#pragma once
// A named printer profile: the printer, the main fields of its device mode and
// the four page margins, kept in the current user's registry under
// "<regString>\PrnSettings_<name>".

#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

// The device-mode fields a profile keeps, with the values the system uses.
struct DeviceModeFields {
    std::int32_t paperSize = 0;    // paper code; 0 or kPaperUser: width and length below
    std::int32_t paperLength = 0;  // tenths of a millimetre
    std::int32_t paperWidth = 0;   // tenths of a millimetre
    std::int32_t orientation = 0;  // kOrientationPortrait or kOrientationLandscape
    std::int32_t scale = 100;      // per cent; kept only
    std::int32_t copies = 1;
    std::int32_t defaultSource = kSourceAuto; // paper bin; kept only
    std::int32_t printQuality = 0; // dots per inch when positive
    std::int32_t color = 0;        // kColorMonochrome or kColorColor
    std::int32_t duplex = 0;       // kDuplexSimplex, kDuplexVertical or kDuplexHorizontal

    static constexpr std::int32_t kPaperUser = 256;
    static constexpr std::int32_t kOrientationPortrait = 1;
    static constexpr std::int32_t kOrientationLandscape = 2;
    static constexpr std::int32_t kSourceAuto = 7;
    static constexpr std::int32_t kColorMonochrome = 1;
    static constexpr std::int32_t kColorColor = 2;
    static constexpr std::int32_t kDuplexSimplex = 1;
    static constexpr std::int32_t kDuplexVertical = 2;   // long side
    static constexpr std::int32_t kDuplexHorizontal = 3; // short side

    bool operator==(const DeviceModeFields&) const = default;
};

struct PrinterProfile {
    std::string device; // printer name; empty: the PDF output
    std::string driver;
    std::string port;
    DeviceModeFields mode;
    std::int32_t left = 0, right = 0, top = 0, bottom = 0; // margins, in the dialog's unit

    bool operator==(const PrinterProfile&) const = default;
};

// The profile's values in the order they are written and read.
enum class ProfileValue {
    Device, Driver, Port,
    PaperSize, PaperLength, PaperWidth, Orientation, Scale, Copies, DefaultSource,
    PrintQuality, Color, Duplex,
    Left, Right, Top, Bottom,
    Saved,
    Count
};

std::string_view ProfileValueName(ProfileValue value);

// A profile as far as it could be read: values before `stoppedAt` hold what
// was stored, the others their defaults.
struct LoadedPrinterProfile {
    PrinterProfile profile;
    ProfileValue stoppedAt = ProfileValue::Device;

    bool has(ProfileValue value) const { return value < stoppedAt; }
};

// "<regString>\PrnSettings_<name>" below HKEY_CURRENT_USER.
std::string PrinterProfileKeyPath(std::string_view regString, std::string_view name);

// Opens the profile's key, creating it when missing, and reads the values in
// order until one is missing or unreadable. Registry errors end the reading
// quietly: a profile never saved reads nothing.
LoadedPrinterProfile LoadPrinterProfile(std::string_view regString, std::string_view name) noexcept;

// Writes every value in order, the saved mark last. Throws RegistryAccessError.
void SavePrinterProfile(std::string_view regString, std::string_view name, const PrinterProfile& profile);

// Integer fields of a profile by their value (not for the three names or Saved).
std::int32_t& ProfileInteger(PrinterProfile& profile, ProfileValue value);
std::int32_t ProfileInteger(const PrinterProfile& profile, ProfileValue value);

} // namespace kq
