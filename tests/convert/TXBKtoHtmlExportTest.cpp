/*
 * Exports one invented book that mixes the kinds of object a page can hold, then reads the written
 * files back and checks them as HTML. Small helpers register objects in the document; the book's
 * constructor ties them together by index or reference and builds the main page last, since its
 * text names the references of the others. The test exports four pages to a temporary folder,
 * parses each HTML file and requires that the local files it names were written too. Detailed
 * checks on the main page then follow awkward characters through the different places where they
 * are escaped.
 */
#include "HtmlExportFixture.h"
#include "HtmlTestSupport.h"

#include "model/WindowData.h"
#include "model/ZoneRecords.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace kq::test {
namespace {

void setAux(TXBKoggetto* object, std::string_view html)
{
    // The HTML starts at offset 4, behind four zero bytes.
    std::vector<std::uint8_t> bytes(4, 0);
    bytes.insert(bytes.end(), html.begin(), html.end());
    object->SetAuxContent(std::move(bytes));
}

void setContent(TXBKoggetto* object, std::string_view text)
{
    // The bytes are stored without a terminator, so the length is that of the text.
    object->SetMainContent(std::vector<std::uint8_t>(text.begin(), text.end()));
}

TXBKoggetto* picture(TXBKset& set, std::string_view fileName)
{
    TXBKoggetto* p = addObject(set, immagine);
    p->Record().Picture().SetFileName(fileName);
    p->SetName(fileName);
    // The content has a GIF signature but no image behind it; the test asks whether picture files
    // are written, not what they contain.
    setContent(p, "GIF89a-not-really");
    return p;
}

TXBKoggetto* specialLink(TXBKset& set, int action, int mode, std::int32_t target, std::int32_t anchor = -1)
{
    // Mode 0 goes with scope 0, the other modes with scope 1. The apostrophe in the window name
    // would end a quoted script string if it were written as it stands.
    TXBKoggetto* link = addObject(set, speclink, action);
    auto l = link->Record().SpecialLink();
    l.SetTarget(target);
    l.SetTargetMode(std::uint8_t(mode));
    l.SetScope(mode == 0 ? 0 : 1);
    l.SetAnchor(anchor);
    l.SetWindowName("fin'estra");
    // These two modes carry a window record as content; default values are enough here.
    if (mode == 2 || mode == 4)
        link->SetMainContent(TWindowData {}.toBytes());
    return link;
}

// A document holding every object kind the writer knows.
struct FullBook {
    HtmlExport e;
    TXBKoggetto* cover;
    TXBKoggetto* main;
    TXBKoggetto* second;
    TXBKoggetto* outside;
    // Holds both kinds of quote, both angle brackets and the ampersand, so a place that forgets to
    // escape one of them shows up in the parsed page.
    const std::string tricky = "Dice \"<&>' ok";

