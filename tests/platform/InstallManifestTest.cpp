// The install manifest: removal goes by what it lists, never further.
#include "platform/InstallManifest.h"
#include "tests/support/TempConfig.h"

#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using kq::test::ScopedEnv;
using kq::test::TempFolder;

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(InstallManifest, RemovesTheListedFilesThenTheFoldersLeftEmpty)
{
    TempFolder work;
    const fs::path folder = work.path() / "quil3pro";
    for (const char* name : {"writer/bin/app/quorin", "writer/bin/app/vostrun", "data/a.txt", "nota/mia.txt"})
        touch(folder / name);
    kq::AddToManifest(folder, {"writer/bin/app/quorin", "writer/bin/app/vostrun", "data/a.txt", "../fuori", "/etc/x"});
    kq::AddToManifest(folder, {"data/a.txt"});
    EXPECT_EQ(kq::ReadManifest(folder),
              (std::vector<std::string>{"writer/bin/app/quorin", "writer/bin/app/vostrun", "data/a.txt"}));
    touch(work.path() / "fuori");

    const std::vector<fs::path> stayed = kq::RemoveListedFiles(folder);
    EXPECT_FALSE(fs::exists(folder / "writer"));
    EXPECT_FALSE(fs::exists(folder / "data"));
    EXPECT_FALSE(fs::exists(folder / kq::kManifestName));
    EXPECT_TRUE(fs::exists(folder / "nota/mia.txt")); // the user's note stays, with its folder
    EXPECT_TRUE(fs::exists(work.path() / "fuori"));
    EXPECT_EQ(stayed, std::vector<fs::path>{folder});
}

TEST(InstallManifest, TheRootTheHomeAndAFolderWithoutManifestAreProtected)
{
    TempFolder work;
    const ScopedEnv home("HOME", work.path().string());
    kq::AddToManifest(work.path(), {"x"});
    EXPECT_TRUE(kq::IsProtectedFolder(work.path()));
    EXPECT_TRUE(kq::IsProtectedFolder("/"));
    EXPECT_TRUE(kq::IsProtectedFolder(work.path() / "none"));
    kq::AddToManifest(work.path() / "sub", {"x"});
    EXPECT_FALSE(kq::IsProtectedFolder(work.path() / "sub"));
    EXPECT_FALSE(kq::IsProtectedFolder(work.path() / "sub" / ""));
}

TEST(InstallManifest, SafeNames)
{
    for (const char* ok : {"a", "a b.xbk", "d/e/f"})
        EXPECT_TRUE(kq::IsSafeRelativeName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "../x", "a/../b", "/a", "a//b", "a\\b", "a/"})
        EXPECT_FALSE(kq::IsSafeRelativeName(bad)) << bad;
}

} // namespace
