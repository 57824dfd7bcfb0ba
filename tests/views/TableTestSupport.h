#pragma once
// A document whose pages get the editor's real table views, and pages that
// hold a table with its cell block, for the table view tests.

#include "ViewsTestSupport.h"

#include "editor/DocumentUndo.h"
#include "editor/TableStreams.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "model/ObjectRef.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kq::views {

struct Column {
    std::uint8_t kind;
    std::int16_t width;
};

inline std::string cellBlock(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& t : texts)
        out += "<Z S0 >" + t + "<T>";
    return out;
}

// A document whose pages get the editor's table views.
struct TableDocument : ShownDocument {
    TableDocument() : ShownDocument(0)
    {
        test::changeServices(doc, [&](DocumentServices& s) { RegisterObjectViewFactories(s); });
        doc.SetUndoDeep(30);
        set.resize(600, 400);
    }

    // A table of rows x columns, of the whole width, spacing 2, every
    // column of weight 10 unless given, no background.
    TXBKoggetto* table(int rows, int cols, std::vector<Column> columns = {}, std::uint8_t spacing = 2)
    {
        TXBKoggetto* t = test::addObject(doc, tabellaHtml);
        auto f = t->Record().Table();
        f.SetRows(std::uint8_t(rows));
        f.SetColumns(std::uint8_t(cols));
        f.SetCellSpacing(spacing);
        f.SetWidthMode(1);
        f.SetWidthPercent(100);
        f.SetBackground(-1);
        for (int c = 0; c < std::min(cols, 50); ++c) {
            const Column col = size_t(c) < columns.size() ? columns[size_t(c)] : Column {kColumnWeight, 10};
            f.SetColumnKind(size_t(c), col.kind);
            f.SetColumnWidth(size_t(c), col.width);
        }
        return t;
    }
    static std::string tag(const TXBKoggetto* t) { return test::refTag(MakeRef(t->Kind(), t->Index())); }

    // A page: a line, the table with its cells, a line after it.
    TXBKtesto* page(const TXBKoggetto* t, const std::vector<std::string>& cells, const std::string& after = "dopo")
    {
        TXBKtesto* p = addPage(doc, pageMarkup("prima") + "<Z S0 >" + tag(t) + cellBlock(cells) + pageMarkup(after));
        p->Record().Page().SetBackgroundColour(0xFFFFFF);
        return p;
    }
    void show(const TXBKtesto* p)
    {
        set.show();
        set.activateWindow();
        set.SetMainPageNumber(p->Index());
        set.grab();
        pump();
    }
    TMyyTable* view() { return set.findChild<TMyyTable*>(); }
    TXBKundoList& undo() { return DocumentUndo::Of(doc).List(); }
    std::string text(TMyyTable* t, int r, int c)
    {
        const TXBKbox* cell = t->GetCell(r, c);
        return cell && !cell->ParagraphList().empty() ? cell->ParagraphList()[0]->text : "?";
    }
};

} // namespace kq::views
