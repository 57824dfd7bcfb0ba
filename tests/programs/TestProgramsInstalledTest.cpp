// The outside programs the tests start come from packages scripts/install-deps
// installs, and a missing one fails its test naming the package to install.
#include "tests/support/FileText.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/TempConfig.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The words of the script's `packages=( ... )` list.
std::set<std::string> scriptPackages()
{
    // Three steps up from the fixtures folder: "/r/a/b/c" gives "/r". A trailing slash in
    // KQ_FIXTURES would use up one of the steps.
    const fs::path script = fs::path(KQ_FIXTURES).parent_path().parent_path().parent_path() / "scripts/install-deps";
    const std::string text = kq::test::readFile(script);
    const std::size_t open = text.find("packages=(");
    // The first closing parenthesis ends the list, so one inside it, even in a shell comment,
    // would cut it short.
    const std::size_t close = text.find(')', open);
    std::set<std::string> out;
    // A list that cannot be found gives an empty set, which the caller's size check turns into a
    // failure.
    if (open == std::string::npos || close == std::string::npos)
        return out;
    // "packages=(" is 10 characters long. For "packages=(xvfb xdotool)" open is 0 and close is 22,
    // so 12 characters from position 10 are read, without either parenthesis.
    std::istringstream words(text.substr(open + 10, close - open - 10));
    for (std::string word; words >> word;)
        out.insert(word);
    return out;
}

TEST(TestProgramsInstalled, EveryProgramComesFromAPackageTheInstallScriptInstalls)
{
    const std::set<std::string> packages = scriptPackages();
    ASSERT_GT(packages.size(), 10u);
    for (const auto& [program, package] : kq::test::kTestPrograms)
        EXPECT_TRUE(packages.contains(std::string(package)))
            << program << " comes from " << package << ", which scripts/install-deps does not install";
}

TEST(TestProgramsInstalled, AMissingProgramFailsNamingItsPackage)
{
    kq::test::TempFolder bin;
    const auto place = [&](const char* name, fs::perms mode) {
        std::ofstream(bin.path() / name) << "#!/bin/sh\n";
        fs::permissions(bin.path() / name, mode);
    };
    place("xdotool", fs::perms::owner_all);
    place("xwininfo", fs::perms::owner_read | fs::perms::owner_write); // not executable
    fs::create_directory(bin.path() / "import");                       // a folder, no program
    // Replaces the whole PATH, so programs installed on the machine cannot be found. The search
    // has to pass a folder that does not exist and an empty entry before it reaches bin.
    kq::test::ScopedEnv path("PATH", "/nonexistent::" + bin.path().string());

    EXPECT_TRUE(kq::test::RequirePrograms({"xdotool"}));
    const struct {
        const char* program;
        const char* says;
    } missing[] = {
        {"xwininfo", "xwininfo is not installed: scripts/install-deps installs it with the Debian package x11-utils"},
        {"import", "import is not installed: scripts/install-deps installs it with the Debian package imagemagick"},
        {"xvfb-run", "the Debian package xvfb"},
        {"gimp", "gimp has no package"},
    };
    for (const auto& row : missing) {
        SCOPED_TRACE(row.program);
        // xdotool is present and comes first, so the failure must come from the second name, and
        // the message has to say so.
        const testing::AssertionResult result = kq::test::RequirePrograms({"xdotool", row.program});
        EXPECT_FALSE(result);
        EXPECT_NE(std::string(result.message()).find(row.says), std::string::npos) << result.message();
    }
}

} // namespace
