// Typing, deleting and formatting in the real main window, by keys and
// toolbar buttons, with the undo steps they leave and what undoing them
// puts back.
#include "components/qt/CommandTable.h"
#include "components/qt/TFColorComboBox.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKParaAttributes.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKbackup.h"
#include "model/u3UtilsColors.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

// Drives a real main window with synthetic keys and toolbar actions, then reads back the page's
// text, attributes, caret and undo list. The basic set-up saves and opens a book whose single
// paragraph is "una parola qui", with the caret just after "una", so expected strings and offsets
// follow from that text. A test usually notes the undo count, acts, pumps events and compares the
// count and the captions with what it noted. Fixtures derived from this one put the example book
// in place of the small one, but share the helpers and the teardown.
struct TextVerbs : ::testing::Test {
    ~TextVerbs() override
    {
        // A fatal assertion can end a test while its popup is still open. The popup is closed
        // first, before the window that opened it is destroyed.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // Resetting here, not in member destruction, lets the next line flush the deferred deletes
        // this causes while the temporary folder and the message recorder still exist.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void SetUp() override
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "libro.xbk";
        {
            // The inner scope destroys this set before the window opens the file, so the window's
            // document comes from disk alone.
            TXBKset set;
            set.New();
            views::addPage(set, views::pageMarkup("una parola qui"));
            ASSERT_TRUE(set.SaveToFile(book));
        }
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        form->Editor().SetMainPageNumber(0);
        pump();
        ASSERT_TRUE(box());
        box()->setFocus();
        // Offsets count the gaps between characters: 3 lies after "una" and before the space, so a
        // typed "x" gives "unax parola qui".
        caretAt(0, 3);
        ASSERT_EQ(QApplication::focusWidget(), box());
    }
    // Asked afresh at each call, so a test follows the page view now shown. It is null when there
    // is no page view; the other helpers dereference it unchecked, which is why each set-up
    // asserts it.
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    void caretAt(int paragraph, int character)
    {
        TXBKPos p;
        p.paragraph = paragraph;
        p.character = character;
        // Equal ends make an empty selection, that is a plain caret. The editor is then told by
        // hand, as the tests also do after setting a selection directly.
        box()->SetSelection(p, p);
        form->Editor().SelectionChanged(box());
        pump();
    }
    std::string text() { return box()->ParagraphList()[0]->text; }
    // This is the live list, so a test must copy Count() before acting if it wants to compare
    // afterwards.
    TXBKundoList& undo() { return DocumentUndo::Of(form->mainXBKset()).List(); }
    // Oldest step first: back() is the newest, and the index equal to an earlier count is the
    // first step added since.
    std::vector<std::string> captions()
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < undo().Count(); ++i)
            out.push_back(undo().Step(i).Caption());
        return out;
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(box(), Qt::Key(k), m);
        pump();
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the window
    // declared last, which has its book open.
    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
};

TEST_F(TextVerbs, TypedLettersAreOneStepUntilTheCaretMoves)
{
    const std::size_t before = undo().Count();
    QTest::keyClicks(box(), "xyz");
    pump();
    EXPECT_EQ(text(), "unaxyz parola qui");
    ASSERT_EQ(undo().Count(), before + 1);
    EXPECT_EQ(captions().back(), "Inserimento caratteri");
    // Left and Right bring the caret back to offset 6, where it was. Only the run of typing is
    // broken, so the "w" must start a second step.
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    QTest::keyClicks(box(), "w");
    pump();
    EXPECT_EQ(undo().Count(), before + 2);
    // The first undo takes back just the "w"; the second takes "xyz" together.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "unaxyz parola qui");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "una parola qui");
}

TEST_F(TextVerbs, DeletesInsideAWordAreOneStepAndUndoPutsThemAllBack)
{
    // Offset 4 is just before "parola", so three deletes take "p", "a" and "r" and leave "ola".
    // Events are pumped after each key, so the grouping must survive that too.
    caretAt(0, 4);
    const std::size_t before = undo().Count();
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Delete);
    EXPECT_EQ(text(), "una ola qui");
    ASSERT_EQ(undo().Count(), before + 1);
    EXPECT_EQ(captions().back(), "Cancella selezione");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "una parola qui");
    // Count() covers only the steps that can still be undone: an undone step leaves it.
    EXPECT_EQ(undo().Count(), before);
}

