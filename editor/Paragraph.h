#pragma once
// A paragraph of a text box: its characters, one measured record per
// character plus one for the paragraph end, the run fonts that start at some
// of them, the embedded objects shown inline, its format delta and the lines
// of its last layout.

#include "editor/StyleDeltas.h"
#include "editor/TextMeasurer.h"
#include "model/uMsgDirBoxes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QObject;

namespace kq {

class MarkupStream;
class ParagraphHost;
class StyleBase;
class TXBKoggetto;
class TXBKparag;
struct MarkupRemap;

// Where a layout parks the views of embedded objects: off-screen until a
// paint reaches them and places them.
constexpr std::int32_t kParkedViewX = -20000;
// Vertical alignments of an inline object (its ascent follows them).
constexpr std::uint8_t kVAlignTop = 3;
constexpr std::uint8_t kVAlignMiddle = 4;
constexpr std::uint8_t kVAlignBottom = 5;
// Kind byte of a link reference that names a page-local object.
constexpr std::uint32_t kLocalLinkKind = 0x6F;

struct InlineExtent {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A table view as the page markup sees it.
class MarkupTable {
public:
    virtual ~MarkupTable() = default;
    virtual int RowCount() const = 0;
    virtual int ColCount() const = 0;
    // The cells of the table's cell block in the markup.
    virtual std::size_t CellBlockSize() const { return std::size_t(RowCount()) * std::size_t(ColCount()); }
    // The editable paragraphs of one cell box, in order.
    virtual std::vector<const TXBKparag*> CellParagraphs(int row, int col) const = 0;
    // Reads the table's cell block from the stream's position: for every row
    // and column, the cell's paragraphs up to the cell end tag (with
    // ReadParagraphBlock). Called only through the nesting guard of the
    // markup reader.
    virtual void ReadCellBlock(MarkupStream& stream, const MarkupRemap& remap) = 0;
    // The same, told the box whose text holds the table: a screen table
    // takes it as its parent and page.
    virtual void PlaceFromMarkup(ParagraphHost& /*box*/, MarkupStream& stream, const MarkupRemap& remap)
    {
        ReadCellBlock(stream, remap);
    }
    // The picture objects of the table's background and of its cell boxes'
    // backgrounds (nullptr entries are skipped).
    virtual std::vector<TXBKoggetto*> BackgroundPictures() const { return {}; }
    // The cell boxes take their paragraphs' styles anew.
    virtual void RefreshCells() {}
};

// An embedded object shown inline, together with its view.
class EmbeddedObject {
public:
    virtual ~EmbeddedObject() = default;
    // Control index of the object's view in the page's control registry;
    // -1 when it has no view.
    virtual std::int32_t InlineIndex() const = 0;
    virtual InlineExtent GetInlineExtent(bool readOnly) const = 0;
    // The table view when the object is a table (kind 8), else nullptr.
    virtual MarkupTable* TableView() const { return nullptr; }
    // The document object, nullptr for a stand-in.
    virtual TXBKoggetto* Object() const { return nullptr; }
    virtual std::uint8_t GetVAlign() const { return kVAlignBottom; }
    // Before the record takes the object's extent: a table fits its columns
    // to the available width; another view gets the box as parent when it
    // has none, refreshes itself from its object and takes that width.
    virtual void PrepareLayout(ParagraphHost& /*box*/, std::int32_t /*availableWidth*/) {}
    // The view takes a share of the page's visible height: a taller or
    // shorter page lays its paragraph out again.
    virtual bool FollowsVisibleHeight() const { return false; }
    // Marks the object as not yet placed and moves its view to x.
    virtual void ParkView(std::int32_t /*x*/) {}

