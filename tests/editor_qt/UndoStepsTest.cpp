#include "editor/qt/TboBackup.h"
#include "editor/qt/TcancelBackup.h"
#include "editor/qt/TogBackup.h"
#include "editor/qt/UndoPath.h"
#include "tests/editor_qt/UndoStandIns.h"
#include "tests/editor_qt/TextPlaces.h"

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::testing;

namespace {

void select(TXBKbox& box, TXBKPos a, TXBKPos b)
{
    box.SetSelection(a, b);
}

TEST(TextStep, RestoresTwoParagraphsTurnedIntoThreeAndFreesWhatTheEditAdded)
{
    UndoWorld w;
    ObjectViewStandIn* kept = w.addView();
    w.load(P("zero") + P("one") + UndoWorld::tag(kept->InlineIndex()) + P("two") + P("three"));
    const std::string before = w.markup();
    // Runs from the start of "one" to the end of "two", so the step has two paragraphs to save,
    // the first of them holding the kept view.
    select(*w.box, at(1, 0), at(2, 3));
    TboBackup* step = TboBackup::Create(*w.box, "Digitazione");
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(w.page->modified);

    // The edit splits "one" and puts a new picture beside the old one.
    QPointer<ObjectViewStandIn> added = w.addView();
    // Passes true here, where the new markup names a view that the replaced text already holds.
    // The result is five paragraphs: zero, on, e with both views, two! and three.
    w.load(P("zero") + P("on") + P("e") + UndoWorld::tag(kept->InlineIndex()) + UndoWorld::tag(added->InlineIndex()) +
               P("two!") + P("three"),
           true);
    // The step has to learn where the edited text now lies. Paragraphs 1 to 3, ending after the
    // four characters of "two!", are swapped for the two saved ones, which takes the box from five
    // paragraphs back to four.
    step->SetRange(at(1, 0), at(3, 4));
    ASSERT_EQ(w.box->ParagraphList().size(), 5u);

    EXPECT_EQ(w.list().UndoOne().Control(), w.box);
    EXPECT_EQ(w.markup(), before);
    // A QPointer turns null when its widget is destroyed, so this shows that the added view was
    // deleted and not merely taken out of the text. The count of 1 below shows that the kept view
    // was spared.
    EXPECT_TRUE(added.isNull());
    EXPECT_EQ(w.page->freedViews, 1);
    ASSERT_EQ(w.box->ParagraphList()[1]->objects.size(), 1u);
    // Compares addresses: the same live view must be back in the text, not a second one made from
    // saved data.
    EXPECT_EQ(w.box->ParagraphList()[1]->objects[0], static_cast<EmbeddedObject*>(kept));
    // The selection is the one held when the step was created, ending at (2, 3), and not the range
    // given to SetRange.
    const SelectionState& s = w.box->Selection();
    EXPECT_TRUE(s.selectionActive);
    EXPECT_TRUE(s.start.SamePlace(at(1, 0)));
    EXPECT_TRUE(s.end.SamePlace(at(2, 3)));
    EXPECT_FALSE(w.box->Locked());
    EXPECT_FALSE(w.list().CanUndo());
    EXPECT_TRUE(w.messages->calls().empty());
}

TEST(TextStep, ACellStepFindsTheCellRebuiltUnderItsOldIndex)
{
    UndoWorld w;
    TableViewStandIn* table = w.addTable();
    const std::string cells = P("x") + "<T>" + P("y") + "<T>";
    w.load(P("a") + P("") + UndoWorld::tag(table->InlineIndex()) + cells + P("b"));
    TXBKbox* cell = table->cell(0, 0);
    select(*cell, at(0, 1), at(0, 1));
    ASSERT_NE(TboBackup::Create(*cell, "Digitazione"), nullptr);
    const std::int32_t index = cell->UndoIndex();
    EXPECT_EQ(w.page->controls.Get(index), cell);

    Paragraphs typed;
    const std::string typedMarkup = P("xyz");
    MarkupStream typedText(typedMarkup);
    // Fills the cell through its own paragraph list, since load would replace the text of the
    // outer box.
    ReadParagraphBlock(*cell, typed, typedText, false);
    cell->SetParagraphs(std::move(typed));
    QPointer<TXBKbox> old = cell;
    TXBKbox* rebuilt = table->rebuildCell(0, 0, w.page->controls);
    ASSERT_TRUE(old.isNull());
    EXPECT_EQ(rebuilt->ParagraphList()[0]->text, "xyz");

    // The box the step was made from is gone, so the step must look its box up when undo runs. A
    // pointer kept since Create would dangle here.
    EXPECT_EQ(w.list().UndoOne().Control(), rebuilt);
    EXPECT_EQ(rebuilt->ParagraphList()[0]->text, "x");
    EXPECT_EQ(w.markup(), P("a") + P("") + UndoWorld::tag(table->InlineIndex()) + cells + P("b"));

    // A cell freed and not rebuilt: the step finds nothing and says nothing.
    select(*rebuilt, at(0, 0), at(0, 0));
    ASSERT_NE(TboBackup::Create(*rebuilt, "Digitazione"), nullptr);
    delete rebuilt;
    EXPECT_TRUE(w.list().UndoOne().IsNone());
    EXPECT_TRUE(w.messages->calls().empty());
}

TEST(TextStep, BrokenPathsAreToldAndTheStepIsFreed)
{
    struct Case {
        const char* name;
        bool freeFrameSet;
        const char* message;
    };
    // Unlike a missing cell, which is passed over silently, a missing frame set or page is
    // reported, with a different text for each.
    for (const Case c : {Case {"frame set", true, "Errore nella catena undo list!"},
                         Case {"page", false, "Error in undo list chain!"}}) {
        UndoWorld w;
        w.load(P("abc"));
        ASSERT_NE(TboBackup::Create(*w.box, "Digitazione"), nullptr) << c.name;
        if (c.freeFrameSet)
            w.frameSet.reset();
        else
            delete w.page;
        EXPECT_TRUE(w.list().UndoOne().IsNone()) << c.name;
        EXPECT_EQ(w.messages->texts(), std::vector<std::string> {c.message}) << c.name;
        // A step that could not run is still removed, so the next undo does not meet the same
        // failure again.
        EXPECT_FALSE(w.list().CanUndo()) << c.name;
    }
}

// Create may return null, and then nothing is put in the list, so callers must check the pointer
// before they use the step.
TEST(TextStep, ABoxInNoFrameSetRecordsNothing)
{
    UndoWorld w;
    w.load(P("abc"));
    w.page->setParent(nullptr);
    EXPECT_EQ(TboBackup::Create(*w.box, "Digitazione"), nullptr);
    EXPECT_FALSE(w.list().CanUndo());
    // Without a parent no other QObject deletes the page, so the test does it.
    delete w.page;
}

TEST(DeletionStep, OneCharacterGivesACaretAndASentenceStaysSelected)
{
    struct Case {
        const char* name;
        TXBKPos a, b;
        const char* after;
        bool selected;
    };
    const std::string text = "Uno. Due tre. Quattro.";
    // Positions count from 0: 1 to 2 is the "n" of "Uno", and 5 to 14 is "Due tre. " with its
    // trailing space, which leaves "Uno. Quattro.".
    for (const Case& c : {Case {"one character", at(0, 1), at(0, 2), "Uo. Due tre. Quattro.", false},
                         Case {"a sentence", at(0, 5), at(0, 14), "Uno. Quattro.", true}}) {
        UndoWorld w;
        w.load(P(text));
        select(*w.box, c.a, c.b);
        ASSERT_NE(TcancelBackup::Create(*w.box, "Cancella"), nullptr) << c.name;
        w.load(P(c.after));
        EXPECT_EQ(w.list().UndoOne().Control(), w.box) << c.name;
        EXPECT_EQ(w.markup(), P(text)) << c.name;
        const SelectionState& s = w.box->Selection();
        // A single deleted character comes back with a caret in front of it, while a longer piece
        // comes back selected from its old start to its old end.
        EXPECT_EQ(s.selectionActive, c.selected) << c.name;
        if (c.selected) {
            EXPECT_TRUE(s.start.SamePlace(c.a)) << c.name;
            EXPECT_TRUE(s.end.SamePlace(c.b)) << c.name;
        } else {
            EXPECT_TRUE(s.caret.SamePlace(c.a)) << c.name;
        }
    }
}

TEST(DeletionStep, AParagraphBreakGivesACaret)
{
    UndoWorld w;
    w.load(P("ab") + P("cd"));
    // From the end of "ab" to the start of "cd" lies only the paragraph break. It is treated like
    // one character, so undo leaves a caret at the end of "ab".
    select(*w.box, at(0, 2), at(1, 0));
    ASSERT_NE(TcancelBackup::Create(*w.box, "Cancella"), nullptr);
    w.load(P("abcd"));
    w.list().UndoOne();
    EXPECT_EQ(w.markup(), P("ab") + P("cd"));
    EXPECT_FALSE(w.box->Selection().selectionActive);
    EXPECT_TRUE(w.box->Selection().caret.SamePlace(at(0, 2)));
}

TEST(DeletionStep, AViewDeletedWithTheTextComesBackUnderItsOldIndex)
{
    UndoWorld w;
    QPointer<ObjectViewStandIn> view = w.addView();
    const std::int32_t index = view->InlineIndex();
    w.load(P("a") + UndoWorld::tag(index) + "b");
    const std::string before = w.markup();
    // The view takes one position in the text: "a" is 0, the view 1 and "b" 2, so 3 is the end of
    // the paragraph.
    select(*w.box, at(0, 0), at(0, 3));
    TcancelBackup* step = TcancelBackup::Create(*w.box, "Cancella");
    ASSERT_NE(step, nullptr);
    // A deletion inside one paragraph leaves that paragraph behind, even when it ends up empty,
    // and undo replaces it.
    EXPECT_EQ(step->RemainingParagraphs(), 1);
    delete view.data();
    w.load(P(""));
    EXPECT_EQ(w.page->controls.Get(index), nullptr);

    w.list().UndoOne();
    EXPECT_EQ(w.page->restoredViews, 1);
    // The old pointer is dead, so the view is fetched by index. The markup names views by index
    // too, so a new index would make the comparison below fail.
    QWidget* back = w.page->controls.Get(index);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w.markup(), before);
    ASSERT_EQ(w.box->ParagraphList()[0]->objects.size(), 1u);
    EXPECT_EQ(w.box->ParagraphList()[0]->objects[0], dynamic_cast<EmbeddedObject*>(back));
    EXPECT_EQ(dynamic_cast<ObjectViewStandIn*>(back)->Object()->Kind(), immagineNew);
}