TEST_F(TextVerbs, UndoingOneDeletedCharacterLeavesTheCaretBeforeIt)
{
    caretAt(0, 4);
    key(Qt::Key_Delete);
    key(Qt::Key_Right); // ends the deleting run
    caretAt(0, 4);
    ASSERT_EQ(text(), "una arola qui");
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(text(), "una parola qui");
    // A character deleted with nothing selected comes back unselected, unlike a word that was
    // selected when it was deleted.
    EXPECT_FALSE(box()->Selection().selectionActive);
    EXPECT_EQ(box()->Selection().caret.character, 4);
}

TEST_F(TextVerbs, BoldChosenWithNothingSelectedMakesOnlyTheNextLetterBold)
{
    const std::size_t before = undo().Count();
    QAction* bold = CommandAction(*form, "BoldButton");
    ASSERT_TRUE(bold);
    bold->trigger();
    pump();
    // With no selection, bold is only held for the next letter. The text has not changed, so there
    // is no step to undo.
    EXPECT_EQ(undo().Count(), before);
    box()->setFocus();
    QTest::keyClicks(box(), "b");
    pump();
    ASSERT_EQ(text(), "unab parola qui");
    TXBKTextAttributes* attrs = box()->GetTextAttributes();
    ASSERT_TRUE(attrs);
    TMyFont font;
    std::int32_t link = -1;
    // At a bare caret FontAt reports the character before it. In "unab parola qui" offset 4 reads
    // the "b", 6 reads the "p" and 2 reads the "n". The same attributes object follows the caret
    // as it moves.
    caretAt(0, 4);
    attrs->FontAt(font, link, 0);
    EXPECT_TRUE(font.style.contains(FontStyle::Bold)) << "the typed letter";
    caretAt(0, 6);
    attrs->FontAt(font, link, 0);
    EXPECT_FALSE(font.style.contains(FontStyle::Bold)) << "the text after it";
    caretAt(0, 2);
    attrs->FontAt(font, link, 0);
    EXPECT_FALSE(font.style.contains(FontStyle::Bold)) << "the text before it";
}

TEST_F(TextVerbs, EnterSplitsTheParagraphAsOneStepAndUndoJoinsIt)
{
    const std::size_t before = undo().Count();
    key(Qt::Key_Return);
    ASSERT_EQ(box()->ParagraphList().size(), 2u);
    // The split falls at offset 3, so the space goes with the second paragraph and undo can
    // rebuild the text exactly.
    EXPECT_EQ(box()->ParagraphList()[1]->text, " parola qui");
    ASSERT_EQ(undo().Count(), before + 1);
    EXPECT_EQ(captions().back(), "Inserimento paragrafo");
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(box()->ParagraphList().size(), 1u);
    EXPECT_EQ(text(), "una parola qui");
}

TEST_F(TextVerbs, ListsButtonsHangTheIndentAndGiveItBack)
{
    TXBKParaAttributes* para = box()->GetParaAttributes();
    ASSERT_TRUE(para);
    // The later reads do not set the unit again, yet they still compare in centimetres.
    para->SetUnits(0); // centimetres
    const float left = para->GetMarginLeft();
    const std::size_t before = undo().Count();
    QAction* bullets = CommandAction(*form, "BulletsButton");
    ASSERT_TRUE(bullets);
    bullets->trigger();
    pump();
    para = box()->GetParaAttributes();
    EXPECT_EQ(para->GetNumbering(), 10);
    // A hanging indent: the margin moves right by 1 and the first line back by 1, so the first
    // line still starts at the old margin, left + 1 - 1.
    EXPECT_NEAR(para->GetIndent(), -1.0f, 0.03f);
    EXPECT_NEAR(para->GetMarginLeft(), left + 1.0f, 0.03f);
    // From bullets to numbers the indents stay.
    CommandAction(*form, "NumberButton")->trigger();
    pump();
    para = box()->GetParaAttributes();
    EXPECT_EQ(para->GetNumbering(), 6);
    EXPECT_NEAR(para->GetIndent(), -1.0f, 0.03f);
    // The same button pressed again turns numbering off, and must also give back the margin and
    // indent that the first list button changed.
    CommandAction(*form, "NumberButton")->trigger();
    pump();
    para = box()->GetParaAttributes();
    EXPECT_EQ(para->GetNumbering(), 0);
    EXPECT_NEAR(para->GetIndent(), 0.0f, 0.03f);
    EXPECT_NEAR(para->GetMarginLeft(), left, 0.03f);
    // Bullets, numbers and off are three triggers and three steps; changes to the same paragraph
    // are not merged.
    EXPECT_EQ(undo().Count(), before + 3);
    EXPECT_EQ(captions().back(), "Numerazione 0");
}

