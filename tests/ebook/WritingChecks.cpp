// What the e-book's road leaves after its "Writing" stage: the book saved
// from the "Libro" template, its cover titled and linked to a new page
// "Tappe", the drawn map on the cover with a zone leading back to the cover,
// and a screenshot of the writer showing them.
#include "tests/ebook/EbookRun.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/XbkFileWalk.h"

#include "model/MessageBoxRecorder.h"
#include "model/PageMarkup.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/XBKpicture.h"
#include "model/ZoneRecords.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

namespace kq::test::ebook {

namespace {

// The map's colours, looked for again in the stored picture and on the screen.
constexpr QRgb kSea = kMapSea;
constexpr QRgb kLand = kMapLand;
constexpr QRgb kRoute = kMapRoute;
constexpr int kMapWidth = 240;
constexpr int kMapHeight = 160;

// One saved page as the editor reads it: its text and the objects it names.
struct SavedPage {
    std::unique_ptr<TXBKtesto> instance;
    std::string text;
    std::vector<TXBKoggetto*> named;

    explicit SavedPage(TXBKoggetto& page) : instance(page.CreatePageInstance(false, 0, nullptr, this))
    {
        const std::string markup(AsText(*instance->MainMemory()));
        text = SearchableText(markup, false);
        for (const PageMarkupRef& ref : PageMarkupRefs(markup))
            named.push_back(instance->ResolveRef(ref.ref));
        // Pictures and tables stand in the text as the working copy's own objects.
        named.insert(named.end(), instance->InlineObjects().begin(), instance->InlineObjects().end());
    }

    std::vector<TXBKoggetto*> ofKind(int kind) const
    {
        std::vector<TXBKoggetto*> out;
        for (TXBKoggetto* object : named)
            if (object && object->Kind() == kind)
                out.push_back(object);
        return out;
    }
};

} // namespace

// A map the author inserts through the image chooser: a bitmap, a format the
// chooser converts for the book.
void prepareWriting(const Work& work)
{
    QImage map(kMapWidth, kMapHeight, QImage::Format_RGB32);
    map.fill(kSea);
    QPainter painter(&map);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(kLand));
    painter.drawPolygon(QPolygon({{20, 20}, {150, 10}, {220, 60}, {190, 140}, {60, 150}, {10, 90}}));
    painter.setPen(QPen(QColor::fromRgb(kRoute), 5));
    painter.drawPolyline(QPolygon({{40, 120}, {90, 80}, {130, 100}, {180, 40}}));
    painter.end();
    ASSERT_TRUE(map.save(QString::fromStdString((work.pictures() / "mappa.bmp").string()), "BMP"));
}

