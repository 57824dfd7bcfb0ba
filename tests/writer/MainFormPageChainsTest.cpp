// What ties pages together: a slide show started on a new book's cover
// moves on, deleting a page leaves no link to it, and text typed after a
// link that ends a paragraph is plain text.
#include "components/qt/CommandTable.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKpar.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsNumbers.h"
#include "model/qt/TXBKListView.h"
#include "platform/FileBytes.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "components/qt/TOzSpinEdit.h"
#include "writer/MainForm.h"
#include "writer/dialogs/images/TFalbum.h"
#include "writer/dialogs/images/TFcancella.h"
#include "writer/dialogs/pages/TFslides.h"

#include <QAction>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Drives a writer window over real book files: a test writes or copies a book into the temporary
// folder, opens it for editing, works it through dialogs and key clicks, then checks the saved
// bytes or the box's paragraphs. The window, its page and its text box are shared by the helpers,
// so a test calls open() before show(), type() or saved(). Dialog answers are armed before the
// command that opens the dialog, because that command returns only once the dialog is closed.
struct PageChains : ::testing::Test {
    PageChains() { form = test::MakeScriptedWriter(boxes, dialogs); }
    ~PageChains() override
    {
        // The window goes first, then the deletions it queued are run, while the recorder and the
        // temporary folder it worked with still exist.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Leaves the book open in edit mode at the page given. A failed ASSERT_TRUE returns from this
    // helper alone, before edit mode is set; the test itself goes on.
    void open(const fs::path& file, int page)
    {
        form->show();
        pump();
        ASSERT_TRUE(form->OpenFile(file));
        pump();
        // The button's state is set before its handler runs, as a real click would leave it.
        form->SetEditButtonDown(true);
        form->EditButtonClick();
        show(page);
    }
    // Changes the page and reports its text box as the selected one, so that commands and menus
    // work on the new page. A page without a box is shown with no selection reported.
    void show(int page)
    {
        form->Editor().SetMainPageNumber(page);
        pump();
        if (box())
            form->Editor().SelectionChanged(box());
    }
    // Looked up at each call, since changing the page can replace the view; null while no page is
    // shown.
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    // Gives the index of the first page in use with this title, or -1. Free records are passed
    // over but still counted, so the result is the number that show(), MakeRef() and the saved
    // file's walk use.
    int pageNamed(const std::string& title)
    {
        for (int i = 0; i < form->mainXBKset().ObjectCount(testoHtml); ++i)
            if (const TXBKoggetto* p = form->mainXBKset().GetObject(testoHtml, i); p && !p->IsFree() && p->GetName() == title)
                return i;
        return -1;
    }
    // Saves through the window and reads the result back from disk. The path has to be that of the
    // book now open, as FileSave() is not told where to write.
    std::vector<std::uint8_t> saved(const fs::path& file)
    {
        form->FileSave();
        pump();
        return readFileBytes(file);
    }
    void type(const std::string& text)
    {
        for (const char c : text)
            QTest::keyClick(box(), c);
        pump();
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
};

TEST_F(PageChains, ASlideShowFromANewBooksCoverSetsTheCoversOwnDelay)
{
    const fs::path book = config.folder() / "nuovo.xbk";
    {
        // The set lives only in this block, so it is gone before the window opens the file.
        TXBKset set;
        set.New();
        for (int i = 0; i < 3; ++i)
            views::addPage(set, views::pageMarkup("Pagina " + std::to_string(i)));
        ASSERT_TRUE(set.SaveToFile(book));
        ASSERT_EQ(std::as_const(*set.GetObject(testoHtml, 0)).Record().Page().SlideDelay(), -1) << "a new page";
    }
    open(book, 0);
    int offered = 0;
    test::WhenModalShows<TFslides> edit([&](TFslides& d) {
        // Taken before anything is clicked: it is what the dialog offers for a page whose stored
        // delay is -1, expected below to be 5.
        offered = d.EtempoPagCorr->Value();
        d.Btutte->click();
        d.EtempoPagCorr->SetValue(2);
        d.BOk->click();
    });
    form->action("Slides1")->trigger();
    pump();
    ASSERT_TRUE(edit.came());
    EXPECT_EQ(offered, 5);
    const test::XbkFileWalk walked(saved(book));
    EXPECT_TRUE(walked.problems().empty());
    const std::size_t cover = walked.recordAt(test::XbkFileWalk::kPage, 0);
    // Read from the saved record itself: the 16-bit value at 221 must be the 2 entered in the
    // dialog, the 32-bit one at 227 the reference to page 1, which follows the cover.
    EXPECT_EQ(walked.i16(cover + 221), 2);
    EXPECT_EQ(walked.i32(cover + 227), MakeRef(testoHtml, 1));

}

TEST_F(PageChains, DeletingAPageLeavesNoLinkToItWhateverTheAuthorChooses)
{
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "Ok" : "Annulla");
        // Each pass has a file name of its own, as copy_file refuses a target that already exists.
        const fs::path book = config.folder() / (confirm ? "ok.xbk" : "annulla.xbk");
        fs::copy_file(test::exampleBook(), book);
        form = test::MakeScriptedWriter(boxes, dialogs);
        open(book, 0);
        const int ending = pageNamed("Per concludere");
        const int contents = pageNamed("Indice");
        ASSERT_GE(ending, 0);
        ASSERT_GE(contents, 0);
        test::WhenModalShows<TFcancella> answer([&](TFcancella& d) { confirm ? d.BOk->click() : d.BAnnulla->click(); });
        form->DeleteObjects({form->mainXBKset().GetObject(testoHtml, ending)});
        pump();
        ASSERT_TRUE(answer.came());
        // The page that linked to it is edited next.
        show(contents);
        // With the caret at the very start, the letter marks the page as edited without landing
        // inside the link's text.
        box()->SetSelection(box()->TextStartPos(), box()->TextStartPos());
        type("x");
        const test::XbkFileWalk walked(saved(book));
        EXPECT_TRUE(walked.problems().empty()) << walked.problems().front();
        // Ok frees the page's record, Annulla leaves it in use.
        EXPECT_EQ(walked.live(test::XbkFileWalk::kPage, ending), !confirm);
        const std::vector<std::uint32_t> refs = walked.markupReferences(contents);
        if (confirm) {
            EXPECT_EQ(std::count(refs.begin(), refs.end(), std::uint32_t(MakeRef(testoHtml, ending))), 0);
        }
        // Whichever answer was given, the words of the link stay on the page.
        EXPECT_NE(walked.pageMarkup(contents).find("Per concludere"), std::string::npos);
        form.reset();
    }
}

