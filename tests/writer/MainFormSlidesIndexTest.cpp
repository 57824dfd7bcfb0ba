// The slide-show editor and the index from the main window: the chain of
// the page shown, listed with the page painted behind and written back;
// the index after the caret paragraph as one undo step, its links, its
// chapters further in, and nothing at all for an empty list.
#include "editor/DocumentUndo.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "model/qt/TXBKListView.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/pages/SlideList.h"
#include "writer/dialogs/pages/TFindice.h"
#include "writer/dialogs/pages/TFpropTesto.h"
#include "model/qt/OrderTreeModel.h"
#include "model/qt/TXBKorderedTree.h"
#include "writer/dialogs/pages/TFslides.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// The text painted: pixels well darker than any page background.
int darkPixels(const QImage& image)
{
    // Each pixel under the limit adds one. qGray weighs the channels 11, 16 and 5 over 32, so
    // saturated colours count as dark too: pure blue gives 5 * 255 / 32 = 39, pure red 87.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 100;
    return n;
}

// Holds a writer window with scripted message boxes and dialogs. A test first calls openBook() for
// a small book of its own, or open() for a file that exists; the other helpers read the page
// shown, so they need that call before them.
struct SlidesAndIndex : ::testing::Test {
    SlidesAndIndex() { form = test::MakeScriptedWriter(boxes, dialogs); }
    ~SlidesAndIndex() override
    {
        // The form goes first and its deferred deletions run at once, while the temporary folder
        // and the recorder, destroyed after this body, still exist.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Three pages "P0".."P2", each shorter than the one before, so that their
    // order by size is not the book's; order: the reading order to store, if any.
    void openBook(const std::function<void(TXBKset&)>& prepare = {})
    {
        book = config.folder() / "libro.xbk";
        TXBKset set;
        set.New();
        // The page number sets the run of dots: 20 * (3 - i) gives 60, 40 and 20 for P0, P1 and
        // P2.
        for (int i = 0; i < 3; ++i)
            views::addPage(set, views::pageMarkup("Testo " + std::to_string(i) + std::string(std::size_t(20 * (3 - i)), '.')))
                ->Record()
                .Page()
                .SetTitle("P" + std::to_string(i));
        // Runs once the pages exist and before the save, so it can address pages 0 to 2 and
        // whatever it sets reaches the form through the file.
        if (prepare)
            prepare(set);
        ASSERT_TRUE(set.SaveToFile(book));
        // The middle page is shown, so tests that name page 1 of the document mean the one on
        // screen.
        open(book, 1);
    }
    void open(const fs::path& file, int page)
    {
        form->show();
        pump();
        ASSERT_TRUE(form->OpenFile(file));
        pump();
        form->Editor().SetMainPageNumber(page);
        pump();
        // A page without a box is left alone. Otherwise the caret goes to the start of the text,
        // and the editor is told of the selection explicitly, as a known starting point for typing
        // and inserting.
        if (box()) {
            box()->SetSelection(box()->TextStartPos(), box()->TextStartPos());
            form->Editor().SelectionChanged(box());
        }
    }
    // Looked up afresh on each call and not kept, since showing another page or reading one back
    // may replace the view. Null when no main page view exists.
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    const TXBKparag& para(std::size_t i) { return *box()->ParagraphList().at(i); }
    TXBKundoList& undo() { return DocumentUndo::Of(form->mainXBKset()).List(); }
    // Reads the link of the paragraph's first record, where -1 stands for no link and gives null.
    // The reference is resolved through the page object on show, so links just inserted and not
    // yet stored are found. at() throws for a paragraph with no records.
    TXBKoggetto* linkOf(std::size_t paragraph)
    {
        const std::int32_t ref = para(paragraph).records.at(0).link;
        return ref == -1 ? nullptr : form->Editor().MainPageView()->PageObject()->ResolveRef(ref);
    }
    // A command that opens a modal dialog runs it inside item->trigger(), so the WhenModalShows
    // that answers it must be constructed before this call.
    void trigger(const char* name)
    {
        QAction* item = form->action(name);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->isEnabled()) << name;
        item->trigger();
        pump();
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path book;
};

TEST_F(SlidesAndIndex, TheExamplesCoverListsTheContentsAsItsOnlySlide)
{
    open(test::exampleBook(), 0);
    // The cover's number can be asked for only once the book is loaded, hence the opening on page
    // 0 and the move afterwards.
    const int cover = form->mainXBKset().GetCoverPage();
    form->Editor().SetMainPageNumber(cover);
    pump();
    std::vector<QStringList> rows;
    int shownMeanwhile = 0;
    int inkMeanwhile = 0;
    // The callback runs while the dialog is up, so it copies what it sees into locals that are
    // compared after the dialog has gone.
    test::WhenModalShows<TFslides> look([&](TFslides& d) {
        shownMeanwhile = form->Editor().MainPageNumber();
        inkMeanwhile = darkPixels(form->Editor().grab().toImage());
        for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem& item = *d.ListView1->topLevelItem(i);
            rows.push_back({item.text(0), item.text(1), item.text(2)});
        }
        // Leaving by Cancel is what lets the last check expect an unmodified document.
        d.BAnnulla->click();
    });
    trigger("Slides1");
    ASSERT_TRUE(look.came());
    const QStringList contents {QStringLiteral("Indice"), QStringLiteral("0"), QStringLiteral("1")};
    EXPECT_EQ(rows, std::vector<QStringList> {contents});
    // The page stays painted behind the dialog, as it is after.
    EXPECT_EQ(shownMeanwhile, cover);
    // The threshold asks for some text, not an exact amount: a page left blank behind the dialog
    // would have next to no dark pixels.
    EXPECT_GT(inkMeanwhile, 50);
    EXPECT_EQ(form->Editor().MainPageNumber(), cover);
    EXPECT_GT(darkPixels(form->Editor().grab().toImage()), 50);
    EXPECT_FALSE(form->IsModified());
}

