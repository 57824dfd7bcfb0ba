// Opening, new documents and saving in the writer, with scripted dialogs.
#include "convert/TXBKtoTxt.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "editor/spell/TOzSpellChecker.h"
#include "model/EditLock.h"
#include "model/MessageBoxRecorder.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKtesto.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "model/XBKdocumentFile.h"
#include "model/u3UtilsOptions.h"
#include "platform/SafeFileWriter.h"
#include "platform/qt/RecordingLauncher.h"
#include "model/XBKlayout.h"
#include "tests/support/CraftedXbk.h"
#include "tests/support/DialogShot.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "tests/support/WhenModalShows.h"
#include "tests/support/XbkFileWalk.h"
#include "writer/FileChooser.h"
#include "writer/StartWriter.h"
#include "writer/TFlistErr.h"
#include "writer/dialogs/exchange/TFexp.h"
#include "writer/dialogs/exchange/TFimp.h"
#include "tests/support/FileText.h"
#include "tests/support/RewriteInPlace.h"
#include "tests/model/ModelTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <deque>
#include <functional>
#include <random>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using kq::writer::SaveChoice;
using kq::writer::StartWriter;
using kq::writer::TMainForm;

// Stands in for the file dialogs: each question takes the front entry of its queue, and an empty
// queue answers as a person who cancels. A test therefore queues its answers before it triggers
// the command, and leaves the queue empty when it wants a cancelled dialog.
class ScriptedChooser final : public kq::writer::FileChooser {
public:
    struct SaveAsked {
        fs::path folder;
        std::string proposed;
    };
    std::deque<std::optional<fs::path>> opens;
    std::deque<std::optional<SaveChoice>> saves;
    std::deque<std::optional<std::string>> passwords;
    // One entry for each Save as question, cancelled ones included, since chooseSaveFile records
    // before it takes the answer.
    std::vector<SaveAsked> saveAsked;
    int openAsked = 0;

    std::optional<fs::path> chooseOpenFile(QWidget*, const fs::path&) override
    {
        ++openAsked;
        return pop(opens);
    }
    std::optional<SaveChoice> chooseSaveFile(QWidget*, const fs::path& folder, const std::string& proposed) override
    {
        saveAsked.push_back({folder, proposed});
        return pop(saves);
    }
    std::optional<std::string> askEditPassword(QWidget*) override { return pop(passwords); }

private:
    // T is itself an optional here, so T{} is the empty answer, a cancelled dialog. An entry is
    // used once: three questions with one queued answer get that answer and then two cancels.
    template <typename T>
    static T pop(std::deque<T>& q)
    {
        if (q.empty())
            return T{};
        T v = q.front();
        q.pop_front();
        return v;
    }
};

// Every test gets its own folder, configuration and recorder. The constructor only prepares env,
// so a test can still change it, its hooks for instance, before start() hands it to StartWriter.
class WriterFiles : public testing::Test {
protected:
    WriterFiles()
    {
        auto services = kq::MakeProgramServices(kq::writer::kProgramName);
        services->messages = boxes;
        env.services = services;
        env.launcher = launcher;
    }

    // Copies the example book under the given name, into the test's folder unless another is
    // given. An earlier file of that name is replaced, so a test may ask for the same name again.
    fs::path book(const std::string& name, const fs::path& folder = {})
    {
        const fs::path where = folder.empty() ? config.folder() : folder;
        fs::create_directories(where);
        const fs::path file = where / name;
        fs::copy_file(kq::test::exampleBook(), file, fs::copy_options::overwrite_existing);
        return file;
    }

    // Binary mode keeps "\r\n" as given, so the bytes read back later can be compared with the
    // text passed in. The stream is a temporary, closed before the path is returned.
    fs::path textFile(const std::string& name, const std::string& text)
    {
        const fs::path file = config.folder() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // The option is written before the start so that the writer finds it. The scripted chooser
    // goes in afterwards, as it needs the form, so it answers what is asked once StartWriter has
    // returned.
    TMainForm& start(std::vector<std::string> args = {})
    {
        kq::WriteOption("AtStartBlank", "1");
        run = StartWriter(args, env);
        TMainForm& form = *run->mainForm();
        auto scripted = std::make_unique<ScriptedChooser>();
        // The form takes over the chooser in the call below; this plain pointer lets the test fill
        // the queues and read the records. It is set anew at each start and must not be used once
        // its form is gone.
        chooser = scripted.get();
        form.SetFileChooser(std::move(scripted));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        return form;
    }

    // The writer on a book imported from "note.rtf", a page of this text.
    TMainForm& startOnRtf(const std::string& text)
    {
        TMainForm& form = start();
        kq::WriteOption("LastDetWordN", "0"); // no office suite test here
        // The text goes into the RTF as it is, so it must hold no backslash or brace.
        const fs::path rtf =
            textFile("note.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard " + text + "\\par}");
        command(form, [&] { form.OpenAnyFile(rtf, false); });
        return form;
    }

    // Runs a command as its menu item does.
    static bool command(TMainForm& form, const std::function<void()>& f) { return form.commands().run(f); }

    // Looks the action up by its name and fires it as a click in the menu would. The assertion
    // leaves this helper alone: with an unknown name the test is marked as failed but goes on
    // after the call.
    static void trigger(TMainForm& form, const char* action)
    {
        QAction* a = form.action(action);
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }

    std::string title(TMainForm& form) const { return form.windowTitle().toStdString(); }

    // Accepts the next error list that opens and keeps what it showed.
    void acceptErrorListWhenShown()
    {
        // Has to be armed before the key or command that saves, because the list is modal and that
        // call does not return until it is closed. The zero timer fires inside the list's own
        // event loop; as long as no list is visible, each turn arms the next one.
        QTimer::singleShot(0, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* list = qobject_cast<kq::writer::TFlistErr*>(w); list && list->isVisible()) {
                    errorCaption = list->windowTitle().toStdString();
                    errorLines = list->ListaErr()->count();
                    kq::test::SaveDialogShot(*list, QStringLiteral("salvataggio_non_riuscito"));
                    // Starts over, so after a second refused save in one test the texts are those
                    // of the last list. errorLinesCut is not emptied and gathers the cut lines of
                    // all of them.
                    errorTexts.clear();
                    for (int i = 0; i < errorLines; ++i) {
                        errorTexts.push_back(list->ListaErr()->item(i)->text().toStdString());
                        if (!shownWhole(*list->ListaErr(), i))
                            errorLinesCut.push_back(errorTexts.back());
                    }
                    list->accept();
                    return;
                }
            acceptErrorListWhenShown();
        });
    }

    // A line of the list seen whole: inside the list's width and as high as
    // its text wrapped there.
    static bool shownWhole(QListWidget& list, int row)
    {
        const QRect shown = list.visualItemRect(list.item(row));
        // The text of an item has a margin of the focus frame plus one pixel on each side. With a
        // frame margin of 2 that is 2 * (2 + 1) = 6, so an item 300 wide wraps its text within
        // 294. The height of 100000 leaves the wrapped text free to grow.
        const int margin = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
        const QRect needed = list.fontMetrics().boundingRect(QRect(0, 0, shown.width() - margin, 100000),
                                                              Qt::TextWrapAnywhere, list.item(row)->text());
        // right() is the last pixel inside the rectangle: an item 300 wide that starts at 0 ends
        // at 299 and just fits a viewport of 300. The height test catches a line that wraps to
        // more rows than the item shows.
        return shown.left() >= 0 && shown.right() < list.viewport()->width() && needed.height() <= shown.height();
    }

    // config stands first because data and userData are built from its folder. run comes after
    // env, boxes and launcher, so the writer is destroyed before the objects it was started with.
    kq::test::TempConfig config;
    kq::test::StoredUserName userName;
    kq::test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    // Where the writer keeps the user's files once XDG_DATA_HOME points into the test's folder;
    // the tests find the examples (es_xbk) and the templates (HypTemplates) under it.
    fs::path userData = config.folder() / "data" / "KQ" / "quorin";
    std::shared_ptr<kq::MessageBoxRecorder> boxes = std::make_shared<kq::MessageBoxRecorder>();
    std::shared_ptr<kq::RecordingLauncher> launcher = std::make_shared<kq::RecordingLauncher>();
    kq::writer::WriterEnvironment env;
    std::unique_ptr<kq::writer::WriterRun> run;
    ScriptedChooser* chooser = nullptr;
    std::string errorCaption;
    int errorLines = 0;
    std::vector<std::string> errorTexts;
    std::vector<std::string> errorLinesCut;
};

