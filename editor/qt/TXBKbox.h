#pragma once
// The rich-text control: one per text page and one per table cell. It holds
// its paragraphs with their layout cache, the selection, the attribute
// objects and the update lock, sizes itself to its text and keeps its page's
// scroll ranges. An edit lays out only its paragraphs; those below are moved.

#include "editor/PageTailReading.h"
#include "editor/Paragraph.h"
#include "editor/ParagraphStore.h"
#include "editor/StyleBase.h"
#include "editor/TXBKParaAttributes.h"
#include "editor/TXBKPos.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/BoxInputState.h"
#include "editor/qt/BoxPage.h"
#include "editor/qt/CellSizeMemo.h"
#include "editor/qt/CellTable.h"
#include "editor/qt/TDragCustomControl.h"

#include "editor/SelectionStream.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

class QFont;
class QMenu;
class QMimeData;
class QPainter;
class QRawFont;

namespace kq {

class TXBKcursor;
class TXBKoggetto;
class TXBKtesto;
class TXBKset;
struct MarkupRemap;
class MarkupStream;

// Posted to a table cell after a drop: the table lays out its paragraph
// again (WParam 1: the cell also takes the focus).
inline constexpr int kMsgCellChanged = 0xAE69;

// Hit-test modes: the editable paragraphs, or all of them with header and
// footer.
constexpr int kHitEditable = 0;
constexpr int kHitEditableDrag = 3;
constexpr int kHitEditableDrop = 4;
constexpr int kHitAll = 5;

// Selection state of one line while it is painted.
enum class LineSelection : std::uint8_t {
    None = 0,   // no selected character
    Whole = 1,  // every character selected
    Inside = 2, // the selection begins and ends in the line
    Ends = 3,   // selected from the line start to the selection end
    Begins = 4, // selected from the selection start to the line end
};

// Word characters are every byte but these delimiters: blank to '"',
// apostrophe to '/', ':' to '?', '{' to '~' and the curly double quotes.
bool IsWordDelimiter(unsigned char c);

// Edge codes of the last caret move that left the text.
enum class TXBKedge : std::uint8_t {
    None = 0,
    LeftAtStart,
    RightAtEnd,
    UpFromFirst,
    DownFromLast,
    LeftIntoTable,
    RightIntoTable,
    UpIntoTable,
    DownIntoTable,
};

// The document-wide services a box measures, styles and reports with.
struct BoxTextServices {
    TextMeasurer* canvas = nullptr;
    const StyleCatalog* styles = nullptr;
    MessageBoxes* messages = nullptr;
};

class TXBKbox : public TDragCustomControl, public ParagraphHost {
    Q_OBJECT
public:
    // Table views and their cells are not anchored: a page may hold tens
    // of thousands of them, and Qt keeps anchored widgets in one list that
    // it searches at each one made.
    enum class Anchoring { TopLeft, None };
    explicit TXBKbox(QWidget* parent = nullptr, Anchoring anchoring = Anchoring::TopLeft);
    ~TXBKbox() override;

    // --- ownership and services
    void SetPage(BoxPage* page) { m_page = page; }
    BoxPage* Page() const { return m_page; }
    void SetTextServices(const BoxTextServices& services);
    // The table whose cell this box is; none for a page box.
    void SetOwnerTable(CellTable* table, TXBKoggetto* tableObject = nullptr);
    CellTable* OwnerTable() const { return m_ownerTable; }
    // What the table knows of this cell's size at the widths it asked.
    CellSizeMemo& TableSizes() { return m_tableSizes; }
    // Registers the box in its page's control registry on first use.
    std::int32_t UndoIndex();
    // A box rebuilt in place of a freed one takes the old one's index; the
    // caller puts it back into the page's registry under that index.
    void SetUndoIndex(std::int32_t index) { m_controlIndex = index; }

    // --- paragraphs
    Paragraphs& ParagraphList() { return m_paragraphs.Whole(); }
    const Paragraphs& ParagraphList() const { return m_paragraphs.Whole(); }
    // A long page opens with its first screen read; the rest is read in
    // idle time. Every use of the whole text finishes it first through
    // here (the paragraph store calls it); true while a tail is unread.
    void FinishReading();
    bool TailUnread() const { return m_paragraphs.TailUnread(); }
    // Takes new paragraphs in place of the old; none is laid out yet. The
    // first starts where a box places its first paragraph.
    void SetParagraphs(Paragraphs paragraphs);
    std::int32_t HeaderCount = 0;
    std::int32_t FooterCount = 0;
    bool TextLoaded = false;

