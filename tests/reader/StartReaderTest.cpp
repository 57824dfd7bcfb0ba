// The reader's start-up over its command line, through the entry main uses.
#include "ReaderFixture.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "writer/TFabout.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTest>

namespace {

namespace fs = std::filesystem;
using kq::test::fileBytes;
using kq::test::pumpEvents;

bool anyWindowVisible()
{
    // Qt lists hidden top-level widgets too, so each one's visibility has to be checked.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

class StartReader : public kq::test::ReaderFixture {};

TEST_F(StartReader, UninstallAndDeleteEndWithoutWindowShowingAndDeletingNothing)
{
    const fs::path folder = config.folder() / "Ebooks";
    fs::create_directories(folder);
    std::ofstream(folder / "keep.txt") << "x";
    // The switches are tried in both cases and with awkward operands: the root, a folder that
    // exists, and none at all.
    const std::vector<std::vector<std::string>> lines = {
        {"/deinst", "x"}, {"/delete", "/"}, {"/DELETE", folder.string()}, {"/delete"}};
    for (const auto& line : lines) {
        bool initRan = false;
        auto env = environment();
        // doInit is replaced by a flag, so a line wrongly taken for an install is noticed without
        // installing anything.
        env.doInit = [&] { initRan = true; };
        // StartReader is called directly because the fixture's start() hands back a main form, and
        // these lines make none.
        run = kq::reader::StartReader(line, env);
        EXPECT_EQ(run->mainForm(), nullptr) << line[0];
        EXPECT_EQ(run->splash(), nullptr);
        EXPECT_FALSE(anyWindowVisible());
        // Finish() must also work with no window to wait for, and give exit code 0.
        EXPECT_EQ(run->Finish(), 0);
        EXPECT_FALSE(initRan);
        run.reset();
    }
    EXPECT_TRUE(boxes->calls().empty());
    EXPECT_TRUE(launcher->started.empty());
    // "/DELETE" was given this very folder, so the file in it shows that nothing was removed.
    EXPECT_TRUE(fs::exists(folder / "keep.txt"));
}

TEST_F(StartReader, UninstallRunsTheProgramItLeavesAfterTheLoop)
{
    auto env = environment();
    // The uninstaller only returns the command to run; carrying it out is left to the launcher,
    // replaced here by one that records what it is asked to start.
    env.doDeinst = [] { return kq::writer::DeferredCommand{"vostrun", {"/tmp/velmar"}}; };
    // The book named after the switch is not opened: uninstalling wins and no main form is made.
    run = kq::reader::StartReader({"/DEINST", "libro.xbk"}, env);
    EXPECT_EQ(run->mainForm(), nullptr);
    // The launcher is looked at after Finish(), the step that ends the run and hands over the
    // command left behind.
    EXPECT_EQ(run->Finish(), 0);
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0].program, "vostrun");
    EXPECT_EQ(launcher->started[0].args, QStringList{"/tmp/velmar"});
}

