#include "editor/qt/TimBackup.h"
#include "editor/qt/TtaBackup.h"
#include "tests/editor_qt/UndoStandIns.h"
#include "tests/editor_qt/TextPlaces.h"

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ViewStep, AnObjectGetsItsRecordAndContentsBack)
{
    UndoWorld w;
    ObjectViewStandIn* view = w.addView(multiMedia);
    w.load(P("a") + UndoWorld::tag(view->InlineIndex()));
    TXBKoggetto& object = *view->Object();
    object.SetMainContent({1, 2, 3});
    object.SetAuxContent({9});
    object.Record().view().setU8(100, 0x42);
    // Taken before the edit, so the whole record is compared after undo and not just the byte that
    // changes.
    const auto record = object.Record().Image();
    ASSERT_NE(TimBackup::Create(view, "Modifica oggetto"), nullptr);
    // Creating the step already makes the view store once, before undo is called.
    EXPECT_EQ(view->stores, 1);

    object.SetMainContent({7, 7});
    // With the second content dropped and the main one cut from three bytes to two, undo has to
    // recreate the one and restore the length of the other.
    object.DropAuxContent();
    object.Record().view().setU8(100, 0x43);
    EXPECT_EQ(w.list().UndoOne().Control(), view);
    EXPECT_EQ(*object.MainMemory(), (Bytes {1, 2, 3}));
    ASSERT_TRUE(object.HasAuxContent());
    EXPECT_EQ(*object.AuxContent(), Bytes {9});
    EXPECT_EQ(object.Record().Image(), record);
    EXPECT_EQ(view->updates, 1);
    EXPECT_EQ(view->changes, 1);
    EXPECT_FALSE(w.box->Locked());
}

TEST(ViewStep, AnImageGivesItsFocusedZoneBack)
{
    struct Case {
        const char* name;
        std::int32_t focused;
        bool zoneLeft;
        int expect; // 0 the view, 1 the zone, 2 none
    };
    for (const Case& c : {Case {"no zone focused", -1, true, 0}, Case {"zone still there", 4, true, 1},
                          Case {"zone gone", 4, false, 2}}) {
        UndoWorld w;
        ObjectViewStandIn* view = w.addView(immagineNew);
        view->image = true;
        view->focusedZone = c.focused;
        // The zone is a child of the view in every case, but in the last one it is missing from
        // the zones list. Undo then returns no control, so the zone is sought in that list and not
        // among the children, and the view does not stand in for it. Where the zone is listed, an
        // entry with the same number and a null widget comes first and must be skipped.
        auto* zone = new QWidget(view);
        if (c.zoneLeft)
            view->zones = {{4, nullptr}, {4, zone}};
        w.load(P("a") + UndoWorld::tag(view->InlineIndex()));
        ASSERT_NE(TimBackup::Create(view, "Modifica immagine"), nullptr) << c.name;
        const UndoFocus f = w.list().UndoOne();
        QWidget* expected = c.expect == 0 ? view : c.expect == 1 ? zone : nullptr;
        EXPECT_EQ(f.Control(), expected) << c.name;
        EXPECT_EQ(view->inits, 1) << c.name;
        EXPECT_EQ(view->changes, 1) << c.name;
    }
}

// A document with a table of three rows and two columns after the paragraph "a". The cells are
// written row by row with texts from "r0c0" to "r2c1", so a cell that returns in the wrong place
// shows up in the texts.
struct TableWorld : UndoWorld {
    TableWorld()
    {
        table = addTable(3, 2);
        std::string cells;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                cells += P("r" + std::to_string(r) + "c" + std::to_string(c)) + "<T>";
        load(P("a") + P("") + UndoWorld::tag(table->InlineIndex()) + cells);
        before = markup();
    }
    // Uses the table's current row and column counts, so a missing row gives a shorter list and a
    // failed comparison, not a read past the end.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (int r = 0; r < table->Rows(); ++r)
            for (int c = 0; c < table->Columns(); ++c)
                out.push_back(table->text(r, c));
        return out;
    }
    TableViewStandIn* table = nullptr;
    std::string before;
};

TEST(TableStep, DeletedRowsAndColumnsComeBackUnderTheirIndices)
{
    struct Case {
        const char* name;
        bool rows;
    };
    for (const Case& c : {Case {"rows", true}, Case {"columns", false}}) {
        TableWorld w;
        const auto textsBefore = w.texts();
        // The cells to go, by their registry indices.
        std::vector<std::int32_t> indices;
        // Deleting row 1 collects two indices, r1c0 and r1c1. Deleting column 1 collects three:
        // r0c1, r1c1 and r2c1.
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 2; ++col)
                if (c.rows ? r == 1 : col == 1)
                    indices.push_back(w.table->cell(r, col)->UndoIndex());
        TtaBackup* step = TtaBackup::Create(w.table, "Elimina");
        ASSERT_NE(step, nullptr) << c.name;
        if (c.rows) {
            // First row and count, given while the row is still in the table.
            step->SetRowsDeleted(1, 1);
            w.table->TakeOutRows(1, 1);
        } else {
            step->SetColumnsDeleted(1, 1);
            w.table->TakeOutColumns(1, 1);
        }
        for (std::int32_t i : indices)
            EXPECT_EQ(w.page->controls.Get(i), nullptr) << c.name;

        EXPECT_TRUE(w.list().UndoOne().IsNoFocus()) << c.name;
        EXPECT_EQ(w.texts(), textsBefore) << c.name;
        EXPECT_EQ(w.markup(), w.before) << c.name;
        // Walks the cells in the same row-by-row order in which the indices were collected, so
        // entry k belongs to the k-th restored cell.
        size_t k = 0;
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 2; ++col)
                if (c.rows ? r == 1 : col == 1) {
                    // Both directions must agree: the cell knows its old index and the registry
                    // finds the cell under it. A step that refers to a cell by index depends on
                    // this.
                    EXPECT_EQ(w.table->cell(r, col)->UndoIndex(), indices[k]) << c.name;
                    EXPECT_EQ(w.page->controls.Get(indices[k]), w.table->cell(r, col)) << c.name;
                    ++k;
                }
        // Only restored columns need the column rebuild, while the parent is laid out once in both
        // cases.
        EXPECT_EQ(w.table->columnRebuilds, c.rows ? 0 : 1) << c.name;
        EXPECT_EQ(w.table->parentLayouts, 1) << c.name;
        EXPECT_FALSE(w.box->Locked()) << c.name;
    }
}

TEST(TableStep, AddedRowsGoAgainAndTheRecordComesBack)
{
    TableWorld w;
    TXBKoggetto& object = *w.table->TableObject();
    object.Record().view().setU8(100, 0x42);
    const auto record = object.Record().Image();
    TtaBackup* step = TtaBackup::Create(w.table, "Inserisci righe");
    ASSERT_NE(step, nullptr);
    // The table has rows 0 to 2, so the two new ones are 3 and 4. Undo removes them and the count
    // falls from 5 to 3.
    step->SetRowsAdded(3, 2);
    for (int r = 3; r < 5; ++r) {
        // An inserted row has no cells yet, so one is attached for each of the two columns.
        w.table->InsertEmptyRow(r);
        w.table->AttachNewCell(r, 0);
        w.table->AttachNewCell(r, 1);
    }
    object.Record().view().setU8(100, 0x43);
    w.list().UndoOne();
    EXPECT_EQ(w.table->Rows(), 3);
    EXPECT_EQ(object.Record().Image(), record);
    EXPECT_EQ(w.markup(), w.before);
}

} // namespace
