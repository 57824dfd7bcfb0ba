/*
 * Judges from the platform layer's system version and resource figure whether a command may go on,
 * and hands back a verdict with its message.
 */
#include "model/u3UtilsSystem.h"

#include "platform/SystemInfo.h"

namespace kq {

namespace {

constexpr int kThreshold = 5;
constexpr const char* kFewResources = "Poche risorse di sistema disponibili. Chiudere qualche applicazione.";

} // namespace

int FreeGdiResources()
{
    return systemInfo().freeResourcesPercent;
}

LowResourcesCheck LowResources(bool ask)
{
    using Action = LowResourcesCheck::Action;
    // Only the old 16-bit resource heaps could run out.
    if (systemInfo().majorVersion >= 5)
        return {};
    const int free = FreeGdiResources();
    // With the threshold at 5, 9 per cent or more proceeds, 5 to 8 depends on ask, and less than 5
    // cancels whatever ask says.
    if (free >= kThreshold + 4)
        return {};
    if (free < kThreshold)
        return {Action::Cancel, kFewResources};
    // The empty text makes the caller cancel silently.
    if (!ask)
        return {Action::Cancel, {}};
    return {Action::Ask, std::string(kFewResources) + "\nSe continui, il sistema potrebbe non rispondere. Continui?"};
}

bool IsFontMissing(std::string_view)
{
    return false;
}

std::string AboutExtraText()
{
    return {};
}

} // namespace kq
