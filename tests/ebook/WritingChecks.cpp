// What the e-book's road leaves after its "Writing" stage: the book saved
// from the "Libro" template, its cover titled and linked to a new page
// "Tappe", the drawn map on the cover with a zone leading back to the cover,
// and a screenshot of the writer showing them.
#include "tests/ebook/EbookRun.h"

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
#include <vector>

namespace kq::test::ebook {

namespace {

// The map's colours, looked for again in the stored picture and on the screen.
constexpr QRgb kSea = 0xFF1E6FB4;
constexpr QRgb kLand = 0xFF3C9A3C;
constexpr QRgb kRoute = 0xFFD02020;
constexpr int kMapWidth = 240;
constexpr int kMapHeight = 160;

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 24;
}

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
    ASSERT_TRUE(book.LoadFromFile(work.book())) << work.book();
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

} // namespace kq::test::ebook
