/*
 * Checks how the system version and the percentage of free resources decide whether work may go
 * on, and which text the user gets. Each case replaces the system information for one call only,
 * so the cases do not influence each other.
 */
#include "model/u3UtilsSystem.h"

#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

using Action = LowResourcesCheck::Action;

const std::string kFew = "Poche risorse di sistema disponibili. Chiudere qualche applicazione.";
// Built from kFew, which must stay above it: objects in one file are initialised in the order of
// their definitions.
const std::string kAsk = kFew + "\nSe continui, il sistema potrebbe non rispondere. Continui?";

// The guard lives until LowResources has returned, then the previous information applies again.
LowResourcesCheck checkAt(int majorVersion, int freePercent, bool ask)
{
    SystemInfo info = systemInfo();
    info.majorVersion = majorVersion;
    info.freeResourcesPercent = freePercent;
    SystemInfoOverride guard(info);
    EXPECT_EQ(FreeGdiResources(), freePercent);
    return LowResources(ask);
}

TEST(LowResources, Decisions)
{
    struct Case { int major; int free; bool ask; Action action; std::string text; };
    // On version 4, 0 to 4 percent is refused whatever ask says, 5 to 8 leads to a question or,
    // without ask, to a silent refusal, and 9 is enough.
    const Case cases[] = {
        {10, 1, true, Action::Proceed, ""},   // modern systems never run short
        {5, 1, false, Action::Proceed, ""},
        {4, 9, true, Action::Proceed, ""},
        {4, 100, false, Action::Proceed, ""},
        {4, 4, true, Action::Cancel, kFew},
        {4, 0, false, Action::Cancel, kFew},
        {4, 5, true, Action::Ask, kAsk},
        {4, 8, true, Action::Ask, kAsk},
        {4, 7, false, Action::Cancel, ""},    // silently, no box
    };
    for (const Case& c : cases) {
        const LowResourcesCheck r = checkAt(c.major, c.free, c.ask);
        EXPECT_EQ(r.action, c.action) << c.major << " " << c.free << " " << c.ask;
        EXPECT_EQ(r.text, c.text) << c.major << " " << c.free << " " << c.ask;
    }
    EXPECT_EQ(LowResources(true).action, Action::Proceed);
}

TEST(SystemAnswers, FontsAndAbout)
{
    EXPECT_FALSE(IsFontMissing("Nessun font simile"));
    EXPECT_EQ(AboutExtraText(), "");
}

} // namespace
} // namespace kq