TEST_F(TextVerbs, TheUndoListUndoesTheChosenStepsAndEscapeNone)
{
    // Each Enter ends the run of typing, so the letters do not merge into one step and the list
    // grows long enough to choose from.
    for (const char* word : {"a", "b", "c", "d", "e"}) {
        QTest::keyClicks(box(), word);
        key(Qt::Key_Return);
    }
    const std::size_t before = undo().Count();
    ASSERT_GE(before, 8u);
    QAction* drop = CommandAction(*form, "UndoDrop");
    ASSERT_TRUE(drop);
    drop->trigger();
    pump();
    auto* list = qobject_cast<QListWidget*>(QApplication::activePopupWidget());
    ASSERT_TRUE(list);
    // The popup shows the newest step on top, the reverse of captions().
    EXPECT_EQ(list->item(0)->text().toStdString(), captions().back());
    QTest::keyClick(list, Qt::Key_Escape);
    pump();
    EXPECT_EQ(undo().Count(), before);
    drop->trigger();
    pump();
    // The popup is looked up again after the second opening; the pointer from the first one must
    // not be reused once Escape has closed it.
    list = qobject_cast<QListWidget*>(QApplication::activePopupWidget());
    ASSERT_TRUE(list);
    // Three Downs from the top row reach the fourth. Choosing a row undoes it and every newer
    // step, so four go: with 10 steps, 6 remain.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    pump();
    EXPECT_EQ(undo().Count(), before - 4);
    // Steps undone through this list are not offered for redo.
    EXPECT_FALSE(undo().CanRedo());
}

TEST_F(TextVerbs, UndoingADeletedWordSelectsIt)
{
    // Only the character is set; the paragraph keeps its default, which addresses the first one.
    // The end is exclusive: 4 to 10 covers the six letters of "parola".
    TXBKPos a;
    a.character = 4;
    TXBKPos b;
    b.character = 10;
    box()->SetSelection(a, b);
    form->Editor().SelectionChanged(box());
    key(Qt::Key_Delete);
    ASSERT_EQ(text(), "una  qui");
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(text(), "una parola qui");
    // The deleted text was a selection, so undo brings back the selection along with the letters.
    EXPECT_TRUE(box()->Selection().selectionActive);
    EXPECT_EQ(box()->GetTextAttributes()->GetSelText(), "parola");
}

TEST_F(TextVerbs, TheColourBoxColoursOnlyTheSelectedWord)
{
    auto* colours = qobject_cast<TFColorComboBox*>(CommandBox(*form, "FontColor"));
    ASSERT_TRUE(colours);
    // The row is found by its colour value, so the order of the palette does not matter; -1 means
    // no row has it.
    int red = -1;
    for (int i = 0; i < colours->count(); ++i)
        if (colours->ItemColor(i) == 0x0000FF)
            red = i;
    ASSERT_GE(red, 0);
    TXBKPos a;
    a.character = 4;
    TXBKPos b;
    b.character = 10;
    box()->SetSelection(a, b);
    form->Editor().SelectionChanged(box());
    pump();
    TXBKTextAttributes* attrs = box()->GetTextAttributes();
    ASSERT_TRUE(attrs);
    TMyFont font;
    std::int32_t link = -1;
    attrs->FontAt(font, link, 0);
    const std::int32_t plain = font.colour;
    // If the text already had this colour, the later checks could not tell a coloured word from an
    // untouched one.
    ASSERT_NE(plain, 0x0000FF);
    const std::size_t before = undo().Count();
    colours->setCurrentIndex(red);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand.
    emit colours->activated(red);
    pump();
    ASSERT_EQ(undo().Count(), before + 1);
    // rfind with position 0 gives 0 only when the caption starts with this text; what follows the
    // prefix is left open.
    EXPECT_EQ(captions().back().rfind("Applica colore ", 0), 0u) << captions().back();
    attrs = box()->GetTextAttributes();
    ASSERT_TRUE(attrs);
    // Each offset reads the character before it: 2 is in "una", 5 and 10 are the first and last
    // letters of "parola", and 12 is the "q". Both ends of the coloured range are thus checked.
    for (auto [c, colour] : {std::pair {2, plain}, std::pair {5, 0x0000FF}, std::pair {10, 0x0000FF}, std::pair {12, plain}}) {
        caretAt(0, c);
        attrs->FontAt(font, link, 0);
        EXPECT_EQ(font.colour, colour) << "before character " << c;
    }
}

