// Dialog-walk rows of the link dialogs: the link and page dialog in its
// modes, the special-link dialog with its window-record panel, the file-link
// action dialog, the page chooser, the anchor dialog and the raw-HTML panel.
#include "tests/writer/DialogWalk.h"

#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKbackup.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "platform/Cp1252.h"
#include "writer/dialogs/TDatiFinPanel.h"
#include "writer/dialogs/TFdatiFinestra.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/images/TFcancella.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TFLinkAction.h"
#include "writer/dialogs/search/TFTrovaFile.h"
#include "writer/dialogs/links/TFFiles.h"
#include "writer/dialogs/links/TFancora.h"
#include "writer/dialogs/options/TFopzProg.h"
#include "editor/qt/TMyyBelPanel.h"
#include "editor/qt/TXBKFrame.h"
#include "platform/qt/Launcher.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <fstream>

namespace kq::dialogwalk {

namespace {

using effectwalk::selectWords;
using effectwalk::insertformat::linkOfSelection;

// --- the book around the rows

// The text page's first words, selected: the link commands' start.
void wordsSelected(Walk& w)
{
    // The assertion makes sure that the words carry no link yet; otherwise the checks that Cancel
    // and Esc leave no link would mean nothing. pageBefore is the page number here, while other
    // setups below store a page count or a link's reference in the same field.
    selectWords(w);
    ASSERT_EQ(linkOfSelection(w), nullptr);
    w.pageBefore = w.page();
}

// The link of the text page's first words, in the book saved and opened again.
TXBKoggetto* savedLinkOfWords(Walk& w)
{
    // Saves, opens the file again and only then looks for the link, so what is returned was read
    // back from disk. The words are selected anew because the reopened book has a new view. The
    // result is null when they carry no link, so callers assert on it before use. The editor moves
    // to the page of the words, so a check on the page shown has to come before this call.
    w.trigger("FileSaveItem");
    EXPECT_FALSE(w.form->IsModified());
    EXPECT_TRUE(w.form->OpenFile(w.book));
    pump();
    selectWords(w);
    return linkOfSelection(w);
}

// A second e-book beside the walk's own, for the other-e-book tabs.
fs::path otherBook(Walk& w) { return w.config.folder() / "altro.xbk"; }
void withOtherBook(Walk& w)
{
    // The copy has the same pages under the same numbers and titles as the walk's own book. This
    // is why the rows on the other e-book may take their expected page numbers from pageNamed(w,
    // ...). An older copy is overwritten, so the setup can run again.
    fs::copy_file(w.book, otherBook(w), fs::copy_options::overwrite_existing);
}

// ObjectCount also counts slots whose page was freed, and a slot may give no object at all. Both
// are skipped, so 10 slots with 2 freed ones count as 8 pages.
int livePages(TXBKset& set)
{
    int n = 0;
    for (int i = 0; i < set.ObjectCount(testoHtml); ++i)
        if (TXBKoggetto* p = set.GetObject(testoHtml, i); p && !p->IsFree())
            ++n;
    return n;
}

std::string pageText(Walk& w)
{
    return w.text();
}

// --- the link and page dialog

QAbstractItemView& pageList(TFCollega& d) { return d.Pages->XBKListViewPag->CurrentView(); }
// Reads the ordinary preview of the page list. The preview made from the editor's unsaved text is
// a separate control, PreviewTmp, which this does not see.
int previewPage(TFCollega& d) { return d.Pages->Preview->MainPageNumber(); }

// Picks the page as a user would, by the title in the list, then checks that the list reports the
// page of that title in the book. A failed assertion leaves only this function; the calling row
// continues with its next step.
void choosePage(Walk& w, TFCollega& d, const char* title)
{
    clickRowShowing(pageList(d), QString::fromUtf8(title));
    pump();
    ASSERT_EQ(d.Pages->SelectedPage(), pageNamed(w, title));
}

// The rows run on one open dialog and several need the state left by the one before. The click in
// the preview needs the contents page brought up by SBsommario, and SBindietro needs the link
// followed in that click. Insert new rows where they do not break such a pair.
std::vector<Control<TFCollega>> pageTabControls()
{
    return {
        {"form", "\"Collega a...\" with its nine tabs, the page tab active and \"Ok, e non cambiare pagina\" shown",
         [](Walk&, TFCollega& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Collega a..."));
             for (int i = 0; i < d.PageControl1->count(); ++i)
                 EXPECT_TRUE(d.PageControl1->isTabVisible(i)) << i;
             EXPECT_EQ(d.PageControl1->currentWidget(), d.TSlinkInterno);
             EXPECT_TRUE(d.BokNotChange->isVisible());
             // This panel belongs to the case where the special-link dialog opens this one; the
             // row for "al posto della pagina" further down expects it to be visible.
             EXPECT_FALSE(d.PanelAncor->isVisible());
             EXPECT_TRUE(d.PanelTopp->isVisible());
         }},
        {"LabelNum", "the number of the book's pages between brackets",
         [](Walk& w, TFCollega& d) {
             EXPECT_EQ(d.LabelNum->text(), QStringLiteral("(%1)").arg(livePages(doc(w))));
             // Label and list must agree on the pages that are live: with 12 of them the label
             // reads "(12)" and the list has 12 rows, whatever the number of slots.
             EXPECT_EQ(pageList(d).model()->rowCount(), livePages(doc(w)));
         }},
        {"XBKListViewPag", "a click on a page shows it in the preview and enables Ok",
         [](Walk& w, TFCollega& d) {
             choosePage(w, d, "Indice");
             // The contents page of the example book is titled "Indice", so the page picked by
             // title can be checked against the book's own record of its contents page.
             EXPECT_EQ(previewPage(d), doc(w).GetContentsPage());
             EXPECT_TRUE(d.BOk->isEnabled());
             EXPECT_TRUE(d.BokNotChange->isEnabled());
         }},
        {"Edit1", "Enter searches the page by its title and leaves the dialog open",
         [](Walk& w, TFCollega& d) {
             typeInto(d.Pages->Edit1, QStringLiteral("tabelle"));
             // In a dialog Enter can also press the default button. The row therefore checks both
             // that the search ran and that the dialog is still open.
             QTest::keyClick(d.Pages->Edit1, Qt::Key_Return);
             pump();
             EXPECT_TRUE(d.isVisible());
             // The text typed is only part of the title and the case need not be that of a whole
             // name: "tabelle" has to lead to "Le tabelle".
             EXPECT_EQ(d.Pages->SelectedPage(), pageNamed(w, "Le tabelle"));
             EXPECT_EQ(previewPage(d), pageNamed(w, "Le tabelle"));
         }},
        {"BCerca", "\"Cerca\" finds the next page whose title holds the text and shows it",
         [](Walk& w, TFCollega& d) {
             // The row before left the selection further down the list. Starting again from row 0
             // makes the result independent of where that page stands.
             clickRow(pageList(d), 0);
             typeInto(d.Pages->Edit1, QStringLiteral("paragrafi"));
             click(d.Pages->BCerca);
             pump();
             EXPECT_EQ(d.Pages->SelectedPage(), pageNamed(w, "Stili e paragrafi"));
             EXPECT_EQ(previewPage(d), pageNamed(w, "Stili e paragrafi"));
         }},
        {"SBcopertina", "the cover shows in the preview and is selected in the list",
         [](Walk& w, TFCollega& d) {
             click(d.Pages->SBcopertina);
             EXPECT_EQ(previewPage(d), doc(w).GetCoverPage());
             EXPECT_EQ(d.Pages->SelectedPage(), doc(w).GetCoverPage());
         }},
        {"SBsommario", "the contents page shows in the preview and is selected in the list",
         [](Walk& w, TFCollega& d) {
             click(d.Pages->SBsommario);
             EXPECT_EQ(previewPage(d), doc(w).GetContentsPage());
             EXPECT_EQ(d.Pages->SelectedPage(), doc(w).GetContentsPage());
         }},
        {"Preview", "a page link clicked in the preview selects its page in the list",
         [](Walk& w, TFCollega& d) {
             // The box is that of the contents page, shown by the row before. The link numbered 1
             // there leads to "Come si legge un ipertesto"; the check covers the list as well as
             // the preview, since following a link has to move both.
             TXBKbox* pb = d.Pages->Preview->MainPageView()->Box();
             clickText(pb, chapterLink(pb, 1));
             EXPECT_EQ(d.Pages->SelectedPage(), pageNamed(w, "Come si legge un ipertesto"));
             EXPECT_EQ(previewPage(d), d.Pages->SelectedPage());
         }},
        {"SBindietro", "the preview goes back to the page whose link it followed, selected in the list",
         [](Walk& w, TFCollega& d) {
             // Undoes the step of the row before. Both the preview and the selection have to
             // return to the contents page.
             click(d.Pages->SBindietro);
             EXPECT_EQ(previewPage(d), doc(w).GetContentsPage());
             EXPECT_EQ(d.Pages->SelectedPage(), doc(w).GetContentsPage());
         }},
        {"SBeditor", "the editor's page shows from its unsaved text, with \"Preview aggiornata da editor\"",
         [](Walk& w, TFCollega& d) {
             click(d.Pages->SBeditor);
             // pageBefore is the page number stored by wordsSelected, so the page selected has to
             // be the one open in the editor.
             EXPECT_EQ(d.Pages->SelectedPage(), w.pageBefore);
             EXPECT_TRUE(d.LabelAggiornata->isVisible());
             EXPECT_TRUE(d.PreviewTmp->isVisible());
             // The two previews take each other's place: PreviewTmp is visible now and the
             // ordinary one hidden. The Ctrl+C row later chooses a page from the list before it
             // uses the ordinary preview.
             EXPECT_FALSE(d.Pages->Preview->isVisible());
             // Making the preview is no edit of the book.
             EXPECT_FALSE(w.form->IsModified());
         }},
        {"SBgrandi", "the page list shows large icons",
         [](Walk&, TFCollega& d) {
             click(d.Pages->SBgrandi);
             EXPECT_EQ(d.Pages->XBKListViewPag->ViewStyle(), ListViewStyle::Icon);
         }},
        {"SBpiccole", "the page list shows small icons",
         [](Walk&, TFCollega& d) {
             click(d.Pages->SBpiccole);
             EXPECT_EQ(d.Pages->XBKListViewPag->ViewStyle(), ListViewStyle::SmallIcon);
         }},
        {"SBlista", "the page list shows its report",
         [](Walk&, TFCollega& d) {
             // The last of three style rows, so the list is back in its report form when the
             // remaining rows click in it.
             click(d.Pages->SBlista);
             EXPECT_EQ(d.Pages->XBKListViewPag->ViewStyle(), ListViewStyle::Report);
         }},
        {"LabelLAb", "the pointer over a tab names it between brackets in the top panel",
         [](Walk&, TFCollega& d) {
             // Hovering does not change the tab. The page tab stays active, which the next row
             // needs when it picks a page from the list.
             hoverTab(d.PageControl1->tabBar(), d.PageControl1->indexOf(d.TSinternet));
             EXPECT_EQ(d.LabelLAb->text(), QStringLiteral("(Indirizzo internet - programma)"));
         }},
        {"Ctrl+C", "the preview's selection reaches the clipboard",
         [](Walk& w, TFCollega& d) {
             choosePage(w, d, "Indice");
             // Emptied first, so that the text found afterwards can only come from this key press,
             // and emptied again at the end because the clipboard is shared with whatever runs
             // next.
             QGuiApplication::clipboard()->clear();
             ASSERT_TRUE(d.Pages->Preview->SelectAll());
             // The key goes to the dialog and not to the preview, so it is the dialog that has to
             // pass the copy on to the preview's selection.
             QTest::keyClick(&d, Qt::Key_C, Qt::ControlModifier);
             EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Indice")));
             QGuiApplication::clipboard()->clear();
         }},
    };
}

std::vector<Opening> collegaOpenings()
{
    // Only the first opening walks through the page tab. The others pass no rows and test one way
    // of closing each, on a fresh dialog with the words selected again.
    std::vector<Control<TFCollega>> pageTab = pageTabControls();
    return {
        modal<TFCollega>(
            "Collegamento1", wordsSelected, pageTab,
            {"BOk", "Ok: the words link to the chosen page, which the editor shows; the link is in the book saved",
             [](Walk& w, TFCollega& d) {
                 choosePage(w, d, "Le tabelle");
                 click(d.BOk);
             }},
            [](Walk& w) {
                // Checked before the book is reopened, since savedLinkOfWords selects the words
                // again and so moves the editor back to their page.
                EXPECT_EQ(w.page(), pageNamed(w, "Le tabelle"));
                TXBKoggetto* link = savedLinkOfWords(w);
                ASSERT_NE(link, nullptr);
                EXPECT_EQ(link->Kind(), testoHtml);
                EXPECT_EQ(link->Index(), pageNamed(w, "Le tabelle"));
            }),
        modal<TFCollega>(
            "Collegamento1", wordsSelected, {},
            {"BokNotChange", "\"Ok, e non cambiare pagina\": the words link to the page, the editor stays",
             [](Walk& w, TFCollega& d) {
                 choosePage(w, d, "Le tabelle");
                 click(d.BokNotChange);
             }},
            [](Walk& w) {
                // The counterpart of plain Ok: the link is the same, but the editor must still be
                // on the page where the words were selected. This too has to be read before the
                // book is opened again.
                EXPECT_EQ(w.page(), w.pageBefore);
                TXBKoggetto* link = savedLinkOfWords(w);
                ASSERT_NE(link, nullptr);
                EXPECT_EQ(link->Index(), pageNamed(w, "Le tabelle"));
            }),
        modal<TFCollega>(
            "Collegamento1", wordsSelected, {},
            {"XBKListViewPag", "a double click on a page acts as Ok",
             [](Walk&, TFCollega& d) {
                 // The double click both chooses the page and closes the dialog, so no button is
                 // pressed afterwards. If it only selected, the dialog would stay open and the
                 // walk could not go on.
                 clickRowShowing(pageList(d), QStringLiteral("Modulo"), 2);
             }},
            [](Walk& w) {
                EXPECT_EQ(w.page(), pageNamed(w, "Modulo"));
                TXBKoggetto* link = savedLinkOfWords(w);
                ASSERT_NE(link, nullptr);
                EXPECT_EQ(link->Index(), pageNamed(w, "Modulo"));
            }),
        modal<TFCollega>(
            "Collegamento1", wordsSelected, {},
            {"BAnnulla", "Cancel after a page was chosen: no link, the book unchanged",
             [](Walk& w, TFCollega& d) {
                 choosePage(w, d, "Le tabelle");
                 click(d.BAnnulla);
             }},
            [](Walk& w) {
                EXPECT_EQ(w.page(), w.pageBefore);
                // The book is deliberately not saved here. An unmodified state and unlinked words
                // show that the page chosen in the dialog left no trace.
                EXPECT_FALSE(w.form->IsModified());
                EXPECT_EQ(linkOfSelection(w), nullptr);
            }),
        modal<TFCollega>(
            "Collegamento1", wordsSelected, {},
            {"Esc", "Esc cancels: no link",
             [](Walk& w, TFCollega& d) {
                 // A page is chosen first, so that Esc has a pending choice to throw away.
                 choosePage(w, d, "Le tabelle");
                 QTest::keyClick(&d, Qt::Key_Escape);
             }},
            [](Walk& w) {
                EXPECT_FALSE(w.form->IsModified());
                EXPECT_EQ(linkOfSelection(w), nullptr);
            }),
    };
}

// --- the other e-book's tab

QAbstractItemView& otherFiles(TFCollega& d) { return d.FilesAI->OzFileListView1->CurrentView(); }
QAbstractItemView& otherPages(TFCollega& d) { return d.FilesAI->XBKListViewFile->CurrentView(); }

// Order matters here as on the page tab: the first rows expect no e-book to be loaded, the middle
// ones work on altro.xbk once it is clicked, and the address typed near the end is the one that
// the closing Ok links.
std::vector<Control<TFCollega>> otherTabControls()
{
    return {
        {"TSaltroIpertesto", "the tab opens on the book's own folder, no e-book loaded yet",
         [](Walk& w, TFCollega& d) {
             clickTab(d.PageControl1, d.TSaltroIpertesto);
             pump();
             // The comparison is made on normalised paths that end in a separator, so only a
             // different folder makes it fail.
             EXPECT_EQ(fs::path(d.FilesAI->OzFileListView1->Directory().toStdString()).lexically_normal(),
                       (w.book.parent_path() / "").lexically_normal());
             EXPECT_FALSE(d.PanelPagineAI->isVisible());
             EXPECT_FALSE(d.BOk->isEnabled());
             EXPECT_FALSE(d.BokNotChange->isVisible());
         }},
        {"OzFileComboBoxAI", "the folder box names the folder the list shows",
         [](Walk& w, TFCollega& d) {
             EXPECT_TRUE(d.FilesAI->OzFileComboBox1->currentText().contains(
                     QString::fromStdString(w.book.parent_path().filename().string())))
                 << d.FilesAI->OzFileComboBox1->currentText().toStdString();
         }},
        {"FileListAI", "the open book itself loads nothing",
         [](Walk&, TFCollega& d) {
             // esempio.xbk is the book being edited. Clicking it must leave the page panel hidden
             // and Ok disabled, as if nothing had been selected.
             clickRowShowing(otherFiles(d), QStringLiteral("esempio.xbk"));
             pump();
             EXPECT_FALSE(d.PanelPagineAI->isVisible());
             EXPECT_FALSE(d.BOk->isEnabled());
         }},
        {"FileListAI", "another e-book shows its pages, its cover in the preview, and the address to its cover",
         [](Walk&, TFCollega& d) {
             clickRowShowing(otherFiles(d), QStringLiteral("altro.xbk"));
             pump();
             EXPECT_TRUE(d.PanelPagineAI->isVisible());
             // A newly loaded e-book starts at page 0, its cover. The address is made of the
             // scheme, the file name, a bar and the page number, so the cover gives 0 after the
             // bar.
             EXPECT_EQ(d.PreviewAI->MainPageNumber(), 0);
             EXPECT_EQ(d.ElinkAI->text(), QStringLiteral("quil://altro.xbk|0"));
             EXPECT_TRUE(d.BOk->isEnabled());
         }},
        {"XBKListViewAI", "a page of the other e-book shows in its preview and enters the address",
         [](Walk& w, TFCollega& d) {
             clickRowShowing(otherPages(d), QStringLiteral("Modulo"));
             pump();
             EXPECT_EQ(d.PreviewAI->MainPageNumber(), pageNamed(w, "Modulo"));
             // The address follows the selection: if "Modulo" is page 7, the number after the bar
             // becomes 7. The file name before the bar stays as it was.
             EXPECT_EQ(d.ElinkAI->text(), QStringLiteral("quil://altro.xbk|%1").arg(pageNamed(w, "Modulo")));
         }},
        {"EditAI", "Enter finds the other e-book's page by its title, the dialog stays",
         [](Walk& w, TFCollega& d) {
             typeInto(d.EditAI, QStringLiteral("tabelle"));
             // As on the page tab, Enter in a search box must find the page without pressing Ok.
             QTest::keyClick(d.EditAI, Qt::Key_Return);
             pump();
             EXPECT_TRUE(d.isVisible());
             EXPECT_EQ(d.SelectedPageAI(), pageNamed(w, "Le tabelle"));
             EXPECT_EQ(d.PreviewAI->MainPageNumber(), pageNamed(w, "Le tabelle"));
         }},
        {"BCercaAI", "\"Cerca\" finds the other e-book's page by its title",
         [](Walk& w, TFCollega& d) {
             // The search starts below the selection and does not wrap.
             clickRow(otherPages(d), 0);
             typeInto(d.EditAI, QStringLiteral("Indice"));
             click(d.BCercaAI);
             pump();
             EXPECT_EQ(d.SelectedPageAI(), pageNamed(w, "Indice"));
             EXPECT_EQ(d.ElinkAI->text(), QStringLiteral("quil://altro.xbk|%1").arg(pageNamed(w, "Indice")));
         }},
        {"SBcopertinaAI", "the other e-book's cover shows and is selected",
         [](Walk&, TFCollega& d) {
             click(d.SBcopertinaAI);
             EXPECT_EQ(d.PreviewAI->MainPageNumber(), 0);
             EXPECT_EQ(d.SelectedPageAI(), 0);
         }},
        {"SBsommarioAI", "the other e-book's contents show and are selected",
         [](Walk& w, TFCollega& d) {
             click(d.SBsommarioAI);
             EXPECT_EQ(d.PreviewAI->MainPageNumber(), pageNamed(w, "Indice"));
             EXPECT_EQ(d.SelectedPageAI(), pageNamed(w, "Indice"));
         }},
        {"PreviewAI", "a page link clicked in the other e-book's preview selects its page",
         [](Walk& w, TFCollega& d) {
             // Works on the contents page that SBsommarioAI has just shown. The link followed
             // leads inside the other e-book, and the selection in its page list has to follow the
             // preview.
             TXBKbox* box = d.PreviewAI->MainPageView()->Box();
             clickText(box, chapterLink(box, 1));
             EXPECT_EQ(d.PreviewAI->MainPageNumber(), pageNamed(w, "Come si legge un ipertesto"));
             EXPECT_EQ(d.SelectedPageAI(), pageNamed(w, "Come si legge un ipertesto"));
         }},
        {"SBindietroAI", "the other e-book's preview goes back to the page the link was followed from",
         [](Walk& w, TFCollega& d) {
             // Needs the link followed in the row before, since that is what gives the preview a
             // page to go back to.
             click(d.SBindietroAI);
             EXPECT_EQ(d.PreviewAI->MainPageNumber(), pageNamed(w, "Indice"));
             EXPECT_EQ(d.SelectedPageAI(), pageNamed(w, "Indice"));
         }},
        {"EditFileAI", "a name typed and Enter find the e-book in the list, the dialog stays",
         [](Walk&, TFCollega& d) {
             typeInto(d.FilesAI->EditFile, QStringLiteral("altro.xbk"));
             QTest::keyClick(d.FilesAI->EditFile, Qt::Key_Return);
             pump();
             EXPECT_TRUE(d.isVisible());
             // SelectedFile is compared by its end only, because it may carry the folder in front
             // of the name.
             EXPECT_TRUE(d.FilesAI->SelectedFile().endsWith(QStringLiteral("altro.xbk")));
         }},
        {"BTrovaFile", "\"Trova file...\" opens the file finder",
         [](Walk&, TFCollega& d) {
             // The click opens a second dialog on top of this one. The answer passed along has to
             // close it, here by rejecting, so that the click can finish and this dialog gets
             // control back.
             EXPECT_TRUE(answerNested<TFTrovaFile>([&] { click(d.FilesAI->SBtrovaFile); },
                                                   [](TFTrovaFile& f) { f.reject(); }));
         }},
        {"ElinkAI", "an address typed by hand is what Ok links",
         [](Walk&, TFCollega& d) {
             // Replaces the address that the page list had filled in. The closing check expects
             // exactly this text as the link's name, so the row after it may change the folder but
             // must not change the address.
             typeInto(d.ElinkAI, QStringLiteral("quil://altro.xbk|3"));
             EXPECT_TRUE(d.BOk->isEnabled());
         }},
        {"SBdirPrec", "\"Directory precedente\" shows the parent folder",
         [](Walk& w, TFCollega& d) {
             // The folder is noted beforehand so that the row can tell that the list moved.
             // Finding the book's own folder as an entry then shows that it moved to the parent
             // and not elsewhere.
             const QString before = d.FilesAI->OzFileListView1->Directory();
             click(d.FilesAI->SBdirPrec);
             pump();
             EXPECT_NE(d.FilesAI->OzFileListView1->Directory(), before);
             EXPECT_NE(rowShowing(otherFiles(d), QString::fromStdString(w.book.parent_path().filename().string())), -1);
             // Back to the books' folder for the rows after.
             clickRowShowing(otherFiles(d), QString::fromStdString(w.book.parent_path().filename().string()), 2);
             pump();
         }},
    };
}

std::vector<Opening> otherBookOpenings()
{
    return {
        modal<TFCollega>(
            "Collegamento1",
            [](Walk& w) {
                // The copy must exist before the dialog opens and lists the folder. It is also
                // taken while the file on disk is still as the walk found it.
                withOtherBook(w);
                wordsSelected(w);
            },
            otherTabControls(),
            {"BOk", "Ok: the words link to the address typed, in the book saved",
             [](Walk&, TFCollega& d) { click(d.BOk); }},
            [](Walk& w) {
                TXBKoggetto* link = savedLinkOfWords(w);
                ASSERT_NE(link, nullptr);
                // A link to another e-book is kept as an object of the internet kind, with the
                // whole address as its name. No page object of the open book is involved.
                EXPECT_EQ(link->Kind(), internetLink);
                EXPECT_EQ(link->GetName(), "quil://altro.xbk|3");
            }),
    };
}

// --- the address book and packed files

QAbstractItemView& addresses(TFCollega& d) { return d.XBKListViewInt->CurrentView(); }

// Two openings: the address book, and files taken from disk. In both, Ok acts on what is selected
// in the active tab, so the last row before it decides what the words link to.
std::vector<Opening> addressOpenings()
{
    return {
        modal<TFCollega>(
            "Collegamento1", wordsSelected,
            {
                {"TSinternet", "the address book lists the book's addresses",
                 [](Walk&, TFCollega& d) {
                     clickTab(d.PageControl1, d.TSinternet);
                     EXPECT_NE(rowShowing(addresses(d), QStringLiteral("http://www.example.org/")), -1);
                 }},
                {"XBKListViewInt", "a click on an address enables Ok",
                 [](Walk&, TFCollega& d) {
                     clickRowShowing(addresses(d), QStringLiteral("http://www.example.org/"));
                     EXPECT_TRUE(d.BOk->isEnabled());
                 }},
                {"RGtipoIndIntern", "\"Posta elettronica\" then \"Aggiungi\": a new entry \"mailto:\" opens for typing",
                 [](Walk&, TFCollega& d) {
                     click(d.RGtipoIndIntern->button(1));
                     click(d.BAggiungi);
                     // Lets the new entry be listed and its editor open. The next row types into
                     // that editor, so this row must leave it open.
                     pump();
                     ASSERT_NE(d.XBKListViewInt->SelectedObject(), nullptr);
                     EXPECT_EQ(d.XBKListViewInt->SelectedObject()->GetName(), "mailto:");
                     EXPECT_TRUE(d.XBKListViewInt->Editing());
                 }},
                {"BAggiungi", "the rest of the address typed renames the entry",
                 [](Walk&, TFCollega& d) {
                     // The name is still being edited from the row before, so the widget with the
                     // focus is the entry's editor. It is looked up through the focus because the
                     // dialog offers no member for it.
                     QWidget* editor = QApplication::focusWidget();
                     ASSERT_NE(editor, nullptr);
                     // Moves the caret behind "mailto:" and drops any selection, so that the
                     // typing adds to the prefix and does not replace it. Return then ends the
                     // editing and gives the entry its full name.
                     QTest::keyClick(editor, Qt::Key_End);
                     QTest::keyClicks(editor, QStringLiteral("autore@example.org"));
                     QTest::keyClick(editor, Qt::Key_Return);
                     pump();
                     ASSERT_NE(d.XBKListViewInt->SelectedObject(), nullptr);
                     EXPECT_EQ(d.XBKListViewInt->SelectedObject()->GetName(), "mailto:autore@example.org");
                 }},
                {"BCestinaInt", "\"Cestina selezionato\" hands the entry to the deletion dialog",
                 [](Walk&, TFCollega& d) {
                     clickRowShowing(addresses(d), QStringLiteral("http://www.example.org/"));
                     // The deletion dialog is turned down, so the entry has to be in the list
                     // afterwards. The row tests only that the button hands over to that dialog.
                     EXPECT_TRUE(answerNested<TFcancella>([&] { click(d.BCestinaInt); },
                                                         [](TFcancella& c) { c.reject(); }));
                     EXPECT_NE(rowShowing(addresses(d), QStringLiteral("http://www.example.org/")), -1);
                     // Selects the new mail entry again. The closing Ok links the selected
                     // address, and the step above had moved the selection to another one.
                     clickRowShowing(addresses(d), QStringLiteral("mailto:autore@example.org"));
                 }},
            },
            {"BOk", "Ok: the words link to the new address, in the book saved",
             [](Walk&, TFCollega& d) { click(d.BOk); }},
            [](Walk& w) {
                TXBKoggetto* link = savedLinkOfWords(w);
                ASSERT_NE(link, nullptr);
                EXPECT_EQ(link->Kind(), internetLink);
                EXPECT_EQ(link->GetName(), "mailto:autore@example.org");
            }),
        modal<TFCollega>(
            "Collegamento1",
            [](Walk& w) {
                // Both files are written before the dialog opens. The filter row needs one that
                // passes "Files di testo" and one that does not.
                std::ofstream(w.config.folder() / "leggimi.txt") << "testo del file";
                std::ofstream(w.config.folder() / "suono.wav") << "RIFF";
                wordsSelected(w);
            },
            {
                {"TSzip", "a book without packed files opens on \"Da disco\"",
                 [](Walk&, TFCollega& d) {
                     clickTab(d.PageControl1, d.TSzip);
                     // The tab has an inner set of tabs. The book has no packed files at this
                     // point, so the disk side has to be in front, with nothing selected and Ok
                     // disabled.
                     EXPECT_EQ(d.PageControlZip->currentWidget(), d.TSdisco);
                     EXPECT_FALSE(d.BOk->isEnabled());
                 }},
                {"OzFileListViewZip", "the folder of the book lists its files",
                 [](Walk& w, TFCollega& d) {
                     // A folder with its closing separator is typed into the box for file names.
                     // The search button then moves the list there.
                     typeInto(d.FilesZip->EditFile, QString::fromStdString((w.config.folder() / "").string()));
                     click(d.FilesZip->BCercaFile);
                     pump();
                     EXPECT_NE(rowShowing(d.FilesZip->OzFileListView1->CurrentView(), QStringLiteral("suono.wav")), -1);
                 }},
                {"FilterComboBoxZip", "\"Files di testo\" keeps the text files only",
                 [](Walk&, TFCollega& d) {
                     // The folder is the same as in the row before, where suono.wav was listed.
                     // Its absence now is therefore the work of the filter.
                     chooseItem(d.FilterComboBoxZip, QStringLiteral("Files di testo"));
                     QAbstractItemView& files = d.FilesZip->OzFileListView1->CurrentView();
                     EXPECT_EQ(rowShowing(files, QStringLiteral("suono.wav")), -1);
                     EXPECT_NE(rowShowing(files, QStringLiteral("leggimi.txt")), -1);
                 }},
                {"OzFileListViewZip", "a file clicked enables Ok",
                 [](Walk&, TFCollega& d) {
                     clickRowShowing(d.FilesZip->OzFileListView1->CurrentView(), QStringLiteral("leggimi.txt"));
                     EXPECT_TRUE(d.BOk->isEnabled());
                 }},
            },
            {"BOk", "Ok on \"Da disco\": the file is packed into the book and the words link to it",
             [](Walk&, TFCollega& d) { click(d.BOk); }},
            [](Walk& w) {
                TXBKoggetto* link = savedLinkOfWords(w);
                ASSERT_NE(link, nullptr);
                // The link is of the packed-file kind. Its name is checked only for the part
                // "leggimi", so the rest of the stored name is left open.
                EXPECT_EQ(link->Kind(), genLink);
                EXPECT_NE(link->GetName().find("leggimi"), std::string::npos) << link->GetName();
            }),
    };
}

// --- new pages, pasting and viewing

std::vector<Opening> newPageOpenings()
{
    // Stores the number of live pages, not a page number, so the closings can ask for exactly one
    // more. The lambda captures nothing, so the openings can copy it freely.
    const auto noteCount = [](Walk& w) {
        w.show(w.textPage);
        w.pageBefore = livePages(doc(w));
    };
    return {
        modal<TFCollega>(
            "Nuovapagina1", noteCount,
            {
                {"form", "\"Nuova...\" with the blank, template, HTML and copy tabs, the blank one active",
                 [](Walk&, TFCollega& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuova..."));
                     EXPECT_EQ(d.PageControl1->currentWidget(), d.TSvuota);
                     // The same dialog class serves several commands and hides the tabs that do
                     // not apply. The tabs for linking stay in the control, so indexOf finds them
                     // and only their visibility is tested.
                     for (QWidget* tab : {d.TSvuota, d.TSmodelli, d.TShtml, d.TSlinkInternoC, d.TSaltroIpertestoC})
                         EXPECT_TRUE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(tab)));
                     for (QWidget* tab : {d.TSlinkInterno, d.TSaltroIpertesto, d.TSinternet, d.TSzip})
                         EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(tab)));
                     EXPECT_EQ(d.PageControl1->tabText(d.PageControl1->indexOf(d.TSlinkInternoC)),
                               QStringLiteral("Da pagina esistente"));
                     EXPECT_FALSE(d.BokNotChange->isVisible());
                 }},
                {"CBsfondo", "\"importa sfondo\" shows, disabled on the blank page's tab",
                 [](Walk&, TFCollega& d) {
                     EXPECT_TRUE(d.CBsfondo->isVisible());
                     // On a blank page the box is shown but disabled. The next row moves to the
                     // copy tab, where the same box has to be enabled.
                     EXPECT_FALSE(d.CBsfondo->isEnabled());
                 }},
                {"TSlinkInternoC", "the copy tab borrows the page list with its \"copiata\" caption",
                 [](Walk&, TFCollega& d) {
                     clickTab(d.PageControl1, d.TSlinkInternoC);
                     EXPECT_TRUE(d.Pages->isVisible());
                     EXPECT_TRUE(d.LabelNuova->isVisible());
                     EXPECT_TRUE(d.CBsfondo->isEnabled());
                     // Goes back to the blank tab because Ok acts on the active one. Left on the
                     // copy tab, the closing would make a different page.
                     clickTab(d.PageControl1, d.TSvuota);
                 }},
            },
            {"BOk", "Ok on the blank tab: a page \"Senza titolo\" is made and shown, in the book saved",
             [](Walk&, TFCollega& d) { click(d.BOk); }},
            [](Walk& w) {
                EXPECT_EQ(livePages(doc(w)), w.pageBefore + 1);
                TXBKoggetto* shown = doc(w).GetObject(testoHtml, w.page());
                ASSERT_NE(shown, nullptr);
                // rfind with position 0 matches only at the very start, so this asks whether the
                // name begins with "Senza titolo". Names with something added behind it pass too.
                EXPECT_EQ(shown->GetName().rfind("Senza titolo", 0), 0u) << shown->GetName();
                // Nothing here triggers a save, so the new page being in the file shows that the
                // command stored the book itself.
                EXPECT_EQ(livePages(*savedBook(w)), w.pageBefore + 1);
            }),
        modal<TFCollega>(
            "Nuovapagina1", noteCount,
            {{"TSlinkInternoC", "a page chosen to copy shows in the preview",
              [](Walk& w, TFCollega& d) {
                  clickTab(d.PageControl1, d.TSlinkInternoC);
                  choosePage(w, d, "Modulo");
                  EXPECT_EQ(previewPage(d), pageNamed(w, "Modulo"));
              }}},
            {"BOk", "Ok: a new page with the chosen page's text is shown; the undo list names the copy",
             [](Walk&, TFCollega& d) { click(d.BOk); }},
            [](Walk& w) {
                EXPECT_EQ(livePages(doc(w)), w.pageBefore + 1);
                // The editor has to be on the new page and not on the one copied, although both
                // hold the same text.
                EXPECT_NE(w.page(), pageNamed(w, "Modulo"));
                EXPECT_NE(pageText(w).find("Modulo"), std::string::npos) << pageText(w);
                const TXBKundoList& undo = DocumentUndo::Of(doc(w)).List();
                // Guards the next line: with no step in the list, Count() - 1 would not be a
                // usable index. The last step is the newest, so its caption has to be that of the
                // page copy.
                ASSERT_GT(undo.Count(), 0u);
                EXPECT_EQ(undo.Step(undo.Count() - 1).Caption(), TFCollega::kPageCopyCaption);
            }),
        modal<TFCollega>(
            "Nuovapagina1", noteCount,
            {
                {"TSmodelli", "the template tab lists the templates and previews the first",
                 [](Walk&, TFCollega& d) {
                     clickTab(d.PageControl1, d.TSmodelli);
                     // The preview is filled without a click on a template, so events are allowed
                     // to run before it is checked.
                     pump();
                     EXPECT_FALSE(d.FilesMod->SelectedFile().isEmpty());
                     EXPECT_NE(d.PreviewMod->CurrentPageObject(), nullptr);
                     EXPECT_TRUE(d.BOk->isEnabled());
                 }},
                {"ModelliList", "a template clicked shows in the preview",
                 [](Walk&, TFCollega& d) {
                     QAbstractItemView& list = d.FilesMod->OzFileListView1->CurrentView();
                     // Row 1 is the second template, so at least two must be installed. The first
                     // one is already previewed by the row before and would prove nothing.
                     ASSERT_GE(list.model()->rowCount(), 2);
                     clickRow(list, 1);
                     pump();
                     // The selected file may come with its folder, so it is compared by its end
                     // with the name in the clicked row.
                     EXPECT_TRUE(d.FilesMod->SelectedFile().endsWith(list.model()->index(1, 0).data().toString()));
                     EXPECT_NE(d.PreviewMod->CurrentPageObject(), nullptr);
                 }},
                {"SBricaricaMod", "the reload keeps a template chosen and shown",
                 [](Walk&, TFCollega& d) {
                     click(d.SBricaricaMod);
                     pump();
                     // Rereading the folder must not leave the tab without a choice, since the
                     // closing Ok needs a template selected.
                     EXPECT_NE(d.PreviewMod->CurrentPageObject(), nullptr);
                     EXPECT_TRUE(d.BOk->isEnabled());
                 }},
                inert<TFCollega>("SBindietroMod", "a template's preview that followed no link has no page to go back to"),
            },
            {"BOk", "Ok: a new page with the template's text is made and shown",
             [](Walk& w, TFCollega& d) {
                 // The template's first paragraph is kept before the click, because the preview
                 // goes away with the dialog. The closing check then looks for this text in the
                 // new page, which works whichever template is selected.
                 w.textBefore = d.PreviewMod->MainPageView()->Box()->ParagraphList().front()->text;
                 click(d.BOk);
             }},
            [](Walk& w) {
                EXPECT_EQ(livePages(doc(w)), w.pageBefore + 1);
                EXPECT_NE(pageText(w).find(w.textBefore), std::string::npos) << pageText(w);
                EXPECT_EQ(livePages(*savedBook(w)), w.pageBefore + 1);
            }),
        modal<TFCollega>(
            "Nuovapagina1",
            [noteCount](Walk& w) {
                // The folder must exist before the file can be written into it, and both before
                // the dialog opens. noteCount is captured by copy, as the local variable is gone
                // by the time this setup runs.
                fs::create_directories(w.config.folder() / "html");
                std::ofstream(w.config.folder() / "html" / "pagina.htm")
                        << "<html><head><title>Prova</title></head><body><p>Testo da una pagina web</p></body></html>";
                noteCount(w);
            },
            {
                {"TShtml", "the HTML tab opens with its \"Preview\" box",
                 [](Walk&, TFCollega& d) {
                     clickTab(d.PageControl1, d.TShtml);
                     EXPECT_TRUE(d.CBpreview->isVisible());
                     EXPECT_TRUE(d.CBfast->isVisible());
                 }},
                {"EditHtml", "a folder typed and \"Cerca\" show its HTML files",
                 [](Walk& w, TFCollega& d) {
                     typeInto(d.FilesHtml->EditFile, QString::fromStdString((w.config.folder() / "html" / "").string()));
                     click(d.FilesHtml->BCercaFile);
                     pump();
                     EXPECT_NE(rowShowing(d.FilesHtml->OzFileListView1->CurrentView(), QStringLiteral("pagina.htm")), -1);
                 }},
                {"HtmlFiles", "a file clicked is converted into the preview",
                 [](Walk&, TFCollega& d) {
                     // A click toggles the box, so it is clicked only when it is off. The row thus
                     // ends with the preview on whatever state the dialog opened in.
                     if (!d.CBpreview->isChecked())
                         click(d.CBpreview);
                     clickRowShowing(d.FilesHtml->OzFileListView1->CurrentView(), QStringLiteral("pagina.htm"));
                     pump();
                     ASSERT_NE(d.PreviewHtml->CurrentPageObject(), nullptr);
                     EXPECT_TRUE(d.BOk->isEnabled());
                     EXPECT_FALSE(d.LabelHtml->isVisible());
                     EXPECT_FALSE(d.BHyp->isVisible());
                 }},
                {"CBpreview", "\"Preview\" off empties the preview; Ok stays enabled",
                 [](Walk&, TFCollega& d) {
                     click(d.CBpreview);
                     pump();
                     // The preview is emptied but the file stays selected, which is why Ok must
                     // remain enabled: the import does not depend on having seen the preview.
                     EXPECT_EQ(d.PreviewHtml->CurrentPageObject(), nullptr);
                     EXPECT_TRUE(d.BOk->isEnabled());
                 }},
                {"CBfast", "\"(fast)\" with \"Preview\" on converts the file into the preview again",
                 [](Walk&, TFCollega& d) {
                     // The fast mode is switched while the preview is still off. Turning the
                     // preview on afterwards starts one conversion, in the new mode.
                     click(d.CBfast);
                     click(d.CBpreview);
                     pump();
                     EXPECT_NE(d.PreviewHtml->CurrentPageObject(), nullptr);
                 }},
            },
            {"BOk", "Ok: a new page holds the HTML file's text",
             [](Walk&, TFCollega& d) { click(d.BOk); }},
            [](Walk& w) {
                EXPECT_EQ(livePages(doc(w)), w.pageBefore + 1);
                EXPECT_NE(pageText(w).find("Testo da una pagina web"), std::string::npos) << pageText(w);
            }),
        modal<TFCollega>(
            "Incollapaginada1",
            [](Walk& w) {
                w.show(w.textPage);
                w.pageBefore = livePages(doc(w));
                // Pasting changes a page in place, so the text is kept as well as the page count.
                // The closing needs both to tell a paste from a new page.
                w.textBefore = pageText(w);
            },
            {
                {"form", "\"Incolla...\" opens on \"Da pagina esistente\", no blank-page tab",
                 [](Walk&, TFCollega& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Incolla..."));
                     EXPECT_EQ(d.PageControl1->currentWidget(), d.TSlinkInternoC);
                     EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TSvuota)));
                     EXPECT_EQ(d.PageControl1->tabText(d.PageControl1->indexOf(d.TSmodelli)), QStringLiteral("Da modello"));
                     EXPECT_EQ(d.PageControl1->tabText(d.PageControl1->indexOf(d.TShtml)), QStringLiteral("Da file Html"));
                     EXPECT_TRUE(d.CBsfondo->isVisible());
                     EXPECT_TRUE(d.CBsfondo->isEnabled());
                 }},
                {"XBKListViewPag", "the page to paste from shows in the preview",
                 [](Walk& w, TFCollega& d) {
                     choosePage(w, d, "Modulo");
                     EXPECT_EQ(previewPage(d), pageNamed(w, "Modulo"));
                 }},
            },
            {"BOk", "Ok: the chosen page's text is pasted into the page shown; no page is made",
             [](Walk&, TFCollega& d) { click(d.BOk); }},
            [](Walk& w) {
                EXPECT_EQ(livePages(doc(w)), w.pageBefore);
                // The count is unchanged and the editor is still on the text page. Together with
                // the longer text this shows that the content went into this page and that no
                // other was made or opened.
                EXPECT_EQ(w.page(), w.textPage);
                EXPECT_GT(pageText(w).size(), w.textBefore.size());
                EXPECT_NE(pageText(w).find("Modulo"), std::string::npos);
                EXPECT_TRUE(w.form->IsModified());
            }),
        modal<TFCollega>(
            "Sceglidaanteprima1", [](Walk& w) { w.show(w.textPage); },
            {{"form", "\"Visualizza...\" with the page tab alone and no top panel",
              [](Walk&, TFCollega& d) {
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Visualizza..."));
                  // Compares each tab's visibility with being the page tab, so the loop fails both
                  // for an extra tab shown and for the page tab hidden.
                  for (int i = 0; i < d.PageControl1->count(); ++i)
                      EXPECT_EQ(d.PageControl1->isTabVisible(i), d.PageControl1->widget(i) == d.TSlinkInterno) << i;
                  EXPECT_FALSE(d.PanelTopp->isVisible());
                  EXPECT_FALSE(d.BokNotChange->isVisible());
                  EXPECT_EQ(QApplication::focusWidget(), d.Pages->Edit1);
              }}},
            {"BOk", "Ok: the editor shows the page chosen",
             [](Walk& w, TFCollega& d) {
                 choosePage(w, d, "Modulo");
                 click(d.BOk);
             }},
            [](Walk& w) {
                EXPECT_EQ(w.page(), pageNamed(w, "Modulo"));
                // Choosing a page to look at moves the editor but must not count as an edit, so
                // the book stays unmodified.
                EXPECT_FALSE(w.form->IsModified());
            }),
    };
}