void checkWriting(const Work& work)
{
    auto services = std::make_shared<DocumentServices>();
    auto boxes = std::make_shared<MessageBoxRecorder>();
    services->messages = boxes;
    TXBKset book(services);
    // The later stages add pages: the book as this stage saved it.
    const fs::path saved = work.out() / "write-saved.xbk";
    ASSERT_TRUE(book.LoadFromFile(saved)) << saved;
    EXPECT_TRUE(boxes->calls().empty());

    std::vector<TXBKoggetto*> pages;
    TXBKoggetto* tappe = nullptr;
    book.ForEachLive(testoHtml, [&](TXBKoggetto& page) {
        pages.push_back(&page);
        if (page.GetName() == "Tappe")
            tappe = &page;
    });
    EXPECT_EQ(pages.size(), 6u) << "the template's five pages and the new one";
    ASSERT_NE(tappe, nullptr) << "a page titled \"Tappe\"";
    EXPECT_NE(SavedPage(*tappe).text.find("Prima tappa: Roma."), std::string::npos);

    TXBKoggetto* cover = book.GetObject(testoHtml, book.GetCoverPage());
    ASSERT_NE(cover, nullptr);
    const SavedPage front(*cover);
    EXPECT_NE(front.text.find("Il mio viaggio"), std::string::npos) << front.text;
    EXPECT_EQ(front.text.find("Titolo del libro"), std::string::npos) << "the typed title replaced the template's";
    EXPECT_NE(front.text.find("Le tappe"), std::string::npos);
    const std::vector<TXBKoggetto*> linked = front.ofKind(testoHtml);
    EXPECT_TRUE(std::any_of(linked.begin(), linked.end(), [&](const TXBKoggetto* page) {
        return page->Index() == tappe->Index();
    })) << "the cover links to \"Tappe\"";

    const std::vector<TXBKoggetto*> placed = front.ofKind(immagineNew);
    ASSERT_EQ(placed.size(), 1u) << "one picture on the cover";
    TXBKoggetto* stored = placed.front()->GetImageObject();
    ASSERT_NE(stored, nullptr);
    const std::shared_ptr<const TXBKpicture> picture = stored->GetPicture();
    ASSERT_TRUE(picture && !picture->Empty());
    ASSERT_EQ(picture->Width(), kMapWidth);
    ASSERT_EQ(picture->Height(), kMapHeight);
    const RgbaImage& pixels = picture->Graphic().frames().front().image;
    const struct {
        int x, y;
        QRgb colour;
    } probes[] = {{3, 3, kSea}, {120, 30, kLand}, {110, 90, kRoute}, {235, 155, kSea}};
    for (const auto& probe : probes) {
        const std::uint32_t p = pixels.pixel(probe.x, probe.y);
        EXPECT_TRUE(near(qRgb(redOf(p), greenOf(p), blueOf(p)), probe.colour)) << probe.x << "," << probe.y;
    }

    std::vector<ZoneRecord> zones;
    for (std::size_t i = 0; i < PlacedPictureLayout::kZoneCount; ++i)
        if (const ZoneRecord zone = GetZone(*placed.front(), i); !zone.Empty())
            zones.push_back(zone);
    ASSERT_EQ(zones.size(), 1u) << "one clickable zone";
    const ZoneRecord& zone = zones.front();
    EXPECT_GT(zone.width, 0);
    EXPECT_GT(zone.height, 0);
    EXPECT_GE(zone.left, 0);
    EXPECT_GE(zone.top, 0);
    EXPECT_LE(zone.left + zone.width, kMapWidth);
    EXPECT_LE(zone.top + zone.height, kMapHeight);
    const TXBKoggetto* target = front.instance->ResolveRef(zone.link);
    ASSERT_NE(target, nullptr) << "the zone has a link";
    EXPECT_EQ(target->Kind(), testoHtml);
    EXPECT_EQ(target->Index(), cover->Index()) << "the zone leads to the cover";

    // The writer on the cover: the map's sea and land on the screen.
    const QImage shot(QString::fromStdString((work.shots() / "cover.png").string()));
    ASSERT_FALSE(shot.isNull()) << "shots/cover.png";
    int sea = 0, land = 0, dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            sea += near(p, kSea);
            land += near(p, kLand);
            dark += qGray(p) < 100 && qBlue(p) > qRed(p) + 40; // the title's dark blue
        }
    EXPECT_GT(sea, kMapWidth * kMapHeight / 8) << "the map is on the screen";
    EXPECT_GT(land, kMapWidth * kMapHeight / 4);
    EXPECT_GT(dark, 200) << "the title is on the screen";
}

// The form the author pastes as a page of its own, and the other book a
// page is taken from.
void prepareComposing(const Work& work)
{
    std::ofstream(work.books() / "modulo.htm")
        << "<html><head><title>Iscrizione</title></head><body>\n<h1>Iscrizione</h1>\n"
           "<form action=\"mailto:anna.bianchi@example.it\">\n"
           "<p>Nome: <input type=\"text\" name=\"nome\" value=\"Mario\"></p>\n"
           "<p>Tappa preferita: <select name=\"tappa\"><option>Roma</option><option>Vetta</option></select></p>\n"
           "<p><input type=\"checkbox\" name=\"guida\"> con la guida</p>\n"
           "<p><input type=\"submit\" value=\"Invia\"></p>\n</form></body></html>\n";
    fs::copy_file(exampleBook(), work.books() / "Esempio.xbk", fs::copy_options::overwrite_existing);
}

