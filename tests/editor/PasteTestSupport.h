/*
 * Joins the box that shows paragraphs and the target that takes a paste in one class, so a test
 * can set text, copy a range to bytes and paste it with no window. Markup refers to embedded
 * objects by control index, and the registry turns that index into a view; objects therefore have
 * to be added before text that mentions them is read. The document and the page keep the model
 * objects, the registry owns the views, and the views point back to the objects without owning
 * them.
 */
#pragma once
// A page box without a screen that selection streams are written from and
// pasted into: a real document with its styles, a page instance whose local
// list holds the links, and stand-in views for embedded objects.

#include "editor/DocumentStyles.h"
#include "editor/Markup.h"
#include "editor/SelectionPaste.h"
#include "editor/SelectionStream.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "tests/editor/MarkupTestHost.h"

#include <algorithm>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kq::testing {

// The view of an embedded object: its object and its control index.
class StandInView : public EmbeddedObject {
public:
    StandInView(TXBKoggetto* object, std::int32_t index) : m_object(object), m_index(index) {}
    std::int32_t InlineIndex() const override { return m_index; }
    InlineExtent GetInlineExtent(bool) const override { return {20, 20}; }
    TXBKoggetto* Object() const override { return m_object; }

private:
    TXBKoggetto* m_object;
    std::int32_t m_index;
};

// The view of a table: its cells are read from the markup's cell block.
class StandInTable : public StandInView, public MarkupTable {
public:
    // Takes the grid from the object's table record, held between 1 and 4 each way: 0 rows become
    // 1 and 9 become 4. The size is fixed here, so a later change of the record doesn't resize the
    // view. The object must not be null and must carry a table record.
    StandInTable(ParagraphHost& page, TXBKoggetto* object, std::int32_t index)
        : StandInView(object, index)
        , m_cellHost(page)
        , m_rows(std::clamp<int>(object->Record().Table().Rows(), 1, 4))
        , m_cols(std::clamp<int>(object->Record().Table().Columns(), 1, 4))
        , m_cells(std::size_t(m_rows * m_cols))
    {
    }
    MarkupTable* TableView() const override { return const_cast<StandInTable*>(this); }
    int RowCount() const override { return m_rows; }
    int ColCount() const override { return m_cols; }
    std::vector<const TXBKparag*> CellParagraphs(int row, int col) const override
    {
        std::vector<const TXBKparag*> out;
        for (const auto& p : m_cells[std::size_t(row * m_cols + col)])
            out.push_back(p.get());
        return out;
    }
    // Cells are filled in storage order, row by row, one block each, so the stream must hold as
    // many blocks as the grid has cells.
    void ReadCellBlock(MarkupStream& stream, const MarkupRemap& remap) override
    {
        for (auto& cell : m_cells) {
            cell.clear();
            ReadParagraphBlock(m_cellHost, cell, stream, false, remap);
        }
    }

private:
    CellHost m_cellHost;
    int m_rows;
    int m_cols;
    std::vector<Paragraphs> m_cells;
};

// The recorder is shared with the caller, who can read the messages after the document has raised
// them.
inline std::shared_ptr<const DocumentServices> recordingServices(std::shared_ptr<MessageBoxRecorder> boxes)
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::move(boxes);
    return services;
}

class PastePage : public ParagraphHost, public PasteTarget {
public:
    PastePage()
        : boxes(std::make_shared<MessageBoxRecorder>())
        , document(recordingServices(boxes))
        , styles(document)
    {
        // The document is started before the page is made, since the page is built on it.
        document.New();
        page = std::make_unique<TXBKtesto>(&document);
        page->SetInUse();
    }

    // --- ParagraphHost
    TextMeasurer& Canvas() override { return canvas; }
    const StyleCatalog& Styles() const override { return styles; }
    MessageBoxes& Messages() override { return *boxes; }
    EmbeddedObject* GetUndoIndexObject(std::int32_t index) override
    {
        auto it = registry.find(index);
        return it == registry.end() ? nullptr : it->second.get();
    }
    TXBKoggetto* ResolveLocalLink(std::int32_t link) override { return page->ResolveRef(link); }

