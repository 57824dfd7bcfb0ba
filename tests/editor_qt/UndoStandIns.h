/*
 * Builds a small document world in which undo steps can run against simple views. Views are
 * reached by index: a frame set through the document's registry, a page through the frame set's
 * and a control through the page's. Object views register while they are built, frame set and page
 * when first asked for their index. Requests to store, update or lay out are just counted, so a
 * test can check what a step asked for, while table cells are real text boxes with real text.
 */
#pragma once
// A frame set, page view, object views and a table view for the undo tests:
// just what the undo steps ask of them, with weak registries whose indices
// are never handed out twice.

#include "editor/DocumentUndo.h"
#include "editor/Markup.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/UndoTableView.h"
#include "editor/qt/UndoTargets.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/editor_qt/BoxPageStandIn.h"

#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kq::testing {

class RegistryStandIn : public UndoIndexRegistry {
public:
    // Appends even when earlier slots are empty, so a freed control's index is not given to
    // another one. Counting starts below 0, which makes the first index 0.
    std::int32_t Add(QWidget* control) override
    {
        m_entries.emplace_back(control);
        return ++m_last;
    }
    QWidget* Get(std::int32_t index) const override
    {
        // An index out of range, an emptied slot and a control freed in the meantime all give
        // null, so callers have one case to handle.
        return index < 0 || size_t(index) >= m_entries.size() ? nullptr : m_entries[size_t(index)].data();
    }
    void Put(QWidget* control, std::int32_t index) override
    {
        if (index < 0)
            return;
        if (size_t(index) >= m_entries.size())
            m_entries.resize(size_t(index) + 1);
        m_entries[size_t(index)] = control;
    }
    std::int32_t Count() const override { return std::int32_t(m_entries.size()); }

private:
    std::vector<QPointer<QWidget>> m_entries;
    std::int32_t m_last = -1;
};

class FrameSetStandIn : public QWidget, public UndoFrameSet {
public:
    explicit FrameSetStandIn(TXBKset* set) : m_set(set) { resize(600, 400); }
    // Registers on the first call and returns the same index from then on; without a document it
    // stays -1. The document's registry has to be in place by then, which UndoWorld sees to.
    std::int32_t UndoIndex() override
    {
        if (m_index < 0 && m_set)
            m_index = DocumentUndo::Of(*m_set).FrameSets()->Add(this);
        return m_index;
    }
    TXBKset* LinkedXBKset() const override { return m_set; }
    UndoIndexRegistry& PageRegistry() override { return pages; }
    void RelayoutFrameBoxes() override { ++relayouts; }
    QWidget* ActiveControl() const override { return active; }

    RegistryStandIn pages;
    int relayouts = 0;
    QWidget* active = nullptr;

private:
    TXBKset* m_set;
    std::int32_t m_index = -1;
};

// An embedded object's view: a small widget on the box that owns its
// document object.
class ObjectViewStandIn : public QWidget, public EmbeddedObject, public UndoObjectView {
public:
    // Registers while it is being built, so its index can be put into the box's text straight
    // away. The box is the parent and frees the view, and the view frees the object.
    ObjectViewStandIn(QWidget* box, UndoIndexRegistry& controls, std::unique_ptr<TXBKoggetto> object)
        : QWidget(box), m_object(std::move(object)), m_index(controls.Add(this))
    {
        resize(20, 20);
    }
    std::int32_t InlineIndex() const override { return m_index; }
    InlineExtent GetInlineExtent(bool) const override { return {20, 20}; }
    TXBKoggetto* Object() const override { return m_object.get(); }
    std::int32_t UndoIndex() override { return m_index; }
    void StoreToObject() override { ++stores; }
    void InitFromObject() override { ++inits; }
    void UpdateFromObject() override { ++updates; }
    void ObjectChanged(bool) override { ++changes; }
    bool IsImageView() const override { return image; }
    std::int32_t FocusedZoneId() const override { return focusedZone; }
    QWidget* FindZone(std::int32_t id) const override
    {
        // Searched from the back, so of two entries with the same id the one added last wins: with
        // 7 for a and then 7 for b, 7 finds b.
        for (auto it = zones.rbegin(); it != zones.rend(); ++it)
            if (it->first == id)
                return it->second;
        return nullptr;
    }
    // A view rebuilt under an old index.
    void Reseat(std::int32_t index) { m_index = index; }

