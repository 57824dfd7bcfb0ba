// The writer's commands checked by what they do, not only that they run: each
// row starts from the example e-book on a page, triggers one item of the
// command table on the real main window, answers the question it asks (a
// meaningful value, or Cancel) and looks at the document, the page shown, the
// selection or the file written.
#include "tests/writer/EffectWalk.h"

#include "tests/support/ExampleBook.h"

using namespace kq;
using namespace kq::effectwalk;

namespace kq::effectwalk {

// Brings up a complete window for a single row: scripted boxes and dialogs, a queued file chooser,
// and a private copy of the example book already open. walkRow builds a new Walk for each row, so
// a page cut or a book opened by one row does not reach the next.
Walk::Walk()
{
    form = test::MakeScriptedWriter(boxes, dialogs);
    auto queued = std::make_unique<QueuedChooser>();
    // The plain pointer has to be taken before the move, because SetFileChooser takes the object
    // over and leaves queued empty. chooser must not be used once the form has let the object go.
    chooser = queued.get();
    form->SetFileChooser(std::move(queued));
    // Rows such as FileSaveItem write to this path, so it names a copy in the configuration folder
    // and the example itself stays unchanged.
    book = config.folder() / "esempio.xbk";
    fs::copy_file(test::exampleBook(), book);
    form->show();
    pump();
    // A constructor cannot use ASSERT_TRUE, which expands to a return with an expression. A failed
    // open is therefore recorded and the construction goes on.
    EXPECT_TRUE(form->OpenFile(book));
    pump();
    textPage = firstTextPage();
}

} // namespace kq::effectwalk