// Joins the openings of the link command, the other e-book, the addresses and the new pages into
// one list, in that order. The loop goes over plain function pointers, which works because the
// three functions have the same signature; each opening is moved out of its temporary list and not
// copied.
std::vector<Opening> collegaAll()
{
    std::vector<Opening> all = collegaOpenings();
    for (auto* more : {otherBookOpenings, addressOpenings, newPageOpenings})
        for (Opening& o : more())
            all.push_back(std::move(o));
    return all;
}

// --- the special-link dialog

void caretInChapter(Walk& w) { wordsSelected(w); }

// Gives the link only when it really is a special one. A wrong kind is reported here and turned
// into null, so the callers' assertion stops them before they read special-link fields from a
// record of another kind.
TXBKoggetto* savedSpecialLink(Walk& w)
{
    TXBKoggetto* link = savedLinkOfWords(w);
    EXPECT_NE(link, nullptr);
    if (link) {
        EXPECT_EQ(link->Kind(), speclink);
    }
    return link && link->Kind() == speclink ? link : nullptr;
}

// Visits the tabs one after another on a single dialog. TSvarie is the last tab clicked, and the
// closing of the first opening picks its button there without choosing the tab again.
std::vector<Control<TFLinkAction>> specialTabControls()
{
    return {
        {"form", "\"Collegamenti speciali:\" on the anchor tab; a page without anchors warns and disables Ok",
         [](Walk&, TFLinkAction& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Collegamenti speciali:"));
             EXPECT_EQ(d.PageControl1->currentWidget(), d.TSancora);
             EXPECT_TRUE(d.LabelNoteAncora->text().contains(QStringLiteral("attenzione")));
             EXPECT_FALSE(d.BOk->isEnabled());
             EXPECT_FALSE(d.PanelPagDest->isVisible());
             EXPECT_FALSE(d.BDefAncora->isVisible());
             // An index of -1 means that this tab was taken out of the control altogether. TShtml1
             // below is still in its own control and only hidden, so the two need different
             // checks.
             EXPECT_EQ(d.PageControl1->indexOf(d.TSht), -1);
             EXPECT_FALSE(d.PageControl2->isTabVisible(d.PageControl2->indexOf(d.TShtml1)));
         }},
        {"TSnormal", "the normal tab shows the destination panel; \"appare\" off while jumping to an anchor",
         [](Walk&, TFLinkAction& d) {
             clickTab(d.PageControl1, d.TSnormal);
             EXPECT_TRUE(d.PanelPagDest->isVisible());
             EXPECT_TRUE(d.BOk->isEnabled());
             // Button 0 is the jump to an anchor, for which "appare" has no use. The next row
             // presses button 1 and expects the group to be enabled, so the two rows cover both
             // directions.
             click(d.RGnormal->button(0));
             EXPECT_FALSE(d.RGappare->isEnabled());
         }},
        {"RGnormal", "\"al posto della pagina\" turns \"appare\" on",
         [](Walk&, TFLinkAction& d) {
             click(d.RGnormal->button(1));
             EXPECT_TRUE(d.RGappare->isEnabled());
         }},
        {"TSfinestra", "the window tab shows the window-record panel and the pop-up choice",
         [](Walk&, TFLinkAction& d) {
             clickTab(d.PageControl1, d.TSfinestra);
             EXPECT_TRUE(d.PanelPagDest->isVisible());
             EXPECT_TRUE(d.DatiFinPanel1->isVisible());
             EXPECT_TRUE(d.RGpopup->button(0)->isChecked());
         }},
        {"TScornice", "the frame tab gives the name box the focus",
         [](Walk&, TFLinkAction& d) {
             clickTab(d.PageControl1, d.TScornice);
             EXPECT_TRUE(d.PanelPagDest->isVisible());
             EXPECT_EQ(QApplication::focusWidget(), d.EditNome);
         }},
        {"TSchiudiFinestra", "the close tab hides the destination panel and gives the name the focus",
         [](Walk&, TFLinkAction& d) {
             clickTab(d.PageControl1, d.TSchiudiFinestra);
             EXPECT_FALSE(d.PanelPagDest->isVisible());
             EXPECT_TRUE(d.Echiudif->hasFocus());
         }},
        {"Echiudif", "dropped down, the names of the book's separate windows fill it (none in the example)",
         [](Walk&, TFLinkAction& d) {
             // Opening the drop-down is what fills it, so the count is taken while it is open. It
             // is closed again so that its pop-up does not take the clicks of the next rows.
             d.Echiudif->showPopup();
             pump();
             EXPECT_EQ(d.Echiudif->count(), 0);
             d.Echiudif->hidePopup();
         }},
        {"TSvarie", "the various tab hides the destination panel",
         [](Walk&, TFLinkAction& d) {
             clickTab(d.PageControl1, d.TSvarie);
             EXPECT_FALSE(d.PanelPagDest->isVisible());
             EXPECT_TRUE(d.BOk->isEnabled());
         }},
        {"LabelLAb", "the pointer over a tab names it between brackets",
         [](Walk&, TFLinkAction& d) {
             // Only the caption changes on hovering; "Varie" remains the active tab for the
             // closing row.
             hoverTab(d.PageControl1->tabBar(), d.PageControl1->indexOf(d.TSnormal));
             EXPECT_EQ(d.LabelLAb->text(), QStringLiteral("(Normali)"));
         }},
    };
}

