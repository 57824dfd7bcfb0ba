/*
 * Runs tables of command lines through the start-up parsing, the resource guard and the choice of
 * splash. ReadStartSwitches turns the parameter list into a StartSwitches value, which then goes
 * either to ParseStartSwitches, with a SystemInfo and a set of StartSteps callbacks, or to
 * ChooseSplash. The callbacks are lambdas that note their calls, so nothing is installed here.
 * Only the splash test writes options, and it does so with a TempConfig alive.
 */
#include "writer/StartSwitches.h"

#include "model/u3UtilsOptions.h"
#include "tests/support/TempConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq::writer {
namespace {

TEST(StartSwitches, ReadsCommandLine)
{
    struct Case {
        std::vector<std::string> params;
        StartSwitch first;
        std::string document;
        std::string title;
    };
    // After a recognised switch the document is the rest joined by blanks, so {"/Init", "a",
    // "b.xbk"} gives "a b.xbk". Without one the first parameter belongs to the document too.
    // Deinst is the exception: its "x.xbk" is dropped.
    const std::vector<Case> cases = {
        {{}, StartSwitch::None, "", "Quorin FREE!"},
        {{"/deinst"}, StartSwitch::Deinst, "", "Quorin DEINST"}, // any letter case
        {{"/DEINST", "x.xbk"}, StartSwitch::Deinst, "", "Quorin DEINST"},
        {{"/Init", "a", "b.xbk"}, StartSwitch::Init, "a b.xbk", "Quorin INST"},
        {{"/PRINT", "libro.xbk"}, StartSwitch::Print, "libro.xbk", "Quorin FREE!"},
        {{"/PRINT"}, StartSwitch::Print, "", "Quorin FREE!"},
        {{"/HELP", "a", "b.xbk"}, StartSwitch::Help, "a b.xbk", "Quorin FREE!"},
        {{"a", "b.xbk"}, StartSwitch::None, "a b.xbk", "Quorin FREE!"},
        {{"/home/a/b.xbk"}, StartSwitch::None, "/home/a/b.xbk", "Quorin FREE!"}, // a path, not a switch
        {{"/home/a", "b.xbk"}, StartSwitch::None, "/home/a b.xbk", "Quorin FREE!"},
        {{"/HELPME", "x"}, StartSwitch::None, "/HELPME x", "Quorin FREE!"},
        {{"/help/", "x"}, StartSwitch::None, "/help/ x", "Quorin FREE!"},
    };
    for (const Case& c : cases) {
        const StartSwitches s = ReadStartSwitches(c.params);
        // The expectations do not stop the loop, so each failure has to name its row by its
        // parameters.
        const std::string what = testing::PrintToString(c.params);
        EXPECT_EQ(s.first, c.first) << what;
        EXPECT_EQ(s.document, c.document) << what;
        EXPECT_EQ(s.applicationTitle(), c.title) << what;
        EXPECT_EQ(s.hasParams, !c.params.empty()) << what;
        EXPECT_EQ(s.viewerMode(), c.first == StartSwitch::Help) << what;
        EXPECT_EQ(s.installOrUninstall(), c.first == StartSwitch::Init || c.first == StartSwitch::Deinst) << what;
    }
}

TEST(StartSwitches, JoinsParams)
{
    // The empty element at index 3 ends a join that started before it. A join that starts on it
    // goes on: it adds no text, then the blank, then "dopo".
    const std::vector<std::string> params = {"/HELP", "il", "mio libro.xbk", "", "dopo"};
    EXPECT_EQ(JoinParams(params, 0), "/HELP il mio libro.xbk"); // up to the first empty one
    EXPECT_EQ(JoinParams(params, 1), "il mio libro.xbk");
    EXPECT_EQ(JoinParams(params, 3), " dopo");
    EXPECT_EQ(JoinParams(params, 4), "dopo");
    EXPECT_EQ(JoinParams(params, 5), "");
    EXPECT_EQ(JoinParams({}, 0), "");
}

TEST(StartSwitches, ResourceGuard)
{
    struct Case {
        std::vector<std::string> params;
        int version;
        int freePercent;
        bool goesOn;
        std::string error;
    };
    const std::string low = "Poche risorse di sistema disponibili. Chiudere qualche applicazione.";
    // For version 4 the limit lies between 19, which is refused, and 20, which goes on. Only /INIT
    // adds the advice to reinstall.
    const std::vector<Case> cases = {
        {{"/INIT"}, 4, 10, false, low + " Occorre reinstallare."},
        {{}, 4, 10, false, low},
        {{}, 4, 19, false, low},
        {{}, 4, 20, true, ""},
        {{"/INIT"}, 5, 0, true, ""}, // a modern version is never short of resources
        {{}, 10, 100, true, ""},
    };
    for (const Case& c : cases) {
        SystemInfo system;
        system.majorVersion = c.version;
        system.freeResourcesPercent = c.freePercent;
        std::vector<std::string> errors;
        int inits = 0;
        // The third step, the uninstall, stays an empty function, so no row here may carry
        // /DEINST. The install step answers true, which leaves the guard alone to decide the
        // result.
        const StartSteps steps{[&](std::string_view t) { errors.emplace_back(t); }, [&] { ++inits; return true; }, {}};
        EXPECT_EQ(ParseStartSwitches(ReadStartSwitches(c.params), system, steps), c.goesOn);
        // Whole lists are compared, so a failed guard must report exactly one message and a passed
        // one none.
        EXPECT_EQ(errors, c.goesOn ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_EQ(inits, c.goesOn ? 1 : 0); // nothing is installed on a machine that failed
    }
}

TEST(StartSwitches, InstallStepsDecide)
{
    std::vector<std::string> order;
    // The error step is empty, so a default SystemInfo must get past the guard without a message.
    // The install step answers false, yet the uninstall step is still expected to run after it.
    StartSteps steps{{}, [&] { order.push_back("init"); return false; }, [&] { order.push_back("deinst"); }};
    EXPECT_FALSE(ParseStartSwitches(ReadStartSwitches({"/DEINST"}), SystemInfo{}, steps));
    EXPECT_THAT(order, testing::ElementsAre("init", "deinst"));
    // The lambdas hold this vector by reference, so it is emptied for the second run and not
    // replaced.
    order.clear();
    steps.doInit = [&] { order.push_back("init"); return true; };
    EXPECT_TRUE(ParseStartSwitches(ReadStartSwitches({"a.xbk"}), SystemInfo{}, steps));
    EXPECT_THAT(order, testing::ElementsAre("init")); // no uninstall without its switch
}

TEST(StartSwitches, SplashOnlyWithoutParams)
{
    test::TempConfig config;
    EXPECT_EQ(ChooseSplash(ReadStartSwitches({})), Splash::AboutBox); // "tipOfTheDay" absent
    EXPECT_EQ(ChooseSplash(ReadStartSwitches({"a.xbk"})), Splash::None);
    WriteOption("TipOfTheDay", "1"); // value names ignore case
    EXPECT_EQ(ChooseSplash(ReadStartSwitches({})), Splash::TipWindow);
    EXPECT_EQ(ChooseSplash(ReadStartSwitches({"/PRINT"})), Splash::None);
    // A stored "0" counts the same as an absent option.
    WriteOption("tipOfTheDay", "0");
    EXPECT_EQ(ChooseSplash(ReadStartSwitches({})), Splash::AboutBox);
}

} // namespace
} // namespace kq::writer