    int stores = 0, inits = 0, updates = 0, changes = 0;
    bool image = false;
    std::int32_t focusedZone = -1;
    std::vector<std::pair<std::int32_t, QWidget*>> zones;

protected:
    std::unique_ptr<TXBKoggetto> m_object;
    std::int32_t m_index;
};

// A table view whose cells are text boxes registered on the page.
class TableViewStandIn : public ObjectViewStandIn, public MarkupTable, public CellTable, public UndoTableView {
public:
    TableViewStandIn(QWidget* box, BoxPage& page, UndoIndexRegistry& controls, std::unique_ptr<TXBKoggetto> object,
                     BoxTextServices services, int rows, int cols)
        : ObjectViewStandIn(box, controls, std::move(object)), m_page(page), m_services(services)
    {
        for (int r = 0; r < rows; ++r) {
            // The row has to exist before its cells, since AttachNewCell inserts into it.
            InsertEmptyRow(r);
            for (int c = 0; c < cols; ++c)
                AttachNewCell(r, c);
        }
    }
    MarkupTable* TableView() const override { return const_cast<TableViewStandIn*>(this); }
    InlineExtent GetInlineExtent(bool) const override { return {100, 40}; }
    int RowCount() const override { return Rows(); }
    int ColCount() const override { return Columns(); }
    std::vector<const TXBKparag*> CellParagraphs(int row, int col) const override
    {
        std::vector<const TXBKparag*> out;
        for (const auto& p : cell(row, col)->ParagraphList())
            out.push_back(p.get());
        return out;
    }
    void ReadCellBlock(MarkupStream& stream, const MarkupRemap& remap) override
    {
        readCells(stream, 0, Rows(), 0, Columns(), remap);
    }
    void CellWidthChanged(TXBKbox&) override {}
    void CellHeightChanged(TXBKbox&) override {}

    // UndoTableView
    TXBKoggetto* TableObject() const override { return Object(); }
    int Rows() const override { return int(m_rows.size()); }
    // Taken from the first row, so rows are expected to be equally long. Right after
    // InsertEmptyRow(0) the answer is 0 until cells are attached.
    int Columns() const override { return m_rows.empty() ? 0 : int(m_rows.front().size()); }
    TXBKbox* Cell(int row, int col) const override { return cell(row, col); }
    void TakeOutRows(int first, int count) override
    {
        for (int i = 0; i < count; ++i) {
            // The row at first is removed each time, since the rows after it move up: first = 1,
            // count = 2 takes the old rows 1 and 2. The boxes are deleted by hand because the
            // pointers do not own them.
            for (auto& c : m_rows[size_t(first)])
                delete c.data();
            m_rows.erase(m_rows.begin() + first);
        }
    }
    void TakeOutColumns(int first, int count) override
    {
        for (auto& row : m_rows)
            for (int i = 0; i < count; ++i) {
                delete row[size_t(first)].data();
                row.erase(row.begin() + first);
            }
    }
    void InsertEmptyRow(int row) override { m_rows.insert(m_rows.begin() + row, std::vector<QPointer<TXBKbox>>()); }
    // Makes a complete cell: a box on the page, tied to this table, with one empty paragraph. It
    // is inserted at col and pushes later cells to the right, so it does not replace a cell.
    TXBKbox* AttachNewCell(int row, int col) override
    {
        auto* c = new TXBKbox(this);
        c->SetPage(&m_page);
        c->SetTextServices(m_services);
        c->SetOwnerTable(this);
        const std::string empty = "<Z S0 >";
        Paragraphs read;
        MarkupStream stream(empty);
        ReadParagraphBlock(*c, read, stream, false);
        c->SetParagraphs(std::move(read));
        auto& cells = m_rows[size_t(row)];
        cells.insert(cells.begin() + col, c);
        return c;
    }
    // Writes row by row, each cell's paragraphs followed by a T tag. readCells takes the cells in
    // the same order, so both loops have to change together; swapping them in one would exchange
    // cell texts.
    void WriteCellBlock(std::string& out, int firstRow, int rowCount, int firstCol, int colCount) const override
    {
        for (int r = firstRow; r < firstRow + rowCount; ++r)
            for (int c = firstCol; c < firstCol + colCount; ++c) {
                for (const auto& p : cell(r, c)->ParagraphList())
                    p->WriteMarkupAll(out, TMarkupMode::mmStore);
                out += "<T>";
            }
    }
    void ReadCellBlock(MarkupStream& in, int firstRow, int rowCount, int firstCol, int colCount) override
    {
        readCells(in, firstRow, rowCount, firstCol, colCount, {});
    }
    void LoadCellBackgrounds() override { ++backgroundLoads; }
    void RebuildColumns() override { ++columnRebuilds; }
    void LayoutCells() override { ++cellLayouts; }
    std::optional<std::int32_t> WidthPercent(const ObjectRecord&) const override { return std::nullopt; }
    void ForgetFitWidth() override {}
    void RelayoutParent() override { ++parentLayouts; }