// The list runs from the oldest to the newest. Opening b0 to b5 pushes b0 out and leaves b1 to b5;
// reopening b2 takes it from the middle and puts it last: b1, b3, b4, b5, b2.
TEST_F(WriterFiles, SixOpensKeepTheLastFiveAndARestartShowsThem)
{
    std::vector<std::string> books;
    for (int i = 0; i < 6; ++i)
        books.push_back(book("b" + std::to_string(i) + ".xbk").string());
    {
        TMainForm& form = start();
        for (const std::string& b : books) {
            chooser->opens.push_back(fs::path(b));
            trigger(form, "FileOpen");
        }
        EXPECT_EQ(form.recentFiles().files(), std::vector<std::string>(books.begin() + 1, books.end()));
        // Reopening one moves it to the end.
        command(form, [&] { form.RecentFileClick(books[2]); });
        EXPECT_EQ(form.recentFiles().files(),
                  (std::vector<std::string>{books[1], books[3], books[4], books[5], books[2]}));
        EXPECT_EQ(title(form), "b2.xbk - Quorin FREE!");
        // The first writer is closed and finished before the second starts, so what the second
        // shows can come only from what was stored, not from the first one's memory.
        form.close();
        run->Finish();
    }
    TMainForm& again = start();
    EXPECT_EQ(again.recentFiles().files(),
              (std::vector<std::string>{books[1], books[3], books[4], books[5], books[2]}));
}

TEST_F(WriterFiles, BooksWhoseNamesDifferInLetterCaseAreListedOnceEach)
{
    const fs::path upper = book("Libro.xbk");
    const fs::path lower = book("libro.xbk");
    const fs::path linked = config.folder() / "collegato.xbk";
    fs::create_symlink(lower, linked);
    TMainForm& form = start();
    // After the first three opens the list is lower, upper. The link leads to lower, which moves
    // to the end, so two entries remain, upper and then lower, and none is called "collegato.xbk".
    for (const fs::path& b : {upper, lower, upper, linked}) {
        chooser->opens.push_back(b);
        trigger(form, "FileOpen");
    }
    // Two books on a folder that tells letter case apart; the link names the second again.
    EXPECT_EQ(form.recentFiles().files(), (std::vector<std::string>{upper.string(), lower.string()}));
}

TEST_F(WriterFiles, AnExampleIsMarkedAndNotListed)
{
    TMainForm& form = start();
    // Opens the example from its own place and not through book(): a copy in the test's folder
    // would be an ordinary book, without the mark and listed among the recent ones.
    command(form, [&] { form.OpenAnyFile(kq::test::exampleBook(), false); });
    EXPECT_EQ(title(form), "esempio.xbk [esempio] - Quorin FREE!");
    EXPECT_TRUE(form.recentFiles().files().empty());
}

TEST_F(WriterFiles, AFailedLoadDropsItsEntryAndLeavesAnUntitledDocument)
{
    const fs::path a = book("a.xbk");
    TMainForm& form = start();
    command(form, [&] { form.OpenAnyFile(a, false); });
    ASSERT_EQ(form.recentFiles().files(), std::vector<std::string>{a.string()});
    // The book was opened and listed while it was whole; now its content is replaced by 100
    // letters that are no book, so the second opening fails on an entry that is already in the
    // list.
    std::ofstream(a, std::ios::binary | std::ios::trunc) << std::string(100, 'x');
    command(form, [&] { form.RecentFileClick(a.string()); });
    EXPECT_TRUE(form.recentFiles().files().empty());
    EXPECT_EQ(title(form), "Senza titolo - Quorin FREE!");
    EXPECT_EQ(form.currentFile(), kq::writer::kUntitled);
}

// A file of random bytes named as a book, opened with Ctrl+O over an open
// book: refused and left as it was, and the window holds a new document on
// its cover page, where typing writes.
TEST_F(WriterFiles, ADamagedFileLeavesANewDocumentToTypeIn)
{
    const fs::path a = book("a.xbk");
    const fs::path damaged = config.folder() / "rotto.xbk";
    std::string bytes(4096, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(94);
    for (char& c : bytes)
        c = char(random());
    std::ofstream(damaged, std::ios::binary) << bytes;
    TMainForm& form = start({a.string()});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLabel* status = form.StatusPanel(3);
    ASSERT_NE(status, nullptr);
    // Has the status panel filled for the book that is open, so there is a text to compare with
    // after the refused file.
    form.Editor().SelectionChanged(form.Editor().ActiveBox());
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("Testo: ")), 5000);
    const QString before = status->text();
    boxes->clear();
    chooser->opens.push_back(damaged);
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(chooser->openAsked, 1);
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Formato sconosciuto."});
    // The refusal may not touch the file: its bytes are still the ones written above.
    EXPECT_EQ(kq::test::readFile(damaged), bytes);
    EXPECT_EQ(title(form), "Senza titolo - Quorin FREE!");
    EXPECT_TRUE(form.editModeOn());
    kq::TInsiemeCornici& editor = form.Editor();
    EXPECT_EQ(editor.MainPageNumber(), 0);
    kq::TXBKpage* cover = editor.MainPageView();
    ASSERT_NE(cover, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(cover->Box() && cover->Box()->hasFocus(), 5000);
    EXPECT_NE(status->text(), before) << "the status bar still names the page of the book before";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("nuovo"));
    // Typing stays in the same page view; a new view here would mean that the first key made the
    // editor load the page again.
    EXPECT_EQ(editor.MainPageView(), cover);
    std::string typed;
    for (const auto& paragraph : cover->Box()->ParagraphList())
        typed += paragraph->text;
    EXPECT_NE(typed.find("nuovo"), std::string::npos) << typed;
    EXPECT_TRUE(form.IsModified());
    // The typed word leaves the document modified, so a No is ready should the window ask about
    // saving while it is taken down.
    boxes->answer(kq::kIdNo);
}