TEST_F(TextVerbs, AnArrowKeyDropsTheBoldChosenForTheNextLetter)
{
    CommandAction(*form, "BoldButton")->trigger();
    pump();
    box()->setFocus();
    // The caret ends at offset 3 again, so the letter lands where the bold one would have; only
    // the pending bold is gone.
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    QTest::keyClicks(box(), "b");
    pump();
    ASSERT_EQ(text(), "unab parola qui");
    TMyFont font;
    std::int32_t link = -1;
    caretAt(0, 4);
    box()->GetTextAttributes()->FontAt(font, link, 0);
    EXPECT_FALSE(font.style.contains(FontStyle::Bold));
}

TEST_F(TextVerbs, TypingOverASelectionDeletesItAsAStepOfItsOwn)
{
    TXBKPos a;
    a.character = 4;
    TXBKPos b;
    b.character = 10;
    box()->SetSelection(a, b);
    form->Editor().SelectionChanged(box());
    const std::size_t before = undo().Count();
    QTest::keyClicks(box(), "xy");
    pump();
    ASSERT_EQ(text(), "una xy qui");
    // The removal of "parola" and the typed "xy" stay separate, so the first undo takes "xy" away
    // and the second puts the word back.
    ASSERT_EQ(undo().Count(), before + 2);
    EXPECT_EQ(captions()[before], "Cancella selezione");
    EXPECT_EQ(captions()[before + 1], "Inserimento caratteri");
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "una parola qui");
}

TEST_F(TextVerbs, UndoingAJoinOfTwoParagraphsPutsTheCaretBackWithNothingSelected)
{
    key(Qt::Key_Return);
    ASSERT_EQ(box()->ParagraphList().size(), 2u);
    // Backspace at the start of a paragraph removes the break before it and so joins it to the one
    // above.
    caretAt(1, 0);
    key(Qt::Key_Backspace);
    ASSERT_EQ(box()->ParagraphList().size(), 1u);
    ASSERT_EQ(text(), "una parola qui");
    EXPECT_EQ(captions().back(), "Cancella selezione");
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(box()->ParagraphList().size(), 2u);
    EXPECT_EQ(box()->ParagraphList()[0]->text, "una");
    EXPECT_FALSE(box()->Selection().selectionActive);
    // The caret returns to the end of "una", the place of the join, not to the start of the second
    // paragraph where Backspace was pressed.
    EXPECT_EQ(box()->Selection().caret.paragraph, 0);
    EXPECT_EQ(box()->Selection().caret.character, 3);
}

// The example e-book, on its cover with the logo picture in the text.
struct LinkedPicture : TextVerbs {
    // This replaces the basic set-up without calling it, so the small book and its caret position
    // do not apply here.
    void SetUp() override
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "esempio.xbk";
        // The tests edit a copy in the temporary folder, so the shared example stays unchanged.
        fs::copy_file(test::exampleBook(), book);
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
        ASSERT_TRUE(box());
        const QList<TMyyImage*> images = box()->findChildren<TMyyImage*>();
        ASSERT_FALSE(images.isEmpty());
        image = images.front();
    }
    // The picture's character selected in the text, as a click on it leaves it.
    void selectPicture()
    {
        box()->setFocus();
        // A fatal assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(box()->SelectEmbeddedControl(image));
        form->Editor().SelectionChanged(box());
        form->UpdateTextInterface();
        pump();
    }
    // A QPointer turns null when the view is destroyed, so tests can ask whether it survived;
    // check it before use after any edit.
    QPointer<TMyyImage> image;
};

TEST_F(LinkedPicture, UnlinkingThePictureTakesTheLinkFromItsView)
{
    // Qt sets this attribute when a widget is given a cursor of its own and clears it when that
    // cursor is unset, so it tells whether the link cursor is on.
    ASSERT_FALSE(image->testAttribute(Qt::WA_SetCursor)) << "the logo starts without a link";
    selectPicture();
    CommandAction(*form, "Collegamentoautoreferente1")->trigger();
    pump();
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->testAttribute(Qt::WA_SetCursor)) << "a linked picture shows the link cursor";
    // The picture is selected again so that the link button's checked state refers to it. The
    // button must be checked for the next trigger to remove the link instead of adding one.
    selectPicture();
    QAction* link = CommandAction(*form, "LinkButton");
    ASSERT_TRUE(link->isChecked());
    link->trigger();
    pump();
    ASSERT_TRUE(image);
    selectPicture();
    EXPECT_EQ(box()->GetTextAttributes()->GetLink(), nullptr);
    EXPECT_FALSE(link->isChecked());
    EXPECT_FALSE(image->testAttribute(Qt::WA_SetCursor)) << "the picture keeps the link it lost";
}