TEST_F(StartReader, OpensTheDocumentNamedAfterInitOrAsAnAbsolutePath)
{
    const fs::path book = exampleCopy("x/book.xbk");
    const fs::path other = exampleCopy("x/a.xbk");
    int installs = 0;
    auto env = environment();
    env.doInit = [&] { ++installs; };
    run = kq::reader::StartReader({"/init", book.string()}, env);
    ASSERT_NE(run->mainForm(), nullptr);
    // The switch is used up by the install, which runs once, and the next argument is still taken
    // as the document.
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(run->mainForm()->windowTitle(), "book.xbk - KQ FREE Velmar");
    run.reset();

    // A Linux path begins with "/" and is still the document.
    {
        kq::reader::TMainForm& form = start({other.string()});
        EXPECT_EQ(form.windowTitle(), "a.xbk - KQ FREE Velmar");
        // The reader keeps a resolved path, so the expected one is resolved as well; otherwise a
        // link in the temporary folder's path would make them differ.
        EXPECT_EQ(form.mainXBKset().XBKFileName(), fs::weakly_canonical(other));
    }
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(StartReader, ARelativeNameIsLookedForInTheReadersDataFolder)
{
    // The data folder lies under the test's own configuration folder, so the bare name "libro.xbk"
    // is found there whatever the current directory is.
    const fs::path folder = config.folder() / "data" / "KQ" / "velmar";
    fs::create_directories(folder);
    fs::copy_file(kq::test::exampleBook(), folder / "libro.xbk");
    kq::reader::TMainForm& form = start({"libro.xbk"});
    EXPECT_EQ(form.windowTitle(), "libro.xbk - KQ FREE Velmar");
}

TEST_F(StartReader, AtStartBlankStartsUntitledAndOtherwiseTheLastFileOpens)
{
    const fs::path last = exampleCopy("ultimo.xbk");
    kq::WriteOption("LastFile", last.string());
    // "1" wins over the stored LastFile: the start is untitled although that file exists.
    kq::WriteOption("AtStartBlank", "1");
    EXPECT_EQ(start({}).windowTitle(), "Senza titolo");
    run.reset();
    // Written again so that the second half does not depend on what the first run left in the
    // setting.
    kq::WriteOption("LastFile", last.string());
    kq::WriteOption("AtStartBlank", "0");
    EXPECT_EQ(start({}).windowTitle(), "ultimo.xbk - KQ FREE Velmar");
}

TEST_F(StartReader, ADocumentThatIsNotThereIsSaidThenTheStartGoesOnAsWithoutOne)
{
    const fs::path last = exampleCopy("ultimo.xbk");
    const std::string missing = (config.folder() / "manca.xbk").string();
    struct Case {
        std::vector<std::string> line;
        std::string blank;
        std::string said;
        std::string title;
    };
    // A missing absolute path is named in full, a relative one just as it was typed, without the
    // data folder. What opens next follows AtStartBlank: "0" gives the last file, "1" an untitled
    // start.
    const Case cases[] = {
        {{missing}, "0", missing + " non esiste", "ultimo.xbk - KQ FREE Velmar"},
        {{"/INIT", missing}, "1", missing + " non esiste", "Senza titolo"},
        {{"nessuno.xbk"}, "1", "nessuno.xbk non esiste", "Senza titolo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.back());
        kq::WriteOption("LastFile", last.string());
        kq::WriteOption("AtStartBlank", c.blank);
        // The recorder outlives each pass, so it is emptied for the check below to see just this
        // case's message.
        boxes->clear();
        auto env = environment();
        // The "/INIT" case must reach its document without a real install.
        env.doInit = [] {};
        run = kq::reader::StartReader(c.line, env);
        ASSERT_NE(run->mainForm(), nullptr);
        pumpEvents();
        EXPECT_EQ(boxes->texts(), std::vector<std::string>{c.said});
        EXPECT_EQ(run->mainForm()->windowTitle(), QString::fromStdString(c.title));
        run.reset();
    }
}

TEST_F(StartReader, ASiteNameSettingNamesTheProduct)
{
    kq::WriteOption("SiteName", "Sito");
    // The setting replaces the "KQ" of the title; the rest of the title stays the same.
    EXPECT_EQ(start({exampleCopy().string()}).windowTitle(), "esempio.xbk - Sito FREE Velmar");
}

TEST_F(StartReader, LowResourcesSkipInstallingYetTheDocumentOpens)
{
    kq::SystemInfo poor;
    poor.majorVersion = 4;
    poor.freeResourcesPercent = 10;
    // The override has to be in place before StartReader, which looks at the resources before
    // deciding whether to install.
    kq::SystemInfoOverride guard(poor);
    bool installed = false;
    auto env = environment();
    env.doInit = [&] { installed = true; };
    run = kq::reader::StartReader({"/INIT", exampleCopy().string()}, env);
    ASSERT_NE(run->mainForm(), nullptr);
    EXPECT_FALSE(installed);
    // The user is told once that the install was skipped; the start then goes on with the document
    // named after "/INIT".
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Poche risorse di sistema disponibili. Chiudere qualche "
                                                       "applicazione. Occorre reinstallare."});
    EXPECT_EQ(run->mainForm()->windowTitle(), "esempio.xbk - KQ FREE Velmar");
}

TEST_F(StartReader, TheUserDataFormComesOnlyWithoutAStoredName)
{
    kq::test::ClearUserName();
    int asked = 0;
    auto env = environment();
    // A counter stands in for the form, so no modal dialog holds up the start.
    env.askUserData = [&] { ++asked; };
    run = kq::reader::StartReader({}, env);
    EXPECT_EQ(asked, 1);
    run.reset();
    kq::WriteSubOption("reg", "nome", "Anna");
    run = kq::reader::StartReader({}, env);
    // Still 1 after the second start: with a name stored the form is not asked for.
    EXPECT_EQ(asked, 1);
}

