// The main window never loses the author's work or keys: saving with objects
// on the shown page, the keys back in the text after a dialog or a new page,
// undo across pages, a recent file gone, typing over a selection in a cell.
#include "components/qt/CommandTable.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/FileBytes.h"
#include "platform/SafeFileWriter.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/TFlistErr.h"
#include "writer/dialogs/images/TFInsSym.h"
#include "writer/dialogs/images/TFalbum.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/objects/TFFloat.h"
#include "writer/dialogs/tables/TFnewTab.h"
#include "components/qt/TOzSpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct KeepsWork : ::testing::Test {
    KeepsWork()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "libro.xbk";
        TXBKset set;
        set.New();
        for (int i = 0; i < 4; ++i)
            views::addPage(set, views::pageMarkup("Pagina numero " + std::to_string(i)));
        EXPECT_TRUE(set.SaveToFile(book));
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        show(2);
    }
    ~KeepsWork() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void show(int page)
    {
        form->Editor().SetMainPageNumber(page);
        pump();
        TXBKbox* b = box();
        ASSERT_NE(b, nullptr);
        b->setFocus();
        b->SetSelection(b->TextEndPos(), b->TextEndPos());
        form->Editor().SelectionChanged(b);
        pump();
    }
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    std::string text() { return box() ? box()->ParagraphList().front()->text : std::string(); }
    void trigger(const char* name)
    {
        QAction* a = form->action(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        pump();
    }
    // A dialog gone, the desktop gives the main window its activation back.
    void backToWindow()
    {
        pump();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        pump();
    }
    static std::string focusName()
    {
        QWidget* w = QApplication::focusWidget();
        return w ? std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() : "none";
    }
    // Typed where the keys go, as the keyboard does.
    void type(const char* keys)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, QString::fromLatin1(keys));
        pump();
    }
    TMyyTable* insertTable();
    void insertFloatingFrame()
    {
        test::WhenModalShows<TFFloat> ok([](TFFloat& d) { d.BOk->click(); });
        trigger("Corniceindipendente1");
        ASSERT_TRUE(ok.came());
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

TEST_F(KeepsWork, SavingWithAFloatingFrameOnTheShownPageKeepsTheWindowAndTheFrame)
{
    insertFloatingFrame();
    ASSERT_NE(box()->findChild<TMyyFloating*>(), nullptr);
    backToWindow();
    trigger("FileSaveItem");
    EXPECT_TRUE(boxes->calls().empty());
    EXPECT_FALSE(form->IsModified());
    // The page is shown again with its frame, and takes the keys.
    EXPECT_EQ(form->Editor().MainPageNumber() & 0xFFFFFF, 2);
    ASSERT_NE(box(), nullptr);
    EXPECT_NE(box()->findChild<TMyyFloating*>(), nullptr);
    show(2);
    type("ok");
    EXPECT_NE(text().find("ok"), std::string::npos);

    // The file holds the frame and opens again.
    TXBKset saved;
    ASSERT_TRUE(saved.LoadFromFile(book));
    int frames = 0;
    for (std::int32_t i = 0; i < saved.ObjectCount(inputStat); ++i)
        if (const TXBKoggetto* o = saved.GetObject(inputStat, i);
            o && !o->IsFree() && o->State() == StaticFieldStates::FloatingFrame)
            ++frames;
    EXPECT_EQ(frames, 1);
}

// The caret inside the page's text, File > "Salva con nome..." or "Salva come
// modello..." answered in the save dialog or cancelled there: the next keys
// go where the caret was, not to the page's start.
TEST_F(KeepsWork, SaveAsAndSaveAsTemplateKeepTheCaretWhereItWas)
{
    test::ScopedEnv data("XDG_DATA_HOME", (config.folder() / "data").string());
    struct Case {
        const char* item;
        const char* file; // nothing: Cancel
    };
    const Case cases[] = {{"FileSaveAsItem", "copia.xbk"},
                          {"FileSaveAsItem", nullptr},
                          {"Salvacomemodello1", "modello.xbk"},
                          {"Salvacomemodello1", nullptr}};
    for (const Case& c : cases) {
        const std::string row = std::string(c.item) + (c.file ? " saved" : " cancelled");
        show(2);
        TXBKbox* b = box();
        ASSERT_NE(b, nullptr);
        TXBKPos inside = b->TextStartPos();
        inside.character += 6;
        b->SetSelection(inside, inside);
        form->Editor().SelectionChanged(b);
        std::string expected = text();
        expected.insert(6, "x");
        fs::path written;
        test::WhenModalShows<QFileDialog> answer([&](QFileDialog& d) {
            if (!c.file) {
                d.reject();
                return;
            }
            written = fs::path(d.directory().absolutePath().toStdString()) / c.file;
            // The name in the dialog's name box, then Enter there. selectFile
            // drops the proposed file's selection in the list, but leaves a
            // name box that has the focus as it is: the name is put there too.
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "no name box";
                d.reject();
                return;
            }
            d.selectFile(QString::fromLatin1(c.file));
            name->setText(QString::fromLatin1(c.file));
            QTest::keyClick(name, Qt::Key_Return);
        });
        trigger(c.item);
        ASSERT_TRUE(answer.came()) << row;
        if (c.file) {
            EXPECT_TRUE(fs::exists(written)) << row;
        }
        backToWindow();
        EXPECT_EQ(QApplication::focusWidget(), box()) << row << ": " << focusName();
        type("x");
        EXPECT_EQ(text(), expected) << row;
    }
}

