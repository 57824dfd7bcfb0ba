// Makes the example e-book that ships with the programs, with the model's
// and the editor's own calls: paragraph styles, pages whose text is written
// by the markup writer from paragraphs, links, special links, lists, tables,
// pictures with clickable zones, a keyword, header and footer pages, the
// slide-show chain, a form page and a page shown in two frames.
//
//   make_example <output file> [<templates folder> [<page templates folder>]]
//
// Beside the example it makes the help book and the guided presentation,
// and, given folders, the templates of a new hypertext and of a new page.
//
// Each file appears only when every step succeeded: it is made under a
// temporary name and renamed at the end; on failure nothing is left.

#include "data/ExamplePageText.h"
#include "data/HelpBooks.h"
#include "data/PageTemplates.h"
#include "editor/FormRecordOffsets.h"
#include "editor/ItemStream.h"
#include "model/DocumentServices.h"
#include "model/FrameLayoutStream.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/TNonVisCornice.h"
#include "model/TXBKset.h"
#include "model/TableCellBackgrounds.h"
#include "model/ZoneRecords.h"
#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace kq;
using namespace kq::example;

// Colours are 0x00BBGGRR.
constexpr std::int32_t kExampleWhite = 0xFFFFFF;
// Read as blue, green, red: E6, F5, FF is full red with slightly less green and blue.
constexpr std::int32_t kChapterBackground = 0xE6F5FF;  // pale cream
constexpr std::int32_t kExampleHeadingBlue = 0x7A3A10;
constexpr std::int32_t kDarkRed = 0x1C1CB0;
constexpr std::int32_t kGreen = 0x207A20;
constexpr std::int32_t kExampleHeadingCell = 0xF5E6D2;       // pale blue
constexpr std::int32_t kYellowCell = 0xB0F0FF;

constexpr std::uint16_t kExampleItalian = 1040;
// Shared by the eight chapters and by no other page, because the previous and next links at the
// foot of a chapter look for their page within its group.
constexpr std::int16_t kChapterGroup = 1;
constexpr std::int16_t kCoverSlideSeconds = 8;
constexpr std::uint8_t kExampleNumbered = 6;
constexpr std::uint8_t kExampleBullets = 10;
constexpr std::uint8_t kExampleCentre = 2;

// The reader's buttons, the six header bytes from ButtonsAt.
constexpr std::size_t kShowContentsButton = XBKheader::ButtonsAt + 0;
constexpr std::size_t kShowSearchButton = XBKheader::ButtonsAt + 1;
constexpr std::size_t kNoCoverButton = XBKheader::ButtonsAt + 3;
constexpr std::size_t kNoButtons = XBKheader::ButtonsAt + 5;

constexpr const char* kExampleCellStyle = "[nessuno stile tabella]";

// The look of one paragraph style. makeBook fills it with a brace list, so the order of the fields
// matters. The strings are not copied here and must outlive the call to addStyle.
struct StyleLook {
    const char* name;
    const char* font;
    std::int16_t size;
    std::uint8_t bits;
    std::int32_t colour;
    std::int16_t above;
    std::int16_t below;
};

// Adds one paragraph style to the document. The name given here is the one the page text later
// passes to Paragraph, so both sides use the same constants.
void addStyle(TXBKset& set, const StyleLook& look)
{
    TXBKoggetto* style = add(set, stileParagrafo);
    style->SetName(Ansi(look.name));
    auto f = style->Record().Style();
    f.SetFontName(look.font);
    f.SetFontSize(look.size);
    f.SetFontStyle(look.bits);
    f.SetTextColour(look.colour);
    f.SetSpaceAbove(look.above);
    f.SetSpaceBelow(look.below);
}

// Two panels, blue on the left and green on the right, each with an arrow:
// the picture whose zones lead to two chapters.
constexpr int kMapWidth = 240;
// The panels leave margins of 10 all round: the left one covers columns 10 to 114, the right one
// 125 to 229, and both cover rows 10 to 89 of the 100.
constexpr int kMapHeight = 100;
// These records serve twice: panels() draws from them and writeChapters copies them as the
// clickable zones, so the picture and its zones keep the same rectangles. The links stay unset
// here, since the chapters do not exist yet.
constexpr ZoneRecord kLeftPanel{0, 10, 10, 105, 80};
constexpr ZoneRecord kRightPanel{0, 125, 10, 105, 80};

