#pragma once
// The text of the example's pages, built as the editor holds it: paragraphs
// on paragraph styles, run fonts, links and embedded objects, tables with
// their cells. The markup writer turns it into the page's stored markup.
// Nothing here is laid out or shown, so characters are not measured.

#include "editor/DocumentStyles.h"
#include "editor/Markup.h"
#include "editor/Paragraph.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kq {
class TXBKset;
class TXBKoggetto;
}

namespace kq::example {

// A step of the example that cannot be made; its text says why.
class ExampleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The paragraph styles every generated book has.
inline constexpr const char* kTitle1 = "Titolo 1";
inline constexpr const char* kTitle2 = "Titolo 2";
inline constexpr const char* kBody = "Corpo testo";

// A new object of the kind, cleared, in use and registered in the document.
TXBKoggetto* add(TXBKset& set, std::uint8_t kind);
// A new page with its title, numbered in the reading order by its slot.
TXBKoggetto* addPage(TXBKset& set, const std::string& title);

// A paragraph style of the font, size, style bits (FontStyleBit), colour
// (0x00BBGGRR) and the space above and below its paragraphs.
void addParagraphStyle(TXBKset& set, const char* name, const char* font, std::int16_t size, std::uint8_t bits,
                       std::int32_t colour, std::int16_t above, std::int16_t below);

// Text of the source (UTF-8) in the document's code page; a character the
// code page lacks is an error, never a silent '?'.
std::string Ansi(std::string_view utf8);

// How a run differs from its paragraph.
struct RunFormat {
    std::uint8_t styleBits = 0;  // FontStyleBit values added to the paragraph's
    std::int32_t colour = -1;    // 0x00BBGGRR, -1 the paragraph's
};

class TextBlock;

// One paragraph being written, characters appended at its end.
class ParagraphText {
public:
    ParagraphText(TextBlock& block, TXBKparag& paragraph) : m_block(block), m_p(paragraph) {}

    ParagraphText& Text(std::string_view utf8, RunFormat format = {});
    ParagraphText& Bold(std::string_view utf8) { return Text(utf8, {fsBold, -1}); }
    ParagraphText& Italic(std::string_view utf8) { return Text(utf8, {fsItalic, -1}); }
    ParagraphText& Coloured(std::string_view utf8, std::int32_t colour) { return Text(utf8, {0, colour}); }
    // Characters that link to the object of that document reference.
    ParagraphText& Link(std::int32_t ref, std::string_view utf8, RunFormat format = {});
    // An embedded object, one character of the paragraph.
    ParagraphText& Object(TXBKoggetto& object);

    TXBKparag& Paragraph() { return m_p; }

private:
    void append(std::string_view ansi, RunFormat format, std::int32_t link);

    TextBlock& m_block;
    TXBKparag& m_p;
    RunFormat m_run;
};

class ExampleTable;

// The embedded objects of one page, by inline index.
class PageObjects {
public:
    std::int32_t Add(std::unique_ptr<EmbeddedObject> object);
    EmbeddedObject* At(std::int32_t index) const;
    std::size_t Count() const { return m_objects.size(); }

private:
    std::vector<std::unique_ptr<EmbeddedObject>> m_objects;
};

// The paragraphs of a page or of one table cell.
class TextBlock : public ParagraphHost {
public:
    TextBlock(TXBKset& set, const StyleCatalog& styles, PageObjects& objects, bool cell);

    TextMeasurer& Canvas() override { return m_canvas; }
    const StyleCatalog& Styles() const override { return m_styles; }
    MessageBoxes& Messages() override;
    EmbeddedObject* GetUndoIndexObject(std::int32_t index) override { return m_objects.At(index); }
    bool IsTableCell() const override { return m_cell; }

    // A new paragraph on the named style (an unknown style is an error).
    ParagraphText Paragraph(std::string_view style);
    // A list item: numbering 6 numbered, 10 bulleted.
    ParagraphText ListItem(std::string_view style, std::uint8_t numbering);
    // A table alone in its paragraph, with rows x columns empty cells.
    ExampleTable& Table(TXBKoggetto& table);

    std::vector<const TXBKparag*> Paragraphs() const;
    void WriteMarkup(std::string& out) const;

    TXBKset& Document() { return m_set; }
    PageObjects& Objects() { return m_objects; }

private:
    TXBKset& m_set;
    const StyleCatalog& m_styles;
    PageObjects& m_objects;
    bool m_cell;
    FixedWidthMeasurer m_canvas;
    std::vector<std::unique_ptr<TXBKparag>> m_paragraphs;
};

// A table object with the cells the page writes after its tag.
class ExampleTable : public EmbeddedObject, public MarkupTable {
public:
    ExampleTable(TXBKoggetto& object, std::int32_t inlineIndex, TextBlock& page, const StyleCatalog& styles);

    TextBlock& Cell(int row, int column);

    std::int32_t InlineIndex() const override { return m_index; }
    InlineExtent GetInlineExtent(bool) const override { return {}; }
    MarkupTable* TableView() const override { return const_cast<ExampleTable*>(this); }
    TXBKoggetto* Object() const override { return &m_object; }

    int RowCount() const override { return m_rows; }
    int ColCount() const override { return m_columns; }
    std::vector<const TXBKparag*> CellParagraphs(int row, int column) const override;
    // Cells are only written here.
    void ReadCellBlock(MarkupStream&, const MarkupRemap&) override;

private:
    TXBKoggetto& m_object;
    std::int32_t m_index;
    int m_rows;
    int m_columns;
    std::vector<std::unique_ptr<TextBlock>> m_cells;
};

// A page's text: its paragraphs and its embedded objects.
class PageText {
public:
    PageText(TXBKset& set, const StyleCatalog& styles);

    TextBlock& Body() { return m_body; }
    ParagraphText Paragraph(std::string_view style) { return m_body.Paragraph(style); }
    ParagraphText ListItem(std::string_view style, std::uint8_t numbering) { return m_body.ListItem(style, numbering); }
    ExampleTable& Table(TXBKoggetto& table) { return m_body.Table(table); }

    // The stored markup: the paragraphs as the markup writer stores them,
    // every embedded object named by its document reference, then the 0
    // byte that ends a page.
    std::vector<std::uint8_t> StoredMarkup() const;
    // The page takes the markup as its content.
    void StoreIn(TXBKoggetto& page) const;

private:
    PageObjects m_objects;
    TextBlock m_body;
};

} // namespace kq::example
