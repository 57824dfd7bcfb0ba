// The reader's e-book install and uninstall in a test's own XDG folders and
// settings: menu items, the association, the machine keys and the counter;
// removal goes by the folder's install manifest.
#include "model/MessageBoxRecorder.h"
#include "model/u3UtilsOptions.h"
#include "platform/DesktopMenus.h"
#include "platform/FileAssociation.h"
#include "platform/InstallManifest.h"
#include "platform/Registry.h"
#include "platform/XdgFolders.h"
#include "reader/ReaderInstall.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/RequirePrograms.h"

#include <QImage>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using kq::RegKey;
using kq::RegRoot;

// App Paths is written together with the file type's association, the Uninstall key even when the
// type stays with another owner.
const char* const kAppPaths = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\velmar";
const char* const kUninstall = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\velmar";

// Starts each test with a folder that already holds the program and two books, as an unpacked
// e-book would leave it. DoInit and DoDeinst then work on that folder through context(), and the
// results are read back from the desktop files, the keys, the options and the recorded messages.
// The scoped variables keep the settings and menus inside the test's own folder.
class ReaderInstall : public kq::test::ReaderFixture {
protected:
    ReaderInstall()
    {
        for (const char* name : {"velmar", "Il_mio_libro.xbk", "Altro.xbk"})
            std::ofstream(folder / name) << name;
        // An uninstall deletes what the manifest lists, so a file left out here would survive its
        // own removal.
        kq::AddToManifest(folder, {"velmar", "Il_mio_libro.xbk", "Altro.xbk"});
        fs::create_directories(temp);
        // DoInit clears this file from the temp folder, which the first test checks.
        std::ofstream(temp / "!!licenseE.txt") << "a=velmar /INIT Il_mio_libro.xbk\r\n";
    }

    // The message box pointer is not owned by the context; the fixture keeps the recorder alive
    // for the whole test.
    kq::reader::ReaderInstallContext context(const std::string& document)
    {
        return {folder / "velmar", document, temp, boxes.get()};
    }

    // Worked out at the call, so it follows the XDG_DATA_HOME the base fixture has set for this
    // test.
    static fs::path associationEntry() { return kq::XdgDataHome() / "applications" / "kq-velmar.desktop"; }

    // A missing key reads as an empty string, so a comparison fails with a message instead of
    // dereferencing nothing.
    std::string uninstallString() const
    {
        const auto key = RegKey::open(RegRoot::LocalMachine, kUninstall);
        return key ? key->readString("UninstallString") : "";
    }

    // Members are built in the order they are declared, after the base fixture: config exists
    // before these lines name its folder, and the folder below exists before the constructor body
    // writes into it.
    kq::test::ScopedEnv configHome{"XDG_CONFIG_HOME", (config.folder() / "config").string()};
    kq::test::ScopedEnv home{"HOME", config.folder().string()};
    fs::path folder = [this] {
        const fs::path f = config.folder() / "data" / "KQ" / "ebooks";
        fs::create_directories(f);
        return f;
    }();
    fs::path temp = config.folder() / "tmp";
};

// Leading, doubled and trailing underscores become one blank each; nothing is trimmed or joined.
TEST(UnderscoresToBlanks, EveryUnderscore)
{
    EXPECT_EQ(kq::reader::UnderscoresToBlanks("_Il__mio_libro_"), " Il  mio libro ");
}