std::vector<Opening> specialOpenings()
{
    // Each opening stores a different sort of special link and reads it back from the saved book.
    // The state tells the sorts apart, and for some of them the record's own fields are checked as
    // well.
    return {
        modal<TFLinkAction>(
            "Collegamentospeciale1", caretInChapter, specialTabControls(),
            {"RGvarie", "Ok on \"visualizza pagina >>\": the words link to the next page, in the book saved",
             [](Walk&, TFLinkAction& d) {
                 click(d.RGvarie->button(2));
                 click(d.BOk);
             }},
            [](Walk& w) {
                TXBKoggetto* link = savedSpecialLink(w);
                ASSERT_NE(link, nullptr);
                EXPECT_EQ(link->State(), SpecialLinkStates::NextPage);
            }),
        modal<TFLinkAction>(
            "Collegamentospeciale1", caretInChapter, {},
            {"RGvarie", "Ok on \"visualizza finestra di ricerca per parola chiave\": a keyword-search link",
             [](Walk&, TFLinkAction& d) {
                 // A fresh dialog starts on the anchor tab, so unlike the opening before, this one
                 // has to choose the tab first.
                 clickTab(d.PageControl1, d.TSvarie);
                 click(d.RGvarie->button(0));
                 click(d.BOk);
             }},
            [](Walk& w) {
                TXBKoggetto* link = savedSpecialLink(w);
                ASSERT_NE(link, nullptr);
                EXPECT_EQ(link->State(), 3);
            }),
        modal<TFLinkAction>(
            "Collegamentospeciale1", caretInChapter,
            {{"CBchiudi", "\"principale\" checked for the main window",
              [](Walk&, TFLinkAction& d) {
                  clickTab(d.PageControl1, d.TSchiudiFinestra);
                  // A click toggles, so the box must start unchecked. With it ticked, the link
                  // needs no window name and carries -2 in the anchor field for the main window.
                  click(d.CBchiudi);
                  EXPECT_TRUE(d.CBchiudi->isChecked());
              }}},
            {"BOk", "Ok on \"Chiudi finestra\": a close link for the main window (anchor -2), saved",
             [](Walk&, TFLinkAction& d) { click(d.BOk); }},
            [](Walk& w) {
                TXBKoggetto* link = savedSpecialLink(w);
                ASSERT_NE(link, nullptr);
                EXPECT_EQ(link->State(), 2);
                EXPECT_EQ(std::as_const(*link).Record().SpecialLink().Anchor(), -2);
            }),
        modal<TFLinkAction>(
            "Collegamentospeciale1",
            [](Walk& w) {
                caretInChapter(w);
                // The answer to the question for a window name, queued before the dialog opens. Ok
                // takes it from the queue, and the closing checks find it again in the link.
                w.dialogs->texts.push_back(QStringLiteral("Volante"));
            },
            {
                {"RGpopup", "\"in una finestra volante\" chosen",
                 [](Walk&, TFLinkAction& d) {
                     clickTab(d.PageControl1, d.TSfinestra);
                     click(d.RGpopup->button(0));
                 }},
                {"CBwh", "the size \"includi\" box with 500 x 200",
                 [](Walk&, TFLinkAction& d) {
                     TFdatiFinestra& f = d.DatiFinPanel1->Form();
                     // Clicked only when it is off, as the panel may open with the box already
                     // ticked. The width and height typed next appear in the saved record.
                     if (!f.CBwh->isChecked())
                         click(f.CBwh);
                     typeInto(f.Ewidth, QStringLiteral("500"));
                     typeInto(f.Eheight, QStringLiteral("200"));
                 }},
                {"CBlt", "the position left out: \"includi\" unchecked",
                 [](Walk&, TFLinkAction& d) {
                     TFdatiFinestra& f = d.DatiFinPanel1->Form();
                     // The opposite case: clicked only when on, so the position is surely left
                     // out. In the saved record this shows as -20000 at offset 0.
                     if (f.CBlt->isChecked())
                         click(f.CBlt);
                     EXPECT_FALSE(f.CBlt->isChecked());
                 }},
                {"CBresiz", "\"ridimensionabile\" and \"barra di stato\" checked",
                 [](Walk&, TFLinkAction& d) {
                     TFdatiFinestra& f = d.DatiFinPanel1->Form();
                     click(f.CBresiz);
                     click(f.CBstatu);
                 }},
            },
            {"BOk", "Ok with no window name asks \"Introdurre un nome per la finestra\"; the link dialog picks the page",
             [](Walk& w, TFLinkAction& d) {
                 // One click runs through two questions. The name comes from the queued text, then
                 // the link dialog opens on top and is answered with the page "Modulo"; only after
                 // that does this dialog close.
                 EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.BOk); },
                                                     [&w](TFCollega& c) {
                                                         choosePage(w, c, "Modulo");
                                                         click(c.BOk);
                                                     }));
             }},
            [](Walk& w) {
                EXPECT_EQ(w.dialogs->asked, 1);
                TXBKoggetto* link = savedSpecialLink(w);
                ASSERT_NE(link, nullptr);
                const auto f = std::as_const(*link).Record().SpecialLink();
                EXPECT_EQ(f.TargetMode(), 2);
                EXPECT_EQ(f.WindowName(), "Volante");
                const std::vector<std::uint8_t> record = link->ReadMainContent();
                // The offsets read below go up to 21, so a record shorter than 22 bytes has to
                // stop the check here.
                ASSERT_EQ(record.size(), 22u);
                // Reads two bytes, low one first, as a signed number. 500 is stored as 0xF4 0x01,
                // and 244 + 1 * 256 gives 500. The bytes 0xE0 0xB1 make 45536, which as a signed
                // 16-bit number is -20000.
                const auto i16 = [&](int at) { return std::int16_t(record[at] | (record[at + 1] << 8)); };
                EXPECT_EQ(i16(0), -20000);
                EXPECT_EQ(i16(4), 500);
                EXPECT_EQ(i16(6), 200);
                EXPECT_EQ(record[18], 1);
                EXPECT_EQ(record[20], 1);
                EXPECT_EQ(record[21], 0);
            }),
        modal<TFLinkAction>(
            "Collegamentospeciale1", caretInChapter, {},
            {"RGnormal", "Ok on \"al posto della pagina\": the link dialog picks the page; style 0 to that page",
             [](Walk& w, TFLinkAction& d) {
                 clickTab(d.PageControl1, d.TSnormal);
                 click(d.RGnormal->button(1));
                 EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.BOk); },
                                                     [&w](TFCollega& c) {
                                                         // Opened from here the link dialog shows this panel,
                                                         // which it keeps hidden when the plain link command
                                                         // opens it.
                                                         EXPECT_TRUE(c.PanelAncor->isVisible());
                                                         choosePage(w, c, "Modulo");
                                                         click(c.BOk);
                                                     }));
             }},
            [](Walk& w) {
                TXBKoggetto* link = savedSpecialLink(w);
                ASSERT_NE(link, nullptr);
                const auto f = std::as_const(*link).Record().SpecialLink();
                EXPECT_EQ(link->State(), 1);
                EXPECT_EQ(f.TargetMode(), 0);
                TXBKoggetto* page = doc(w).GetObject(testoHtml, w.textPage);
                ASSERT_NE(page, nullptr);
                // The target is a reference local to the page that holds the link, not a page
                // number. It has to be resolved through that page, and the resulting object's
                // index is then compared with "Modulo".
                TXBKoggetto* target = page->ResolveRef(f.Target());
                ASSERT_NE(target, nullptr);
                EXPECT_EQ(target->Index(), pageNamed(w, "Modulo"));
            }),
        modal<TFLinkAction>(
            "Collegamentospeciale1", caretInChapter, {},
            {"BAnnulla", "Cancel: no link, the book unchanged",
             [](Walk&, TFLinkAction& d) {
                 clickTab(d.PageControl1, d.TSvarie);
                 click(d.BAnnulla);
             }},
            [](Walk& w) {
                // As with the plain link dialog, nothing is saved first: the book has to be
                // unmodified and the words still without a link.
                EXPECT_FALSE(w.form->IsModified());
                EXPECT_EQ(linkOfSelection(w), nullptr);
            }),
    };
}