TEST(DeletionStep, ATableDeletedWholeReadsItsCellsBack)
{
    UndoWorld w;
    QPointer<TableViewStandIn> table = w.addTable();
    const std::int32_t index = table->InlineIndex();
    w.load(P("ab") + P("") + UndoWorld::tag(index) + P("x") + "<T>" + P("y") + "<T>" + P("cd"));
    const std::string before = w.markup();
    // Covers the break after "ab", the table paragraph and the break before "cd", so three
    // paragraphs shrink to the single "abcd".
    select(*w.box, at(0, 2), at(2, 0));
    ASSERT_NE(TcancelBackup::Create(*w.box, "Cancella"), nullptr);
    delete table.data();
    w.load(P("abcd"));

    w.list().UndoOne();
    EXPECT_EQ(w.page->restoredViews, 1);
    EXPECT_EQ(w.markup(), before);
    auto* back = dynamic_cast<TableViewStandIn*>(w.page->controls.Get(index));
    ASSERT_NE(back, nullptr);
    // The cells went with the table, so their text can only come from what the step saved.
    EXPECT_EQ(back->cell(0, 1)->ParagraphList()[0]->text, "y");
}

// The deletion from the middle of "abc" to the start of the table paragraph
// after it leaves both paragraphs; undo replaces both, and the table
// paragraph is not doubled.
TEST(DeletionStep, EndingAtATableParagraphKeepsOneTableView)
{
    UndoWorld w;
    TableViewStandIn* table = w.addTable();
    const std::int32_t index = table->InlineIndex();
    w.load(P("abc") + P("") + UndoWorld::tag(index) + P("x") + "<T>" + P("y") + "<T>");
    const std::string before = w.markup();
    select(*w.box, at(0, 1), at(1, 0));
    TcancelBackup* step = TcancelBackup::Create(*w.box, "Cancella");
    ASSERT_NE(step, nullptr);
    // The end lies at the start of the table paragraph, which therefore survives next to the
    // shortened "a". Were only one paragraph counted, undo would put a second table paragraph
    // beside the surviving one.
    EXPECT_EQ(step->RemainingParagraphs(), 2);
    w.load(P("a") + P("") + UndoWorld::tag(index), true);
    ASSERT_EQ(w.box->ParagraphList().size(), 2u);

    w.list().UndoOne();
    EXPECT_EQ(w.box->ParagraphList().size(), 2u);
    EXPECT_EQ(w.markup(), before);
    EXPECT_EQ(w.page->restoredViews, 0);
    int tables = 0;
    // findChildren searches the whole tree below the box, so a second table view would be found at
    // whatever depth it sat.
    for (QWidget* child : w.box->findChildren<QWidget*>())
        tables += dynamic_cast<TableViewStandIn*>(child) != nullptr;
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(w.box->TableParagraphOf(table), 1);
}

