/*
 * Builds page text in memory and turns it into the markup bytes a page object stores. A PageText
 * holds the body's paragraphs and one list of embedded objects, which its table cells share;
 * ParagraphText appends characters, run fonts, links and objects to a paragraph. StoredMarkup
 * writes the paragraphs, replaces inline indices by document references and adds the closing 0,
 * and StoreIn hands the result to the page. Styles, link targets and embedded objects must exist
 * before text uses them, otherwise ExampleError is thrown.
 */
#include "data/ExamplePageText.h"

#include "model/ObjectRef.h"
#include "model/PageMarkup.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/Cp1252.h"

#include <algorithm>

namespace kq::example {

namespace {
// Text version of pages whose markup is the current one.
constexpr std::uint8_t kTextVersionMarkup = 2;
} // namespace

// Ownership passes to Register; callers only borrow the returned pointer.
TXBKoggetto* add(TXBKset& set, std::uint8_t kind)
{
    auto object = set.MakeObjectOfKind(kind);
    object->Clear();
    object->SetInUse();
    return TXBKoggetto::Register(std::move(object));
}

void addParagraphStyle(TXBKset& set, const char* name, const char* font, std::int16_t size, std::uint8_t bits,
                       std::int32_t colour, std::int16_t above, std::int16_t below)
{
    TXBKoggetto* style = add(set, stileParagrafo);
    style->SetName(Ansi(name));
    auto f = style->Record().Style();
    f.SetFontName(font);
    f.SetFontSize(size);
    f.SetFontStyle(bits);
    f.SetTextColour(colour);
    f.SetSpaceAbove(above);
    f.SetSpaceBelow(below);
}

TXBKoggetto* addPage(TXBKset& set, const std::string& title)
{
    TXBKoggetto* page = add(set, testoHtml);
    page->Record().Page().SetTitle(Ansi(title));
    page->Record().Page().SetOrderNumber(std::int16_t(page->Index()));
    return page;
}

std::string Ansi(std::string_view utf8)
{
    std::string text = utf8ToCp1252(utf8);
    // Question marks are counted before and after: "a?" has one in both and passes, while a
    // character the code page lacks adds one and throws.
    if (std::count(text.begin(), text.end(), '?') != std::count(utf8.begin(), utf8.end(), '?'))
        throw ExampleError("testo non rappresentabile in Windows-1252: " + std::string(utf8));
    return text;
}

// --- paragraphs -----------------------------------------------------------

void ParagraphText::append(std::string_view ansi, RunFormat format, std::int32_t link)
{
    // The records run one ahead of the text: the last is blank and takes the next character, then
    // a new blank one follows. For "ab" there are 3 records.
    if (m_p.records.empty())
        m_p.records.emplace_back();
    // The comparison is with the last format written, so going back from bold to plain makes a run
    // font too, while plain text at the start of a paragraph makes none.
    const bool newRun = format.styleBits != m_run.styleBits || format.colour != m_run.colour;
    std::int32_t fontIndex = -1;
    if (newRun && !ansi.empty()) {
        // A run font records only what differs from the paragraph's base
        // style, as the editor's does.
        TXBKFontStyle run;
        run.SetBase(m_p.style.Base());
        run.Assign(m_p.style.Font());
        // Bits are only added: a run in a bold paragraph stays bold whatever the format says.
        run.SetStyle(std::uint8_t(m_p.style.GetFontStyle() | format.styleBits));
        if (format.colour >= 0)
            run.SetColor(format.colour);
        m_p.fonts.push_back(run);
        fontIndex = std::int32_t(m_p.fonts.size() - 1);
        m_run = format;
    }
    for (char c : ansi) {
        // The cast matters where char is signed: è is 0xE8 in Windows-1252 and would compare as
        // negative.
        if (static_cast<unsigned char>(c) < 0x20)
            throw ExampleError("carattere di controllo nel testo di un paragrafo");
        TXBKcharRecord& record = m_p.records.back();
        record.link = link;
        record.fontIndex = fontIndex;
        // Only the run's first character carries the index: if bold "ab" is the paragraph's first
        // run font, its records hold 0 and -1.
        fontIndex = -1;
        m_p.text += c;
        m_p.records.emplace_back();
    }
}

ParagraphText& ParagraphText::Text(std::string_view utf8, RunFormat format)
{
    append(Ansi(utf8), format, kNoRef);
    return *this;
}

ParagraphText& ParagraphText::Link(std::int32_t ref, std::string_view utf8, RunFormat format)
{
    // The target must already be in the document, so pages that link to each other are all created
    // before their text is written.
    if (!m_block.Document().ObjectByRef(ref))
        throw ExampleError("collegamento a un oggetto che non c'è: " + std::string(utf8));
    append(Ansi(utf8), format, ref);
    return *this;
}

ParagraphText& ParagraphText::Object(TXBKoggetto& object)
{
    if (!object.Registered() || !HasInlineView(object.Kind()))
        throw ExampleError("oggetto non registrato o che non sta nel testo: " + object.GetName());
    if (object.Kind() == tabellaHtml)
        throw ExampleError("una tabella sta da sola nel suo paragrafo");
    class Placed : public EmbeddedObject {
    public:
        Placed(TXBKoggetto& object, std::int32_t index) : m_object(object), m_index(index) {}
        std::int32_t InlineIndex() const override { return m_index; }
        InlineExtent GetInlineExtent(bool) const override { return {}; }
        TXBKoggetto* Object() const override { return &m_object; }

    private:
        TXBKoggetto& m_object;
        std::int32_t m_index;
    };
    PageObjects& objects = m_block.Objects();
    // The index given to Placed is the count before Add, which is also what Add returns.
    const std::int32_t index = objects.Add(std::make_unique<Placed>(object, std::int32_t(objects.Count())));
    m_p.objects.push_back(objects.At(index));
    const std::size_t at = m_p.text.size();
    // Passing m_run keeps the space in the current run, so no font is recorded for it.
    append(" ", m_run, kNoRef);
    // objectIndex counts within the paragraph, the inline index across the page: the page's third
    // object, if first in its paragraph, has objectIndex 0 and inline index 2.
    m_p.records[at].objectIndex = std::int32_t(m_p.objects.size() - 1);
    return *this;
}

// --- blocks ---------------------------------------------------------------

std::int32_t PageObjects::Add(std::unique_ptr<EmbeddedObject> object)
{
    m_objects.push_back(std::move(object));
    return std::int32_t(m_objects.size() - 1);
}

EmbeddedObject* PageObjects::At(std::int32_t index) const
{
    return index >= 0 && std::size_t(index) < m_objects.size() ? m_objects[std::size_t(index)].get() : nullptr;
}

TextBlock::TextBlock(TXBKset& set, const StyleCatalog& styles, PageObjects& objects, bool cell)
    : m_set(set), m_styles(styles), m_objects(objects), m_cell(cell)
{
}

MessageBoxes& TextBlock::Messages() { return m_set.Messages(); }

ParagraphText TextBlock::Paragraph(std::string_view style)
{
    const StyleBase* base = m_styles.FindStyleByName(Ansi(style));
    if (!base)
        throw ExampleError("stile di paragrafo mancante: " + std::string(style));
    // Each paragraph sits behind a unique_ptr, so the reference a ParagraphText holds survives
    // growth of the vector.
    auto& p = *m_paragraphs.emplace_back(std::make_unique<TXBKparag>(this));
    p.style.SetBase(base);
    p.style.FontDelta().SetBase(base);
    p.records.emplace_back();
    return ParagraphText(*this, p);
}

ParagraphText TextBlock::ListItem(std::string_view style, std::uint8_t numbering)
{
    ParagraphText item = Paragraph(style);
    TXBKParaStyle& s = item.Paragraph().style;
    // Room on the left for the number or the bullet.
    s.SetNumbering(numbering);
    // The margin grows by 30 from what the style gives, 0 becoming 30, whereas the indent is set
    // to -20 whatever it was.
    s.SetMarginLeftPx(s.GetMarginLeftPx() + 30);
    s.SetIndentPx(-20);
    return item;
}

ExampleTable& TextBlock::Table(TXBKoggetto& table)
{
    if (!table.Registered() || table.Kind() != tabellaHtml)
        throw ExampleError("la tabella non è un oggetto registrato del documento");
    ParagraphText paragraph = Paragraph("[nessuno stile tabella]");
    const std::int32_t index = std::int32_t(m_objects.Count());
    // The cells share the page's object list but add nothing to it while they are made, so the
    // index read above still holds at Add.
    auto made = std::make_unique<ExampleTable>(table, index, *this, m_styles);
    ExampleTable& view = *made;
    m_objects.Add(std::move(made));
    TXBKparag& p = paragraph.Paragraph();
    p.objects.push_back(&view);
    p.text = " ";
    p.records.front().objectIndex = 0;
    p.records.emplace_back();
    return view;
}

std::vector<const TXBKparag*> TextBlock::Paragraphs() const
{
    std::vector<const TXBKparag*> out;
    for (const auto& p : m_paragraphs)
        out.push_back(p.get());
    return out;
}

void TextBlock::WriteMarkup(std::string& out) const
{
    for (const auto& p : m_paragraphs)
        p->WriteMarkupAll(out, TMarkupMode::mmStore);
}

// --- tables ---------------------------------------------------------------

ExampleTable::ExampleTable(TXBKoggetto& object, std::int32_t inlineIndex, TextBlock& page,
                           const StyleCatalog& styles)
    : m_object(object)
    , m_index(inlineIndex)
    , m_rows(object.Record().Table().Rows())
    , m_columns(object.Record().Table().Columns())
{
    // The size is read once, in the initialisers, so the table object needs its rows and columns
    // set before it is placed on a page.
    if (m_rows < 1 || m_columns < 1)
        throw ExampleError("una tabella senza righe o senza colonne");
    for (int i = 0; i < m_rows * m_columns; ++i)
        m_cells.push_back(std::make_unique<TextBlock>(page.Document(), styles, page.Objects(), true));
}

TextBlock& ExampleTable::Cell(int row, int column)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        throw ExampleError("cella fuori dalla tabella");
    // Cells are stored row by row: with 3 columns, row 1 column 2 is entry 1 * 3 + 2 = 5.
    return *m_cells[std::size_t(row * m_columns + column)];
}