// Ipertesto > Cancella pagine, the album's "Cancella", and the question
// answered: Ok drops the links to the page and keeps their text as it was,
// Annulla keeps both; the next store of the page that linked to it adds no
// character of its own.
TEST_F(PageChains, DeletingAPageThroughTheAlbumLeavesItsLinkTextAsTyped)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "Ok" : "Annulla");
        const fs::path book = config.folder() / (confirm ? "album-ok.xbk" : "album-annulla.xbk");
        fs::copy_file(test::exampleBook(), book);
        form = test::MakeScriptedWriter(boxes, dialogs);
        open(book, 0);
        const int ending = pageNamed("Per concludere");
        const int contents = pageNamed("Indice");
        ASSERT_GE(ending, 0);
        ASSERT_GE(contents, 0);
        // Kept as a reference because the album's rows are matched by it, and the saved markup
        // names its link target the same way.
        const std::int32_t endingRef = MakeRef(testoHtml, ending);
        test::WhenModalShows<TFalbum> album([&](TFalbum& d) {
            auto& model = d.XBKListViewImg->Model();
            QItemSelectionModel* selection = d.XBKListViewImg->CurrentView().selectionModel();
            for (int row = 0; row < model.Count(); ++row)
                if (model.Item(row).ref == endingRef)
                    selection->select(d.XBKListViewImg->CurrentView().model()->index(row, 0),
                                      QItemSelectionModel::Select);
            // Armed inside the album's own callback: the question comes up on top of the album,
            // and the click on "Cancella" returns only after it is answered.
            test::WhenModalShows<TFcancella> answer(
                [&](TFcancella& c) { QTest::mouseClick(confirm ? c.BOk : c.BAnnulla, Qt::LeftButton); });
            QTest::mouseClick(d.Bcanc, Qt::LeftButton);
            EXPECT_TRUE(answer.came());
            // Closes the album. The deletion has been done by then, so Annulla here does not take
            // it back.
            QTest::mouseClick(d.BAnnulla, Qt::LeftButton);
        });
        form->action("Cancellapagine1")->trigger();
        pump();
        ASSERT_TRUE(album.came());

        // One letter typed and taken back on the contents page, then Ctrl+S.
        show(contents);
        box()->SetSelection(box()->TextStartPos(), box()->TextStartPos());
        type("x");
        QTest::keyClick(box(), Qt::Key_Backspace);
        // Ctrl+S is a window shortcut, which Qt matches only in the active window.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(box(), Qt::Key_S, Qt::ControlModifier);
        pump();
        const std::string shown = [&] {
            for (const auto& p : box()->ParagraphList())
                if (p->text.find("Per concludere") != std::string::npos)
                    return p->text;
            return std::string();
        }();
        // The whole paragraph is compared, not just searched, so one stray character before or
        // after the link's words fails here.
        EXPECT_EQ(shown, "Per concludere");

        const test::XbkFileWalk walked(readFileBytes(book));
        ASSERT_TRUE(walked.problems().empty()) << walked.problems().front();
        EXPECT_EQ(walked.live(test::XbkFileWalk::kPage, ending), !confirm);
        const std::string markup = walked.pageMarkup(contents);
        const std::size_t text = markup.find("Per concludere");
        ASSERT_NE(text, std::string::npos);
        // Makes sure the part before the text is not empty, as back() is called on it below.
        ASSERT_GT(text, 0u);
        // Right after its paragraph tag, or after the link that still leads to it.
        const std::string before = markup.substr(0, text);
        // A link is written as its reference in eight lower-case hex digits: 26 would give
        // <$0000001a>.
        const std::string linkTag = "<$" + IntToHexLower(std::uint32_t(endingRef), 8) + ">";
        if (confirm) {
            // The two checks together say that the last tag before the words is the paragraph's
            // and that nothing stands between: the part ends in '>', and its last '<' opens "<Z ".
            EXPECT_EQ(before.back(), '>') << before;
            EXPECT_EQ(before.substr(before.rfind('<'), 3), "<Z ") << before;
            // ffffffff is -1 in 32 bits: the dropped link must not stay behind as a tag that
            // points to no object.
            EXPECT_EQ(markup.find("<$ffffffff>"), std::string::npos) << markup;
        } else {
            EXPECT_TRUE(before.ends_with(linkTag)) << before;
        }
        form.reset();
    }
}