    // --- update lock (HostUpdateLock holds it for a scope)
    void BeginUpdate() override;
    void EndUpdate() override;
    bool Locked() const { return m_lock > 0; }
    TXBKTextAttributes* GetTextAttributes() { return Locked() ? nullptr : &m_textAttributes; }
    TXBKParaAttributes* GetParaAttributes() { return Locked() ? nullptr : &m_paraAttributes; }

    // --- queries
    bool IsTableCell() const override { return m_ownerTable != nullptr; }
    int HorzScrollPos() const;
    int ViewWidth() const;
    bool IsTableParagraph(std::int32_t n) const;
    std::int32_t TableParagraphOf(const EmbeddedObject* table) const;
    bool CaretOnObject() const;
    bool AtParagraphEnd(const TXBKPos& pos) const;
    bool InLastEditableParagraph(const TXBKPos& pos) const;
    bool IsOpaque() const override;
    // A table view is itself a box; it says so.
    virtual bool IsTableView() const { return false; }
    std::int32_t LayoutWidth() const override { return m_layoutWidth; }
    // A table cell breaks its lines to the width its table requests.
    void SetRequestedWidth(std::int32_t width) { m_layoutWidth = width; }
    std::int32_t WidestExtent() const { return m_widestExtent; }
    // How often a paragraph of the box was broken into lines: what an edit
    // costs shows here.
    std::uint64_t TextLayouts() const { return m_textLayouts; }
    // Never set: the vertical range is the text end, however tall.
    bool RangeCapped() const { return false; }
    std::int32_t TextEnd() const;

    // --- background
    bool FixedBackground = false;
    void SetTransparent(bool value);
    bool Transparent() const { return m_transparent; }
    std::int32_t BackgroundColour = 0xC0C0C0;
    TXBKoggetto* BackgroundPicture = nullptr;
    std::int32_t Margin1 = 10;
    std::int32_t Margin2 = 10; // also half the narrowest page box
    void SetCellMargin(std::int32_t margin)
    {
        if (margin != m_cellMargin)
            m_tableSizes.Forget();
        m_cellMargin = margin;
    }
    std::int32_t CellMargin() const override { return m_cellMargin; }

    // --- positions
    const TXBKparag* ParagraphAt(TXBKPos& pos) const
    {
        return kq::ParagraphAt(paragraphsReaching(pos.paragraph), pos);
    }
    std::int32_t LineOfChar(const TXBKPos& pos) const;
    void FillFromLine(TXBKPos& pos, std::int32_t line) const;
    TXBKPos ResolvePosition(const TXBKPos& pos) const
    {
        return kq::ResolvePosition(paragraphsReaching(pos.paragraph), pos);
    }
    TXBKPos TextStartPos() const;
    TXBKPos TextEndPos() const;

    // --- selection
    void SetSelectionRange(const TXBKPos& a, const TXBKPos& b);
    void SetSelection(const TXBKPos& a, const TXBKPos& b);
    void SelectAll();
    void Deselect();
    const SelectionState& Selection() const { return m_selection; }
    // Start and end of the selection; the caret when nothing is selected.
    void SaveSelectionState(std::string& out) const;
    bool RestoreSelectionState(std::string_view bytes);
    void RestoreCaret();
    void UpdateSelectionState();
    void SetModified();
    TXBKedge EdgeCode = TXBKedge::None;
    std::int32_t EdgeParagraph = -1;

    // --- layout
    void LayoutParagraphs(int left, int top);
    void RelayoutRange(std::int32_t from, std::int32_t to, bool select, std::int32_t oldEnd, std::int32_t top);
    void RelayoutParagraphs(std::int32_t a, std::int32_t b);
    // The same without the caret step, for a table on its parent box.
    void RelayoutParagraphsKeepCaret(std::int32_t a, std::int32_t b);
    // The selected paragraphs are laid out again, after their style changed.
    void RebuildSelection();
    void ReparseParagraphs(std::int32_t a, std::int32_t b);
    void RebuildAll();
    void SetBounds(int left, int top, int width, int height) override;
    void ScrollToRect(QWidget* control, int x, int y, int height, int width);

    // --- editing states
    void SetReadOnly(bool value) override;
    void SetAnimated(bool value) override;
    void Activate() override;
    void Deactivate() override;