TEST_F(WriterFiles, UntitledSaveAsksWhereAndMakesTheNameSafe)
{
    TMainForm& form = start();
    // The space in the chosen name becomes an underscore: "a b.xbk" is written as "a_b.xbk". The
    // title and the export prefix in the header follow the changed name, the prefix without its
    // extension.
    chooser->saves.push_back(SaveChoice{config.folder() / "a b.xbk", kq::writer::kFilterNative});
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(chooser->saveAsked.size(), 1u);
    EXPECT_EQ(chooser->saveAsked[0].proposed, "Senza titolo");
    EXPECT_TRUE(fs::is_regular_file(config.folder() / "a_b.xbk"));
    EXPECT_FALSE(fs::exists(config.folder() / "a b.xbk"));
    EXPECT_EQ(title(form), "a_b.xbk - Quorin FREE!");
    const kq::TXBKset& doc = form.mainXBKset();
    EXPECT_EQ(doc.Header().shortString(kq::XBKheader::ExpPrefixAt, kq::XBKheader::ExpPrefixMax), "a_b");
}

TEST_F(WriterFiles, SavingAmongTheExamplesAsksFirst)
{
    TMainForm& form = start();
    const fs::path target = userData / "es_xbk" / "mio.xbk";
    fs::create_directories(target.parent_path());
    // Cancel: nothing written.
    chooser->saves.push_back(SaveChoice{target, kq::writer::kFilterNative});
    // Both answers are needed before the trigger: the chooser gives the target among the examples,
    // then the question about that folder is cancelled.
    boxes->answer(kq::kIdCancel);
    trigger(form, "FileSaveAs");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(boxes->calls().back().text,
              "Sei sicuro di voler salvare questo file nella directory degli esempi? Scegli No per cambiare il path.");
    // No: Save as again (cancelled here).
    chooser->saveAsked.clear();
    chooser->saves.push_back(SaveChoice{target, kq::writer::kFilterNative});
    boxes->answer(kq::kIdNo);
    trigger(form, "FileSaveAs");
    // Two Save as questions: the first took the queued target, the No brought up the second, and
    // that one found an empty queue and was cancelled. Nothing is written and the document stays
    // untitled.
    EXPECT_EQ(chooser->saveAsked.size(), 2u);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(form.currentFile(), kq::writer::kUntitled);
}

TEST_F(WriterFiles, ATemplateOfAnUntitledDocumentIsProposedAmongTheUsersTemplates)
{
    TMainForm& form = start();
    // No answer is queued, so this Save as is cancelled; it serves to see which name and folder
    // are proposed.
    trigger(form, "Salvacomemodello1");
    ASSERT_EQ(chooser->saveAsked.size(), 1u);
    EXPECT_EQ(chooser->saveAsked[0].proposed, "Senza titolo1.xbk");
    // weakly_canonical also takes a path whose last parts do not exist, where canonical would
    // throw. Both sides go through it so that links in the temporary path make no difference.
    EXPECT_EQ(fs::weakly_canonical(chooser->saveAsked[0].folder), fs::weakly_canonical(userData / "HypTemplates"));
    EXPECT_EQ(form.currentFile(), kq::writer::kUntitled);
    // Into the templates folder without a question.
    chooser->saves.push_back(SaveChoice{userData / "HypTemplates" / "modello.xbk", kq::writer::kFilterNative});
    trigger(form, "Salvacomemodello1");
    EXPECT_TRUE(fs::is_regular_file(userData / "HypTemplates" / "modello.xbk"));
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(WriterFiles, ATextFileIsSavedAsTextOnlyWhileItHoldsOnePage)
{
    const fs::path notes = textFile("notes.txt", "prima riga\r\n");
    TMainForm& form = start();
    command(form, [&] { form.OpenAnyFile(notes, false); });
    EXPECT_EQ(title(form), "notes.txt - Quorin FREE!");
    EXPECT_EQ(form.recentFiles().files(), std::vector<std::string>{fs::weakly_canonical(notes).string()});
    // Three pages: a plain save would keep one of them.
    while (form.mainXBKset().ObjectCount(kq::testoHtml) < 3) {
        kq::TXBKtoTxt converter(*boxes);
        converter.SetLinkedXBKset(&form.mainXBKset());
        ASSERT_GE(converter.ImportFiles({notes.string()}, false), 0);
    }
    form.mainXBKset().SetModified(true);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    // Ctrl+S turns into Save as with the extension of a book. The queue is empty, so the dialog is
    // cancelled and the text file must still have its first content.
    ASSERT_EQ(chooser->saveAsked.size(), 1u);
    EXPECT_EQ(chooser->saveAsked[0].proposed, "notes.xbk");
    EXPECT_EQ(kq::test::readFile(notes), "prima riga\r\n");
}

TEST_F(WriterFiles, AnImportedTextIsWrittenInTheLanguageItIsCheckedIn)
{
    const fs::path notes = textFile("notes.txt", "prima riga\r\n");
    TMainForm& form = start();
    chooser->opens.push_back(notes);
    trigger(form, "FileOpen");
    // Compares two numbers of the language: the one in the header that a save would write and the
    // one the spell checker uses now.
    ASSERT_EQ(title(form), "notes.txt - Quorin FREE!");
    // A new book, like "Nuovo ebook": saved, it names the language its text is checked in.
    EXPECT_EQ(std::as_const(form.mainXBKset()).Header().u16(kq::XBKheader::LanguageAt),
              std::uint16_t(form.OzSpellChecker1().Language()));
}

TEST_F(WriterFiles, AnImportedTextIsSavedBackAsText)
{
    const fs::path notes = textFile("notes.txt", "prima riga\r\n");
    TMainForm& form = start();
    command(form, [&] { form.OpenAnyFile(notes, false); });
    const std::int32_t pageSlots = form.mainXBKset().ObjectCount(kq::testoHtml);
    const fs::path copy = config.folder() / "copia.txt";
    // The filter is the one for books, yet the name ends in ".txt": the extension decides, and the
    // one page is written as text.
    chooser->saves.push_back(SaveChoice{copy, kq::writer::kFilterNative});
    trigger(form, "FileSaveAs");
    EXPECT_NE(kq::test::readFile(copy).find("prima riga"), std::string::npos) << pageSlots;
    EXPECT_EQ(pageSlots, 1);
    EXPECT_EQ(form.currentFile(), copy);
    EXPECT_EQ(title(form), "copia.txt - Quorin FREE!");
    // A plain save writes the text file again.
    textFile("copia.txt", "");
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(chooser->saveAsked.size(), 1u);
    EXPECT_NE(kq::test::readFile(copy).find("prima riga"), std::string::npos);
}

TEST_F(WriterFiles, RtfImportsAtOnceAndUnknownFilesGoToTheDesktop)
{
    const fs::path rtf = config.folder() / "note.rtf";
    TMainForm& form = startOnRtf("Nota importata");
    EXPECT_EQ(form.currentFile(), rtf);
    bool found = false;
    // found keeps its value once it is true, so it does not matter which of the pages holds the
    // text.
    form.mainXBKset().ForEachLive(kq::testoHtml, [&](kq::TXBKoggetto& page) {
        const auto text = page.ReadMainContent();
        found = found || std::string(text.begin(), text.end()).find("Nota importata") != std::string::npos;
    });
    EXPECT_TRUE(found);
    // A kind of file the writer does not import. It goes to the launcher, and the recording one
    // keeps the path instead of opening a program.
    const fs::path other = textFile("film.avi", "x");
    command(form, [&] { form.OpenAnyFile(other, false); });
    ASSERT_EQ(launcher->opened.size(), 1u);
    EXPECT_EQ(launcher->opened[0].toStdString(), other.string());
}

TEST_F(WriterFiles, AFailedSaveSaysWhyAndClosingAsks)
{
    const fs::path a = book("a.xbk");
    TMainForm& form = start({a.string()});
    form.mainXBKset().SetModified(true);
    kq::SafeFileFaults faults;
    faults.failCreate = true;
    faults.createError = EACCES;
    // The fault lasts as long as this object, to the end of the test, so the save after Yes in the
    // close question fails as well as the one from Ctrl+S.
    const kq::SafeFileFaultInjection inject(faults);

    acceptErrorListWhenShown();
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(errorCaption, "Salvataggio non riuscito!");
    EXPECT_GE(errorLines, 1);
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(errorLinesCut.empty()) << errorLinesCut.front();
    EXPECT_FALSE(form.saveSucceeded());
    EXPECT_TRUE(form.IsModified());

    // Yes fails again and Cancel keeps the window; No closes it.
    boxes->clear();
    boxes->answer(kq::kIdYes);
    // The first watch ended with the list it accepted. Yes starts another save that fails, so a
    // new one has to be armed before close().
    acceptErrorListWhenShown();
    EXPECT_FALSE(form.close());
    ASSERT_FALSE(boxes->calls().empty());
    EXPECT_EQ(boxes->calls().front().text, "Salvo le modifiche fatte a " + a.string() + "?");
    boxes->answer(kq::kIdCancel);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.IsModified());
    boxes->answer(kq::kIdNo);
    EXPECT_TRUE(form.close());
}

