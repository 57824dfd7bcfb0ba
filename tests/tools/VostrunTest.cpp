// The uninstaller run as the writer leaves it to run: it removes what the
// folder's manifest lists and the folders left empty, and refuses "/", the
// home folder and a folder without manifest.
#include "platform/InstallManifest.h"
#include "tests/support/TempConfig.h"

#include <sys/wait.h>

#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using kq::test::TempFolder;

int vostrun(const std::string& folder, const fs::path& home)
{
    const std::string command = "HOME='" + home.string() + "' '" + std::string(KQ_BIN_DIR) + "/vostrun' '" + folder
                                + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(Vostrun, RemovesTheListedFilesAndKeepsTheUsersOwn)
{
    TempFolder work;
    const fs::path folder = work.path() / "quil3pro";
    touch(folder / "writer/bin/app/quorin");
    touch(folder / "data/es_xbk/esempio.xbk");
    kq::AddToManifest(folder, {"writer/bin/app/quorin", "data/es_xbk/esempio.xbk"});
    touch(folder / "data/mia nota.txt");
    EXPECT_EQ(vostrun((folder / "").string(), work.path()), 0);
    EXPECT_FALSE(fs::exists(folder / "writer"));
    EXPECT_FALSE(fs::exists(folder / "data/es_xbk"));
    EXPECT_TRUE(fs::exists(folder / "data/mia nota.txt"));
    EXPECT_FALSE(fs::exists(folder / kq::kManifestName));
}

TEST(Vostrun, RefusesTheRootTheHomeAndAFolderWithoutManifest)
{
    TempFolder work;
    touch(work.path() / "keep.txt");
    kq::AddToManifest(work.path(), {"keep.txt"});
    EXPECT_EQ(vostrun("/", work.path()), 1);
    EXPECT_EQ(vostrun(work.path().string(), work.path()), 1); // the home folder
    touch(work.path() / "other/keep.txt");
    EXPECT_EQ(vostrun((work.path() / "other").string(), work.path() / "elsewhere"), 1);
    EXPECT_TRUE(fs::exists(work.path() / "keep.txt"));
    EXPECT_TRUE(fs::exists(work.path() / "other/keep.txt"));
    EXPECT_EQ(vostrun("", work.path()), 2);
}


TEST(Vostrun, LeavesWhatAFolderMadeALinkPointsTo)
{
    TempFolder work;
    const fs::path folder = work.path() / "quil3pro";
    touch(work.path() / "outside/readme.txt");
    touch(folder / "writer/bin/app/quorin");
    fs::create_directory_symlink("../outside", folder / "docs");
    kq::AddToManifest(folder, {"writer/bin/app/quorin", "docs/readme.txt"});
    EXPECT_EQ(vostrun(folder.string(), work.path()), 0);
    EXPECT_TRUE(fs::exists(work.path() / "outside/readme.txt"));
    EXPECT_FALSE(fs::exists(folder / "writer"));
}

} // namespace