std::vector<const TXBKparag*> ExampleTable::CellParagraphs(int row, int column) const
{
    std::vector<const TXBKparag*> paragraphs = m_cells[std::size_t(row * m_columns + column)]->Paragraphs();
    // A cell starts out with no paragraphs, so it must be given at least one before its paragraphs
    // are asked for.
    if (paragraphs.empty())
        throw ExampleError("una cella senza paragrafi");
    return paragraphs;
}

void ExampleTable::ReadCellBlock(MarkupStream&, const MarkupRemap&)
{
    throw ExampleError("le celle dell'esempio si scrivono soltanto");
}

// --- pages ----------------------------------------------------------------

PageText::PageText(TXBKset& set, const StyleCatalog& styles) : m_body(set, styles, m_objects, false) {}

std::vector<std::uint8_t> PageText::StoredMarkup() const
{
    std::string markup;
    m_body.WriteMarkup(markup);
    // The writer names embedded objects by their inline index; a stored
    // page names them by their document reference.
    for (const PageMarkupRef& ref : PageMarkupRefs(markup)) {
        // Other references, such as those of links, already name document objects and stay as they
        // are.
        if (!IsInlineRef(ref.ref))
            continue;
        const EmbeddedObject* object = m_objects.At(RefIndex(ref.ref));
        if (!object || !object->Object())
            throw ExampleError("oggetto incorporato senza oggetto del documento");
        WriteRefDigits(markup, ref.digits, object->Object()->GetRef());
    }
    markup.push_back('\0');
    return std::vector<std::uint8_t>(markup.begin(), markup.end());
}

void PageText::StoreIn(TXBKoggetto& page) const
{
    if (page.Kind() != testoHtml)
        throw ExampleError("il testo va a un oggetto che non è una pagina");
    page.SetMainContent(StoredMarkup());
    page.Record().Page().SetTextVersion(kTextVersionMarkup);
}

} // namespace kq::example