RgbaImage panels()
{
    RgbaImage image(kMapWidth, kMapHeight, rgba(255, 255, 255));
    auto fill = [&](const ZoneRecord& r, std::uint32_t colour) {
        for (int y = r.top; y < r.top + r.height; ++y)
            for (int x = r.left; x < r.left + r.width; ++x) {
                // The last column is left + width - 1, as the loops stop before left + width; the
                // same holds for the rows.
                const bool edge = x == r.left || y == r.top || x == r.left + r.width - 1 || y == r.top + r.height - 1;
                // An arrow pointing right in the middle of the panel.
                const int cx = x - (r.left + 30);
                const int cy = std::abs(y - (r.top + r.height / 2));
                // A shaft 30 long and 11 rows high, then a head 20 long whose half height falls
                // from 20 to 1. In the left panel the shaft covers x = 40 to 69 and the head x =
                // 70 to 89, centred on y = 50.
                const bool arrow = (cx >= 0 && cx < 30 && cy <= 5) || (cx >= 30 && cx < 50 && cy <= 50 - cx);
                image.pixel(x, y) = edge ? rgba(0, 0, 0) : arrow ? rgba(255, 255, 255) : colour;
            }
    };
    // The same two colours, written as 0x00BBGGRR, tint the words "azzurro" and "verde" under the
    // picture in writeChapters; change them together.
    fill(kLeftPanel, rgba(40, 110, 220));
    fill(kRightPanel, rgba(40, 170, 80));
    return image;
}

// A small logo: a blue-to-green gradient with a frame.
RgbaImage logo()
{
    RgbaImage image(48, 32);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const bool frame = x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1;
            // The gradient fits this size: at 48 by 32, green ends at 184 and blue at 67. A column
            // past 63 would make blue negative, and a row past 48 would take green over 255.
            image.pixel(x, y) = frame ? rgba(0, 0, 0) : rgba(20, 60 + 4 * y, 255 - 4 * x);
        }
    return image;
}

// A picture enters as a user's bitmap file would: converted to GIF.
TXBKoggetto* addPicture(TXBKset& set, const RgbaImage& image, const std::string& name, const std::string& file)
{
    // The import takes a file name, so the image goes through a bitmap in a temporary file that is
    // needed only for the next two calls.
    const std::string bitmap = set.TempFileName(file);
    writeFileAtomically(bitmap, encodeBmp(image));
    TXBKoggetto* picture = set.AddImageFile(bitmap);
    std::error_code ignored;
    // Done before the result is checked, so that a refused import leaves no bitmap behind. A
    // failed removal goes into the unused error code and does not stop the build.
    std::filesystem::remove(bitmap, ignored);
    if (!picture)
        throw ExampleError("l'immagine " + name + " non è entrata nel documento");
    picture->SetName(Ansi(name));
    return picture;
}

// Makes the object that stands in the text for a picture already in the document. The cover's logo
// and the clickable map both pass through here, while a cell background refers to the picture
// itself. Register takes ownership of the new object, and the caller gets a plain pointer.
TXBKoggetto* placePicture(TXBKset& set, TXBKoggetto* picture)
{
    auto placed = set.AddImmagineNew(picture);
    if (!placed)
        throw ExampleError("l'immagine non si può porre nel testo");
    return TXBKoggetto::Register(std::move(placed));
}

// Makes a link that names an action instead of a page, which is why its target is kNoRef. Each
// call adds a new object: the eight chapters make seven links to the previous page and seven to
// the next.
TXBKoggetto* specialLink(TXBKset& set, std::uint8_t action)
{
    TXBKoggetto* link = add(set, speclink);
    link->SetState(action);
    auto f = link->Record().SpecialLink();
    f.SetTarget(kNoRef);
    f.SetAnchor(-1);
    f.SetScope(0);       // the single page
    f.SetTargetMode(0);  // in the frame that shows the link
    return link;
}

// Makes an empty table with one column per weight; the caller then fills the cells and stores
// their backgrounds. Both lists used here add up to 100. The count is narrowed to a byte, so a
// list may hold at most 255 weights.
TXBKoggetto* addTable(TXBKset& set, std::uint8_t rows, const std::vector<std::int16_t>& weights)
{
    TXBKoggetto* table = add(set, tabellaHtml);
    auto t = table->Record().Table();
    t.SetRows(rows);
    t.SetColumns(std::uint8_t(weights.size()));
    for (std::size_t i = 0; i < weights.size(); ++i) {
        t.SetColumnKind(i, 0);
        t.SetColumnWidth(i, weights[i]);
    }
    t.SetWidthMode(1);
    t.SetWidthPercent(95);
    t.SetBorderWidth(1);
    t.SetCellSpacing(2);
    t.SetCellMargin(3);
    t.SetBackground(kTransparentCell);
    return table;
}

// What the page writers share: the document, its styles and the objects that pages link to.
// makeBook fills in the pointers before any writer runs, so a page can link to one whose text
// comes later. The book owns none of these objects and only refers to the set, which must outlive
// it.
struct Book {
    explicit Book(TXBKset& document) : set(document) {}