// The steps build on one another and cannot be reordered: the counter "inst" goes 1, 2 with the
// installs, stays 2 on a No, falls to 1 with the first removal and to 0 with the last, which also
// hands back the command that clears the folder.
TEST_F(ReaderInstall, TwoEbooksInOneFolderThenTheirRemovalOneByOne)
{
    kq::reader::DoInit(context("Il_mio_libro.xbk"));
    EXPECT_TRUE(boxes->calls().empty()) << boxes->calls().front().text;
    EXPECT_FALSE(fs::exists(temp / "!!licenseE.txt"));
    // The menu name comes from the file name: "Il_mio_libro.xbk" loses its extension and its
    // underscores turn into blanks.
    EXPECT_TRUE(fs::exists(kq::DesktopMenus::ItemFile("Ebooks", "Il mio libro")));
    EXPECT_TRUE(fs::exists(kq::DesktopMenus::ItemFile("Ebooks", "Uninstall Il mio libro")));
    // The entries show the reader's picture, which lies beside it, listed.
    const fs::path icon = folder / "velmar.png";
    for (const fs::path& entry : {kq::DesktopMenus::ItemFile("Ebooks", "Il mio libro"),
                                  kq::DesktopMenus::ItemFile("Ebooks", "Uninstall Il mio libro"), associationEntry()}) {
        // The line breaks on both sides make this match the whole line, so a longer path or
        // another key ending in "Icon=" would not pass.
        EXPECT_NE(kq::test::fileBytes(entry).find("\nIcon=" + icon.string() + "\n"), std::string::npos) << entry;
        EXPECT_TRUE(kq::test::RequirePrograms({"desktop-file-validate"}));
        // The quotes keep a path with blanks one argument; a status of 0 means the validator ran
        // and accepted the entry.
        EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "'").c_str()), 0) << entry;
    }
    // An image that cannot be loaded has size 0 by 0, so this also shows that the picture can be
    // decoded.
    EXPECT_EQ(QImage(QString::fromStdString(icon.string())).size(), QSize(64, 64));
    EXPECT_TRUE(kq::IsListedInManifest(folder, "velmar.png"));
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), (folder / "velmar").string() + " %1");
    EXPECT_EQ(RegKey::open(RegRoot::ClassesRoot, "velmar")->readString(""), "Quil hypertext/ebook");
    EXPECT_EQ(RegKey::open(RegRoot::LocalMachine, kAppPaths)->readString("Path"), (folder / "velmar").string());
    EXPECT_EQ(RegKey::open(RegRoot::LocalMachine, kUninstall)->readString("DisplayName"), "Morvane velmar");
    EXPECT_EQ(uninstallString(), (folder / "velmar").string() + " /DEINST Il_mio_libro.xbk");
    EXPECT_EQ(kq::ReadOption("inst"), "1");

    kq::reader::DoInit(context("Altro.xbk"));
    EXPECT_EQ(kq::ReadOption("inst"), "2");
    // The books share one Uninstall key, so the latest install replaces the command of the one
    // before.
    EXPECT_EQ(uninstallString(), (folder / "velmar").string() + " /DEINST Altro.xbk");

    // No changes nothing, not even the counter.
    boxes->answer(kq::kIdNo);
    // Empty params mean there is no command left to run after this program ends.
    EXPECT_TRUE(kq::reader::DoDeinst(context("Il_mio_libro.xbk")).params.isEmpty());
    EXPECT_EQ(boxes->calls().back().text, "Sei sicuro di voler deinstallare?");
    EXPECT_EQ(kq::ReadOption("inst"), "2");
    // "LastFile" is written by a removal that went through, so it is still empty after a No.
    EXPECT_EQ(kq::ReadOption("LastFile"), "");
    EXPECT_TRUE(fs::exists(folder / "Il_mio_libro.xbk"));

    boxes->answer(kq::kIdYes);
    EXPECT_TRUE(kq::reader::DoDeinst(context("Il_mio_libro.xbk")).params.isEmpty());
    EXPECT_FALSE(fs::exists(folder / "Il_mio_libro.xbk"));
    EXPECT_FALSE(fs::exists(kq::DesktopMenus::ItemFile("Ebooks", "Il mio libro")));
    EXPECT_FALSE(fs::exists(kq::DesktopMenus::ItemFile("Ebooks", "Uninstall Il mio libro")));
    // The "Ebooks" menu itself stays while Altro.xbk still has its items in it.
    EXPECT_TRUE(fs::exists(kq::DesktopMenus::MenuFile("Ebooks")));
    EXPECT_FALSE(RegKey::exists(RegRoot::LocalMachine, kUninstall));
    EXPECT_FALSE(RegKey::exists(RegRoot::LocalMachine, kAppPaths));
    EXPECT_EQ(kq::ReadOption("inst"), "1");
    EXPECT_EQ(kq::ReadOption("LastFile"), "Il_mio_libro.xbk");

    // A name that leaves the folder is never listed: nothing is deleted.
    std::ofstream(config.folder() / "data" / "KQ" / "x.xbk") << "x";
    boxes->answer(kq::kIdYes);
    EXPECT_TRUE(kq::reader::DoDeinst(context("../x.xbk")).params.isEmpty());
    EXPECT_TRUE(fs::exists(config.folder() / "data" / "KQ" / "x.xbk"));
    EXPECT_TRUE(fs::exists(folder / "Altro.xbk"));
    // Sets the counter to one remaining book, whatever the refused name above did to it, so that
    // the next removal counts down to 0 and takes the last-book path.
    kq::WriteOption("inst", "1");

    // The last one: a copy of the reader removes the folder after us.
    boxes->answer(kq::kIdYes);
    const kq::writer::DeferredCommand deferred = kq::reader::DoDeinst(context("Altro.xbk"));
    // The command names the copy in the temp folder, because the reader in the e-book folder is
    // among the files it has to delete.
    EXPECT_EQ(deferred.program.toStdString(), (temp / "velmar").string());
    EXPECT_EQ(deferred.params, (QStringList{"/DELETE", QString::fromStdString(folder.string())}));
    EXPECT_TRUE(fs::exists(temp / "velmar"));
    EXPECT_FALSE(fs::exists(folder / "Altro.xbk"));
    EXPECT_EQ(kq::ReadOption("inst"), "0");
    EXPECT_FALSE(fs::exists(kq::DesktopMenus::MenuFile("Ebooks")));
    EXPECT_FALSE(fs::exists(kq::DesktopMenus::DirectoryFile("Ebooks")));
    // The association stays while its reader does.
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), (folder / "velmar").string() + " %1");

    // A file the manifest does not list, put here to show that deleting the folder leaves it
    // alone.
    std::ofstream(folder / "nota.txt") << "mia";
    boxes->answer(kq::kIdNo);
    // Called directly, in place of running the returned command with /DELETE.
    kq::reader::DeleteInstalledFolder(folder, *boxes);
    EXPECT_EQ(boxes->calls().back().text, "Posso cancellare la directory " + folder.string() + "?");
    // A No keeps the program, and the association with it.
    EXPECT_TRUE(fs::exists(folder / "velmar"));
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), (folder / "velmar").string() + " %1");
    boxes->answer(kq::kIdYes);
    kq::reader::DeleteInstalledFolder(folder, *boxes);
    EXPECT_FALSE(fs::exists(folder / "velmar"));
    EXPECT_FALSE(fs::exists(icon));
    // The manifest goes too, which is why the later call on the same folder finds none and asks
    // nothing.
    EXPECT_FALSE(fs::exists(folder / kq::kManifestName));
    EXPECT_TRUE(fs::exists(folder / "nota.txt"));
    // Nothing is left naming the reader that went.
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), "");
    for (const char* key : {".xbk", "velmar"})
        EXPECT_FALSE(RegKey::exists(RegRoot::ClassesRoot, key)) << key;
    EXPECT_FALSE(fs::exists(associationEntry()));
    EXPECT_FALSE(fs::exists(kq::MimePackageFile("application/x-xbk")));
    // Without a manifest nothing is asked.
    const std::size_t asked = boxes->calls().size();
    kq::reader::DeleteInstalledFolder(folder, *boxes);
    kq::reader::DeleteInstalledFolder("/", *boxes);
    EXPECT_EQ(boxes->calls().size(), asked);
}