// A number stored where the reader reads a text (a hand edit, an older
// version) is read by its meaning; the reader starts.
TEST_F(StartReader, SettingsStoredAsNumbersStillLetItStart)
{
    struct Stored {
        const char* section;
        const char* name;
        int value;
    };
    for (const auto& [section, name, value] :
         {Stored{"options", "demoShown", 1}, Stored{"forms", "TMainForm", 12}, Stored{"reg", "nome", 7}}) {
        SCOPED_TRACE(name);
        // writeInteger stores a true number, unlike WriteSubOption, which stores text; that
        // difference in type is what the reader has to cope with.
        kq::RegKey::create(kq::RegRoot::CurrentUser, kq::OptionsProgramKey() + section).writeInteger(name, value);
        int asked = 0;
        auto env = environment();
        env.askUserData = [&] { ++asked; };
        run = kq::reader::StartReader({}, env);
        ASSERT_NE(run->mainForm(), nullptr);
        EXPECT_TRUE(run->mainForm()->isVisible());
        // Read back as text, the number is its decimal form: 12 gives "12".
        EXPECT_EQ(kq::ReadSubOption(section, name), std::to_string(value));
        // In the "reg" pass the number 7 itself counts as the name; the other two passes rely on
        // the name the fixture stored.
        EXPECT_EQ(asked, 0) << "a name is stored";
        run.reset();
        // The whole section goes, so that the number does not reach the next pass. For "reg" this
        // also removes the user's name, which is why it is stored again straight after.
        kq::DeleteOptionKey(section + std::string("\\"));
        kq::test::StoreUserName();
    }
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(StartReader, TheSplashClosesAfterTwoAndAHalfSeconds)
{
    start({});
    ASSERT_NE(run->splash(), nullptr);
    // Over the window now on screen the splash shows its frame.
    auto* about = qobject_cast<kq::writer::TFabout*>(run->splash());
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->borderShown());
    // The two waits bracket the limit: at 1500 ms the splash must still be there, at 1500 + 1300 =
    // 2800 ms it must be gone.
    pumpEvents(1500);
    EXPECT_NE(run->splash(), nullptr);
    pumpEvents(1300);
    EXPECT_EQ(run->splash(), nullptr);
}

// Keys a user might type on a shown page; none of them may change it.
void typeEverything(QWidget* target)
{
    // The clipboard needs some text, or the paste keys would change nothing even in an editable
    // box and the test would prove nothing.
    QApplication::clipboard()->setText(QStringLiteral("incollato"));
    QTest::keyClicks(target, QStringLiteral("abc"));
    for (int key : {int(Qt::Key_Backspace), int(Qt::Key_Delete), int(Qt::Key_Return), int(Qt::Key_Enter)})
        QTest::keyClick(target, Qt::Key(key));
    // Cut and paste are each sent by both of their usual shortcuts, since either could be handled
    // by a path of its own.
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
}

TEST_F(StartReader, TheExampleOpensReadOnlyAndKeysLeaveTheFileAsItWas)
{
    const fs::path book = exampleCopy();
    // Content and time are taken before the reader first touches the file, and compared after the
    // run is destroyed, so a write while closing is caught too.
    const std::string before = fileBytes(book);
    const auto stamp = fs::last_write_time(book);
    kq::reader::TMainForm& form = start({book.string()});
    EXPECT_EQ(form.windowTitle(), "esempio.xbk - KQ FREE Velmar");
    kq::TInsiemeCornici& editor = form.Editor();
    EXPECT_TRUE(editor.ReadOnly());
    const int cover = editor.MainPageNumber();
    EXPECT_GE(cover, 0);
    // Going to the cover gives the same page number, so the document opened on its cover.
    EXPECT_EQ(editor.GoCoverPage(), cover);
    ASSERT_NE(editor.MainPageView(), nullptr);
    kq::TXBKbox* box = editor.MainPageView()->Box();
    ASSERT_NE(box, nullptr);
    const std::string text = box->ParagraphList().empty() ? "" : box->ParagraphList()[0]->text;
    form.SummaryButtonClick();
    // The summary shows text boxes of its own: the cover's went with its page.
    const QPointer<QWidget> shown = editor.MainPageView() ? editor.MainPageView()->Box() : nullptr;
    // Typing into one widget may destroy another, so the targets are guarded pointers, which turn
    // null, and each is checked before use.
    for (const QPointer<QWidget>& target : {shown, QPointer<QWidget>(&editor), QPointer<QWidget>(&form)})
        if (target)
            typeEverything(target);
    editor.GoCoverPage();
    // The earlier pointer belonged to the page view that the summary replaced, so the box is
    // fetched anew.
    box = editor.MainPageView()->Box();
    // With all the text selected, one letter, deletion or cut that got through would wipe the page
    // and show in the comparison below.
    box->SelectAll();
    typeEverything(box);
    // Called directly, without keys: the box itself has to refuse the change, not just the key
    // handling.
    box->CutToClipboard();
    box->PasteFromClipboard();
    pumpEvents();
    EXPECT_FALSE(editor.Modified());
    EXPECT_FALSE(form.mainXBKset().Modified());
    ASSERT_FALSE(box->ParagraphList().empty());
    EXPECT_EQ(box->ParagraphList()[0]->text, text);

    form.close();
    EXPECT_EQ(run->Finish(), 0);
    run.reset();
    EXPECT_EQ(fileBytes(book), before);
    EXPECT_EQ(fs::last_write_time(book), stamp);
}

} // namespace