    TXBKset& set;
    // Declared after set because members are initialised in order and this one is built from it.
    DocumentStyles styles{set};
    TXBKoggetto* cover = nullptr;
    TXBKoggetto* contents = nullptr;
    // In reading order and counted from 0, whereas chapter() and the ExampleChapter names count
    // from 1.
    std::vector<TXBKoggetto*> chapters;
    TXBKoggetto* framed = nullptr;
    TXBKoggetto* form = nullptr;
    TXBKoggetto* header = nullptr;
    TXBKoggetto* footer = nullptr;
    TXBKoggetto* logo = nullptr;
    TXBKoggetto* web = nullptr;

    // Gives the reference that links use, not the Index that the header and the frame layout use.
    // With n = 0 the subtraction wraps to a huge number, so at() throws, as it does for any n past
    // the last chapter.
    std::int32_t chapter(std::size_t n) const { return chapters.at(n - 1)->GetRef(); }
};

// Chapter numbers as the reader counts them, from 1 to 8. They must follow the order of
// kChapterTitles, since chapter n takes title n - 1.
enum ExampleChapter : std::size_t {
    WhatItIs = 1,
    Reading,
    Writing,
    Links,
    Tables,
    Pictures,
    Styles,
    Ending,
};

// makeBook adds one page for each title and writeContents lists them all. A new title therefore
// also needs its name in ExampleChapter and its block in writeChapters, which writes the text of
// the page.
const char* const kChapterTitles[] = {
    "Che cos'è un ipertesto",  "Come si legge un ipertesto", "Come si scrive un ipertesto",
    "I collegamenti",          "Le tabelle",                 "Le immagini cliccabili",
    "Stili e paragrafi",       "Per concludere",
};

// The heading and the first paragraph every chapter opens with.
PageText chapterStart(Book& b, std::size_t n)
{
    // Only the heading is in the text on return. The caller adds the body and passes the same
    // object to chapterEnd, which stores it in the page.
    PageText text(b.set, b.styles);
    text.Paragraph(kTitle1).Text(kChapterTitles[n - 1]);
    return text;
}

// The bottom of a chapter: the previous and next page of the group, and
// the contents.
void chapterEnd(Book& b, PageText& text, std::size_t n)
{
    ParagraphText nav = text.Paragraph(kBody);
    nav.Paragraph().style.SetAlignment(kExampleCentre);
    nav.Paragraph().style.SetMarginTopPx(24);
    // The first chapter has nothing before it and the last nothing after it. So chapter 1 shows
    // "Indice  |  Pagina successiva", chapter 4 shows all three links, and chapter 8 shows "Pagina
    // precedente  |  Indice".
    if (n > 1)
        nav.Link(specialLink(b.set, SpecialLinkStates::PreviousPage)->GetRef(), "Pagina precedente").Text("  |  ");
    nav.Link(b.contents->GetRef(), "Indice");
    if (n < b.chapters.size())
        nav.Text("  |  ").Link(specialLink(b.set, SpecialLinkStates::NextPage)->GetRef(), "Pagina successiva");
    // This stores the whole chapter, not just the navigation line, so chapterEnd has to be the
    // last call made for it.
    text.StoreIn(*b.chapters[n - 1]);
}

// Writes the cover. It needs b.logo and b.contents to be set, as it places the first and links to
// the second.
void writeCover(Book& b)
{
    PageText text(b.set, b.styles);
    ParagraphText title = text.Paragraph(kTitle1);
    title.Paragraph().style.SetAlignment(kExampleCentre);
    title.Text("Esempio di ipertesto");
    ParagraphText picture = text.Paragraph(kBody);
    picture.Paragraph().style.SetAlignment(kExampleCentre);
    // The page holds a placement made for it, not the stored picture, which also serves as a cell
    // background in the chapter on tables.
    picture.Object(*placePicture(b.set, b.logo));
    ParagraphText author = text.Paragraph(kBody);
    author.Paragraph().style.SetAlignment(kExampleCentre);
    author.Italic("a cura di KQ");
    text.Paragraph(kBody)
        .Text("Questo piccolo libro elettronico mostra come si legge e come si scrive un ")
        .Bold("ipertesto")
        .Text(": pagine collegate fra loro, da percorrere nell'ordine che si preferisce.");
    text.Paragraph(kBody).Text("Per cominciare, aprite l'").Link(b.contents->GetRef(), "Indice").Text(".");
    text.StoreIn(*b.cover);
}

// Writes the contents page from the same titles that name the chapter pages, so the list cannot
// differ from the headings. Each link goes to a page that exists already but may still be without
// text.
void writeContents(Book& b)
{
    PageText text(b.set, b.styles);
    text.Paragraph(kTitle1).Text("Indice");
    text.Paragraph(kBody).Text("I capitoli, nell'ordine in cui si leggono:");
    // n counts from 1 to suit chapter(n), hence the n - 1 for the title.
    for (std::size_t n = 1; n <= b.chapters.size(); ++n)
        text.ListItem(kBody, kExampleNumbered).Link(b.chapter(n), kChapterTitles[n - 1]);
    text.Paragraph(kTitle2).Text("Le altre pagine");
    text.ListItem(kBody, kExampleBullets).Link(b.cover->GetRef(), "Copertina");
    text.ListItem(kBody, kExampleBullets).Link(b.framed->GetRef(), "Due cornici").Text(": due capitoli in una pagina");
    text.ListItem(kBody, kExampleBullets).Link(b.form->GetRef(), "Modulo").Text(": un modulo da compilare");
    text.StoreIn(*b.contents);
}