TEST_F(KeepsWork, AfterTheSymbolDialogTheKeysGoOnAfterTheSymbol)
{
    test::WhenModalShows<TFInsSym> pick([](TFInsSym& d) {
        d.StringGrid1->setCurrentCell((0xE9 - 32) / 32, (0xE9 - 32) % 32);
        d.Button2->click();
    });
    trigger("Simbolo1");
    ASSERT_TRUE(pick.came());
    backToWindow();
    EXPECT_EQ(QApplication::focusWidget(), box()) << focusName();
    type("z");
    EXPECT_EQ(text(), "Pagina numero 2\xE9z");
}

TEST_F(KeepsWork, AfterAFloatingFrameIsInsertedTheKeysGoOnAfterIt)
{
    insertFloatingFrame();
    backToWindow();
    EXPECT_EQ(QApplication::focusWidget(), box()) << focusName();
    type("z");
    const std::string t = text();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), 'z');
    EXPECT_EQ(t.substr(0, 15), "Pagina numero 2");
}

TEST_F(KeepsWork, UndoIsOffAfterAPageChangeAndNothingAsksAboutIt)
{
    type("abc");
    EXPECT_TRUE(form->action("EditUndoItem")->isEnabled());
    struct Case {
        const char* name;
        int away;
    };
    for (const Case c : {Case{"another page", 1}, Case{"the cover", -1}}) {
        show(2);
        type("x");
        ASSERT_TRUE(form->action("UndoButton")->isEnabled()) << c.name;
        if (c.away < 0)
            form->Editor().GoCoverPage();
        else
            form->Editor().SetMainPageNumber(c.away);
        pump();
        show(2);
        for (const char* undo : {"EditUndoItem", "UndoButton", "UndoDrop"})
            EXPECT_FALSE(form->action(undo)->isEnabled()) << c.name << " " << undo;
        EXPECT_FALSE(DocumentUndo::Of(form->mainXBKset()).List().CanUndo()) << c.name;
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
        pump();
        EXPECT_TRUE(boxes->calls().empty()) << c.name;
        EXPECT_NE(text().find("abc"), std::string::npos) << c.name;
    }
}