    // --- text in and out (TXBKboxStreams.cpp)
    // Reads header (kind 1), main (kind) and footer (kind 2) paragraphs in
    // place of the box's and lays them out; without a main stream nothing
    // happens. Header and footer are read from their start.
    void ReadParagraphs(std::uint8_t kind, MarkupStream* main, const MarkupRemap& remap,
                        std::optional<std::string_view> header, std::optional<std::string_view> footer);
    void ReadParagraphsPlain(std::uint8_t kind, MarkupStream* main, std::optional<std::string_view> header,
                             std::optional<std::string_view> footer);
    // Reads the page's text with its header and footer pages. A text of
    // version 1 leaves the box empty, read-only and not loaded.
    void LoadPageText(TXBKtesto& page);
    // The editable paragraphs as stored markup, without terminator.
    void WriteParagraphs(std::string& out) const;
    // The page's content becomes the editable paragraphs and one NUL.
    void SaveTextToPage(TXBKtesto& page) const;
    // Colour (int32), then the background picture as an object stream.
    void SaveBackground(std::vector<std::uint8_t>& out) const;
    // Takes a background stream: the colour, and the picture as the
    // document's equal object or a newly registered one; the page records
    // both. Throws ObjectStreamError for a damaged picture (nothing changed).
    void LoadBackground(std::span<const std::uint8_t> bytes, TXBKtesto& page);

    // --- selection stream and clipboard (TXBKboxClipboard.cpp)
    SavedSelection SaveSelection(std::vector<std::uint8_t>& out, std::uint8_t mode) const;
    // Inserts a selection stream at the caret (the selection is deleted
    // first) as one undo step with the caption (none when empty) and
    // selects what was pasted. False when nothing was pasted; a stream that
    // cannot be read shows "Errore leggendo dati da stream!" and changes
    // nothing.
    bool PasteStream(std::span<const std::uint8_t> stream, const std::string& caption, bool takeStyle);
    bool LoadSelection(std::span<const std::uint8_t> stream, const std::string& caption, bool takeStyle,
                       bool replaceFirst);
    void CopyToClipboard();
    void CutToClipboard();
    // False when the clipboard held nothing the box took (a picture refused).
    bool PasteFromClipboard();
    // The document the box's page belongs to, nullptr without one.
    TXBKset* Document() const;

    // --- ParagraphHost
    TextMeasurer& Canvas() override;
    const StyleCatalog& Styles() const override;
    MessageBoxes& Messages() override;
    EmbeddedObject* GetUndoIndexObject(std::int32_t controlIndex) override;
    std::optional<std::size_t> UnmadeTableCells(std::int32_t controlIndex) override;
    bool IsReadOnly() const override { return ReadOnly(); }
    void NoteWidth(std::int32_t extent) override;
    void NoteLayout() override { ++m_textLayouts; }
    void InvalidateRows(std::int32_t top, std::int32_t bottom) override;
    TXBKoggetto* ResolveLocalLink(std::int32_t link) override;

    // --- caret (TXBKcursor.cpp, TXBKboxCaret.cpp)
    TXBKcursor& Cursor();
    TXBKcursor& DropCursor();
    void CaretRight();
    void CaretLineUp();
    // The box whose caret went to the text start: this one, or the first
    // cell of a table that opens the text.
    TXBKbox* CaretHome();
    void FocusHome();
    void FocusShowCaret();

    // --- positions and moves (TXBKboxPositions.cpp, TXBKboxMoves.cpp)
    TXBKPos PositionAtPoint(int mode, int x, int y) const;
    bool PointOnPosition(int x, int y, const TXBKPos& pos) const;
    std::int32_t LinkAt(const TXBKPos& pos) const;
    // Paragraph -1 when the view's object is not found.
    TXBKPos LocateObject(const QWidget* view, const EmbeddedObject* object) const;
    TXBKoggetto* LinkOfControl(const QWidget* view, const EmbeddedObject* object);
    bool SelectEmbeddedControl(QWidget* control);
    // Every move clears the edge code first; one that leaves the text sets it.
    TXBKPos CharLeft(const TXBKPos& pos);
    TXBKPos CharRight(const TXBKPos& pos);
    TXBKPos LineUp(const TXBKPos& pos);
    TXBKPos LineDown(const TXBKPos& pos);
    TXBKPos ParagraphUp(const TXBKPos& pos);
    TXBKPos ParagraphDown(const TXBKPos& pos);
    TXBKPos WordLeft(const TXBKPos& pos, bool wholeWord);
    TXBKPos WordRight(const TXBKPos& pos, bool wholeWord);
    TXBKPos LineStart(const TXBKPos& pos) const;
    TXBKPos LineEnd(const TXBKPos& pos) const;
    TXBKPos FirstPosition() const;
    TXBKPos LastPosition() const;
    void PlaceOnLine(TXBKPos& pos, std::int32_t line, std::int32_t x) const;
    std::int32_t FirstEditableParagraph() const { return HeaderCount; }
    std::int32_t LastEditableParagraph() const { return std::int32_t(m_paragraphs.size()) - FooterCount - 1; }

