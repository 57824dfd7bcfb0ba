// Effect-walk rows for the Tabella and Immagine menus and their toolbars:
// the table's rows, columns and properties; the picture's size, zones,
// links and editing window.
#include "tests/writer/EffectWalkInsertFormat.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyZona.h"
#include "model/TableCellBackgrounds.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/images/TFPropImm.h"
#include "writer/dialogs/images/TFeditImg.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TFLinkAction.h"
#include "writer/dialogs/tables/TFaggInTab.h"
#include "writer/dialogs/tables/TFtabelle.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QPushButton>
#include <QTabWidget>

namespace kq::effectwalk::insertformat {

namespace {

// The example's 3 x 4 table, shown, with a cell of it active.
TMyyTable* table(Walk& w)
{
    // The first table with at least two rows is taken, so a one-row table in the editor is passed
    // over. With no such table the result is null, which cellOfTable uses as its sign to show the
    // next page. A three-row table that loses one row still has two, so the checks after a row
    // deletion can find it.
    for (TMyyTable* t : w.form->Editor().findChildren<TMyyTable*>())
        if (t->RowCount() >= 2)
            return t;
    return nullptr;
}
// Makes one cell the active control and records the table's shape for the check that follows. Row
// and column count from 0, so the defaults pick the second row and second column;
// tablePropertiesRow relies on that when it reads the second row's backgrounds.
void cellOfTable(Walk& w, int row = 1, int column = 1)
{
    // The condition is tested before each page is shown, so the walk stops on the page whose table
    // turned up and leaves it displayed.
    for (int page = 0; page < doc(w).ObjectCount(testoHtml) && !table(w); ++page)
        w.show(page);
    TMyyTable* t = table(w);
    ASSERT_TRUE(t);
    TXBKbox* cell = t->GetCell(row, column);
    cell->setFocus();
    // The editor is told of the selection as well as the cell being given focus, and pump() runs
    // before the shape is read.
    w.form->Editor().SelectionChanged(cell);
    pump();
    // Rows and columns are packed into one number: 3 rows by 4 columns give 304. A row more gives
    // 404, a column more 305, so one comparison tells which of them changed. The packing stays
    // unambiguous while there are fewer than 100 columns.
    w.pageBefore = t->RowCount() * 100 + t->ColumnCount();
}
// Uses the same packing as cellOfTable, so the two numbers can be compared directly. It gives -1
// when no table is found, which can't equal a packed shape.
int selectedTableShape(Walk& w) { return table(w) ? table(w)->RowCount() * 100 + table(w)->ColumnCount() : -1; }

// Ok on a blue background for the selected cell's row: the row takes it.
EffectRow tablePropertiesRow(const char* item)
{
    return dialogRow<TFtabelle>(
            item, "Ok: the selected cell's row takes the background chosen",
            [](Walk& w) {
                cellOfTable(w);
                // The colour is queued before the dialog opens, since the dialog's own step clicks
                // through to the colour choice.
                w.dialogs->colours.push_back(QColor(0, 0, 255));
            },
            blueRowBackground,
            [](Walk& w) {
                // The backgrounds come as one flat list, row after row. With 4 columns the second
                // row, where cellOfTable put the selection, is entries 4 to 7. The size is
                // asserted first so that the loop can't read past the end. The stored number has
                // blue in its high byte, so QColor(0, 0, 255) is expected as 0xFF0000.
                const std::vector<std::int32_t> words = ReadCellBackgrounds(*table(w)->GetTableObject());
                const std::size_t columns = std::size_t(table(w)->ColumnCount());
                ASSERT_GE(words.size(), 2 * columns);
                for (std::size_t c = 0; c < columns; ++c)
                    EXPECT_EQ(words[columns + c], 0xFF0000) << c;
            });
}

// Rows for the table commands. Each starts from cellOfTable, and those that test the shape compare
// it with the number left in pageBefore.
std::vector<EffectRow> tableRows()
{
    // The change is in the packed units of cellOfTable: 100 for a row, 1 for a column, negative
    // for a removal. It is captured by value because the check runs after this lambda has
    // returned.
    const auto shape = [](const char* item, const char* effect, int change) -> EffectRow {
        return {item, effect, [](Walk& w) { cellOfTable(w); },
                [change](Walk& w) { EXPECT_EQ(selectedTableShape(w), w.pageBefore + change); }};
    };
    return {
        tablePropertiesRow("Propriet1"),
        tablePropertiesRow("TableProp"),
        dialogRow<TFtabelle>(
            "Propriet1", "Cancel: the table stays as it was",
            [](Walk& w) {
                cellOfTable(w);
                w.dialogs->colours.push_back(QColor(0, 0, 255));
                // Here pageBefore is reused for the count of undo steps. It must be set after
                // cellOfTable, which writes the table's shape into the same field.
                w.pageBefore = int(undoSteps(w));
            },
            [](TFtabelle& d) {
                // A colour is picked before cancelling, so that there is a pending change for
                // Cancel to discard. The check then wants no new undo step and a document still
                // unmodified.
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
                // The kind of addition is left as the dialog opens it, and the row expects that to
                // mean rows: 304 becomes 504.
                d.Enum->SetValue(2);
                d.BOk->click();
            },
            [](Walk& w) { EXPECT_EQ(selectedTableShape(w), w.pageBefore + 200); }),
        dialogRow<TFaggInTab>(
            "BaggInTab", "Ok: three columns are added after the cell's", [](Walk& w) { cellOfTable(w); },
            [](TFaggInTab& d) {
                // The second choice of the group switches from rows to columns, so 3 adds 3 to the
                // packed shape: 304 becomes 307.
                d.RGtipo->Item(1)->click();
                d.Enum->SetValue(3);
                d.BOk->click();
            },
            [](Walk& w) { EXPECT_EQ(selectedTableShape(w), w.pageBefore + 3); }),
        dialogRow<TFaggInTab>(
            "Aggiungi3", "Cancel: the table keeps its rows and columns", [](Walk& w) { cellOfTable(w); },
            [](TFaggInTab& d) { d.BAnnulla->click(); },
            [](Walk& w) { EXPECT_EQ(selectedTableShape(w), w.pageBefore); }),
        {"Selezionatabella2", "the table is selected in its page's text",
         [](Walk& w) { cellOfTable(w); },
         [](Walk& w) {
             // The setup left a cell active, so finding the page's own box active shows that the
             // selection has moved out of the cell and into the surrounding text.
             ASSERT_TRUE(selectionActive(w));
             EXPECT_EQ(w.form->Editor().ActiveControl(), w.box());
         }},
        {"Selezionatutto4", "the cell's whole text is selected",
         [](Walk& w) { cellOfTable(w); },
         [](Walk& w) {
             // The cell and the page's text are both reached as text boxes, so the cast alone
             // doesn't tell them apart. The comparison with w.box() makes sure that the selection
             // is the cell's and not the page's.
             auto* cell = qobject_cast<TXBKbox*>(w.form->Editor().ActiveControl());
             ASSERT_TRUE(cell);
             EXPECT_NE(cell, w.box());
             EXPECT_TRUE(cell->Selection().selectionActive);
         }},
    };
}

// The example's logo on the cover, selected.
TMyyImage* logo(Walk& w)
{
    // The search is limited to the main page view and takes its first picture, or null if the page
    // has none. Callers look the picture up again after a command instead of keeping the pointer.
    const QList<TMyyImage*> views = w.form->Editor().MainPageView()->findChildren<TMyyImage*>();
    return views.isEmpty() ? nullptr : views.front();
}
// Leaves the picture's width in pageBefore. Setups that need another number there must overwrite
// it after this call.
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
    // The setup stores the chosen zone here and the check reads it later, when this function has
    // long returned, so both lambdas share ownership of the holder. Copies of the row share it
    // too. The QPointer turns null if the zone is destroyed, and the check then fails instead of
    // comparing a stale address.
    auto moved = std::make_shared<QPointer<TMyyZona>>();
    return {item, front ? "the selected zone comes in front of the other" : "the selected zone goes behind the other",
            [selected, moved](Walk& w) {
                selectLogo(w);
                w.trigger("AddClickZone");
                w.trigger("AddClickZone");
                // Exactly two zones are required, so the picture must start without any; the
                // indexes used here and in the check depend on it.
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
                // The last zone in the list is the front one. A zone brought to the front must end
                // at index 1, one sent back at index 0.
                EXPECT_EQ(zones[front ? 1 : 0], moved->data());
            }};
}

// A zone added to the picture and selected.
void selectNewZone(Walk& w)
{
    selectLogo(w);
    w.trigger("AddClickZone");
    ASSERT_FALSE(logo(w)->Zones().isEmpty());
    // A new zone is appended to the list, so the last entry is the one just added. The zone-link
    // checks find it again in the same way.
    TMyyZona* added = logo(w)->Zones().back();
    added->setFocus();
    w.form->Editor().SelectionChanged(added);
}

// Rows for the picture commands. They start from selectLogo, directly or through selectNewZone or
// zoneOrder, and compare width, zone count, zone order or link.
std::vector<EffectRow> imageRows()
{
    const auto zoneRow = [](const char* item) -> EffectRow {
        return {item, "a clickable zone is added to the selected picture",
                [](Walk& w) {
                    selectLogo(w);
                    // The zone count replaces the width that selectLogo has just stored, so this
                    // line has to come second.
                    w.pageBefore = int(logo(w)->Zones().size());
                },
                [](Walk& w) { EXPECT_EQ(int(logo(w)->Zones().size()), w.pageBefore + 1); }};
    };
    const auto propertiesRow = [](const char* item) {
        return dialogRow<TFPropImm>(
            item, "Ok at 50%: the selected picture is shown at half its size", selectLogo,
            [](TFPropImm& d) {
                // A click toggles the box, so it is clicked only when it is off; otherwise a box
                // already on would be cleared. It is set before the two values so that 50 is
                // entered as a percentage. The check allows 2 pixels for rounding: a width of 201
                // gives 100 by integer division, and 98 to 102 passes.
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
                // These are checked while the window is open, because the row's last step looks at
                // the picture and the document, not at the dialog.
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
                // A new value is entered first, so that Cancel has something to drop; the width
                // must then match exactly, with no allowance for rounding.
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
             // Proves that the halving took place. Without it, the row would pass even if neither
             // command did anything, since the final check expects the starting width.
             ASSERT_LT(logo(w)->width(), whole);
             w.pageBefore = whole;
         },
         [](Walk& w) { EXPECT_NEAR(logo(w)->width(), w.pageBefore, 2); }},
        {"CancelClickZone", "the selected zone leaves the picture",
         [](Walk& w) {
             selectNewZone(w);
             // Counted after the zone was added, and after selectLogo, inside selectNewZone, wrote
             // the width to this field. With one zone present the check expects 0.
             w.pageBefore = int(logo(w)->Zones().size());
         },
         [](Walk& w) { EXPECT_EQ(int(logo(w)->Zones().size()), w.pageBefore - 1); }},
        {"Copertina4", "the selected picture becomes a link to the cover", selectLogo,
         [](Walk& w) {
             // A link to the cover is held as an object of the speclink kind, whereas the page
             // links below have the page's own object as their LinkObject.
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
                // The first dialog settles the kind of action, and its Ok leads on to the second,
                // where the page is picked. The template arguments and the two steps follow that
                // order.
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
             // Must exist before the command is triggered: the dialog is modal, so trigger()
             // doesn't return until this step has closed it. came() then confirms that the dialog
             // did appear.
             test::WhenModalShows<TFCollega> pick([](TFCollega& d) {
                 d.Pages->ShowPage(3);
                 d.BokNotChange->click();
             });
             w.trigger("Definiscicollegamento1");
             ASSERT_TRUE(pick.came());
             // The link is verified before it is followed, so a failure to create it isn't
             // mistaken for a failure to follow it.
             ASSERT_EQ(logo(w)->LinkObject(), doc(w).GetObject(testoHtml, 3));
             // The picture is focused and selected again after the dialog has closed, so that the
             // follow command acts on it. The walk is on the cover at this point, and the check
             // expects page 3.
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

} // namespace

// Joins both families into one list, table rows first, keeping the order within each.
std::vector<EffectRow> TableAndPictureRows()
{
    std::vector<EffectRow> rows;
    for (auto family : {tableRows, imageRows}) {
        std::vector<EffectRow> more = family();
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

} // namespace kq::effectwalk::insertformat
