// Menu groups and items as desktop files, and the association of a document
// type, all in a test's own XDG folders.
#include "platform/DesktopMenus.h"
#include "platform/FileAssociation.h"
#include "platform/Registry.h"
#include "tests/support/TempConfig.h"
#include "tests/support/FileText.h"
#include "tests/support/RequirePrograms.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using kq::test::ScopedEnv;
using kq::test::TempFolder;

// Points the data, configuration and registry folders into one temporary folder. Members are built
// in the order they are declared, so `work` must stay ahead of the three variables whose paths use
// it.
class Desktop : public testing::Test {
protected:
    TempFolder work;
    ScopedEnv data{"XDG_DATA_HOME", (work.path() / "data").string()};
    ScopedEnv config{"XDG_CONFIG_HOME", (work.path() / "config").string()};
    ScopedEnv registry{"KQ_CONFIG_ROOT", (work.path() / "config" / "KQ").string()};
};

TEST(DesktopExec, QuotesWhatTheDesktopEntryRulesAsk)
{
    struct Case {
        kq::MenuCommand command;
        const char* exec;
    };
    // Quotes appear only around a word that needs them, the program path included. A percent sign
    // starts a field code in an Exec line, so a literal one is doubled, 100%.xbk to 100%%.xbk, and
    // needs no quotes for it. Within quotes the double quote, dollar sign, backquote and backslash
    // each get a backslash in front.
    const Case cases[] = {
        {{"/opt/kq/velmar", {"libro.xbk"}}, "/opt/kq/velmar libro.xbk"},
        {{"/opt/kq/velmar", {"/DEINST", "a b.xbk"}}, "/opt/kq/velmar /DEINST \"a b.xbk\""},
        {{"/home/u/my books/velmar", {"100%.xbk"}}, "\"/home/u/my books/velmar\" 100%%.xbk"},
        {{"/x/velmar", {"a\"$`\\b"}}, "/x/velmar \"a\\\"\\$\\`\\\\b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kq::DesktopExecLine(c.command), c.exec);
    // A plain value has its own rules: the backslash is doubled and a line break is written as \n,
    // since a real one would end the entry's line.
    EXPECT_EQ(kq::DesktopStringValue("a\\b\nc"), "a\\\\b\\nc");
}

TEST_F(Desktop, AGroupHoldsItsItemsAndGoesWithTheLast)
{
    kq::DesktopMenus menus;
    ASSERT_TRUE(menus.SetLink());
    // AddItem is not told a group: the items below land in the one created here, where
    // ItemFile("Ebooks", ...) finds them.
    ASSERT_TRUE(menus.CreateGroup("Ebooks"));
    ASSERT_TRUE(menus.AddItem({"/e/velmar", {"Il_mio_libro.xbk"}}, "Il mio libro", "/e"));
    ASSERT_TRUE(menus.AddItem({"/e/velmar", {"/DEINST", "Il_mio_libro.xbk"}}, "Uninstall Il mio libro", "/e"));
    const fs::path item = kq::DesktopMenus::ItemFile("Ebooks", "Il mio libro");
    EXPECT_EQ(kq::test::readFile(item), "[Desktop Entry]\nType=Application\nName=Il mio libro\nExec=/e/velmar Il_mio_libro.xbk\n"
                              "Path=/e\nTerminal=false\nCategories=X-KQ-Ebooks;\n");
    // The category ties items to their group: the item file carries X-KQ-Ebooks, and the menu file
    // names the same category.
    EXPECT_NE(kq::test::readFile(kq::DesktopMenus::MenuFile("Ebooks")).find("<Category>X-KQ-Ebooks</Category>"),
              std::string::npos);
    // Asked first, so that a missing validator is told apart from a file it rejects.
    EXPECT_TRUE(kq::test::RequirePrograms({"desktop-file-validate"}));
    for (const fs::path& f : {item, kq::DesktopMenus::DirectoryFile("Ebooks")})
        EXPECT_EQ(std::system(("desktop-file-validate '" + f.string() + "'").c_str()), 0) << f;

    // Two items were added, so the group must outlast the first deletion and go only after the
    // second. Deleting an item again answers false and changes nothing for the other one.
    EXPECT_FALSE(menus.DeleteIfEmpty("Ebooks"));
    EXPECT_TRUE(menus.DeleteItem("Il mio libro"));
    EXPECT_FALSE(menus.DeleteItem("Il mio libro"));
    EXPECT_FALSE(menus.DeleteIfEmpty("Ebooks"));
    EXPECT_TRUE(menus.DeleteItem("Uninstall Il mio libro"));
    EXPECT_TRUE(menus.DeleteIfEmpty("Ebooks"));
    EXPECT_FALSE(fs::exists(kq::DesktopMenus::MenuFile("Ebooks")));
    EXPECT_FALSE(fs::exists(kq::DesktopMenus::DirectoryFile("Ebooks")));
}

TEST_F(Desktop, AnApplicationsFolderThatIsAFileFailsTheLink)
{
    fs::create_directories(work.path() / "data");
    // A plain file in the folder's place makes the failure certain even for root, whom permission
    // bits would not stop.
    std::ofstream(work.path() / "data" / "applications") << "x";
    kq::DesktopMenus menus;
    EXPECT_FALSE(menus.SetLink());
    // The result is not looked at; what matters is that AddItem after it reports the failure.
    menus.CreateGroup("Ebooks");
    EXPECT_FALSE(menus.AddItem({"/e/velmar", {}}, "T", "/e"));
}

TEST_F(Desktop, TheAssociationWritesClassKeysTheTypeAndTheDefaultKeepingOtherLines)
{
    const fs::path program = work.path() / "velmar";
    // The program must exist on disk, as registering one that is missing does nothing; the end of
    // this test checks that.
    std::ofstream(program) << "x";
    fs::create_directories(work.path() / "config");
    // Lines of other types in two sections, there beforehand. The new default has to land in the
    // first section, behind text/plain, and not simply at the end of the file.
    std::ofstream(work.path() / "config" / "mimeapps.list")
        << "[Default Applications]\ntext/plain=editor.desktop\n[Added Associations]\nimage/png=viewer.desktop;\n";
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), "");

    kq::RegisterAssociation({".xbk", "application/x-xbk", "Quil hypertext/ebook", "velmar", program, program, true});
    // The class keys' command marks the document with %1, while the desktop entry checked below
    // uses the desktop's own code, %f.
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), program.string() + " %1");
    // The keys form a chain: the default value of .xbk names the class velmar, whose own default
    // value is the description and whose DefaultIcon subkey holds the icon's path.
    EXPECT_EQ(kq::RegKey::open(kq::RegRoot::ClassesRoot, ".xbk")->readString(""), "velmar");
    EXPECT_TRUE(kq::RegKey::exists(kq::RegRoot::ClassesRoot, ".xbk\\ShellNew"));
    EXPECT_EQ(kq::RegKey::open(kq::RegRoot::ClassesRoot, "velmar")->readString(""), "Quil hypertext/ebook");
    EXPECT_EQ(kq::RegKey::open(kq::RegRoot::ClassesRoot, "velmar\\DefaultIcon")->readString(""), program.string());
    EXPECT_NE(kq::test::readFile(kq::MimePackageFile("application/x-xbk")).find("<glob pattern=\"*.xbk\"/>"), std::string::npos);
    const std::string entry = kq::test::readFile(work.path() / "data" / "applications" / "kq-velmar.desktop");
    EXPECT_NE(entry.find("MimeType=application/x-xbk;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find(" %f\n"), std::string::npos) << entry;
    EXPECT_EQ(kq::test::readFile(work.path() / "config" / "mimeapps.list"),
              "[Default Applications]\ntext/plain=editor.desktop\napplication/x-xbk=kq-velmar.desktop\n"
              "[Added Associations]\nimage/png=viewer.desktop;\n");

    // Removed, the default alone names the owner no more; other lines stay.
    kq::RemoveAssociation(".xbk", "application/x-xbk");
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), "");
    EXPECT_FALSE(kq::RegKey::exists(kq::RegRoot::ClassesRoot, "velmar"));
    EXPECT_EQ(kq::test::readFile(work.path() / "config" / "mimeapps.list"),
              "[Default Applications]\ntext/plain=editor.desktop\n[Added Associations]\nimage/png=viewer.desktop;\n");

    // A default another program set is an owner too; a missing program registers nothing.
    std::ofstream(work.path() / "config" / "mimeapps.list", std::ios::app)
        << "[Default Applications]\napplication/x-xbk=altro.desktop\n";
    // The class keys are gone, so the desktop's default answers, here with the name of its entry
    // instead of a command. The lines just appended open a second section with the same heading,
    // so a search must not stop at the end of the first.
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), "altro.desktop");
    kq::RegisterAssociation({".xbk", "application/x-xbk", "T", "k", work.path() / "none", work.path() / "none", true});
    EXPECT_FALSE(kq::RegKey::exists(kq::RegRoot::ClassesRoot, "k"));
}

