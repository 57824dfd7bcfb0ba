#pragma once
// Small pages built as an attacker would, each with one size parameter: the
// views must show and leave them in time and memory that grow linearly in
// it. Shared by the hostile-page tests and their benchmark.

#include "ViewsTestSupport.h"

#include "editor/FormRecordOffsets.h"
#include "editor/TableStreams.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "model/FrameLayoutStream.h"
#include "model/ObjectRef.h"
#include "model/ObjectStates.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <string>
#include <vector>

namespace kq::views {

// A document whose pages get the editor's object views (tables, floating
// frames, fields).
struct HostileDocument : ShownDocument {
    HostileDocument() : ShownDocument(0)
    {
        test::changeServices(doc, [&](DocumentServices& s) { RegisterObjectViewFactories(s); });
        set.resize(600, 400);
    }

    static std::string tag(const TXBKoggetto* o) { return test::refTag(MakeRef(o->Kind(), o->Index())); }

    // A table of rows x cols at the whole width, one weighted column each.
    TXBKoggetto* table(int rows, int cols)
    {
        TXBKoggetto* t = test::addObject(doc, tabellaHtml);
        auto f = t->Record().Table();
        f.SetRows(std::uint8_t(rows));
        f.SetColumns(std::uint8_t(cols));
        f.SetCellSpacing(2);
        f.SetCellMargin(2);
        f.SetWidthMode(1);
        f.SetWidthPercent(100);
        f.SetBackground(-1);
        for (int c = 0; c < std::min(cols, 50); ++c) {
            f.SetColumnKind(size_t(c), kColumnWeight);
            f.SetColumnWidth(size_t(c), 10);
        }
        return t;
    }

    // A table's tag followed by its cell block.
    static std::string tableMarkup(const TXBKoggetto* t, const std::vector<std::string>& cells)
    {
        std::string out = tag(t);
        for (const std::string& c : cells)
            out += "<Z S0 >" + c + "<T>";
        return out;
    }

    TXBKoggetto* floatingFrame(std::int32_t page)
    {
        TXBKoggetto* f = test::addObject(doc, inputStat, StaticFieldStates::FloatingFrame);
        auto v = f->Record().view();
        v.setU8(FormRecord::kFramePercent, 0);
        v.setU8(FormRecord::kFrameAutoJump, 0);
        v.setU8(FormRecord::kFrameShowNested, 0);
        v.setI32(FormRecord::kFramePage, page);
        v.setI16(FormRecord::kFrameWidth, 60);
        v.setI16(FormRecord::kFrameHeight, 40);
        return f;
    }

    TXBKtesto* page(const std::string& text) { return addPage(doc, pageMarkup(text)); }

