// The link dialog on a small e-book with an editor beside it: the modes,
// OK and cancel, the target tabs and the new-page tabs.
#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzSpinEdit.h"
#include "components/qt/WrappingTabBar.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyBelPanel.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/XBKheader.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/links/TFCollega.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <fstream>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Services for the test document: message boxes are recorded, and pages get the views that the
// editor and the previews need.
std::shared_ptr<DocumentServices> TFCollegaServices()
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::make_shared<MessageBoxRecorder>();
    InstallEditorPageViews(*services);
    return services;
}

// Saves a book whose page n holds the prefix followed by n: "Pagina " with 4 pages gives "Pagina
// 0" to "Pagina 3". A text found in a view therefore names the page it came from. A failed
// assertion leaves only this helper, not the test that called it.
void writeBook(const fs::path& file, const std::string& prefix, int pages)
{
    TXBKset set;
    set.New();
    for (int i = 0; i < pages; ++i)
        views::addPage(set, views::pageMarkup(prefix + std::to_string(i)));
    ASSERT_TRUE(set.SaveToFile(file));
}

// A four-page book loaded from disk, an editor showing its page 1, and one link dialog joined to
// both through a CollegaHost. Tests call open() with a mode, work the widgets and then read the
// dialog's results, the editor and the document. One dialog serves several uses within a test, so
// what a use leaves behind shows up in the next one.
struct Collega : ::testing::Test {
    Collega()
    {
        // The book has a folder of its own, so another book beside that folder gets an address
        // with a step up in it.
        book = dir.path() / "main" / "a.xbk";
        fs::create_directories(book.parent_path());
        writeBook(book, "Pagina ", 4);
        EXPECT_TRUE(doc.LoadFromFile(book));
        editor.SetLinkedXBKset(&doc);
        editor.resize(500, 400);
        editor.show();
        // Many tests rely on this page: it tells whether OK moved the editor, and it is the page
        // whose unsaved text a preview has to show.
        editor.SetMainPageNumber(1);
        pump();
        CollegaHost host;
        host.document = &doc;
        host.editor = &editor;
        host.templateFolders = [this] { return std::vector<fs::path>{dir.path() / "Templates"}; };
        // Deleting is left to the host. This one only notes how many objects were asked for and
        // deletes none.
        host.deleteObjects = [this](const std::vector<TXBKoggetto*>& objects) { deleted = objects.size(); };
        dialog = std::make_unique<TFCollega>(services, std::move(host));
        dialog->resize(900, 600);
    }
    ~Collega() override
    {
        // The dialog goes while the document and editor it points to are alive, and deletions it
        // posted are carried out here for the same reason.
        dialog.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Starts one use of the dialog. The mode and the preselected object are inputs, so they are
    // set before it is shown.
    void open(std::uint8_t mode, TXBKoggetto* current = nullptr)
    {
        dialog->Mode = mode;
        dialog->CurrentObject = current;
        dialog->show();
        pump();
    }
    // Object names of the tabs offered, in strip order. Tabs that a mode does not use are hidden,
    // not removed, so a tab keeps its index in all modes.
    std::vector<std::string> visibleTabs() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < dialog->PageControl1->count(); ++i)
            if (dialog->PageControl1->isTabVisible(i))
                names.push_back(dialog->PageControl1->widget(i)->objectName().toStdString());
        return names;
    }
    // Asked for anew on each use, as another page brings another view; null while the editor shows
    // no page, which boxText accepts.
    TXBKbox* editorBox() const { return editor.MainPageView() ? editor.MainPageView()->Box() : nullptr; }
    std::string boxText(TXBKbox* box) const
    {
        std::string out;
        if (box)
            box->WriteParagraphs(out);
        return out;
    }
    // Counts the pages in use. Indexes of freed pages still fall within ObjectCount, so that
    // number alone would not show whether a temporary page was given back.
    int livePages() const
    {
        int n = 0;
        for (std::int32_t i = 0; i < doc.ObjectCount(testoHtml); ++i)
            if (TXBKoggetto* p = doc.GetObject(testoHtml, i); p && !p->IsFree())
                ++n;
        return n;
    }
    // The newest step is the last in the list; an empty list gives an empty caption.
    std::string newestUndo()
    {
        const TXBKundoList& list = DocumentUndo::Of(doc).List();
        return list.Count() ? list.Step(list.Count() - 1).Caption() : std::string();
    }

    // The order of these members matters, since they are destroyed from the last to the first: the
    // dialog before the services, the editor and the document it refers to, and the folder after
    // them all.
    test::TempFolder dir;
    fs::path book;
    TXBKset doc{TFCollegaServices()};
    TInsiemeCornici editor;
    test::ScriptedDialogServices services;
    std::unique_ptr<TFCollega> dialog;
    std::size_t deleted = 0;
};