    FullBook()
    {
        // The main page is created after the other three and is therefore the one read back as
        // book_000003.html.
        TXBKset& set = e.set();
        cover = e.page("<Z S0 >Copertina", "Copertina");
        second = e.page("<Z S0 >Seconda pagina", "Seconda");
        outside = e.page("<Z S0 >Fuori ordine", "Fuori");
        e.setHeader([&](XBKheader& h) {
            h.coverPage = cover->Index();
            h.coverExportedAsIndex = 0;
            h.title = "Libro \"di\" prova";
        });

        // The order of these four matters to the checks below, which expect sopra.gif as
        // book_i000001.gif and bassa.gif as book_i000002.gif.
        TXBKoggetto* photo = picture(set, "Foto.GIF");
        TXBKoggetto* over = picture(set, "sopra.gif");
        TXBKoggetto* low = picture(set, "bassa.gif");
        TXBKoggetto* tile = picture(set, "tile.gif");

        TXBKoggetto* address = addObject(set, internetLink, 4);
        address->Record().Link().SetAddress("http://example.org/a?b=1&c=\"2\"");
        TXBKoggetto* file = addObject(set, genLink, 4);
        file->Record().PackedFile().SetFileName("suono.wav");
        setContent(file, "RIFF....WAVE");

        // A coloured table: RGB, picture, transparent, RGB under the high
        // byte 1 that colours may carry too.
        TXBKoggetto* table = addTable(set, 2, 2);
        table->Record().Table().SetContentFlag(1);
        // One 32-bit word for each of the four cells.
        const std::int32_t words[] = {0x0000FF, 0x3000000 | tile->Index(), -1, 0x100FF00};
        std::vector<std::uint8_t> colours;
        // Each word is stored low byte first: 0x100FF00 becomes 00 FF 00 01, that is red 0, green
        // 255, blue 0 and the high byte 1.
        for (std::int32_t w : words)
            for (int i = 0; i < 4; ++i)
                colours.push_back(std::uint8_t(std::uint32_t(w) >> (8 * i)));
        table->SetMainContent(colours);

        TXBKoggetto* image = addObject(set, immagineNew, 1);
        auto p = image->Record().PlacedPicture();
        p.SetPicture(photo->Index());
        p.SetSecondPicture(low->Index());
        p.SetAltPicture(over->Index());
        p.SetVAlign(2);
        p.SetWidth(40);
        p.SetHeight(30);
        p.SetName(tricky);
        // All zones are unlinked first, so that exactly the two set next become areas of the image
        // map.
        for (std::size_t i = 0; i < p.ZoneLinkCount; ++i)
            p.SetZoneLink(i, -1);
        p.SetZoneLink(0, second->GetRef());
        p.SetZoneLink(1, address->GetRef());
        // The link set above is read back and passed on, because SetZone takes the whole zone; the
        // zone links must be in place before this loop.
        for (std::size_t z = 0; z < 2; ++z)
            SetZone(*image, z, {GetZone(*image, z).link, 5, 6, 7, 8});

        std::string fields;
        for (int state : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
            TXBKoggetto* f = addObject(set, inputStat, state);
            f->Record().StaticField().SetName(tricky);
            f->Record().StaticField().SetValue("v'al\"ue<&>");
            f->Record().view().setU8(180, 1);
            f->Record().view().setU8(181, 1);
            // Written raw, this text would close the text area early.
            if (state == 4)
                setContent(f, "area </TEXTAREA> <&>");
            // Three lines describe one option: its text, its value and a mark. The X makes "Rosso"
            // the selected one, while the empty third line leaves "Blu" unselected.
            if (state == 8 || state == 9)
                setContent(f, std::string("Rosso \"<&>'\nr\"&\nX\nBlu\nb\n\n"));
            fields += refTag(f->GetRef());
        }
        // Pictures are named by index but links by reference, and -1 stands for none. The button
        // is registered when the lambda is called, and the tag returned places it in the page
        // text.
        auto button = [&](int state, TXBKoggetto* pic, TXBKoggetto* link) {
            TXBKoggetto* b = addObject(set, bottoneCGI, state);
            b->Record().Button().SetName("bot");
            b->Record().Button().SetCaption(tricky);
            b->Record().Button().SetPicture(pic ? pic->Index() : -1);
            b->Record().Button().SetLink(link ? link->GetRef() : -1);
            b->Record().Button().SetWidth(20);
            b->Record().Button().SetHeight(10);
            return refTag(b->GetRef());
        };
        TXBKoggetto* form1 = addObject(set, inizioForm, 1);
        form1->Record().FormStart().SetName("cgi/one?a=1&b=2");
        form1->Record().view().setU8(273, 2);
        TXBKoggetto* form2 = addObject(set, inizioForm, 1);
        form2->Record().FormStart().SetName("mailto:me@example.org");
        form2->Record().view().setU8(273, 4);
        // One row of two cells: each form starts in a cell of its own, which the check for two
        // forms directly under a td relies on.
        TXBKoggetto* formTable = addTable(set, 1, 2);

        TXBKoggetto* frame = addObject(set, inputStat, 18);
        frame->Record().StaticField().SetName("libera\"x");
        frame->Record().StaticField().SetFramePage(second->Index());
        frame->Record().view().setU8(116, 0);

        // Sound and video share the one packed file. The third object has no file and brings its
        // own HTML instead.
        TXBKoggetto* sound = addObject(set, multiMedia, 1);
        sound->Record().Multimedia().SetMedia(file->GetRef());
        sound->Record().Multimedia().SetPlayerMode(1);
        sound->Record().Multimedia().SetPlayCount(-1);
        sound->Record().Multimedia().SetAltPicture(-1);
        TXBKoggetto* video = addObject(set, multiMedia, 3);
        video->Record().Multimedia().SetMedia(file->GetRef());
        video->Record().Multimedia().SetPlayerMode(0);
        video->Record().Multimedia().SetAltPicture(photo->Index());
        TXBKoggetto* rawMedia = addObject(set, multiMedia, 5);
        rawMedia->Record().Multimedia().SetMedia(-1);
        setAux(rawMedia, "<B>raw media</B>");

        // Each marker is followed by a reference in hex, one to a picture, one to a file and one
        // to a page.
        TXBKoggetto* raw = addObject(set, shortObj, 11);
        setAux(raw, "<SPAN>!RefI:" + hex8(photo->GetRef()) + " !RefF:" + hex8(file->GetRef()) + " !RefP:"
                        + hex8(second->GetRef()) + "</SPAN>");
        // A double hyphen has a meaning of its own inside an HTML comment.
        TXBKoggetto* comment = addObject(set, shortObj, 10);
        comment->Record().ShortObject().SetValue(1);
        setContent(comment, "nota -- interna");
        // The same number as the anchor given to the mode 6 link below.
        TXBKoggetto* anchor = addObject(set, shortObj, 14);
        anchor->Record().ShortObject().SetValue(7);

        std::string links;
        for (int mode = 0; mode <= 6; ++mode)
            links += refTag(specialLink(set, 1, mode, second->GetRef(), mode == 6 ? 7 : -1)->GetRef()) + "modo"
                     + std::to_string(mode) + "<%> ";
        for (int action : {2, 4, 5})
            links += refTag(specialLink(set, action, 0, -1)->GetRef()) + "azione" + std::to_string(action) + "<%> ";
        // Each of these objects holds the reference of a special link, once with a target page and
        // once without.
        TXBKoggetto* launch1 = addObject(set, shortObj, 13);
        launch1->Record().ShortObject().SetValue(specialLink(set, 1, 4, second->GetRef())->GetRef());
        TXBKoggetto* launch2 = addObject(set, shortObj, 13);
        launch2->Record().ShortObject().SetValue(specialLink(set, 2, 0, -1)->GetRef());

        // The link opened in "gras" runs over a paragraph break and a change of format before its
        // <%>. HTML elements must nest, so this is where badly closed tags would come from.
        main = e.page("<Z S0 >" + std::string("Dice &quot;&lt;&amp;&gt;' ok") + " <Y g1 >gras" + refTag(second->GetRef())
                          + "so<Z S0 A2 >link <Y i1 >continua<%> fine" + refTag(address->GetRef()) + "web<%>"
                          + refTag(file->GetRef()) + "file<%>" + "<Z S0 >" + refTag(table->GetRef())
                          + "<Z S0 >uno<T>due<T><Z S0 >tre<T>quattro<T>dopo" + "<Z S0 >" + refTag(image->GetRef())
                          + "<Z S0 >" + refTag(formTable->GetRef()) + "<Z S0 >" + refTag(form1->GetRef()) + fields
                          + button(1, nullptr, nullptr) + button(2, photo, nullptr) + "<T><Z S0 >"
                          + refTag(form2->GetRef()) + button(3, over, nullptr) + button(4, nullptr, second) + "<T>"
                          + "<Z S0 >" + refTag(frame->GetRef()) + refTag(sound->GetRef()) + refTag(video->GetRef())
                          + refTag(rawMedia->GetRef()) + "<Z S0 >" + refTag(raw->GetRef()) + refTag(comment->GetRef())
                          + refTag(anchor->GetRef()) + "<Z S0 >" + links + refTag(launch1->GetRef())
                          + refTag(launch2->GetRef()) + "<Z S0 >end",
                      tricky);
        main->Record().Page().SetBackgroundPicture(tile->Index());
        // The order numbers run against the order of creation: the main page comes first in the
        // group although it was registered last.
        second->Record().Page().SetGroupNumber(1);
        second->Record().Page().SetOrderNumber(2);
        main->Record().Page().SetGroupNumber(1);
        main->Record().Page().SetOrderNumber(1);
    }
};

bool isLocal(const std::string& target)
{
    static const std::regex scheme("^[a-zA-Z][a-zA-Z0-9+.-]*:");
    return !target.empty() && target[0] != '#' && !std::regex_search(target, scheme);
}

TEST(TXBKtoHtmlExport, EveryObjectKindExportsToValidPagesWithWorkingLinks)
{
    FullBook book;
    TempFolder folder;
    book.e.conv.SetExportPath(folder.path().string());
    const ExportStatus status = book.e.conv.ExportPages({0, 1, 2, 3});
    ASSERT_TRUE(status.ok) << status.message;

    // Paths are kept relative to the export folder and with forward slashes, so they compare
    // directly with the targets found in the pages.
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        if (entry.is_regular_file())
            written.insert(std::filesystem::relative(entry.path(), folder.path()).generic_string());
    for (const char* name : {"book_style.css", "book_index.html", "book_000001.html", "book_000002.html",
                             "book_000003.html", "book-000001.html", "book_i000000.gif", "book_i000001.gif",
                             "book_i000002.gif", "book_i000003.gif", "book_g000000.wav"})
        EXPECT_TRUE(written.count(name)) << name;

    std::size_t pages = 0;
    for (const std::string& name : written) {
        if (name.size() < 5 || name.substr(name.size() - 5) != ".html")
            continue;
        ++pages;
        const std::string html = readText(folder.path() / name);
        ParsedHtml parsed(html);
        ASSERT_TRUE(parsed.ok()) << name;
        // The streamed part is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(parsed.errors().empty()) << name << ": " << parsed.errors().front();
        std::vector<std::string> targets = parsed.all("//@href | //@src | //@background | //@lowsrc");
        // Files named inside the scripts of links.
        static const std::regex scripted("QuilF_(?:openB?\\(|over\\('[^']*',)'([^']*)'");
        for (const std::string& value : parsed.all("//@href | //@onclick"))
            for (std::sregex_iterator m(value.begin(), value.end(), scripted), end; m != end; ++m)
                targets.push_back((*m)[1]);
        for (std::string target : targets) {
            // The fragment is cut off first; a link within the same page becomes empty and is then
            // passed over.
            target = target.substr(0, target.find('#'));
            if (isLocal(target)) {
                EXPECT_TRUE(written.count(target)) << name << " names " << target << " which was not written";
            }
        }
    }
    EXPECT_GE(pages, 6u);

    const std::string mainHtml = readText(folder.path() / "book_000003.html");
    ParsedHtml main(mainHtml);
    const std::string tricky = cp1252ToUtf8(book.tricky);
    EXPECT_EQ(main.first("//meta[@name='title']/@content"), tricky);
    EXPECT_NE(main.first("//title").find(tricky), std::string::npos);
    EXPECT_NE(main.first("//body").find("Dice \"<&>' ok"), std::string::npos);
    // Alternative text is changed, not just escaped: the quotes become the curly ones at 0x94 and
    // 0x92, and the three characters <&> become three spaces.
    EXPECT_EQ(main.first("//img[@name='i000000']/@alt"), cp1252ToUtf8("Dice \x94   \x92 ok"));
    for (const std::string& value : main.all("//input[@type='password']/@name | //textarea/@name | //select/@name"))
        EXPECT_EQ(value, tricky);
    EXPECT_EQ(main.first("//input[@type='password']/@value"), "v'al\"ue<&>");
    // The closing tag typed in the content comes back as plain text, between the line breaks
    // written around it.
    EXPECT_EQ(main.first("//textarea"), "\r\narea </TEXTAREA> <&>\r\n");
    EXPECT_EQ(main.first("//option[@selected]/@value"), "r\"&");
    EXPECT_NE(main.first("//option[@selected]").find("Rosso \"<&>'"), std::string::npos);
    EXPECT_EQ(main.all("//td/form").size(), 2u);
    EXPECT_EQ(main.first("//iframe/@name"), "libera\"x");
    EXPECT_EQ(main.all("//area").size(), 2u);
    // The zone 5, 6, 7, 8 is position and size, while coords wants corners: 5 + 7 = 12 and 6 + 8 =
    // 14.
    EXPECT_EQ(main.first("//area/@coords"), "5,6,12,14");
    const std::vector<std::string> cellColours = main.all("//td/@bgcolor");
    // Only the cell stored as 0x100FF00 can give this green, so its high byte was left out of the
    // colour.
    EXPECT_NE(std::find(cellColours.begin(), cellColours.end(), "#00FF00"), cellColours.end());
    // "Seconda pagina" is the text of the second page, whose name is just "Seconda", so the span
    // holds page content.
    EXPECT_NE(main.first("//span").find("Seconda pagina"), std::string::npos);
    EXPECT_EQ(main.first("//img[@usemap]/@lowsrc"), "book_i000002.gif");
    EXPECT_NE(main.first("//body").find("modo6"), std::string::npos);
    // This picture is named in script code, which the attribute queries do not reach, so the raw
    // text is searched.
    EXPECT_NE(mainHtml.find("QuilP_0.src=\"book_i000001.gif\""), std::string::npos);
}

} // namespace
} // namespace kq::test