    void show(const TXBKtesto* p)
    {
        set.show();
        set.SetMainPageNumber(p->Index());
        set.grab();
        pump();
    }
    void leave() { set.SetMainPageNumber(-1); }
};

// Tables nested in the last cell of the one around them, the outermost
// first, cells before it holding the words given; built front to back, as
// deep books are large.
inline TXBKtesto* NestedInLastCells(HostileDocument& d, const std::vector<const TXBKoggetto*>& tables,
                                    const std::vector<std::string>& before)
{
    std::string open, cellsBefore;
    for (const std::string& words : before)
        cellsBefore += "<Z S0 >" + words + "<T>";
    for (const TXBKoggetto* t : tables)
        open += HostileDocument::tag(t) + cellsBefore + "<Z S0 >" + (before.empty() ? "" : "livello ");
    std::string close;
    close.reserve(3 * tables.size());
    for (size_t i = 0; i < tables.size(); ++i)
        close += "<T>";
    return d.page("prima<Z S0 >" + open + "fondo" + close + "<Z S0 >dopo");
}

// 1. depth tables, each the one cell of the table around it.
inline TXBKtesto* NestedTables(HostileDocument& d, int depth)
{
    std::vector<const TXBKoggetto*> tables;
    for (int i = 0; i < depth; ++i)
        tables.push_back(d.table(1, 1));
    return NestedInLastCells(d, tables, {});
}

// 1b. One table named again in its own one cell, depth levels deep.
inline TXBKtesto* OneTableInItsOwnCell(HostileDocument& d, int depth)
{
    return NestedInLastCells(d, std::vector<const TXBKoggetto*>(size_t(depth), d.table(1, 1)), {});
}

// 1c. depth two-column tables, each in the second cell of the one around
// it, a word in the first: the room a level leaves its table depends on the
// room it was given, so every level sees widths of its own.
inline TXBKtesto* NestedBesideAWord(HostileDocument& d, int depth)
{
    std::vector<const TXBKoggetto*> tables;
    for (int i = 0; i < depth; ++i)
        tables.push_back(d.table(1, 2));
    return NestedInLastCells(d, tables, {"a sinistra"});
}

// 2. levels pages, each with perPage floating frames showing the next one.
// With a share, the frames take that share of the page's width and height.
inline TXBKtesto* FloatingFan(HostileDocument& d, int perPage, int levels = 6, int share = 0)
{
    std::vector<TXBKtesto*> pages;
    for (int i = 0; i < levels; ++i)
        pages.push_back(d.page("livello " + std::to_string(i)));
    for (int i = 0; i + 1 < levels; ++i) {
        TXBKoggetto* frame = d.floatingFrame(pages[size_t(i) + 1]->Index());
        if (share > 0) {
            auto v = frame->Record().view();
            v.setU8(FormRecord::kFramePercent, 1);
            v.setI16(FormRecord::kFrameWidth, std::int16_t(share));
            v.setI16(FormRecord::kFrameHeight, std::int16_t(share));
        }
        std::string text = "livello " + std::to_string(i);
        for (int k = 0; k < perPage; ++k)
            text += HostileDocument::tag(frame);
        std::string bytes = pageMarkup(text);
        bytes.push_back('\0');
        pages[size_t(i)]->SetMainContent(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    return pages.front();
}

// 3. A frame layout of frames frames, each showing its own copy of one page
// of about pageBytes.
inline TXBKtesto* FrameFan(HostileDocument& d, int frames, std::size_t pageBytes)
{
    std::string text;
    while (text.size() < pageBytes)
        text += "Una riga di testo che si ripete per riempire la pagina. ";
    TXBKtesto* shown = d.page(text);
    TXBKtesto* master = d.page("mappa");
    FrameNode root;
    root.record = FrameRecord::Defaults(1);
    root.record.SetPageNumber(master->Index());
    for (int i = 0; i < frames - 1; ++i) {
        FrameNode leaf;
        leaf.record = FrameRecord::Defaults(i + 2);
        leaf.record.SetKind(i + 2 < frames ? kFrameTop : kFrameRestBelow);
        leaf.record.SetSizeKind(kFrameSizePixels);
        leaf.record.SetPixels(2);
        leaf.record.SetPageNumber(shown->Index());
        root.children.push_back(leaf);
    }
    auto map = d.doc.MakeObjectOfKind(mappaFrame);
    map->Clear();
    map->SetInUse();
    map->Record().FrameLayout().SetReaderParam(std::int32_t(kFrameRecordSize));
    map->SetMainContent(WriteFrameLayoutRecords(root));
    TXBKoggetto* registered = TXBKoggetto::Register(std::move(map));
    master->Record().Page().SetFrameLayout(registered->Index());
    return master;
}

// 4. A page of about cells table cells: tables of 50 columns and up to 250
// rows, one short word a cell.
inline TXBKtesto* ManyCells(HostileDocument& d, int cells)
{
    std::string text = "celle";
    for (int left = cells; left > 0;) {
        const int rows = std::clamp(left / 50, 1, 250);
        TXBKoggetto* t = d.table(rows, 50);
        text += "<Z S0 >" + HostileDocument::tableMarkup(t, std::vector<std::string>(size_t(rows) * 50, "x"));
        left -= rows * 50;
    }
    return d.page(text);
}

// The table views alive once deferred deletes ran, and the cell of the one
// whose first cell holds text, not another table: the deepest shown.
struct LiveTableViews {
    std::vector<TMyyTable*> tables;
    TXBKbox* deepest = nullptr;
};

inline LiveTableViews liveTableViews()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LiveTableViews live;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<TMyyTable*>(w)) {
            live.tables.push_back(t);
            const auto& cell = t->GetCell(0, 0)->ParagraphList();
            if (!cell.empty() && !cell.front()->IsTableParagraph())
                live.deepest = t->GetCell(0, 0);
        }
    return live;
}

} // namespace kq::views