// A few letters of the chapter's "Pagina successiva" link selected; the link
// they carry now.
TXBKoggetto* selectInsideNextLink(Walk& w)
{
    w.show(pageNamed(w, "I collegamenti"));
    TXBKbox* b = w.box();
    // Goes backwards, so the last paragraph with the text is taken. The test reads i before
    // lowering it, so the body sees the last index first and 0 at the end, and an empty list is
    // skipped although i is unsigned.
    for (std::size_t i = b->ParagraphList().size(); i-- > 0;)
        if (const std::size_t at = b->ParagraphList()[i]->text.rfind("Pagina successiva"); at != std::string::npos) {
            TXBKPos from;
            from.paragraph = std::int32_t(i);
            // Starts 3 letters into the text and takes 3, which selects "ina" of "Pagina". With
            // the text at 10 the selection runs from 13 to 16, well inside the link and clear of
            // both its ends.
            from.character = std::int32_t(at + 3);
            TXBKPos to = from;
            to.character += 3;
            b->SetSelection(from, to);
            break;
        }
    // The selection was set on the box directly, so the editor is told of it before the link is
    // asked for. The other setups in this file that set a selection do the same.
    w.form->Editor().SelectionChanged(b);
    return linkOfSelection(w);
}

// The special link "Pagina successiva", selected; its reference, local to
// its page, is kept for the checks after.
void insideNextLink(Walk& w)
{
    TXBKoggetto* link = selectInsideNextLink(w);
    ASSERT_TRUE(link && link->Kind() == speclink);
    // Here pageBefore holds the link's reference. nextLinkNow compares against it to make sure
    // that the dialog changed this link and did not put another in its place.
    w.pageBefore = link->GetRef();
}

