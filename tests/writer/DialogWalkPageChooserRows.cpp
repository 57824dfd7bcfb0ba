// Dialog-walk rows of the page chooser, opened from the export dialog's
// "Scegli...": the pages chosen are what the export list ticks.
#include "tests/writer/DialogWalk.h"

#include "convert/qt/TXBKListHtmlToTx.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/PageChoiceList.h"
#include "writer/dialogs/exchange/TFexp.h"
#include "writer/dialogs/links/TFscegliPag.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace kq::dialogwalk {

namespace {

// Counts the page slots in use: a slot can be null or marked free, so with five slots of which one
// is free the result is 4. The "form" row compares it with the rows of the chooser's list.
int livePages(TXBKset& set)
{
    int n = 0;
    for (int i = 0; i < set.ObjectCount(testoHtml); ++i)
        if (TXBKoggetto* p = set.GetObject(testoHtml, i); p && !p->IsFree())
            ++n;
    return n;
}

// --- the page chooser, from the export dialog's "Scegli..."

// The export dialog opened and its "Scegli..." pressed; once the chooser is
// gone the export list's ticks are noted (in textBefore) and the export cancelled.
Opener chooserFromExport()
{
    // The handler has to be in place before Esporta1 is triggered, because it is what works the
    // export dialog once that shows. The walk's rows run inside its click on Bscegli, which gives
    // control back when the chooser is gone.
    return {"Esporta1 > Bscegli", [](Walk& w) {
                test::WhenModalShows<TFexp> exporting([&w](TFexp& e) {
                    // All ticks are taken off first, so whatever is ticked afterwards was put
                    // there by the chooser's answer.
                    for (int i = 0; i < e.XBKListHtmlToTx1->topLevelItemCount(); ++i)
                        e.XBKListHtmlToTx1->topLevelItem(i)->setCheckState(TXBKListHtmlToTx::colTitle, Qt::Unchecked);
                    click(e.Bscegli);
                    pump();
                    // Drops the refs the Ok step left here, so the final check reads the export
                    // list and not what the chooser claimed.
                    w.textBefore.clear();
                    for (int i = 0; i < e.XBKListHtmlToTx1->topLevelItemCount(); ++i) {
                        QTreeWidgetItem* item = e.XBKListHtmlToTx1->topLevelItem(i);
                        // Same format as refsOf, each ref followed by a blank: rows 12 and 40
                        // ticked give "12 40 ", no ticks give "".
                        if (item->checkState(TXBKListHtmlToTx::colTitle) == Qt::Checked)
                            w.textBefore += std::to_string(TXBKListHtmlToTx::RowRef(item)) + " ";
                    }
                    e.reject();
                });
                w.trigger("Esporta1");
                // Fails the walk if the export dialog did not show, as then nothing in the handler
                // would have run.
                EXPECT_TRUE(exporting.came());
            }};
}

// Asks for the current view at each call instead of keeping one. The pointer is dereferenced
// unchecked, so the list must have a view.
QAbstractItemView& chooserPages(TFscegliPag& d) { return d.Browser->XBKListViewPag->CurrentView(); }

// Must keep the format the opener builds from the ticked rows, trailing blank included, since both
// end up in textBefore.
std::string refsOf(const std::vector<std::int32_t>& refs)
{
    std::string all;
    for (std::int32_t ref : refs)
        all += std::to_string(ref) + " ";
    return all;
}

} // namespace