// Writes the eight chapters, each in a block of its own so that its page text ends with it. Every
// block runs from chapterStart, through the body, to chapterEnd with the same chapter number; a
// different number at the end would store the text in another chapter's page.
void writeChapters(Book& b)
{
    {
        PageText text = chapterStart(b, WhatItIs);
        text.Paragraph(kBody)
            .Text("Un ")
            .Bold("ipertesto")
            .Text(" è un insieme di pagine legate da ")
            .Italic("collegamenti")
            .Text(": parole o immagini che, toccate, portano a un'altra pagina. Non c'è un solo ordine di "
                  "lettura: ciascuno sceglie la propria strada.");
        text.Paragraph(kTitle2).Text("Pagine e percorsi");
        text.Paragraph(kBody)
            .Text("Chi vuole una guida segue l'ordine dell'autore con i tasti in fondo alla pagina; chi è "
                  "curioso salta direttamente a ")
            .Link(b.chapter(Reading), "come si legge")
            .Text(" o a ")
            .Link(b.chapter(Writing), "come si scrive")
            .Text(" un ipertesto. Le parole in ")
            .Coloured("rosso scuro", kDarkRed)
            .Text(" segnano i concetti da ricordare.");
        chapterEnd(b, text, WhatItIs);
    }
    {
        PageText text = chapterStart(b, Reading);
        text.Paragraph(kBody).Text("Leggere un ipertesto è semplice. Ecco i passi, nell'ordine:");
        text.ListItem(kBody, kExampleNumbered).Text("si apre la ").Bold("copertina").Text(" e da lì l'Indice;");
        text.ListItem(kBody, kExampleNumbered).Text("si sceglie un capitolo e lo si legge;");
        text.ListItem(kBody, kExampleNumbered)
            .Text("si seguono i collegamenti che incuriosiscono, anche ")
            .Italic("fuori dall'ordine");
        text.ListItem(kBody, kExampleNumbered).Text("con il tasto «Precedente» si torna sui propri passi.");
        text.Paragraph(kTitle2).Text("La cronologia");
        text.Paragraph(kBody)
            .Text("Il lettore ricorda ogni pagina visitata: nulla va perso, e si può sempre tornare all'")
            .Link(b.contents->GetRef(), "Indice")
            .Text(".");
        chapterEnd(b, text, Reading);
    }
    {
        PageText text = chapterStart(b, Writing);
        text.Paragraph(kBody)
            .Text("Chi scrive un ipertesto pensa per ")
            .Bold("pagine brevi")
            .Text(", ognuna con un'idea sola. Gli strumenti dello scrittore sono pochi:");
        text.ListItem(kBody, kExampleBullets).Text("gli ").Italic("stili").Text(" di paragrafo, per titoli e testo;");
        text.ListItem(kBody, kExampleBullets).Text("i collegamenti fra le pagine;");
        text.ListItem(kBody, kExampleBullets).Text("le tabelle e le immagini, anche cliccabili;");
        text.ListItem(kBody, kExampleBullets).Text("le parole chiave, come «ipertesto», per la ricerca.");
        text.Paragraph(kTitle2).Text("Un consiglio");
        text.Paragraph(kBody)
            .Text("Rileggete il lavoro come farebbe un lettore: ")
            .Coloured("ogni pagina deve poter stare da sola", kGreen)
            .Text(". Il capitolo sui ")
            .Link(b.chapter(Links), "collegamenti")
            .Text(" spiega come legarle.");
        chapterEnd(b, text, Writing);
    }
    {
        PageText text = chapterStart(b, Links);
        // The outside address is a link object too, made in makeBook, so Link takes its reference
        // just as it takes a page's.
        text.Paragraph(kBody)
            .Text("Un collegamento può portare a un'altra pagina di questo libro, per esempio a ")
            .Link(b.chapter(Tables), "Le tabelle")
            .Text(", oppure fuori, su Internet: ")
            .Link(b.web->GetRef(), "http://www.example.org/")
            .Text(".");
        text.Paragraph(kTitle2).Text("Collegamenti speciali");
        text.Paragraph(kBody)
            .Text("In fondo a ogni capitolo, «Pagina precedente» e «Pagina successiva» sono collegamenti ")
            .Italic("speciali")
            .Text(": non nominano una pagina, ma la cercano nel gruppo di pagine del capitolo.");
        chapterEnd(b, text, Links);
    }
    {
        PageText text = chapterStart(b, Tables);
        text.Paragraph(kBody).Text("Una tabella ordina le informazioni in righe e colonne. La prima riga fa da intestazione:");
        // The number of weights, 4, sets the columns, so the heading array and the cell indices
        // below must stay within 3 rows of 4.
        TXBKoggetto* guide = addTable(b.set, 3, {22, 22, 34, 22});
        ExampleTable& cells = text.Table(*guide);
        const char* const head[] = {"Elemento", "Dove si trova", "Come si usa", "Capitolo"};
        for (int c = 0; c < 4; ++c)
            cells.Cell(0, c).Paragraph(kExampleCellStyle).Bold(head[c]);
        cells.Cell(1, 0).Paragraph(kExampleCellStyle).Text("Collegamento");
        cells.Cell(1, 1).Paragraph(kExampleCellStyle).Text("Nel testo");
        cells.Cell(1, 2).Paragraph(kExampleCellStyle).Text("Un clic sulle parole sottolineate");
        cells.Cell(1, 3).Paragraph(kExampleCellStyle).Link(b.chapter(Links), "I collegamenti");
        cells.Cell(2, 0).Paragraph(kExampleCellStyle).Text("Zona cliccabile");
        cells.Cell(2, 1).Paragraph(kExampleCellStyle).Text("Sulle immagini");
        cells.Cell(2, 2).Paragraph(kExampleCellStyle).Text("Un clic sulla parte dell'immagine");
        cells.Cell(2, 3).Paragraph(kExampleCellStyle).Link(b.chapter(Pictures), "Le immagini cliccabili");
        // A colour has to be turned into a cell word first, while kTransparentCell is used as it
        // is.
        const std::int32_t h = CellColourWord(kExampleHeadingCell);
        const std::int32_t t = kTransparentCell;
        // One word per cell, row by row: 3 rows of 4 make 12, of which the first four colour the
        // heading row.
        StoreCellBackgrounds(*guide, std::vector<std::int32_t>{h, h, h, h, t, t, t, t, t, t, t, t});

        text.Paragraph(kTitle2).Text("Celle con uno sfondo");
        text.Paragraph(kBody).Text("Ogni cella può avere un colore o un'immagine di sfondo:");
        TXBKoggetto* backgrounds = addTable(b.set, 2, {34, 33, 33});
        ExampleTable& small = text.Table(*backgrounds);
        small.Cell(0, 0).Paragraph(kExampleCellStyle).Text("Una cella colorata");
        small.Cell(0, 1).Paragraph(kExampleCellStyle).Bold("Una cella con un'immagine");
        small.Cell(0, 2).Paragraph(kExampleCellStyle).Text("Una cella trasparente");
        small.Cell(1, 0).Paragraph(kExampleCellStyle).Text("giallo");
        small.Cell(1, 1).Paragraph(kExampleCellStyle).Text("il logo della copertina");
        small.Cell(1, 2).Paragraph(kExampleCellStyle).Text("lo sfondo della pagina");
        // Six words for 2 rows of 3. The first makes cell (0, 0) yellow and the second puts the
        // logo behind cell (0, 1), matching the text in those cells; the other four are
        // transparent. The picture word takes the Index of the stored picture, not of a placement.
        StoreCellBackgrounds(*backgrounds, std::vector<std::int32_t>{CellColourWord(kYellowCell),
                                                                      CellPictureWord(b.logo->Index()), t, t, t, t});
        chapterEnd(b, text, Tables);
    }
    {
        PageText text = chapterStart(b, Pictures);
        text.Paragraph(kBody).Text("Un'immagine può contenere ").Bold("zone cliccabili").Text(", ognuna con il suo collegamento.");
        // Kept in a variable because the zones belong to this placement and are set on it before
        // it goes into the text.
        TXBKoggetto* map = placePicture(b.set, addPicture(b.set, panels(), "Mappa", "mappa.bmp"));
        // The shared rectangles are constants, so a copy receives the link now that the chapters
        // have references.
        ZoneRecord left = kLeftPanel;
        left.link = b.chapter(Reading);
        ZoneRecord right = kRightPanel;
        right.link = b.chapter(Writing);
        // Zone 0, the blue panel, leads to chapter 2 and zone 1, the green one, to chapter 3, as
        // the sentence under the picture says.
        SetZone(*map, 0, left);
        SetZone(*map, 1, right);
        ParagraphText picture = text.Paragraph(kBody);
        picture.Paragraph().style.SetAlignment(kExampleCentre);
        picture.Object(*map);
        // The two colours repeat those of panels(): 0xDC6E28 is red 40, green 110, blue 220, and
        // 0x50AA28 is red 40, green 170, blue 80.
        text.Paragraph(kBody)
            .Text("Un clic sul riquadro ")
            .Coloured("azzurro", 0xDC6E28)
            .Text(" porta a «Come si legge un ipertesto», uno su quello ")
            .Coloured("verde", 0x50AA28)
            .Text(" a «Come si scrive un ipertesto».");
        chapterEnd(b, text, Pictures);
    }
    {
        PageText text = chapterStart(b, Styles);
        text.Paragraph(kBody)
            .Text("Ogni paragrafo ha uno ")
            .Italic("stile")
            .Text(": questo libro usa «Titolo 1» per i capitoli, «Titolo 2» per le sezioni e «Corpo testo» per il resto.");
        text.Paragraph(kTitle2).Text("Caratteri");
        text.Paragraph(kBody)
            .Text("Dentro un paragrafo i caratteri possono essere in ")
            .Bold("grassetto")
            .Text(", in ")
            .Italic("corsivo")
            .Text(", ")
            .Text("in grassetto corsivo", {std::uint8_t(fsBold | fsItalic), -1})
            .Text(" o ")
            .Coloured("colorati", kDarkRed)
            .Text(". Cambiare uno stile cambia ogni paragrafo che lo usa.");
        chapterEnd(b, text, Styles);
    }
    {
        PageText text = chapterStart(b, Ending);
        text.Paragraph(kBody)
            .Text("Ora sapete leggere e scrivere un ipertesto. Provate a modificare queste pagine: "
                  "è il modo migliore per imparare.");
        text.Paragraph(kBody)
            .Text("Si può ripartire dalla ")
            .Link(b.cover->GetRef(), "copertina")
            .Text(" o dal ")
            .Link(b.chapter(WhatItIs), "primo capitolo")
            .Text(".");
        chapterEnd(b, text, Ending);
    }
}