// A reader removed before its association went (as uninstalls once left
// it) owns the type no more: the next install takes it.
TEST_F(ReaderInstall, AnAssociationNamingARemovedReaderIsTakenOverByTheNextInstall)
{
    const fs::path gone = config.folder() / "vecchio" / "velmar";
    fs::create_directories(gone.parent_path());
    std::ofstream(gone) << "x";
    // Registered while the program file exists and deleted just after, so the stored association
    // names a path that leads nowhere.
    kq::RegisterAssociation({".xbk", "application/x-xbk", "Quil hypertext/ebook", "velmar", gone, gone, true});
    fs::remove(gone);
    kq::reader::DoInit(context("Il_mio_libro.xbk"));
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), (folder / "velmar").string() + " %1");
    // The desktop entry marks the document's place with %f, while AssociatedProgram reports the
    // same command with %1.
    EXPECT_NE(kq::test::fileBytes(associationEntry()).find("Exec=" + (folder / "velmar").string() + " %f\n"),
              std::string::npos);
    const auto appPaths = RegKey::open(RegRoot::LocalMachine, kAppPaths);
    // The key is read on the next line, so the test must stop here if the install did not write
    // it.
    ASSERT_TRUE(appPaths);
    EXPECT_EQ(appPaths->readString("Path"), (folder / "velmar").string());
}

