// The shipped page templates, written with the same page text builder as
// the example: Italian placeholder text the user replaces.
#include "data/PageTemplates.h"

#include "data/ExamplePageText.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TableCellBackgrounds.h"
#include "model/XBKheader.h"
#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kq::example {

namespace {

// Builds three one-page books of Italian placeholder text: a chapter opening, a picture with its
// caption and a table. Each builder starts with templateBook, which fills in the header, adds the
// three paragraph styles and creates the cover page. Only then does it make a DocumentStyles and a
// PageText, add the paragraphs in reading order and write the result into the page with StoreIn.
// The picture and the table are objects of the set, made first and then placed in the text. A
// picture that cannot be imported or placed ends the build with an ExampleError.
constexpr std::int32_t kPageTemplatesWhite = 0xFFFFFF;
constexpr std::int32_t kPageTemplatesHeadingBlue = 0x7A3A10;
constexpr std::int32_t kHeadingCell = 0xF5E6D2; // pale blue
constexpr std::uint16_t kPageTemplatesItalian = 1040;
constexpr std::uint8_t kPageTemplatesCentre = 2;
constexpr const char* kCellStyle = "[nessuno stile tabella]";


// A one-page book: its header, the three styles, and the cover page.
TXBKoggetto* templateBook(TXBKset& set, const char* title)
{
    RecordView header = set.Header();
    header.setShortString(XBKheader::TitleAt, XBKheader::TitleMax, Ansi(title));
    header.setShortString(XBKheader::AuthorsAt, XBKheader::NameMax, "KQ");
    header.setU16(XBKheader::LanguageAt, kPageTemplatesItalian);
    header.setI32(XBKheader::BackgroundColourAt, kPageTemplatesWhite);
    // The styles go in before the caller makes its DocumentStyles from the set; the page text then
    // asks for them by the same three constants.
    addParagraphStyle(set, kTitle1, "Arial", 20, fsBold, kPageTemplatesHeadingBlue, 12, 8);
    addParagraphStyle(set, kTitle2, "Arial", 14, fsBold, kPageTemplatesHeadingBlue, 10, 4);
    addParagraphStyle(set, kBody, "Times New Roman", 12, 0, 0, 4, 4);
    TXBKoggetto* page = addPage(set, title);
    // The header holds the cover's Index, so this has to wait until addPage has made the page.
    set.Header().setI32(XBKheader::CoverPageAt, page->Index());
    return page;
}

// A landscape in a frame: sky, sun, hills.
RgbaImage landscape()
{
    constexpr int w = 160, h = 100;
    RgbaImage image(w, h, rgba(255, 255, 255));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            // The ridge repeats every 80 columns: 70 at x = 0, 50 at x = 40 and 70 again at x =
            // 80, which gives two hills. Rows grow downwards, so the smaller number is the peak.
            const int hill = 70 - (x % 80 < 40 ? x % 80 : 80 - x % 80) / 2;
            const int sx = x - 120, sy = y - 25;
            // Over the 100 rows the blue runs from 250 down to 151, within a byte.
            std::uint32_t colour = rgba(150, 200, 250 - y);
            if (sx * sx + sy * sy < 144)
                colour = rgba(255, 210, 40);
            // Painted after the sun, so the ground wins where both apply. y - hill is at most 99 -
            // 50 = 49, which keeps green at 199 or less.
            if (y > hill)
                colour = rgba(60, 150 + (y - hill), 70);
            image.pixel(x, y) = frame ? rgba(0, 0, 0) : colour;
        }
    return image;
}

} // namespace

void MakeChapterPageTemplate(TXBKset& set)
{
    TXBKoggetto* page = templateBook(set, "Pagina di capitolo");
    DocumentStyles styles(set);
    PageText text(set, styles);
    text.Paragraph(kTitle1).Text("Titolo del capitolo");
    text.Paragraph(kTitle2).Text("Sottotitolo");
    text.Paragraph(kBody).Text("Scrivete qui il primo paragrafo del capitolo. Il titolo e il sottotitolo "
                               "hanno già il loro stile.");
    text.Paragraph(kBody).Text("Un secondo paragrafo continua il discorso.");
    text.StoreIn(*page);
}

void MakePicturePageTemplate(TXBKset& set)
{
    TXBKoggetto* page = templateBook(set, "Immagine con didascalia");
    DocumentStyles styles(set);
    const std::string bitmap = set.TempFileName("paesaggio.bmp");
    writeFileAtomically(bitmap, encodeBmp(landscape()));
    TXBKoggetto* picture = set.AddImageFile(bitmap);
    std::error_code ignored;
    // Removed before the null check, so a refused import leaves no temporary file behind either.
    std::filesystem::remove(bitmap, ignored);
    if (!picture)
        throw ExampleError("l'immagine del modello non è entrata nel documento");
    picture->SetName(Ansi("Paesaggio"));
    auto placed = set.AddImmagineNew(picture);
    if (!placed)
        throw ExampleError("l'immagine del modello non si può porre nel testo");
    // Ownership moves into Register; from here on the placed picture is used through a plain
    // pointer.
    TXBKoggetto* shown = TXBKoggetto::Register(std::move(placed));
    PageText text(set, styles);
    text.Paragraph(kTitle1).Text("Titolo della pagina");
    ParagraphText figure = text.Paragraph(kBody);
    figure.Paragraph().style.SetAlignment(kPageTemplatesCentre);
    figure.Object(*shown);
    ParagraphText caption = text.Paragraph(kBody);
    caption.Paragraph().style.SetAlignment(kPageTemplatesCentre);
    caption.Italic("Didascalia: che cosa mostra l'immagine");
    text.Paragraph(kBody).Text("Scrivete qui il testo che accompagna l'immagine.");
    text.StoreIn(*page);
}

void MakeTablePageTemplate(TXBKset& set)
{
    TXBKoggetto* page = templateBook(set, "Tabella a due colonne");
    DocumentStyles styles(set);
    TXBKoggetto* table = add(set, tabellaHtml);
    auto t = table->Record().Table();
    t.SetRows(4);
    t.SetColumns(2);
    for (std::size_t i = 0; i < 2; ++i) {
        t.SetColumnKind(i, 0);
        t.SetColumnWidth(i, 50);
    }
    t.SetWidthMode(1);
    t.SetWidthPercent(95);
    t.SetBorderWidth(1);
    t.SetCellSpacing(2);
    t.SetCellMargin(3);
    t.SetBackground(kTransparentCell);
    PageText text(set, styles);
    text.Paragraph(kTitle1).Text("Titolo della tabella");
    text.Paragraph(kBody).Text("Una riga di presentazione prima della tabella.");
    ExampleTable& cells = text.Table(*table);
    cells.Cell(0, 0).Paragraph(kCellStyle).Bold("Voce");
    cells.Cell(0, 1).Paragraph(kCellStyle).Bold("Descrizione");
    for (int r = 1; r < 4; ++r) {
        cells.Cell(r, 0).Paragraph(kCellStyle).Text("Voce " + std::to_string(r));
        cells.Cell(r, 1).Paragraph(kCellStyle).Text("Descrizione della voce " + std::to_string(r));
    }
    const std::int32_t h = CellColourWord(kHeadingCell);
    const std::int32_t n = kTransparentCell;
    // One word for each cell, row by row: 4 rows of 2 cells need 8 words, and the first two colour
    // the heading row.
    StoreCellBackgrounds(*table, std::vector<std::int32_t>{h, h, n, n, n, n, n, n});
    text.Paragraph(kBody).Text("Una riga di commento dopo la tabella.");
    text.StoreIn(*page);
}

} // namespace kq::example
