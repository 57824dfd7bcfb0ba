#pragma once
// The printer profile in an INI file, section "PrnSettings_<name>", for
// dialogs given an INI file instead of a registry path.

#include "components/PrinterProfile.h"

#include <string>
#include <string_view>

namespace kq {

// Nothing is read unless the section says it was saved; then every value is
// read, integers defaulting to 0 and margins to 2500.
LoadedPrinterProfile LoadPrinterProfileIni(const std::string& iniFile, std::string_view name);

void SavePrinterProfileIni(const std::string& iniFile, std::string_view name, const PrinterProfile& profile);

} // namespace kq
