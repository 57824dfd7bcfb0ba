// Effect-walk rows for Inserisci and its sub-menus, with the matching
// toolbar buttons: each insert answered in its own dialog and found at the
// caret, or nothing put after Cancel.
#include "tests/writer/EffectWalkInsertFormat.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TMyyTable.h"
#include "model/ObjectRef.h"
#include "model/qt/TXBKListView.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/exchange/TFimp.h"
#include "writer/dialogs/images/TFInsSym.h"
#include "writer/dialogs/images/TFimmagini.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TFLinkAction.h"
#include "writer/dialogs/objects/TFFloat.h"
#include "writer/dialogs/objects/TFcommenti.h"
#include "writer/dialogs/objects/TFmultimedia.h"
#include "writer/dialogs/pages/TFindice.h"
#include "writer/dialogs/tables/TFnewTab.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <fstream>

namespace kq::effectwalk::insertformat {

namespace {

// Ok on a text file written at the start: it becomes a page of the book.
EffectRow importRow()
{
    // The path can only be formed once the start step has a Walk and its folder, while the
    // dialog's steps are given the dialog alone. Both lambdas hold the same shared string, which
    // outlives this function and carries the path from one to the other.
    auto file = std::make_shared<QString>();
    return dialogRow<TFimp>(
        "Filesditesto1", "Ok on a text file: it becomes a page of the book",
        [file](Walk& w) {
            // The page count is taken before the dialog opens, so the check can ask for exactly
            // one page more.
            w.pageBefore = doc(w).ObjectCount(testoHtml);
            const fs::path note = w.config.folder() / "nota.txt";
            // The unnamed stream is destroyed at the end of the statement, so the text is flushed
            // and the file closed before the dialog is given its path.
            std::ofstream(note) << "Una nota importata.\n";
            *file = QString::fromStdString(note.string());
        },
        [file](TFimp& d) {
            d.AddFile(*file);
            d.BOk->click();
        },
        [](Walk& w) { EXPECT_EQ(doc(w).ObjectCount(testoHtml), w.pageBefore + 1); });
}

// The lambdas at the top each build an Ok row from an item's name, so a menu item and its toolbar
// button go through the same steps and the same check. The Cancel rows are written once, under the
// menu item. Rows only hold functions: nothing is opened or inserted until a row's start is
// called.
std::vector<EffectRow> insertRows()
{
    // One object kind goes to both the start and the check, and the Cancel row further down pairs
    // the same kind with noneMore. A kind changed in one of these places has to change in the
    // others, or the count compares different objects.
    const auto floatingRow = [](const char* item) {
        return dialogRow<TFFloat>(
            item, "Ok: a floating frame is put at the caret", caretNoting(inputStat),
            [](TFFloat& d) { d.BOk->click(); }, oneMore(inputStat));
    };
    const auto multimediaRow = [](const char* item) {
        return dialogRow<TFmultimedia>(
            item, "Ok: a sound object is put at the caret", caretNoting(multiMedia),
            [](TFmultimedia& d) {
                // The sound page and the audio choice are expected, not set: the item itself has
                // to open the dialog in this state, because Ok is clicked with whatever is chosen
                // there.
                EXPECT_EQ(d.PageControl1->currentWidget()->objectName(), QStringLiteral("TSmulti"));
                EXPECT_TRUE(d.RBaudio->isChecked());
                d.BOk->click();
            },
            oneMore(multiMedia));
    };
    const auto pictureRow = [](const char* item) {
        return dialogRow<TFimmagini>(
            item, "Ok: the picture picked in the album is placed at the caret", caretNoting(immagineNew),
            [](TFimmagini& d) {
                // The album page is brought to the front before a picture is picked. The pick goes
                // by object reference, kind immagine and index 0, so it doesn't depend on the
                // order in which the list shows its entries.
                d.PageControl1->setCurrentWidget(d.TSinterno);
                d.XBKListViewImg->SelectByRef(MakeRef(immagine, 0));
                pump();
                d.BOk->click();
            },
            oneMore(immagineNew));
    };
    // Three rows and two columns differ on purpose in number: a dialog that swapped the two would
    // make a 2 x 3 table and fail the check.
    const auto tableRow = [](const char* item) {
        return dialogRow<TFnewTab>(
            item, "Ok: a 3 x 2 table is put at the caret",
            [](Walk& w) {
                w.show(w.textPage);
                // In the table rows pageBefore holds the number of table widgets in the editor,
                // not a page.
                w.pageBefore = int(w.form->Editor().findChildren<TMyyTable*>().size());
            },
            [](TFnewTab& d) {
                d.Erighe->SetValue(3);
                d.Ecolonne->SetValue(2);
                d.BOk->click();
            },
            [](Walk& w) {
                // Any table of the right size sets the flag, so a 3 x 2 table already on the page
                // would do. The count that follows closes that gap by asking for exactly one table
                // more than at the start.
                bool made = false;
                for (TMyyTable* t : w.form->Editor().findChildren<TMyyTable*>())
                    made = made || (t->RowCount() == 3 && t->ColumnCount() == 2);
                EXPECT_TRUE(made);
                EXPECT_EQ(int(w.form->Editor().findChildren<TMyyTable*>().size()), w.pageBefore + 1);
            });
    };
    // The link is confirmed with BokNotChange, the button that links without going to the page, so
    // the text page is still the one shown when the check looks for the link.
    const auto linkRow = [](const char* item) {
        return dialogRow<TFCollega>(
            item, "Ok on page 3 without going there: the selected words link to it", selectWords,
            [](TFCollega& d) {
                d.Pages->ShowPage(3);
                d.BokNotChange->click();
            },
            [](Walk& w) {
                // The link is read through the selection, so the words are selected again instead
                // of relying on what the dialog left selected. The link has to be the very page
                // object numbered 3, not just some link.
                selectWords(w);
                EXPECT_EQ(linkOfSelection(w), doc(w).GetObject(testoHtml, 3));
            });
    };
    // This is the same dialog as in the link rows, turned to its blank-page tab, and no words are
    // selected beforehand.
    const auto newPageRow = [](const char* item) {
        return dialogRow<TFCollega>(
            item, "Ok on a blank page: a page is added and shown",
            [](Walk& w) {
                w.show(w.textPage);
                w.pageBefore = doc(w).ObjectCount(testoHtml);
            },
            [](TFCollega& d) {
                d.ActivateTab(CollegaTab::Vuota);
                d.BOk->click();
            },
            [](Walk& w) {
                EXPECT_EQ(doc(w).ObjectCount(testoHtml), w.pageBefore + 1);
                // Pages are numbered from 0, so the old count is the number of the added page:
                // with 12 pages, 0 to 11, the new one is 12, and that is the page that must be
                // shown.
                EXPECT_EQ(w.page(), w.pageBefore);
            });
    };
    return {
        dialogRow<TFInsSym>(
            "Simbolo1", "Ok on a symbol: its character is typed at the caret",
            [](Walk& w) {
                w.show(w.textPage);
                w.textBefore = w.text();
            },
            [](TFInsSym& d) {
                // The grid starts at character 32 and has 32 columns. For 0xE9, which is 233, 233
                // - 32 = 201, so the row is 201 / 32 = 6 and the column 201 % 32 = 9.
                d.StringGrid1->setCurrentCell((0xE9 - 32) / 32, (0xE9 - 32) % 32);
                d.Button2->click();
            },
            [](Walk& w) {
                EXPECT_EQ(w.text().size(), w.textBefore.size() + 1);
                // The page text holds one byte for each character, so the symbol is the single
                // byte E9 and the text grows by exactly 1. In UTF-8 the same letter would take two
                // bytes.
                EXPECT_NE(w.text().find('\xE9'), std::string::npos);
            }),
        dialogRow<TFInsSym>(
            "Simbolo1", "Cancel: nothing is typed",
            [](Walk& w) {
                w.show(w.textPage);
                w.textBefore = w.text();
            },
            [](TFInsSym& d) { d.Button1->click(); }, [](Walk& w) { EXPECT_EQ(w.text(), w.textBefore); }),
        importRow(),
        dialogRow<TFimp>(
            "Filesditesto1", "Cancel: no page is added", [](Walk& w) { w.pageBefore = doc(w).ObjectCount(testoHtml); },
            [](TFimp& d) { d.BAnnulla->click(); },
            [](Walk& w) { EXPECT_EQ(doc(w).ObjectCount(testoHtml), w.pageBefore); }),
        pictureRow("Immagine1"),
        pictureRow("ImageButton"),
        dialogRow<TFimmagini>(
            "Immagine1", "Cancel: no picture is placed", caretNoting(immagineNew),
            [](TFimmagini& d) { d.BAnnulla->click(); }, noneMore(immagineNew)),
        tableRow("Tabella1"),
        tableRow("TableButton"),
        dialogRow<TFnewTab>(
            "Tabella1", "Cancel: no table is put",
            [](Walk& w) {
                w.show(w.textPage);
                w.pageBefore = int(w.form->Editor().findChildren<TMyyTable*>().size());
            },
            [](TFnewTab& d) { d.BAnnulla->click(); },
            [](Walk& w) {
                EXPECT_EQ(int(w.form->Editor().findChildren<TMyyTable*>().size()), w.pageBefore);
                // The count shows that no table was added. This line also requires that opening
                // and cancelling the dialog doesn't mark the book as changed.
                EXPECT_FALSE(w.form->IsModified());
            }),
        floatingRow("Corniceindipendente1"),
        floatingRow("FloatingButton"),
        dialogRow<TFFloat>(
            "Corniceindipendente1", "Cancel: no floating frame is put", caretNoting(inputStat),
            [](TFFloat& d) { d.BAnnulla->click(); }, noneMore(inputStat)),
        multimediaRow("Animazione1"),
        multimediaRow("AniButton"),
        dialogRow<TFmultimedia>(
            "Animazione1", "Cancel: no sound object is put", caretNoting(multiMedia),
            [](TFmultimedia& d) { d.BAnnulla->click(); }, noneMore(multiMedia)),
        dialogRow<TFcommenti>(
            "Annotazioni1", "Ok with a note: an annotation is put at the caret", caretNoting(shortObj),
            [](TFcommenti& d) {
                // Annotations and window objects are both counted as shortObj, so the count can't
                // tell them apart. The page on which the dialog opens is what shows that this item
                // leads to annotations.
                EXPECT_EQ(d.PageControl1->currentWidget()->objectName(), QStringLiteral("TSannotazione"));
                d.Eannot->setText(QStringLiteral("Anna"));
                d.MemoAnn->setPlainText(QStringLiteral("Da rivedere"));
                d.BOk->click();
            },
            oneMore(shortObj)),
        dialogRow<TFcommenti>(
            "Annotazioni1", "Cancel: no annotation is put", caretNoting(shortObj),
            [](TFcommenti& d) { d.BAnnulla->click(); }, noneMore(shortObj)),
        dialogRow<TFcommenti>(
            "Lanciafinestre1", "Ok closing the window \"aiuto\": the window object is put at the caret",
            [](Walk& w) {
                // caretNoting returns a start function, which is called here at once with this
                // Walk. The window's name is then queued, so it is already waiting when the
                // dialog's steps cause a text to be asked for.
                caretNoting(shortObj)(w);
                w.dialogs->texts.push_back(QStringLiteral("aiuto"));
            },
            [](TFcommenti& d) {
                // The page is checked by number and by name, so the constant kWindow and the order
                // of the tabs can't drift apart unnoticed.
                EXPECT_EQ(d.PageControl1->currentIndex(), int(TFcommenti::kWindow));
                EXPECT_EQ(d.PageControl1->currentWidget()->objectName(), QStringLiteral("TSlancia"));
                d.PCfinestra->setCurrentIndex(1);
                d.CBchiudi->setChecked(true);
                d.BOk->click();
            },
            oneMore(shortObj)),
        dialogRow<TFcommenti>(
            "Lanciafinestre1", "Cancel: no window object is put", caretNoting(shortObj),
            [](TFcommenti& d) { d.BAnnulla->click(); }, noneMore(shortObj)),
        dialogRow<TFindice>(
            "Indice1", "Ok: an index of the book's pages is put after the caret paragraph",
            [](Walk& w) {
                // In the index rows pageBefore holds the number of paragraphs of the text page.
                w.show(w.textPage);
                w.pageBefore = int(w.box()->ParagraphList().size());
            },
            [](TFindice& d) { d.BOk->click(); },
            [](Walk& w) {
                // A single added paragraph is not enough, since an index has several lines: with 5
                // paragraphs at the start, 6 fails and 7 passes.
                EXPECT_GT(int(w.box()->ParagraphList().size()), w.pageBefore + 1);
                EXPECT_TRUE(w.form->IsModified());
            }),
        dialogRow<TFindice>(
            "Indice1", "Cancel: the page keeps its paragraphs",
            [](Walk& w) {
                w.show(w.textPage);
                w.pageBefore = int(w.box()->ParagraphList().size());
            },
            [](TFindice& d) { d.BAnnulla->click(); },
            [](Walk& w) { EXPECT_EQ(int(w.box()->ParagraphList().size()), w.pageBefore); }),
        {"Collegamentoautoreferente1", "the selected words become a link to the address they spell", selectWords,
         [](Walk& w) {
             // No dialog comes between here, so the selection made at the start is used as it is.
             // The ASSERT ends the check on a null link, before its kind is read.
             TXBKoggetto* made = linkOfSelection(w);
             ASSERT_TRUE(made);
             EXPECT_EQ(made->Kind(), internetLink);
         }},
        newPageRow("Nuovapagina1"),
        newPageRow("NuovaPagina"),
        dialogRow<TFCollega>(
            "Nuovapagina1", "Cancel: no page is added",
            [](Walk& w) { w.pageBefore = doc(w).ObjectCount(testoHtml); }, [](TFCollega& d) { d.BAnnulla->click(); },
            [](Walk& w) { EXPECT_EQ(doc(w).ObjectCount(testoHtml), w.pageBefore); }),
        linkRow("Collegamento1"),
        linkRow("LinkButton"),
        dialogRow<TFCollega>(
            "Collegamento1", "Cancel: the selected words get no link", selectWords,
            [](TFCollega& d) { d.BAnnulla->click(); }, [](Walk& w) { EXPECT_EQ(linkOfSelection(w), nullptr); }),
        twoDialogRow<TFLinkAction, TFCollega>(
            "Collegamentospeciale1", "Ok on a pop-up window of page 3: the selected words get a special link",
            selectWords,
            [](TFLinkAction& d) {
                // Two dialogs follow each other: this one settles the kind of link, a pop-up
                // window, and the second picks the page it opens. The second set of steps relies
                // on Ok here to bring up the page dialog.
                d.PageControl1->setCurrentWidget(d.TSfinestra);
                d.RGpopup->button(1)->click();
                d.BOk->click();
            },
            [](TFCollega& d) {
                d.Pages->ShowPage(3);
                d.BOk->click();
            },
            [](Walk& w) {
                TXBKoggetto* made = linkOfSelection(w);
                ASSERT_TRUE(made);
                EXPECT_EQ(made->Kind(), speclink);
            }),
        dialogRow<TFLinkAction>(
            "Collegamentospeciale1", "Cancel: the selected words get no link", selectWords,
            [](TFLinkAction& d) { d.BAnnulla->click(); }, [](Walk& w) { EXPECT_EQ(linkOfSelection(w), nullptr); }),
    };
}

} // namespace

// Each call builds the rows anew, so the path shared inside the import row belongs to one set of
// rows and isn't carried over to another.
std::vector<EffectRow> InsertRows() { return insertRows(); }

} // namespace kq::effectwalk::insertformat