TEST_F(SlidesAndIndex, OkWritesTheChainAndMarksTheDocument)
{
    // The stored chain is 1 to 2, with a delay of 5 on page 1. The dialog adds page 0, so the
    // chain to expect is 1, 2, 0.
    openBook([](TXBKset& set) {
        set.GetObject(testoHtml, 1)->Record().Page().SetNextSlide(MakeRef(testoHtml, 2));
        set.GetObject(testoHtml, 1)->Record().Page().SetSlideDelay(5);
    });
    test::WhenModalShows<TFslides> edit([&](TFslides& d) {
        // The button adds the page selected in the list, so the selection has to come first.
        d.XBKListViewPag->SelectByRef(MakeRef(testoHtml, 0));
        d.BAddPage->click();
        d.BOk->click();
    });
    // An edit not yet stored is kept through the dialog and its reading back.
    QTest::keyClicks(box(), QStringLiteral("Nuovo "));
    pump();
    trigger("Slides1");
    ASSERT_TRUE(edit.came());
    EXPECT_EQ(form->Editor().MainPageNumber(), 1);
    ASSERT_TRUE(box());
    // The six characters compared are "Nuovo" and its space, typed at the start of the text before
    // the dialog opened.
    EXPECT_EQ(para(std::size_t(box()->FirstEditableParagraph())).text.substr(0, 6), "Nuovo ");
    TXBKset& doc = form->mainXBKset();
    EXPECT_EQ(doc.GetObject(testoHtml, 1)->Record().Page().NextSlide(), MakeRef(testoHtml, 2));
    // Page 2 ended the chain and now leads to the added page 0. Its delay stays 0: the 5 set on
    // page 1 does not spread to the slide after it.
    EXPECT_EQ(doc.GetObject(testoHtml, 2)->Record().Page().NextSlide(), MakeRef(testoHtml, 0));
    EXPECT_EQ(doc.GetObject(testoHtml, 2)->Record().Page().SlideDelay(), 0);
    EXPECT_EQ(doc.GetObject(testoHtml, 0)->Record().Page().NextSlide(), -1) << "the last slide ends the chain";
    EXPECT_TRUE(form->IsModified());
}