// Writes two ordinary pages. What makes them the header and footer of the book is that makeBook
// enters their Index in the document's header as the defaults.
void writeHeaderAndFooter(Book& b)
{
    PageText top(b.set, b.styles);
    ParagraphText title = top.Paragraph(kBody);
    title.Paragraph().style.SetAlignment(1);  // right
    title.Italic("Esempio di ipertesto");
    top.StoreIn(*b.header);

    PageText bottom(b.set, b.styles);
    ParagraphText links = bottom.Paragraph(kBody);
    links.Paragraph().style.SetAlignment(kExampleCentre);
    links.Link(b.cover->GetRef(), "Copertina").Text("  ·  ").Link(b.contents->GetRef(), "Indice");
    bottom.StoreIn(*b.footer);
}

// The form page: a text box, a check box, a list and a reset button.
void writeFormPage(Book& b)
{
    TXBKset& set = b.set;
    TXBKoggetto* start = add(set, inizioForm);
    // Adds a form field of the given kind and clears six of its settings, so the lines below set
    // only those that differ from 0. Those lines must come after this call, or their values would
    // be wiped.
    auto field = [&](std::uint8_t state) {
        TXBKoggetto* made = add(set, inputStat);
        made->SetState(state);
        for (std::size_t at : {FormRecord::kColumns, FormRecord::kRows, FormRecord::kWidthChars,
                               FormRecord::kShowValue, FormRecord::kChecked, FormRecord::kMultiSelect})
            made->Record().view().setU8(at, 0);
        return made;
    };
    // Named as a form sends them; a field left unnamed exports as nothing useful.
    TXBKoggetto* name = field(StaticFieldStates::TextBox);
    name->SetName("nome");
    name->Record().StaticField().SetValue("Mario Rossi");
    name->Record().view().setU8(FormRecord::kWidthChars, 20);
    name->Record().view().setU8(FormRecord::kShowValue, 1);
    TXBKoggetto* member = field(StaticFieldStates::CheckBox);
    member->SetName("iscritto");
    member->Record().StaticField().SetValue("si");
    member->Record().view().setU8(FormRecord::kChecked, 1);
    TXBKoggetto* choice = field(StaticFieldStates::List);
    choice->SetName("interessi");
    choice->Record().StaticField().SetValue("");
    choice->Record().view().setU8(FormRecord::kWidthChars, 3);  // visible rows
    // The list's entries go into its main content, not its value, which stays empty. Of the three,
    // only "Scrittura" has its flag set.
    choice->SetMainContent(WriteItemStream({{"Lettura", "L", false}, {"Scrittura", "S", true}, {"Stampa", "P", false}}));
    TXBKoggetto* reset = add(set, bottoneCGI);
    reset->SetState(ButtonStates::Reset);
    reset->SetName("annulla");
    auto button = reset->Record().Button();
    button.SetCaption("Annulla");
    button.SetPicture(-1);
    // A reset button leads nowhere, so its link is kNoRef.
    button.SetLink(kNoRef);

    PageText text(set, b.styles);
    text.Paragraph(kTitle1).Text("Modulo");
    // One paragraph holds the whole form. The form's start object goes in first, ahead of the
    // fields and the button, and the labels are plain text between them.
    text.Paragraph(kBody)
        .Object(*start)
        .Text("Nome: ")
        .Object(*name)
        .Text(" Iscritto: ")
        .Object(*member)
        .Text(" Interessi: ")
        .Object(*choice)
        .Text(" ")
        .Object(*reset);
    text.StoreIn(*b.form);
}

