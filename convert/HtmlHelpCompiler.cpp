/*
 * Runs the help compiler through a ProgramRunner in the project's folder and turns its exit code
 * and output into a result with a message for the user.
 */
#include "convert/HtmlHelpCompiler.h"

#include <filesystem>

namespace kq {

namespace {

constexpr const char* kInstallHelpAddress = "https://packages.debian.org/stable/fp-utils";

bool reportsError(const std::string& output)
{
    // Case matters: "Error" matches anywhere, also inside "Errors", while the small form needs its
    // colon, so "0 errors" is no failure.
    return output.find("Error") != std::string::npos || output.find("error:") != std::string::npos;
}

} // namespace

std::string HelpCompilerNotFoundText()
{
    return std::string("Help compiler non trovato. Consultare ") + kInstallHelpAddress
           + " per sapere come si pu\u00f2 installare correttamente.";
}

HtmlHelpCompileResult CompileHtmlHelp(ProgramRunner& runner, const std::string& projectFile)
{
    const std::filesystem::path project(projectFile);
    // A bare file name has no parent path, so the current folder stands in.
    const std::string folder = project.has_parent_path() ? project.parent_path().string() : std::string(".");
    const std::optional<ProgramOutput> run =
        runner.Run(kHtmlHelpCompiler, {project.filename().string()}, folder);
    HtmlHelpCompileResult result;
    if (!run) {
        result.message = HelpCompilerNotFoundText();
        return result;
    }
    result.output = run->output;
    result.ok = run->exitCode == 0 && !reportsError(run->output);
    if (!result.ok)
        result.message = run->output.empty() ? std::string("Errore del help compiler.") : run->output;
    return result;
}

} // namespace kq