// An association goes with the program it names, and only then; what it
// names that is still there, or another program's, stays.
TEST_F(Desktop, AnAssociationGoesWhenItsProgramIsRemovedAndOnlyThen)
{
    // The space in the folder's name matters. The stored command is ".../libri miei/velmar %1"
    // without quotes, so cutting it at the first space would name a file that does not exist, and
    // a living association would be taken for a dead one.
    const fs::path folder = work.path() / "libri miei";
    fs::create_directories(folder);
    const fs::path reader = folder / "velmar";
    std::ofstream(reader) << "x";
    fs::create_directories(work.path() / "config");
    const fs::path mimeapps = work.path() / "config" / "mimeapps.list";
    const std::string others = "[Default Applications]\ntext/plain=editor.desktop\n";
    std::ofstream(mimeapps) << others;
    const fs::path entry = work.path() / "data" / "applications" / "kq-velmar.desktop";
    kq::RegisterAssociation({".xbk", "application/x-xbk", "Quil hypertext/ebook", "velmar", reader, reader, true});
    ASSERT_TRUE(fs::exists(entry));
    // Kept to show that a call made while the program still exists leaves the file the same to the
    // byte.
    const std::string associated = kq::test::readFile(mimeapps);

    EXPECT_FALSE(kq::RemoveAssociationOfMissingProgram(".xbk", "application/x-xbk"));
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), reader.string() + " %1");
    EXPECT_EQ(kq::test::readFile(mimeapps), associated);
    EXPECT_TRUE(fs::exists(entry));

    // With the program gone all its traces must go: both class keys, the desktop entry, the type's
    // package and the default line.
    fs::remove(reader);
    EXPECT_TRUE(kq::RemoveAssociationOfMissingProgram(".xbk", "application/x-xbk"));
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), "");
    for (const char* key : {".xbk", "velmar"})
        EXPECT_FALSE(kq::RegKey::exists(kq::RegRoot::ClassesRoot, key)) << key;
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(kq::MimePackageFile("application/x-xbk")));
    EXPECT_EQ(kq::test::readFile(mimeapps), others);
    // Nothing is left to remove, so the answer is now false.
    EXPECT_FALSE(kq::RemoveAssociationOfMissingProgram(".xbk", "application/x-xbk"));

    // The class keys name a writer still there, the desktop a reader gone:
    // the reader's side goes, the writer's and the type stay.
    const fs::path writer = work.path() / "quorin";
    std::ofstream(writer) << "x";
    std::ofstream(reader) << "x";
    kq::RegisterAssociation({".xbk", "application/x-xbk", "Quil hypertext/ebook", "velmar", reader, reader, true});
    kq::RegKey::create(kq::RegRoot::ClassesRoot, ".xbk").writeString("", "quorin");
    // An owner is looked up from .xbk to the class it names and on to that class's open command,
    // so both keys must be written to make quorin the owner. mimeapps.list still names the velmar
    // entry.
    kq::RegKey::create(kq::RegRoot::ClassesRoot, "quorin\\shell\\open\\command").writeString("", writer.string() + " %1");
    fs::remove(reader);
    // True says that something was removed, not that the type has lost its last owner: the lookup
    // below still finds the writer. The package stays because that program needs the type.
    EXPECT_TRUE(kq::RemoveAssociationOfMissingProgram(".xbk", "application/x-xbk"));
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), writer.string() + " %1");
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(kq::test::readFile(mimeapps), others);
    EXPECT_TRUE(fs::exists(kq::MimePackageFile("application/x-xbk")));

    // Another program's default is its own business, even when its entry is missing.
    std::ofstream(mimeapps) << "[Default Applications]\napplication/x-xbk=altro.desktop\n";
    fs::remove(writer);
    // Now the class keys name a missing program. They go, hence true, and the lookup falls through
    // to the desktop's default. The package stays because that other program still claims the
    // type.
    EXPECT_TRUE(kq::RemoveAssociationOfMissingProgram(".xbk", "application/x-xbk"));
    EXPECT_EQ(kq::AssociatedProgram(".xbk", "application/x-xbk"), "altro.desktop");
    EXPECT_TRUE(fs::exists(kq::MimePackageFile("application/x-xbk")));
}

} // namespace