// Another program rewrites a content of the open document in place and puts
// its size and time back: Ctrl+S refuses, and the file stays as it is.
TEST_F(WriterFiles, ADocumentRewrittenInPlaceUnderTheWindowIsNotSavedOver)
{
    const fs::path a = book("a.xbk");
    TMainForm& form = start({a.string()});
    kq::TXBKset& doc = form.mainXBKset();
    // The model gives its open file through a general type; the cast reaches the fingerprint of a
    // real file and yields null for any other kind.
    const auto* open = dynamic_cast<const kq::XBKdocumentFile*>(doc.DocumentFile());
    ASSERT_NE(open, nullptr);
    open->AwaitFingerprint(); // taken before the other program comes
    // A picture or packed file whose bytes the save copies from the file.
    std::int64_t at = -1;
    for (const int kind : {kq::immagine, kq::genLink})
        doc.ForEachLive(kind, [&](kq::TXBKoggetto& o) {
            // Takes the last byte of the first content found; once at is set, later objects are
            // passed over. A content of 200 bytes at position 5000 gives 5199. Empty contents are
            // left out, as they have no byte to change.
            if (at < 0 && o.MainContentInFile() && o.GetMainBlob().size > 0)
                at = o.GetMainBlob().position + o.GetMainBlob().size - 1;
        });
    ASSERT_GE(at, 0);
    struct stat before {};
    ASSERT_EQ(::stat(a.c_str(), &before), 0);
    std::string bytes = kq::test::readFile(a);
    // XOR with a value other than zero is sure to change the byte, and the length of the file
    // stays the same.
    bytes[std::size_t(at)] = char(bytes[std::size_t(at)] ^ 0x5A);
    {
        // "r+b" writes into the existing file without cutting it to zero or putting another in its
        // place, so the writer's open file sees the change.
        std::FILE* out = std::fopen(a.c_str(), "r+b");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
        std::fclose(out);
    }
    // Puts back the times read before the change. As the size is equal too, only the content can
    // tell that the file was rewritten.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), times, 0), 0);

    doc.SetModified(true);
    acceptErrorListWhenShown();
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(errorCaption, "Salvataggio non riuscito!");
    // One line and no more is expected in the list. The escapes \xC3\xA8 are the two UTF-8 bytes
    // of è.
    EXPECT_EQ(errorTexts, std::vector<std::string>{"Il file " + a.string()
                                                   + " \xC3\xA8 stato modificato da un altro programma dopo "
                                                     "l'apertura: il documento non \xC3\xA8 stato salvato."});
    EXPECT_FALSE(form.saveSucceeded());
    EXPECT_TRUE(form.IsModified());
    EXPECT_TRUE(kq::test::readFile(a) == bytes) << "the file was written over";
    // A refused save leaves no temporary file behind next to the book.
    for (const auto& entry : fs::directory_iterator(a.parent_path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    boxes->answer(kq::kIdNo);
    EXPECT_TRUE(form.close());
}

// Another program writes 14 bytes 'Z' into a file packed in the book right
// after the writer opened it, before the page's first paint, and puts the
// book's size and time back: Ctrl+S refuses, and the file stays as it is.
TEST_F(WriterFiles, ABookRewrittenBeforeTheFirstPaintIsNotSavedOver)
{
    const fs::path a = config.folder() / "a.xbk";
    {
        // The book is made with the model alone, without a window, in a block of its own, so this
        // document is gone before the writer opens the file.
        kq::TXBKset made(kq::test::servicesWith(std::make_shared<kq::MessageBoxRecorder>()));
        made.New();
        kq::TXBKoggetto* page = kq::test::addObject(made, kq::testoHtml);
        // A page's markup is stored with a 0 byte at its end; adding the character '\0' to the
        // string counts it in the size, which the end of a literal alone would not do.
        const std::string markup = std::string("<Z S0 >una pagina") + '\0';
        page->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
        kq::TXBKoggetto* packed = kq::test::addObject(made, kq::genLink);
        packed->Record().PackedFile().SetFileName("dati.txt");
        packed->SetMainContent(std::vector<std::uint8_t>(300, 0x33));
        ASSERT_TRUE(made.SaveToFile(a));
    }
    kq::WriteOption("AtStartBlank", "1");
    // Goes without start(), which waits until the window is exposed and so lets events run. Here
    // the file has to change after it was opened and before the first paint.
    run = StartWriter({a.string()}, env);
    TMainForm& form = *run->mainForm();
    kq::TXBKset& doc = form.mainXBKset();
    ASSERT_EQ(doc.XBKFileName(), a);
    ASSERT_FALSE(form.startFinished()) << "the page is painted only once the events run";
    std::int64_t at = -1;
    doc.ForEachLive(kq::genLink, [&](kq::TXBKoggetto& o) { at = o.GetMainBlob().position; });
    ASSERT_GE(at, 0);
    // Bytes 100 to 113 of the packed content change, well inside its 300 bytes, so neither the
    // page nor the tables of the file are touched.
    ASSERT_TRUE(kq::test::RewriteInPlace(a, std::uint64_t(at) + 100, std::string(14, 'Z')));
    const std::string bytes = kq::test::readFile(a);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.startFinished(); }, 20000));

    doc.SetModified(true);
    acceptErrorListWhenShown();
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(errorCaption, "Salvataggio non riuscito!");
    EXPECT_EQ(errorTexts, std::vector<std::string>{"Il file " + a.string()
                                                   + " \xC3\xA8 stato modificato da un altro programma dopo "
                                                     "l'apertura: il documento non \xC3\xA8 stato salvato."});
    EXPECT_FALSE(form.saveSucceeded());
    EXPECT_TRUE(kq::test::readFile(a) == bytes) << "the file was written over";
    boxes->answer(kq::kIdNo);
    EXPECT_TRUE(form.close());
}

