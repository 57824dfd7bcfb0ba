// The writer's own install and uninstall in a test's own XDG folders and
// settings; the uninstaller removes only what the install listed.
#include "model/MessageBoxRecorder.h"
#include "model/u3UtilsOptions.h"
#include "platform/DesktopMenus.h"
#include "platform/FileAssociation.h"
#include "platform/InstallManifest.h"
#include "platform/Registry.h"
#include "tests/support/TempConfig.h"
#include "writer/WriterInstall.h"

#include <sys/wait.h>

#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using kq::RegKey;
using kq::RegRoot;
using kq::test::ScopedEnv;

// Both keys are looked up under RegRoot::LocalMachine; the document type's own key is under
// ClassesRoot.
const char* const kAppPaths = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\quorin";
const char* const kUninstall = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\quorin";

// Makes the missing parent folders first, so a test can name a deep path directly. A file already
// there is overwritten.
void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// The order of the members matters. The environment values and paths are built from
// config.folder(), so config comes first; members are destroyed in reverse, so the folder outlives
// all that points into it. The constructor body runs after all of them are set.
class WriterInstall : public testing::Test {
protected:
    WriterInstall()
    {
        touch(program);
        // A placeholder with the content "x", made executable by its owner. Whether it is present
        // decides the way DoDeinst goes: a deferred command with it, removal at once without it.
        touch(app / "vostrun");
        fs::permissions(app / "vostrun", fs::perms::owner_all);
        // Lies outside the program's folder, so the install has to list files of the whole root
        // and not only those beside the program.
        touch(root / "data/es_xbk/esempio.xbk");
        fs::create_directories(temp);
    }
    // The context carries the address of the fixture's recorder, so it must not outlive the test.
    kq::writer::WriterInstallContext context() { return {program, temp, &boxes}; }
    // Nothing names the writer that went for the documents.
    void expectNoAssociation()
    {
        EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), "");
        EXPECT_FALSE(RegKey::exists(RegRoot::ClassesRoot, "quorin"));
        EXPECT_FALSE(fs::exists(config.folder() / "data/applications/kq-quorin.desktop"));
        EXPECT_FALSE(fs::exists(kq::MimePackageFile("application/x-xbk")));
    }

    kq::test::TempConfig config;
    // These three keep menus, desktop entries and associations out of the real home of whoever
    // runs the tests.
    ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    ScopedEnv configHome{"XDG_CONFIG_HOME", (config.folder() / "config").string()};
    ScopedEnv home{"HOME", config.folder().string()};
    fs::path root = config.folder() / "Quil3Pro";
    fs::path app = root / "writer/bin/app";
    fs::path program = app / "quorin";
    fs::path temp = config.folder() / "tmp";
    kq::MessageBoxRecorder boxes;
};

// In the first case the program's folder is /opt/Quil3Pro/writer/bin/app, and three levels up is
// Quil3Pro, whose name matches in any letter case. In the last case three levels up from
// /opt/quil3pro/bin/app is /opt, so the answer is empty and no folder is offered for removal. A
// found folder ends in a slash.
TEST(FolderToRemove, ThreeLevelsAboveTheProgramsFolderWhenNamedQuil3pro)
{
    struct Case {
        const char* program;
        const char* folder;
    };
    const Case cases[] = {
        {"/opt/Quil3Pro/writer/bin/app/quorin", "/opt/Quil3Pro/"},
        {"/quil3pro/writer/bin/app/quorin", "/quil3pro/"},
        {"/writer/bin/app/quorin", ""},
        {"/opt/quil/writer/bin/app/quorin", ""},
        {"/opt/quil3pro/bin/app/quorin", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kq::writer::FolderToRemove(c.program).string(), c.folder) << c.program;
}

TEST_F(WriterInstall, InitTwiceLeavesOneOfEachAndListsTheFilesBelowTheFolder)
{
    // Both options start with values other than those expected later, so the checks prove that the
    // install resets them.
    kq::WriteOption("demoShown", "1");
    kq::WriteOption("LastFile", "x.xbk");
    // With false the call still succeeds but makes no menu item; the items appear only after the
    // calls with true.
    EXPECT_TRUE(kq::writer::DoInit(false, context()));
    EXPECT_FALSE(fs::exists(kq::DesktopMenus::ItemFile("Morvane", "Quorin FREE!")));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(kq::writer::DoInit(true, context()));
    // The text after << is evaluated only when the check fails, that is when there is at least one
    // call, so front() is not reached on an empty list.
    EXPECT_TRUE(boxes.calls().empty()) << boxes.calls().front().text;
    EXPECT_EQ(kq::ReadOption("demoShown"), "0");
    EXPECT_EQ(kq::ReadOption("LastFile"), "");
    int items = 0;
    for (const auto& e : fs::directory_iterator(config.folder() / "data/applications"))
        items += e.path().filename().string().starts_with("kq-Morvane-");
    // The two are the program's item and its uninstall item. A second install that added items
    // instead of replacing them would raise the count.
    EXPECT_EQ(items, 2);
    EXPECT_TRUE(fs::exists(kq::DesktopMenus::ItemFile("Morvane", "Uninstall Quorin FREE!")));
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), program.string() + " %1");
    EXPECT_EQ(RegKey::open(RegRoot::ClassesRoot, "quorin")->readString(""), "Quil hypertext");
    EXPECT_EQ(RegKey::open(RegRoot::LocalMachine, kAppPaths)->readString("Path"), program.string());
    EXPECT_EQ(RegKey::open(RegRoot::LocalMachine, kUninstall)->readString("DisplayName"), "Morvane quorin");
    EXPECT_EQ(RegKey::open(RegRoot::LocalMachine, kUninstall)->readString("UninstallString"),
              program.string() + " /DEINST");
    std::vector<std::string> listed = kq::ReadManifest(root);
    // Sorting makes the comparison independent of the order in which the files were listed. The
    // paths are relative to the root.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"data/es_xbk/esempio.xbk", "writer/bin/app/quorin",
                                                "writer/bin/app/vostrun"}));
}