// Two frames one above the other: the chapters, the first in the top 30 %.
FrameNode twoFrames(std::int32_t top, std::int32_t rest)
{
    // The root holds no page itself; it is the parent of the two frames that do. Both arguments
    // are page Index numbers, not the references that links use.
    FrameNode root{FrameRecord::Defaults(0), {}};
    root.record.SetKind(kFrameLeft);
    FrameNode upper{FrameRecord::Defaults(0), {}};
    upper.record.SetKind(kFrameTop);
    upper.record.SetName("Sopra");
    upper.record.SetPercent(30);
    upper.record.SetPageNumber(top);
    FrameNode lower{FrameRecord::Defaults(0), {}};
    lower.record.SetKind(kFrameRestBelow);
    lower.record.SetName("Sotto");
    // The lower frame takes whatever the upper one leaves, here 70 %, so changing the 30 above
    // needs no second change.
    lower.record.SetSizeKind(kFrameSizeRest);
    lower.record.SetPageNumber(rest);
    // The list copies both nodes, so their records must be complete by this point.
    root.children = {upper, lower};
    return root;
}

// Builds the example in stages: header, styles, all pages still without text, the objects that
// pages refer to, and the text last. The order matters because the texts link forwards and
// backwards between pages, and a link needs the reference of a page that already exists.
void makeBook(TXBKset& set)
{
    RecordView header = set.Header();
    header.setShortString(XBKheader::TitleAt, XBKheader::TitleMax, "Esempio di ipertesto");
    header.setShortString(XBKheader::AuthorsAt, XBKheader::NameMax, "KQ");
    header.setShortString(XBKheader::ExpPrefixAt, XBKheader::ExpPrefixMax, "esempio");
    header.setU16(XBKheader::LanguageAt, kExampleItalian);
    // Pages are white unless they say otherwise.
    header.setI32(XBKheader::BackgroundColourAt, kExampleWhite);
    // Four of the six button bytes are written; the other two keep what the new document gave
    // them.
    header.setU8(kShowContentsButton, 1);
    header.setU8(kShowSearchButton, 1);
    header.setU8(kNoCoverButton, 0);
    header.setU8(kNoButtons, 0);

    // Added before the Book below, whose DocumentStyles is built from the set at that point.
    addStyle(set, {kTitle1, "Arial", 20, fsBold, kExampleHeadingBlue, 12, 8});
    addStyle(set, {kTitle2, "Arial", 14, fsBold, kExampleHeadingBlue, 10, 4});
    addStyle(set, {kBody, "Times New Roman", 12, 0, 0, 4, 4});

    Book b(set);
    b.cover = addPage(set, "Copertina");
    b.contents = addPage(set, "Indice");
    for (const char* title : kChapterTitles) {
        TXBKoggetto* chapter = addPage(set, title);
        auto page = chapter->Record().Page();
        page.SetBackgroundColour(kChapterBackground);
        page.SetGroupNumber(kChapterGroup);
        // Taken before the push_back, so the first chapter gets 1 and the last gets 8, the same
        // numbers as in ExampleChapter.
        page.SetOrderNumber(std::int16_t(b.chapters.size() + 1));
        b.chapters.push_back(chapter);
    }
    b.framed = addPage(set, "Due cornici");
    b.form = addPage(set, "Modulo");
    b.header = addPage(set, "Intestazione");
    b.footer = addPage(set, "Piè di pagina");
    // The header and the frame layout refer to pages by Index, while links and the slide chain use
    // GetRef. The two are not interchangeable.
    header.setI32(XBKheader::CoverPageAt, b.cover->Index());
    header.setI32(XBKheader::ContentsPageAt, b.contents->Index());
    header.setI32(XBKheader::DefaultHeaderPageAt, b.header->Index());
    header.setI32(XBKheader::DefaultFooterPageAt, b.footer->Index());

    // The page shown in two frames, with the first two chapters in them.
    TXBKoggetto* layout = add(set, mappaFrame);
    // The vector counts from 0, so these are chapters 1 and 2. The layout is an object of its own,
    // and the page is tied to it by its Index two lines further down.
    layout->SetMainContent(WriteFrameLayoutRecords(twoFrames(b.chapters[0]->Index(), b.chapters[1]->Index())));
    layout->Record().FrameLayout().SetReaderParam(std::int32_t(kFrameRecordSize));
    b.framed->Record().Page().SetFrameLayout(layout->Index());

    // The slide show: the cover moves on to the contents by itself after a
    // while; the chain ends there, so readers stay on the pages they chose.
    b.cover->Record().Page().SetNextSlide(b.contents->GetRef());
    b.cover->Record().Page().SetSlideDelay(kCoverSlideSeconds);

    TXBKoggetto* word = add(set, keyword);
    word->Record().Keyword().SetText("ipertesto");
    // One keyword object serves all the chapters; each refers to it from its keyword slot 0.
    for (TXBKoggetto* chapter : b.chapters)
        chapter->Record().Page().SetKeyword(0, word->Index());

    // The link and the logo must be there before any text is written: the chapter on links uses
    // b.web, and the cover and the chapter on tables use b.logo.
    b.web = TXBKoggetto::Register(set.NewInternetLink("http://www.example.org/"));
    b.logo = addPicture(set, logo(), "Logo", "logo.bmp");

    writeCover(b);
    writeContents(b);
    writeChapters(b);
    writeHeaderAndFooter(b);
    writeFormPage(b);
}