TEST_F(ReaderInstall, AnotherOwnerOfTheTypeKeepsItAndTheUninstallEntryIsStillWritten)
{
    // An output stream does not create folders, so the one for mimeapps.list has to be made first.
    fs::create_directories(config.folder() / "config");
    std::ofstream(config.folder() / "config" / "mimeapps.list")
        << "[Default Applications]\napplication/x-xbk=altro.desktop\n";
    kq::reader::DoInit(context("Il_mio_libro.xbk"));
    // Since the type is left to its owner, neither its class key nor the App Paths key is written.
    EXPECT_FALSE(RegKey::exists(RegRoot::ClassesRoot, ".xbk"));
    EXPECT_FALSE(RegKey::exists(RegRoot::LocalMachine, kAppPaths));
    EXPECT_EQ(uninstallString(), (folder / "velmar").string() + " /DEINST Il_mio_libro.xbk");
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), "altro.desktop");
}

// With a plain file where the applications folder should be, no entry can be created below it. The
// install reports its failures and carries on: the uninstall command and the counter are still
// written.
TEST_F(ReaderInstall, AnApplicationsFolderThatIsAFileIsToldAndTheUninstallEntryIsStillWritten)
{
    std::ofstream(config.folder() / "data" / "applications") << "x";
    kq::reader::DoInit(context("Il_mio_libro.xbk"));
    // The whole list is compared, so an extra message or another order fails as well.
    EXPECT_EQ(boxes->texts(), (std::vector<std::string>{"PM: No set link!", "PM error 2", "PM error 2"}));
    EXPECT_EQ(uninstallString(), (folder / "velmar").string() + " /DEINST Il_mio_libro.xbk");
    EXPECT_EQ(kq::ReadOption("inst"), "1");
}


// A document that reads as an option comes by its path in the folder: the
// menu entries name it so, and its uninstall removes it.
TEST_F(ReaderInstall, ADocumentNamedLikeAnOptionIsNamedByItsPath)
{
    // Given bare, this name would be taken for an option; its full path starts with a slash and is
    // read as a document.
    std::ofstream(folder / "-reverse") << "x";
    kq::AddToManifest(folder, {"-reverse"});
    const std::string document = (folder / "-reverse").string();
    kq::reader::DoInit(context(document));
    std::ifstream entry(kq::DesktopMenus::ItemFile("Ebooks", "-reverse"));
    std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
    // The trailing line break shows that nothing follows the path in the command.
    EXPECT_NE(text.find("Exec=" + (folder / "velmar").string() + " " + document + "\n"), std::string::npos) << text;
    EXPECT_EQ(uninstallString(), (folder / "velmar").string() + " /DEINST " + document);

    boxes->answer(kq::kIdYes);
    kq::reader::DoDeinst(context(document));
    EXPECT_FALSE(fs::exists(folder / "-reverse"));
    // Removing a book also takes its line out of the manifest.
    EXPECT_FALSE(kq::IsListedInManifest(folder, "-reverse"));
    EXPECT_TRUE(fs::exists(folder / "Altro.xbk"));
}

// The document's folder made a link to elsewhere: nothing there goes.
TEST_F(ReaderInstall, AnUninstallNeverRemovesThroughALink)
{
    fs::create_directories(config.folder() / "fuori");
    std::ofstream(config.folder() / "fuori" / "a.xbk") << "x";
    fs::create_directory_symlink(config.folder() / "fuori", folder / "docs");
    // The file is listed and the answer is Yes, so neither the manifest nor the question can be
    // what keeps it: the linked folder must.
    kq::AddToManifest(folder, {"docs/a.xbk"});
    boxes->answer(kq::kIdYes);
    kq::reader::DoDeinst(context("docs/a.xbk"));
    EXPECT_TRUE(fs::exists(config.folder() / "fuori" / "a.xbk"));
}

} // namespace
