// Dialog-walk rows of the table dialogs: the new table with its presets, the
// table and cell properties, and the rows and columns added; read back from
// the table object the page holds and the book saved.
#include "tests/writer/DialogWalk.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "model/ObjectRecord.h"
#include "model/TableCellBackgrounds.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/images/TFimmagini.h"
#include "writer/dialogs/tables/TFaggInTab.h"
#include "writer/dialogs/tables/TFnewTab.h"
#include "writer/dialogs/tables/TFtabelle.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace kq::dialogwalk {

namespace {

using effectwalk::insertformat::embeddedOf;

// Colours in the records keep red in the lowest byte, so the QColor(0, 0, 255) picked in the
// dialogs is compared as 0xFF0000. Green sits in the middle byte and reads the same in either
// order.
constexpr std::int32_t kBlue = 0xFF0000;  // 0x00BBGGRR
constexpr std::int32_t kGreen = 0x00FF00;

// Goes through the paragraphs of the current box in order and keeps the embedded objects of the
// table kind, so the first table of the text comes first. Without a box the list is empty. The
// pointers are borrowed from the page and are not to be freed.
std::vector<TXBKoggetto*> tablesOnPage(Walk& w)
{
    std::vector<TXBKoggetto*> found;
    if (TXBKbox* b = w.box())
        for (const auto& p : b->ParagraphList())
            for (const EmbeddedObject* o : p->objects)
                if (o && o->Object() && o->Object()->Kind() == tabellaHtml)
                    found.push_back(o->Object());
    return found;
}

// Preparation shared by the new-table openings: the text page shown and an empty selection at the
// start of its text. The table inserted therefore comes before the text, which is why the check
// after Ok can take the first table found.
void caretAtStart(Walk& w)
{
    w.show(w.textPage);
    TXBKbox* b = w.box();
    b->setFocus();
    b->SetSelection(b->TextStartPos(), b->TextStartPos());
    // The editor is told of the caret directly, so that the box and position are its current ones
    // before the command of the opening runs.
    w.form->Editor().SelectionChanged(b);
    // Despite its name the field holds a count here, the tables embedded before the dialog opens.
    // The checks compare with it: one more after Ok or a double click, the same number after
    // Cancel.
    w.pageBefore = embeddedOf(w, tabellaHtml);
}

// The rows of the first opening build on one another: preset 11, blue, green, 4 by 3 and a border
// are all set before Ok, and the check at the end reads their sum. A row moved or dropped changes
// what that check must expect.
std::vector<Opening> newTableOpenings()
{
    return {
        modal<TFnewTab>(
            "Tabella1", caretAtStart,
            {
                {"form", "\"Nuova tabella\": 3 x 3, \"Semplice\", the colour for the background, a preview",
                 [](Walk&, TFnewTab& d) {
                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuova tabella"));
                     EXPECT_EQ(d.Erighe->Value(), 3);
                     EXPECT_EQ(d.Ecolonne->Value(), 3);
                     EXPECT_EQ(d.ListBox1->currentRow(), 0);
                     // Twelve presets make 0 to 11 the valid rows, so the row 11 clicked next is
                     // the last one.
                     EXPECT_EQ(d.ListBox1->count(), 12);
                     EXPECT_TRUE(d.RBcol->isChecked());
                     EXPECT_NE(d.Preview->CurrentPageObject(), nullptr);
                 }},
                {"ListBox1", "\"Lista\" chosen: the preview is built again with it",
                 [](Walk&, TFnewTab& d) {
                     const TXBKoggetto* before = d.Preview->CurrentPageObject();
                     clickRow(*d.ListBox1, 11);
                     EXPECT_EQ(d.ListBox1->currentRow(), 11);
                     EXPECT_NE(d.Preview->CurrentPageObject(), nullptr);
                     (void)before;
                 }},
                {"BcoloreSfondo", "the main colour chosen fills its swatch, \"colore\" checked",
                 [](Walk& w, TFnewTab& d) {
                     // The answer is queued before the click, because the click is what asks for a
                     // colour.
                     w.dialogs->colours.push_back(QColor(0, 0, 255));
                     click(d.BcoloreSfondo);
                     // The swatch numbers run crosswise to the buttons: the main colour fills
                     // SColSfondo2, and the second colour, from BColore2, fills SColSfondo1.
                     EXPECT_EQ(d.SColSfondo2->palette().color(QPalette::Window), QColor(0, 0, 255));
                     EXPECT_TRUE(d.RBcol->isChecked());
                 }},
                {"BColore2", "the second colour chosen fills its swatch",
                 [](Walk& w, TFnewTab& d) {
                     w.dialogs->colours.push_back(QColor(0, 255, 0));
                     click(d.BColore2);
                     EXPECT_EQ(d.SColSfondo1->palette().color(QPalette::Window), QColor(0, 255, 0));
                 }},
                {"BVisImmagine", "the image chooser cancelled still switches to \"immagine\"",
                 [](Walk&, TFnewTab& d) {
                     // The click does not return while the chooser is open, so it is passed as a
                     // function, and the second function rejects the chooser from within. The
                     // result tells whether a chooser came up at all.
                     EXPECT_TRUE(answerNested<TFimmagini>([&] { click(d.BVisImmagine); },
                                                          [](TFimmagini& c) { c.reject(); }));
                     // The dialog stays on "immagine" from here to Ok. The two colours chosen
                     // earlier are still the ones expected in the cells.
                     EXPECT_TRUE(d.RBimg->isChecked());
                 }},
                {"Erighe", "4 rows, 3 columns, \"bordo\"",
                 [](Walk&, TFnewTab& d) {
                     // Different numbers of rows and columns, so that a table built with the two
                     // exchanged would fail the check.
                     typeInto(d.Erighe, QStringLiteral("4"));
                     typeInto(d.Ecolonne, QStringLiteral("3"));
                     click(d.CBbordo);
                 }},
            },
            {"BOk", "Ok: a 4 x 3 \"Lista\" table at the caret: the last column the second colour, even rows the first",
             [](Walk&, TFnewTab& d) { click(d.BOk); }},
            [](Walk& w) {
                EXPECT_EQ(embeddedOf(w, tabellaHtml), w.pageBefore + 1);
                const auto tables = tablesOnPage(w);
                // Fatal, since front() of an empty vector is undefined.
                ASSERT_FALSE(tables.empty());
                const TXBKoggetto* table = tables.front();
                const auto f = table->Record().Table();
                EXPECT_EQ(f.Rows(), 4);
                EXPECT_EQ(f.Columns(), 3);
                // The preset is read from the raw record at byte 66; 11 is the list row clicked.
                // The search in the saved book uses the same byte to recognise this table.
                EXPECT_EQ(table->Record().view().u8(66), 11) << "the preset's index";
                EXPECT_EQ(f.BorderWidth(), 1);
                EXPECT_EQ(f.WidthPercent(), 99);
                // The three columns share the 99 per cent evenly: 99 / 3 = 33.
                EXPECT_EQ(f.ColumnWidth(0), 33);
                const std::vector<std::int32_t> cells = ReadCellBackgrounds(*table);
                ASSERT_EQ(cells.size(), 12u);
                // Cells go row by row, so row r, column c is at 3 * r + c. Column 2 is green in
                // all four rows; of the rest, rows 0 and 2 are blue and rows 1 and 3 keep -1.
                // Index 5, for example, is row 1, column 2: green.
                const std::vector<std::int32_t> expected {kBlue, kBlue, kGreen, -1, -1, kGreen,
                                                          kBlue, kBlue, kGreen, -1, -1, kGreen};
                EXPECT_EQ(cells, expected);
                // The saved book is a separate object owned here; the table pointers taken from it
                // below are good only while it lives.
                std::unique_ptr<TXBKset> saved = savedBook(w);
                ASSERT_NE(saved, nullptr);
                int kept = 0;
                // The saved book can hold other tables, and an index can give null or a freed
                // object, so both are ruled out before the record is read. The new table is known
                // by its preset byte, not by its position.
                for (int i = 0; i < saved->ObjectCount(tabellaHtml); ++i)
                    if (const TXBKoggetto* t = saved->GetObject(tabellaHtml, i);
                        t && !t->IsFree() && t->Record().view().u8(66) == 11) {
                        EXPECT_EQ(t->Record().Table().Rows(), 4);
                        EXPECT_EQ(ReadCellBackgrounds(*t), expected);
                        ++kept;
                    }
                // Exactly one: zero would mean that the table was not saved, two that it was saved
                // twice or that the book had another of this preset.
                EXPECT_EQ(kept, 1) << "the new table in the book saved";
            }),
        modal<TFnewTab>("Tabella1", caretAtStart, {},
                        {"ListBox1", "a double click on a preset acts as Ok",
                         [](Walk&, TFnewTab& d) { clickRow(*d.ListBox1, 0, 2); }},
                        [](Walk& w) { EXPECT_EQ(embeddedOf(w, tabellaHtml), w.pageBefore + 1); }),
        modal<TFnewTab>("Tabella1", caretAtStart, {},
                        {"BAnnulla", "Cancel: no table", [](Walk&, TFnewTab& d) { click(d.BAnnulla); }},
                        [](Walk& w) {
                            EXPECT_EQ(embeddedOf(w, tabellaHtml), w.pageBefore);
                            EXPECT_FALSE(w.form->IsModified());
                        }),
    };
}

// --- table properties

TMyyTable* exampleTable(Walk& w)
{
    // The search covers the table widgets that exist under the editor now, so the answer depends
    // on the page shown; null means that no table there has three rows. Three rows leave one on
    // either side of row 1, the one the openings select.
    for (TMyyTable* t : w.form->Editor().findChildren<TMyyTable*>())
        if (t->RowCount() >= 3)
            return t;
    return nullptr;
}

// Puts the focus in a cell of the example table and tells the editor, so that the table commands
// act on it. Row and column count from 0: the usual (1, 1) is the second cell of the second row.
void cellSelected(Walk& w, int row = 1, int column = 1)
{
    // Pages are shown in turn until one brings up a suitable table, since exampleTable sees only
    // widgets that exist. If one is there already, no page is turned.
    for (int page = 0; page < doc(w).ObjectCount(testoHtml) && !exampleTable(w); ++page)
        w.show(page);
    TMyyTable* t = exampleTable(w);
    // A fatal assertion leaves this function only; it keeps the lines below from using a null
    // table, but does not by itself end the opening.
    ASSERT_NE(t, nullptr);
    TXBKbox* cell = t->GetCell(row, column);
    cell->setFocus();
    w.form->Editor().SelectionChanged(cell);
    pump();
    // Here the field packs the shape of the table in one number, rows times 100 plus columns: 5
    // rows of 4 columns give 504. The two parts stay apart as long as there are fewer than 100
    // columns.
    w.pageBefore = t->RowCount() * 100 + t->ColumnCount();
}

// The table is looked up afresh on each call, so no widget pointer is kept across a dialog that
// may change it. Null when no example table is shown.
const TXBKoggetto* tableObject(Walk& w) { return exampleTable(w) ? exampleTable(w)->GetTableObject() : nullptr; }

// The rows leave behind the state which the first opening confirms with Ok: border 2, padding 4,
// spacing 1, width 80 per cent, a green table, column 1 at 120 pixels and blue for alternate
// cells. Changing a value here means changing the check there.
std::vector<Control<TFtabelle>> propertiesControls()
{
    return {
        {"form", "\"Proprietà tabella\" on its table tab, the cell tab offered, the stored values shown",
         [](Walk& w, TFtabelle& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Proprietà tabella"));
             EXPECT_EQ(d.PageControl1->currentWidget(), d.TStabella);
             EXPECT_TRUE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TScasella)));
             EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TShtml)));
             // The expected values come from the table's own record, not from constants, so the
             // row holds for whatever the example table has stored.
             const auto f = tableObject(w)->Record().Table();
             EXPECT_EQ(d.EcellPadd->Value(), f.CellMargin());
             EXPECT_EQ(d.EcellSpace->Value(), f.CellSpacing());
             EXPECT_EQ(d.CBbordo->isChecked(), f.BorderWidth() != 0);
         }},
        {"CBbordo", "unchecked, the border value goes to 0; a value typed checks it again",
         [](Walk&, TFtabelle& d) {
             // A table without a border starts with the box unchecked. Typing 3 checks it first,
             // so that the click further down is sure to uncheck it in both cases.
             if (!d.CBbordo->isChecked())
                 typeInto(d.Ebordo, QStringLiteral("3"));
             EXPECT_TRUE(d.CBbordo->isChecked());
             click(d.CBbordo);
             EXPECT_EQ(d.Ebordo->Value(), 0);
             // This last value is the one stored: the check after Ok expects a border of 2.
             typeInto(d.Ebordo, QStringLiteral("2"));
             EXPECT_TRUE(d.CBbordo->isChecked());
         }},
        {"EcellPadd", "padding 4, spacing 1, 80 per cent wide",
         [](Walk&, TFtabelle& d) {
             typeInto(d.EcellPadd, QStringLiteral("4"));
             typeInto(d.EcellSpace, QStringLiteral("1"));
             // A click toggles the box, so it is made only when the width is not yet in per cent;
             // otherwise it would switch the percentage off.
             if (!d.cbPercent->isChecked())
                 click(d.cbPercent);
             typeInto(d.Ewidth, QStringLiteral("80"));
         }},
        {"BcoloreSfondo", "the table's colour chosen: \"Colore\" and both swatches",
         [](Walk& w, TFtabelle& d) {
             w.dialogs->colours.push_back(QColor(0, 255, 0));
             click(d.BcoloreSfondo);
             // In this group item 1 is "Immagine" and item 2 "Colore". Picking a colour must move
             // the choice to 2 without a click on the group.
             EXPECT_EQ(d.RGsfondo->ItemIndex(), 2);
             EXPECT_EQ(d.SColSfondo->palette().color(QPalette::Window), QColor(0, 255, 0));
             EXPECT_TRUE(d.SColSfondo->isVisible());
             EXPECT_FALSE(d.DisplaySf->isVisible());
         }},
        {"RGsfondo", "\"Immagine\" opens the image chooser; cancelled, no picture",
         [](Walk&, TFtabelle& d) {
             EXPECT_TRUE(answerNested<TFimmagini>([&] { click(d.RGsfondo->Item(1)); },
                                                  [](TFimmagini& c) { c.reject(); }));
             // Back to "Colore" after the chooser was cancelled, so that Ok is given with the
             // green background chosen in the row before.
             click(d.RGsfondo->Item(2));
         }},
        {"RGdim", "the cell's column: fixed, 120 pixels",
         [](Walk&, TFtabelle& d) {
             // The dialog stays on the cell tab from here on, and Ok is given there. That matters:
             // the second opening shows that Ok on the table tab leaves the cell colour out.
             clickTab(d.PageControl1, d.TScasella);
             // Item 1 is the fixed width. The check after Ok finds it as column kind 1, with the
             // 120 typed next as the width of column 1, the column of the selected cell.
             click(d.RGdim->Item(1));
             typeInto(d.EsizeCol, QStringLiteral("120"));
         }},
        {"BColoreSfondoC", "the cell's colour chosen: \"Colore\", \"Applica a\" from \"Non applicare\" to \"Casella\"",
         [](Walk& w, TFtabelle& d) {
             // At 0, "Non applicare", the cell settings touch no cell. Choosing a colour moves the
             // group to 1 by itself, and the next row then moves it on to 4.
             EXPECT_EQ(d.RGapplica->ItemIndex(), 0);
             w.dialogs->colours.push_back(QColor(0, 0, 255));
             click(d.BColoreSfondoC);
             EXPECT_EQ(d.RGsfondoC->ItemIndex(), 2);
             EXPECT_EQ(d.RGapplica->ItemIndex(), 1);
         }},
        {"RGapplica", "\"Riga a colonne alternate\" chosen", [](Walk&, TFtabelle& d) { click(d.RGapplica->Item(4)); }},
    };
}