// Builds one e-book and saves it as target. Throws with the reason.
void saveBook(const std::filesystem::path& target, void (*build)(TXBKset&))
{
    // The suffix is added to the full name, so "index.xbk" is built as "index.xbk.part" in the
    // same folder, and the final rename stays within it.
    std::filesystem::path part = target;
    part += ".part";
    std::error_code ignored;
    // Clears away what an interrupted run may have left; with the error code, a missing file does
    // not throw.
    std::filesystem::remove(part, ignored);
    try {
        // Nothing here asks; anything shown is reported below.
        auto boxes = std::make_shared<MessageBoxRecorder>();
        // The recorder is kept in boxes as well as in the services, so that its messages can be
        // read after the build.
        auto services = std::make_shared<DocumentServices>();
        services->messages = boxes;
        InstallFramesetTextWriter(*services);
        TXBKset set(services);
        set.New();
        set.SetKeepBackup(false);
        build(set);
        // A false result turns into an exception that lists the document's errors, one per line,
        // after the file name.
        if (!set.SaveToFile(part)) {
            std::string why;
            for (const std::string& error : set.ErrorList())
                why += "\n" + error;
            throw ExampleError(target.filename().string() + ": salvataggio non riuscito:" + why);
        }
        // A message shown during the build counts as a failure even when the save succeeded. It is
        // checked before the rename, so such a book never gets its final name.
        if (!boxes->calls().empty()) {
            std::string why;
            for (const std::string& text : boxes->texts())
                why += "\n" + text;
            throw ExampleError(target.filename().string() + ": messaggi durante la costruzione:" + why);
        }
        set.Clear();
        // Takes the place of an earlier target of the same name.
        std::filesystem::rename(part, target);
    } catch (...) {
        // Unwinding has already destroyed the set and the services when this runs. The target goes
        // too, so a book from an earlier run cannot pass for the result of this one. The exception
        // then travels on to main, which prints it.
        std::filesystem::remove(part, ignored);
        std::filesystem::remove(target, ignored);
        throw;
    }
}

