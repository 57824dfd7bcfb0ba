// Effect-walk rows for Inserisci and Formato, their sub-menus (Funzioni di
// pagina, Tabella, Immagine) and the toolbar buttons and boxes that format
// and insert. Dialogs are the program's own, answered once they show.
#include "tests/writer/EffectWalk.h"

#include "components/qt/CommandTable.h"
#include "components/qt/TFColorComboBox.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKParaAttributes.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyZona.h"
#include "model/ObjectRecord.h"
#include "model/ObjectRef.h"
#include "model/TableCellBackgrounds.h"
#include "model/qt/TXBKListView.h"
#include "model/uConvert.h"
#include "tests/support/WhenModalShows.h"
#include "writer/MainMenus.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/exchange/TFimp.h"
#include "writer/dialogs/images/TFInsSym.h"
#include "writer/dialogs/images/TFPropImm.h"
#include "writer/dialogs/images/TFeditImg.h"
#include "writer/dialogs/images/TFimmagini.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TFLinkAction.h"
#include "writer/dialogs/objects/TFFloat.h"
#include "writer/dialogs/objects/TFcommenti.h"
#include "writer/dialogs/objects/TFmultimedia.h"
#include "writer/dialogs/pages/TFindice.h"
#include "writer/dialogs/pages/TFpropCorn.h"
#include "writer/dialogs/pages/TFpropTesto.h"
#include "writer/dialogs/styles/TFstili.h"
#include "writer/dialogs/tables/TFaggInTab.h"
#include "writer/dialogs/tables/TFnewTab.h"
#include "writer/dialogs/tables/TFtabelle.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>