TEST_F(PageChains, TextTypedAfterALinkEndingAParagraphIsPlain)
{
    const fs::path book = config.folder() / "esempio.xbk";
    fs::copy_file(test::exampleBook(), book);
    open(book, 0);
    show(form->mainXBKset().GetCoverPage());
    // "Per cominciare, aprite l'Indice." ends with a link and a full stop:
    // the link ends the paragraph once the stop is gone.
    const Paragraphs& list = box()->ParagraphList();
    // The list's size stands for "not found", which the assertion after the loop catches.
    std::size_t linked = list.size();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->text.find("aprite") != std::string::npos)
            linked = i;
    ASSERT_LT(linked, list.size());
    // A position counts the characters before it, so the text's size is the place after the last
    // one, where Backspace removes the full stop.
    const auto end = std::int32_t(list[linked]->text.size());
    TXBKPos at;
    at.paragraph = std::int32_t(linked);
    at.character = end;
    box()->SetSelection(at, at);
    QTest::keyClick(box(), Qt::Key_Backspace);
    pump();
    // Measured again after the Backspace. If the paragraph is just the sentence quoted above, end
    // is 32 and this is 31, so the link's last character is at 30.
    const auto linkEnd = std::int32_t(list[linked]->text.size());
    ASSERT_NE(list[linked]->records.at(std::size_t(linkEnd - 1)).link, -1) << "the paragraph ends with its link";
    type(" ora");
    const TXBKparag& p = *list[linked];
    ASSERT_EQ(p.text.substr(std::size_t(linkEnd)), " ora");
    // The records run parallel to the text, one for each character, with link -1 for plain text.
    // With the numbers above, 31 to 34 are checked, the four characters of " ora".
    for (std::int32_t c = linkEnd; c < std::int32_t(p.text.size()); ++c)
        EXPECT_EQ(p.records.at(std::size_t(c)).link, -1) << c;
    // The link itself must have survived the typing.
    EXPECT_NE(p.records.at(std::size_t(linkEnd - 1)).link, -1);
}

} // namespace
