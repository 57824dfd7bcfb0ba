/*
 * Checks what a TXBKoggetto reports about itself (name, hint text, file name, picture, change
 * stamp) and how names and form values are cut to fit its record. The fixture fills one TXBKset
 * with a few objects that others point to, and its helpers add more objects and write their record
 * fields directly. The tests then read the results back through the getters. References are
 * resolved within that set, so a target has to be added before its GetRef value can be stored in
 * another object.
 */
#include "ModelTestSupport.h"

#include "model/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <functional>

namespace kq {
namespace {

// Copies by the view's length, so embedded zeros survive. Callers that need a closing zero pass
// the length themselves, as in ("cap2\0", 5); a plain literal would stop before it.
std::vector<std::uint8_t> bytes(std::string_view text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// An auxiliary content: empty leading block, then the attribute text.
std::vector<std::uint8_t> attributes(std::string_view text)
{
    // The text must start at offset 4, so "alert(1)" becomes 12 bytes: four zeros, then its eight
    // characters.
    std::string stream(4, '\0');
    stream += text;
    return bytes(stream);
}

// GoogleTest builds a new fixture for each test, so changes to the set or its objects don't carry
// over from one test to the next. Within a test everything added stays in the set.
class Describe : public ::testing::Test {
protected:
    // The page has to remain the first testoHtml object added: FileNamesAndOtherQueries stores a
    // bare 0 and expects to reach this page through it. The expected texts below also spell out
    // the names given here, so changing one means changing the rows that quote it.
    void SetUp() override
    {
        page = add(testoHtml);
        page->SetName("Home");
        picture = add(immagine);
        picture->SetName("foto");
        song = add(genLink, 4);
        // The song gets its name through the packed file field, not SetName; both GetName and
        // GetFileName are expected to give it back.
        song->Record().PackedFile().SetFileName("song.wav");
        prototype = add(custom);
        prototype->SetName("Slider");
    }

    TXBKoggetto* add(std::uint8_t kind, int state = -1) { return test::addObject(set, kind, state); }
    // Builds a speclink that targets the fixture's page whatever its state, even where the
    // expected text ignores the target. An anchor of -1 adds nothing to the hint, while 3 shows up
    // as "#a3". The mode and scope are narrowed to one byte each, so they must lie between 0 and
    // 255.
    TXBKoggetto* special(int state, int mode, int scope, std::int32_t anchor, std::string_view window)
    {
        TXBKoggetto* s = add(speclink, state);
        auto f = s->Record().SpecialLink();
        f.SetTarget(page->GetRef());
        f.SetTargetMode(std::uint8_t(mode));
        f.SetScope(std::uint8_t(scope));
        f.SetAnchor(anchor);
        f.SetWindowName(window);
        return s;
    }
    // What the value means depends on the state: a reference for 13 and 21, an anchor number for
    // 14, a page number for 15, a file number for 27. The rows pass -1 where there is nothing to
    // refer to.
    TXBKoggetto* shortObject(int state, std::int32_t value)
    {
        TXBKoggetto* s = add(shortObj, state);
        s->Record().ShortObject().SetValue(value);
        return s;
    }
    TXBKoggetto* field(std::uint8_t kind, int state, std::string_view name)
    {
        TXBKoggetto* f = add(kind, state);
        f->SetName(name);
        return f;
    }
    // The value "Mario" is stored in either case; the flag is what varies. The rows show that the
    // state can override it: 5 and 6 print the value with the flag off, and 4 leaves it out with
    // the flag on.
    TXBKoggetto* staticField(int state, bool show)
    {
        TXBKoggetto* f = field(inputStat, state, "nome");
        f->Record().StaticField().SetValue("Mario");
        f->Record().StaticField().SetShowValue(show ? 1 : 0);
        return f;
    }
    // The reference is that of a sound or a prototype; with -1 the hint ends after the kind's
    // label, as in "Video: ".
    TXBKoggetto* media(int state, std::int32_t ref)
    {
        TXBKoggetto* m = add(multiMedia, state);
        m->Record().Multimedia().SetMedia(ref);
        return m;
    }

    // The pointers below refer to objects added to this set, and are null until SetUp has run.
    TXBKset set;
    TXBKoggetto* page = nullptr;
    TXBKoggetto* picture = nullptr;
    TXBKoggetto* song = nullptr;
    TXBKoggetto* prototype = nullptr;
};

TEST_F(Describe, NamesAndHints)
{
    // One case: how to get the object and the exact texts expected from it. The maker is a
    // function so that the object is added when its row is reached, under that row's trace, and
    // not while the table is being built.
    struct Row {
        const char* what;
        std::function<TXBKoggetto*()> make;
        std::string name;
        // Where a bar is present, it separates a short text from a longer one; an empty string
        // means that the object gives no hint at all.
        std::string hint;
    };
    auto link = [&](std::string_view address) {
        TXBKoggetto* l = add(internetLink);
        l->SetName(address);
        return l;
    };
    const Row rows[] = {
        {"page", [&] { return page; }, "Home", "Home|Collegamento a: Home (0)"},
        {"web link", [&] { return link("http://x.it"); }, "http://x.it", "http://x.it|Collegamento a: http://x.it"},
        {"mail link", [&] { return link("mailto:a@b.it"); }, "mailto:a@b.it", "a@b.it|Collegamento a e-mail: a@b.it"},
        {"run link", [&] { return link("run:calc"); }, "run:calc", ""},
        {"prog link", [&] { return link("prog:calc"); }, "prog:calc", ""},
        {"packed file", [&] { return song; }, "song.wav", "song.wav|Collegamento a file: song.wav"},
        {"keyword", [&] { auto k = add(keyword); k->SetName("indice"); return k; }, "indice", ""},
        {"picture", [&] { return picture; }, "foto", "foto"},
        {"program", [&] { return field(programma, 2, "Calc"); }, "Calc", ""},
        {"frame layout", [&] { return add(mappaFrame); }, "Map", ""},
        {"special, replace current",
         [&] { return special(1, 0, 0, -1, "Oz"); }, "Home",
         "Home|Qui si rimpiazza la cornice corrente con la pagina singola: Home @0"},
        {"special, named frame",
         [&] { return special(1, 1, 1, 3, "destra"); }, "Home",
         "Home|Qui si rimpiazza la cornice \"destra\" con l'insieme cornici: Home #a3 @0"},
        {"special, separate window",
         [&] { return special(1, 2, 0, -1, "w"); }, "Home",
         "Home|Qui si crea in finestra separata \"w\"  la pagina singola: Home @0"},
        {"special, anchor here",
         [&] { return special(1, 6, 0, 2, "Oz"); }, "--",
         "|Qui si salta all'interno della pagina corrente, all'ancora:  #a2"},
        {"special, close", [&] { return special(2, 0, 0, -1, "pannello"); }, "Chiudi finestra: pannello",
         "Chiudi finestra: pannello|Chiudi finestra: pannello"},
        {"special, keywords", [&] { return special(3, 0, 0, -1, "Oz"); }, "finestra parole chiave",
         "Parole chiave|Collegamento a: finestra parole chiave"},
        {"special, previous", [&] { return special(4, 0, 0, -1, "Oz"); }, "pagina precedente",
         "pagina precedente|Collegamento a: pagina precedente"},
        {"special, next", [&] { return special(5, 0, 0, -1, "Oz"); }, "pagina successiva",
         "pagina successiva|Collegamento a: pagina successiva"},
        {"special, import",
         [&] { auto s = special(6, 0, 0, -1, "Oz"); s->SetMainContent(bytes(std::string_view("cap2\0", 5))); return s; },
         "Auto import", "cap2|Auto import:cap2"},
        {"special, import without name", [&] { return special(6, 0, 0, -1, "Oz"); }, "Auto import", "Auto import"},
        {"special with attributes",
         [&] { auto s = special(3, 0, 0, -1, "Oz"); s->SetAuxContent(attributes("alt=\"x\"\r\n")); return s; },
         "finestra parole chiave",
         "Parole chiave|Collegamento a: finestra parole chiave\r\n----------\r\nalt=\"x\"\r\n"},
        {"reading order",
         [&] { auto s = shortObject(10, 0); s->SetMainContent(bytes(std::string_view("A &amp; B&egrave;\0", 18))); return s; },
         "A & B\xE8", "A & B\xE8"},
        {"script", [&] { auto s = shortObject(11, 0); s->SetAuxContent(attributes("alert(1)")); return s; },
         "alert(1)", "alert(1)"},
        {"launch window", [&] { return shortObject(13, page->GetRef()); }, "Home", "Home|Collegamento a: Home (0)"},
        {"anchor", [&] { return shortObject(14, 5); }, "Ancora: a5", "Ancora: a5"},
        {"catalogue", [&] { return shortObject(15, 4); }, "", "Collegamento a pagina di catalogo: 4"},
        {"picture placeholder", [&] { return shortObject(21, picture->GetRef()); },
         "Riferimento a immagine: foto", "Riferimento a immagine:"},
        {"page placeholder", [&] { return shortObject(22, -1); }, "Riferimento a pagina o link:",
         "Riferimento a pagina o link:"},
        {"text placeholder", [&] { return shortObject(23, -1); },
         "Qui verr\xE0 riportato tutto il testo della pagina:", "Qui verr\xE0 riportato tutto il testo della pagina:"},
        {"main placeholder", [&] { return shortObject(24, -1); }, "Riferimento a oggetto fondamentale:",
         "Riferimento a oggetto fondamentale:"},
        {"x placeholder", [&] { return shortObject(25, -1); }, "Qui verr\xE0 riportata la dimensione X",
         "Qui verr\xE0 riportata la dimensione X"},
        {"y placeholder", [&] { return shortObject(26, -1); }, "Qui verr\xE0 riportata la dimensione Y",
         "Qui verr\xE0 riportata la dimensione Y"},
        {"parameters by number", [&] { return shortObject(27, 3); }, "File #3", "Parametri: #3"},
        {"file name",
         [&] { auto s = shortObject(28, 3); s->SetMainContent(bytes(std::string_view("a.txt\0", 6))); return s; },
         "a.txt", "File: a.txt"},
        {"prototype", [&] { return prototype; }, "Slider", "Slider|Custom Slider"},
        {"data object", [&] { return add(dbloc); }, "db", ""},
        {"placed picture", [&] { return field(immagineNew, 1, "logo"); }, "logo", ""},
        {"style", [&] { return field(stileParagrafo, 1, "Titolo"); }, "Titolo", ""},
        {"font face", [&] { return field(fontFace, 1, "Arial"); }, "Arial", ""},
        {"text box", [&] { return staticField(1, false); }, "nome", "Casella: nome"},
        {"text box showing value", [&] { return staticField(1, true); }, "nome", "Casella: nome\r\n(Mario)"},
        {"password box", [&] { return staticField(2, false); }, "nome", "Casella password: nome"},
        {"file box", [&] { return staticField(3, true); }, "nome", "Casella file: nome\r\n(Mario)"},
        {"text area", [&] { return staticField(4, true); }, "nome", "Box di testo: nome"},
        {"hidden", [&] { return staticField(5, false); }, "nome", "Elemento invisibile: nome\r\n(Mario)"},
        {"radio", [&] { return staticField(6, false); }, "nome", "Bottone radio: nome\r\n(Mario)"},
        {"check box", [&] { return staticField(7, false); }, "nome", "Check box: nome"},
        {"list", [&] { return staticField(8, false); }, "nome", "Lista: nome"},
        {"combo", [&] { return staticField(9, false); }, "nome", "Combo box: nome"},
        {"floating frame", [&] { return staticField(18, false); }, "nome", ""},
        {"dynamic box", [&] { return field(inputDin, 1, "campo"); }, "campo", "Casella din: campo"},
        {"live list", [&] { return field(inputDin, 11, "campo"); }, "campo", "Lista viva server side"},
        {"server html", [&] { return field(inputDin, 12, "campo"); }, "campo", "HTML server side"},
        {"submit button", [&] { return field(bottoneCGI, 1, "invia"); }, "invia", "Bottone di immissione: invia"},
        {"reset button with link",
         [&] { auto b = field(bottoneCGI, 3, ""); b->Record().Button().SetLink(page->GetRef()); return b; }, "",
         "Home|Collegamento a: Home (0) di cancellazione dati"},
        {"form start", [&] { return field(inizioForm, 1, "ordine"); }, "ordine", "Inizio form: ordine"},
        {"sound", [&] { return media(1, song->GetRef()); }, "", "Suono: \r\n(song.wav)"},
        {"video without file", [&] { return media(3, -1); }, "", "Video: "},
        {"applet", [&] { auto m = media(5, -1); m->SetAuxContent(attributes("applet")); return m; }, "",
         "Java / ActiveX / Embed: \r\napplet"},
        {"custom instance", [&] { return media(6, prototype->GetRef()); }, "", "Custom \r\n(Slider)"},
        {"free page", [&] { auto p = add(testoHtml); p->Clear(); return p; }, "Senza titolo", "Non definito."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TXBKoggetto* object = row.make();
        // The title of a cleared page goes on after "Senza titolo ", so this row compares just the
        // start; rfind from position 0 tests for a prefix without searching further. Its hint is
        // still compared in full below.
        if (row.name == "Senza titolo")
            EXPECT_EQ(object->GetName().rfind("Senza titolo ", 0), 0u);
        else
            EXPECT_EQ(object->GetName(), row.name);
        EXPECT_EQ(object->GetHint(), row.hint);
    }
}

// Objects that refer to each other, or to themselves, must still yield a name and a hint.
// Following the references without a limit would never return.
TEST_F(Describe, ReferenceCyclesEndQuietly)
{
    TXBKoggetto* a = add(speclink, 1);
    TXBKoggetto* b = add(speclink, 1);
    a->Record().SpecialLink().SetTargetMode(0);
    b->Record().SpecialLink().SetTargetMode(0);
    // Both objects must exist before either can be given the other's reference, so the ring a to b
    // to a is closed here.
    a->Record().SpecialLink().SetTarget(b->GetRef());
    b->Record().SpecialLink().SetTarget(a->GetRef());
    // The 0 is a placeholder: the object's own reference can be read only once it has been added,
    // and the next line stores it.
    TXBKoggetto* self = shortObject(13, 0);
    self->Record().ShortObject().SetValue(self->GetRef());
    TXBKoggetto* button = add(bottoneCGI, 1);
    button->Record().Button().SetLink(button->GetRef());

    // A ring has no object with a name of its own at its end, so the name comes out empty.
    EXPECT_EQ(a->GetName(), "");
    EXPECT_EQ(self->GetName(), "");
    EXPECT_EQ(self->GetHint(), "");
    // Matches just the fixed wording, which must survive even though the reference leads nowhere.
    EXPECT_NE(a->GetHint().find("Qui si rimpiazza"), std::string::npos);
    EXPECT_NE(button->GetHint().find("di immissione"), std::string::npos);
}

TEST_F(Describe, LinkToAnotherDocument)
{
    test::changeServices(set, [](DocumentServices& s) {
        // Replaces the service that looks into another document, so no such file is needed on
        // disk. Addresses without the "quil:" prefix get no description; the others get the same
        // fixed answer.
        s.docLinkDescriber = [](const TXBKset*, std::string_view address) -> std::optional<DocLinkHint> {
            if (address.rfind("quil:", 0) != 0)
                return std::nullopt;
            return DocLinkHint{"libro.xbk", "Intro"};
        };
    });
    TXBKoggetto* link = add(internetLink, 6);
    link->SetName("quil:C:\\libri\\libro.xbk|0");
    EXPECT_TRUE(link->IsDocLink());
    // The page title "Intro" can come only from the describer, as the address doesn't contain it.
    // The longer text shows the path from the address, without the leading "quil:" and the closing
    // "|0".
    EXPECT_EQ(link->GetHint(), "libro.xbk Pag.:Intro|Collegamento a ipertesto: C:\\libri\\libro.xbk Pag.:Intro");
}

// A name longer than its field is cut to the kind's limit, and kinds without a name field ignore
// SetName.
TEST_F(Describe, SetNameKeepsEachKindsLimit)
{
    struct Row {
        std::uint8_t kind;
        // Position in the record of the name's length byte, which after a cut must equal the
        // limit.
        std::size_t offset;
        std::size_t max;
    };
    const Row rows[] = {
        {testoHtml, 5, 71}, {immagine, 5, 71}, {internetLink, 5, 127}, {genLink, 5, 79}, {mappaFrame, 5, 79},
        {keyword, 0, 79}, {programma, 5, 75}, {custom, 17, 40}, {dbloc, 17, 15}, {immagineNew, 28, 32},
        {stileParagrafo, 5, 32}, {fontFace, 5, 32}, {inputStat, 17, 79}, {inputDin, 17, 79},
        {bottoneCGI, 17, 79}, {inizioForm, 17, 255},
    };
    // Longer than the largest limit in the table, 255, so that each row really cuts.
    const std::string longName(300, 'n');
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.kind));
        auto object = test::makeObject(&set, row.kind);
        object->SetName(longName);
        EXPECT_EQ(object->Record().At(row.offset), row.max);
        EXPECT_EQ(object->GetName(), longName.substr(0, row.max));
    }
    // For these kinds the whole record must stay the same byte for byte, which would catch a name
    // written over some other field.
    for (std::uint8_t kind : {zipLink, tabellaHtml, speclink, shortObj, formato, multiMedia}) {
        SCOPED_TRACE(int(kind));
        auto object = test::makeObject(&set, kind);
        const auto before = object->Record().Image();
        object->SetName("x");
        EXPECT_EQ(object->Record().Image(), before);
    }
}

// The value's length byte is at 97 and its text starts at 98, so 79 characters fill 98 to 176 and
// end just before the three bytes set here. Writing all 82 characters would run on through 179 and
// overwrite them.
TEST_F(Describe, FormValueStopsBeforeTheAppearanceBytes)
{
    TXBKoggetto* f = staticField(1, true);
    const auto raw = f->Record().view();
    raw.setU8(177, 7);
    raw.setU8(178, 8);
    raw.setU8(179, 9);
    f->Record().StaticField().SetValue(std::string(82, 'v'));
    EXPECT_EQ(f->Record().StaticField().Value(), std::string(79, 'v'));
    EXPECT_EQ(raw.u8(177), 7);
    EXPECT_EQ(raw.u8(178), 8);
    EXPECT_EQ(raw.u8(179), 9);
    // A stored value of 82 characters still reads whole.
    raw.setU8(97, 82);
    // Reading isn't held to the 79 that writing is: with the length byte set to 82, the text runs
    // from 98 to 179 and takes in the three bytes above.
    EXPECT_EQ(f->Record().StaticField().Value().size(), 82u);
}

TEST_F(Describe, FileNamesAndOtherQueries)
{
    TXBKoggetto* program = field(programma, 2, "Calc");
    program->SetFileName("C:\\Programmi\\calc.exe");
    // A full path goes in and its last part comes out; a page, which has no file name, gives an
    // empty string.
    EXPECT_EQ(program->GetFileName(), "calc.exe");
    EXPECT_EQ(song->GetFileName(), "song.wav");
    EXPECT_EQ(page->GetFileName(), "");

    TXBKoggetto* placed = add(immagineNew);
    placed->Record().PlacedPicture().SetVAlign(2);
    // A placed picture stores the picture's index, as does a page's background below, whereas a
    // table's background takes a reference built with MakeRef. Mixing up the two forms would point
    // to a different object.
    placed->Record().PlacedPicture().SetPicture(picture->Index());
    EXPECT_EQ(placed->GetVAlign(), 2);
    EXPECT_EQ(page->GetVAlign(), 4);
    EXPECT_EQ(placed->GetImageObject(), picture);

    TXBKoggetto* table = add(tabellaHtml);
    // Styles 0 and 1 read back as stored, and higher ones read as 2: 7 is stored but 2 is
    // returned.
    for (int style : {0, 1, 2, 7}) {
        table->Record().Table().SetTableStyle(std::uint8_t(style));
        EXPECT_EQ(table->GetTableStyle(), style <= 1 ? style : 2);
    }
    table->Record().Table().SetBackground(MakeRef(3, picture->Index()));
    EXPECT_EQ(table->GetImageObject(), picture);
    // This value doesn't lead to a picture, so the result must be null and not the picture set
    // before.
    table->Record().Table().SetBackground(0x00FFFFFF);
    EXPECT_EQ(table->GetImageObject(), nullptr);

    page->Record().Page().SetBackgroundPicture(picture->Index());
    EXPECT_EQ(page->GetImageObject(), picture);

    // The recorder has to be in place before the call that raises the message, or there would be
    // nothing to count.
    MessageBoxRecorder& boxes = *test::recordBoxes(set);
    TXBKoggetto* m = media(1, 0);  // a page index where a reference belongs
    EXPECT_EQ(m->GetImageObject(), page);
    // Stops the test here if no box was recorded, since the next lines read the first entry.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "bug in aux");
    EXPECT_EQ(boxes.calls()[0].icon, MessageIcon::Information);

    // A prototype's stamp follows the set's save counter, so setting 99 has no visible effect; the
    // song keeps the 99 it is given.
    EXPECT_EQ(prototype->GetChangeStamp(), set.SaveCounter());
    prototype->SetChangeStamp(99);
    EXPECT_EQ(prototype->GetChangeStamp(), set.SaveCounter());
    song->SetChangeStamp(99);
    EXPECT_EQ(song->GetChangeStamp(), 99);
}

} // namespace
} // namespace kq