// A book of a page and a packed file of packedSize bytes, saved as name.
static fs::path bookWithPackedFile(const fs::path& file, std::size_t packedSize)
{
    kq::TXBKset made(kq::test::servicesWith(std::make_shared<kq::MessageBoxRecorder>()));
    made.New();
    kq::TXBKoggetto* page = kq::test::addObject(made, kq::testoHtml);
    const std::string markup = std::string("<Z S0 >una pagina") + '\0';
    page->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
    kq::TXBKoggetto* packed = kq::test::addObject(made, kq::genLink);
    packed->Record().PackedFile().SetFileName("dati.txt");
    packed->SetMainContent(std::vector<std::uint8_t>(packedSize, 0x33));
    // EXPECT and not ASSERT: the fatal form needs a function that returns nothing, and this one
    // returns the path.
    EXPECT_TRUE(made.SaveToFile(file));
    return file;
}

// Another program touches the book, or writes its same bytes again, right
// after the writer opened it and before its first paint: the bytes are
// those the writer read, and Ctrl+S saves.
TEST_F(WriterFiles, ABookTouchedRightAfterItOpensStillSaves)
{
    // Both passes must end in a normal save: one changes the times and leaves the bytes, the other
    // writes the bytes again without putting the times back.
    for (const bool sameBytes : {false, true}) {
        SCOPED_TRACE(sameBytes ? "same bytes written again" : "touched");
        const fs::path a = bookWithPackedFile(config.folder() / "a.xbk", 300);
        kq::WriteOption("AtStartBlank", "1");
        run = StartWriter({a.string()}, env);
        TMainForm& form = *run->mainForm();
        kq::TXBKset& doc = form.mainXBKset();
        ASSERT_EQ(doc.XBKFileName(), a);
        ASSERT_FALSE(form.startFinished()) << "the page is painted only once the events run";
        if (sameBytes) {
            const std::string bytes = kq::test::readFile(a);
            std::FILE* out = std::fopen(a.c_str(), "r+b");
            ASSERT_NE(out, nullptr);
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
            std::fclose(out);
        } else {
            // A minute ahead of now, so the new time differs from the one at opening even where
            // the file system keeps coarse times.
            const timespec later[2] = {{std::time(nullptr) + 60, 0}, {std::time(nullptr) + 60, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), later, 0), 0);
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.startFinished(); }, 20000));

        doc.SetModified(true);
        // A refusal is told, not waited on.
        kq::test::WhenModalShows<kq::writer::TFlistErr> refused([](kq::writer::TFlistErr& list) { list.accept(); });
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(refused.came());
        EXPECT_TRUE(form.saveSucceeded());
        EXPECT_FALSE(form.IsModified());
        EXPECT_EQ(boxes->texts(), std::vector<std::string>{});
        // Loads the saved book into a second document, so the 300 bytes of the packed file are
        // checked from disk and not from the window's memory.
        kq::TXBKset again(kq::test::servicesWith(boxes));
        ASSERT_TRUE(again.LoadFromFile(a));
        EXPECT_EQ(again.GetObject(kq::genLink, 0)->ReadMainContent(), std::vector<std::uint8_t>(300, 0x33));
        EXPECT_TRUE(form.close());
        // Ends the first writer before the next pass. The assignment to run alone would start the
        // new one while the old still existed, and both passes use the same file name.
        run.reset();
    }
}

// Another program rewrites a packed file of the open book in place: Ctrl+S
// is refused, yet "Salva con nome" to another file writes a whole book of
// what the author has, naming the content that no longer reads as it was.
TEST_F(WriterFiles, ABookRewrittenUnderTheWindowStillSavesAsAnotherFile)
{
    // Four fingerprint blocks long and changed at its middle, two blocks in, so the 14 new bytes
    // lie far from both ends of the content.
    constexpr std::size_t kPacked = 4 * kq::FileFingerprint::kBlock;
    const fs::path a = bookWithPackedFile(config.folder() / "a.xbk", kPacked);
    const fs::path b = config.folder() / "altro.xbk";
    kq::WriteOption("AtStartBlank", "1");
    // No scripted chooser is set here, so Save as later brings up the real file dialog, which the
    // test answers itself.
    run = StartWriter({a.string()}, env);
    TMainForm& form = *run->mainForm();
    kq::TXBKset& doc = form.mainXBKset();
    ASSERT_EQ(doc.XBKFileName(), a);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.startFinished(); }, 20000));
    kq::TXBKoggetto* packed = doc.GetObject(kq::genLink, 0);
    // The name the warning is expected to use: the object's own name, or its file name when it has
    // none.
    const std::string packedName = packed->GetName().empty() ? packed->GetFileName() : packed->GetName();
    ASSERT_TRUE(kq::test::RewriteInPlace(a, std::uint64_t(packed->GetMainBlob().position) + kPacked / 2,
                                         std::string(14, 'Z')));
    const std::string onDisk = kq::test::readFile(a);

    doc.SetModified(true);
    acceptErrorListWhenShown();
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(errorTexts, std::vector<std::string>{"Il file " + a.string()
                                                   + " \xC3\xA8 stato modificato da un altro programma dopo "
                                                     "l'apertura: il documento non \xC3\xA8 stato salvato."});
    EXPECT_FALSE(form.saveSucceeded());

    // "Salva con nome" through its own dialog.
    kq::test::WhenModalShows<QFileDialog> answer([&](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(b.parent_path().string()));
        // "fileNameEdit" is the name Qt gives the name box in its own dialog. Without it the
        // dialog is rejected, because a modal dialog left open would hold the test.
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            ADD_FAILURE() << "no name box";
            d.reject();
            return;
        }
        d.selectFile(QString::fromStdString(b.filename().string()));
        name->setText(QString::fromStdString(b.filename().string()));
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Armed so that a refusal would be closed and noted instead of blocking; came() below has to
    // stay false.
    kq::test::WhenModalShows<kq::writer::TFlistErr> refused([](kq::writer::TFlistErr& list) { list.accept(); });
    trigger(form, "FileSaveAsItem");
    ASSERT_TRUE(answer.came());
    EXPECT_FALSE(refused.came()) << "Salva con nome was refused";
    EXPECT_TRUE(form.saveSucceeded());
    EXPECT_FALSE(form.IsModified());
    EXPECT_EQ(doc.XBKFileName(), b);
    // The one message names the changed book, the new file and the content that was lost, so the
    // author knows what the new book lacks.
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{kq::LostContentsText(a.string(), b.string(), {packedName})});
    const std::string written = kq::test::readFile(b);
    // The new file is walked by itself, apart from the model that wrote it, and has to be
    // consistent even though one content could not be copied.
    EXPECT_EQ(kq::test::XbkFileWalk(std::vector<std::uint8_t>(written.begin(), written.end())).problems(),
              std::vector<std::string>{});
    EXPECT_TRUE(kq::test::readFile(a) == onDisk) << "the changed file stays as the other program left it";
    kq::TXBKset again(kq::test::servicesWith(boxes));
    ASSERT_TRUE(again.LoadFromFile(b));
    const std::string markup = std::string("<Z S0 >una pagina") + '\0';
    EXPECT_EQ(again.GetObject(kq::testoHtml, 0)->ReadMainContent(), std::vector<std::uint8_t>(markup.begin(), markup.end()));
    EXPECT_EQ(again.GetObject(kq::genLink, 0)->GetFileName(), "dati.txt");
    // The packed file keeps its record and its name, but its content is empty: the changed bytes
    // are not passed on as if they were the author's.
    EXPECT_TRUE(again.GetObject(kq::genLink, 0)->ReadMainContent().empty());
    EXPECT_TRUE(form.close());
}

