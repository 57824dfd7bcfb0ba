/*
 * Interprets stored option texts as flags or numbers, taking the rule and the default from the
 * setting.
 */
#include "model/StoredSetting.h"

#include <charconv>

namespace kq {

bool FlagReads(const StoredSetting& setting, std::string_view stored)
{
    return setting.reading == SettingReading::OnUnless0 ? stored != "0" : stored == "1";
}

int NumberReads(const StoredSetting& setting, std::string_view stored)
{
    int value = 0;
    const char* end = stored.data() + stored.size();
    const auto [ptr, ec] = std::from_chars(stored.data(), end, value);
    // The number must use up the whole text: "12" gives 12, while "12x", "" and a value too large
    // for int give the default.
    if (stored.empty() || ec != std::errc() || ptr != end)
        return setting.defaultNumber;
    return value;
}

} // namespace kq
