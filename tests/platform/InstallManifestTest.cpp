// The install manifest: removal goes by what it lists, never further.
#include "platform/InstallManifest.h"
#include "tests/support/TempConfig.h"

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using kq::test::ScopedEnv;
using kq::test::TempFolder;

// The parent folders come first, since ofstream creates none and would fail without a word.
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
    // The last two names lead out of the folder and do not come back from ReadManifest. The second
    // call adds a name already listed, which must not appear twice.
    kq::AddToManifest(folder, {"writer/bin/app/quorin", "writer/bin/app/vostrun", "data/a.txt", "../fuori", "/etc/x"});
    kq::AddToManifest(folder, {"data/a.txt"});
    EXPECT_EQ(kq::ReadManifest(folder),
              (std::vector<std::string>{"writer/bin/app/quorin", "writer/bin/app/vostrun", "data/a.txt"}));
    // Lies exactly where "../fuori" would lead, so following that name would destroy it.
    touch(work.path() / "fuori");

    const std::vector<fs::path> stayed = kq::RemoveListedFiles(folder);
    EXPECT_FALSE(fs::exists(folder / "writer"));
    EXPECT_FALSE(fs::exists(folder / "data"));
    EXPECT_FALSE(fs::exists(folder / kq::kManifestName));
    EXPECT_TRUE(fs::exists(folder / "nota/mia.txt")); // the user's note stays, with its folder
    EXPECT_TRUE(fs::exists(work.path() / "fuori"));
    // The report holds what was meant to go but could not: just the folder, kept by the unlisted
    // note. The note itself is not reported.
    EXPECT_EQ(stayed, std::vector<fs::path>{folder});
}

TEST(InstallManifest, TheRootTheHomeAndAFolderWithoutManifestAreProtected)
{
    TempFolder work;
    const ScopedEnv home("HOME", work.path().string());
    // Gives the home folder a manifest, so that being the home is the only ground left for
    // protecting it.
    kq::AddToManifest(work.path(), {"x"});
    EXPECT_TRUE(kq::IsProtectedFolder(work.path()));
    EXPECT_TRUE(kq::IsProtectedFolder("/"));
    EXPECT_TRUE(kq::IsProtectedFolder(work.path() / "none"));
    kq::AddToManifest(work.path() / "sub", {"x"});
    EXPECT_FALSE(kq::IsProtectedFolder(work.path() / "sub"));
    // Appending "" adds a trailing separator, which must not change the verdict on the same
    // folder.
    EXPECT_FALSE(kq::IsProtectedFolder(work.path() / "sub" / ""));
}

TEST(InstallManifest, SafeNames)
{
    for (const char* ok : {"a", "a b.xbk", "d/e/f"})
        EXPECT_TRUE(kq::IsSafeRelativeName(ok)) << ok;
    // The rule goes by the form of the name, not by where it ends up: "a/../b" stays inside and is
    // refused all the same, as are empty parts and backslashes.
    for (const char* bad : {"", ".", "..", "../x", "a/../b", "/a", "a//b", "a\\b", "a/"})
        EXPECT_FALSE(kq::IsSafeRelativeName(bad)) << bad;
}


// A listed name whose way passes a folder that has become a link to
// elsewhere: the entry is skipped and reported, what lies there stays.
struct LinkedWayCase {
    const char* name;
    std::string listed;
    std::string link;    // the folder made a link to "../fuori"
    std::string outside; // the file (or, ending in "/", the empty folder) there
};

TEST(InstallManifest, NothingIsRemovedThroughAFolderThatIsALink)
{
    const LinkedWayCase cases[] = {
        {"first folder", "docs/readme.txt", "docs", "readme.txt"},
        {"deeper folder", "a/docs/readme.txt", "a/docs", "readme.txt"},
        {"empty folder left behind", "docs/sub/x.txt", "docs", "sub/"},
    };
    for (const LinkedWayCase& c : cases) {
        TempFolder work;
        const fs::path folder = work.path() / "ebooks";
        const fs::path outside = work.path() / "fuori";
        fs::create_directories(outside);
        // In the third case only the empty folder fuori/sub exists and x.txt does not, so the
        // danger lies in the clearing of empty folders after the files.
        if (c.outside.ends_with('/'))
            fs::create_directories(outside / c.outside);
        else
            touch(outside / c.outside);
        // Listed and reached without a link: it must still go, so a skipped entry does not end the
        // removal.
        touch(folder / "velmar");
        fs::create_directories((folder / c.link).parent_path());
        // A relative target counts from the folder that holds the link: "../fuori" for docs,
        // "../../fuori" for a/docs. That folder must exist before the link can be made.
        fs::create_directory_symlink(fs::relative(outside, (folder / c.link).parent_path()), folder / c.link);
        kq::AddToManifest(folder, {"velmar", c.listed});

        const std::vector<fs::path> stayed = kq::RemoveListedFiles(folder);
        EXPECT_TRUE(fs::exists(outside / c.outside)) << c.name;
        EXPECT_FALSE(fs::exists(folder / "velmar")) << c.name;
        EXPECT_TRUE(fs::is_symlink(folder / c.link)) << c.name;
        // The link is still inside, so the folder cannot go and is reported.
        EXPECT_NE(std::find(stayed.begin(), stayed.end(), folder), stayed.end()) << c.name;
        // Only where a file really lies behind the link is the listed name itself expected in the
        // report.
        if (!c.outside.ends_with('/')) {
            EXPECT_NE(std::find(stayed.begin(), stayed.end(), folder / c.listed), stayed.end()) << c.name;
        }
    }
}

TEST(InstallManifest, RemovesInsideTheFolderOnlyThroughRealFolders)
{
    TempFolder work;
    const fs::path folder = work.path() / "ebooks";
    touch(folder / "sub/a.xbk");
    touch(work.path() / "fuori/a.xbk");
    fs::create_directory_symlink("../fuori", folder / "via");
    fs::create_symlink("../fuori/a.xbk", folder / "link.xbk");
    // The file exists and the name has no "..", yet the way to it passes the link `via`. The last
    // argument says whether a folder is to be removed instead of a file.
    EXPECT_FALSE(kq::RemoveInsideFolder(folder, "via/a.xbk", false));
    EXPECT_FALSE(kq::RemoveInsideFolder(folder, "sub", false)); // a folder, not a file
    EXPECT_FALSE(kq::RemoveInsideFolder(folder, "../fuori/a.xbk", false));
    EXPECT_TRUE(kq::RemoveInsideFolder(folder, "link.xbk", false)); // the link goes, not what it names
    EXPECT_TRUE(kq::RemoveInsideFolder(folder, "sub/a.xbk", false));
    // Works only after the line above, which took the one file that `sub` held.
    EXPECT_TRUE(kq::RemoveInsideFolder(folder, "sub", true));
    EXPECT_TRUE(fs::exists(work.path() / "fuori/a.xbk"));
    EXPECT_FALSE(fs::exists(folder / "sub"));
    EXPECT_FALSE(fs::is_symlink(folder / "link.xbk"));
}

} // namespace
