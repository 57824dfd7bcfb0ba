// The uninstaller run as the writer leaves it to run: it removes what the
// folder's manifest lists, the folders left empty and an association naming
// the program removed, and refuses "/", the home folder and a folder
// without manifest.
#include "platform/FileAssociation.h"
#include "platform/InstallManifest.h"
#include "platform/Registry.h"
#include "tests/support/TempConfig.h"

#include <sys/wait.h>

#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using kq::test::ScopedEnv;
using kq::test::TempFolder;

// Run with the desktop's folders and the settings in home.
int vostrun(const std::string& folder, const fs::path& home)
{
    // Each path stands in single quotes, so a blank in it reaches the program intact, but a path
    // with a single quote in it would end the quoting early. The variables are set for this one
    // command only and leave the test's own environment as it was.
    const std::string command = "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string()
                                + "' XDG_CONFIG_HOME='" + (home / "config").string() + "' KQ_CONFIG_ROOT='"
                                + (home / "config" / "KQ").string() + "' '" + std::string(KQ_BIN_DIR) + "/vostrun' '"
                                + folder + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    // A run ended by a signal gives -1, which matches none of the statuses the tests expect (0, 1
    // or 2).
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
    // Written after the manifest and not listed in it, this file must survive, and it keeps "data"
    // from being empty while "data/es_xbk" beside it goes.
    touch(folder / "data/mia nota.txt");
    // Appending an empty name gives the path a trailing slash, so this run also covers a folder
    // passed as "quil3pro/".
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
    // With a manifest in place, the refusal of this folder below can't be put down to a missing
    // one.
    kq::AddToManifest(work.path(), {"keep.txt"});
    EXPECT_EQ(vostrun("/", work.path()), 1);
    EXPECT_EQ(vostrun(work.path().string(), work.path()), 1); // the home folder
    touch(work.path() / "other/keep.txt");
    // The home passed here is another folder, which leaves the lack of a manifest as the reason to
    // refuse.
    EXPECT_EQ(vostrun((work.path() / "other").string(), work.path() / "elsewhere"), 1);
    EXPECT_TRUE(fs::exists(work.path() / "keep.txt"));
    EXPECT_TRUE(fs::exists(work.path() / "other/keep.txt"));
    // An empty folder argument ends with 2, apart from the 1 of a refused folder.
    EXPECT_EQ(vostrun("", work.path()), 2);
}


TEST(Vostrun, LeavesWhatAFolderMadeALinkPointsTo)
{
    TempFolder work;
    const fs::path folder = work.path() / "quil3pro";
    touch(work.path() / "outside/readme.txt");
    touch(folder / "writer/bin/app/quorin");
    // The link's target is resolved from the folder holding the link, so "../outside" is the
    // "outside" beside quil3pro. The touch above has already created that holding folder.
    fs::create_directory_symlink("../outside", folder / "docs");
    // Through the link, "docs/readme.txt" names outside/readme.txt, which a removal that simply
    // followed the listed path would delete.
    kq::AddToManifest(folder, {"writer/bin/app/quorin", "docs/readme.txt"});
    EXPECT_EQ(vostrun(folder.string(), work.path()), 0);
    EXPECT_TRUE(fs::exists(work.path() / "outside/readme.txt"));
    EXPECT_FALSE(fs::exists(folder / "writer"));
}

// The writer's association of its documents goes with the writer; one
// naming a program still there stays.
TEST(Vostrun, TheAssociationNamingTheRemovedWriterGoes)
{
    TempFolder work;
    // The association calls below run in this process, so it needs the same three folders that
    // vostrun() hands to the uninstaller; otherwise the two would look at different settings.
    const ScopedEnv data("XDG_DATA_HOME", (work.path() / "data").string());
    const ScopedEnv config("XDG_CONFIG_HOME", (work.path() / "config").string());
    const ScopedEnv registry("KQ_CONFIG_ROOT", (work.path() / "config" / "KQ").string());
    const fs::path folder = work.path() / "quil3pro";
    const fs::path writer = folder / "writer/bin/app/quorin";
    const fs::path reader = work.path() / "ebooks" / "velmar";
    touch(writer);
    touch(reader);
    kq::AddToManifest(folder, {"writer/bin/app/quorin"});
    const auto associate = [](const fs::path& program) {
        kq::RegisterAssociation({".xbk", "application/x-xbk", "Quil hypertext", program.filename().string(), program,
                                 program, true});
    };

    // Another program's association is left as it is.
    associate(reader);
    // Kept to compare with the answer after the run, so the check doesn't depend on how the
    // program is written in it.
    const std::string readerOwns = kq::AssociatedProgram(".xbk", "application/x-xbk");
    kq::AddToManifest(work.path() / "altro", {"x"});
    touch(work.path() / "altro" / "x");
    EXPECT_EQ(vostrun((work.path() / "altro").string(), work.path()), 0);
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), readerOwns);

    // The reader's association and desktop file are cleared first, so that what is looked for
    // after the second run can only come from the writer.
    kq::RemoveAssociation(".xbk", "application/x-xbk");
    fs::remove(work.path() / "data" / "applications" / "kq-velmar.desktop");
    associate(writer);
    EXPECT_EQ(vostrun(folder.string(), work.path()), 0);
    EXPECT_FALSE(fs::exists(writer));
    // An association leaves traces in several places, so the lookup, the class key, the desktop
    // file and the MIME package file are each checked.
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), "");
    EXPECT_FALSE(kq::RegKey::exists(kq::RegRoot::ClassesRoot, "quorin"));
    EXPECT_FALSE(fs::exists(work.path() / "data" / "applications" / "kq-quorin.desktop"));
    EXPECT_FALSE(fs::exists(kq::MimePackageFile("application/x-xbk")));
}

} // namespace