TEST_F(KeepsWork, TheAlbumLeavesAnUnchangedPageAsItIsShown)
{
    TXBKbox* before = box();
    TXBKPos caret = before->TextStartPos();
    caret.character += 7;
    before->SetSelection(caret, caret);
    form->Editor().SelectionChanged(before);
    pump();
    for (const char* album : {"Albumimmaginiefiles1", "Cancellapagine1"}) {
        SCOPED_TRACE(album);
        test::WhenModalShows<TFalbum> close([](TFalbum& d) { d.reject(); });
        trigger(album);
        EXPECT_TRUE(close.came());
        EXPECT_EQ(box(), before);
        EXPECT_EQ(box()->Selection().caret.paragraph, caret.paragraph);
        EXPECT_EQ(box()->Selection().caret.character, caret.character);
    }
    // An edited page goes into the book before the album lists it.
    backToWindow();
    box()->setFocus();
    type("abc");
    test::WhenModalShows<TFalbum> close([](TFalbum& d) { d.reject(); });
    trigger("Albumimmaginiefiles1");
    EXPECT_TRUE(close.came());
    const std::vector<std::uint8_t> stored = form->mainXBKset().GetObject(0, 2)->ReadMainContent();
    EXPECT_NE(std::string(stored.begin(), stored.end()).find("abc"), std::string::npos);
}

TEST_F(KeepsWork, BackInEditModeTheKeysGoToTheStartOfThePagesText)
{
    trigger("Sololettura1");
    ASSERT_TRUE(form->Editor().ReadOnly());
    trigger("Sololettura1");
    ASSERT_FALSE(form->Editor().ReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), box()) << focusName();
    type("z");
    EXPECT_EQ(text(), "zPagina numero 2");
}

// Ctrl+T's dialog with 2 x 2 cells; the table made.
TMyyTable* KeepsWork::insertTable()
{
    test::WhenModalShows<TFnewTab> fill([](TFnewTab& d) {
        d.Erighe->SetValue(2);
        d.Ecolonne->SetValue(2);
        d.BOk->click();
    });
    trigger("Tabella1");
    EXPECT_TRUE(fill.came());
    for (TMyyTable* t : form->Editor().findChildren<TMyyTable*>())
        if (t->RowCount() == 2 && t->ColumnCount() == 2)
            return t;
    return nullptr;
}

TEST_F(KeepsWork, SavingWithATableOnTheShownPageKeepsTheWindow)
{
    ASSERT_NE(insertTable(), nullptr);
    trigger("FileSaveItem");
    EXPECT_TRUE(boxes->calls().empty());
    EXPECT_FALSE(form->IsModified());
    ASSERT_NE(box(), nullptr);
    EXPECT_NE(form->Editor().findChild<TMyyTable*>(), nullptr);
    TXBKset saved;
    EXPECT_TRUE(saved.LoadFromFile(book));
}

TEST_F(KeepsWork, TypingOverTheCellsSelectedTextReplacesIt)
{
    TMyyTable* table = insertTable();
    ASSERT_NE(table, nullptr);
    TXBKbox* cell = table->GetCell(0, 0);
    // The new table's first cell has the keys.
    backToWindow();
    EXPECT_EQ(QApplication::focusWidget(), cell) << focusName();
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(4, 4));
    pump();
    type("Lago");
    EXPECT_EQ(cell->ParagraphList().front()->text, "Lago");
    trigger("Selezionatutto4");
    ASSERT_TRUE(cell->Selection().selectionActive);
    type("Mare");
    EXPECT_EQ(cell->ParagraphList().front()->text, "Mare");
    // Delete did so already; it still does.
    trigger("Selezionatutto4");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    pump();
    EXPECT_EQ(cell->ParagraphList().front()->text, "");
}

TEST_F(KeepsWork, ARecentFileMovedAwayLeavesTheOpenBookAsItWas)
{
    const fs::path other = config.folder() / "altro.xbk";
    fs::copy_file(book, other);
    ASSERT_TRUE(form->OpenFile(other));
    ASSERT_TRUE(form->OpenFile(book));
    pump();
    show(2);
    type("abc");
    fs::rename(other, config.folder() / "spostato.xbk");
    // The entries are made as the File menu opens.
    QMenu* file = CommandMenu(*form, "FileMenu");
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* a : file->actions())
        if (a->property("recentFile").toString().endsWith(QStringLiteral("altro.xbk")))
            entry = a;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    pump();
    ASSERT_EQ(boxes->texts().size(), 1u);
    EXPECT_NE(boxes->texts().front().find("non esiste"), std::string::npos);
    for (const std::string& f : form->recentFiles().files())
        EXPECT_EQ(f.find("altro.xbk"), std::string::npos);
    // Nothing asked about the unsaved typing; the book, its page and the
    // typing stay, and the keys still go into the text.
    EXPECT_EQ(form->currentFile(), fs::weakly_canonical(book));
    EXPECT_TRUE(form->IsModified());
    EXPECT_EQ(QApplication::focusWidget(), box());
    type("d");
    EXPECT_EQ(text(), "Pagina numero 2abcd");
}