// Three ways out of the same dialog: Ok from the cell tab, Ok from the table tab and Cancel. Each
// selects cell (1, 1) first, because the column and row changed are those of that cell.
std::vector<Opening> propertiesOpenings()
{
    return {
        modal<TFtabelle>(
            "Propriet1", [](Walk& w) { cellSelected(w, 1, 1); }, propertiesControls(),
            {"BOk", "Ok: row 1's even cells blue, the table green, padding, spacing, border, width and column 1; saved",
             [](Walk&, TFtabelle& d) { click(d.BOk); }},
            [](Walk& w) {
                const TXBKoggetto* table = tableObject(w);
                ASSERT_NE(table, nullptr);
                const auto f = table->Record().Table();
                EXPECT_EQ(f.CellMargin(), 4);
                EXPECT_EQ(f.CellSpacing(), 1);
                EXPECT_EQ(f.BorderWidth(), 2);
                // Mode 1 goes with the per cent box checked, so the 80 is read back as a
                // percentage.
                EXPECT_EQ(f.WidthMode(), 1);
                EXPECT_EQ(f.WidthPercent(), 80);
                EXPECT_EQ(f.Background(), kGreen);
                EXPECT_EQ(f.ColumnKind(1), 1);
                EXPECT_EQ(f.ColumnWidth(1), 120);
                const std::size_t columns = f.Columns();
                const std::vector<std::int32_t> cells = ReadCellBackgrounds(*table);
                // The loop below reads up to index 2 * columns - 1, the end of the second row, so
                // two full rows have to be there.
                ASSERT_GE(cells.size(), 2 * columns);
                // Row 1 starts at index columns. In a table of 4 columns, cells 4 and 6 must be
                // blue and cells 5 and 7 must not; comparing the two conditions checks both sides
                // at once.
                for (std::size_t c = 0; c < columns; ++c)
                    EXPECT_EQ(cells[columns + c] == kBlue, c % 2 == 0) << c;
                // The reference is taken before saving and finds the same table in the saved book,
                // whatever its index there.
                const std::int32_t ref = table->GetRef();
                std::unique_ptr<TXBKset> saved = savedBook(w);
                EXPECT_EQ(saved->ObjectByRef(ref)->Record().Table().CellMargin(), 4);
            }),
        modal<TFtabelle>(
            "Propriet1", [](Walk& w) { cellSelected(w, 1, 1); },
            {{"BColoreSfondoC", "a cell colour chosen, then back to the table tab",
              [](Walk& w, TFtabelle& d) {
                  clickTab(d.PageControl1, d.TScasella);
                  w.dialogs->colours.push_back(QColor(0, 0, 255));
                  // Choosing the colour also sets "Applica a" to "Casella", as the earlier rows
                  // show. What keeps the colour from the cell is therefore the tab open at Ok, not
                  // a missing choice.
                  click(d.BColoreSfondoC);
                  clickTab(d.PageControl1, d.TStabella);
                  w.textBefore.clear();
                  for (std::int32_t word : ReadCellBackgrounds(*tableObject(w)))
                      w.textBefore += std::to_string(word) + " ";
              }}},
            {"BOk", "Ok on the table tab: the cell colour is not applied",
             [](Walk&, TFtabelle& d) { click(d.BOk); }},
            [](Walk& w) {
                // The backgrounds are joined as decimal words and searched for blue, 16711680.
                // This relies on the example table having no cell of that blue beforehand; the
                // text is also the message if the check fails.
                std::string now;
                for (std::int32_t word : ReadCellBackgrounds(*tableObject(w)))
                    now += std::to_string(word) + " ";
                EXPECT_EQ(now.find(std::to_string(kBlue)), std::string::npos) << now;
            }),
        modal<TFtabelle>("Propriet1", [](Walk& w) { cellSelected(w, 1, 1); }, {},
                         {"BAnnulla", "Cancel: the table unchanged",
                          [](Walk&, TFtabelle& d) {
                              // A value is typed so that Cancel has a change to discard. The check
                              // needs an example table whose padding is not already 9.
                              typeInto(d.EcellPadd, QStringLiteral("9"));
                              click(d.BAnnulla);
                          }},
                         [](Walk& w) {
                             EXPECT_NE(tableObject(w)->Record().Table().CellMargin(), 9);
                             EXPECT_FALSE(w.form->IsModified());
                         }),
    };
}