    // Painting places views when it first reaches them.
    virtual bool HasView() const { return false; }
    // The view is not placed yet, is to take the focus, or is hidden while
    // no handle drag runs.
    virtual bool NeedsPlacing() const { return false; }
    // Moves the view to (x, top) of the box, refreshes it from its object,
    // shows it and gives it the focus when it is marked to take it.
    virtual void PlaceView(ParagraphHost& /*box*/, std::int32_t /*x*/, std::int32_t /*top*/) {}
    // Grey handles while the object lies in the selection.
    virtual void SetInSelection(bool /*value*/) {}
    // The view widget, nullptr without one.
    virtual QObject* ViewObject() const { return nullptr; }
};

// What a paragraph needs of the box that holds it.
class ParagraphHost {
public:
    virtual ~ParagraphHost() = default;
    virtual TextMeasurer& Canvas() = 0;
    virtual const StyleCatalog& Styles() const = 0;
    // The boxes of the box's document (its services' message boxes).
    virtual MessageBoxes& Messages() = 0;
    // The object whose view has this index in the page's control registry.
    virtual EmbeddedObject* GetUndoIndexObject(std::int32_t controlIndex) = 0;
    // The cells of the cell block of a table whose view is not made yet,
    // under that index; nullopt when the index names no such table.
    virtual std::optional<std::size_t> UnmadeTableCells(std::int32_t /*controlIndex*/) { return std::nullopt; }
    virtual bool IsReadOnly() const { return false; }
    virtual bool IsTableCell() const { return false; }
    virtual std::int32_t CellMargin() const { return 0; }
    // The update lock of the box, held while a paragraph is read.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    // Width the paragraphs are broken to.
    virtual std::int32_t LayoutWidth() const { return 0; }
    // A line reaches this extent: the box's widest extent grows to it.
    virtual void NoteWidth(std::int32_t /*extent*/) {}
    // A paragraph of the box was broken into lines anew.
    virtual void NoteLayout() {}
    // Repaints the rows top .. bottom - 1 across the whole box.
    virtual void InvalidateRows(std::int32_t /*top*/, std::int32_t /*bottom*/) {}
    // The object a page-local link reference stands for, nullptr when none.
    virtual TXBKoggetto* ResolveLocalLink(std::int32_t /*link*/) { return nullptr; }
    // Document lengths (screen pixels) in the pixels of the box's device:
    // the same on the screen, converted on a printer.
    virtual std::int32_t DeviceX(std::int32_t pixels) const { return pixels; }
    virtual std::int32_t DeviceY(std::int32_t pixels) const { return pixels; }
    // Whether a link tag of this reference kind makes a link; a printer
    // keeps the run font for links it cannot follow on paper.
    virtual bool TakesLinkKind(std::uint32_t /*kind*/) const { return true; }
};

// Holds a box's update lock for a scope.
class HostUpdateLock {
public:
    explicit HostUpdateLock(ParagraphHost& host) : m_host(host) { m_host.BeginUpdate(); }
    ~HostUpdateLock() { m_host.EndUpdate(); }
    HostUpdateLock(const HostUpdateLock&) = delete;
    HostUpdateLock& operator=(const HostUpdateLock&) = delete;

private:
    ParagraphHost& m_host;
};

struct TXBKcharRecord {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    std::int32_t fontIndex = -1;   // a run starts here: index into fonts
    std::int32_t objectIndex = -1; // embedded object: index into objects
    std::int32_t link = -1;        // reference of the link object, -1 none
};

class TXBKline {
public:
    explicit TXBKline(TXBKparag* owner, std::int32_t leftIndent = 0)
        : paragraph(owner), xStart(leftIndent) {}

    TXBKparag* paragraph;
    std::int32_t first = 0;
    std::int32_t count = 0;
    std::int32_t maxAscent = 0;
    std::int32_t height = 0;
    std::int32_t top = 0;
    std::int32_t alignmentOffset = 0;
    std::int32_t xStart = 0;
    std::int32_t usedWidth = 0;
};

enum class TMarkupMode : std::uint8_t {
    mmStore = 0,          // with the cells of tables
    mmReparse = 1,        // tables by their tag only
    mmContinuation = 2,   // opens as a run, to be appended to another paragraph
    mmDeletionBackup = 3, // cells only for the tables of a given range
};

// Memory of the previous character for measuring characters in pairs.
struct PairMemory {
    int previous = -1;
    void Clear() { previous = -1; }
};

class TXBKparag {
public:
    explicit TXBKparag(ParagraphHost* box);
    TXBKparag(const TXBKparag&) = delete;
    TXBKparag& operator=(const TXBKparag&) = delete;