    // --- selection helpers (TXBKboxCaret.cpp)
    TXBKPos GetSelStart() const;
    TXBKPos GetSelEnd() const;
    std::pair<std::int32_t, std::int32_t> SelStartIndex() const;
    std::pair<std::int32_t, std::int32_t> SelEndIndex() const;
    bool InSelection(const TXBKPos& pos) const;
    void HideSelection();
    void ShowSelection();
    void InvalidateRange(const TXBKPos& a, const TXBKPos& b, bool erase);

    // --- painting (TXBKboxPaint.cpp, ParagraphPaint.cpp)
    void PaintRect(QPainter& painter, const QRect& rect);
    void PaintBackground(QPainter& painter, const QRect& rect);
    void PaintBoundary(QPainter& painter);
    LineSelection LineSelectionState(std::int32_t paragraph, std::int32_t line) const;
    void SetBackColor(std::int32_t colour);
    void SetBackPicture(TXBKoggetto* picture);
    void SetFixedBackground(bool value);
    // For a table cell: repaints, outermost box first, the paragraph holding
    // each enclosing table.
    void RepaintTableParagraph();
    std::int32_t BorderWidth = 0;
    // Where the last paint of a paragraph found its list number.
    std::int32_t ListNumberOf(std::int32_t paragraph) const;
    // The screen font of a format, kept while the box lives: fonts are
    // resolved once, not on every run painted.
    const QFont& PaintFont(const TMyFont& font);
    // The same font's glyphs, which runs are drawn with at their records'
    // widths.
    const QRawFont& PaintRawFont(const TMyFont& font);

    // --- input (TXBKboxKeys.cpp, TXBKboxMouse.cpp, TXBKboxPopups.cpp,
    // TXBKboxDrag.cpp, TXBKboxCells.cpp)
    // One typed Windows-1252 character; below 0x20 nothing.
    void KeyPress(unsigned char key);
    // Typed Unicode text: each character Windows-1252 holds is typed, any
    // other one is refused with a beep.
    void TypeText(const QString& text);
    // True when the key was handled (the platform's handling is skipped).
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void DeleteAtCaret();
    // Follows the link at the caret (F2).
    void FollowLinkAtCaret();
    void FollowLink(std::int32_t link);
    void SelectWordAt(int x, int y);
    // Edge codes as TXBKedge values 1..8.
    void EnterTable(TXBKedge code);
    void EnterFromEdge(TXBKedge code);
    void LeaveTable(TXBKedge code);
    void MsgCellChanged(bool focus);
    // kind 0 the box's own menu, 1 special link, 2 generic link; x, y in
    // box coordinates.
    void ShowContextPopup(int kind, int x, int y);
    QMenu* BuildSpellPopup(const std::string& word);
    void SpellSuggestionClick(const std::string& word);
    void SpellMenuClick(int tag);
    const BoxInputState& InputState() const { return m_input; }
    // The box's own context menu, nullptr for none.
    void SetPopupMenu(QMenu* menu);
    QMenu* PopupMenu() const;
    // Dropped local files at a point in box coordinates.
    void DropFiles(const QStringList& files, const QPoint& at);
    // The local files of a drop, names whole.
    static QStringList DroppedFiles(const QMimeData& data);
    // Dragging the selection; x, y in this box's coordinates.
    bool DragOver(TXBKbox* source, int x, int y);
    void DragDrop(TXBKbox* source, int x, int y);
    void DragScroll(int x, int y);
    // The drag's hit at a point; in a cell, off its lines, the nearest line's.
    TXBKPos DropHit(int mode, int x, int y) const;
    void DropMove(TXBKbox* source);
    void DropCopy(TXBKbox* source);
    // The box under a screen point, for a drag in progress.
    static TXBKbox* BoxAtScreen(const QPoint& global);
    void EndDrag(bool dropped, const QPoint& global);
    // Where a press on an object view in the box would start a drag, in
    // screen coordinates.
    void SetDragStart(const QPoint& global) { m_input.dragStartScreen = global; }
    // An object view's drag of the box's selection: at once, or once the
    // pointer moved past the threshold from the drag start. The box keeps
    // the mouse until the release drops it.
    void BeginDrag(bool immediate);

protected:
    FrameSetEvents* OwnFrameSet() const override { return m_page ? m_page->FrameSet() : nullptr; }
    bool FocusOnClick() const override { return false; }
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    // The object views placed in the box ask it for their drags.
    void childEvent(QChildEvent* e) override;

private:
    friend class InvalidateBatch;
    // With keptMain (the text main reads), a long page keeps it and reads
    // only its first screen now.
    void readParagraphs(std::uint8_t kind, MarkupStream* main, const MarkupRemap* remap,
                        std::optional<std::string_view> header, std::optional<std::string_view> footer,
                        std::string* keptMain = nullptr);
    // A picture or placed picture the application gave goes in at the caret.
    void insertImage(TXBKoggetto& image);
    std::int32_t layoutAll();
    // Marks the paragraphs whose views follow the page's visible height;
    // false when there are none.
    bool markHeightFollowers();
    // The text's height with an unread tail estimated from the read part.
    std::int32_t estimatedTextEnd(std::int32_t readEnd) const;
    void applyWidestExtent();
    void shiftFollowing(std::int32_t dy, std::int32_t from);
    void keepCaretInView();
    // The part of the box the page shows, in box coordinates.
    QRect visibleBand() const;
    void flushInvalidation();
    void invalidateSelection();
    void setTextBounds(int left, int top, int width, int height);