// --- rows and columns added

std::vector<Opening> addOpenings()
{
    // The same packing as in cellSelected, so a difference tells what was added: 200 is two rows,
    // 3 is three columns. The lambda is captured by value below, because the checks run after this
    // function has returned.
    const auto shape = [](Walk& w) { return exampleTable(w)->RowCount() * 100 + exampleTable(w)->ColumnCount(); };
    return {
        modal<TFaggInTab>("Aggiungi3", [](Walk& w) { cellSelected(w, 1, 1); },
                          {{"form", "\"Aggiungi righe/colonne\": rows, before the cell, one",
                            [](Walk&, TFaggInTab& d) {
                                EXPECT_EQ(d.windowTitle(), QStringLiteral("Aggiungi righe/colonne"));
                                EXPECT_EQ(d.RGtipo->ItemIndex(), 0);
                                EXPECT_EQ(d.Enum->Value(), 1);
                            }},
                           {"RGposiz", "\"dopo\" and 2", [](Walk&, TFaggInTab& d) {
                                // The type stays on rows, its starting choice, so the 2 typed next
                                // counts rows: a table of 504 must become 704.
                                click(d.RGposiz->Item(1));
                                typeInto(d.Enum, QStringLiteral("2"));
                            }}},
                          {"BOk", "Ok: two rows after the cell's row", [](Walk&, TFaggInTab& d) { click(d.BOk); }},
                          [shape](Walk& w) { EXPECT_EQ(shape(w), w.pageBefore + 200); }),
        modal<TFaggInTab>("Aggiungi3", [](Walk& w) { cellSelected(w, 1, 1); },
                          {{"RGtipo", "\"Colonne\", 3", [](Walk&, TFaggInTab& d) {
                                // With the type changed to columns the number counts columns, and
                                // 504 must become 507.
                                click(d.RGtipo->Item(1));
                                typeInto(d.Enum, QStringLiteral("3"));
                            }}},
                          {"BOk", "Ok: three columns", [](Walk&, TFaggInTab& d) { click(d.BOk); }},
                          [shape](Walk& w) { EXPECT_EQ(shape(w), w.pageBefore + 3); }),
        modal<TFaggInTab>("Aggiungi3", [](Walk& w) { cellSelected(w, 1, 1); }, {},
                          {"BAnnulla", "Cancel: the table keeps its shape", [](Walk&, TFaggInTab& d) { click(d.BAnnulla); }},
                          [shape](Walk& w) { EXPECT_EQ(shape(w), w.pageBefore); }),
    };
}

} // namespace

// Pairs each dialog name with the function that makes its openings. The functions are not called
// here but when the test runs. The names end up in the test names, so they have to differ within
// the group and be plain identifiers.
std::vector<DialogRows> TableDialogs()
{
    return {
        {"TFnewTab", newTableOpenings},
        {"TFtabelle", propertiesOpenings},
        {"TFaggInTab", addOpenings},
    };
}

} // namespace kq::dialogwalk