// With the preview on, a click on a slide shows it there, and the keys that
// follow still move and delete slides in the list.
TEST_F(SlidesAndIndex, KeysMoveTheClickedSlideWhileThePreviewShowsIt)
{
    open(test::exampleBook(), 0);
    form->Editor().SetMainPageNumber(form->mainXBKset().GetCoverPage());
    pump();
    // The main window's own activation comes first, so it cannot arrive
    // while the dialog holds the keys.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    std::vector<std::string> order;
    std::string focusAfterClick;
    test::WhenModalShows<TFslides> edit([&](TFslides& d) {
        // The page is found by name through the document linked to the preview, skipping null
        // entries, so the test does not depend on its number in the example book.
        TXBKoggetto* modulo = nullptr;
        for (std::int32_t i = 0; i < d.Preview->LinkedXBKset()->ObjectCount(testoHtml); ++i)
            if (TXBKoggetto* page = d.Preview->LinkedXBKset()->GetObject(testoHtml, i); page && page->GetName() == "Modulo")
                modulo = page;
        ASSERT_TRUE(modulo);
        d.XBKListViewPag->SelectByRef(modulo->GetRef());
        d.BAddPage->click();
        d.CBpreview->setChecked(true);
        // With nothing selected beforehand, it is the click below that selects the slide, not the
        // adding of it.
        d.ListView1->clearSelection();
        ASSERT_TRUE(test::ActivateAndWait(d));
        pump();
        // The cover's chain already lists "Indice", so the added slide is row 1.
        ASSERT_EQ(d.ListView1->topLevelItemCount(), 2);
        QTreeWidgetItem* added = d.ListView1->topLevelItem(1);
        ASSERT_EQ(added->text(0), QStringLiteral("Modulo"));
        // visualItemRect() answers in viewport coordinates, which is why the click is sent to the
        // viewport and not to the tree widget.
        const QPoint at = d.ListView1->visualItemRect(added).center();
        QTest::mouseClick(d.ListView1->viewport(), Qt::LeftButton, {}, at);
        pump();
        EXPECT_EQ(d.Preview->MainPageNumber(), modulo->Index()) << "the clicked slide is previewed";
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        focusAfterClick = std::string(focus->metaObject()->className()) + " " + focus->objectName().toStdString();
        // The key goes to whatever holds the focus after the click. Sent straight to the list, it
        // would hide a preview that had taken the focus.
        QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
        pump();
        // Ctrl+Q moves the clicked slide up one place: "Indice", "Modulo" becomes "Modulo",
        // "Indice".
        for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i)
            order.push_back(d.ListView1->topLevelItem(i)->text(0).toStdString());
        d.BAnnulla->click();
    });
    trigger("Slides1");
    ASSERT_TRUE(edit.came());
    EXPECT_EQ(order, (std::vector<std::string>{"Modulo", "Indice"}))
        << "focus after the click: " << focusAfterClick;
}

// With the preview on, Enter in the page search shows the page found and
// keeps the keys in the search edit, so the next Enter finds the next page
// and the dialog stays.
TEST_F(SlidesAndIndex, EnterInThePageSearchFindsPageAfterPage)
{
    open(test::exampleBook(), 0);
    form->Editor().SetMainPageNumber(form->mainXBKset().GetCoverPage());
    pump();
    std::vector<int> found;
    std::vector<int> previewed;
    std::string focusAfterFirst;
    // From here on this name hides the fixture's open(), which has already been called above.
    bool open = false;
    test::WhenModalShows<TFslides> edit([&](TFslides& d) {
        d.CBpreview->setChecked(true);
        ASSERT_TRUE(test::ActivateAndWait(d));
        QTest::mouseClick(d.Browser->Edit1, Qt::LeftButton);
        QTest::keyClicks(d.Browser->Edit1, QStringLiteral("ipertesto"));
        // Both Enters go to the focused widget, not to Edit1 by name, so the second finds a page
        // only if showing the first left the focus in the search.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            pump();
            found.push_back(d.Browser->SelectedPage());
            previewed.push_back(d.Preview->MainPageNumber());
            if (i == 0 && QApplication::focusWidget())
                focusAfterFirst = QApplication::focusWidget()->objectName().toStdString();
        }
        // Read before Cancel is clicked, since it tells whether an Enter closed the dialog.
        open = d.isVisible();
        d.BAnnulla->click();
    });
    trigger("Slides1");
    ASSERT_TRUE(edit.came());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_GE(found[0], 0);
    EXPECT_GE(found[1], 0);
    EXPECT_NE(found[0], found[1]) << "the second Enter finds the next page; focus after the first: " << focusAfterFirst;
    EXPECT_EQ(previewed, found) << "each page found is previewed";
    EXPECT_TRUE(open);
}