    TXBKbox* cell(int row, int col) const { return m_rows[size_t(row)][size_t(col)].data(); }
    // Frees a cell box and builds a new one with the same text under the
    // old index, as a table does when it rebuilds its cells.
    TXBKbox* rebuildCell(int row, int col, UndoIndexRegistry& controls)
    {
        TXBKbox* old = cell(row, col);
        // Index and text are read before the delete, since both go with the old box.
        const std::int32_t index = old->UndoIndex();
        std::string markup;
        for (const auto& p : old->ParagraphList())
            p->WriteMarkupAll(markup, TMarkupMode::mmStore);
        delete old;
        // AttachNewCell inserts, so the emptied place must go first or the row would grow by one.
        m_rows[size_t(row)].erase(m_rows[size_t(row)].begin() + col);
        TXBKbox* fresh = AttachNewCell(row, col);
        Paragraphs read;
        MarkupStream stream(markup);
        ReadParagraphBlock(*fresh, read, stream, false);
        fresh->SetParagraphs(std::move(read));
        // Both directions are needed: the box has to report the old index, and the registry has to
        // find the new box under it.
        fresh->SetUndoIndex(index);
        controls.Put(fresh, index);
        return fresh;
    }
    std::string text(int row, int col) const
    {
        return cell(row, col)->ParagraphList().empty() ? std::string() : cell(row, col)->ParagraphList()[0]->text;
    }

    int backgroundLoads = 0, columnRebuilds = 0, cellLayouts = 0, parentLayouts = 0;

private:
    // One stream runs through all the cells; each read goes on where the one before stopped.
    void readCells(MarkupStream& in, int firstRow, int rowCount, int firstCol, int colCount, const MarkupRemap& remap)
    {
        for (int r = firstRow; r < firstRow + rowCount; ++r)
            for (int c = firstCol; c < firstCol + colCount; ++c) {
                Paragraphs read;
                ReadParagraphBlock(*cell(r, c), read, in, false, remap);
                cell(r, c)->SetParagraphs(std::move(read));
            }
    }

    BoxPage& m_page;
    BoxTextServices m_services;
    // Weak pointers: the boxes are children of the table widget, and one freed elsewhere reads as
    // null here.
    std::vector<std::vector<QPointer<TXBKbox>>> m_rows;
};

class PageViewStandIn : public BoxPageStandIn, public UndoPageView {
public:
    PageViewStandIn(FrameSetStandIn& frameSet, PageViewRole role) : BoxPageStandIn(400, 300), m_frameSet(frameSet), m_role(role)
    {
        // The frame set becomes the parent and frees the page, which is why the world keeps only a
        // raw pointer to it.
        setParent(&frameSet);
    }
    // BoxPage
    std::int32_t RegisterControl(QWidget* control) override { return controls.Add(control); }
    void ClearControl(std::int32_t index) override { controls.Put(nullptr, index); }
    EmbeddedObject* ObjectOfControl(std::int32_t index) override
    {
        return dynamic_cast<EmbeddedObject*>(controls.Get(index));
    }
    void SetModified() override { modified = true; }
    // UndoPageView
    std::int32_t UndoIndex() override
    {
        if (m_index < 0)
            m_index = m_frameSet.PageRegistry().Add(this);
        return m_index;
    }
    PageViewRole Role() const override { return m_role; }
    UndoIndexRegistry& ControlRegistry() override { return controls; }
    void FreeObjectWithView(std::int32_t index) override
    {
        ++freedViews;
        delete controls.Get(index);
    }
    // Takes the object over in either outcome: it moves into the new view, or is freed when the
    // call throws.
    EmbeddedObject* RestoreObjectView(TXBKbox& box, std::unique_ptr<TXBKoggetto> object, std::int32_t index) override
    {
        if (failRestore)
            throw std::runtime_error("Impossibile ricreare l'oggetto");
        ObjectViewStandIn* view = nullptr;
        if (object->Kind() == tabellaHtml)
            view = new TableViewStandIn(&box, *this, controls, std::move(object), services, tableRows, tableCols);
        else
            view = new ObjectViewStandIn(&box, controls, std::move(object));
        // Back under its old index; the one Add handed out stays unused.
        controls.Put(nullptr, view->InlineIndex());
        // With slots 0 to 2 in use and index 1 wanted, the constructor took 3; slot 3 has just
        // been emptied and slot 1 gets the view. Reseat then makes the view itself report 1.
        controls.Put(view, index);
        view->Reseat(index);
        ++restoredViews;
        return view;
    }

