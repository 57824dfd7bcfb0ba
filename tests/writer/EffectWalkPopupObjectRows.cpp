// Effect-walk rows for the pop-ups of the small objects in the text (an
// anchor, a form field, a floating frame, a button) and of the book's header
// on a page: each item chosen from the pop-up a right click on the object
// opens, its dialog answered, its effect read on the page, the records, the
// clipboard or the saved book.
#include "tests/writer/EffectWalkInsertFormat.h"
#include "tests/writer/EffectWalkPopupSupport.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TMyyBelPanel.h"
#include "editor/qt/TMyyButton.h"
#include "editor/qt/TMyyEdit.h"
#include "model/ObjectStates.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TFancora.h"
#include "writer/dialogs/objects/TFcommenti.h"
#include "writer/dialogs/pages/TFpropTesto.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace kq::effectwalk {

namespace {

using insertformat::embeddedOf;
using namespace popup;

// --- an anchor (PopupMenuSemplice)

TMyyBelPanel* anchorView(Walk& w)
{
    // Other small objects share the kind shortObj, the window-launch object below among them, so
    // the state has to match as well. The search covers the shown page alone and stops at the
    // first match.
    for (TMyyBelPanel* panel : w.form->Editor().MainPageView()->findChildren<TMyyBelPanel*>())
        if (TXBKoggetto* o = panel->Object(); o && o->Kind() == shortObj && o->State() == ShortObjectStates::Anchor)
            return panel;
    return nullptr;
}

// Read anew from the record at each call, so it gives the number as it is after a dialog or an
// undo. With no anchor on the shown page it gives -1, which lets a check fail on a number instead
// of on a null pointer.
std::int32_t anchorNumber(Walk& w)
{
    TMyyBelPanel* panel = anchorView(w);
    return panel && panel->Object() ? panel->Object()->Record().ShortObject().Value() : -1;
}

// An anchor put at the start of the text page, then the right click on it.
void anchorPopup(Walk& w)
{
    w.show(w.textPage);
    w.trigger("Ancora1");
    ASSERT_NE(anchorView(w), nullptr);
    // Counted once the anchor is in, so the cut row expects one less and the copy row the same
    // number. In these rows pageBefore holds a count, not a page.
    w.pageBefore = embeddedOf(w, shortObj);
    w.textBefore = std::to_string(anchorNumber(w));
    // Emptied before the row's item runs, so whatever clipboardHolds finds later was put there by
    // that item.
    QGuiApplication::clipboard()->clear();
    rightClick(w, anchorView(w), "PopupMenuSemplice");
}

// A window-launch object put at the start of the text page, opening the
// form page in a window of its own (the page picked in the link dialog the
// object's dialog opens), then the right click on it.
void windowLaunchPopup(Walk& w)
{
    w.show(w.textPage);
    // Here pageBefore is the page the object has to lead to; the row's check waits for w.page() to
    // reach it.
    w.pageBefore = pageNamed(w, "Modulo");
    // The text and the watcher below have to be in place before the command is triggered: the
    // dialogs run and close inside trigger, as the check of made.came() right after it relies on.
    w.dialogs->texts.push_back(QStringLiteral("aiuto"));
    test::WhenModalShows<TFcommenti> made([page = w.pageBefore](TFcommenti& d) {
        EXPECT_EQ(d.PageControl1->currentIndex(), int(TFcommenti::kWindow));
        d.PCfinestra->setCurrentIndex(0);
        d.RBseparata->click();
        // The link dialog opens from within the first one, so its watcher is made inside the first
        // answer, before the button that opens it is clicked. The page is captured by value for
        // both.
        test::WhenModalShows<TFCollega> pick([page](TFCollega& c) {
            c.Pages->ShowPage(page);
            QTest::mouseClick(c.BOk, Qt::LeftButton);
        });
        d.BscegliPag->click();
        EXPECT_TRUE(pick.came());
        d.BOk->click();
    });
    w.trigger("Lanciafinestre1");
    ASSERT_TRUE(made.came());
    TMyyBelPanel* launch = nullptr;
    // Picked out by state, as an anchor is of the same kind. There is no break, so with several
    // such objects the last one found is used; with none, launch stays null and rightClick reports
    // it.
    for (TMyyBelPanel* panel : w.form->Editor().MainPageView()->findChildren<TMyyBelPanel*>())
        if (TXBKoggetto* o = panel->Object(); o && o->Kind() == shortObj && o->State() == TFcommenti::kWindowState)
            launch = panel;
    rightClick(w, launch, "PopupMenuSemplice");
    // The item that follows the link has to be on offer for this object, or the row would choose
    // something the user could not see.
    EXPECT_TRUE(w.form->action("Vaiapaginariferita1")->isVisible());
}

// --- a form field, the form page's button (PopupMenuInput, PopupMenuButton)

void fieldPopup(Walk& w)
{
    TMyyEdit* field = formControl<TMyyEdit>(w);
    ASSERT_NE(field, nullptr);
    // Nothing is inserted here, unlike in anchorPopup: the field is already in the example's form.
    // The book is therefore still unmodified when the item runs, and the rows can test IsModified
    // for the item's own effect.
    w.pageBefore = embeddedOf(w, inputStat);
    QGuiApplication::clipboard()->clear();
    rightClick(w, field, "PopupMenuInput");
}

void buttonPopup(Walk& w)
{
    // formControl shows the form page itself and gives its first button, so no call to show is
    // needed before it.
    TMyyButton* button = formControl<TMyyButton>(w);
    ASSERT_NE(button, nullptr);
    w.pageBefore = embeddedOf(w, bottoneCGI);
    QGuiApplication::clipboard()->clear();
    rightClick(w, button, "PopupMenuButton");
}

// An item with no dialog for its object: nothing opens and the book stays.
void noDialogNoChange(Walk& w)
{
    // The rows using this check arm an answer that would reject a dialog. It is there to keep the
    // walk from hanging; answered() staying false is what shows that none came.
    EXPECT_FALSE(answered());
    EXPECT_FALSE(w.form->IsModified());
}

// --- a floating frame (PopupMenuFloating)

void floatingPopup(Walk& w)
{
    withFloatingFrame(w);
    // Counted after the frame was put in, so the copy row can ask for the same number with the
    // frame in place.
    w.pageBefore = embeddedOf(w, inputStat);
    QGuiApplication::clipboard()->clear();
    // Without a frame the box is null: bodyPoint then gives an empty point and rightClick fails
    // the row on the null control.
    rightClick(w, floatingBox(w), "PopupMenuFloating", bodyPoint(floatingBox(w)));
}

// The text the floating frame shows selected, then the right click on it.
void floatingTextPopup(Walk& w)
{
    withFloatingFrame(w);
    w.pageBefore = embeddedOf(w, inputStat);
    QGuiApplication::clipboard()->clear();
    TXBKbox* inner = floatingBox(w);
    ASSERT_NE(inner, nullptr);
    // The selection is made in the frame's own text box, not in the page's, and the editor is told
    // of it before the right click, since the copy row expects that text on the clipboard.
    inner->SetSelection(inner->TextStartPos(), inner->TextEndPos());
    w.form->Editor().SelectionChanged(inner);
    rightClick(w, inner, "PopupMenuFloating", bodyPoint(inner));
}

// The number of the page shown inside the frame, not of the page the frame stands on; -1 when
// there is no frame or nothing nested in it.
int floatingShows(Walk& w)
{
    TMyyFloating* f = floatingFrame(w);
    return f && f->NestedSet() ? f->NestedSet()->MainPageNumber() : -1;
}

// --- the header of a page (PopupHeader)

void headerPopup(Walk& w)
{
    w.show(w.textPage);
    // Without header lines the point taken by headerPoint would fall on the page's own text, and
    // the click would not test the header's pop-up.
    ASSERT_GT(w.box()->HeaderCount, 0);
    rightClick(w, w.box(), "PopupHeader", headerPoint(w.box()));
}

// The text page's header and footer as the saved book holds them.
std::pair<std::int32_t, std::int32_t> savedHeaderFooter(Walk& w)
{
    // The book is saved over its file and read into a separate set, so the numbers come from the
    // file and not from the open document. A failed load or an absent page gives -100 twice, which
    // matches neither -1 nor -2, the values the rows expect.
    w.trigger("FileSaveItem");
    TXBKset saved;
    if (!saved.LoadFromFile(w.book))
        return {-100, -100};
    TXBKoggetto* page = saved.GetObject(testoHtml, w.textPage);
    if (!page)
        return {-100, -100};
    const auto fields = std::as_const(*page).Record().Page();
    return {fields.HeaderPage(), fields.FooterPage()};
}

// Each row names a menu item, says what it should do, and has a start and a check. The start opens
// the pop-up and, where a dialog is expected, arms its answer; the item runs between the two, and
// the check reads the result.
std::vector<EffectRow> SmallObjectRows()
{
    return {
        // PopupMenuSemplice: an anchor
        {"ProprietaSemplice1", "Ok: the anchor clicked takes the number typed",
         [](Walk& w) {
             anchorPopup(w);
             answer<TFancora>([](TFancora& d) {
                 d.Eancora->SetValue(42);
                 QTest::mouseClick(d.Bok, Qt::LeftButton);
             });
         },
         [](Walk& w) {
             // Asked first, because a dialog that did not open would also leave the number
             // unchanged; the cancel row below needs this even more.
             EXPECT_TRUE(answered());
             EXPECT_EQ(anchorNumber(w), 42);
         }},
        {"ProprietaSemplice1", "Cancel: the anchor keeps its number",
         [](Walk& w) {
             anchorPopup(w);
             answer<TFancora>([](TFancora& d) {
                 // A number is typed before cancelling, so a dialog that stored its value
                 // regardless of the button would be caught.
                 d.Eancora->SetValue(42);
                 QTest::mouseClick(d.Bcancel, Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_EQ(std::to_string(anchorNumber(w)), w.textBefore);
         }},
        {"Vaiapaginariferita1", "the window-launch object clicked leads to the page it opens",
         windowLaunchPopup,
         [](Walk& w) { EXPECT_TRUE(QTest::qWaitFor([&] { return w.page() == w.pageBefore; }, 3000)) << w.page(); }},
        {"Taglia6", "the anchor clicked leaves the page for the clipboard, and an undo brings it back",
         anchorPopup,
         [](Walk& w) {
             // Its destructor empties the clipboard when the check returns, also after a failed
             // assertion.
             ClipboardLeftEmpty after;
             EXPECT_EQ(embeddedOf(w, shortObj), w.pageBefore - 1);
             EXPECT_TRUE(clipboardHolds());
             // The count is compared before and after the undo: with 3 such objects at the start,
             // 2 after the cut and 3 again here.
             w.trigger("EditUndoItem");
             EXPECT_EQ(embeddedOf(w, shortObj), w.pageBefore);
         }},
        {"Copia6", "the anchor clicked reaches the clipboard and stays on its page",
         anchorPopup,
         [](Walk& w) {
             ClipboardLeftEmpty after;
             EXPECT_TRUE(clipboardHolds());
             EXPECT_EQ(embeddedOf(w, shortObj), w.pageBefore);
         }},
        // PopupMenuInput: the form page's name field
        {"ProprietaOggettoIn1", "a form field has no properties to set: no dialog opens, the book stays as it was",
         [](Walk& w) {
             fieldPopup(w);
             answer<QDialog>([](QDialog& d) { d.reject(); });
         },
         noDialogNoChange},
        {"Taglia7", "the field clicked leaves the form for the clipboard, and an undo brings it back",
         fieldPopup,
         [](Walk& w) {
             ClipboardLeftEmpty after;
             EXPECT_EQ(embeddedOf(w, inputStat), w.pageBefore - 1);
             EXPECT_TRUE(clipboardHolds());
             EXPECT_TRUE(w.form->IsModified());
             w.trigger("EditUndoItem");
             EXPECT_EQ(embeddedOf(w, inputStat), w.pageBefore);
         }},
        {"Copia7", "the field clicked reaches the clipboard and stays in the form",
         fieldPopup,
         [](Walk& w) {
             ClipboardLeftEmpty after;
             EXPECT_TRUE(clipboardHolds());
             EXPECT_EQ(embeddedOf(w, inputStat), w.pageBefore);
             // The field was there from the start, so a book marked as modified could only mean
             // that copying changed it.
             EXPECT_FALSE(w.form->IsModified());
         }},
        // PopupMenuFloating: a floating frame showing the contents
        {"ProprietaFloating2", "Ok: the frame clicked shows the page chosen in its properties",
         [](Walk& w) {
             floatingPopup(w);
             // Armed after floatingPopup, which opens and answers a dialog of this same type to
             // insert the frame. Armed earlier, this answer could be spent on that one. The page
             // number is looked up now and captured by value, as the answer runs later.
             answer<TFFloat>([page = pageNamed(w, "Modulo")](TFFloat& d) {
                 d.Preview->SetMainPageNumber(page);
                 pump();
                 QTest::mouseClick(d.BOk, Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_EQ(floatingShows(w), pageNamed(w, "Modulo"));
         }},
        {"ProprietaFloating2", "Cancel: the frame clicked still shows the contents",
         [](Walk& w) {
             floatingPopup(w);
             answer<TFFloat>([page = pageNamed(w, "Modulo")](TFFloat& d) {
                 d.Preview->SetMainPageNumber(page);
                 pump();
                 QTest::mouseClick(d.BAnnulla, Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             // withFloatingFrame set the frame to the contents page, so that page is what must
             // remain after the other choice is cancelled.
             EXPECT_EQ(floatingShows(w), w.form->mainXBKset().GetContentsPage());
         }},
        {"Copia8", "the text selected in the frame clicked reaches the clipboard, the frame stays on its page",
         floatingTextPopup,
         [](Walk& w) {
             ClipboardLeftEmpty after;
             EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
             EXPECT_EQ(embeddedOf(w, inputStat), w.pageBefore);
             EXPECT_NE(floatingFrame(w), nullptr);
         }},
        // PopupMenuButton: the form page's button
        {"ProprietaBottoni2", "a button has no properties to set: no dialog opens, the book stays as it was",
         [](Walk& w) {
             buttonPopup(w);
             answer<QDialog>([](QDialog& d) { d.reject(); });
         },
         noDialogNoChange},
        {"Copia9", "the button clicked reaches the clipboard and stays in the form",
         buttonPopup,
         [](Walk& w) {
             ClipboardLeftEmpty after;
             EXPECT_TRUE(clipboardHolds());
             EXPECT_EQ(embeddedOf(w, bottoneCGI), w.pageBefore);
             EXPECT_FALSE(w.form->IsModified());
         }},
    };
}

std::vector<EffectRow> HeaderRows()
{
    return {
        {"Testataepidipagina2", "Ok with no header and no footer: the saved page has neither",
         [](Walk& w) {
             headerPopup(w);
             answer<TFpropTesto>([](TFpropTesto& d) {
                 EXPECT_TRUE(d.RGhead->button(0)->isVisible());
                 // The first button of each group stands for none: once confirmed, the saved page
                 // holds -2 for both header and footer.
                 d.RGhead->button(0)->click();
                 d.RGfoot->button(0)->click();
                 QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BOk")), Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_EQ(savedHeaderFooter(w), std::make_pair(-2, -2));
         }},
        {"Testataepidipagina2", "Cancel: the saved page keeps the book's header and footer",
         [](Walk& w) {
             headerPopup(w);
             answer<TFpropTesto>([](TFpropTesto& d) {
                 // Both groups are switched to none before cancelling. Had the choice been kept,
                 // the saved pair would be -2 and -2; the expected -1 and -1 mean that the page
                 // still follows the book's header and footer.
                 d.RGhead->button(0)->click();
                 d.RGfoot->button(0)->click();
                 QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BAnnulla")), Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_EQ(savedHeaderFooter(w), std::make_pair(-1, -1));
         }},
    };
}

} // namespace

std::vector<EffectRow> PopupObjectRows()
{
    std::vector<EffectRow> rows = SmallObjectRows();
    // The temporary vector lives until the loop ends, so its rows can be moved out. The header
    // rows follow those of the small objects.
    for (EffectRow& row : HeaderRows())
        rows.push_back(std::move(row));
    return rows;
}

} // namespace kq::effectwalk
