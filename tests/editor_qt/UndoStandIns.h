#pragma once
// A frame set, page view, object views and a table view for the undo tests:
// just what the undo steps ask of them, with weak registries whose indices
// are never handed out twice.

#include "editor/DocumentUndo.h"
#include "editor/Markup.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/UndoTargets.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/editor_qt/BoxPageStandIn.h"

#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kq::testing {

class RegistryStandIn : public UndoIndexRegistry {
public:
    std::int32_t Add(QWidget* control) override
    {
        m_entries.emplace_back(control);
        return ++m_last;
    }
    QWidget* Get(std::int32_t index) const override
    {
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
    ObjectViewStandIn(QWidget* box, UndoIndexRegistry& controls, std::unique_ptr<TXBKoggetto> object)
        : QWidget(box), m_object(std::move(object)), m_index(controls.Add(this))
    {
        resize(20, 20);
    }
    std::int32_t InlineIndex() const override { return m_index; }
    InlineExtent GetInlineExtent(bool) const override { return {20, 20}; }
    TXBKoggetto* Object() const override { return m_object.get(); }
    std::int32_t UndoIndex() override { return m_index; }
    void StoreToObject() override {}
    void InitFromObject() override {}
    void UpdateFromObject() override {}
    void ObjectChanged(bool) override {}
    // A view rebuilt under an old index.
    void Reseat(std::int32_t index) { m_index = index; }

protected:
    std::unique_ptr<TXBKoggetto> m_object;
    std::int32_t m_index;
};

// A table view whose cells are text boxes registered on the page.
class TableViewStandIn : public ObjectViewStandIn, public MarkupTable, public CellTable {
public:
    TableViewStandIn(QWidget* box, BoxPage& page, UndoIndexRegistry& controls, std::unique_ptr<TXBKoggetto> object,
                     BoxTextServices services, int rows, int cols)
        : ObjectViewStandIn(box, controls, std::move(object)), m_page(page), m_services(services), m_rows(rows), m_cols(cols)
    {
        for (int i = 0; i < rows * cols; ++i)
            m_cells.push_back(makeCell());
    }
    MarkupTable* TableView() const override { return const_cast<TableViewStandIn*>(this); }
    InlineExtent GetInlineExtent(bool) const override { return {100, 40}; }
    int RowCount() const override { return m_rows; }
    int ColCount() const override { return m_cols; }
    std::vector<const TXBKparag*> CellParagraphs(int row, int col) const override
    {
        std::vector<const TXBKparag*> out;
        for (const auto& p : cell(row, col)->ParagraphList())
            out.push_back(p.get());
        return out;
    }
    void ReadCellBlock(MarkupStream& stream, const MarkupRemap& remap) override
    {
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c) {
                Paragraphs read;
                ReadParagraphBlock(*cell(r, c), read, stream, false, remap);
                cell(r, c)->SetParagraphs(std::move(read));
            }
    }
    void CellWidthChanged(TXBKbox&) override {}
    void CellHeightChanged(TXBKbox&) override {}

    TXBKbox* cell(int row, int col) const { return m_cells[size_t(row * m_cols + col)].data(); }
    // Frees a cell box and builds a new one with the same text under the
    // old index, as a table does when it rebuilds its cells.
    TXBKbox* rebuildCell(int row, int col, UndoIndexRegistry& controls)
    {
        QPointer<TXBKbox>& slot = m_cells[size_t(row * m_cols + col)];
        const std::int32_t index = slot->UndoIndex();
        std::string markup;
        for (const auto& p : slot->ParagraphList())
            p->WriteMarkupAll(markup, TMarkupMode::mmStore);
        delete slot.data();
        slot = makeCell();
        Paragraphs read;
        MarkupStream stream(markup);
        ReadParagraphBlock(*slot, read, stream, false);
        slot->SetParagraphs(std::move(read));
        slot->SetUndoIndex(index);
        controls.Put(slot, index);
        return slot;
    }

private:
    QPointer<TXBKbox> makeCell()
    {
        auto* c = new TXBKbox(this);
        c->SetPage(&m_page);
        c->SetTextServices(m_services);
        c->SetOwnerTable(this);
        Paragraphs read;
        MarkupStream stream(std::string_view("<Z S0 >"));
        ReadParagraphBlock(*c, read, stream, false);
        c->SetParagraphs(std::move(read));
        return c;
    }

    BoxPage& m_page;
    BoxTextServices m_services;
    int m_rows;
    int m_cols;
    std::vector<QPointer<TXBKbox>> m_cells;
};

class PageViewStandIn : public BoxPageStandIn, public UndoPageView {
public:
    PageViewStandIn(FrameSetStandIn& frameSet, PageViewRole role) : BoxPageStandIn(400, 300), m_frameSet(frameSet), m_role(role)
    {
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
    EmbeddedObject* RestoreObjectView(TXBKbox& box, std::unique_ptr<TXBKoggetto> object, std::int32_t index) override
    {
        ObjectViewStandIn* view = nullptr;
        if (object->Kind() == tabellaHtml)
            view = new TableViewStandIn(&box, *this, controls, std::move(object), services, tableRows, tableCols);
        else
            view = new ObjectViewStandIn(&box, controls, std::move(object));
        // Back under its old index; the one Add handed out stays unused.
        controls.Put(nullptr, view->InlineIndex());
        controls.Put(view, index);
        view->Reseat(index);
        ++restoredViews;
        return view;
    }

    RegistryStandIn controls;
    BoxTextServices services;
    int tableRows = 1, tableCols = 2;
    int freedViews = 0, restoredViews = 0;

private:
    FrameSetStandIn& m_frameSet;
    PageViewRole m_role;
    std::int32_t m_index = -1;
};

// One document shown by one frame set with one page and its text box.
struct UndoWorld {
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
    std::unique_ptr<FrameSetStandIn> frameSet;
    PageViewStandIn* page = nullptr;
    TXBKbox* box = nullptr;
};

} // namespace kq::testing