TEST_F(SlidesAndIndex, AFlatIndexInANamedFrameIsOneUndoStep)
{
    openBook();
    // Both counts are taken before the command, so the checks below measure what the index adds
    // and do not rely on how many paragraphs or steps a fresh page has.
    const std::size_t paragraphs = box()->ParagraphList().size();
    const std::size_t steps = undo().Count();
    // The caret inside the paragraph: the index still follows it whole.
    const std::string caretText = para(0).text;
    // Character 3 falls inside "Testo 1", after "Tes". An index inserted at the caret itself would
    // split the paragraph and change its text, which is compared with caretText below.
    TXBKPos inside = box()->TextStartPos();
    inside.character = 3;
    box()->SetSelection(inside, inside);
    form->Editor().SelectionChanged(box());
    test::WhenModalShows<TFindice> choose([](TFindice& d) {
        // Choice 2 gives the links checked below: special links that carry a window name and a
        // target mode, where choice 0 in the chapters test links to the page object itself.
        d.RGcoll->Click(2);
        d.BOk->click();
    });
    trigger("Indice1");
    ASSERT_TRUE(choose.came());
    // Paragraph 0 keeps the caret's text, 1 to 3 are the entries and 4 is the empty one after
    // them.
    ASSERT_EQ(box()->ParagraphList().size(), paragraphs + 4) << "three entries and the paragraph after them";
    EXPECT_EQ(para(0).text, caretText);
    EXPECT_EQ(para(4).text, "");
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= 3; ++i) {
        names.push_back(para(i).text);
        TXBKoggetto* link = linkOf(i);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->Kind(), speclink);
        const auto fields = link->Record().SpecialLink();
        EXPECT_EQ(fields.WindowName(), "quil_default");
        EXPECT_EQ(fields.TargetMode(), 1);
        // The target is followed back to its page, so an entry with the right text but a link to
        // another page fails.
        EXPECT_EQ(form->mainXBKset().ObjectByRef(fields.Target())->GetName(), para(i).text);
    }
    // The page list opens in the book's order, not by size.
    EXPECT_EQ(names, (std::vector<std::string>{"P0", "P1", "P2"}));
    ASSERT_EQ(undo().Count(), steps + 1);
    EXPECT_EQ(undo().Step(undo().Count() - 1).Caption(), "Inserimento paragrafo");
    EXPECT_TRUE(form->IsModified());
    // A single undo has to take away all four paragraphs, which shows that they were inserted as
    // one step.
    undo().UndoOne();
    EXPECT_EQ(box()->ParagraphList().size(), paragraphs);
}

