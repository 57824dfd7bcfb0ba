#pragma once
// The writer's command line: the switch in the first parameter, the document
// the rest names, and the checks made before anything is shown.

#include "platform/SystemInfo.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kq::writer {

// Only these words are switches, in any letter case: "/home/a/b.xbk" is a
// document like any other path.
enum class StartSwitch { None, Init, Deinst, Print, Help };

StartSwitch SwitchOf(std::string_view parameter);

struct StartSwitches {
    StartSwitch first = StartSwitch::None;
    bool hasParams = false; // no splash or tip window when there are any
    std::string document;   // the document to open (UTF-8); empty: the last one, or a new one

    bool installOrUninstall() const { return first == StartSwitch::Init || first == StartSwitch::Deinst; }
    bool install() const { return first == StartSwitch::Init; }
    bool uninstall() const { return first == StartSwitch::Deinst; }
    // /HELP shows the document read-only, without the editing tools.
    bool viewerMode() const { return first == StartSwitch::Help; }
    // "Quorin INST", "Quorin DEINST" or "Quorin FREE!".
    std::string applicationTitle() const;
};

// params are the program's parameters without the program itself. A switch
// takes its document from the parameters after it; without a switch every
// parameter belongs to the document. Parameters are joined by blanks, since
// the shell splits names that hold blanks.
StartSwitches ReadStartSwitches(const std::vector<std::string>& params);

// Parameter start, then each following one after a blank, up to the first
// empty one; empty when start is past the last parameter.
std::string JoinParams(const std::vector<std::string>& params, size_t start);

inline constexpr std::string_view kLowResourcesMessage =
    "Poche risorse di sistema disponibili. Chiudere qualche applicazione.";
inline constexpr std::string_view kReinstallNotice = " Occorre reinstallare.";

// The error to show when the machine is short of resources, or nothing.
// A version above 4 has resources enough; otherwise more than 19 % free.
std::optional<std::string> ResourceGuardMessage(const SystemInfo& system, bool install);

// What ParseStartSwitches runs besides its own checks.
struct StartSteps {
    std::function<void(std::string_view)> showError;
    std::function<bool()> doInit;   // installs under /INIT; false ends the program
    std::function<void()> doDeinst; // uninstalls; its outcome changes nothing here
};

// What is shown while the main window is built: nothing when the program has
// parameters, the tips window when option "tipOfTheDay" is "1", else the about box.
enum class Splash { None, AboutBox, TipWindow };
Splash ChooseSplash(const StartSwitches& switches);

// The resource guard, then the install steps. False: the program ends at once,
// without a window.
bool ParseStartSwitches(const StartSwitches& switches, const SystemInfo& system, const StartSteps& steps);

} // namespace kq::writer