    std::uint8_t kind = 0; // 0 body text, 1 header, 2 footer
    ParagraphHost* box;
    std::int32_t width = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::int32_t defaultLineHeight = 0;
    std::int32_t listNumber = 1;
    // Beside top and bottom: moving the paragraphs below an edit touches
    // only these.
    std::vector<EmbeddedObject*> objects; // not owned
    std::string spellMask;
    std::string text;
    TXBKParaStyle style;
    std::vector<TXBKcharRecord> records;
    std::vector<TXBKFontStyle> fonts;
    std::vector<TXBKline> lines;
    // Layout cache mark: lines are those of a layout at `width` for the
    // present text and format. Reading and editing leave it false.
    bool linesValid = false;
    // Widest line extent the last layout noted (0: none beyond the width).
    std::int32_t extent = 0;
    // A paint since the last layout found every run as wide as its records
    // say (within the drift tolerance): later paints skip measuring them.
    bool runsChecked = false;

    // Appends an empty line starting at the left plus the first-line indent.
    void AddLine();

    std::int32_t LeftIndent() const;
    std::int32_t RightIndent() const;
    std::int32_t FirstIndent() const;
    std::int32_t FirstLineWidth() const;
    std::int32_t TopStart() const;

    // Breaks the text into lines from row newTop; returns the next
    // paragraph's top.
    std::int32_t Layout(std::int32_t newTop);
    // Layout when the cached lines do not fit the box width or the text
    // changed; otherwise only moves the paragraph to newTop.
    std::int32_t LayoutIfNeeded(std::int32_t newTop);
    void MarkChanged()
    {
        linesValid = false;
        runsChecked = false;
    }
    void ShiftBy(std::int32_t dy);
    // Repaints the paragraph's rows in the box.
    void Invalidate() const;

    // Walks; each goes into the cells of tables. end -1: to the text end.
    void CollectObjectRefs(std::vector<std::int32_t>& list, std::int32_t start, std::int32_t end) const;
    void ReleaseObjectIndices(std::vector<std::int32_t>& list) const;
    void CollectRangeObjects(std::vector<TXBKoggetto*>& objects, std::vector<TXBKoggetto*>& pictures,
                             std::int32_t end, std::int32_t start,
                             std::vector<TXBKoggetto*>& linkObjects) const;
    void CollectStyles(std::vector<const StyleBase*>& list) const;
    using HtmlNames = std::vector<std::pair<std::string, TXBKoggetto*>>;
    void CollectHtmlNames(HtmlNames& names) const;

    // Width of c after the remembered character in the canvas's current
    // font; the memory then holds c.
    std::int32_t MeasureChar(unsigned char c, PairMemory& memory);
    static std::int32_t MeasureChar(TextMeasurer& canvas, unsigned char c, PairMemory& memory);
    // The canvas takes the paragraph font; its height becomes the default
    // line height.
    TextMetrics GetDefaultMetrics();
    // Pixels a subscript is lowered by.
    static std::int32_t PositionOffset(std::uint8_t position, std::int32_t fontHeight);

    // The embedded object of character `index`, nullptr for a plain one.
    EmbeddedObject* ObjectAt(size_t index) const;
    bool HasObjectAt(size_t index) const { return ObjectAt(index) != nullptr; }
    bool IsTableParagraph() const;
    MarkupTable* TableView() const;

    // Appends the markup of characters start .. end-1 (end -1 or beyond the
    // text: to the end). In mmDeletionBackup every character is written and
    // [start, end) selects the tables written with their cells.
    void WriteMarkup(std::string& out, TMarkupMode mode, std::int32_t end, std::int32_t start) const;
    void WriteMarkupAll(std::string& out, TMarkupMode mode) const;

    // Reads one paragraph into this empty paragraph from the stream's
    // position. True when the paragraph ended the block (the NUL or the end
    // of the buffer, or a cell end tag).
    bool ReadMarkup(MarkupStream& stream, bool keepTables, const MarkupRemap& remap);
    bool ReadMarkupFrom(MarkupStream& stream, bool keepTables);
};

} // namespace kq