TEST_F(SlidesAndIndex, APageRetitledButNotYetStoredGoesByItsNewTitle)
{
    openBook();
    test::WhenModalShows<TFpropTesto> retitle([](TFpropTesto& d) {
        d.EditTit->setText(QStringLiteral("Nuovo"));
        d.findChild<QPushButton*>(QStringLiteral("BOk"))->click();
    });
    trigger("Proprietpagina3");
    ASSERT_TRUE(retitle.came());
    // The old name still in the document shows that the new title in the index below comes from
    // the page being edited and not from the stored one.
    EXPECT_EQ(form->mainXBKset().GetObject(testoHtml, 1)->GetName(), "P1") << "the document learns it on leaving";
    ASSERT_TRUE(form->StatusPanel(3));
    EXPECT_TRUE(form->StatusPanel(3)->text().contains(QStringLiteral("Nuovo"))) << form->StatusPanel(3)->text().toStdString();
    QStringList listed;
    bool treeNew = false, treeOld = false;
    test::WhenModalShows<TFindice> choose([&](TFindice& d) {
        const ObjectListModel& list = d.XBKListViewPag->Model();
        for (int row = 0; row < list.Count(); ++row)
            listed << QString::fromStdString(list.Item(row).caption);
        const OrderTreeModel& tree = d.XBKorderedTree1->Model();
        // The search is recursive because pages can sit below other entries of the tree; without
        // the flag only top-level items would be compared.
        treeNew = !tree.findItems(QStringLiteral("Nuovo"), Qt::MatchRecursive).isEmpty();
        treeOld = !tree.findItems(QStringLiteral("P1"), Qt::MatchRecursive).isEmpty();
        d.BOk->click();
    });
    trigger("Indice1");
    ASSERT_TRUE(choose.came());
    EXPECT_EQ(listed, (QStringList {QStringLiteral("P0"), QStringLiteral("Nuovo"), QStringLiteral("P2")}));
    EXPECT_TRUE(treeNew);
    EXPECT_FALSE(treeOld);
    // Para(2) is the second entry, after the caret paragraph and P0, so the size is checked before
    // it is read.
    ASSERT_GE(box()->ParagraphList().size(), 4u);
    EXPECT_EQ(para(2).text, "Nuovo");
}

TEST_F(SlidesAndIndex, ChaptersAreUnlinkedAndTheirPagesTenMillimetresIn)
{
    openBook([](TXBKset& set) {
        // Each line holds a depth, a reference and a name. "Capitolo" stands at depth 1 with -3 in
        // place of a page, page 2 below it at depth 2, and page 0 back at depth 1. Page 1 is not
        // listed. The "x" names do not reach the index, which shows the pages' own titles.
        const std::string order = "a0,-2,d\r\na1,-3,Capitolo\r\na2," + std::to_string(MakeRef(testoHtml, 2))
                                + ",x\r\na1," + std::to_string(MakeRef(testoHtml, 0)) + ",x\r\n";
        set.GetPageOrderObject()->SetMainContent(std::vector<std::uint8_t>(order.begin(), order.end()));
    });
    test::WhenModalShows<TFindice> choose([](TFindice& d) {
        d.PageControl1->setCurrentWidget(d.TSpredef);
        d.RGcoll->Click(0);
        d.BOk->click();
    });
    trigger("Indice1");
    ASSERT_TRUE(choose.came());
    EXPECT_EQ(para(1).text, "Capitolo");
    EXPECT_EQ(linkOf(1), nullptr);
    EXPECT_EQ(para(2).text, "P2");
    EXPECT_EQ(linkOf(2), form->mainXBKset().GetObject(testoHtml, 2));
    EXPECT_EQ(para(3).text, "P0");
    // One depth further in adds 10 to the left margin: P2 at depth 2 is compared with its chapter
    // at depth 1, while P0, also at depth 1, has the chapter's own margin.
    EXPECT_NEAR(para(2).style.GetMarginLeft() - para(1).style.GetMarginLeft(), 10.0f, 0.5f);
    EXPECT_NEAR(para(3).style.GetMarginLeft(), para(1).style.GetMarginLeft(), 0.01f);
}

TEST_F(SlidesAndIndex, OnlySelectedPagesWithNoneSelectedInsertsNothing)
{
    openBook();
    const std::size_t paragraphs = box()->ParagraphList().size();
    const std::size_t steps = undo().Count();
    test::WhenModalShows<TFindice> choose([](TFindice& d) {
        d.CBsel->setChecked(true);
        // Clearing the selection explicitly makes the list of chosen pages empty, whatever row the
        // dialog opened with.
        d.XBKListViewPag->ReportView().clearSelection();
        d.BOk->click();
    });
    trigger("Indice1");
    ASSERT_TRUE(choose.came());
    // An empty index must also leave out the blank paragraph that follows a filled one, and record
    // no undo step that would undo nothing.
    EXPECT_EQ(box()->ParagraphList().size(), paragraphs);
    EXPECT_EQ(undo().Count(), steps);
    EXPECT_FALSE(form->IsModified());
}

} // namespace