TEST_F(WriterFiles, AnEmptyErrorListIsNeverShown)
{
    TMainForm& form = start();
    ASSERT_TRUE(form.mainXBKset().ErrorList().empty());
    acceptErrorListWhenShown();
    form.ShowSaveErrors();
    // The watch runs on a zero timer, so 20 milliseconds give it many turns. A list opened by the
    // call would have been accepted and left its caption behind.
    QTest::qWait(20);
    EXPECT_TRUE(errorCaption.empty());
}

// Yes to the save question, then Cancel in Save as: nothing was saved, so
// the window stays with the edits.
TEST_F(WriterFiles, CancellingSaveAsUnderTheCloseQuestionKeepsTheWindow)
{
    TMainForm& form = start();
    form.mainXBKset().SetModified(true);
    // Yes leads to Save as, since the document has no file yet; nothing is queued there, so it is
    // cancelled and close() must return false.
    boxes->answer(kq::kIdYes);
    EXPECT_FALSE(form.close());
    EXPECT_EQ(chooser->saveAsked.size(), 1u);
    EXPECT_TRUE(form.IsModified());
    boxes->answer(kq::kIdNo);
    EXPECT_TRUE(form.close());
}

// Yes to a save question whose Save as is then cancelled: the command that
// asked stops, and the edits stay in the window under their own name.
TEST_F(WriterFiles, ASaveCancelledUnderASaveQuestionStopsTheCommand)
{
    const fs::path other = book("altro.xbk");
    const QString otherName = QString::fromStdString(other.string());
    TMainForm& form = start();
    // Each case is another way to leave the open document. They share one window, which works
    // because a stopped command leaves the document untitled and modified, the state the next case
    // starts from.
    const struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"Nuovo ebook", [&] { trigger(form, "FileNewItem"); }},
        {"Apri ebook",
         [&] {
             chooser->opens.push_back(other);
             trigger(form, "FileOpenItem");
         }},
        {"a recent book", [&] { command(form, [&] { form.RecentFileClick(other.string()); }); }},
        {"a book dropped", [&] { command(form, [&] { form.EditorDropFile({otherName}); }); }},
        {"a link to another book", [&] { command(form, [&] { form.OpenQuilLink("quil:" + other.string() + "|0"); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.mainXBKset().SetModified(true);
        boxes->clear();
        boxes->answer(kq::kIdYes);
        // A command that stops at the save question may leave its queued file unread; it is
        // dropped so that the next case does not get it.
        chooser->opens.clear();
        const std::size_t asked = chooser->saveAsked.size();
        c.act();
        EXPECT_EQ(chooser->saveAsked.size(), asked + 1) << "Yes went to Save as, which was cancelled";
        EXPECT_EQ(form.currentFile(), fs::path(kq::writer::kUntitled));
        EXPECT_TRUE(form.IsModified());
    }
}

// A book named after the RTF page it was imported from is saved as a book
// before an export: one question, and Save as proposes the book's name.
TEST_F(WriterFiles, SavingBeforeAnExportAsksOnceAndSavesABook)
{
    TMainForm& form = startOnRtf("Nota");
    ASSERT_EQ(form.currentFile(), config.folder() / "note.rtf");
    form.mainXBKset().SetModified(true);
    const fs::path saved = config.folder() / "note.xbk";
    chooser->saves.push_back(SaveChoice{saved, kq::writer::kFilterNative});
    boxes->clear();
    boxes->answer(kq::kIdYes);
    // Set before the trigger, because the export dialog is modal and would hold trigger() until
    // someone closes it. Rejecting it ends the command after the save this test is about.
    kq::test::WhenModalShows<kq::TFexp> exportDialog([](kq::TFexp& d) { d.reject(); });
    trigger(form, "Esporta1");
    EXPECT_TRUE(exportDialog.came());
    int questions = 0;
    // rfind with position 0 looks at the beginning alone, so this counts the texts that start with
    // the question; each match adds 1.
    for (const std::string& text : boxes->texts())
        questions += text.rfind("E' necessario salvare il file anche in locale", 0) == 0;
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(chooser->saveAsked.size(), 1u);
    EXPECT_EQ(chooser->saveAsked[0].proposed, "note.xbk");
    EXPECT_TRUE(fs::is_regular_file(saved));
    EXPECT_EQ(form.currentFile(), saved);
    EXPECT_FALSE(form.IsModified());
}

TEST_F(WriterFiles, DropsOpenDocumentsAndImportsTextsIntoTheOpenOne)
{
    const fs::path a = book("a.xbk");
    const fs::path b = book("b.xbk");
    TMainForm& form = start({a.string()});
    form.mainXBKset().SetModified(true);
    const auto before = fs::last_write_time(a);
    boxes->answer(kq::kIdYes);
    command(form, [&] { form.EditorDropFile({QString::fromStdString(b.string())}); });
    // The time of a moves when Yes saves it, before b takes its place in the window.
    EXPECT_NE(fs::last_write_time(a), before) << "the changes were saved first";
    EXPECT_EQ(form.currentFile(), b);

    const fs::path one = textFile("uno.txt", "primo testo\r\n");
    const fs::path two = textFile("due.txt", "secondo testo\r\n");
    QMimeData mime;
    // Two local files and one web address: the drag is accepted, and the import dialog is expected
    // to list the two files and leave the address out.
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(one.string())),
                  QUrl::fromLocalFile(QString::fromStdString(two.string())), QUrl(QStringLiteral("http://x.it/a.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    ASSERT_TRUE(enter.isAccepted());
    // Text files go into the open book through the import dialog, as a dropped page does.
    QStringList listed;
    // Notes the files the dialog came up with, then presses Ok, so the import runs with the
    // settings the dialog opened with.
    kq::test::WhenModalShows<kq::TFimp> import([&](kq::TFimp& d) {
        listed = d.ChosenFiles();
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    // Lets queued events run after the drop has returned, in case the import dialog comes up only
    // then.
    QTest::qWait(50);
    ASSERT_TRUE(import.came());
    EXPECT_EQ(listed.size(), 2);
    EXPECT_EQ(form.currentFile(), b) << "the open book stays";
    EXPECT_EQ(title(form), "b.xbk - Quorin FREE!");
    kq::TXBKtoTxt converter(*boxes);
    converter.SetLinkedXBKset(&form.mainXBKset());
    // Exports all pages to one text file, where both imported texts are searched; this way the
    // test need not know which pages they became.
    const fs::path all = config.folder() / "all.txt";
    converter.SetExportFileName(all.string());
    std::vector<std::int32_t> pages;
    for (std::int32_t i = 0; i < form.mainXBKset().ObjectCount(kq::testoHtml); ++i)
        pages.push_back(i);
    form.Editor().SetMainPageNumber(-1);
    ASSERT_TRUE(converter.ExportPages(pages).ok);
    const std::string text = kq::test::readFile(all);
    EXPECT_NE(text.find("primo testo"), std::string::npos);
    EXPECT_NE(text.find("secondo testo"), std::string::npos);
}

// A viewer opens dropped books only: a text or a web page dropped on it
// brings up no import dialog and leaves the book as it was.
TEST_F(WriterFiles, AViewerTakesNoDroppedTextsOrPages)
{
    const fs::path a = book("a.xbk");
    const fs::path text = textFile("uno.txt", "primo testo\r\n");
    const fs::path page = textFile("pagina.htm", "<html><body><p>una pagina</p></body></html>");
    // "/HELP" before the file starts the writer as a viewer.
    TMainForm& form = start({"/HELP", a.string()});
    ASSERT_TRUE(form.viewerMode());
    const std::int32_t pages = form.mainXBKset().ObjectCount(kq::testoHtml);
    const std::string caption = title(form);
    for (const fs::path& dropped : {text, page}) {
        SCOPED_TRACE(dropped.filename().string());
        boxes->clear();
        // Catches a dialog of any kind, not just the import one, and closes it so that a wrong
        // result fails the test instead of stopping it.
        kq::test::WhenModalShows<QDialog> anyDialog([](QDialog& d) { d.reject(); });
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped.string()))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &enter);
        // The drop is sent whether or not the drag was accepted, so the book has to stay unchanged
        // even when the drop event itself arrives.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);
        EXPECT_FALSE(anyDialog.came());
        EXPECT_TRUE(boxes->texts().empty());
        EXPECT_EQ(form.mainXBKset().ObjectCount(kq::testoHtml), pages);
        EXPECT_FALSE(form.mainXBKset().Modified());
        EXPECT_EQ(title(form), caption);
    }
}

TEST_F(WriterFiles, AProtectedDocumentOpensInPreviewAndAsksItsPassword)
{
    const fs::path locked = book("chiuso.xbk");
    {
        kq::TXBKset set(env.services);
        ASSERT_TRUE(set.LoadFromFile(locked));
        // The read-only mark and the verifier are set together in the header and saved. The file
        // gets the verifier made from the password, and a typed password is checked against it.
        set.Header().setU8(kq::XBKheader::ReadOnlyAt, 1);
        set.Header().setShortString(kq::XBKheader::EditLockAt, kq::XBKheader::EditLockMax,
                                    kq::MakeEditLockVerifier("Segreto"));
        ASSERT_TRUE(set.SaveToFile(locked));
    }
    TMainForm& form = start({locked.string()});
    EXPECT_FALSE(form.editModeOn());
    EXPECT_TRUE(form.Editor().ReadOnly());
    // Differs from the right password in the case of one letter, which is enough to be refused:
    // the button springs back and the editor stays read-only.
    chooser->passwords.push_back("segreto");
    trigger(form, "EditButton");
    EXPECT_EQ(boxes->calls().back().text, "Password errata!");
    EXPECT_FALSE(form.EditButtonDown());
    EXPECT_TRUE(form.Editor().ReadOnly());
    chooser->passwords.push_back("Segreto");
    trigger(form, "EditButton");
    EXPECT_TRUE(form.editModeOn());
    EXPECT_FALSE(form.Editor().ReadOnly());
}

TEST_F(WriterFiles, PasteComesBackWithTheClipboard)
{
    TMainForm& form = start();
    // Disabled by hand, so that the item can become enabled again only through the change of the
    // clipboard. The news of it comes with the events, hence the wait of up to two seconds.
    form.action("EditPasteItem")->setEnabled(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    QTRY_VERIFY_WITH_TIMEOUT(form.action("EditPasteItem")->isEnabled(), 2000);
}

TEST_F(WriterFiles, ViewerModeCopiesButNeitherCutsNorPastes)
{
    std::vector<std::string> calls;
    // The hooks are set before start(), which passes env to the writer. They record the command
    // instead of carrying it out, so calls shows which of the three got through.
    env.hooks.editCopy = [&](QWidget*) { calls.push_back("copy"); };
    env.hooks.editCut = [&](QWidget*) { calls.push_back("cut"); };
    env.hooks.editPaste = [&](QWidget*) { calls.push_back("paste"); };
    TMainForm& form = start({"/HELP", kq::test::exampleBook().string()});
    ASSERT_TRUE(form.viewerMode());
    trigger(form, "EditCopyItem");
    trigger(form, "EditCutItem");
    trigger(form, "EditPasteItem");
    EXPECT_EQ(calls, std::vector<std::string>{"copy"});
}

// Ctrl alone reaches the undo command; with Shift too it does not.
TEST_F(WriterFiles, CtrlZUndoesAndCtrlShiftZDoesNothing)
{
    TMainForm& form = start();
    ASSERT_TRUE(form.editModeOn());
    // The spy counts how often the action fires, whatever the undo command then does.
    QSignalSpy undo(form.action("EditUndoItem"), &QAction::triggered);
    // It follows the undo list, empty here: enabled to see where the keys go.
    form.action("EditUndoItem")->setEnabled(true);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(undo.count(), 0);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undo.count(), 1);
    // With nothing left to undo the command says so by disabling itself.
    EXPECT_FALSE(form.action("EditUndoItem")->isEnabled());
}


// A ".txt" that is a pipe or a link to a device, opened each way a person
// can: refused at once with the import dialog's warning, the document shown
// stays.
TEST_F(WriterFiles, ATextThatIsNoPlainFileIsRefusedEveryWay)
{
    const fs::path pipe = config.folder() / "lista.txt";
    // Opening a pipe to read waits for someone to write into it, and /dev/zero below has no end.
    // Reading either as a text would hang the test, so each must be refused by its kind before it
    // is read.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path zero = config.folder() / "zero.txt";
    fs::create_symlink("/dev/zero", zero);
    const fs::path a = book("a.xbk");
    struct Way {
        const char* name;
        std::function<void(TMainForm&, const fs::path&)> open;
    };
    const Way ways[] = {
        {"open dialog", [this](TMainForm& form, const fs::path& f) {
             chooser->opens.push_back(f);
             trigger(form, "FileOpen");
         }},
        {"recent files", [](TMainForm& form, const fs::path& f) { command(form, [&] { form.RecentFileClick(f.string()); }); }},
        {"dropped", [](TMainForm& form, const fs::path& f) {
             QMimeData mime;
             mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(f.string()))});
             QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&form, &enter);
             QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&form, &drop);
             // Runs what the drop may have queued, so the warning is there before it is checked.
             QCoreApplication::processEvents();
         }},
    };
    for (const fs::path& file : {pipe, zero}) {
        for (const Way& way : ways) {
            // A fresh writer for each of the six pairs of file and way, so that a warning or a
            // recent file from one pair cannot show up in the next.
            TMainForm& form = start({a.string()});
            boxes->clear();
            way.open(form, file);
            EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Occorre scegliere almeno un file"}) << way.name;
            EXPECT_EQ(form.currentFile(), a) << way.name;
            EXPECT_FALSE(form.mainXBKset().Modified()) << way.name;
            run.reset();
        }
        // Given on the command line: the start passes it over.
        TMainForm& form = start({file.string()});
        // At the start no dialog is expected to have the last word; what counts is that the file
        // did not become the current one.
        EXPECT_NE(form.currentFile(), file);
        run.reset();
    }
}