TEST_F(WriterInstall, DeinstAnsweredNoChangesNothing)
{
    kq::writer::DoInit(true, context());
    // The answer is set beforehand, because DoDeinst asks its question during the call. Empty
    // params mean that there is no command left to run.
    boxes.answer(kq::kIdNo);
    EXPECT_TRUE(kq::writer::DoDeinst(context()).params.isEmpty());
    // \xC3\xA0 is "à" in UTF-8; the blank after it ends the hex escape. Joining an empty name to
    // root adds the closing slash that the message shows.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Sei sicuro di voler procedere alla deinstallazione? La directory "
                                                      "di Quorin verr\xC3\xA0 cancellata. (" + (root / "").string() + ")"});
    EXPECT_TRUE(fs::exists(kq::DesktopMenus::ItemFile("Morvane", "Quorin FREE!")));
    EXPECT_TRUE(RegKey::exists(RegRoot::LocalMachine, kUninstall));
}

TEST_F(WriterInstall, DeinstHandsTheFolderToTheUninstallerWhichRemovesOnlyListedFiles)
{
    kq::writer::DoInit(true, context());
    // Made after the install, so the manifest does not list it and it must survive.
    touch(root / "data/mia nota.txt");
    boxes.answer(kq::kIdYes);
    const kq::writer::DeferredCommand deferred = kq::writer::DoDeinst(context());
    // The uninstaller is to run from the temporary folder, outside the tree it removes.
    EXPECT_EQ(deferred.program.toStdString(), (temp / "vostrun").string());
    EXPECT_EQ(deferred.params, QStringList{QString::fromStdString((root / "").string())});
    EXPECT_FALSE(fs::exists(kq::DesktopMenus::ItemFile("Morvane", "Quorin FREE!")));
    EXPECT_FALSE(fs::exists(kq::DesktopMenus::MenuFile("Morvane")));
    EXPECT_FALSE(RegKey::exists(RegRoot::LocalMachine, kUninstall));
    EXPECT_FALSE(RegKey::exists(RegRoot::LocalMachine, kAppPaths));
    // Nothing is removed until the uninstaller runs: the real one here.
    EXPECT_TRUE(fs::exists(program));
    // The file in the fixture is no program, so the built uninstaller is run instead. The quotes
    // keep the folder one argument of the shell.
    const std::string command = std::string(KQ_BIN_DIR) + "/vostrun '" + (root / "").string() + "' 2>/dev/null";
    // std::system gives the wait status, which is 0 only after a normal exit with code 0.
    EXPECT_EQ(std::system(command.c_str()), 0);
    // Folders left empty go with their files, while data stays because the note is still in it.
    EXPECT_FALSE(fs::exists(root / "writer"));
    EXPECT_FALSE(fs::exists(root / "data/es_xbk"));
    EXPECT_TRUE(fs::exists(root / "data/mia nota.txt"));
    expectNoAssociation();
}

TEST_F(WriterInstall, WithoutTheUninstallerTheListedFilesAreRemovedAtOnce)
{
    kq::writer::DoInit(true, context());
    // Removed after the install, so the manifest still lists it: a listed file that is already
    // gone must not stop the removal of the others.
    fs::remove(app / "vostrun");
    touch(root / "mia nota.txt");
    boxes.answer(kq::kIdYes);
    EXPECT_TRUE(kq::writer::DoDeinst(context()).params.isEmpty());
    // The unlisted note keeps the root from being emptied, and the last message tells the user so.
    EXPECT_EQ(boxes.calls().back().text, "Something to remove manually!");
    EXPECT_FALSE(fs::exists(program));
    EXPECT_FALSE(fs::exists(root / "data"));
    EXPECT_TRUE(fs::exists(root / "mia nota.txt"));
    expectNoAssociation();
}

TEST_F(WriterInstall, AnApplicationsFolderThatIsAFileIsToldAndTheRestIsWritten)
{
    // Must come before the install: a plain file now stands where the folder for the menu items is
    // needed.
    touch(config.folder() / "data" / "applications");
    kq::writer::DoInit(true, context());
    // The failed menu steps are reported one by one, in this order, and the registry keys are
    // written all the same.
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"PM: No set link!", "PM error 2", "PM error 2"}));
    EXPECT_TRUE(RegKey::exists(RegRoot::LocalMachine, kUninstall));
    EXPECT_TRUE(RegKey::exists(RegRoot::LocalMachine, kAppPaths));
}

} // namespace
