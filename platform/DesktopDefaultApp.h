#pragma once
// The program the desktop opens a file type with, as `xdg-mime query default`
// answers: the first usable entry of the type in the mimeapps.list files of
// the XDG folders, its desktop entry's Exec value made into an argument list.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// Exec of a desktop entry (its string escapes undone) as an argument list
// with the file put where a %f, %F, %u or %U stands (appended when none
// does), always inside one argument; %% is a percent sign, other field codes
// go. Nothing when the value is empty or badly quoted, or has a file's field
// code inside quotes or joined to a quoted part.
std::optional<std::vector<std::string>> ParseDesktopExec(std::string_view exec, const std::string& file);

// The Exec value of the [Desktop Entry] group of a desktop file's text;
// nothing when it has none.
std::optional<std::string> DesktopEntryExec(std::string_view text);

enum class DefaultAppAnswer {
    Found,    // the argument list is set
    NoDefault, // the type has no default application
    Unusable, // a default is named but its entry is missing or cannot run
};

struct DefaultApp {
    DefaultAppAnswer answer = DefaultAppAnswer::NoDefault;
    std::vector<std::string> command;
};

// The default application of the MIME type, with the file in its arguments.
DefaultApp DefaultApplicationFor(const std::string& mimeType, const std::string& file);

} // namespace kq