TEST_F(Collega, EachModeShowsItsCaptionTabsAndPanels)
{
    // The strip order also gives the indexes used further down: TSmodelli is 4 and TSlinkInternoC
    // is 5.
    const std::vector<std::string> all = {"TSlinkInterno", "TSaltroIpertesto", "TSinternet", "TSzip", "TSmodelli",
                                          "TSlinkInternoC", "TSaltroIpertestoC", "TShtml", "TSvuota"};
    const std::vector<std::string> page = {"TSlinkInterno"};
    const std::vector<std::string> copies = {"TSmodelli", "TSlinkInternoC", "TSaltroIpertestoC", "TShtml"};
    // What one mode must show: the title, the tabs, whether the top panel, the anchor panel and
    // the button that leaves the page unchanged are visible, and the tab it opens on.
    struct Case {
        std::uint8_t mode;
        const char* caption;
        std::vector<std::string> tabs;
        bool top, anchor, notChange;
        const char* active;
    };
    // The tabs of mode 9: the copy tabs of mode 10 and the blank page, on which mode 9 opens.
    std::vector<std::string> nine = copies;
    nine.push_back("TSvuota");
    const Case cases[] = {
        {0, "Collega a...", all, true, false, true, "TSlinkInterno"},
        {1, "Collega a...", all, true, true, true, "TSlinkInterno"},
        {2, "Collega a...", {"TSlinkInterno", "TSaltroIpertesto", "TSinternet", "TSzip"}, true, true, false, "TSlinkInterno"},
        {3, "Collega a...", page, false, true, false, "TSlinkInterno"},
        {4, "Collega a...", {"TSlinkInterno", "TSinternet", "TSzip"}, true, false, false, "TSlinkInterno"},
        {5, "Collega a...", page, false, false, false, "TSlinkInterno"},
        {6, "Visualizza...", page, false, false, false, "TSlinkInterno"},
        {7, "Collega a...", {"TSlinkInterno", "TSaltroIpertesto", "TSinternet"}, true, false, false, "TSlinkInterno"},
        {9, "Nuova...", nine, true, false, false, "TSvuota"},
        {10, "Incolla...", copies, true, false, false, "TSlinkInternoC"},
        {11, "Collega a...", {"TSzip"}, true, false, false, "TSzip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // The modes with a page tab open on the caller's page, as the commands open them.
        open(c.mode, c.mode <= 7 ? doc.GetObject(testoHtml, 2) : nullptr);
        EXPECT_EQ(dialog->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(visibleTabs(), c.tabs);
        EXPECT_EQ(dialog->PanelTopp->isVisible(), c.top);
        EXPECT_EQ(dialog->PanelAncor->isVisible(), c.anchor);
        EXPECT_EQ(dialog->BokNotChange->isVisible(), c.notChange);
        // The page preview's toolbar goes while an anchor is picked.
        const QWidget* toolbar = dialog->findChild<QWidget*>(QStringLiteral("Panel6"));
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(toolbar->isHidden(), c.mode == 3);
        EXPECT_EQ(dialog->PageControl1->currentWidget()->objectName().toStdString(), c.active);
        // The page list says what it is for, except while an anchor is picked.
        const auto* scelta = dialog->findChild<QLabel*>(QStringLiteral("LabelScelta"));
        ASSERT_NE(scelta, nullptr);
        EXPECT_EQ(scelta->text(), QStringLiteral("...pagina scelta nella lista seguente"));
        // The label sits on the page tab, so its visibility means something only in modes that
        // open there.
        if (std::string_view(c.active) == "TSlinkInterno") {
            EXPECT_EQ(scelta->isVisible(), c.mode != 3);
        }
        // No tab caption carries leading blanks; every tab has its picture.
        for (int i = 0; i < dialog->PageControl1->count(); ++i) {
            EXPECT_FALSE(dialog->PageControl1->tabText(i).startsWith(' '));
            EXPECT_FALSE(dialog->PageControl1->tabIcon(i).isNull());
        }
        if (c.mode == 10) {
            EXPECT_EQ(dialog->PageControl1->tabText(5), QStringLiteral("Da pagina esistente"));
            EXPECT_EQ(dialog->PageControl1->tabText(4), QStringLiteral("Da modello"));
        }
        // Cancelling hides the dialog, and the same object is then shown in the next mode.
        dialog->BAnnulla->click();
        EXPECT_FALSE(dialog->isVisible());
    }
    // Mode 8 offers nothing to choose: exec() returns 0 at once and leaves the dialog hidden. If
    // it did open, the test would wait here for good.
    dialog->Mode = 8;
    EXPECT_EQ(dialog->exec(), 0);
    EXPECT_FALSE(dialog->isVisible());
}

// Whichever tab the last use ended on, the next show offers exactly the
// tabs of its mode: no tab of another mode is left in the strip, greyed.
TEST_F(Collega, AModeShowsOnlyItsTabsWhereverTheLastUseEnded)
{
    const std::vector<std::string> copies = {"TSmodelli", "TSlinkInternoC", "TSaltroIpertestoC", "TShtml"};
    std::vector<std::string> fresh = copies;
    fresh.push_back("TSvuota");
    const std::pair<std::uint8_t, std::vector<std::string>> modes[] = {
        {2, {"TSlinkInterno", "TSaltroIpertesto", "TSinternet", "TSzip"}},
        {4, {"TSlinkInterno", "TSinternet", "TSzip"}},
        {5, {"TSlinkInterno"}},
        {9, fresh},
        {10, copies},
        {11, {"TSzip"}},
    };
    for (int last = 0; last < kCollegaTabs; ++last)
        for (const auto& [mode, tabs] : modes) {
            SCOPED_TRACE("ended on " + std::to_string(last) + ", mode " + std::to_string(mode));
            // Mode 0 offers all the tabs, so the first use can end on whichever index the outer
            // loop asks for.
            open(0);
            dialog->PageControl1->setCurrentIndex(last);
            pump();
            // An empty address book opens a new entry for its name; the
            // first "Annulla" ends that edit, the second closes.
            for (int tries = 0; tries < 2 && dialog->isVisible(); ++tries) {
                dialog->BAnnulla->click();
                pump();
            }
            ASSERT_FALSE(dialog->isVisible());
            open(mode);
            // The list is compared in full, so both a missing tab and one left over from the use
            // before would be noticed.
            EXPECT_EQ(visibleTabs(), tabs);
            for (int i = 0; i < dialog->PageControl1->count(); ++i)
                EXPECT_EQ(dialog->PageControl1->isTabEnabled(i), dialog->PageControl1->isTabVisible(i)) << i;
            dialog->BAnnulla->click();
            pump();
        }
}

TEST_F(Collega, AnchorModeWaitsForAnAnchorClickedOrTyped)
{
    // An anchor of -1 means that none is chosen. 0 is already a valid number, so OK depends on the
    // sign and not on the value being non-zero.
    dialog->Anchor = -1;
    open(3, doc.GetObject(testoHtml, 2));
    EXPECT_TRUE(dialog->PanelAncora->isVisible());
    EXPECT_EQ(dialog->EditAncor->text(), QStringLiteral("-1"));
    EXPECT_FALSE(dialog->OkEnabled());
    dialog->EditAncor->setText(QStringLiteral("0"));
    EXPECT_TRUE(dialog->OkEnabled());
    dialog->EditAncor->setText(QStringLiteral("-1"));
    EXPECT_FALSE(dialog->OkEnabled());

    // Stands for a click on an anchor in the preview: the number goes into the edit, which enables
    // OK, and the timer starts to blink it.
    dialog->AnchorClicked(4);
    EXPECT_EQ(dialog->EditAncor->text(), QStringLiteral("4"));
    EXPECT_TRUE(dialog->OkEnabled());
    EXPECT_TRUE(dialog->Timer1->isActive());
    QTest::qWait(750);
    EXPECT_FALSE(dialog->Timer1->isActive()) << "three blinks, then the timer stops";
    dialog->BOk->click();
    EXPECT_EQ(dialog->result(), DialogBase::kResultOk);
    // The result is the page that holds the anchor, not an anchor object, and the editor stays
    // where it is.
    EXPECT_EQ(dialog->ChosenObject, doc.GetObject(testoHtml, 2));
    EXPECT_EQ(dialog->PageChanged, 0);
}

TEST_F(Collega, AnchorModeTakesTheAnchorClickedInThePreview)
{
    // The anchor needs its view, as in the programs.
    test::changeServices(doc, [](DocumentServices& s) { RegisterObjectViewFactories(s); });
    // A page the editor does not show, then the editor's own page (shown
    // as the editor has it), in the dialog used again.
    for (const int n : {2, 1}) {
        // The anchor's value is 4 + n, so page 2 gets 6 and page 1 gets 5. A number left from the
        // first round could not pass for the second.
        TXBKoggetto* anchor = test::addObject(doc, shortObj, ShortObjectStates::Anchor);
        anchor->Record().ShortObject().SetValue(4 + n);
        char ref[16];
        // The text refers to an object by its reference in eight hex digits between "<$" and ">".
        // With the closing null that is 12 characters, within the 16 of the buffer.
        std::snprintf(ref, sizeof ref, "<$%08x>", unsigned(anchor->GetRef()));
        TXBKoggetto* page = doc.GetObject(testoHtml, n);
        std::string markup = views::pageMarkup(std::string("Ancora qui ") + ref + " e poi");
        // The stored content ends with a null byte, which the string does not add to its own
        // range.
        markup.push_back('\0');
        page->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
        // Leaving page 1 and coming back makes the editor build its view from the content just
        // written; in the second round page 1 is the very page that was changed.
        editor.SetMainPageNumber(0);
        editor.SetMainPageNumber(1);
        pump();
        dialog->Anchor = -1;
        open(3, page);
        // The number goes into a box that says what it is.
        EXPECT_TRUE(dialog->Label15->isVisible());
        EXPECT_EQ(dialog->Label15->buddy(), dialog->EditAncor);
        // The preview holds panels for other objects too. The one wanted is visible and shows an
        // object of the anchor's kind.
        TMyyBelPanel* view = nullptr;
        for (TMyyBelPanel* v : dialog->findChildren<TMyyBelPanel*>())
            if (v->isVisible() && v->Object() && v->Object()->Kind() == shortObj)
                view = v;
        ASSERT_NE(view, nullptr) << "the anchor of page " << n << " is shown in the preview";
        // A real click on the view, so the way from the view to the dialog is tested as well,
        // where the test above calls AnchorClicked directly.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
        pump();
        EXPECT_EQ(dialog->EditAncor->text(), QString::number(4 + n));
        EXPECT_TRUE(dialog->OkEnabled());
        dialog->BOk->click();
        EXPECT_EQ(dialog->result(), DialogBase::kResultOk);
        EXPECT_EQ(dialog->ChosenObject, page);
    }
}

TEST_F(Collega, CancelAfterAPreselectionChoosesNothingAndTheNextUseStartsClean)
{
    // This use sets an anchor, a page, a tab hint and an address, so that there is something to
    // clear.
    dialog->Anchor = 5;
    open(1, doc.GetObject(testoHtml, 2));
    EXPECT_EQ(dialog->Pages->SelectedPage(), 2);
    dialog->ShowTabHint(1);
    dialog->ElinkAI->setText(QStringLiteral("quil://x.xbk|1"));
    dialog->BAnnulla->click();
    EXPECT_EQ(dialog->result(), DialogBase::kResultCancel);
    // Cancelling also resets the inputs. A caller that reuses the dialog has to set CurrentObject
    // and Anchor again, or the next use starts with no preselection.
    EXPECT_EQ(dialog->ChosenObject, nullptr);
    EXPECT_EQ(dialog->CurrentObject, nullptr);
    EXPECT_EQ(dialog->Anchor, -1);

    open(0);
    EXPECT_EQ(dialog->EditAncor->text(), QStringLiteral("-1"));
    EXPECT_EQ(dialog->LabelLAb->text(), QString());
    EXPECT_EQ(dialog->ChosenObject, nullptr);
    EXPECT_FALSE(dialog->LabelAggiornata->isVisible());
    EXPECT_EQ(dialog->ElinkAI->text(), QString());
    // -1 stands for no page selected, and OK is off with it.
    EXPECT_EQ(dialog->Pages->SelectedPage(), -1);
    EXPECT_FALSE(dialog->OkEnabled());
    dialog->BAnnulla->click();
}

TEST_F(Collega, EnterInEverySearchEditSearchesAndStaysOpen)
{
    open(0);
    // The edits of the page, file and archive tabs share one rule. Return in a dialog normally
    // presses its default button, so an edit that let the key through could close the dialog in
    // the middle of a search.
    for (const char* name : {"Edit1", "EditFileAI", "EditAI", "EditFileZip", "EditZip", "EditMod", "EditHtml"}) {
        SCOPED_TRACE(name);
        auto* edit = dialog->findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr);
        // The text is the name of page 2, which only the page search can match; the other edits
        // merely have to keep the dialog open.
        edit->setText(QString::fromStdString(doc.GetObject(testoHtml, 2)->GetName()));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
    }
    // The page search found its page.
    EXPECT_EQ(dialog->Pages->SelectedPage(), 2);
    dialog->BAnnulla->click();
}

TEST_F(Collega, TabHintClearsAfterThePointerLeaves)
{
    open(0);
    WrappingTabBar* bar = dialog->PageControl1->wrappingTabBar();
    // The last tab, on a row below the first.
    const int blank = int(CollegaTab::Vuota);
    // Makes sure that the strip has really wrapped, so the hint is looked up on a lower row, where
    // the horizontal position alone would point to another tab.
    ASSERT_GT(bar->shownTabRect(blank).top(), 0);
    const QPoint at = bar->shownTabRect(blank).center();
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    EXPECT_EQ(dialog->LabelLAb->text(), QStringLiteral("(Nuova pagina vuota)"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    // Leaving does not clear the hint at once; it starts a 900 ms timer, and the wait of 1000 ms
    // below lets it run out.
    EXPECT_EQ(dialog->Timer2->interval(), 900);
    EXPECT_TRUE(dialog->Timer2->isActive());
    QTest::qWait(1000);
    EXPECT_EQ(dialog->LabelLAb->text(), QString());
    dialog->BAnnulla->click();
}

TEST_F(Collega, OkOnThePageTabLinksAndOnlyTheFirstButtonChangesPage)
{
    int called = 0;
    // The callback must be called for both ways of accepting, hence the count of 2 at the end.
    dialog->OnLinkChosen = [&](TFCollega&, TXBKoggetto*&) { ++called; };
    open(0);
    dialog->Pages->ShowPage(3);
    // This button accepts the link but leaves the editor on page 1, and PageChanged reports that
    // with 0.
    dialog->BokNotChange->click();
    EXPECT_EQ(dialog->ChosenObject, doc.GetObject(testoHtml, 3));
    EXPECT_EQ(dialog->PageChanged, 0);
    EXPECT_EQ(editor.MainPageNumber(), 1);
    open(0);
    dialog->Pages->ShowPage(3);
    // A double click on the list acts as OK.
    QAbstractItemView& view = dialog->Pages->XBKListViewPag->CurrentView();
    emit view.doubleClicked(view.currentIndex());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->PageChanged, 1);
    // The ordinary OK, reached here through the double click, also takes the editor to the chosen
    // page.
    EXPECT_EQ(editor.MainPageNumber(), 3);
    EXPECT_EQ(called, 2);
}

// The browser's cover and contents buttons choose their page as a click on
// the list does: OK is offered and links to it.
TEST_F(Collega, TheCoverAndContentsButtonsChooseTheirPageForOk)
{
    // The header names the cover and contents pages by index. Neither is page 1, the editor's own,
    // so a selection can only come from the button.
    doc.Header().setI32(XBKheader::CoverPageAt, 2);
    doc.Header().setI32(XBKheader::ContentsPageAt, 3);
    const std::pair<QAbstractButton*, int> cases[] = {{dialog->Pages->SBcopertina, 2},
                                                      {dialog->Pages->SBsommario, 3}};
    for (const auto& [button, page] : cases) {
        SCOPED_TRACE(button->objectName().toStdString());
        open(0);
        // OK has to be off before the click, otherwise the check after it would prove nothing
        // about the button.
        ASSERT_FALSE(dialog->OkEnabled());
        button->click();
        EXPECT_EQ(dialog->Pages->SelectedPage(), page);
        ASSERT_TRUE(dialog->OkEnabled()) << "the page shown and selected can be linked";
        // Accepting without a change of page leaves the editor on page 1, so the second round
        // starts as the first did.
        dialog->BokNotChange->click();
        EXPECT_EQ(dialog->ChosenObject, doc.GetObject(testoHtml, page));
    }
}

TEST_F(Collega, UnsavedEditsOfTheEditorShowInThePreview)
{
    TXBKbox* box = editorBox();
    ASSERT_TRUE(box);
    TXBKPos end = box->TextStartPos();
    // Six characters cover "Pagina", so "Pagina 1" turns into "nuovo testo 1" in the editor while
    // the stored page keeps its old text.
    end.character += 6;
    box->SetSelection(box->TextStartPos(), end);
    box->GetTextAttributes()->ReplaceSelection("nuovo testo");
    // The selection is collapsed to a caret here, so a selection left behind by making the preview
    // copy would show up later.
    box->SetSelection(end, end);
    ASSERT_NE(boxText(box).find("nuovo testo"), std::string::npos);
    // Taken before the preview is made, as the copy is a page of the same document while it is
    // shown.
    const int pages = livePages();
    open(0);
    dialog->Pages->ShowPage(1);
    EXPECT_TRUE(dialog->LabelAggiornata->isVisible());
    // For the editor's own page a second preview takes the place of the plain one and shows a
    // temporary copy with the unsaved text. The label tells the user so.
    EXPECT_TRUE(dialog->PreviewTmp->isVisible());
    EXPECT_FALSE(dialog->Pages->Preview->isVisible());
    TXBKpage* shown = dialog->PreviewTmp->MainPageView();
    ASSERT_TRUE(shown);
    EXPECT_NE(boxText(shown->Box()).find("nuovo testo"), std::string::npos);
    // The editor's own selection is as it was.
    EXPECT_EQ(box->SelStartIndex(), box->SelEndIndex());
    // Another page: the plain preview again, the temporary page freed.
    dialog->Pages->ShowPage(2);
    EXPECT_FALSE(dialog->LabelAggiornata->isVisible());
    EXPECT_TRUE(dialog->Pages->Preview->isVisible());
    // The number of pages is back where it was as soon as another page is chosen, not just when
    // the dialog closes.
    EXPECT_EQ(livePages(), pages);
    dialog->BAnnulla->click();
    EXPECT_EQ(livePages(), pages);
}

TEST_F(Collega, ThePreviewCopyLeavesNoUndoStepAndUndoTakesBackTheLastEdit)
{
    TXBKbox* box = editorBox();
    ASSERT_TRUE(box);
    const std::string before = boxText(box);
    TXBKPos end = box->TextStartPos();
    end.character += 6;
    box->SetSelection(box->TextStartPos(), end);
    box->GetTextAttributes()->ReplaceSelection("nuovo testo");
    box->SetSelection(end, end);
    TXBKundoList& undo = DocumentUndo::Of(doc).List();
    // Both the number of steps and the newest caption are kept: a step that replaced another would
    // leave the number alone but change the caption.
    const std::size_t steps = undo.Count();
    const std::string edit = newestUndo();
    ASSERT_GT(steps, 0u);
    // Shown twice, as a user going back and forth in the list.
    open(0);
    dialog->Pages->ShowPage(1);
    ASSERT_TRUE(dialog->PreviewTmp->isVisible());
    dialog->Pages->ShowPage(2);
    // The copy is made a second time here, after the first one was freed, so neither making nor
    // freeing it may leave a step.
    dialog->Pages->ShowPage(1);
    EXPECT_EQ(undo.Count(), steps);
    EXPECT_EQ(newestUndo(), edit);
    dialog->BAnnulla->click();
    pump();
    EXPECT_EQ(undo.Count(), steps);
    // The editor's own edit is what undo takes back.
    undo.UndoOne();
    pump();
    // The box is asked for again, so the check does not depend on the view having survived the
    // undo. A step left by the preview would have been undone instead, and the old text would not
    // be back.
    EXPECT_EQ(boxText(editorBox()), before);
}

TEST_F(Collega, OtherEbookGivesARelativeAddressAndRefusesTheOpenDocument)
{
    // A neighbour of the folder "main", which is why the address must go up one level first.
    const fs::path other = dir.path() / "other" / "b.xbk";
    fs::create_directories(other.parent_path());
    writeBook(other, "Altra ", 5);
    open(0);
    dialog->ActivateTab(CollegaTab::AltroIpertesto);
    // The open document is named as if it were another book. The tab must refuse it: no preview
    // file and no OK.
    dialog->FilesAI->EditFile->setText(QString::fromStdString(book.string()));
    dialog->FilesAI->Search();
    EXPECT_TRUE(dialog->FilesAI->PreviewFile().isEmpty()) << "the open document is reached on the page tab";
    EXPECT_FALSE(dialog->OkEnabled());

    dialog->OpenFileAndPage(QString::fromStdString(other.string()), 3);
    EXPECT_EQ(dialog->SelectedPageAI(), 3);
    // The address is the path relative to the open book's folder, written with backslashes, then a
    // bar and the page number: from main to other\b.xbk, page 3.
    EXPECT_EQ(dialog->ElinkAI->text(), QStringLiteral("quil://..\\other\\b.xbk|3"));
    ASSERT_TRUE(dialog->OkEnabled());
    // Pressed with the pointer, the button takes the focus from the search edit.
    dialog->BOk->setFocus();
    dialog->BOk->click();
    ASSERT_NE(dialog->ChosenObject, nullptr);
    EXPECT_EQ(dialog->ChosenObject->Kind(), internetLink);
    EXPECT_EQ(dialog->ChosenObject->GetName(), "quil://..\\other\\b.xbk|3");
    // The address object is new and not yet part of a document. The dialog keeps it until
    // TakeMadeObject hands it over, after which the caller owns it.
    EXPECT_FALSE(dialog->ChosenObject->Registered());
    std::unique_ptr<TXBKoggetto> taken = dialog->TakeMadeObject(dialog->ChosenObject);
    EXPECT_NE(taken, nullptr);

    // Preselecting that address opens the file on its page again.
    TXBKoggetto* address = TXBKoggetto::Register(std::move(taken));
    open(0, address);
    EXPECT_EQ(dialog->ActiveTab(), CollegaTab::AltroIpertesto);
    EXPECT_EQ(dialog->SelectedPageAI(), 3);
    dialog->BAnnulla->click();
}

TEST_F(Collega, AddressBookAddsAnEntryToEditAndReturnsCopies)
{
    open(0);
    dialog->ActivateTab(CollegaTab::Internet);
    // The empty book acted as "Aggiungi" with the first kind.
    ASSERT_EQ(dialog->XBKListViewInt->Model().rowCount(), 1);
    EXPECT_EQ(dialog->XBKListViewInt->SelectedObject()->GetName(), "http://");
    // Ends the edit of the name but keeps the entry, which therefore counts in the total of 2
    // below.
    dialog->XBKListViewInt->CancelEdit();
    // The second kind of address, which starts a new entry with "mailto:".
    dialog->RGtipoIndIntern->button(1)->click();
    dialog->BAggiungi->click();
    TXBKoggetto* entry = dialog->XBKListViewInt->SelectedObject();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetName(), "mailto:");
    // A new entry is opened for editing at once; the edit has to end before the name is set from
    // code.
    EXPECT_TRUE(dialog->XBKListViewInt->Editing());
    dialog->XBKListViewInt->CancelEdit();
    entry->SetName("mailto:a@b.it");
    std::vector<TXBKoggetto*> returned;
    for (int use = 0; use < 2; ++use) {
        // The first use still has the new entry selected. The second starts clean, so the entry is
        // found again by its reference, and OK is updated by hand after that selection.
        if (use == 1) {
            open(0);
            dialog->ActivateTab(CollegaTab::Internet);
            dialog->XBKListViewInt->SelectByRef(entry->GetRef());
            dialog->UpdateOk();
        }
        dialog->BOk->click();
        ASSERT_EQ(dialog->result(), DialogBase::kResultOk);
        ASSERT_NE(dialog->ChosenObject, nullptr);
        // The caller gets a copy and not the entry itself, so what happens to a link leaves the
        // address book alone.
        EXPECT_NE(dialog->ChosenObject, entry);
        EXPECT_EQ(dialog->ChosenObject->GetName(), "mailto:a@b.it");
        // Both copies are kept until the loop is over. Had the first been deleted, the second
        // could have received the same memory address and the comparison below would fail for no
        // reason.
        returned.push_back(dialog->TakeMadeObject(dialog->ChosenObject).release());
    }
    EXPECT_NE(returned[0], returned[1]);
    for (TXBKoggetto* object : returned)
        delete object;
    EXPECT_EQ(entry->GetName(), "mailto:a@b.it");
    EXPECT_EQ(doc.ObjectCount(internetLink), 2);
    open(0);
    dialog->ActivateTab(CollegaTab::Internet);
    dialog->XBKListViewInt->SelectByRef(entry->GetRef());
    dialog->BCestinaInt->click();
    // The request went to the host, whose callback was given the one selected entry.
    EXPECT_EQ(deleted, 1u);
    dialog->BAnnulla->click();
}

TEST_F(Collega, AFileFromDiskIsPackedAndReturned)
{
    const fs::path file = dir.path() / "disk" / "nota.txt";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "testo";
    open(11);
    EXPECT_FALSE(dialog->PanelCollZip->isVisible());
    // With no packed file in the document yet there is nothing to pick from an album, so the tab
    // opens on the disk page.
    EXPECT_EQ(dialog->PageControlZip->currentWidget(), dialog->TSdisco);
    dialog->FilesZip->EditFile->setText(QString::fromStdString(file.string()));
    dialog->FilesZip->Search();
    dialog->UpdateOk();
    ASSERT_TRUE(dialog->OkEnabled());
    dialog->BOk->click();
    ASSERT_NE(dialog->ChosenObject, nullptr);
    EXPECT_EQ(dialog->ChosenObject->Kind(), genLink);
    // Unlike a new address, a packed file already belongs to the document when it is returned, and
    // the caller does not take it over.
    EXPECT_TRUE(dialog->ChosenObject->Registered());
    EXPECT_EQ(doc.ObjectCount(genLink), 1);
    // The album has it now: the next use opens on the album.
    open(11);
    EXPECT_EQ(dialog->PageControlZip->currentWidget(), dialog->TSalbum);
    dialog->BAnnulla->click();
}

TEST_F(Collega, NewBlankPageIsShownAndNothingIsChosen)
{
    const int pages = livePages();
    TXBKoggetto* passed = nullptr;
    // The callback receives the new page through its reference parameter, although ChosenObject
    // stays null: the page is made and shown, but no link to it is asked for.
    dialog->OnLinkChosen = [&](TFCollega&, TXBKoggetto*& object) { passed = object; };
    open(9);
    EXPECT_TRUE(dialog->CBsfondo->isVisible());
    // The background option belongs to the copy tabs. A blank page has no source to take one from,
    // so the box is shown but cannot be used.
    EXPECT_FALSE(dialog->CBsfondo->isEnabled());
    dialog->BOk->click();
    EXPECT_EQ(dialog->result(), DialogBase::kResultOk);
    EXPECT_EQ(dialog->ChosenObject, nullptr);
    EXPECT_EQ(livePages(), pages + 1);
    ASSERT_NE(passed, nullptr);
    // The editor has moved to the page just made.
    EXPECT_EQ(editor.MainPageNumber(), passed->Index());
    EXPECT_TRUE(passed->GetName().starts_with("Senza titolo ")) << passed->GetName();
}

TEST_F(Collega, NewPageCopiesTextAndBackground)
{
    TXBKoggetto* source = doc.GetObject(testoHtml, 2);
    // A colour set on the source alone, so finding it on the new page proves that the background
    // was copied.
    source->Record().Page().SetBackgroundColour(0x123456);
    const int pages = livePages();
    open(9);
    dialog->ActivateTab(CollegaTab::LinkInternoC);
    EXPECT_TRUE(dialog->Panel_LI->isVisible());
    EXPECT_TRUE(dialog->LabelNuova->isVisible());
    dialog->Pages->ShowPage(2);
    dialog->BOk->click();
    ASSERT_EQ(dialog->result(), DialogBase::kResultOk);
    EXPECT_EQ(livePages(), pages + 1);
    // The newest undo step carries the caption of the page copy, so the user can see what undo
    // would take back.
    EXPECT_EQ(newestUndo(), TFCollega::kPageCopyCaption);
    TXBKpage* view = editor.MainPageView();
    ASSERT_TRUE(view);
    // The text shown lives in the view until it is saved; without this the page object would be
    // compared before its text is there.
    view->SaveText();
    TXBKoggetto* made = doc.GetObject(testoHtml, editor.MainPageNumber());
    EXPECT_NE(made, source);
    // The paste writes the run's font out; the text is the source's.
    std::string copied = views::contentOf(*made);
    if (const std::size_t run = copied.find("<Y >"); run != std::string::npos)
        copied.erase(run, 4);
    EXPECT_EQ(copied, views::contentOf(*source));
    // Going through const picks the read-only form of Record(), as nothing is to be changed here.
    EXPECT_EQ(std::as_const(*made).Record().Page().BackgroundColour(), 0x123456);
}

TEST_F(Collega, PasteInsertsAtTheCaretAndTakesTheBackgroundOnlyWhenAsked)
{
    doc.GetObject(testoHtml, 2)->Record().Page().SetBackgroundColour(0x123456);
    TXBKbox* box = editorBox();
    ASSERT_TRUE(box);
    // Tells the editor which box is in use, so the paste goes to the caret set on the next line,
    // at the end of the text.
    editor.SelectionChanged(box);
    box->SetSelection(box->TextEndPos(), box->TextEndPos());
    const int pages = livePages();
    const std::int32_t before = std::as_const(*doc.GetObject(testoHtml, 1)).Record().Page().BackgroundColour();
    // The round without the background comes first: once the colour has been taken, the page no
    // longer has the one kept in before.
    for (bool background : {false, true}) {
        SCOPED_TRACE(background);
        open(10);
        EXPECT_EQ(dialog->ActiveTab(), CollegaTab::LinkInternoC);
        dialog->CBsfondo->setChecked(background);
        dialog->Pages->ShowPage(2);
        dialog->BOk->click();
        EXPECT_EQ(dialog->result(), DialogBase::kResultOk);
        // Pasting adds to the page being edited: the number of pages and the page shown stay the
        // same.
        EXPECT_EQ(livePages(), pages);
        EXPECT_EQ(editor.MainPageNumber(), 1);
        EXPECT_NE(boxText(editorBox()).find("Pagina 2"), std::string::npos);
        // Brings the page object up to date with its view before its colour is read.
        editor.MainPageView()->SaveText();
        const std::int32_t colour = std::as_const(*doc.GetObject(testoHtml, 1)).Record().Page().BackgroundColour();
        EXPECT_EQ(colour, background ? 0x123456 : before);
    }
}

TEST_F(Collega, ACopyTabWithoutAPageStaysOpen)
{
    open(9);
    // No file has been chosen on this tab, so there is no page to copy. OK is off, and Return must
    // not get round that by closing the dialog.
    dialog->ActivateTab(CollegaTab::AltroIpertestoC);
    EXPECT_FALSE(dialog->OkEnabled());
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    dialog->BAnnulla->click();
}

TEST_F(Collega, TheHtmlTabListsHtmAndHtmlPagesWhateverTheirCase)
{
    const fs::path folder = dir.path() / "pagine";
    fs::create_directories(folder);
    // Four names with the two accepted extensions in mixed case, and two others that the list must
    // leave out.
    for (const char* name : {"a.htm", "b.html", "C.HTML", "D.Htm", "e.txt", "f.xbk"})
        std::ofstream(folder / name) << "<html><body><p>x</p></body></html>\n";
    open(9);
    dialog->ActivateTab(CollegaTab::Html);
    // The closing slash marks the text as a folder to list and not as a file to find.
    dialog->FilesHtml->EditFile->setText(QString::fromStdString(folder.string()) + QLatin1Char('/'));
    dialog->FilesHtml->Search();
    std::vector<std::string> listed;
    // The list may hold entries of other kinds, such as folders, so only files are compared.
    for (const FileListEntry& e : dialog->FilesHtml->OzFileListView1->Entries())
        if (e.kind == QLatin1String("file"))
            listed.push_back(e.caption.toStdString());
    // Sorting makes the check independent of the order of the list. It goes by byte value, so
    // capitals come first: C, D, a, b.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"C.HTML", "D.Htm", "a.htm", "b.html"}));
    dialog->BAnnulla->click();
}

TEST_F(Collega, MarkedHtmlPageOffersItsEbookAndFastPreviewStopsEarly)
{
    const fs::path html = dir.path() / "html" / "pagina.htm";
    fs::create_directories(html.parent_path());
    {
        // The inner block closes the stream, so the whole text is on disk before the dialog reads
        // it.
        std::ofstream out(html);
        // The marker holds a page number and, after the semicolon, the path of the e-book as seen
        // from the html file's folder: page 2 of the book in "main".
        out << "<html><head><!--pageQuil=\"2;../main/a.xbk\"--></head><body><p>";
        // 800 numbered words make the page long enough for the fast preview to stop before the
        // end, and the number shows how far it got.
        for (int i = 0; i < 800; ++i)
            out << "parola" << i << ' ';
        out << "</p></body></html>\n";
    }
    open(9);
    dialog->ActivateTab(CollegaTab::Html);
    dialog->CBfast->setChecked(true);
    dialog->FilesHtml->EditFile->setText(QString::fromStdString(html.string()));
    dialog->FilesHtml->Search();
    dialog->UpdateHtml();
    EXPECT_TRUE(dialog->BHyp->isVisible());
    EXPECT_TRUE(dialog->LabelHtml->text().startsWith(
        QStringLiteral("Questa pagina html è marcata come appartenente all'ipertesto  \"")));
    EXPECT_TRUE(dialog->LabelHtml->text().endsWith(QStringLiteral("usando il pulsante \"Da ipertesto\"")));
    TXBKpage* preview = dialog->PreviewHtml->MainPageView();
    ASSERT_TRUE(preview);
    const std::string fast = boxText(preview->Box());
    EXPECT_EQ(fast.find("parola799"), std::string::npos);
    // The blank after the 1 matters: without it "parola10" or "parola100" would match as well.
    EXPECT_NE(fast.find("parola1 "), std::string::npos);
    ASSERT_TRUE(dialog->OkEnabled());
    dialog->BOk->setFocus();
    dialog->BOk->click();
    ASSERT_EQ(dialog->result(), DialogBase::kResultOk);
    EXPECT_NE(boxText(editorBox()).find("parola799"), std::string::npos) << "OK converts the whole file";

    // "Da ipertesto..." opens the marked e-book's page: here the open one.
    open(9);
    dialog->ActivateTab(CollegaTab::Html);
    dialog->FilesHtml->EditFile->setText(QString::fromStdString(html.string()));
    dialog->FilesHtml->Search();
    dialog->UpdateHtml();
    dialog->BHyp->click();
    // The marked book is the one already open, so the button leads to the tab for its own pages
    // and not to the tab for other books. The page selected is the 2 from the marker.
    EXPECT_EQ(dialog->ActiveTab(), CollegaTab::LinkInternoC);
    EXPECT_EQ(dialog->Pages->SelectedPage(), 2);
    dialog->BAnnulla->click();
}

} // namespace
