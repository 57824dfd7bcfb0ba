#pragma once
// Compiling an HTML Help project with the help compiler found on the PATH
// ("chmcmd"). The compiler reports errors in its output while still
// exiting with 0, so the output is what decides.

#include <optional>
#include <string>
#include <vector>

namespace kq {

// What a finished program gave back.
struct ProgramOutput {
    int exitCode = 0;
    std::string output; // standard output and error, UTF-8
};

// Runs a program found on the PATH with its arguments as a list (never
// through a shell) in a working folder and waits for it; nothing when the
// program cannot be found or started.
class ProgramRunner {
public:
    virtual ~ProgramRunner() = default;
    virtual std::optional<ProgramOutput> Run(const std::string& program, const std::vector<std::string>& arguments,
                                             const std::string& workingFolder) = 0;
};

inline constexpr const char* kHtmlHelpCompiler = "chmcmd";

struct HtmlHelpCompileResult {
    bool ok = false;
    // For the information box when not ok (UTF-8).
    std::string message;
    std::string output;
};

// The message when no help compiler is installed.
std::string HelpCompilerNotFoundText();

// Compiles the project file (a UTF-8 path) in its own folder. The files
// stay whatever happens.
HtmlHelpCompileResult CompileHtmlHelp(ProgramRunner& runner, const std::string& projectFile);

} // namespace kq