TEST_F(KeepsWork, ANewPageTakesTheKeysAtOnce)
{
    const std::int32_t pages = form->mainXBKset().ObjectCount(testoHtml);
    for (const char* command : {"Nuovapagina1", "Nuovapagina2"}) {
        // The dialog opens on the tab used last, which another test may have left on the templates.
        test::WhenModalShows<TFCollega> ok([](TFCollega& d) {
            if (auto* blank = d.findChild<QWidget*>(QStringLiteral("TSvuota")))
                d.PageControl1->setCurrentWidget(blank);
            d.BOk->click();
        });
        trigger(command);
        ASSERT_TRUE(ok.came()) << command;
        backToWindow();
        EXPECT_GE(form->mainXBKset().ObjectCount(testoHtml), pages + 1) << command;
        EXPECT_GT(form->Editor().MainPageNumber() & 0xFFFFFF, 3) << command;
        EXPECT_EQ(QApplication::focusWidget(), box()) << command << ": " << focusName();
        type("Nuova");
        EXPECT_EQ(text(), "Nuova") << command;
    }
}

// Ctrl+S clears what a killed save of the book left beside it, and nothing
// else: not a save under way in a program still running (it holds its file,
// whatever number its name carries), not files of other programs.
TEST_F(KeepsWork, SavingClearsAKilledSavesFileAndNothingElse)
{
    std::string own;
    {
        SafeFileWriter probe(book);
        own = probe.tempPath().filename().string(); // ".kq<hash>-<pid>-<random>.tmp"
    }
    const std::string prefix = own.substr(0, own.find('-') + 1);
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const fs::path folder = book.parent_path();
    // A killed program's number is now this one's.
    const fs::path killed = folder / (prefix + std::to_string(::getpid()) + "-aaaaaaaa.tmp");
    const fs::path running = folder / (prefix + std::to_string(ended) + "-bbbbbbbb.tmp");
    const std::vector<fs::path> others = {folder / ".kqfoo.tmp", folder / "libro.xbk.tmp",
                                          folder / (prefix.substr(0, prefix.size() - 1) + ".tmp"),
                                          folder / ".kq12345678-1-cccccccc.tmp"};
    for (const fs::path& p : std::vector<fs::path>{killed, running})
        writeFileAtomically(p, std::vector<std::uint8_t>(1 << 20, 'x'));
    for (const fs::path& p : others)
        writeFileAtomically(p, std::vector<std::uint8_t>(16, 'y'));
    const int held = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    QTest::keyClicks(box(), "x");
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    pump();
    EXPECT_FALSE(form->IsModified());
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(running));
    for (const fs::path& p : others)
        EXPECT_TRUE(fs::exists(p)) << p;
    ::close(held);
}

TEST_F(KeepsWork, ASaveThatFailsOnClosingLeavesTheWindowOnItsPage)
{
    QTest::keyClicks(box(), "x");
    pump();
    ASSERT_TRUE(form->IsModified());
    boxes->answer(kIdYes); // save the changes
    boxes->answer(kIdNo);  // the disk stays full: no retry
    const SafeFileFaultInjection full(SafeFileFaults{.failCreate = true, .createError = ENOSPC});
    test::WhenModalShows<writer::TFlistErr> errors([](writer::TFlistErr& list) { list.accept(); });
    EXPECT_FALSE(form->close());
    pump();
    EXPECT_TRUE(errors.came());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->IsModified());
    // The page is there to go on with, edit and all.
    EXPECT_EQ(form->Editor().MainPageNumber(), 2);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(text(), "Pagina numero 2x");
}

} // namespace
