#pragma once
// The print box of a block of text: the whole text of a printed page (its
// header first, its footer last) or one cell of a printed table. It reads its
// paragraphs from page markup, lays them out in printer pixels with the
// editor's line breaking, paints its background and prints. The page's own
// box also runs the page flow, sheet after sheet.

#include "editor/Markup.h"
#include "editor/Paragraph.h"
#include "printing/TPrintual.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class QRect;

namespace kq {

class TXBKoggetto;
class TXBKpageP;
class TXBKparagP;
class TXBKtesto;

class TXBKboxP : public TPrintual, public ParagraphHost {
    Q_OBJECT
public:
    explicit TXBKboxP(TXBKpageP* printer, QObject* owner = nullptr);
    ~TXBKboxP() override;

    std::int32_t HeaderCount = 0;
    std::int32_t FooterCount = 0;
    std::int32_t LayoutWidthValue = 0;
    std::int32_t WidestExtent = 0;
    std::int32_t BorderWidth = 0;
    std::int32_t CellMarginValue = 0;
    bool Transparent = false;
    std::int32_t Lock = 0;
    TXBKoggetto* TableObject = nullptr; // set on a table's cells (and the table itself)
    std::int32_t Colour = 0xC0C0C0;
    TXBKoggetto* Picture = nullptr;
    // The table a cell box belongs to: its place there phases the tiles.
    TPrintual* OwnerTable = nullptr;

    TXBKpageP* Printer() const { return m_printer; }
    const std::vector<std::unique_ptr<TXBKparagP>>& Paragraphs() const { return m_paragraphs; }

    bool IsOpaque() const override;
    void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
    void Print() override;

    // Reads the printed page with its header and footer and lays it out.
    void LoadPageText(TXBKtesto& page);
    // Reads text, with the header before and the footer after; a cell's
    // paragraphs are laid out by its table later.
    void LoadText(std::uint8_t kind, std::string_view text, std::string_view footer, std::string_view header);
    // Reads paragraphs from the stream's position to the end of the block.
    void ReadParagraphs(MarkupStream& stream, std::uint8_t kind, const MarkupRemap& remap = {});
    std::int32_t TopStart() const;
    // A table cell laid out and placed at (left, top).
    void LayoutAt(std::int32_t left, std::int32_t top);
    // The background over a rectangle of the sheet.
    void PaintBackground(const QRect& rect);
    // Prints the paragraphs meeting the current window (a cell, or a sheet
    // of the page).
    void PrintParagraphs();
    // The box's text lies below the window: its first line waits for a sheet.
    void NoteWaiting();

    // ParagraphHost
    TextMeasurer& Canvas() override;
    const StyleCatalog& Styles() const override;
    MessageBoxes& Messages() override;
    EmbeddedObject* GetUndoIndexObject(std::int32_t controlIndex) override;
    bool IsReadOnly() const override { return true; }
    bool IsTableCell() const override { return TableObject != nullptr; }
    std::int32_t CellMargin() const override { return CellMarginValue; }
    void BeginUpdate() override { ++Lock; }
    void EndUpdate() override { --Lock; }
    std::int32_t LayoutWidth() const override { return LayoutWidthValue; }
    void NoteWidth(std::int32_t extent) override;
    std::int32_t DeviceX(std::int32_t pixels) const override;
    std::int32_t DeviceY(std::int32_t pixels) const override;
    bool TakesLinkKind(std::uint32_t kind) const override;

private:
    void layoutAll(std::int32_t top);
    void NoteWaiting(const TXBKparagP& p);
    void numberParagraphs();
    void paintPageBackground();

    TXBKpageP* m_printer;
    std::vector<std::unique_ptr<TXBKparagP>> m_paragraphs;
};

} // namespace kq
