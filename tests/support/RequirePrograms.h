#pragma once
// The outside programs the tests start all come from scripts/install-deps: one
// that is missing is a missing install step, so the test fails and names the
// package instead of skipping.
//   ASSERT_TRUE(kq::test::RequirePrograms({"xvfb-run", "xdotool"}));

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

namespace kq::test {

// Each program a test starts, with the Debian package that holds it.
inline constexpr std::pair<std::string_view, std::string_view> kTestPrograms[] = {
    {"xvfb-run", "xvfb"},
    {"xdotool", "xdotool"},
    {"import", "imagemagick"},
    {"convert", "imagemagick"},
    {"xwininfo", "x11-utils"},
    {"xmllint", "libxml2-utils"},
    {"pdfinfo", "poppler-utils"},
    {"pdftotext", "poppler-utils"},
    {"pdftoppm", "poppler-utils"},
    {"soffice", "libreoffice-writer-nogui"},
    {"pandoc", "pandoc"},
    {"chmcmd", "fp-utils"},
    {"chmls", "fp-utils"},
    {"desktop-file-validate", "desktop-file-utils"},
    {"xdg-mime", "xdg-utils"},
    {"unzip", "unzip"},
    {"python3", "python3"},
};

inline std::string_view PackageOfProgram(std::string_view program)
{
    for (const auto& [name, package] : kTestPrograms)
        if (name == program)
            return package;
    return {};
}

// Found on the PATH as an executable file; without Qt, so the core's tests use it too.
inline bool ProgramOnPath(std::string_view program)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (folder.empty())
            continue;
        const std::filesystem::path file = std::filesystem::path(folder) / program;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// Success when every program is on the PATH; otherwise which are missing and
// the package to install for each.
inline ::testing::AssertionResult RequirePrograms(std::initializer_list<std::string_view> programs)
{
    std::string missing;
    for (std::string_view program : programs) {
        const std::string_view package = PackageOfProgram(program);
        if (package.empty())
            return ::testing::AssertionFailure() << program << " has no package in kTestPrograms";
        if (!ProgramOnPath(program))
            missing += (missing.empty() ? "" : "\n") + std::string(program)
                + " is not installed: scripts/install-deps installs it with the Debian package " + std::string(package);
    }
    if (missing.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << missing;
}

} // namespace kq::test