// A megabyte of one-byte records behind one page: the writer opens the file
// on its page, and a save writes every record back as it was stored (its
// byte, then the cleared value), the page's record unchanged.
// A book whose cover names a content of negative size opens on an empty
// cover; saved right away, and again after typing on it, each file holds
// the cover as a page a load takes, markup and its 0 byte.
TEST_F(WriterFiles, ACoverOfDamagedSizeIsSavedAsAPage)
{
    const fs::path file = config.folder() / "danneggiato.xbk";
    {
        kq::test::CraftedXbk crafted;
        // The first page is built whole and then its size field alone is set to -5; the second
        // page stays good, so the file as such can still be opened.
        kq::test::craftedPage(crafted, "<Z S0 >Copertina", "Copertina").Page().SetMainSize(-5);
        kq::test::craftedPage(crafted, "<Z S0 >Seconda", "Seconda");
        const kq::test::FileBytes bytes = crafted.bytes();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }
    TMainForm& form = start({file.string()});
    ASSERT_EQ(form.Editor().MainPageNumber(), 0);
    // Reads the file from disk at each call, so it shows the latest save. Unless two pages are
    // found it returns "?", which makes the comparison with the expected markup fail.
    const auto cover = [&file] {
        const std::string text = kq::test::readFile(file);
        const kq::test::XbkFileWalk walk(kq::test::FileBytes(text.begin(), text.end()));
        EXPECT_EQ(walk.problems(), std::vector<std::string>{});
        return walk.count(kq::test::XbkFileWalk::kPage) == 2 ? walk.pageMarkup(0) : std::string("?");
    };
    form.mainXBKset().SetModified(true);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(form.saveSucceeded());
    // The content of the damaged cover could not be read, so the word "Copertina" is gone and the
    // bare markup of an empty page is written.
    EXPECT_EQ(cover(), "<Z S0 >");

    kq::TXBKpage* view = form.Editor().MainPageView();
    ASSERT_NE(view, nullptr);
    // Waits until the cover's box is there and has the focus, as the typed keys go to whatever
    // widget holds it.
    QTRY_VERIFY_WITH_TIMEOUT(view->Box() && view->Box()->hasFocus(), 5000);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("scritto"));
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(form.saveSucceeded());
    EXPECT_NE(cover().find("scritto"), std::string::npos);
    EXPECT_TRUE(boxes->texts().empty()) << boxes->texts().front();
}