// Two openings, one ending in Ok and one in Cancel. The rows of the first share one open dialog
// and build on each other: the chosen list grows to Modulo, Le tabelle and the text page, then
// shrinks to Le tabelle alone. Moving or dropping a row breaks the counts of those after it.
std::vector<Opening> PageChooserOpenings()
{
    return {
        modal<TFscegliPag>(
            chooserFromExport(), [](Walk& w) { w.show(w.textPage); },
            {
                {"form", "\"Scegli pagine\" with the book's pages and nothing chosen",
                 [](Walk& w, TFscegliPag& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Scegli pagine"));
                     EXPECT_EQ(chooserPages(d).model()->rowCount(), livePages(doc(w)));
                     // The counts in the later rows start from this empty list.
                     EXPECT_TRUE(d.ChosenRefs().empty());
                     // Small icons; each caption right above the list it names,
                     // and a preview with room to read at the default size.
                     EXPECT_EQ(d.Browser->XBKListViewPag->ViewStyle(), ListViewStyle::SmallIcon);
                     // Positions are mapped to the dialog because the widgets may have different
                     // parents. y grows downwards, so "less than" means "above".
                     auto top = [&d](QWidget* w) { return w->mapTo(&d, QPoint()).y(); };
                     auto* available = d.findChild<QLabel*>(QStringLiteral("Label1"));
                     auto* chosen = d.findChild<QLabel*>(QStringLiteral("Label2"));
                     // The labels are looked up by object name and used below, so a missing one
                     // ends this row here instead of being dereferenced.
                     ASSERT_TRUE(available && chosen);
                     QWidget* pages = d.Browser->XBKListViewPag;
                     EXPECT_LT(top(available), top(pages));
                     EXPECT_LT(top(pages), top(chosen));
                     EXPECT_LT(top(chosen), top(d.PagScelte));
                     // Left edges may differ by up to 10 pixels, which leaves room for frames and
                     // margins.
                     EXPECT_LE(std::abs(available->mapTo(&d, QPoint()).x() - pages->mapTo(&d, QPoint()).x()), 10);
                     EXPECT_GE(d.Browser->Preview->width(), 200);
                     EXPECT_GE(d.Browser->Preview->height(), 200);
                 }},
                {"XBKListViewPag", "a page clicked shows in the preview",
                 [](Walk& w, TFscegliPag& d) {
                     // Leaves Modulo selected, which is the page the next row adds.
                     clickRowShowing(chooserPages(d), QStringLiteral("Modulo"));
                     EXPECT_EQ(d.Browser->Preview->MainPageNumber(), pageNamed(w, "Modulo"));
                 }},
                {"BAggiungiPagina", "\"Aggiungi pagina a destra\" lists the page once, however often pressed",
                 [](Walk& w, TFscegliPag& d) {
                     click(d.BAggiungiPagina);
                     click(d.BAggiungiPagina);
                     // Comparing with a list of exactly one ref covers both the right page and the
                     // ignored second press.
                     EXPECT_EQ(d.ChosenRefs(), std::vector<std::int32_t> {doc(w).GetObject(testoHtml, pageNamed(w, "Modulo"))->GetRef()});
                     // With the icon the page list shows for it.
                     ASSERT_EQ(d.PagScelte->topLevelItemCount(), 1);
                     EXPECT_FALSE(d.PagScelte->topLevelItem(0)->icon(0).isNull());
                 }},
                {"Edit1", "Enter finds a page by its title; the dialog stays",
                 [](Walk& w, TFscegliPag& d) {
                     // Part of the title in lower case is enough to find "Le tabelle".
                     typeInto(d.Browser->Edit1, QStringLiteral("tabelle"));
                     QTest::keyClick(d.Browser->Edit1, Qt::Key_Return);
                     pump();
                     // Return must be used up by the search; if it reached a default button the
                     // dialog would close and the remaining rows would have nothing to work on.
                     EXPECT_TRUE(d.isVisible());
                     EXPECT_EQ(d.Browser->SelectedPage(), pageNamed(w, "Le tabelle"));
                 }},
                {"XBKListViewPag", "a double click adds the page to the chosen ones",
                 [](Walk& w, TFscegliPag& d) {
                     // The 2 makes it a double click. The list is now Modulo, Le tabelle.
                     clickRowShowing(chooserPages(d), QStringLiteral("Le tabelle"), 2);
                     EXPECT_EQ(d.ChosenRefs().size(), 2u);
                     // A new page goes to the end of the list, so back() is the one just added.
                     EXPECT_EQ(d.ChosenRefs().back(), doc(w).GetObject(testoHtml, pageNamed(w, "Le tabelle"))->GetRef());
                 }},
                {"Preview", "a link followed in the preview selects its page (\"Aggiungi in lista\" still off)",
                 [](Walk& w, TFscegliPag& d) {
                     // The link to follow is on the contents page, so that page is shown first.
                     click(d.Browser->SBsommario);
                     clickText(d.Browser->Preview->MainPageView()->Box(),
                               firstChapterLink(d.Browser->Preview->MainPageView()->Box()));
                     // Page names are in Windows-1252, where \xe8 is "è"; the blank after it ends
                     // the escape.
                     EXPECT_EQ(d.Browser->SelectedPage(), pageNamed(w, "Che cos'\xe8 un ipertesto"));
                     // CBsegna is still unchecked, so following a link selects its page but the
                     // list stays at two.
                     EXPECT_EQ(d.ChosenRefs().size(), 2u);
                 }},
                {"BIndietro", "back to the contents the link was followed from",
                 [](Walk& w, TFscegliPag& d) {
                     click(d.Browser->SBindietro);
                     EXPECT_EQ(d.Browser->SelectedPage(), doc(w).GetContentsPage());
                 }},
                {"Bcover", "the cover shows and is selected in the list",
                 [](Walk& w, TFscegliPag& d) {
                     click(d.Browser->SBcopertina);
                     EXPECT_EQ(d.Browser->Preview->MainPageNumber(), doc(w).GetCoverPage());
                     EXPECT_EQ(d.Browser->SelectedPage(), doc(w).GetCoverPage());
                 }},
                {"BSummary", "the contents show and are selected",
                 [](Walk& w, TFscegliPag& d) {
                     click(d.Browser->SBsommario);
                     EXPECT_EQ(d.Browser->SelectedPage(), doc(w).GetContentsPage());
                 }},
                {"BCurPage", "the editor's page shows and is selected",
                 [](Walk& w, TFscegliPag& d) {
                     click(d.Browser->SBeditor);
                     EXPECT_EQ(d.Browser->SelectedPage(), w.textPage);
                 }},
                {"CBsegna", "checked, a page link followed in the preview adds its page",
                 [](Walk& w, TFscegliPag& d) {
                     // From here a followed link also adds its page; the same link as before now
                     // makes the list three long.
                     click(d.CBsegna);
                     click(d.Browser->SBsommario);
                     TXBKbox* box = d.Browser->Preview->MainPageView()->Box();
                     clickText(box, firstChapterLink(box));
                     EXPECT_EQ(d.ChosenRefs().size(), 3u);
                     // The first chapter link leads to the text page, so its ref is the last one.
                     EXPECT_EQ(d.ChosenRefs().back(), doc(w).GetObject(testoHtml, w.textPage)->GetRef());
                 }},
                {"PagScelte", "Shift+Delete removes nothing; Delete removes the selected page",
                 [](Walk&, TFscegliPag& d) {
                     // Row 0 is Modulo. It stays selected through the Shift+Delete, so the plain
                     // Delete acts on the same row and leaves Le tabelle and the text page.
                     clickRow(*d.PagScelte, 0);
                     QTest::keyClick(d.PagScelte, Qt::Key_Delete, Qt::ShiftModifier);
                     EXPECT_EQ(d.ChosenRefs().size(), 3u);
                     QTest::keyClick(d.PagScelte, Qt::Key_Delete);
                     EXPECT_EQ(d.ChosenRefs().size(), 2u);
                 }},
                {"BCestinaFile", "\"Cestina selezione\" removes the selected page",
                 [](Walk&, TFscegliPag& d) {
                     // Row 1 is now the text page; with it gone only Le tabelle is left, which is
                     // what the export list has to tick.
                     clickRow(*d.PagScelte, 1);
                     click(d.BCestinaFile);
                     EXPECT_EQ(d.ChosenRefs().size(), 1u);
                 }},
            },
            {"BOk", "Ok: the export list ticks the chosen page",
             [](Walk& w, TFscegliPag& d) {
                 // Noted before the click, while the dialog is still open. The opener overwrites
                 // textBefore afterwards, but pageBefore keeps the count for the final check.
                 w.textBefore = refsOf(d.ChosenRefs());
                 w.pageBefore = int(d.ChosenRefs().size());
                 click(d.BOk);
             }},
            [](Walk& w) {
                EXPECT_EQ(w.pageBefore, 1);
                // The export dialog's ticks replaced textBefore with what it shows.
                EXPECT_EQ(w.textBefore,
                          std::to_string(doc(w).GetObject(testoHtml, pageNamed(w, "Le tabelle"))->GetRef()) + " ");
            }),
        modal<TFscegliPag>(
            chooserFromExport(), nullptr, {},
            {"BAnnulla", "Cancel: the export list ticks nothing",
             [](Walk&, TFscegliPag& d) {
                 // A page is really chosen before cancelling; with an empty list the check for no
                 // ticks would prove nothing.
                 clickRowShowing(chooserPages(d), QStringLiteral("Modulo"));
                 click(d.BAggiungiPagina);
                 click(d.BAnnulla);
             }},
            [](Walk& w) { EXPECT_EQ(w.textBefore, ""); }),
    };
}

} // namespace kq::dialogwalk
