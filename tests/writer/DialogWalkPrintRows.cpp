// Dialog-walk rows of the print dialog: the list of pages to print with its
// preview, the options, the default page order it also edits; read back in
// the PDF the printer writes and in the order stored in the book.
#include "tests/writer/DialogWalk.h"

#include "components/qt/TOzSpinEdit.h"
#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKorderedTree.h"
#include "model/u3UtilsOptions.h"
#include "writer/dialogs/base/PageChoiceList.h"
#include "writer/dialogs/links/TFscegliPag.h"
#include "writer/dialogs/printing/TFprint.h"

#include <QAction>
#include <QCheckBox>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <fstream>

namespace kq::dialogwalk {

namespace {

// Turns a page title into the object's reference through its page index. The list and the tree
// identify pages by reference, while the previews report page numbers, so the rows need both
// forms.
std::int32_t refOf(Walk& w, const char* title) { return doc(w).GetObject(testoHtml, pageNamed(w, title))->GetRef(); }

// Setup given to the three print openings, run before the dialog appears: the form's own printer
// is pointed at a PDF inside the walk's folder, so no print queue is involved.
void printingToPdf(Walk& w)
{
    QPrinter& printer = w.form->PageSetupDialog1().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(150);
    // The checks after each print opening look for this same path, so the name has to change in
    // both places.
    printer.setOutputFileName(QString::fromStdString((w.config.folder() / "stampa.pdf").string()));
    // Puts the editor on a known page; the dialog is expected to open its preview there, and
    // "Corrente" to list that page.
    w.show(w.textPage);
}

// Returned by value, so a row can keep the list as it was before a click and compare it
// afterwards.
std::vector<std::int32_t> listed(TFprint& d) { return d.PagScelte->Refs(); }

// Page objects of the default order, in tree order. Chapters do not appear here, which is why the
// saved book is also read through its outline. The pointers are borrowed from the book, and
// comparing two results compares object identity and order.
std::vector<TXBKoggetto*> ordered(TFprint& d)
{
    std::vector<TXBKoggetto*> pages;
    d.XBKorderedTree1->GetOrderedObjects(pages);
    return pages;
}

// The rows act on one open dialog and build on each other, so their order matters. The list starts
// empty, becomes text page, then text page and cover, then gains the page reached by a link;
// deleting row 0 leaves the cover first, which the "CBprev" row expects.
std::vector<Control<TFprint>> printControls()
{
    return {
        {"form", "\"Stampa\" on its page list, the preview on the editor's page, \"Stampa\" as the button",
         [](Walk& w, TFprint& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Stampa"));
             EXPECT_EQ(d.PageControl1->currentWidget(), d.TSstampa);
             EXPECT_EQ(d.Preview->MainPageNumber(), w.textPage);
             EXPECT_TRUE(d.BOk->isVisible());
             EXPECT_FALSE(d.Bokey->isVisible());
             EXPECT_TRUE(listed(d).empty());
             // The later link row never ticks this box itself: it relies on following links being
             // on from the start.
             EXPECT_TRUE(d.CBsegna->isChecked());
         }},
        {"BCorrente", "\"Corrente\" lists the editor's page, once however often pressed",
         [](Walk& w, TFprint& d) {
             click(d.BCorrente);
             click(d.BCorrente);
             // Comparing the whole list, not just its end, shows that the second press added no
             // duplicate.
             EXPECT_EQ(listed(d), std::vector<std::int32_t> {doc(w).GetObject(testoHtml, w.textPage)->GetRef()});
         }},
        {"BCover", "\"Copertina\", then \"Aggiungi pagina a destra\" lists the cover",
         [](Walk& w, TFprint& d) {
             click(d.BCover);
             EXPECT_EQ(d.Preview->MainPageNumber(), doc(w).GetCoverPage());
             click(d.BAggiungiPagina);
             // Looks at the last entry because the text page listed by the previous row is still
             // in front of it.
             EXPECT_EQ(listed(d).back(), doc(w).GetObject(testoHtml, doc(w).GetCoverPage())->GetRef());
         }},
        {"BSummary", "\"Sommario\" shows the contents; the editor's page button the editor's page",
         [](Walk& w, TFprint& d) {
             click(d.BSummary);
             EXPECT_EQ(d.Preview->MainPageNumber(), doc(w).GetContentsPage());
             // Brings the preview back to the text page, so the next row starts from a known
             // place.
             click(d.BCurPag);
             EXPECT_EQ(d.Preview->MainPageNumber(), w.textPage);
         }},
        {"CBsegna", "a link followed in the preview lists the page reached; \"Indietro\" shows the page left",
         [](Walk& w, TFprint& d) {
             click(d.BSummary);
             // Taken after the contents page is shown, since the link is searched for in the box
             // of the page now displayed.
             TXBKbox* box = d.Preview->MainPageView()->Box();
             const std::size_t before = listed(d).size();
             clickText(box, chapterLink(box, 1));
             const int reached = d.Preview->MainPageNumber();
             // A failed ASSERT leaves just this row's function, so the checks on the reached page
             // are skipped when the click led nowhere.
             ASSERT_NE(reached, doc(w).GetContentsPage());
             // A page already listed would not lengthen the list, so the size check below needs a
             // target that is new.
             ASSERT_NE(reached, w.textPage) << "a page not listed yet";
             EXPECT_EQ(listed(d).size(), before + 1);
             EXPECT_EQ(listed(d).back(), doc(w).GetObject(testoHtml, reached)->GetRef());
             click(d.BIndietro);
             EXPECT_EQ(d.Preview->MainPageNumber(), doc(w).GetContentsPage());
         }},
        {"Bup", "the last page listed moves up, and down again",
         [](Walk&, TFprint& d) {
             const auto before = listed(d);
             // The row needs at least two pages: with three listed, entry 2 is selected and must
             // be found at index 1 after the move up. With fewer than two, the unsigned size minus
             // 2 would wrap.
             clickRow(*d.PagScelte, int(before.size()) - 1);
             click(d.Bup);
             EXPECT_EQ(listed(d)[before.size() - 2], before.back());
             click(d.Bdown);
             // Moving down without selecting again also shows that the selection followed the
             // page.
             EXPECT_EQ(listed(d), before);
         }},
        {"BdelPage", "\"Cestina selezionata\" removes the selected page",
         [](Walk&, TFprint& d) {
             const std::size_t before = listed(d).size();
             // Row 0 is the text page listed first by "BCorrente"; removing it makes the cover the
             // first row.
             clickRow(*d.PagScelte, 0);
             click(d.BdelPage);
             EXPECT_EQ(listed(d).size(), before - 1);
         }},
        {"CBprev", "checked, a listed page clicked shows in the preview",
         [](Walk& w, TFprint& d) {
             // A click toggles the box, so it is pressed only when off; otherwise the row would
             // turn the preview off.
             if (!d.CBprev->isChecked())
                 click(d.CBprev);
             clickRow(*d.PagScelte, 0);
             // The expected page follows from the earlier deletion: row 0 held the text page until
             // then and now holds the cover.
             EXPECT_EQ(d.Preview->MainPageNumber(), doc(w).GetCoverPage());
         }},
        {"SpeedButton2", "\"Tutte\" lists every live page in index order",
         [](Walk& w, TFprint& d) {
             click(d.SpeedButton2);
             std::vector<std::int32_t> all;
             doc(w).ForEachLive(testoHtml, [&](TXBKoggetto& p) { all.push_back(p.GetRef()); });
             // Equality with the full set of live pages also proves that the button replaces the
             // earlier entries and does not append to them.
             EXPECT_EQ(listed(d), all);
         }},
        {"Btutte", "\"Tutte, in ordine predefinito\" lists the pages of the default order",
         [](Walk&, TFprint& d) {
             click(d.Btutte);
             std::vector<std::int32_t> refs;
             // The expectation comes from the order tree of this same dialog, so the row holds
             // whatever default order the book has.
             for (TXBKoggetto* page : ordered(d))
                 refs.push_back(page->GetRef());
             EXPECT_EQ(listed(d), refs);
         }},
        {"TSOpzioni", "\"sfondo\" off, picture scale 3000", [](Walk&, TFprint& d) {
             // The option controls sit on another tab, which has to be in front before they can be
             // clicked or typed into.
             clickTab(d.PageControl1, d.TSOpzioni);
             if (d.CBsfondo->isChecked())
                 click(d.CBsfondo);
             typeInto(d.Escale, QStringLiteral("3000"));
             clickTab(d.PageControl1, d.TSstampa);
             // Empties the list left by "Btutte" and lists one page again, so the closing "Stampa"
             // prints a single page and not the whole order.
             d.PagScelte->clear();
             click(d.BCorrente);
         }},
    };
}

// Rows for the same dialog class opened to edit the order. They also run in sequence on one tree:
// the chapter added early receives the cover, and the expanded tree is needed later to click a
// page node.
std::vector<Control<TFprint>> orderControls()
{
    return {
        {"form", "mode 1: \"Ordine predefinito pagine; Capitoli;\", the order tab alone, \"Ok\" as the button",
         [](Walk&, TFprint& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Ordine predefinito pagine; Capitoli;"));
             EXPECT_EQ(d.PageControl1->currentWidget(), d.TSordine);
             // The tabs still exist in the widget, so their visibility is asked by index; checking
             // the current tab alone would not show that the others are hidden.
             EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TSstampa)));
             EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TSOpzioni)));
             EXPECT_TRUE(d.Bokey->isVisible());
             EXPECT_FALSE(d.BOk->isVisible());
             EXPECT_FALSE(ordered(d).empty());
         }},
        {"BaddCapitolo", "a chapter \"Nuovo capitolo\" added under the root",
         [](Walk&, TFprint& d) {
             click(d.BaddCapitolo);
             // The new chapter must become the selected one, because the next row adds its page at
             // the selection.
             EXPECT_EQ(d.XBKorderedTree1->SelectedChapter(), "Nuovo capitolo");
         }},
        {"BcoverO", "the cover shown, then \"Aggiungi pagina\" puts it in the chapter",
         [](Walk& w, TFprint& d) {
             click(d.BcoverO);
             EXPECT_EQ(d.PreviewOrd->MainPageNumber(), doc(w).GetCoverPage());
             // Counted after the cover is shown and before it is added, so a change caused by the
             // preview alone is not taken for the addition.
             const std::size_t before = ordered(d).size();
             click(d.BaddPagina);
             EXPECT_EQ(ordered(d).size(), before + 1);
         }},
        {"BScegli", "\"Scegli...\" adds the pages picked in the page chooser",
         [](Walk& w, TFprint& d) {
             const std::size_t before = ordered(d).size();
             // The chooser opens while the click is still being handled, so its answer is handed
             // over beforehand together with the click that opens it.
             EXPECT_TRUE(answerNested<TFscegliPag>([&] { click(d.BScegli); },
                                                   [&w](TFscegliPag& c) {
                                                       c.PagScelte->AddPage(*doc(w).GetObject(testoHtml, pageNamed(w, "Modulo")));
                                                       click(c.BOk);
                                                   }));
             EXPECT_EQ(ordered(d).size(), before + 1);
         }},
        {"BupN", "the selected node moves up and down", [](Walk&, TFprint& d) {
             // Up followed by down has to restore the exact sequence, so the rows after this one
             // find the order unchanged.
             const auto before = ordered(d);
             click(d.BupN);
             click(d.BdownN);
             EXPECT_EQ(ordered(d), before);
         }},
        {"BFullExpand", "\"Espandi\" opens every chapter", [](Walk&, TFprint& d) {
             // Collapsing first gives the button something to do; otherwise a tree that was
             // already open would pass.
             d.XBKorderedTree1->collapseAll();
             click(d.BFullExpand);
             EXPECT_TRUE(d.XBKorderedTree1->isExpanded(d.XBKorderedTree1->model()->index(0, 0)));
         }},
        {"CBante", "\"Anteprima\": a page node clicked shows in the preview", [](Walk& w, TFprint& d) {
             if (!d.CBante->isChecked())
                 click(d.CBante);
             // Selecting by reference locates the node but is not a user's click. The mouse event
             // below goes to the centre of the node's rectangle, which a node inside a collapsed
             // chapter would not have, hence the expansion in the row before.
             d.XBKorderedTree1->SelectByRef(refOf(w, "Modulo"));
             QTest::mouseClick(d.XBKorderedTree1->viewport(), Qt::LeftButton, {},
                               d.XBKorderedTree1->visualRect(d.XBKorderedTree1->SelectedNode()).center());
             EXPECT_EQ(d.PreviewOrd->MainPageNumber(), pageNamed(w, "Modulo"));
             // With a page node selected, and not a chapter, no chapter can be added.
             EXPECT_FALSE(d.BaddCapitolo->isEnabled());
         }},
        {"BCancella", "\"Cancella e lista tutte le pagine\" answered No: the order stays",
         [](Walk& w, TFprint& d) {
             const auto before = ordered(d);
             // The answer is queued before the click because the question is asked, and answered,
             // inside it.
             w.dialogs->boxes.answer(kIdNo);
             click(d.BCancella);
             EXPECT_EQ(w.dialogs->boxes.texts().back(),
                       "Cancello tutto, quindi listo tutte le pagine dell'ipertesto in ordine, sei sicuro?");
             EXPECT_EQ(ordered(d), before);
         }},
    };
}