// The same, on a page that got an anchor first.
void insideNextLinkWithAnchor(Walk& w)
{
    w.show(pageNamed(w, "I collegamenti"));
    // The anchor goes in before the link is looked for, so the positions found afterwards already
    // allow for it.
    w.trigger("Ancora1");
    insideNextLink(w);
}

// Finds the link again by its text and checks its reference. A mismatch is reported but the link
// is still returned, and it may be null, so callers assert on it.
TXBKoggetto* nextLinkNow(Walk& w)
{
    TXBKoggetto* link = selectInsideNextLink(w);
    EXPECT_TRUE(link && link->GetRef() == w.pageBefore);
    return link;
}

// The link in the book saved and opened again.
TXBKoggetto* nextLinkSaved(Walk& w)
{
    // The same route as savedLinkOfWords, but for the link already in the chapter. Its reference
    // has to survive saving and opening, since nextLinkNow checks it again.
    w.trigger("FileSaveItem");
    EXPECT_FALSE(w.form->IsModified());
    EXPECT_TRUE(w.form->OpenFile(w.book));
    pump();
    return nextLinkNow(w);
}

// An anchor at the start of the text page, its words selected after it.
void anchorThenWords(Walk& w)
{
    w.show(w.textPage);
    w.trigger("Ancora1");
    TXBKbox* b = w.box();
    TXBKPos from = b->TextStartPos();
    // The paragraph after the start is used because the anchor stands at the start of the page.
    // The first 4 characters of that paragraph are selected, so the new link cannot take in the
    // anchor.
    from.paragraph += 1;
    TXBKPos to = from;
    to.character += 4;
    b->SetSelection(from, to);
    w.form->Editor().SelectionChanged(b);
    w.pageBefore = w.page();
}