TEST_F(LinkedPicture, DeletingThePictureIsItsOwnStepAndUndoShowsItAgain)
{
    const QSize size = image->size();
    selectPicture();
    key(Qt::Key_Delete);
    // Deferred deletes may wait for control to return to an outer event loop, so they are flushed
    // here before the view is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(image && image->isVisible()) << "the deleted picture's view goes";
    EXPECT_EQ(captions().back(), "Cancella oggetto");
    key(Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A retired view could still be a hidden child of the box, so only visible ones are counted:
    // undo must show exactly one picture.
    QList<TMyyImage*> shown;
    for (TMyyImage* view : box()->findChildren<TMyyImage*>())
        if (view->isVisible())
            shown << view;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front()->size(), size);
}

// The example e-book on a page whose text holds a table.
struct TypedBesideATable : LinkedPicture {
    void SetUp() override
    {
        LinkedPicture::SetUp();
        // Pages 1 to 13 are tried and the search stops at the first table, leaving that page
        // shown. Paragraphs are scanned from 1, so the table has at least one paragraph above it.
        for (int page = 1; page < 14 && table < 0; ++page) {
            form->Editor().SetMainPageNumber(page);
            pump();
            const Paragraphs& list = box()->ParagraphList();
            for (std::size_t i = 1; i < list.size() && table < 0; ++i)
                if (list[i]->IsTableParagraph())
                    table = int(i);
        }
        ASSERT_GE(table, 1);
        box()->setFocus();
    }
    // An index into the shown page's paragraphs; -1 means not found yet and keeps the search
    // going.
    int table = -1;
};

TEST_F(TypedBesideATable, ALetterTypedBeforeATableGoesIntoANewParagraphAboveIt)
{
    const std::size_t count = box()->ParagraphList().size();
    caretAt(table, 0);
    QTest::keyClicks(box(), "x");
    pump();
    const Paragraphs& list = box()->ParagraphList();
    ASSERT_EQ(list.size(), count + 1);
    // The new paragraph takes the table's index and pushes the table down by one: a table at 3
    // leaves "x" at 3 and moves to 4.
    EXPECT_EQ(list[std::size_t(table)]->text, "x");
    EXPECT_TRUE(list[std::size_t(table) + 1]->IsTableParagraph());
}

TEST_F(TypedBesideATable, ALetterTypedAfterATableGoesIntoANewParagraphBelowIt)
{
    const std::size_t count = box()->ParagraphList().size();
    // In a table paragraph offset 0 is before the table and 1 after it, so the letter goes to the
    // next index and the table keeps its own.
    caretAt(table, 1);
    QTest::keyClicks(box(), "x");
    pump();
    const Paragraphs& list = box()->ParagraphList();
    ASSERT_EQ(list.size(), count + 1);
    EXPECT_TRUE(list[std::size_t(table)]->IsTableParagraph());
    EXPECT_EQ(list[std::size_t(table) + 1]->text, "x");
}

// The caret blinks only where nothing is selected: over a selection the
// highlight shows the place, and once the selection is gone the caret is back.
TEST_F(TextVerbs, TheCaretLeavesASelectionAndComesBackWhenItIsDeleted)
{
    ASSERT_TRUE(box()->Cursor().Active());
    // From offset 3 two steps with Shift select 3 to 5, the space and the "p".
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(box()->Cursor().Active()) << "extending with Shift";
    EXPECT_EQ(box()->GetTextAttributes()->GetSelText(), " p");
    key(Qt::Key_Delete);
    ASSERT_EQ(text(), "unaarola qui");
    EXPECT_TRUE(box()->Cursor().Active()) << "after Delete took the selection";
    EXPECT_EQ(box()->Cursor().Position().character, 3);

    // In "unaarola qui" offsets 3 to 7 hold "arol". Pasted at offset 1 it gives "u" + "arol" +
    // "naarola qui", with 1 to 5 selected.
    TXBKPos a;
    a.character = 3;
    TXBKPos b;
    b.character = 7;
    box()->SetSelection(a, b);
    form->Editor().SelectionChanged(box());
    key(Qt::Key_C, Qt::ControlModifier);
    caretAt(0, 1);
    ASSERT_TRUE(box()->Cursor().Active());
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(text(), "uarolnaarola qui");
    ASSERT_TRUE(box()->Selection().selectionActive) << "the pasted text is selected";
    EXPECT_FALSE(box()->Cursor().Active()) << "over the pasted selection";
    // Right collapses the selection to its end, offset 5, and does not step one further to 6.
    key(Qt::Key_Right);
    EXPECT_FALSE(box()->Selection().selectionActive);
    EXPECT_TRUE(box()->Cursor().Active()) << "after the selection collapsed";
    EXPECT_EQ(box()->Cursor().Position().character, 5);
}