    RegistryStandIn controls;
    BoxTextServices services;
    int tableRows = 1, tableCols = 2;
    int freedViews = 0, restoredViews = 0;
    bool failRestore = false;

private:
    FrameSetStandIn& m_frameSet;
    PageViewRole m_role;
    std::int32_t m_index = -1;
};

// One document shown by one frame set with one page and its text box.
struct UndoWorld {
    // Order matters: the registry goes into the document before the frame set can ask for its
    // index, the page needs the frame set as parent, and the box needs the page.
    explicit UndoWorld(PageViewRole role = PageViewRole::MainEditor)
    {
        auto s = std::make_shared<DocumentServices>();
        s->messages = messages;
        set = std::make_unique<TXBKset>(s);
        set->SetUndoDeep(30);
        DocumentUndo::Of(*set).SetFrameSets(std::make_unique<RegistryStandIn>());
        frameSet = std::make_unique<FrameSetStandIn>(set.get());
        page = new PageViewStandIn(*frameSet, role);
        box = new TXBKbox(page);
        box->SetPage(page);
        box->SetTextServices(services());
        page->services = services();
    }
    // These are addresses of this world's own members, so a world has to stay in place while a box
    // uses them.
    BoxTextServices services() { return {&canvas, &styles, messages.get()}; }
    TXBKundoList& list() { return DocumentUndo::Of(*set).List(); }

    std::unique_ptr<TXBKoggetto> object(std::uint8_t kind) const
    {
        auto o = set->MakeObjectOfKind(kind);
        o->SetSet(set.get());
        return o;
    }
    ObjectViewStandIn* addView(std::uint8_t kind = immagineNew)
    {
        return new ObjectViewStandIn(box, page->controls, object(kind));
    }
    TableViewStandIn* addTable(int rows = 1, int cols = 2)
    {
        return new TableViewStandIn(box, *page, page->controls, object(tabellaHtml), services(), rows, cols);
    }
    // The index is written as at least six hex digits after $FF: 26 gives $FF00001a. Even eight
    // digits, 13 characters and the closing zero, fit into the 16 bytes.
    static std::string tag(std::int32_t index)
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "<$FF%06x>", unsigned(index));
        return buf;
    }

    // The box takes the markup as its text and lays it out.
    void load(const std::string& markup, bool keepTables = false)
    {
        Paragraphs read;
        MarkupStream stream(markup);
        ReadParagraphBlock(*box, read, stream, keepTables);
        box->SetParagraphs(std::move(read));
        box->SetBounds(0, 0, 400, 300);
    }
    std::string markup(TMarkupMode mode = TMarkupMode::mmStore) const
    {
        std::string out;
        for (const auto& p : box->ParagraphList())
            p->WriteMarkupAll(out, mode);
        return out;
    }

    std::shared_ptr<MessageBoxRecorder> messages = std::make_shared<MessageBoxRecorder>();
    FixedWidthMeasurer canvas {10};
    StyleValuesCatalog styles;
    std::unique_ptr<TXBKset> set;
    // Members are destroyed from the bottom up: the frame set goes first and takes page and box
    // with it, while the document, the styles and the measurer they refer to are still there.
    std::unique_ptr<FrameSetStandIn> frameSet;
    PageViewStandIn* page = nullptr;
    TXBKbox* box = nullptr;
};

} // namespace kq::testing
