// Effect-walk rows for the File and Modifica items not walked with the
// first rows: new books, imports, pages, templates, the self-installing
// e-book, exports, the page list, printing to a PDF and leaving.
#include "tests/writer/EffectWalk.h"
#include "tests/writer/EffectWalkInsertFormat.h"
#include "tests/writer/EffectWalkPopupSupport.h"

#include "components/qt/CommandTable.h"
#include "components/qt/PaperMarginsDialog.h"
#include "components/qt/TPageSetupDialog.h"
#include "model/qt/TXBKListView.h"
#include "model/uMsgDirBoxes.h"
#include "platform/qt/DataFolders.h"
#include "tests/support/ExampleBook.h"
#include "writer/MainMenus.h"
#include "writer/TFErr.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/exchange/TFexp.h"
#include "writer/dialogs/exchange/TFimp.h"
#include "writer/dialogs/images/TFalbum.h"
#include "writer/dialogs/images/TFcancella.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/pages/TFNewHyp.h"
#include "writer/dialogs/printing/TFprint.h"
#include "writer/dialogs/search/TFTrovaFile.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <fstream>

namespace kq::effectwalk {

namespace {

using insertformat::dialogRow;
using insertformat::doc;
using insertformat::twoDialogRow;
using popup::answer;
using popup::answered;
using popup::withOwnDataFolder;

// Passes through the path's narrow string, which fromStdString reads as UTF-8; the file and folder
// names the rows add are plain ASCII.
QString qpath(const fs::path& file) { return QString::fromStdString(file.string()); }

// Returns a reference to the printer the page set-up dialog holds, not a separate one, so a
// setting made in a row's start is the one the check reads back.
QPrinter& printer(Walk& w) { return w.form->PageSetupDialog1().Printer(); }

// Prints go to a PDF file in the row's folder, as a printer would take them.
std::function<void(Walk&)> printingTo(const char* name)
{
    // Returns a step to run later and does not touch the printer itself. The name is kept as a
    // bare pointer, so it has to be a string literal or something else that outlives the row. A
    // row can use the step as its whole start, as Stampatutte1 does, or call it at once with (w)
    // inside a longer start.
    return [name](Walk& w) {
        printer(w).setOutputFormat(QPrinter::PdfFormat);
        printer(w).setResolution(150);
        printer(w).setOutputFileName(qpath(w.config.folder() / name));
    };
}

// A PDF that is more than a header: pages were drawn into it.
void expectPdf(const fs::path& pdf)
{
    // Checked first because file_size throws when the file is missing. The assertion leaves only
    // this helper, not the check that called it, so lines after the call still run.
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    EXPECT_GT(fs::file_size(pdf), 2000u) << pdf;
    std::ifstream in(pdf, std::ios::binary);
    // Five zero bytes to begin with: a file shorter than the signature leaves some of them in
    // place and the comparison fails.
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

// A copy of the example e-book in a folder of its own.
fs::path otherBook(Walk& w, const char* folder)
{
    // The folder argument keeps the copies of different rows apart. The copy is the only file put
    // there, which the search row relies on when it takes the first hit.
    const fs::path file = w.config.folder() / folder / "altro.xbk";
    // copy_file does not create missing folders, so they have to exist before the copy.
    fs::create_directories(file.parent_path());
    fs::copy_file(test::exampleBook(), file, fs::copy_options::overwrite_existing);
    return file;
}

// The book's pages in use; a page added may take a free slot.
int livePages(Walk& w)
{
    // Counts live objects rather than asking for ObjectCount, which also covers free slots: if a
    // book has ten slots with one free and a new page takes that slot, the slot count stays at ten
    // while this goes from nine to ten.
    int live = 0;
    doc(w).ForEachLive(testoHtml, [&live](TXBKoggetto&) { ++live; });
    return live;
}

// The caret at the end of the text page, its text noted.
const std::function<void(Walk&)> caretAtEnd = [](Walk& w) {
    // The order matters: show() changes the page and puts the caret at its start, so the caret is
    // moved and the text noted only after it.
    w.show(w.textPage);
    TXBKbox* b = w.box();
    // The same position for both ends makes an empty selection, which is a plain caret. The editor
    // is then told of it, as show() does for its own caret.
    b->SetSelection(b->TextEndPos(), b->TextEndPos());
    w.form->Editor().SelectionChanged(b);
    w.textBefore = w.text();
};

// Here pageBefore carries a number of live pages, not a page number. The field is a scratch value
// between a row's start and its check; other rows keep a margin or a file size in it.
const std::function<void(Walk&)> countPages = [](Walk& w) { w.pageBefore = livePages(w); };
// The counterpart of countPages, for rows that cancel: it is meaningful only if that start noted
// the count first. The modified flag also catches a change that leaves the number of pages alone.
const std::function<void(Walk&)> samePages = [](Walk& w) {
    EXPECT_EQ(livePages(w), w.pageBefore);
    EXPECT_FALSE(w.form->IsModified());
};

// Rows that replace the shown book or bring outside text into it. Those that press Ok prepare
// their input file in the start or name a shipped one; those that cancel check that the book in
// the window is still the same.
std::vector<EffectRow> newAndOpenRows()
{
    // The path is known only once a Walk exists, while the function that answers the dialog
    // receives just the dialog. The start therefore writes the path into a shared string and the
    // answer reads it; the lambdas hold copies of the pointer, so the string outlives this
    // function.
    auto note = std::make_shared<QString>();
    auto folder = std::make_shared<QString>();
    // The last candidate folder is taken as the shipped one. The save-as-template row below
    // expects the first candidate to be the user's own, so the order of the candidates matters to
    // both.
    const auto shippedTemplate = [] {
        return DataFolderCandidates("quorin", "HypTemplates").back() / "Presentazione.xbk";
    };
    return {
        dialogRow<TFNewHyp>(
            "Nuovoda1", "Ok on a shipped template: an untitled book with the template's pages",
            [](Walk&) {},
            [](TFNewHyp& d) {
                // The template tab is brought to the front, the file name set, the search run and
                // the tab refreshed, in that order, before Ok is clicked.
                d.PageControl1->setCurrentWidget(d.TSmodel);
                d.Modelli->EditFile->setText(QStringLiteral("Presentazione.xbk"));
                d.Modelli->Search();
                d.UpdateTemplateTab();
                QTest::mouseClick(d.BOk, Qt::LeftButton);
            },
            [shippedTemplate](Walk& w) {
                // The template is loaded a second time on its own, so the expected page count
                // comes from the file and the row holds when the template gains or loses pages.
                TXBKset shipped;
                ASSERT_TRUE(shipped.LoadFromFile(shippedTemplate()));
                EXPECT_EQ(w.form->currentFile(), fs::path(writer::kUntitled));
                EXPECT_EQ(doc(w).ObjectCount(testoHtml), shipped.ObjectCount(testoHtml));
                // A book just made from a template counts as unchanged, although it has no file of
                // its own yet.
                EXPECT_FALSE(w.form->IsModified());
            },
            true),
        dialogRow<TFNewHyp>(
            "Nuovoda1", "Cancel: the shown book stays", [](Walk&) {}, [](TFNewHyp& d) { d.BAnnulla->click(); },
            [](Walk& w) { EXPECT_EQ(w.form->currentFile(), w.book); }, true),
        dialogRow<TFimp>(
            "Importa1", "Ok on a text file: it becomes a page of the book",
            [note](Walk& w) {
                // Counted before the dialog opens, so that the check can expect exactly one page
                // more.
                countPages(w);
                const fs::path file = w.config.folder() / "nota.txt";
                // The stream is a temporary, destroyed at the end of the statement, so the text is
                // flushed and the file closed before the dialog reads it.
                std::ofstream(file) << "Una nota importata.\n";
                *note = qpath(file);
            },
            [note](TFimp& d) {
                d.AddFile(*note);
                d.BOk->click();
            },
            [](Walk& w) {
                EXPECT_EQ(livePages(w), w.pageBefore + 1);
                EXPECT_TRUE(w.form->IsModified());
            }),
        dialogRow<TFimp>("Importa1", "Cancel: no page is added", countPages, [](TFimp& d) { d.BAnnulla->click(); },
                         samePages),
        dialogRow<TFTrovaFile>(
            "Trovafile1", "Ok on the book found in a folder: it is opened",
            [folder](Walk& w) { *folder = qpath(otherBook(w, "trova").parent_path()); },
            [folder](TFTrovaFile& d) {
                d.SetFolder(*folder);
                d.SetSingleFile(QStringLiteral("*.xbk"));
                d.BCercaClick();
                // The search button's caption serves as the sign that the search is over.
                auto& cerca = *d.findChild<QPushButton*>(QStringLiteral("BCerca"));
                // Waits until the caption reads "&Cerca" again, pumping events meanwhile. The
                // limit of 500 rounds makes a search that does not end fail the row instead of
                // hanging the test; a search already over skips the loop.
                for (int i = 0; i < 500 && cerca.text() != QStringLiteral("&Cerca"); ++i)
                    pump(2);
                // The folder was given a single .xbk file, so the first hit is the copy. With no
                // hit there is nothing to select, the shown book stays and the check fails.
                d.findChild<QListWidget*>(QStringLiteral("ListBox1"))->setCurrentRow(0);
                d.findChild<QPushButton*>(QStringLiteral("BApri"))->click();
            },
            [](Walk& w) {
                // Canonical paths let two spellings of one file compare equal, for instance when
                // the temporary folder is reached through a symbolic link.
                EXPECT_EQ(fs::canonical(w.form->currentFile()), fs::canonical(w.config.folder() / "trova" / "altro.xbk"));
            }),
        dialogRow<TFTrovaFile>(
            "Trovafile1", "Closed: the shown book stays", [](Walk&) {},
            [](TFTrovaFile& d) { d.findChild<QPushButton*>(QStringLiteral("BChiudi"))->click(); },
            [](Walk& w) { EXPECT_EQ(w.form->currentFile(), w.book); }),
    };
}

// Rows that add, paste, delete or list pages. Page counts are compared through livePages, and
// values that pass between a start, a dialog and a check travel in the shared variables below.
std::vector<EffectRow> pageRows()
{
    auto other = std::make_shared<QString>();
    // Holds the current tab and the number of listed rows, which have to be read while the album
    // is open and are compared after it has closed. The starting -1 values match neither
    // expectation, so a dialog that did not run fails the check.
    auto album = std::make_shared<std::pair<int, int>>(-1, -1);
    // The reference of the page to delete, looked up in the start and used by the album's answer
    // to select it.
    auto ref = std::make_shared<std::int32_t>(-1);
    return {
        dialogRow<TFCollega>(
            "Nuovapagina2", "Ok on a blank page: a page is added and shown",
            [](Walk& w) {
                // The text page is shown first, so that a different page number afterwards proves
                // that the window moved to another page.
                w.show(w.textPage);
                countPages(w);
            },
            [](TFCollega& d) {
                d.ActivateTab(CollegaTab::Vuota);
                d.BOk->click();
            },
            [](Walk& w) {
                EXPECT_EQ(livePages(w), w.pageBefore + 1);
                EXPECT_NE(w.page(), w.textPage) << "the new page is shown";
            }),
        dialogRow<TFCollega>("Nuovapagina2", "Cancel: no page is added", countPages,
                             [](TFCollega& d) { d.BAnnulla->click(); }, samePages),
        dialogRow<TFCollega>(
            "Incollapaginada1", "Ok on a page of another book: its text is pasted into the shown page at the caret",
            [other](Walk& w) {
                // Puts the caret after the page's last character and notes the text, so whatever
                // is pasted lands behind the text already there.
                caretAtEnd(w);
                *other = qpath(otherBook(w, "altri"));
            },
            [other](TFCollega& d) {
                d.ActivateTab(CollegaTab::AltroIpertestoC);
                d.OpenFileAndPage(*other, 2);
                QTest::mouseClick(d.BOk, Qt::LeftButton);
            },
            [](Walk& w) {
                // Asks for clear growth, not just a few line ends: with 300 bytes before, the text
                // must now have more than 320. text() adds a newline per paragraph, so a handful
                // of empty paragraphs would not be enough.
                EXPECT_GT(w.text().size(), w.textBefore.size() + 20);
                // Takes the first paragraph with its newline: for "Titolo\ncorpo\n" the newline is
                // at 6 and the first seven characters are kept. text() ends each paragraph with a
                // newline, so one is found whenever the page has a paragraph.
                const std::string firstLine = w.textBefore.substr(0, w.textBefore.find('\n') + 1);
                // Searching backwards from position 0 can match only at the very start, so this is
                // a "begins with" test.
                EXPECT_EQ(w.text().rfind(firstLine, 0), 0u) << "the page's own text stays before it";
                EXPECT_TRUE(w.form->IsModified());
            }),
        dialogRow<TFCollega>("Incollapaginada1", "Cancel: the shown page stays as it was", caretAtEnd,
                             [](TFCollega& d) { d.BAnnulla->click(); },
                             [](Walk& w) {
                                 EXPECT_EQ(w.text(), w.textBefore);
                                 EXPECT_FALSE(w.form->IsModified());
                             }),
        twoDialogRow<TFalbum, TFcancella>(
            "Listapagine1", "a page chosen in the list and deleted, Ok: the book has that page no more",
            [ref](Walk& w) {
                countPages(w);
                const int page = popup::pageNamed(w, "Le tabelle");
                // pageNamed gives -1 for a name that is not in the book; stopping here keeps that
                // from being used as an index on the next line.
                ASSERT_GE(page, 0);
                *ref = doc(w).GetObject(testoHtml, page)->GetRef();
            },
            [ref](TFalbum& d) {
                // The page is selected by its reference, not by its place in the list, so the
                // order of the list does not matter.
                d.XBKListViewImg->SelectByRef(*ref);
                QTest::mouseClick(d.Bcanc, Qt::LeftButton);
                QTest::mouseClick(d.BOk, Qt::LeftButton);
            },
            [](TFcancella& d) { QTest::mouseClick(d.BOk, Qt::LeftButton); },
            [](Walk& w) {
                // Live pages are counted because a deleted page may leave its slot behind as a
                // free one. The name is looked up as well, to show that the right page went.
                EXPECT_EQ(livePages(w), w.pageBefore - 1);
                EXPECT_EQ(popup::pageNamed(w, "Le tabelle"), -1);
                EXPECT_TRUE(w.form->IsModified());
            }),
        dialogRow<TFalbum>(
            "Listapagine1", "the album opens on the book's pages, all listed; closed, the book stays",
            countPages,
            [album](TFalbum& d) {
                *album = {d.TabControl1->currentIndex(), d.XBKListViewImg->Model().rowCount()};
                d.BAnnulla->click();
            },
            [album](Walk& w) {
                EXPECT_EQ(album->first, 3);
                // The list must hold as many rows as there are live pages, so a free slot must not
                // show up in it.
                EXPECT_EQ(album->second, livePages(w));
                EXPECT_FALSE(w.form->IsModified());
            }),
    };
}

// Rows that write files. Paths for the save dialog are queued on the chooser before the item is
// triggered, and an empty queue acts as Cancel. The row that cancels the licence text still queues
// a path, so the missing package is due to the refusal and not to the lack of a file name.
std::vector<EffectRow> saveRows()
{
    return {
        {"Salvacomemodello1", "Ok: the book is written as a template that reads back with its pages",
         [](Walk& w) { w.chooser->answers.push_back(w.config.folder() / "modello.xbk"); },
         [](Walk& w) {
             EXPECT_EQ(w.chooser->asked, 1);
             // savedPages loads the file afresh and gives -1 when it cannot be read, so a broken
             // template fails here too. Both sides count slots, free ones included.
             EXPECT_EQ(savedPages(w.config.folder() / "modello.xbk"), doc(w).ObjectCount(testoHtml));
         }},
        {"Salvacomemodello1", "Cancel: nothing is written and the book keeps its name; the dialog had opened "
                              "in the user's templates folder proposing the book's file name", [](Walk&) {},
         [](Walk& w) {
             // The chooser counts a question even when it has no answer queued, so this shows that
             // the dialog was really asked for and then cancelled.
             EXPECT_EQ(w.chooser->asked, 1);
             EXPECT_EQ(w.chooser->folder, DataFolderCandidates("quorin", "HypTemplates").front());
             EXPECT_EQ(w.chooser->proposed, "esempio.xbk");
             EXPECT_FALSE(fs::exists(w.config.folder() / "modello.xbk"));
             EXPECT_EQ(w.form->currentFile(), w.book);
         }},
        withOwnDataFolder(dialogRow<writer::TFErr>(
            "SaveSFXebook1", "Ok on the licence text: the self-installing e-book is written, larger than the book",
            [](Walk& w) { w.chooser->answers.push_back(w.config.folder() / "esempio.run"); },
            [](writer::TFErr& d) { QTest::mouseClick(d.Button1(), Qt::LeftButton); },
            [](Walk& w) {
                const fs::path package = w.config.folder() / "esempio.run";
                ASSERT_TRUE(fs::exists(package));
                EXPECT_GT(fs::file_size(package), fs::file_size(w.book));
                EXPECT_TRUE(w.boxes->texts().empty());
            })),
        withOwnDataFolder(dialogRow<writer::TFErr>(
            "SaveSFXebook1", "Cancel on the licence text: no package is written",
            [](Walk& w) { w.chooser->answers.push_back(w.config.folder() / "esempio.run"); },
            [](writer::TFErr& d) { d.reject(); },
            [](Walk& w) { EXPECT_FALSE(fs::exists(w.config.folder() / "esempio.run")); })),
        {"Esporta1", "Ok: the book's pages are written as HTML files into the folder given",
         [](Walk& w) {
             // The answer is set up in the start because the dialog opens only when the item is
             // triggered afterwards. The walk can be captured by reference, as it outlives the
             // dialog.
             answer<TFexp>([&w](TFexp& d) {
                 d.Edit1->setText(qpath(w.config.folder() / "html"));
                 QTest::mouseClick(d.BOk, Qt::LeftButton);
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             int pages = 0;
             if (fs::exists(w.config.folder() / "html"))
                 for (const auto& entry : fs::recursive_directory_iterator(w.config.folder() / "html"))
                     pages += (entry.path().extension() == ".htm" || entry.path().extension() == ".html")
                         && fs::file_size(entry.path()) > 0;
             // Adds one for each non-empty HTML file at whatever depth. The extension is tested
             // before the size, so file_size is not asked about subfolders, for which it has no
             // dependable result.
             EXPECT_GE(pages, 5);
         }},
        {"Esporta1", "Cancel: nothing is written",
         [](Walk&) { answer<TFexp>([](TFexp& d) { d.BAnnulla->click(); }); },
         [](Walk& w) {
             // Without this the row would also pass if the dialog had not opened at all, since the
             // folder would be missing in that case too.
             EXPECT_TRUE(answered());
             EXPECT_FALSE(fs::exists(w.config.folder() / "html"));
         }},
    };
}

// Printing rows. Each start points the printer at a PDF file before anything can print, so the
// output lands in the row's folder and can be examined, or found missing, by the check.
std::vector<EffectRow> printRows()
{
    return {
        {"Impostastampante1", "the printer set-up window shows, titled as such; Ok keeps the PDF printer",
         [](Walk& w) {
             // printingTo only builds the step; the second pair of parentheses runs it now, before
             // the dialog opens on this printer.
             printingTo("imposta.pdf")(w);
             answer<QPrintDialog>([](QPrintDialog& d) {
                 // The title has to be checked here, while the dialog is still open.
                 EXPECT_EQ(d.windowTitle(), QStringLiteral("Imposta stampante"));
                 d.accept();
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_TRUE(w.boxes->texts().empty());
             EXPECT_EQ(printer(w).outputFormat(), QPrinter::PdfFormat);
         }},
        {"Impostamargini1", "Ok with a left margin of 31 mm: the page set-up takes it",
         [](Walk& w) {
             printingTo("margini.pdf")(w);
             answer<PaperMarginsDialog>([](PaperMarginsDialog& d) {
                 d.Left->setValue(31);
                 d.accept();
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             // The dialog takes millimetres and the page set-up keeps hundredths of them: 31 mm is
             // 31 × 100 = 3100.
             EXPECT_EQ(w.form->PageSetupDialog1().MarginLeft(), 3100);
         }},
        {"Impostamargini1", "Cancel: the left margin stays as it was",
         [](Walk& w) {
             printingTo("margini.pdf")(w);
             // Here pageBefore keeps the margin, in hundredths of a millimetre.
             w.pageBefore = w.form->PageSetupDialog1().MarginLeft();
             answer<PaperMarginsDialog>([](PaperMarginsDialog& d) {
                 // The value is changed before the refusal, so a dialog that passed its fields on
                 // without waiting for Ok would be caught.
                 d.Left->setValue(31);
                 d.reject();
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_EQ(w.form->PageSetupDialog1().MarginLeft(), w.pageBefore);
         }},
        {"FilePrintItem", "Ok on the listed contents page: it is printed into the PDF",
         [](Walk& w) {
             printingTo("stampa.pdf")(w);
             answer<TFprint>([&w](TFprint& d) {
                 // The contents page is known by its index, but the print list takes references,
                 // hence the detour through the object.
                 d.AddPageToList(doc(w).GetObject(testoHtml, doc(w).GetContentsPage())->GetRef());
                 d.BOk->click();
             });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             expectPdf(w.config.folder() / "stampa.pdf");
         }},
        {"FilePrintItem", "Cancel: nothing is printed",
         [](Walk& w) {
             // The PDF is set up even though nothing should print: a print that went ahead would
             // then create this file and fail the check.
             printingTo("stampa.pdf")(w);
             answer<TFprint>([](TFprint& d) { d.BAnnulla->click(); });
         },
         [](Walk& w) {
             EXPECT_TRUE(answered());
             EXPECT_FALSE(fs::exists(w.config.folder() / "stampa.pdf"));
         }},
        {"Stampapaginacorrente1", "the page shown is printed into the PDF",
         [](Walk& w) {
             // The item prints whatever page is shown and the row answers no dialog, so the right
             // page must be in front before the trigger.
             w.show(w.textPage);
             printingTo("corrente.pdf")(w);
         },
         [](Walk& w) { expectPdf(w.config.folder() / "corrente.pdf"); }},
        {"Stampatutte1", "every page is printed into the PDF", printingTo("tutte.pdf"),
         [](Walk& w) {
             // Its window gone, the desktop gives the main window its activation back.
             w.form->activateWindow();
             // The activation arrives as an event, so it has to be processed before the check goes
             // on.
             pump();
             expectPdf(w.config.folder() / "tutte.pdf");
             // Ten times the floor of expectPdf, because this file has to hold the whole book and
             // not a page or two.
             EXPECT_GT(fs::file_size(w.config.folder() / "tutte.pdf"), 20000u);
         }},
    };
}

// A change on the text page, so that leaving asks about it.
void changed(Walk& w)
{
    // The command acts on the shown page, so the text page is brought up first.
    w.show(w.textPage);
    w.trigger("Ancora1");
    // The exit rows make sense only if the book now counts as changed; otherwise closing would ask
    // nothing and the queued answer would go unused.
    ASSERT_TRUE(w.form->IsModified());
    // Here pageBefore keeps the size in bytes of the file on disk, taken before the window closes.
    w.pageBefore = int(fs::file_size(w.book));
}

// Rows for leaving. The reply to the save question is queued before the item is triggered. The
// walk still owns the form after its window has closed, so the checks can go on reading its
// visibility, its flag and its book.
std::vector<EffectRow> exitRows()
{
    return {
        {"FileExitItem", "an unchanged book: the window closes without a question", [](Walk&) {},
         [](Walk& w) {
             EXPECT_FALSE(w.form->isVisible());
             EXPECT_TRUE(w.boxes->texts().empty());
         }},
        {"FileExitItem", "a changed book, \"No\" to saving: the window closes and the file stays as it was",
         [](Walk& w) {
             changed(w);
             w.boxes->answer(kIdNo);
         },
         [](Walk& w) {
             EXPECT_FALSE(w.form->isVisible());
             // Exactly one question: a second one, or none, would mean that closing took another
             // path.
             EXPECT_EQ(w.boxes->texts().size(), 1u);
             EXPECT_EQ(int(fs::file_size(w.book)), w.pageBefore);
         }},
        {"FileExitItem", "a changed book, \"Sì\" to saving: the book is saved and the window closes",
         [](Walk& w) {
             changed(w);
             w.textBefore = w.text();
             w.boxes->answer(kIdYes);
         },
         [](Walk& w) {
             EXPECT_FALSE(w.form->isVisible());
             EXPECT_EQ(w.boxes->texts().size(), 1u);
             // The file is read back from disk and compared with the book still in memory, which
             // shows that the save produced a readable file.
             EXPECT_EQ(savedPages(w.book), doc(w).ObjectCount(testoHtml));
             EXPECT_FALSE(w.form->IsModified());
         }},
        {"FileExitItem", "a changed book, Cancel: the window stays with the change",
         [](Walk& w) {
             changed(w);
             w.boxes->answer(kIdCancel);
         },
         [](Walk& w) {
             // Cancel must stop the closing itself, not just the saving, and the change must still
             // be waiting to be saved.
             EXPECT_TRUE(w.form->isVisible());
             EXPECT_TRUE(w.form->IsModified());
         }},
    };
}

} // namespace

std::vector<EffectRow> FileMenuRows()
{
    std::vector<EffectRow> rows;
    // The five functions have the same signature, so they can be listed as plain pointers. Each is
    // called once, and its rows are moved out of the temporary vector, which lives until the inner
    // loop ends.
    for (auto part : {newAndOpenRows, pageRows, saveRows, printRows, exitRows})
        for (EffectRow& row : part())
            rows.push_back(std::move(row));
    return rows;
}

namespace {

// Items of File and Modifica that no row walks, each with the reason.
const EffectException kFileEditExceptions[] = {
    {"EditRedoItem", "hidden and with no command: the author never reaches it"},
};

// Guards completeness: an item added to these menus or their submenus fails here until it gets a
// row or a reason. The rows are only built and their names compared; their starts and checks are
// not run.
TEST(EffectWalk, EveryItemOfFileAndEditHasARowOrAReason)
{
    // Rows are gathered from all families, because an item of these two menus may be walked by a
    // family other than FileMenuRows.
    std::vector<EffectRow> rows;
    for (const RowFamily& family : Families())
        for (EffectRow& row : family.rows())
            rows.push_back(std::move(row));
    // The string_view makes this a comparison of the text; two plain char pointers would compare
    // addresses.
    const auto hasRow = [&](std::string_view item) {
        return std::any_of(rows.begin(), rows.end(), [&](const EffectRow& r) { return item == r.item; });
    };
    const auto hasReason = [](std::string_view item) {
        return std::any_of(std::begin(kFileEditExceptions), std::end(kFileEditExceptions),
                           [&](const EffectException& e) { return item == e.item; });
    };
    // Submenus are walked with their menu.
    for (const CommandEntry* entry : ItemsOfMenus({"FileMenu", "EditMenu"}))
        EXPECT_TRUE(hasRow(entry->name) || hasReason(entry->name)) << entry->parent << " > " << entry->name;
    // The reverse test keeps the list of exceptions from going stale: once an item gets a row, its
    // entry has to be removed.
    for (const EffectException& e : kFileEditExceptions)
        EXPECT_FALSE(hasRow(e.item)) << e.item << " has a row and a reason";
}

} // namespace

} // namespace kq::effectwalk