// The example e-book on its cover, whose page shows a header and a footer.
struct ExampleCover : TextVerbs {
    void SetUp() override
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "esempio.xbk";
        fs::copy_file(test::exampleBook(), book);
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
        ASSERT_TRUE(box());
        // Header paragraphs come first in the box's list and footer paragraphs last. Without them
        // the test would be clicking on body text.
        ASSERT_GT(box()->HeaderCount, 0);
        ASSERT_GT(box()->FooterCount, 0);
        box()->setFocus();
        pump();
    }
    QPoint pointOf(std::int32_t paragraph, std::int32_t character)
    {
        TXBKPos pos;
        pos.paragraph = paragraph;
        pos.character = character;
        const TXBKPos place = box()->ResolvePosition(pos);
        // Two pixels right of the caret's place and halfway down its line, so the point falls
        // inside the line: x 100, y 40 and height 20 give (102, 50). It is in the box's own
        // coordinates, as the mouse calls expect.
        return QPoint(place.x + 2, place.y + place.lineHeight / 2);
    }
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const auto& p : box()->ParagraphList())
            out.push_back(p->text);
        return out;
    }
};

// Header and footer come from pages of their own and are not stored with
// this one: a click, a drag or a double click there leaves them as they are.
TEST_F(ExampleCover, HeaderAndFooterTakeNeitherTheCaretNorASelection)
{
    const std::vector<std::string> before = texts();
    // Only the first and last paragraphs are compared, because the typed letters may rightly land
    // in the body.
    const auto shownOnly = [&] {
        const std::vector<std::string> now = texts();
        return std::vector<std::string> {now.front(), now.back()};
    };
    const std::vector<std::string> expected {before.front(), before.back()};
    for (const bool header : {true, false}) {
        SCOPED_TRACE(header ? "header" : "footer");
        const auto paragraph = header ? 0 : std::int32_t(before.size()) - 1;
        const QPoint shown = pointOf(paragraph, 3);
        QTest::mouseClick(box(), Qt::LeftButton, {}, shown);
        pump();
        EXPECT_GE(box()->Selection().caret.paragraph, box()->HeaderCount) << "the caret stays in the body";
        QTest::keyClicks(box(), "QQ");
        pump();
        EXPECT_EQ(shownOnly(), expected) << "after a click and typing";

        // Pressed there and dragged into the body.
        QTest::mousePress(box(), Qt::LeftButton, {}, shown);
        // With one header paragraph the drag passes through paragraphs 1 and 2, so a selection
        // begun in the header would reach into the body and Delete would show it.
        QTest::mouseMove(box(), pointOf(box()->HeaderCount, 4));
        QTest::mouseMove(box(), pointOf(box()->HeaderCount + 1, 2));
        QTest::mouseRelease(box(), Qt::LeftButton, {}, pointOf(box()->HeaderCount + 1, 2));
        pump();
        key(Qt::Key_Delete);
        EXPECT_EQ(shownOnly(), expected) << "after a drag and Delete";

        // A word chosen by a double click.
        QTest::mouseClick(box(), Qt::LeftButton, {}, shown);
        QTest::mouseDClick(box(), Qt::LeftButton, {}, shown);
        QTest::mouseRelease(box(), Qt::LeftButton, {}, shown);
        pump();
        key(Qt::Key_Delete);
        EXPECT_EQ(shownOnly(), expected) << "after a double click and Delete";
        // The footer's index comes from the count taken at the start, so the paragraph count must
        // be unchanged before the next round uses it.
        ASSERT_EQ(texts().size(), before.size());
    }
}