// Each opening joins a menu command, a setup, the rows, the button that closes the dialog and the
// checks made once it has closed. The cancelled print expects no PDF although the openings before
// it write one, so openings must not share a folder.
std::vector<Opening> printOpenings()
{
    return {
        modal<TFprint>("FilePrintItem", printingToPdf, printControls(),
                       {"BOk", "\"Stampa\": the page listed is printed into the PDF; the default order is stored",
                        [](Walk&, TFprint& d) { click(d.BOk); }},
                       [](Walk& w) {
                           const fs::path pdf = w.config.folder() / "stampa.pdf";
                           // Stops here when the file is missing, since file_size throws for a
                           // path that does not exist.
                           ASSERT_TRUE(fs::exists(pdf));
                           // Existence alone would accept a file that was created but never
                           // filled; the size asks for real content.
                           EXPECT_GT(fs::file_size(pdf), 2000u);
                           // Printing also stores the default order in the book, so the book
                           // counts as changed. The cancelled print below expects the opposite.
                           EXPECT_TRUE(w.form->IsModified());
                           EXPECT_EQ(ReadOption("clicprintprev"), "1");
                       }),
        modal<TFprint>("FilePrintItem", printingToPdf, {},
                       {"BOk", "\"Stampa\" with an empty list prints the page the preview shows",
                        [](Walk&, TFprint& d) { click(d.BOk); }},
                       [](Walk& w) { EXPECT_TRUE(fs::exists(w.config.folder() / "stampa.pdf")); }),
        modal<TFprint>("FilePrintItem", printingToPdf, {},
                       {"BAnnulla", "Cancel: nothing printed", [](Walk&, TFprint& d) {
                            // A page is listed first so that Cancel is tried with something ready
                            // to print.
                            click(d.BCorrente);
                            click(d.BAnnulla);
                        }},
                       [](Walk& w) {
                           EXPECT_FALSE(fs::exists(w.config.folder() / "stampa.pdf"));
                           EXPECT_FALSE(w.form->IsModified());
                       }),
        modal<TFprint>("Ordinepredefinitopagine1", [](Walk& w) { w.show(w.textPage); }, orderControls(),
                       {"Bokey", "\"Ok\": the new order, with its chapter, is stored in the book saved",
                        [](Walk& w, TFprint& d) {
                            // The dialog is gone when the checks run, so the page count travels
                            // through the walk. It has to be taken before "Ok" is clicked.
                            w.pageBefore = int(ordered(d).size());
                            click(d.Bokey);
                        }},
                       [](Walk& w) {
                           std::unique_ptr<TXBKset> saved = savedBook(w);
                           // A separate tree loaded from the saved book, so the checks see what
                           // was stored and not what the dialog's tree still held.
                           TXBKorderedTree tree;
                           tree.SetLinkedXBKset(saved.get());
                           tree.Reload();
                           std::vector<TXBKoggetto*> pages;
                           tree.GetOrderedObjects(pages);
                           EXPECT_EQ(int(pages.size()), w.pageBefore);
                           std::vector<TXBKorderedTree::OutlineEntry> outline;
                           // The ordered objects are pages only; the chapter's name can be found
                           // just in the outline.
                           tree.GetOutline(outline);
                           bool chapter = false;
                           for (const TXBKorderedTree::OutlineEntry& e : outline)
                               chapter = chapter || e.text.find("Nuovo capitolo") != std::string::npos;
                           EXPECT_TRUE(chapter);
                           // The tree refers to the book without owning it, so the link is cut
                           // while both still exist.
                           tree.SetLinkedXBKset(nullptr);
                       }),
        modal<TFprint>("Ordinepredefinitopagine1", [](Walk& w) { w.show(w.textPage); },
                       {{"BCancella", "answered Yes: the default order of every live page", [](Walk& w, TFprint& d) {
                            // Makes an edit first, so that Yes has a chapter to discard and the
                            // result differs from the order at opening.
                            click(d.BaddCapitolo);
                            w.dialogs->boxes.answer(kIdYes);
                            click(d.BCancella);
                            int live = 0;
                            doc(w).ForEachLive(testoHtml, [&](TXBKoggetto&) { ++live; });
                            EXPECT_EQ(int(ordered(d).size()), live);
                            EXPECT_EQ(d.XBKorderedTree1->SelectedChapter(), "");
                        }}},
                       {"BAnnulla", "Cancel: the order edits are dropped", [](Walk&, TFprint& d) { click(d.BAnnulla); }},
                       [](Walk& w) { EXPECT_FALSE(w.form->IsModified()); }),
    };
}

} // namespace

// Hands over the function and not its result, so the openings are built when the walk asks for
// them.
std::vector<DialogRows> PrintDialogs() { return {{"TFprint", printOpenings}}; }

} // namespace kq::dialogwalk