    // --- PasteTarget
    ParagraphHost& Host() override { return *this; }
    Paragraphs& ParagraphList() override { return paragraphs; }
    TXBKset& Document() override { return document; }
    TXBKoggetto& Page() override { return *page; }
    // Indices count up from 1 and aren't used again after DropView, so an old index never leads to
    // a newer view. The registry owns the view; the returned pointer lasts until it is dropped.
    EmbeddedObject* MakeView(TXBKoggetto& object) override
    {
        const std::int32_t index = nextIndex++;
        auto view = object.Kind() == tabellaHtml ? std::make_unique<StandInTable>(*this, &object, index)
                                                 : std::make_unique<StandInView>(&object, index);
        EmbeddedObject* made = view.get();
        registry[index] = std::move(view);
        return made;
    }
    // Erasing destroys the view, so the reference passed in is dead afterwards.
    void DropView(EmbeddedObject& view) override { registry.erase(view.InlineIndex()); }
    void AdoptObject(std::unique_ptr<TXBKoggetto> object) override { page->AdoptObject(std::move(object)); }

    // Reads a page text (a block ended by NUL or the end) into the paragraphs.
    void SetText(std::string_view markup)
    {
        // Replaces the paragraphs alone: registered views stay, and the new text can refer to
        // them.
        paragraphs.clear();
        MarkupStream stream(markup);
        ReadParagraphBlock(*this, paragraphs, stream, false);
    }
    std::string Text() const
    {
        std::string out;
        for (const auto& p : paragraphs)
            p->WriteMarkupAll(out, TMarkupMode::mmStore);
        return out;
    }
    // An embedded object of this page, shown by a stand-in view.
    TXBKoggetto* AddEmbedded(std::uint8_t kind)
    {
        // The object is tied to the document and marked in use before the page takes it over. The
        // raw pointer from AdoptObject is what the view then holds, so the page must keep the
        // object as long as the view is registered.
        auto object = document.MakeObjectOfKind(kind);
        object->SetSet(&document);
        object->SetInUse();
        TXBKoggetto* made = page->AdoptObject(std::move(object));
        MakeView(*made);
        return made;
    }
    // A link in the page's local list; answers its page-local reference.
    std::int32_t AddLink(std::string_view address)
    {
        auto link = document.NewInternetLink(address);
        // Despite its name, IsContainedIn supplies the reference number returned here. After
        // release() this function no longer owns the link.
        return link.release()->IsContainedIn(page.get());
    }
    // The selection is passed as pointers to this page's paragraphs and document. Pass saved to
    // get the record that SaveSelection returns beside the bytes.
    std::vector<std::uint8_t> Copy(TXBKPos start, TXBKPos end, std::uint8_t mode = kSaveComplete,
                                   SavedSelection* saved = nullptr)
    {
        std::vector<std::uint8_t> out;
        const SavedSelection s = SaveSelection({&paragraphs, start, end, &document}, out, mode);
        if (saved)
            *saved = s;
        return out;
    }

    // The order matters: the document needs the recorder and the styles need the document.
    // Destruction runs the other way, so the views in the registry go before the page whose
    // objects they point to.
    std::shared_ptr<MessageBoxRecorder> boxes;
    TXBKset document;
    DocumentStyles styles;
    FixedWidthMeasurer canvas;
    std::unique_ptr<TXBKtesto> page;
    Paragraphs paragraphs;
    std::map<std::int32_t, std::unique_ptr<StandInView>> registry;
    std::int32_t nextIndex = 1;
};

// Sets just these two fields; line and geometry keep their defaults until the position is
// resolved.
inline TXBKPos At(std::int32_t paragraph, std::int32_t character)
{
    TXBKPos pos;
    pos.paragraph = paragraph;
    pos.character = character;
    return pos;
}

} // namespace kq::testing