std::vector<Opening> specialEditOpenings()
{
    return {
        modal<TFLinkAction>(
            "Proprietcollegamento2", insideNextLink,
            {
                {"form", "editing: \"Collegamenti speciali: proprieta\" on \"Varie\" with \"pagina >>\", the target panel",
                 [](Walk&, TFLinkAction& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Collegamenti speciali: proprieta"));
                     EXPECT_EQ(d.PageControl1->currentWidget(), d.TSvarie);
                     // The dialog opens on what the link does now: button 2 of "Varie" is the
                     // next-page choice that the first opening of specialOpenings stores.
                     EXPECT_TRUE(d.RGvarie->button(2)->isChecked());
                     clickTab(d.PageControl1, d.TSancora);
                     EXPECT_TRUE(d.LabelNoteAncora->text().startsWith(QStringLiteral("Ancora: attenzione")));
                     EXPECT_FALSE(d.BOk->isEnabled());
                     // Ends on the normal tab, because the rows after this one use the target
                     // button and the title that are shown there. The anchor tab visited on the
                     // way has Ok disabled, so the row also sees it enabled again.
                     clickTab(d.PageControl1, d.TSnormal);
                     EXPECT_TRUE(d.BOk->isEnabled());
                     EXPECT_TRUE(d.PanelPag->isVisible());
                     EXPECT_TRUE(d.LabelPag->text().startsWith(QStringLiteral("(")));
                 }},
                {"BscegliPag", "the link dialog picks the target; its title shows in brackets",
                 [](Walk& w, TFLinkAction& d) {
                     EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.BscegliPag); },
                                                         [&w](TFCollega& c) {
                                                             // When a target is picked the dialog offers existing
                                                             // places only, so the three tabs that make a page
                                                             // from nothing, from a template or from HTML are
                                                             // hidden.
                                                             for (QWidget* tab : {c.TSmodelli, c.TSvuota, c.TShtml})
                                                                 EXPECT_FALSE(c.PageControl1->isTabVisible(c.PageControl1->indexOf(tab)));
                                                             choosePage(w, c, "Modulo");
                                                             click(c.BOk);
                                                         }));
                     EXPECT_EQ(d.LabelPag->text(), QStringLiteral("(Modulo)"));
                 }},
                {"LabelPag", "a click on the target's title opens the link dialog as the button does",
                 [](Walk& w, TFLinkAction& d) {
                     EXPECT_TRUE(answerNested<TFCollega>([&] { QTest::mouseClick(d.LabelPag, Qt::LeftButton); },
                                                         [&w](TFCollega& c) {
                                                             // The dialog reopens on the page chosen in the row
                                                             // before, so the first choice was kept. The new
                                                             // choice, "Le tabelle", is the one that the closing
                                                             // checks expect.
                                                             EXPECT_EQ(c.Pages->SelectedPage(), pageNamed(w, "Modulo"));
                                                             choosePage(w, c, "Le tabelle");
                                                             click(c.BOk);
                                                         }));
                     EXPECT_EQ(d.LabelPag->text(), QStringLiteral("(Le tabelle)"));
                 }},
                {"RGappare", "\"come insieme cornici\" chosen",
                 [](Walk&, TFLinkAction& d) {
                     // "appare" is enabled only for this choice, so it has to come before the
                     // click on one of the group's buttons.
                     click(d.RGnormal->button(1));
                     // value(1) takes the second radio button and gives null when there are fewer,
                     // so the assertion catches a missing button instead of reading past the list.
                     QRadioButton* frames = d.RGappare->findChildren<QRadioButton*>().value(1);
                     ASSERT_NE(frames, nullptr);
                     click(frames);
                 }},
            },
            {"BOk", "Ok: the link shows its new target instead of the page, as a frame set; saved",
             [](Walk&, TFLinkAction& d) { click(d.BOk); }},
            [](Walk& w) {
                TXBKoggetto* link = nextLinkNow(w);
                ASSERT_NE(link, nullptr);
                const auto f = std::as_const(*link).Record().SpecialLink();
                EXPECT_EQ(link->State(), 1);
                EXPECT_EQ(f.TargetMode(), 0);
                // Scope is 1 for the frame-set choice made in the last row. It is checked here in
                // the open book and again after saving, so a value that was only kept in memory
                // would show up.
                EXPECT_EQ(f.Scope(), 1);
                TXBKoggetto* page = doc(w).GetObject(testoHtml, pageNamed(w, "I collegamenti"));
                TXBKoggetto* target = page ? page->ResolveRef(f.Target()) : nullptr;
                ASSERT_NE(target, nullptr);
                EXPECT_EQ(target->Index(), pageNamed(w, "Le tabelle"));
                TXBKoggetto* kept = nextLinkSaved(w);
                ASSERT_NE(kept, nullptr);
                EXPECT_EQ(std::as_const(*kept).Record().SpecialLink().Scope(), 1);
            }),
        modal<TFLinkAction>(
            "Proprietcollegamento2", insideNextLinkWithAnchor,
            {{"BDefAncora", "\"Definisci a video...\" picks an anchor of the page in the link dialog",
              [](Walk&, TFLinkAction& d) {
                  clickTab(d.PageControl1, d.TSancora);
                  EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.BDefAncora); },
                                                      [](TFCollega& c) {
                                                          // In this mode the link dialog shows its anchor
                                                          // panel in place of the page list. Ok stays disabled
                                                          // until a number is in the box, which the two checks
                                                          // around the typing confirm.
                                                          EXPECT_TRUE(c.PanelAncora->isVisible());
                                                          EXPECT_FALSE(c.Pages->XBKListViewPag->isVisible());
                                                          EXPECT_FALSE(c.BOk->isEnabled());
                                                          typeInto(c.EditAncor, QStringLiteral("7"));
                                                          EXPECT_TRUE(c.BOk->isEnabled());
                                                          click(c.BOk);
                                                      }));
                  // The number chosen in the nested dialog comes back into the edit of this one,
                  // and the closing Ok takes it from there.
                  EXPECT_EQ(d.Eancora->Value(), 7);
              }}},
            {"BOk", "Ok on the anchor tab: the link jumps to anchor 7 of its own page",
             [](Walk&, TFLinkAction& d) {
                 EXPECT_TRUE(d.BOk->isEnabled());
                 click(d.BOk);
             }},
            [](Walk& w) {
                TXBKoggetto* link = nextLinkNow(w);
                ASSERT_NE(link, nullptr);
                const auto f = std::as_const(*link).Record().SpecialLink();
                EXPECT_EQ(f.TargetMode(), 6);
                EXPECT_EQ(f.Anchor(), 7);
                // The jump stays on its own page, so the link names no target page and holds -1.
                // Mode 6 together with the anchor number says where to go.
                EXPECT_EQ(f.Target(), -1);
            }),
        modal<TFLinkAction>(
            "Collegamentospeciale1", anchorThenWords,
            {{"form", "a page with anchors: the note says so, Ok enabled, the \"premi OK\" hints shown",
              [](Walk&, TFLinkAction& d) {
                  EXPECT_EQ(d.PageControl1->currentWidget(), d.TSancora);
                  // The counterpart of the first special-link form row. There the page had no
                  // anchor, the note warned and Ok was disabled; here the setup placed one, so
                  // both turn round.
                  EXPECT_TRUE(d.LabelNoteAncora->text().startsWith(QStringLiteral("Ancora: si inserisce")));
                  EXPECT_TRUE(d.BOk->isEnabled());
                  EXPECT_TRUE(d.LabelAnc->isVisible());
              }}},
            {"BOk", "Ok on the anchor tab: the link dialog picks the anchor; the words jump to it",
             [](Walk&, TFLinkAction& d) {
                 // For a new link Ok itself opens the link dialog to ask for the anchor. In the
                 // edit case above the number was already chosen, and Ok closed without asking.
                 EXPECT_TRUE(answerNested<TFCollega>([&] { click(d.BOk); },
                                                     [](TFCollega& c) {
                                                         EXPECT_TRUE(c.PanelAncora->isVisible());
                                                         typeInto(c.EditAncor, QStringLiteral("0"));
                                                         click(c.BOk);
                                                     }));
             }},
            [](Walk& w) {
                TXBKoggetto* link = linkOfSelection(w);
                ASSERT_TRUE(link && link->Kind() == speclink);
                const auto f = std::as_const(*link).Record().SpecialLink();
                EXPECT_EQ(f.TargetMode(), 6);
                // Anchor 0 is a real number and must be stored as such, so it may not be confused
                // with an empty choice.
                EXPECT_EQ(f.Anchor(), 0);
            }),
    };
}