namespace {

// Rows are plain data: item, effect text, start and check. The start runs before the item is
// triggered and leaves what the check needs in the Walk, in textBefore or pageBefore. The two
// functions capture nothing, so a row can be walked again on a new Walk, as is done for the
// buttons of kSameEffect.
std::vector<EffectRow> FileEditRows()
{
    return {
        // File
        {"FileSaveAsItem", "Ok: the book is written under the chosen name and reads back with its pages",
         [](Walk& w) { w.chooser->answers.push_back(w.config.folder() / "copia.xbk"); },
         [](Walk& w) {
             EXPECT_EQ(w.chooser->asked, 1);
             EXPECT_EQ(savedPages(w.config.folder() / "copia.xbk"), w.form->mainXBKset().ObjectCount(testoHtml));
             EXPECT_EQ(w.form->currentFile(), w.config.folder() / "copia.xbk");
         }},
        {"FileSaveAsItem", "Cancel: nothing is written and the book keeps its name; the dialog had opened in "
                           "the book's folder proposing its name without the extension",
         [](Walk&) {},
         [](Walk& w) {
             // No answer was queued, which the chooser takes as Cancel. Counting the question
             // still matters: without it, an item that did nothing at all would pass the row.
             EXPECT_EQ(w.chooser->asked, 1);
             EXPECT_EQ(w.chooser->folder, w.book.parent_path());
             EXPECT_EQ(w.chooser->proposed, "esempio");
             EXPECT_FALSE(fs::exists(w.config.folder() / "copia.xbk"));
             EXPECT_EQ(w.form->currentFile(), w.book);
         }},
        {"FileSaveItem", "a cut page is saved: the file reads back without the cut text",
         [](Walk& w) {
             w.selectAllOnTextPage();
             w.textBefore = w.text();
             w.trigger("EditCutItem");
             EXPECT_TRUE(w.form->IsModified());
         },
         [](Walk& w) {
             // The changed mark is checked before the book is opened again, because the reload
             // would replace the state left by the save. The text is then compared as read from
             // the file, not as the window held it.
             EXPECT_FALSE(w.form->IsModified());
             EXPECT_TRUE(w.form->OpenFile(w.book));
             pump();
             w.show(w.textPage);
             EXPECT_NE(w.text(), w.textBefore);
         }},
        {"FileOpenItem", "Ok: the chosen book is opened in place of the shown one",
         [](Walk& w) {
             fs::copy_file(test::exampleBook(), w.config.folder() / "altro.xbk");
             w.chooser->answers.push_back(w.config.folder() / "altro.xbk");
         },
         [](Walk& w) {
             EXPECT_EQ(w.chooser->asked, 1);
             EXPECT_EQ(w.form->currentFile(), w.config.folder() / "altro.xbk");
         }},
        {"FileOpenItem", "Cancel: the shown book stays",
         [](Walk&) {},
         [](Walk& w) {
             EXPECT_EQ(w.chooser->asked, 1);
             EXPECT_EQ(w.form->currentFile(), w.book);
         }},
        {"FileNewItem", "an unchanged book gives way to a new untitled one",
         [](Walk&) {},
         [](Walk& w) {
             EXPECT_EQ(w.form->currentFile(), fs::path(writer::kUntitled));
             EXPECT_FALSE(w.form->IsModified());
         }},
        // Modifica
        {"Selezionabrano1", "the whole text of the page is selected",
         [](Walk& w) { w.show(w.textPage); },
         [](Walk& w) {
             ASSERT_TRUE(selectionActive(w));
             EXPECT_EQ(w.box()->Selection().start.paragraph, w.box()->TextStartPos().paragraph);
             EXPECT_EQ(w.box()->Selection().end.paragraph, w.box()->TextEndPos().paragraph);
         }},
        {"EditCutItem", "the selected text leaves the page, which is marked changed",
         [](Walk& w) {
             w.selectAllOnTextPage();
             w.textBefore = w.text();
         },
         [](Walk& w) {
             EXPECT_LT(w.text().size(), w.textBefore.size());
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"EditUndoItem", "a cut is taken back: the page text is as before",
         [](Walk& w) {
             w.selectAllOnTextPage();
             w.textBefore = w.text();
             w.trigger("EditCutItem");
             // Shows that the cut really changed the page. Otherwise an undo that did nothing
             // would leave equal texts and pass.
             EXPECT_NE(w.text(), w.textBefore);
         },
         [](Walk& w) { EXPECT_EQ(w.text(), w.textBefore); }},
        {"EditPasteItem", "a copied page text pasted at its end doubles it",
         [](Walk& w) {
             w.selectAllOnTextPage();
             w.trigger("EditCopyItem");
             w.textBefore = w.text();
             TXBKbox* b = w.box();
             // Start and end at one position make a bare caret, so the paste adds to the text
             // instead of replacing the copied selection. The check asks for more than half as
             // much again: a text of 200 characters must grow past 300.
             b->SetSelection(b->TextEndPos(), b->TextEndPos());
             w.form->Editor().SelectionChanged(b);
         },
         [](Walk& w) { EXPECT_GT(w.text().size(), w.textBefore.size() + w.textBefore.size() / 2); }},
        {"EditCopyItem", "the selected text reaches the clipboard and the page stays as it was",
         [](Walk& w) {
             w.selectAllOnTextPage();
             w.textBefore = w.text();
             // The clipboard belongs to the whole application, so text left there by an earlier
             // row would satisfy the check.
             QGuiApplication::clipboard()->clear();
         },
         [](Walk& w) {
             EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
             EXPECT_EQ(w.text(), w.textBefore);
             EXPECT_FALSE(w.form->IsModified());
         }},
        // Inserisci
        {"Ancora1", "an anchor is placed at the caret",
         [](Walk& w) {
             w.show(w.textPage);
             w.pageBefore = int(embedded(w));
         },
         [](Walk& w) {
             EXPECT_EQ(embedded(w), std::size_t(w.pageBefore) + 1);
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"Copertina2", "the selected words become a link to the cover",
         [](Walk& w) {
             selectWords(w);
             // Selecting words must not mark the book as changed by itself, or the check could not
             // tell that the link did it.
             EXPECT_FALSE(w.form->IsModified());
         },
         [](Walk& w) { EXPECT_TRUE(w.form->IsModified()); }},
        // Ipertesto
        {"Copertina1", "the cover page is shown",
         [](Walk& w) { w.show(w.textPage); },
         [](Walk& w) { EXPECT_EQ(w.page(), w.form->mainXBKset().GetCoverPage()); }},
        {"Sommario1", "the contents page is shown",
         [](Walk& w) { w.show(w.textPage); },
         [](Walk& w) { EXPECT_EQ(w.page(), w.form->mainXBKset().GetContentsPage()); }},
        {"Pagina11", "the next page is shown",
         [](Walk& w) {
             w.show(w.textPage);
             w.pageBefore = w.page();
         },
         [](Walk& w) { EXPECT_GT(w.page(), w.pageBefore); }},
        {"Pagina12", "the page before is shown",
         [](Walk& w) {
             w.show(w.textPage);
             w.pageBefore = w.page();
         },
         [](Walk& w) { EXPECT_LT(w.page(), w.pageBefore); }},
        {"Indietro1", "the page visited before is shown again",
         [](Walk& w) {
             w.show(w.textPage);
             w.pageBefore = w.page();
             w.trigger("Sommario1");
             EXPECT_NE(w.page(), w.pageBefore);
         },
         [](Walk& w) { EXPECT_EQ(w.page(), w.pageBefore); }},
        {"Avanti1", "after going back, the page left is shown again",
         [](Walk& w) {
             w.show(w.textPage);
             w.trigger("Sommario1");
             // Taken after Sommario1, since the page left by going back is the one Avanti1 has to
             // return to.
             w.pageBefore = w.page();
             w.trigger("Indietro1");
             EXPECT_NE(w.page(), w.pageBefore);
         },
         [](Walk& w) { EXPECT_EQ(w.page(), w.pageBefore); }},
        {"Mostracornici1", "the nested frames' showing is switched",
         [](Walk& w) { w.pageBefore = w.form->Editor().ShowNested() ? 1 : 0; },
         [](Walk& w) { EXPECT_NE(w.form->Editor().ShowNested() ? 1 : 0, w.pageBefore); }},
        {"EditButton", "the toolbar button turns the page into its preview, and back into editing",
         [](Walk&) {},
         [](Walk& w) {
             EXPECT_TRUE(w.form->Editor().ReadOnly());
             // The row's own trigger made the first switch; this second one tests the way back
             // within the same check.
             w.trigger("EditButton");
             EXPECT_FALSE(w.form->Editor().ReadOnly());
         }},
        {"Sololettura1", "the editor turns read-only, and editable again on the second press",
         [](Walk&) {},
         [](Walk& w) {
             EXPECT_TRUE(w.form->Editor().ReadOnly());
             w.trigger("Sololettura1");
             EXPECT_FALSE(w.form->Editor().ReadOnly());
         }},
    };
}

// Toolbar buttons and second items that run the same command as a row's item:
// walked with that row's start and check.
const std::pair<const char*, const char*> kSameEffect[] = {
    {"CoverButton", "Copertina1"}, {"SummaryButton", "Sommario1"}, {"BPrecedente", "Indietro1"},
    {"Bseguente", "Avanti1"},      {"NewButton", "FileNewItem"},  {"BfileSave", "FileSaveItem"},
    {"BFileOpen", "FileOpenItem"},
};

// item is passed apart from row.item so that a button can be tried with another item's start and
// check. An ASSERT that fails inside start or check ends that function alone: the steps after it
// here still run, the closing test of idleInFront included.
void walkRow(const EffectRow& row, const char* item)
{
    // Many rows run inside one test, so the trace adds the item and its effect to a failure
    // reported from a row's lambda.
    SCOPED_TRACE(std::string(item) + ": " + row.effect);
    Walk walk;
    row.start(walk);
    walk.trigger(item);
    row.check(walk);
    EXPECT_TRUE(walk.idleInFront());
}

} // namespace

// The list holds functions that make rows; the rows are built when a test calls rows(). The names
// become parts of test names, so they must be unique and made of letters, digits or underscores.
std::vector<RowFamily> kq::effectwalk::Families()
{
    std::vector<RowFamily> families = {{"FileEdit", FileEditRows}, {"InsertFormat", InsertFormatRows}};
    for (const RowFamily& family : ToolObjectFamilies())
        families.push_back(family);
    families.push_back({"PopupObjects", PopupObjectRows});
    families.push_back({"FileMenu", FileMenuRows});
    return families;
}

namespace {

class EffectWalkFamily : public testing::TestWithParam<RowFamily> {};

TEST_P(EffectWalkFamily, EveryRowDoesWhatItsItemSays)
{
    for (const EffectRow& row : GetParam().rows())
        walkRow(row, row.item);
}

INSTANTIATE_TEST_SUITE_P(Rows, EffectWalkFamily, testing::ValuesIn(Families()),
                         [](const testing::TestParamInfo<RowFamily>& info) { return std::string(info.param.name); });

TEST(EffectWalk, ButtonsAndSecondItemsDoWhatTheirRowsItemSays)
{
    std::vector<EffectRow> rows;
    for (const RowFamily& family : Families()) {
        std::vector<EffectRow> more = family.rows();
        rows.insert(rows.end(), more.begin(), more.end());
    }
    for (const auto& [item, sameAs] : kSameEffect) {
        const EffectRow* row = nullptr;
        // The first match wins: BFileOpen is walked with the Ok row of FileOpenItem, not with its
        // Cancel row. The pointer stays valid because rows no longer grows.
        for (const EffectRow& r : rows)
            if (!row && std::string_view(r.item) == sameAs)
                row = &r;
        ASSERT_NE(row, nullptr) << sameAs;
        walkRow(*row, item);
    }
}

} // namespace
