/*
 * Turns the program's parameters into a StartSwitches value and makes the start-up decisions that
 * depend on it. ReadStartSwitches comes first; its result then feeds ParseStartSwitches, which may
 * end the program, and ChooseSplash. Installing, uninstalling and showing errors are callbacks in
 * StartSteps, so the code here opens no window itself.
 */
#include "writer/StartSwitches.h"

#include "model/u3UtilsOptions.h"

#include <array>
#include <utility>

namespace kq::writer {

namespace {

// Folds only a, so b must already be in upper case; letters outside ASCII have to match byte for
// byte.
bool equalsAsciiNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != b[i])
            return false;
    }
    return true;
}

constexpr int kMinModernVersion = 5;
constexpr int kMinFreeResourcesPercent = 20;

} // namespace

StartSwitch SwitchOf(std::string_view parameter)
{
    static constexpr std::array<std::pair<std::string_view, StartSwitch>, 4> kSwitches = {{
        {"/INIT", StartSwitch::Init},
        {"/DEINST", StartSwitch::Deinst},
        {"/PRINT", StartSwitch::Print},
        {"/HELP", StartSwitch::Help},
    }};
    for (const auto& [word, sw] : kSwitches)
        if (equalsAsciiNoCase(parameter, word))
            return sw;
    return StartSwitch::None;
}

std::string StartSwitches::applicationTitle() const
{
    if (install())
        return "Quorin INST";
    if (uninstall())
        return "Quorin DEINST";
    return "Quorin FREE!";
}

std::string JoinParams(const std::vector<std::string>& params, size_t start)
{
    if (start >= params.size())
        return {};
    std::string joined = params[start];
    // "my" and "book.xbk" become "my book.xbk"; an empty parameter ends the name even when others
    // follow it.
    for (size_t i = start + 1; i < params.size() && !params[i].empty(); ++i) {
        joined += ' ';
        joined += params[i];
    }
    return joined;
}

StartSwitches ReadStartSwitches(const std::vector<std::string>& params)
{
    StartSwitches switches;
    switches.hasParams = !params.empty();
    if (params.empty())
        return switches;
    switches.first = SwitchOf(params.front());
    switch (switches.first) {
    case StartSwitch::None:
        switches.document = JoinParams(params, 0);
        break;
    case StartSwitch::Deinst:
        break; // the uninstaller opens no document
    // Init, Print and Help: the switch itself is parameter 0, so the document starts at 1 and is
    // empty when nothing follows.
    default:
        switches.document = JoinParams(params, 1);
        break;
    }
    return switches;
}

std::optional<std::string> ResourceGuardMessage(const SystemInfo& system, bool install)
{
    // Either condition is enough: version 4 with 20 % free passes, with 19 % it gets the message.
    if (system.majorVersion >= kMinModernVersion || system.freeResourcesPercent >= kMinFreeResourcesPercent)
        return std::nullopt;
    std::string message(kLowResourcesMessage);
    if (install)
        message += kReinstallNotice;
    return message;
}

Splash ChooseSplash(const StartSwitches& switches)
{
    if (switches.hasParams)
        return Splash::None;
    return ReadOption("tipOfTheDay") == "1" ? Splash::TipWindow : Splash::AboutBox;
}

bool ParseStartSwitches(const StartSwitches& switches, const SystemInfo& system, const StartSteps& steps)
{
    // Comes before the steps, so nothing is installed or uninstalled once the guard has refused.
    if (const std::optional<std::string> message = ResourceGuardMessage(system, switches.install())) {
        if (steps.showError)
            steps.showError(*message);
        return false;
    }
    // Called whatever the switch is; without a callback the start goes on.
    const bool result = steps.doInit ? steps.doInit() : true;
    // Runs even when doInit answered false, and leaves the result as it is.
    if (switches.uninstall() && steps.doDeinst)
        steps.doDeinst();
    return result;
}

} // namespace kq::writer