namespace kq::effectwalk {

namespace {

constexpr std::uint8_t kBold = 1;
constexpr std::uint8_t kItalic = 2;

TXBKset& doc(Walk& w) { return w.form->mainXBKset(); }
std::size_t undoSteps(Walk& w) { return DocumentUndo::Of(doc(w)).List().Count(); }

// The first words of the text page selected.
void selectWords(Walk& w)
{
    w.show(w.textPage);
    TXBKbox* b = w.box();
    TXBKPos from = b->TextStartPos(), to = from;
    to.character += 4;
    b->SetSelection(from, to);
    w.form->Editor().SelectionChanged(b);
}

// The text attributes of the main box's selection, read afresh.
TXBKTextAttributes& chars(Walk& w)
{
    w.form->Editor().SelectionChanged(w.box());
    return *w.form->Editor().TextAttributes();
}
TXBKParaAttributes& para(Walk& w)
{
    w.form->Editor().SelectionChanged(w.box());
    return *w.form->Editor().ParaAttributes();
}

// The caret in the contents page's third paragraph, a "Corpo testo" one.
void caretInBody(Walk& w)
{
    w.show(doc(w).GetContentsPage());
    w.box()->SetSelection(TXBKPos {2, 0, 0}, TXBKPos {2, 0, 0});
    w.form->Editor().SelectionChanged(w.box());
    ASSERT_EQ(para(w).GetStyleName(), "Corpo testo");
}
// The first words of that paragraph, in plain letters, selected.
void selectBodyWords(Walk& w)
{
    caretInBody(w);
    w.box()->SetSelection(TXBKPos {2, 0, 0}, TXBKPos {2, 0, 4});
    w.form->Editor().SelectionChanged(w.box());
}
std::int32_t bodyFontSize(Walk& w) { return doc(w).FindStyle("Corpo testo")->Record().Style().FontSize(); }

// The example's 3 x 4 table, shown, with a cell of it active.
TMyyTable* table(Walk& w)
{
    for (TMyyTable* t : w.form->Editor().findChildren<TMyyTable*>())
        if (t->RowCount() >= 2)
            return t;
    return nullptr;
}
void cellOfTable(Walk& w, int row = 1, int column = 1)
{
    for (int page = 0; page < doc(w).ObjectCount(testoHtml) && !table(w); ++page)
        w.show(page);
    TMyyTable* t = table(w);
    ASSERT_TRUE(t);
    TXBKbox* cell = t->GetCell(row, column);
    cell->setFocus();
    w.form->Editor().SelectionChanged(cell);
    pump();
    w.pageBefore = t->RowCount() * 100 + t->ColumnCount();
}
int tableShape(Walk& w) { return table(w) ? table(w)->RowCount() * 100 + table(w)->ColumnCount() : -1; }

// A row whose item opens the modal window W: act answers it; the check
// also asks that it came.
template <class W>
EffectRow dialogRow(const char* item, const char* effect, std::function<void(Walk&)> start,
                    std::function<void(W&)> act, std::function<void(Walk&)> check)
{
    auto answer = std::make_shared<std::optional<test::WhenModalShows<W>>>();
    return {item, effect,
            [start, act, answer](Walk& w) {
                start(w);
                answer->emplace(act);
            },
            [check, answer](Walk& w) {
                const bool came = *answer && (*answer)->came();
                answer->reset();
                EXPECT_TRUE(came) << "no dialog";
                check(w);
            }};
}

// The font dialog's Ok with 20 points: the selected words take the size.
EffectRow fontDialog(const char* item)
{
    return dialogRow<QFontDialog>(
        item, "Ok with 20 points: the selected words take the size", selectWords,
        [](QFontDialog& d) {
            QFont bigger = d.currentFont();
            bigger.setPointSize(20);
            d.setCurrentFont(bigger);
            d.accept();
        },
        [](Walk& w) { EXPECT_EQ(chars(w).GetSize(), 20); });
}

std::vector<EffectRow> characterRows()
{
    // A style bit of the selected words switched on by the item.
    const auto styleBit = [](const char* item, std::uint8_t bit) -> EffectRow {
        return {item, "the selected plain words take the style", [bit](Walk& w) {
                    selectBodyWords(w);
                    ASSERT_EQ(chars(w).GetStyle() & bit, 0);
                },
                [bit](Walk& w) {
                    EXPECT_EQ(chars(w).GetStyle() & bit, bit);
                    EXPECT_TRUE(w.form->IsModified());
                }};
    };
    const auto position = [](const char* item, std::uint8_t from, std::uint8_t want) -> EffectRow {
        return {item, "the selected words move to the line's place the item names",
                [from](Walk& w) {
                    selectWords(w);
                    if (from == 2)
                        w.trigger("Apice1");
                    ASSERT_EQ(chars(w).GetPosition(), from);
                },
                [want](Walk& w) { EXPECT_EQ(chars(w).GetPosition(), want); }};
    };
    return {
        styleBit("BoldButton", kBold),
        styleBit("ItalicButton", kItalic),
        position("Apice1", 0, 2),
        position("Pedice1", 0, 1),
        position("Normale1", 2, 0),
        fontDialog("Carattere1"),
        fontDialog("FontButton"),
        dialogRow<QFontDialog>(
            "Carattere1", "Cancel: the selected words keep their size",
            [](Walk& w) {
                selectWords(w);
                w.pageBefore = chars(w).GetSize();
            },
            [](QFontDialog& d) {
                QFont bigger = d.currentFont();
                bigger.setPointSize(20);
                d.setCurrentFont(bigger);
                d.reject();
            },
            [](Walk& w) { EXPECT_EQ(chars(w).GetSize(), w.pageBefore); }),
    };
}

std::vector<EffectRow> paragraphRows()
{
    const auto align = [](const char* item, std::uint8_t from, std::uint8_t want) -> EffectRow {
        return {item, "the caret's paragraph is aligned as the button says",
                [from](Walk& w) {
                    caretInBody(w);
                    para(w).SetAlignment(from);
                    w.form->UpdateTextInterface();
                },
                [want](Walk& w) { EXPECT_EQ(para(w).GetAlignment(), want); }};
    };
    const auto list = [](const char* item, std::uint8_t want) -> EffectRow {
        return {item, "the caret's paragraph becomes a list item of the button's kind",
                [](Walk& w) {
                    caretInBody(w);
                    ASSERT_EQ(para(w).GetNumbering(), 0);
                },
                [want](Walk& w) { EXPECT_EQ(para(w).GetNumbering(), want); }};
    };
    return {
        align("LeftAlign", 2, 0),
        align("CenterAlign", 0, 2),
        align("RightAlign", 0, 1),
        list("BulletsButton", 10),
        list("NumberButton", 6),
        {"AumentaRientroButton", "the caret's paragraph moves 10 mm to the right",
         [](Walk& w) {
             caretInBody(w);
             para(w).SetUnits(UnitMillimeter);
             para(w).SetMarginLeft(5);
         },
         [](Walk& w) { EXPECT_NEAR(para(w).GetMarginLeft(), 15, 0.3); }},
        {"RiduciRientroButton", "the caret's paragraph moves 10 mm to the left",
         [](Walk& w) {
             caretInBody(w);
             para(w).SetUnits(UnitMillimeter);
             para(w).SetMarginLeft(25);
         },
         [](Walk& w) { EXPECT_NEAR(para(w).GetMarginLeft(), 15, 0.3); }},
    };
}

std::vector<EffectRow> styleRows()
{
    const auto editCaretStyle = [](const char* item) {
        return dialogRow<TFstili>(
            item, "Ok: the caret paragraph's style is edited (its font size set)", caretInBody,
            [](TFstili& d) {
                d.FontSize->SetValue(17);
                d.BOk->click();
            },
            [](Walk& w) { EXPECT_EQ(bodyFontSize(w), 17); });
    };
    return {
        dialogRow<TFstili>(
            "Stili1", "Ok: the style list opens on the caret's style and the change is stored", caretInBody,
            [](TFstili& d) {
                EXPECT_EQ(d.XBKstili->SelectedObject(), d.StileDaMod);
                d.FontSize->SetValue(17);
                d.BOk->click();
            },
            [](Walk& w) { EXPECT_EQ(bodyFontSize(w), 17); }),
        dialogRow<TFstili>(
            "Stili1", "Cancel: the styles stay as they were", caretInBody,
            [](TFstili& d) {
                d.FontSize->SetValue(17);
                d.BAnnulla->click();
            },
            [](Walk& w) { EXPECT_EQ(bodyFontSize(w), 12); }),
        editCaretStyle("Stileparagrafo1"),
        editCaretStyle("StyleParButton"),
        dialogRow<TFstili>(
            "Stileparagrafo1", "Cancel: the caret's style stays as it was", caretInBody,
            [](TFstili& d) {
                d.FontSize->SetValue(17);
                d.BAnnulla->click();
            },
            [](Walk& w) { EXPECT_EQ(bodyFontSize(w), 12); }),
        dialogRow<TFstili>(
            "Nuovostile1", "Ok: a style \"Nuovo stile 0\" is made", caretInBody, [](TFstili& d) { d.BOk->click(); },
            [](Walk& w) { EXPECT_TRUE(doc(w).FindStyle("Nuovo stile 0")); }),
        dialogRow<TFstili>(
            "Nuovostile1", "Cancel: no style is made", caretInBody, [](TFstili& d) { d.BAnnulla->click(); },
            [](Walk& w) { EXPECT_FALSE(doc(w).FindStyle("Nuovo stile 0")); }),
        {"Riformatta1", "bold words of a paragraph go back to their style's font",
         [](Walk& w) {
             caretInBody(w);
             TXBKbox* b = w.box();
             b->SetSelection(TXBKPos {2, 0, 0}, TXBKPos {2, 0, 3});
             w.form->Editor().SelectionChanged(b);
             w.trigger("BoldButton");
             ASSERT_EQ(chars(w).GetStyle() & kBold, kBold);
         },
         [](Walk& w) { EXPECT_EQ(chars(w).GetStyle() & kBold, 0); }},
    };
}

// Ok on a blue background for the selected cell's row: the row takes it.
EffectRow tablePropertiesRow(const char* item)
{
    return dialogRow<TFtabelle>(
            item, "Ok: the selected cell's row takes the background chosen",
            [](Walk& w) {
                cellOfTable(w);
                w.dialogs->colours.push_back(QColor(0, 0, 255));
            },
            [](TFtabelle& d) {
                d.PageControl1->setCurrentWidget(d.TScasella);
                d.BColoreSfondoC->click();
                d.RGapplica->SetItemIndex(2);
                d.BOk->click();
            },
            [](Walk& w) {
                const std::vector<std::int32_t> words = ReadCellBackgrounds(*table(w)->GetTableObject());
                const std::size_t columns = std::size_t(table(w)->ColumnCount());
                ASSERT_GE(words.size(), 2 * columns);
                for (std::size_t c = 0; c < columns; ++c)
                    EXPECT_EQ(words[columns + c], 0xFF0000) << c;
            });
}

std::vector<EffectRow> tableRows()
{
    const auto shape = [](const char* item, const char* effect, int change) -> EffectRow {
        return {item, effect, [](Walk& w) { cellOfTable(w); },
                [change](Walk& w) { EXPECT_EQ(tableShape(w), w.pageBefore + change); }};
    };
    return {
        tablePropertiesRow("Propriet1"),
        tablePropertiesRow("TableProp"),
        dialogRow<TFtabelle>(
            "Propriet1", "Cancel: the table stays as it was",
            [](Walk& w) {
                cellOfTable(w);
                w.dialogs->colours.push_back(QColor(0, 0, 255));
                w.pageBefore = int(undoSteps(w));
            },
            [](TFtabelle& d) {
                d.PageControl1->setCurrentWidget(d.TScasella);
                d.BColoreSfondoC->click();
                d.BAnnulla->click();
            },
            [](Walk& w) {
                EXPECT_EQ(int(undoSteps(w)), w.pageBefore);
                EXPECT_FALSE(w.form->IsModified());
            }),
        shape("Aggiungiriga2", "a row is added to the table", 100),
        shape("Eliminariga2", "the cell's row leaves the table", -100),
        shape("Aggiungicolonna2", "a column is added to the table", 1),
        shape("Eliminacolonna2", "the cell's column leaves the table", -1),
        shape("AddRow", "a row is added to the table", 100),
        shape("CancRiga", "the cell's row leaves the table", -100),
        shape("AddCol", "a column is added to the table", 1),
        shape("CancColonna", "the cell's column leaves the table", -1),
        dialogRow<TFaggInTab>(
            "Aggiungi3", "Ok: two rows are added after the cell's", [](Walk& w) { cellOfTable(w); },
            [](TFaggInTab& d) {
                d.Enum->SetValue(2);
                d.BOk->click();
            },
            [](Walk& w) { EXPECT_EQ(tableShape(w), w.pageBefore + 200); }),
        dialogRow<TFaggInTab>(
            "BaggInTab", "Ok: three columns are added after the cell's", [](Walk& w) { cellOfTable(w); },
            [](TFaggInTab& d) {
                d.RGtipo->Item(1)->click();
                d.Enum->SetValue(3);
                d.BOk->click();
            },
            [](Walk& w) { EXPECT_EQ(tableShape(w), w.pageBefore + 3); }),
        dialogRow<TFaggInTab>(
            "Aggiungi3", "Cancel: the table keeps its rows and columns", [](Walk& w) { cellOfTable(w); },
            [](TFaggInTab& d) { d.BAnnulla->click(); },
            [](Walk& w) { EXPECT_EQ(tableShape(w), w.pageBefore); }),
        {"Selezionatabella2", "the table is selected in its page's text",
         [](Walk& w) { cellOfTable(w); },
         [](Walk& w) {
             ASSERT_TRUE(selectionActive(w));
             EXPECT_EQ(w.form->Editor().ActiveControl(), w.box());
         }},
        {"Selezionatutto4", "the cell's whole text is selected",
         [](Walk& w) { cellOfTable(w); },
         [](Walk& w) {
             auto* cell = qobject_cast<TXBKbox*>(w.form->Editor().ActiveControl());
             ASSERT_TRUE(cell);
             EXPECT_NE(cell, w.box());
             EXPECT_TRUE(cell->Selection().selectionActive);
         }},
    };
}


// A row whose item opens W1 and, from it, W2; each answered as it shows.
template <class W1, class W2>
EffectRow twoDialogRow(const char* item, const char* effect, std::function<void(Walk&)> start,
                       std::function<void(W1&)> first, std::function<void(W2&)> second,
                       std::function<void(Walk&)> check)
{
    auto one = std::make_shared<std::optional<test::WhenModalShows<W1>>>();
    auto two = std::make_shared<std::optional<test::WhenModalShows<W2>>>();
    return {item, effect,
            [start, first, second, one, two](Walk& w) {
                start(w);
                one->emplace(first);
                two->emplace(second);
            },
            [check, one, two](Walk& w) {
                const bool came = *one && (*one)->came() && *two && (*two)->came();
                one->reset();
                two->reset();
                EXPECT_TRUE(came) << "a dialog did not show";
                check(w);
            }};
}

// The embedded objects of the main box of a kind.
int embeddedOf(Walk& w, std::uint8_t kind)
{
    int n = 0;
    if (TXBKbox* b = w.box())
        for (const auto& p : b->ParagraphList())
            for (const EmbeddedObject* o : p->objects)
                n += o && o->Object() && o->Object()->Kind() == kind ? 1 : 0;
    return n;
}

// The caret in the text page, the count of the kind noted.
std::function<void(Walk&)> caretNoting(std::uint8_t kind)
{
    return [kind](Walk& w) {
        w.show(w.textPage);
        w.pageBefore = embeddedOf(w, kind);
    };
}
std::function<void(Walk&)> oneMore(std::uint8_t kind)
{
    return [kind](Walk& w) {
        EXPECT_EQ(embeddedOf(w, kind), w.pageBefore + 1);
        EXPECT_TRUE(w.form->IsModified());
    };
}
std::function<void(Walk&)> noneMore(std::uint8_t kind)
{
    return [kind](Walk& w) {
        EXPECT_EQ(embeddedOf(w, kind), w.pageBefore);
        EXPECT_FALSE(w.form->IsModified());
    };
}

TXBKoggetto* linkOfSelection(Walk& w) { return w.box()->GetTextAttributes()->GetLink(); }

// One character of the contents page that carries a link, selected.
void onLink(Walk& w)
{
    w.show(doc(w).GetContentsPage());
    TXBKbox* b = w.box();
    const auto& paragraphs = b->ParagraphList();
    for (std::int32_t p = 0; p < std::int32_t(paragraphs.size()); ++p)
        for (std::int32_t c = 0; c + 1 < std::int32_t(paragraphs[std::size_t(p)]->text.size()); ++c) {
            b->SetSelection(TXBKPos {p, 0, c}, TXBKPos {p, 0, c + 1});
            w.form->Editor().SelectionChanged(b);
            if (TXBKoggetto* link = linkOfSelection(w); link && link->Kind() == testoHtml) {
                w.pageBefore = w.page();
                return;
            }
        }
    FAIL() << "no linked word on the contents page";
}

TXBKoggetto* shownPage(Walk& w) { return w.form->Editor().MainPageView()->PageObject(); }

// Ok on a text file written at the start: it becomes a page of the book.
EffectRow importRow()
{
    auto file = std::make_shared<QString>();
    return dialogRow<TFimp>(
        "Filesditesto1", "Ok on a text file: it becomes a page of the book",
        [file](Walk& w) {
            w.pageBefore = doc(w).ObjectCount(testoHtml);
            const fs::path note = w.config.folder() / "nota.txt";
            std::ofstream(note) << "Una nota importata.\n";
            *file = QString::fromStdString(note.string());
        },
        [file](TFimp& d) {
            d.AddFile(*file);
            d.BOk->click();
        },
        [](Walk& w) { EXPECT_EQ(doc(w).ObjectCount(testoHtml), w.pageBefore + 1); });
}

std::vector<EffectRow> insertRows()
{
    const auto floatingRow = [](const char* item) {
        return dialogRow<TFFloat>(
            item, "Ok: a floating frame is put at the caret", caretNoting(inputStat),
            [](TFFloat& d) { d.BOk->click(); }, oneMore(inputStat));
    };
    const auto multimediaRow = [](const char* item) {
        return dialogRow<TFmultimedia>(
            item, "Ok: a sound object is put at the caret", caretNoting(multiMedia),
            [](TFmultimedia& d) {
                EXPECT_TRUE(d.RBaudio->isChecked());
                d.BOk->click();
            },
            oneMore(multiMedia));
    };
    const auto pictureRow = [](const char* item) {
        return dialogRow<TFimmagini>(
            item, "Ok: the picture picked in the album is placed at the caret", caretNoting(immagineNew),
            [](TFimmagini& d) {
                d.PageControl1->setCurrentWidget(d.TSinterno);
                d.XBKListViewImg->SelectByRef(MakeRef(immagine, 0));
                pump();
                d.BOk->click();
            },
            oneMore(immagineNew));
    };
    const auto tableRow = [](const char* item) {
        return dialogRow<TFnewTab>(
            item, "Ok: a 3 x 2 table is put at the caret",
            [](Walk& w) {
                w.show(w.textPage);
                w.pageBefore = int(w.form->Editor().findChildren<TMyyTable*>().size());
            },
            [](TFnewTab& d) {
                d.Erighe->SetValue(3);
                d.Ecolonne->SetValue(2);
                d.BOk->click();
            },
            [](Walk& w) {
                bool made = false;
                for (TMyyTable* t : w.form->Editor().findChildren<TMyyTable*>())
                    made = made || (t->RowCount() == 3 && t->ColumnCount() == 2);
                EXPECT_TRUE(made);
                EXPECT_EQ(int(w.form->Editor().findChildren<TMyyTable*>().size()), w.pageBefore + 1);
            });
    };
    const auto linkRow = [](const char* item) {
        return dialogRow<TFCollega>(
            item, "Ok on page 3 without going there: the selected words link to it", selectWords,
            [](TFCollega& d) {
                d.Pages->ShowPage(3);
                d.BokNotChange->click();
            },
            [](Walk& w) {
                w.show(w.textPage);
                TXBKbox* b = w.box();
                TXBKPos from = b->TextStartPos(), to = from;
                to.character += 4;
                b->SetSelection(from, to);
                w.form->Editor().SelectionChanged(b);
                EXPECT_EQ(linkOfSelection(w), doc(w).GetObject(testoHtml, 3));
            });
    };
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
                d.StringGrid1->setCurrentCell((0xE9 - 32) / 32, (0xE9 - 32) % 32);
                d.Button2->click();
            },
            [](Walk& w) {
                EXPECT_EQ(w.text().size(), w.textBefore.size() + 1);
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
                caretNoting(shortObj)(w);
                w.dialogs->texts.push_back(QStringLiteral("aiuto"));
            },
            [](TFcommenti& d) {
                EXPECT_EQ(d.PageControl1->currentIndex(), int(TFcommenti::kWindow));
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
                w.show(w.textPage);
                w.pageBefore = int(w.box()->ParagraphList().size());
            },
            [](TFindice& d) { d.BOk->click(); },
            [](Walk& w) {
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

// The page-properties openers: each opens the dialog on its own tab.
std::vector<EffectRow> pagePropertyRows()
{
    const auto opensOn = [](const char* item, QWidget* TFpropTesto::*tab) {
        return dialogRow<TFpropTesto>(
            item, "the page properties open on the item's tab; Cancel keeps the page",
            [](Walk& w) {
                w.show(w.textPage);
                w.textBefore = shownPage(w)->Record().Page().Title();
            },
            [tab](TFpropTesto& d) {
                EXPECT_EQ(d.PageControl1->currentWidget(), d.*tab);
                d.reject();
            },
            [](Walk& w) { EXPECT_EQ(shownPage(w)->Record().Page().Title(), w.textBefore); });
    };
    const auto retitle = [](const char* item) {
        return dialogRow<TFpropTesto>(
            item, "Ok with a new title: the page is so titled", [](Walk& w) { w.show(w.textPage); },
            [](TFpropTesto& d) {
                EXPECT_EQ(d.PageControl1->currentWidget(), d.TSprop);
                d.EditTit->setText(QStringLiteral("Titolo nuovo"));
                d.findChild<QPushButton*>(QStringLiteral("BOk"))->click();
            },
            [](Walk& w) { EXPECT_EQ(shownPage(w)->Record().Page().Title(), "Titolo nuovo"); });
    };
    return {
        retitle("Proprietpagina3"),
        retitle("BpropPagina"),
        opensOn("Proprietpagina3", &TFpropTesto::TSprop),
        opensOn("Diapositive1", &TFpropTesto::TSaltro),
        opensOn("Meta1", &TFpropTesto::TSjavaScript),
        opensOn("Adiniziopagina1", &TFpropTesto::TSjavaScript),
        opensOn("Testataepidipagina1", &TFpropTesto::TShead),
        dialogRow<TFpropTesto>(
            "Testataepidipagina1", "Ok on \"nessuna\" header: the page shows none", [](Walk& w) { w.show(w.textPage); },
            [](TFpropTesto& d) {
                d.RGhead->button(0)->click();
                d.findChild<QPushButton*>(QStringLiteral("BOk"))->click();
            },
            [](Walk& w) { EXPECT_EQ(shownPage(w)->Record().Page().HeaderPage(), -2); }),
        dialogRow<TFpropTesto>(
            "Diapositive1", "Ok with 7 seconds: the page's slide delay is 7", [](Walk& w) { w.show(w.textPage); },
            [](TFpropTesto& d) {
                d.Ecambia->SetValue(7);
                d.findChild<QPushButton*>(QStringLiteral("BOk"))->click();
            },
            [](Walk& w) { EXPECT_EQ(shownPage(w)->Record().Page().SlideDelay(), 7); }),
    };
}

// The example's logo on the cover, selected.
TMyyImage* logo(Walk& w)
{
    const QList<TMyyImage*> views = w.form->Editor().MainPageView()->findChildren<TMyyImage*>();
    return views.isEmpty() ? nullptr : views.front();
}
void selectLogo(Walk& w)
{
    w.show(doc(w).GetCoverPage());
    TMyyImage* image = logo(w);
    ASSERT_TRUE(image);
    image->setFocus();
    w.form->Editor().SelectionChanged(image);
    pump();
    w.pageBefore = image->width();
}

// Two zones on the picture, one of them selected and moved in their order.
EffectRow zoneOrder(const char* item, int selected, bool front)
{
    auto moved = std::make_shared<QPointer<TMyyZona>>();
    return {item, front ? "the selected zone comes in front of the other" : "the selected zone goes behind the other",
            [selected, moved](Walk& w) {
                selectLogo(w);
                w.trigger("AddClickZone");
                w.trigger("AddClickZone");
                ASSERT_EQ(logo(w)->Zones().size(), 2);
                TMyyZona* zone = logo(w)->Zones()[selected];
                zone->setFocus();
                w.form->Editor().SelectionChanged(zone);
                pump();
                *moved = zone;
            },
            [front, moved](Walk& w) {
                const QList<TMyyZona*>& zones = logo(w)->Zones();
                ASSERT_EQ(zones.size(), 2);
                EXPECT_EQ(zones[front ? 1 : 0], moved->data());
            }};
}

// A zone added to the picture and selected.
void selectNewZone(Walk& w)
{
    selectLogo(w);
    w.trigger("AddClickZone");
    ASSERT_FALSE(logo(w)->Zones().isEmpty());
    TMyyZona* added = logo(w)->Zones().back();
    added->setFocus();
    w.form->Editor().SelectionChanged(added);
}

std::vector<EffectRow> imageRows()
{
    const auto zoneRow = [](const char* item) -> EffectRow {
        return {item, "a clickable zone is added to the selected picture",
                [](Walk& w) {
                    selectLogo(w);
                    w.pageBefore = int(logo(w)->Zones().size());
                },
                [](Walk& w) { EXPECT_EQ(int(logo(w)->Zones().size()), w.pageBefore + 1); }};
    };
    const auto propertiesRow = [](const char* item) {
        return dialogRow<TFPropImm>(
            item, "Ok at 50%: the selected picture is shown at half its size", selectLogo,
            [](TFPropImm& d) {
                if (!d.CBpercent->isChecked())
                    d.CBpercent->click();
                d.EditX->SetValue(50);
                d.EditY->SetValue(50);
                d.BOk->click();
            },
            [](Walk& w) { EXPECT_NEAR(logo(w)->width(), w.pageBefore / 2, 2); });
    };
    // The window only starts the outside editor on Ok: closed, it leaves the picture.
    const auto editRow = [](const char* item) {
        return dialogRow<TFeditImg>(
            item, "the picture-editing window opens on the selected picture; closed, the picture stays", selectLogo,
            [](TFeditImg& d) {
                EXPECT_EQ(d.Mode, 0);
                EXPECT_NE(d.PlacedImage, nullptr);
                d.Bannulla->click();
            },
            [](Walk& w) {
                EXPECT_EQ(logo(w)->width(), w.pageBefore);
                EXPECT_FALSE(w.form->IsModified());
            });
    };
    return {
        editRow("Edita2"),
        editRow("BEditImage"),
        propertiesRow("ProprietaImmag1"),
        propertiesRow("ImageProp"),
        dialogRow<TFPropImm>(
            "ProprietaImmag1", "Cancel: the picture keeps its size", selectLogo,
            [](TFPropImm& d) {
                d.EditX->SetValue(50);
                d.BAnnulla->click();
            },
            [](Walk& w) { EXPECT_EQ(logo(w)->width(), w.pageBefore); }),
        zoneRow("Aggiungizona1"),
        zoneRow("AddClickZone"),
        {"N501", "the selected picture is shown at half its size", selectLogo,
         [](Walk& w) { EXPECT_NEAR(logo(w)->width(), w.pageBefore / 2, 2); }},
        {"N1001", "a halved picture is shown at its whole size again",
         [](Walk& w) {
             selectLogo(w);
             const int whole = w.pageBefore;
             w.trigger("N501");
             ASSERT_LT(logo(w)->width(), whole);
             w.pageBefore = whole;
         },
         [](Walk& w) { EXPECT_NEAR(logo(w)->width(), w.pageBefore, 2); }},
        {"CancelClickZone", "the selected zone leaves the picture",
         [](Walk& w) {
             selectNewZone(w);
             w.pageBefore = int(logo(w)->Zones().size());
         },
         [](Walk& w) { EXPECT_EQ(int(logo(w)->Zones().size()), w.pageBefore - 1); }},
        {"Copertina4", "the selected picture becomes a link to the cover", selectLogo,
         [](Walk& w) {
             ASSERT_TRUE(logo(w)->LinkObject());
             EXPECT_EQ(logo(w)->LinkObject()->Kind(), speclink);
         }},
        dialogRow<TFCollega>(
            "Definiscicollegamento1", "Ok on page 3: the selected picture links to it", selectLogo,
            [](TFCollega& d) {
                d.Pages->ShowPage(3);
                d.BokNotChange->click();
            },
            [](Walk& w) { EXPECT_EQ(logo(w)->LinkObject(), doc(w).GetObject(testoHtml, 3)); }),
        dialogRow<TFCollega>(
            "Definiscicollegamento1", "Cancel: the picture gets no link", selectLogo,
            [](TFCollega& d) { d.BAnnulla->click(); }, [](Walk& w) { EXPECT_EQ(logo(w)->LinkObject(), nullptr); }),
        dialogRow<TFCollega>(
            "LinkImmagine", "Ok on page 3: the selected picture links to it", selectLogo,
            [](TFCollega& d) {
                d.Pages->ShowPage(3);
                d.BokNotChange->click();
            },
            [](Walk& w) { EXPECT_EQ(logo(w)->LinkObject(), doc(w).GetObject(testoHtml, 3)); }),
        twoDialogRow<TFLinkAction, TFCollega>(
            "Definiscicollegamentospeciale1", "Ok on a pop-up window of page 3: the picture gets a special link",
            selectLogo,
            [](TFLinkAction& d) {
                d.PageControl1->setCurrentWidget(d.TSfinestra);
                d.RGpopup->button(1)->click();
                d.BOk->click();
            },
            [](TFCollega& d) {
                d.Pages->ShowPage(3);
                d.BOk->click();
            },
            [](Walk& w) {
                ASSERT_TRUE(logo(w)->LinkObject());
                EXPECT_EQ(logo(w)->LinkObject()->Kind(), speclink);
            }),
        dialogRow<TFLinkAction>(
            "Definiscicollegamentospeciale1", "Cancel: the picture gets no link", selectLogo,
            [](TFLinkAction& d) { d.BAnnulla->click(); }, [](Walk& w) { EXPECT_EQ(logo(w)->LinkObject(), nullptr); }),
        {"Seguicollegamento2", "the picture's link is followed: its page is shown",
         [](Walk& w) {
             selectLogo(w);
             test::WhenModalShows<TFCollega> pick([](TFCollega& d) {
                 d.Pages->ShowPage(3);
                 d.BokNotChange->click();
             });
             w.trigger("Definiscicollegamento1");
             ASSERT_TRUE(pick.came());
             ASSERT_EQ(logo(w)->LinkObject(), doc(w).GetObject(testoHtml, 3));
             logo(w)->setFocus();
             w.form->Editor().SelectionChanged(logo(w));
         },
         [](Walk& w) { EXPECT_EQ(w.page(), 3); }},
        dialogRow<TFCollega>(
            "LinkZone", "Ok on page 3: the selected zone links to it", selectNewZone,
            [](TFCollega& d) {
                d.Pages->ShowPage(3);
                d.BokNotChange->click();
            },
            [](Walk& w) { EXPECT_EQ(logo(w)->Zones().back()->LinkObject(), doc(w).GetObject(testoHtml, 3)); }),
        dialogRow<TFCollega>(
            "LinkZone", "Cancel: the zone gets no link", selectNewZone, [](TFCollega& d) { d.BAnnulla->click(); },
            [](Walk& w) { EXPECT_EQ(logo(w)->Zones().back()->LinkObject(), nullptr); }),
        zoneOrder("PrimoPiano", 0, true),
        zoneOrder("SecondoPiano", 1, false),
    };
}

// Following and editing links at the caret.
std::vector<EffectRow> linkRows()
{
    return {
        {"Seguicollegamentodoppioclic1", "the link under the caret is followed: its page is shown", onLink,
         [](Walk& w) { EXPECT_NE(w.page(), w.pageBefore); }},
        dialogRow<TFLinkAction>(
            "Proprietcollegamento2", "the special link under the caret opens in its dialog",
            [](Walk& w) {
                selectWords(w);
                w.trigger("Copertina2");
                selectWords(w);
                ASSERT_TRUE(linkOfSelection(w));
            },
            [](TFLinkAction& d) { d.BAnnulla->click(); },
            [](Walk& w) {
                ASSERT_TRUE(linkOfSelection(w));
                EXPECT_EQ(linkOfSelection(w)->Kind(), speclink);
            }),
    };
}

// The frame-layout dialog, opened on the item's tab; Cancel changes nothing.
std::vector<EffectRow> frameLayoutRows()
{
    const auto opensOn = [](const char* item, int tab) {
        return dialogRow<TFpropCorn>(
            item, "the frame layouts open on the item's tab; Cancel keeps the book unchanged",
            [](Walk& w) { w.show(w.textPage); },
            [tab](TFpropCorn& d) {
                EXPECT_EQ(d.PageControl1->currentIndex(), tab);
                d.BAnnulla->click();
            },
            [](Walk& w) { EXPECT_FALSE(w.form->IsModified()); });
    };
    return {
        opensOn("Gestionecorniciavanzata1", TFpropCorn::kTabFrames),
        opensOn("PropCorn", TFpropCorn::kTabFrames),
        opensOn("Caricadisposizionecornici3", TFpropCorn::kTabTemplates),
    };
}

// The toolbar boxes have no item to trigger: each row's start is the user's
// pick in the box, which applies it.
std::vector<EffectRow> boxRows()
{
    return {
        {"FontSize", "a size typed in the box and Enter: the selected words take it",
         [](Walk& w) {
             selectWords(w);
             auto* size = qobject_cast<TOzSpinEdit*>(CommandBox(*w.form, "FontSize"));
             ASSERT_TRUE(size);
             size->setText(QStringLiteral("23"));
             QTest::keyClick(size, Qt::Key_Return);
             pump();
         },
         [](Walk& w) { EXPECT_EQ(chars(w).GetSize(), 23); }},
        {"FontName", "a font picked in the box: the selected words take it",
         [](Walk& w) {
             selectWords(w);
             auto* name = qobject_cast<QComboBox*>(CommandBox(*w.form, "FontName"));
             ASSERT_TRUE(name);
             const int arial = name->findText(QStringLiteral("Arial"));
             ASSERT_GE(arial, 0);
             name->setCurrentIndex(arial);
             QTest::keyClick(name->lineEdit(), Qt::Key_Return);
             pump();
         },
         [](Walk& w) { EXPECT_EQ(chars(w).GetName(), "Arial"); }},
        {"FontColor", "a colour picked in the box: the selected words take it",
         [](Walk& w) {
             selectWords(w);
             auto* colour = qobject_cast<TFColorComboBox*>(CommandBox(*w.form, "FontColor"));
             ASSERT_TRUE(colour);
             const int red = colour->findText(QStringLiteral("Rosso"));
             ASSERT_GE(red, 0);
             colour->setCurrentIndex(red);
             w.pageBefore = int(colour->ItemColor(red));
             colour->Click();
             pump();
         },
         [](Walk& w) { EXPECT_EQ(chars(w).GetColor(), w.pageBefore); }},
        {"ParStyle", "a style named in the box and Enter: the caret's paragraph takes it",
         [](Walk& w) {
             caretInBody(w);
             auto* styles = qobject_cast<QComboBox*>(CommandBox(*w.form, "ParStyle"));
             ASSERT_TRUE(styles);
             ASSERT_GT(styles->count(), 1);
             QString other;
             for (int i = 0; i < styles->count() && other.isEmpty(); ++i)
                 if (styles->itemText(i) != QStringLiteral("Corpo testo"))
                     other = styles->itemText(i);
             w.textBefore = other.toStdString();
             styles->setEditText(other);
             QTest::keyClick(styles->lineEdit(), Qt::Key_Return);
             pump();
         },
         [](Walk& w) { EXPECT_EQ(para(w).GetStyleName(), w.textBefore); }},
    };
}

// Hidden items that keep their keys: each row's start presses them on the
// active window.
std::vector<EffectRow> keyRows()
{
    const auto press = [](QKeySequence keys) {
        return [keys](Walk& w) {
            w.show(w.textPage);
            w.form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
            QTest::keySequence(w.form.get(), keys);
            pump();
        };
    };
    return {
        {"Nessunaintestazione2", "Shift+F3: the shown page gets no header", press(QKeySequence(Qt::SHIFT | Qt::Key_F3)),
         [](Walk& w) {
             EXPECT_EQ(shownPage(w)->Record().Page().HeaderPage(), -2);
             EXPECT_TRUE(w.form->IsModified());
         }},
        {"Nessunpidipagina2", "Shift+F4: the shown page gets no footer", press(QKeySequence(Qt::SHIFT | Qt::Key_F4)),
         [](Walk& w) {
             EXPECT_EQ(shownPage(w)->Record().Page().FooterPage(), -2);
             EXPECT_TRUE(w.form->IsModified());
         }},
    };
}

} // namespace

std::vector<EffectRow> InsertFormatRows()
{
    std::vector<EffectRow> rows;
    for (auto family : {characterRows, paragraphRows, styleRows, tableRows, insertRows, pagePropertyRows,
                        imageRows, linkRows, frameLayoutRows}) {
        std::vector<EffectRow> more = family();
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

namespace {

// Items of these menus and toolbars that no row here walks, and why.
struct Unwalked {
    const char* item;
    const char* reason;
};
constexpr Unwalked kUnwalked[] = {
    {"Ancora1", "walked with the File and Modifica rows"},
    {"Copertina2", "walked with the File and Modifica rows"},
    {"Componentepersonalizzato1", "hidden: nothing in the writer shows it"},
    {"CustomButton", "hidden: nothing in the writer shows it"},
    {"BPluginImg", "hidden unless plug-in programs are set up; pressed, it runs Edita2's command, walked"},
    {"BPluginText", "pops up the plug-in programs set up outside the writer (hidden when there is none); running "
                    "one is tested by MainFormPluginsTest"},
};

// The menus and toolbars whose items the rows here walk.
constexpr const char* kWalkedParents[] = {
    "Inserisci1", "DiPagina1", "Collegamentospecialevelocea1", "Formato1", "ApiciPedici1", "Tabella2",
    "Righe2", "Colonne2", "Immagine2", "Collegamentospecialevelocea3", "ToolbarFormato", "ToolbarParag",
    "ToolbarInserimenti", "ToolBarImage", "ToolbarTable",
};

bool isCommand(const CommandEntry& e) { return e.kind != CommandKind::Menu && e.kind != CommandKind::Separator; }

TEST(EffectWalk, EveryToolbarBoxAndHiddenItemsKeysDoWhatTheySay)
{
    std::vector<EffectRow> rows = boxRows();
    for (EffectRow& row : keyRows())
        rows.push_back(std::move(row));
    for (const EffectRow& row : rows) {
        SCOPED_TRACE(std::string(row.item) + ": " + row.effect);
        Walk walk;
        row.start(walk);
        row.check(walk);
        EXPECT_TRUE(walk.form->idle());
    }
}

TEST(EffectWalk, EveryInsertAndFormatItemHasARowOrAReason)
{
    std::set<std::string_view> walked;
    for (const auto& rows : {InsertFormatRows(), boxRows(), keyRows()})
        for (const EffectRow& row : rows)
            walked.insert(row.item);
    std::set<std::string_view> unwalked;
    for (const Unwalked& u : kUnwalked) {
        EXPECT_FALSE(walked.contains(u.item)) << u.item << " has a row and a reason";
        EXPECT_NE(std::string_view(u.reason), "");
        unwalked.insert(u.item);
    }
    std::set<std::string_view> known;
    for (const CommandEntry& e : writer::WriterCommands()) {
        known.insert(e.name);
        const bool mine = std::find_if(std::begin(kWalkedParents), std::end(kWalkedParents),
                                       [&](const char* p) { return std::string_view(p) == e.parent; })
                          != std::end(kWalkedParents);
        if (mine && isCommand(e)) {
            EXPECT_TRUE(walked.contains(e.name) || unwalked.contains(e.name)) << e.name << " has no row";
        }
    }
    for (std::string_view name : walked)
        EXPECT_TRUE(known.contains(name)) << name << " is no item of the writer";
    for (std::string_view name : unwalked)
        EXPECT_TRUE(known.contains(name)) << name << " is no item of the writer";
}

} // namespace

} // namespace kq::effectwalk