    // Reads one idle slice of an unread tail and queues the next.
    void readTailSlice();
    // Lays out what the tail added and sets the scroll range and height the
    // whole text needs.
    void settleTail();
    // The read part when it holds the paragraph asked for, else the whole.
    const Paragraphs& paragraphsReaching(std::int32_t paragraph) const;

    ParagraphStore m_paragraphs;
    BoxPage* m_page = nullptr;
    CellTable* m_ownerTable = nullptr;
    TXBKoggetto* m_tableObject = nullptr;
    BoxTextServices m_services;
    std::unique_ptr<TextMeasurer> m_ownCanvas;
    std::unique_ptr<StyleCatalog> m_ownStyles;
    std::unique_ptr<MessageBoxes> m_ownMessages;
    TXBKTextAttributes m_textAttributes {*this};
    TXBKParaAttributes m_paraAttributes {*this};
    SelectionState m_selection;
    std::int32_t m_controlIndex = -1;
    std::int32_t m_layoutWidth = 0;
    // The page's visible height the views sized by it last took.
    std::int32_t m_layoutHeight = 0;
    std::int32_t m_widestExtent = 0;
    std::uint64_t m_textLayouts = 0;
    CellSizeMemo m_tableSizes;
    std::int32_t m_cellMargin = 0;
    bool m_transparent = false;
    int m_lock = 0;
    int m_batch = 0;
    QRect m_dirty;
    bool m_selecting = false;
    bool m_mousePressed = false;
    std::unique_ptr<TXBKcursor> m_cursor;
    std::unique_ptr<TXBKcursor> m_dropCursor;
    struct PaintCache;
    std::shared_ptr<PaintCache> m_paintCache; // shared: complete only where painted
    PaintCache& paintCache();

    // input helpers
    void navigate(int key, TXBKPos pos, bool shift);
    void afterMove(bool shift);
    void placeCaretAtEdge(bool end);
    TXBKbox* outerBoxOfTable() const;
    void hover(const TXBKPos& hit, int x, int y);
    void mouseUpAt(Qt::MouseButton button, int x, int y);
    void dropStream(TXBKbox* source, bool move);
    int startMode() const;
    BoxInputState m_input;
    QPointer<QWidget> m_popupMenu; // a QMenu
};

// Gathers the repaint requests of one change into one rectangle, clipped to
// what the page shows, invalidated when the outermost batch ends.
class InvalidateBatch {
public:
    explicit InvalidateBatch(TXBKbox& box) : m_box(box) { ++m_box.m_batch; }
    ~InvalidateBatch()
    {
        if (--m_box.m_batch == 0)
            m_box.flushInvalidation();
    }
    InvalidateBatch(const InvalidateBatch&) = delete;
    InvalidateBatch& operator=(const InvalidateBatch&) = delete;

private:
    TXBKbox& m_box;
};

} // namespace kq