TEST(DeletionStep, AFailingRestoreIsToldOnceAndLeavesTheBoxUnlocked)
{
    UndoWorld w;
    ObjectViewStandIn* view = w.addView();
    w.load(P("a") + UndoWorld::tag(view->InlineIndex()) + "b");
    select(*w.box, at(0, 0), at(0, 3));
    ASSERT_NE(TcancelBackup::Create(*w.box, "Cancella"), nullptr);
    ASSERT_NE(TboBackup::Create(*w.box, "Digitazione"), nullptr);
    delete view;
    w.load(P(""));
    w.page->failRestore = true;
    // Undoes the text step, which was created last. The deletion step is then the one that has to
    // recreate the view and fails.
    w.list().UndoOne();
    const std::string beforeFailing = w.markup();
    EXPECT_TRUE(w.list().UndoOne().IsNone());
    // The list covers both undo calls, so one entry means that the first call reported nothing and
    // the second reported once.
    EXPECT_EQ(w.messages->texts(), std::vector<std::string> {"Impossibile ricreare l'oggetto"});
    EXPECT_FALSE(w.box->Locked());
    EXPECT_EQ(w.markup(), beforeFailing);
    EXPECT_FALSE(w.list().CanUndo());
    // A new step can be recorded and undone after the failure, so neither the box nor the list is
    // left blocked.
    ASSERT_NE(TboBackup::Create(*w.box, "Digitazione"), nullptr);
    EXPECT_EQ(w.list().UndoOne().Control(), w.box);
}