// Point 4 of the issue: the frame clicked in the frames-only preview names the frame.
std::vector<Opening> specialFrameOpenings()
{
    // The words are selected inside a frame, and the dialog then shows a small picture of the
    // frames. The two rows test both directions between that picture and the name box: a click
    // fills in the name, and a name typed selects the frame.
    return {
        modal<TFLinkAction>(
            "Collegamentospeciale1",
            [](Walk& w) {
                w.show(pageNamed(w, "Due cornici"));
                TXBKbox* upper = nullptr;
                for (TXBKFrame* frame : w.form->Editor().findChildren<TXBKFrame*>())
                    if (frame->Record().Name() == "Sopra" && frame->PageView())
                        upper = frame->PageView()->Box();
                ASSERT_NE(upper, nullptr);
                TXBKPos from = upper->TextStartPos(), to = from;
                to.character += 4;
                // The page is made of several boxes, so the upper one gets the focus before its
                // first 4 characters are selected and reported to the editor.
                upper->setFocus();
                upper->SetSelection(from, to);
                w.form->Editor().SelectionChanged(upper);
            },
            {
                {"InsiemeCorniciFrame", "a frame clicked in the preview puts its name into \"Nome cornice:\"",
                 [](Walk&, TFLinkAction& d) {
                     clickTab(d.PageControl1, d.TScornice);
                     TXBKFrame* lower = nullptr;
                     // Searches the frames of the dialog's preview and not those of the editor,
                     // which carry the same names. Nothing but the name is needed here, so a page
                     // view is not asked for.
                     for (TXBKFrame* frame : d.InsiemeCorniciFrame->findChildren<TXBKFrame*>())
                         if (frame->Record().Name() == "Sotto")
                             lower = frame;
                     ASSERT_NE(lower, nullptr);
                     // The centre is clicked to stay clear of the borders to the neighbouring
                     // frame.
                     QTest::mouseClick(lower, Qt::LeftButton, {}, lower->rect().center());
                     pump();
                     EXPECT_EQ(d.EditNome->text(), QStringLiteral("Sotto"));
                 }},
                {"BApplica", "\"Seleziona\" selects the named frame in the preview",
                 [](Walk&, TFLinkAction& d) {
                     // The row before left "Sotto" selected, so finding "Sopra" selected now can
                     // only come from the button.
                     typeInto(d.EditNome, QStringLiteral("Sopra"));
                     click(d.BApplica);
                     TXBKFrame* selected = d.InsiemeCorniciFrame->ClickedFrame();
                     ASSERT_NE(selected, nullptr);
                     EXPECT_EQ(selected->Record().Name(), "Sopra");
                 }},
            },
            {"BAnnulla", "Cancel: no link", [](Walk&, TFLinkAction& d) { click(d.BAnnulla); }},
            [](Walk& w) { EXPECT_FALSE(w.form->IsModified()); }),
    };
}

