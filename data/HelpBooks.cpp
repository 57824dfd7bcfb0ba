/*
 * Fills a document with a ready-made Italian book: the program's guide, a slide show about it, or
 * a template for a book in chapters or for slides. The header comes first, then the paragraph
 * styles, then the pages, and only then their texts, since a link can name only an object already
 * registered. Chapter books give each chapter a contents entry and a link back; slide books chain
 * their pages by next slide and delay. Pages are generated from lists of texts, so a new entry
 * gets its page with no other change.
 */
#include "data/HelpBooks.h"

#include "data/ExamplePageText.h"
#include "model/ObjectRef.h"
#include "model/TXBKset.h"

#include <string>
#include <vector>

namespace kq::example {

namespace {

// Colours are 0x00BBGGRR.
constexpr std::int32_t kWhite = 0xFFFFFF;
// Read from the high byte: blue 7A, green 3A, red 10.
constexpr std::int32_t kHeadingBlue = 0x7A3A10;
constexpr std::int32_t kSlideBackground = 0x5A2A0A; // dark blue
constexpr std::int32_t kSlideText = 0xFFFFFF;
constexpr std::int32_t kSlideTitle = 0x40D0FF;       // warm yellow
// The Windows language identifier of Italian, 0x0410.
constexpr std::uint16_t kItalian = 1040;
constexpr std::uint8_t kNumbered = 6;
constexpr std::uint8_t kBullets = 10;
constexpr std::uint8_t kCentre = 2;

constexpr const char* kSlideHead = "Titolo diapositiva";
constexpr const char* kSlideBody = "Testo diapositiva";


void bookHeader(TXBKset& set, const char* title)
{
    RecordView header = set.Header();
    header.setShortString(XBKheader::TitleAt, XBKheader::TitleMax, Ansi(title));
    header.setShortString(XBKheader::AuthorsAt, XBKheader::NameMax, "KQ");
    header.setU16(XBKheader::LanguageAt, kItalian);
    header.setI32(XBKheader::BackgroundColourAt, kWhite);
}

// Has to run before the first paragraph is made: a style name the catalog does not find throws
// ExampleError.
void bookStyles(TXBKset& set)
{
    addParagraphStyle(set, kTitle1, "Arial", 20, fsBold, kHeadingBlue, 12, 8);
    addParagraphStyle(set, kTitle2, "Arial", 14, fsBold, kHeadingBlue, 10, 4);
    addParagraphStyle(set, kBody, "Times New Roman", 12, 0, 0, 4, 4);
}

// A chapter's page: its title, its paragraphs, and the way back to the contents.
struct Chapter {
    // The same string serves as page title, heading and contents link, so the three cannot drift
    // apart.
    const char* title;
    std::vector<const char*> paragraphs;
};

// A chapter of two paragraphs becomes four: the heading, the two body paragraphs and a centred
// link. Both pages must be registered beforehand, though the contents page may still be without
// text.
void writeChapter(TXBKset& set, DocumentStyles& styles, TXBKoggetto& page, const Chapter& chapter,
                  TXBKoggetto& contents)
{
    PageText text(set, styles);
    text.Paragraph(kTitle1).Text(chapter.title);
    for (const char* paragraph : chapter.paragraphs)
        text.Paragraph(kBody).Text(paragraph);
    ParagraphText back = text.Paragraph(kBody);
    back.Paragraph().style.SetAlignment(kCentre);
    back.Link(contents.GetRef(), "Torna all'indice");
    text.StoreIn(page);
}

// Each entry makes one page and one contents item. MakeHelpBook pairs entry i with chapters[i], so
// the pages are created in the order of this list.
const std::vector<Chapter> kHelpChapters = {
    {"Cominciare un ipertesto",
     {"«Nuovo ebook» nel menu File apre un ipertesto vuoto, con la sola copertina.",
      "«Nuovo da...» propone i modelli: ipertesti già composti da più pagine, da personalizzare. Si può "
      "anche partire dalla copia di un ipertesto esistente. In entrambi i casi il documento resta "
      "«Senza titolo» finché non lo si salva."}},
    {"Scrivere e formattare",
     {"Si scrive direttamente nella pagina. Gli stili di paragrafo, dalla casella della barra «Formato», "
      "danno a titoli e testo un aspetto uniforme; grassetto, corsivo e colori valgono per il testo "
      "selezionato.",
      "Il tasto F7 avvia la correzione ortografica."}},
    {"Pagine e collegamenti",
     {"Ogni pagina ha un titolo. Per collegare una parola a un'altra pagina, la si seleziona e si sceglie "
      "«Collegamento» dal menu Inserisci: la finestra dei collegamenti elenca le pagine e ne mostra "
      "l'anteprima.",
      "I collegamenti speciali aprono una pagina in una finestra a parte o passano alla pagina "
      "successiva del gruppo."}},
    {"Immagini, tabelle e diapositive",
     {"Le immagini entrano dal menu Inserisci e possono avere zone cliccabili, ognuna con il suo "
      "collegamento. Le tabelle ordinano il testo in righe e colonne.",
      "Con «Diapositive...» le pagine si susseguono da sole, ognuna per il tempo scelto."}},
    {"Pubblicare l'ebook",
     {"«Salva ebook» scrive il file .xbk. «Salva ebook autoinstallante» prepara un unico programma che "
      "installa l'ebook e il lettore sul computer di chi lo riceve.",
      "Le pagine si possono anche esportare in HTML, RTF o testo."}},
};

const std::vector<Chapter> kBookChapters = {
    {"Capitolo primo", {"Scrivete qui il primo capitolo.", "Ogni pagina dovrebbe contenere un'idea sola."}},
    {"Capitolo secondo", {"Scrivete qui il secondo capitolo."}},
    {"Capitolo terzo", {"Scrivete qui il terzo capitolo. Aggiungete altre pagine dal menu File."}},
};

struct Slide {
    const char* title;
    const char* text;
};

const std::vector<Slide> kDemoSlides = {
    {"Benvenuti in Quorin", "Con Quorin si scrivono ipertesti: libri elettronici fatti di pagine collegate."},
    {"Pagine e collegamenti", "Ogni parola, immagine o zona di un'immagine può portare a un'altra pagina."},
    {"Stili e immagini", "Stili di paragrafo, tabelle e immagini cliccabili danno forma alle pagine."},
    {"Diapositive", "Le pagine possono susseguirsi da sole, come in questa presentazione."},
    {"Pubblicare", "Un ebook autoinstallante porta l'ipertesto e il lettore a chiunque. Buon lavoro!"},
};

// Slides: light text on a dark page, chained one after the other; the last ends the show.
void writeSlides(TXBKset& set, const std::vector<Slide>& slides, std::int16_t seconds)
{
    // The slide books do not call bookStyles, so these two are the paragraph styles added for
    // them. They are in the document before the catalog is built on it.
    addParagraphStyle(set, kSlideHead, "Arial", 28, fsBold, kSlideTitle, 60, 24);
    addParagraphStyle(set, kSlideBody, "Arial", 18, 0, kSlideText, 6, 6);
    DocumentStyles styles(set);
    std::vector<TXBKoggetto*> pages;
    // All pages are created before any is linked, because each slide needs the reference of the
    // one after it.
    for (const Slide& slide : slides) {
        TXBKoggetto* page = addPage(set, slide.title);
        page->Record().Page().SetBackgroundColour(kSlideBackground);
        pages.push_back(page);
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto record = pages[i]->Record().Page();
        const bool last = i + 1 == pages.size();
        // With five slides, entries 0 to 3 point at the next page and wait the given seconds;
        // entry 4 gets kNoRef and a delay of 0.
        record.SetNextSlide(last ? kNoRef : pages[i + 1]->GetRef());
        record.SetSlideDelay(last ? 0 : seconds);
        PageText text(set, styles);
        ParagraphText title = text.Paragraph(kSlideHead);
        title.Paragraph().style.SetAlignment(kCentre);
        title.Text(slides[i].title);
        ParagraphText body = text.Paragraph(kSlideBody);
        body.Paragraph().style.SetAlignment(kCentre);
        body.Text(slides[i].text);
        text.StoreIn(*pages[i]);
    }
    // The header names the cover by its slot index, not by the reference that links use. The list
    // of slides must hold at least one entry for front() to be valid.
    set.Header().setI32(XBKheader::CoverPageAt, pages.front()->Index());
}

} // namespace

// The order matters: styles, the catalog over them, all the pages, the link to the example, and
// last the texts that refer to these.
void MakeHelpBook(TXBKset& set)
{
    bookHeader(set, "Guida di Quorin");
    bookStyles(set);
    DocumentStyles styles(set);
    TXBKoggetto* cover = addPage(set, "Copertina");
    TXBKoggetto* contents = addPage(set, "Indice");
    std::vector<TXBKoggetto*> chapters;
    for (const Chapter& chapter : kHelpChapters)
        chapters.push_back(addPage(set, chapter.title));
    set.Header().setI32(XBKheader::CoverPageAt, cover->Index());
    set.Header().setI32(XBKheader::ContentsPageAt, contents->Index());
    // The example opens on its cover, in the same folder as this book.
    TXBKoggetto* example = TXBKoggetto::Register(set.NewInternetLink("quil://esempio.xbk|0"));

    {
        PageText text(set, styles);
        ParagraphText title = text.Paragraph(kTitle1);
        title.Paragraph().style.SetAlignment(kCentre);
        title.Text("Guida di Quorin");
        // The three pieces share one paragraph and the plain format, so no run font is recorded;
        // only the characters of "Indice" carry the link.
        text.Paragraph(kBody)
            .Text("Questa guida spiega in poche pagine come si scrive un ipertesto con Quorin. Si parte dall'")
            .Link(contents->GetRef(), "Indice")
            .Text(".");
        text.StoreIn(*cover);
    }
    {
        PageText text(set, styles);
        text.Paragraph(kTitle1).Text("Indice");
        // Item i shows the title of chapter i and links to its page. Its number is not part of the
        // text but comes from the paragraph's numbering.
        for (std::size_t i = 0; i < chapters.size(); ++i)
            text.ListItem(kBody, kNumbered).Link(chapters[i]->GetRef(), kHelpChapters[i].title);
        text.Paragraph(kTitle2).Text("Un esempio completo");
        text.ListItem(kBody, kBullets)
            .Link(example->GetRef(), "Esempio di ipertesto")
            .Text(": un piccolo libro con collegamenti, tabelle, immagini cliccabili e un modulo.");
        text.StoreIn(*contents);
    }
    for (std::size_t i = 0; i < chapters.size(); ++i)
        writeChapter(set, styles, *chapters[i], kHelpChapters[i], *contents);
}

void MakeDemo(TXBKset& set)
{
    bookHeader(set, "Presentazione di Quorin");
    // Replaces the white that bookHeader has just written, so it has to follow that call.
    set.Header().setI32(XBKheader::BackgroundColourAt, kSlideBackground);
    writeSlides(set, kDemoSlides, kDemoSlideSeconds);
}

// Built like the help book but without a link to another book: cover, contents and one page per
// entry, all created before the first text.
void MakeBookTemplate(TXBKset& set)
{
    bookHeader(set, "Libro in capitoli");
    bookStyles(set);
    DocumentStyles styles(set);
    TXBKoggetto* cover = addPage(set, "Copertina");
    TXBKoggetto* contents = addPage(set, "Indice");
    std::vector<TXBKoggetto*> chapters;
    for (const Chapter& chapter : kBookChapters)
        chapters.push_back(addPage(set, chapter.title));
    set.Header().setI32(XBKheader::CoverPageAt, cover->Index());
    set.Header().setI32(XBKheader::ContentsPageAt, contents->Index());
    {
        PageText text(set, styles);
        ParagraphText title = text.Paragraph(kTitle1);
        title.Paragraph().style.SetAlignment(kCentre);
        title.Text("Titolo del libro");
        ParagraphText author = text.Paragraph(kBody);
        author.Paragraph().style.SetAlignment(kCentre);
        // Italic differs from the paragraph's own format, so this text records a run font; the
        // plain title above needs none.
        author.Italic("Nome dell'autore");
        ParagraphText start = text.Paragraph(kBody);
        start.Paragraph().style.SetAlignment(kCentre);
        start.Link(contents->GetRef(), "Indice");
        text.StoreIn(*cover);
    }
    {
        PageText text(set, styles);
        text.Paragraph(kTitle1).Text("Indice");
        for (std::size_t i = 0; i < chapters.size(); ++i)
            text.ListItem(kBody, kNumbered).Link(chapters[i]->GetRef(), kBookChapters[i].title);
        text.StoreIn(*contents);
    }
    for (std::size_t i = 0; i < chapters.size(); ++i)
        writeChapter(set, styles, *chapters[i], kBookChapters[i], *contents);
}

void MakeSlidesTemplate(TXBKset& set)
{
    bookHeader(set, "Presentazione");
    set.Header().setI32(XBKheader::BackgroundColourAt, kSlideBackground);
    // The temporary list lives until writeSlides returns, by which time its texts are stored in
    // the pages. Each slide but the last waits 6 seconds, so these four take 3 * 6 = 18 to reach
    // the end.
    writeSlides(set,
                {{"Titolo della presentazione", "Sottotitolo o nome dell'autore"},
                 {"Primo argomento", "Scrivete qui il testo della diapositiva."},
                 {"Secondo argomento", "Ogni diapositiva passa alla successiva dopo alcuni secondi."},
                 {"Conclusione", "Grazie per l'attenzione."}},
                6);
}

} // namespace kq::example