// The page templates, one book each, in their folder.
void savePageTemplates(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    // Paired by position with kPageTemplateFiles: entry 1 builds the picture page and is saved as
    // "Immagine con didascalia.xbk". A new builder needs its file name at the same place in that
    // array.
    void (*const builders[])(TXBKset&) = {MakeChapterPageTemplate, MakePicturePageTemplate, MakeTablePageTemplate};
    for (std::size_t i = 0; i < std::size(builders); ++i)
        saveBook(folder / kPageTemplateFiles[i], builders[i]);
}

} // namespace

// The example is made last: the build waits for it, so the other books are
// there whenever it is.
int main(int argc, char** argv)
{
    // The target is required and the two folders are optional. The page templates folder comes
    // third, so it can only be given together with the templates folder.
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "uso: make_example <file .xbk> [<cartella dei modelli> [<cartella dei modelli di pagina>]]\n");
        return 2;
    }
    const std::filesystem::path target = argv[1];
    try {
        // The help book and the presentation sit beside the example.
        const std::filesystem::path folder = target.parent_path();
        // For a bare file name parent_path is empty, and the books then go into the current
        // directory, like the example itself.
        saveBook(folder / "index.xbk", MakeHelpBook);
        saveBook(folder / "demoQRN.xbk", MakeDemo);
        if (argc == 4)
            savePageTemplates(argv[3]);
        if (argc >= 3) {
            const std::filesystem::path templates = argv[2];
            // Succeeds when the folder is already there, so the program can be run again over its
            // own output.
            std::filesystem::create_directories(templates);
            saveBook(templates / "Libro.xbk", MakeBookTemplate);
            saveBook(templates / "Presentazione.xbk", MakeSlidesTemplate);
        }
        saveBook(target, makeBook);
    } catch (const std::exception& error) {
        // Reached after the first book that fails, so the books after it are not attempted. The
        // status is 1 here and 2 for wrong arguments.
        std::fprintf(stderr, "make_example: %s\n", error.what());
        return 1;
    }
    return 0;
}