// Joins the openings for new links and those for changing existing ones. The frame openings are
// left out and have their own entry in LinkDialogs.
std::vector<Opening> specialAll()
{
    std::vector<Opening> all = specialOpenings();
    for (Opening& o : specialEditOpenings())
        all.push_back(std::move(o));
    return all;
}

// --- the file-link dialog, from F9 on a link to a packed file

constexpr const char* kPacked = "testo del file collegato";

// Builds a link to a packed file without going through the link dialog: the file is added to the
// book, set as the link of the selected words and saved. Afterwards the caret stands in the link,
// ready for the command that opens the dialog.
void caretInFileLink(Walk& w)
{
    const fs::path file = w.config.folder() / "leggimi.txt";
    std::ofstream(file) << kPacked;
    TXBKoggetto* packed = doc(w).AddFileObject(file.string());
    ASSERT_NE(packed, nullptr);
    selectWords(w);
    w.box()->GetTextAttributes()->SetLink(packed);
    // The attribute was set directly on the box, so the box is marked as changed for the save that
    // follows to include it.
    w.box()->SetModified();
    w.trigger("FileSaveItem");
    // With the file on disk gone, the content that the rows later save or open can only come from
    // the book.
    fs::remove(file);
    w.show(w.textPage);
    TXBKbox* b = w.box();
    TXBKPos at = b->TextStartPos();
    at.character += 1;
    b->setFocus();
    // Start and end are the same, so this is a caret and not a selection. It stands one character
    // in, between two letters of the linked words and not at their edge.
    b->SetSelection(at, at);
    w.form->Editor().SelectionChanged(b);
    // The desktop's opener is a script that copies what it is given.
    const fs::path script = w.config.folder() / "apri.sh";
    // The script copies its first argument to aperto.txt. The unnamed stream closes with this
    // statement, which matters because a script still open for writing may be refused when it is
    // run.
    std::ofstream(script) << "#!/bin/sh\ncp \"$1\" \"" << (w.config.folder() / "aperto.txt").string() << "\"\n";
    // Without the right to execute, the script could not be started.
    fs::permissions(script, fs::perms::owner_all);
    w.form->SetLauncher(std::make_shared<DesktopLauncher>(QString::fromStdString(script.string())));
}

// Reads the file byte for byte, with no conversion of line ends. A file that is not there gives an
// empty string, so the wait for the opener can call this before the copy exists.
std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<Opening> fileLinkOpenings()
{
    // Four ways out of the same dialog: saving, saving cancelled, running, and Cancel. Each setup
    // packs the file afresh, and only the first opening has rows of its own.
    return {
        modal<TFFiles>(
            "Seguicollegamentodoppioclic1", caretInFileLink,
            {
                {"LabelFile", "the packed file's name, without folder",
                 [](Walk&, TFFiles& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Collegamento a file"));
                     EXPECT_EQ(d.LabelFile->text(), QStringLiteral("leggimi.txt"));
                     EXPECT_TRUE(d.Bsalva->isDefault());
                 }},
                {"Bavanzate", "\"Avanzate...\" opens the program options on their extension tab; the dialog stays",
                 [](Walk&, TFFiles& d) {
                     EXPECT_TRUE(answerNested<TFopzProg>([&] { click(d.Bavanzate); },
                                                         [](TFopzProg& o) {
                                                             auto* tabs = o.findChild<QTabWidget*>();
                                                             ASSERT_NE(tabs, nullptr);
                                                             // The options have to open on the extension tab
                                                             // straight away. The tab is recognised by its
                                                             // caption, so the check does not depend on its
                                                             // position.
                                                             EXPECT_EQ(tabs->tabText(tabs->currentIndex()),
                                                                       QStringLiteral("Estensioni/applicazioni"));
                                                             o.reject();
                                                         }));
                 }},
            },
            {"Bsalva", "\"Salva...\": the packed content is written to the file chosen",
             [](Walk& w, TFFiles& d) {
                 // The file to save to is queued before the click, since the click asks for it at
                 // once.
                 w.dialogs->files.push_back(w.config.folder() / "salvato.txt");
                 click(d.Bsalva);
             }},
            [](Walk& w) { EXPECT_EQ(fileText(w.config.folder() / "salvato.txt"), kPacked); }),
        modal<TFFiles>(
            "Seguicollegamentodoppioclic1", caretInFileLink, {},
            {"Bsalva", "\"Salva...\" cancelled in the save dialog still closes; nothing written",
             [](Walk&, TFFiles& d) { click(d.Bsalva); }},
            [](Walk& w) {
                // No file was queued, so the save dialog counts as cancelled. The count of 1 shows
                // that the question was really asked and the file was not simply skipped.
                EXPECT_EQ(w.dialogs->asked, 1);
                EXPECT_FALSE(fs::exists(w.config.folder() / "salvato.txt"));
            }),
        modal<TFFiles>(
            "Seguicollegamentodoppioclic1", caretInFileLink, {},
            {"Besegui", "\"Esegui\": the desktop's opener gets the file with the packed content",
             [](Walk&, TFFiles& d) { click(d.Besegui); }},
            [](Walk& w) {
                // The opener writes to a fixed place, and the check compares the content and not
                // just the presence of the file. It tries again for up to 5 seconds while events
                // keep running.
                const fs::path opened = w.config.folder() / "aperto.txt";
                // The opener runs apart: the copy may exist before it is whole.
                EXPECT_TRUE(QTest::qWaitFor([&] { return fileText(opened) == kPacked; }, 5000));
            }),
        modal<TFFiles>(
            "Seguicollegamentodoppioclic1", caretInFileLink, {},
            {"BAnnulla", "Cancel: nothing opened, nothing saved", [](Walk&, TFFiles& d) { click(d.BAnnulla); }},
            [](Walk& w) {
                pump();
                // No question was asked and the opener's copy is missing, so neither of the other
                // two buttons' actions took place. Events are handled first to give a late start
                // the chance to show.
                EXPECT_EQ(w.dialogs->asked, 0);
                EXPECT_FALSE(fs::exists(w.config.folder() / "aperto.txt"));
            }),
    };
}

// --- the anchor dialog, from an anchor's pop-up

// The anchor the page shows (placed by "Ancora").
TMyyBelPanel* anchorView(Walk& w)
{
    // The page may hold panels for other objects, so each is tested for its kind and its state,
    // after checking that it has an object at all. The first anchor found is returned, or null
    // when the page shown has none.
    for (TMyyBelPanel* panel : w.form->Editor().MainPageView()->findChildren<TMyyBelPanel*>())
        if (TXBKoggetto* o = panel->Object(); o && o->Kind() == shortObj && o->State() == ShortObjectStates::Anchor)
            return panel;
    return nullptr;
}

// Looks the anchor up again on each call, so it can be used after the book was reopened, when a
// pointer kept from before would belong to the old view.
TXBKoggetto* firstAnchor(Walk& w) { return anchorView(w) ? anchorView(w)->Object() : nullptr; }

void anchorPopup(Walk& w)
{
    // Places an anchor, then opens its pop-up menu with a right click on the panel. The assertion
    // comes between them because the click needs a panel to land on.
    w.show(w.textPage);
    w.trigger("Ancora1");
    ASSERT_NE(anchorView(w), nullptr);
    effectwalk::popup::rightClick(w, anchorView(w), "PopupMenuSemplice");
}

std::vector<Opening> anchorOpenings()
{
    return {
        modal<TFancora>(
            "ProprietaSemplice1", anchorPopup,
            {{"Eancora", "the anchor's number is shown to edit",
              [](Walk& w, TFancora& d) {
                  ASSERT_NE(firstAnchor(w), nullptr);
                  // The number shown is compared with the record before 42 is typed, so the dialog
                  // has to start from the anchor's own value.
                  EXPECT_EQ(d.Eancora->Value(), std::as_const(*firstAnchor(w)).Record().ShortObject().Value());
                  typeInto(d.Eancora, QStringLiteral("42"));
              }}},
            {"Bok", "Ok: the anchor takes 42, in the book saved", [](Walk&, TFancora& d) { click(d.Bok); }},
            [](Walk& w) {
                ASSERT_NE(firstAnchor(w), nullptr);
                // Checked twice: here in the open book, and below after saving and opening, where
                // the anchor is looked up anew.
                EXPECT_EQ(std::as_const(*firstAnchor(w)).Record().ShortObject().Value(), 42);
                // Saved and opened again, the page holds the anchor 42.
                w.trigger("FileSaveItem");
                ASSERT_TRUE(w.form->OpenFile(w.book));
                pump();
                // The lookup searches only the page on screen, so the text page has to be shown
                // again after the book is opened.
                w.show(w.textPage);
                ASSERT_NE(firstAnchor(w), nullptr);
                EXPECT_EQ(std::as_const(*firstAnchor(w)).Record().ShortObject().Value(), 42);
            }),
        modal<TFancora>(
            "ProprietaSemplice1", anchorPopup, {},
            {"Bcancel", "Cancel: the anchor keeps its number",
             [](Walk& w, TFancora& d) {
                 // The number is kept as text because the field is a string. It has to be read
                 // before 42 is typed over it, and the closing check turns the anchor's value into
                 // text in the same way.
                 w.textBefore = std::to_string(d.Eancora->Value());
                 typeInto(d.Eancora, QStringLiteral("42"));
                 click(d.Bcancel);
             }},
            [](Walk& w) {
                ASSERT_NE(firstAnchor(w), nullptr);
                EXPECT_EQ(std::to_string(std::as_const(*firstAnchor(w)).Record().ShortObject().Value()), w.textBefore);
            }),
    };
}

} // namespace

// The functions are passed without being called, so each dialog's openings are built when the walk
// comes to them. The frame case has a name of its own, apart from the other special-link openings.
std::vector<DialogRows> LinkDialogs()
{
    return {
        {"TFCollega", collegaAll},
        {"TFLinkAction", specialAll},
        {"TFLinkActionFrames", specialFrameOpenings},
        {"TFscegliPag", PageChooserOpenings},
        {"TFFiles", fileLinkOpenings},
        {"TFancora", anchorOpenings},
    };
}

} // namespace kq::dialogwalk