TEST_F(WriterFiles, AMegabyteOfOneByteRecordsOpensOnItsPageAndSavesThemAsStored)
{
    // 1 << 20 is 1,048,576 records; at this number a step that took long for each record would
    // show at once.
    constexpr int kRecords = 1 << 20;
    const fs::path file = config.folder() / "minuscoli.xbk";
    const kq::test::FileBytes source = kq::test::pageBeforeTinyLinkRecords(kRecords);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(source.data()),
                                                std::streamsize(source.size()));
    TMainForm& form = start();
    command(form, [&] { form.OpenAnyFile(file, false); });
    EXPECT_EQ(title(form), "minuscoli.xbk - Quorin FREE!");
    ASSERT_EQ(form.mainXBKset().ObjectCount(kq::internetLink), kRecords);

    // The first page is shown, its text painted.
    kq::TXBKpage* view = form.Editor().MainPageView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->ShownPage(), nullptr);
    EXPECT_EQ(view->ShownPage()->Index(), 0);
    EXPECT_TRUE(view->isVisible());
    const QImage painted = view->Box()->grab().toImage();
    int inked = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            inked += qGray(painted.pixel(x, y)) < 128;
    EXPECT_GT(inked, 20);

    form.mainXBKset().SetModified(true);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(form.saveSucceeded());
    const std::string text = kq::test::readFile(file);
    const kq::test::FileBytes saved(text.begin(), text.end());
    // Each file is read through its own layout, as the save may have put the tables at other
    // positions.
    const kq::XBKlayoutResult before = kq::ReadXBKlayout(source);
    const kq::XBKlayoutResult after = kq::ReadXBKlayout(saved);
    ASSERT_TRUE(before.ok());
    ASSERT_TRUE(after.ok());
    ASSERT_EQ(after.layout.row(kq::internetLink).count, kRecords);
    const auto size = std::size_t(kq::RecordSizeOfKind(kq::internetLink));
    ASSERT_EQ(after.layout.row(kq::internetLink).recordSize, std::int32_t(size));
    // A record as the save must write it: its stored byte first, 0xFF in all the rest. With a
    // record size of 4 and a stored byte of 0x41 that would be 41 FF FF FF. Only the first byte
    // changes from one record to the next.
    kq::test::FileBytes expected(size, 0xFF);
    int differing = 0;
    for (std::int32_t i = 0; i < kRecords; ++i) {
        expected[0] = source[std::size_t(before.layout.recordPosition(kq::internetLink, i))];
        const auto at = saved.begin() + std::ptrdiff_t(after.layout.recordPosition(kq::internetLink, i));
        // Counts the records that differ and checks the sum once, instead of a possible million of
        // failure messages.
        differing += !std::equal(expected.begin(), expected.end(), at);
    }
    EXPECT_EQ(differing, 0);
    // The page's record as stored, but for where the save put its contents.
    const auto pageSize = std::ptrdiff_t(kq::RecordSizeOfKind(kq::testoHtml));
    const auto pageBefore = source.begin() + std::ptrdiff_t(before.layout.recordPosition(kq::testoHtml, 0));
    kq::test::FileBytes pageAfter(saved.begin() + std::ptrdiff_t(after.layout.recordPosition(kq::testoHtml, 0)),
                                  saved.begin() + std::ptrdiff_t(after.layout.recordPosition(kq::testoHtml, 0))
                                      + pageSize);
    const kq::ContentFieldsOfKind fields = kq::ContentFieldsFor(kq::testoHtml);
    // The places and sizes of the page's two contents, four bytes each, may change with a save.
    // The stored values are copied over the saved ones, so the comparison below covers the other
    // bytes of the record.
    for (int at : {fields.mainOffset, fields.mainSize, fields.auxOffset, fields.auxSize})
        std::copy_n(pageBefore + at, 4, pageAfter.begin() + at);
    EXPECT_TRUE(std::equal(pageBefore, pageBefore + pageSize, pageAfter.begin()));
}

} // namespace