namespace {

XbkFileWalk walkOf(const fs::path& file)
{
    const std::string bytes = readFile(file);
    return XbkFileWalk(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The objects of one kind a page's markup names, as record offsets.
std::vector<std::size_t> namedOfKind(const XbkFileWalk& walk, std::int32_t page, int kind)
{
    std::vector<std::size_t> out;
    for (const std::uint32_t ref : walk.markupReferences(page))
        if (int(ref >> 24) == kind && walk.live(kind, std::int32_t(ref & 0xFFFFFF)))
            out.push_back(walk.recordAt(kind, std::int32_t(ref & 0xFFFFFF)));
    return out;
}

// The words of a page's text, tags left out.
std::vector<std::string> wordsOf(const std::string& markup)
{
    const std::string text = std::regex_replace(markup, std::regex("<[^>]*>"), " ");
    std::vector<std::string> words;
    const std::regex word("[A-Za-z]{5,}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back(it->str());
    return words;
}

} // namespace

// The book as the composing stage saved it: sound record by record, with
// each page the author added holding what its command put there.
void checkComposing(const Work& work)
{
    const XbkFileWalk walk = walkOf(work.out() / "compose-saved.xbk");
    std::string problems;
    for (const std::string& p : walk.problems())
        problems += p + "\n";
    EXPECT_EQ(problems, "");
    constexpr int kStaticField = 20;

    // The form: its fields by kind, name and value, as the HTML gave them.
    const std::int32_t form = walk.pageNamed("Iscrizione");
    ASSERT_GE(form, 0) << "no page \"Iscrizione\"";
    std::set<std::string> fields;
    for (const std::size_t r : namedOfKind(walk, form, kStaticField))
        fields.insert(std::to_string(walk.u8(r + 4)) + " " + walk.shortString(r + 17) + "=" +
                      walk.shortString(r + 97));
    EXPECT_EQ(fields, (std::set<std::string>{"1 nome=Mario", "9 tappa=", "7 guida="}));
    EXPECT_NE(walk.pageMarkup(form).find("Tappa preferita"), std::string::npos);

    // The page pasted from the other book carries its text.
    const XbkFileWalk other = walkOf(work.books() / "Esempio.xbk");
    const std::int32_t source = other.pageNamed("Stili e paragrafi");
    ASSERT_GE(source, 0);
    const std::int32_t pasted = walk.pageNamed("Dal libro di esempio");
    ASSERT_GE(pasted, 0) << "no page \"Dal libro di esempio\"";
    const std::vector<std::string> sourceWords = wordsOf(other.pageMarkup(source));
    ASSERT_FALSE(sourceWords.empty());
    EXPECT_EQ(wordsOf(walk.pageMarkup(pasted)), sourceWords);

    // The floating frame: named, three fifths by two fifths of the page,
    // showing "Tappe".
    const std::int32_t tappe = walk.pageNamed("Tappe");
    const std::int32_t framed = walk.pageNamed("Cornice");
    ASSERT_GE(framed, 0) << "no page \"Cornice\"";
    const std::vector<std::size_t> frames = namedOfKind(walk, framed, kStaticField);
    ASSERT_EQ(frames.size(), 1u);
    const std::size_t frame = frames.front();
    EXPECT_EQ(walk.u8(frame + 4), 18) << "not a floating frame";
    EXPECT_EQ(walk.shortString(frame + 17), "riquadro");
    EXPECT_EQ(walk.i32(frame + 108), tappe) << "the frame shows another page";
    EXPECT_EQ(walk.u8(frame + 178), 1) << "sizes in percent";
    EXPECT_EQ(walk.i16(frame + 182), 60);
    EXPECT_EQ(walk.i16(frame + 180), 40);

    // The index: a link to every page, each under its title.
    const std::int32_t index = walk.pageNamed("Indice delle pagine");
    ASSERT_GE(index, 0) << "no page \"Indice delle pagine\"";
    const std::string entries = walk.pageMarkup(index);
    std::size_t pages = 0;
    for (std::int32_t i = 0; i < walk.count(XbkFileWalk::kPage); ++i)
        if (walk.live(XbkFileWalk::kPage, i) && i != index) {
            ++pages;
            EXPECT_NE(entries.find(">" + walk.pageTitle(i) + "<"), std::string::npos) << walk.pageTitle(i);
        }
    // Entries link through special links or straight to their pages.
    EXPECT_GE(namedOfKind(walk, index, XbkFileWalk::kSpecial).size() +
                  namedOfKind(walk, index, XbkFileWalk::kPage).size(), pages);

    // The slide show: from the page no other leads to, each page's next
    // slide leads on through every page but the cover once, to the end.
    const std::int32_t coverPage = walk.i32(1628);
    EXPECT_EQ(walk.i32(walk.recordAt(XbkFileWalk::kPage, coverPage) + 227), -1) << "the cover is a slide";
    std::set<std::int32_t> live, led;
    for (std::int32_t i = 0; i < walk.count(XbkFileWalk::kPage); ++i)
        if (walk.live(XbkFileWalk::kPage, i) && i != coverPage) {
            live.insert(i);
            if (const std::int32_t next = walk.i32(walk.recordAt(XbkFileWalk::kPage, i) + 227); next != -1)
                led.insert(next);
        }
    std::vector<std::int32_t> starts;
    std::set_difference(live.begin(), live.end(), led.begin(), led.end(), std::back_inserter(starts));
    ASSERT_EQ(starts.size(), 1u) << "the slide show has one first page";
    std::vector<std::string> shown;
    for (std::int32_t at = starts.front(); at != -1 && shown.size() <= live.size();
         at = walk.i32(walk.recordAt(XbkFileWalk::kPage, at) + 227)) {
        ASSERT_TRUE(live.count(at)) << "a slide leads to no page: " << at;
        shown.push_back(walk.pageTitle(at));
    }
    EXPECT_EQ(shown.size(), live.size());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the slides follow the titles";

    // Undo on the cover after the page change took the typed line back alone.
    const std::string cover = walk.pageMarkup(coverPage);
    EXPECT_EQ(cover.find("riga da togliere"), std::string::npos);
    EXPECT_NE(cover.find("Il mio viaggio"), std::string::npos);
}

} // namespace kq::test::ebook