TEST(DeletionStep, RestoresOnce)
{
    UndoWorld w;
    w.load(P("abc"));
    select(*w.box, at(0, 0), at(0, 2));
    TcancelBackup* step = TcancelBackup::Create(*w.box, "Cancella");
    w.load(P("c"));
    // Calls Restore directly instead of through the list, which keeps the step alive for a second
    // call. That call must change nothing and return no control, or "ab" could be inserted twice.
    step->Restore();
    EXPECT_EQ(w.markup(), P("abc"));
    EXPECT_EQ(step->Restore().Control(), nullptr);
    EXPECT_EQ(w.markup(), P("abc"));
}

TEST(PageViewFreeing, OnlyTheMainEditorsViewClearsTheList)
{
    struct Case {
        PageViewRole role;
        size_t left;
    };
    // Three steps are recorded in each world. They survive when a preview or print view is freed,
    // and only the main editor's view brings the count to 0.
    for (const Case c : {Case {PageViewRole::Preview, 3}, Case {PageViewRole::Print, 3}, Case {PageViewRole::MainEditor, 0}}) {
        UndoWorld w(c.role);
        w.load(P("abc"));
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(TboBackup::Create(*w.box, "Digitazione"), nullptr);
        PageTextFreed(w.page);
        EXPECT_EQ(w.list().Count(), c.left) << int(c.role);
    }
}

TEST(ObjectStep, StylesAndPicturesComeBackAndEveryFrameSetIsLaidOutAgain)
{
    UndoWorld w;
    // The returned index is dropped. The object step below is created from the object alone, with
    // no box leading to a frame set, yet this frame set must be laid out again.
    w.frameSet->UndoIndex();
    auto style = w.object(stileParagrafo);
    style->SetName("Titolo");
    TXBKoggetto* live = TXBKoggetto::Register(std::move(style));
    // Cleared first, so that the check after Create shows that creating the step marks the
    // document as modified.
    w.set->SetModified(false);
    ASSERT_NE(TogBackup::Create(*live, "Modifica stile"), nullptr);
    EXPECT_TRUE(w.set->Modified());
    live->SetName("Corpo");

    // No focus means that the step ran but has no control to focus. None, as for the loose object
    // at the end, means that nothing was restored.
    EXPECT_TRUE(w.list().UndoOne().IsNoFocus());
    EXPECT_EQ(live->GetName(), "Titolo");
    EXPECT_EQ(w.frameSet->relayouts, 1);

    // A picture: the copy takes the live object's place.
    auto picture = w.object(immagine);
    picture->Record().view().setU8(660, 0x42);
    TXBKoggetto* shown = TXBKoggetto::Register(std::move(picture));
    const std::int32_t index = shown->Index();
    ASSERT_NE(TogBackup::Create(*shown, "Modifica immagine"), nullptr);
    shown->Record().view().setU8(660, 0x43);
    EXPECT_TRUE(w.list().UndoOne().IsNoFocus());
    // The style was restored in place, but a picture is replaced, so it is looked up again by kind
    // and index instead of through the old pointer.
    TXBKoggetto* back = w.set->GetObject(immagine, index);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Record().At(660), 0x42);
    EXPECT_EQ(w.frameSet->relayouts, 2);

    // An object outside the document gets a step that restores nothing.
    auto loose = w.object(stileParagrafo);
    ASSERT_NE(TogBackup::Create(*loose, "Modifica stile"), nullptr);
    EXPECT_TRUE(w.list().UndoOne().IsNone());
}

} // namespace
