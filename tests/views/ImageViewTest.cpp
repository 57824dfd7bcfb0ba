// The image view and its clickable zones on real pages: sizes, zone
// records, zone editing with undo, the zone clipboard, links followed in
// viewing mode, GIF animation and the hover picture.
#include "ViewsTestSupport.h"

#include "editor/DocumentUndo.h"
#include "editor/SelectionStream.h"
#include "editor/qt/ObjectClipboard.h"
#include "model/ZoneRecords.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TOzClipboard.h"
#include "components/uAImage.h"
#include "model/ObjectRef.h"
#include "model/ObjectStates.h"
#include "model/ProgramState.h"
#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"
#include "platform/SystemInfo.h"
#include "platform/qt/PostedMessage.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/MetafileFixtures.h"
#include "tests/support/RewriteInPlace.h"
#include "tests/support/TempConfig.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMovie>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>

using namespace kq;
using namespace kq::views;

namespace {

constexpr std::uint32_t kRed = rgba(255, 0, 0);
constexpr std::uint32_t kBlue = rgba(0, 0, 255);

// A document whose first page holds one placed picture (linked to page 1
// when asked); pages 1 and 2 are link targets.
struct ImageDocument : ShownDocument {
    // Runs before a test adds pages, so the view factories are in the document's services by the
    // time the first page is laid out. The frame set's 600 by 400 has room for the pictures used
    // below, the widest being 300 by 200.
    ImageDocument() : ShownDocument(0)
    {
        test::changeServices(doc, [&](DocumentServices& s) { RegisterObjectViewFactories(s); });
        set.resize(600, 400);
        set.SetAutoJump(false);
    }

    // Goes through AddImageFile as an imported file would. The temporary file is removed at once,
    // so whatever a test later reads of the picture comes from what the document kept of it, not
    // from that path.
    TXBKoggetto* pictureFile(const std::string& name, const Bytes& bytes)
    {
        const std::string file = doc.TempFileName(name);
        writeFileAtomically(file, bytes);
        TXBKoggetto* picture = doc.AddImageFile(file);
        std::filesystem::remove(file);
        return picture;
    }
    TXBKoggetto* stillPicture(int w, int h, std::uint32_t colour = kRed)
    {
        return pictureFile("still.bmp", encodeBmp(RgbaImage(w, h, colour)));
    }
    // A GIF of 4 by 4 pixels: red, then blue when two frames are asked.
    TXBKoggetto* gifPicture(int frames)
    {
        GifImage gif;
        gif.width = 4;
        gif.height = 4;
        gif.palette = {kRed, kBlue};
        gif.loopCount = 0;
        // Frame i fills its sixteen pixels with palette index i. The palette has two colours, so
        // frames must not be more than 2: a third frame would name an index outside it.
        for (int i = 0; i < frames; ++i) {
            GifFrame frame;
            frame.width = 4;
            frame.height = 4;
            frame.indices.assign(16, std::uint8_t(i));
            frame.control = GifControl {};
            frame.control->delay = 5;
            gif.frames.push_back(frame);
        }
        return pictureFile(frames > 1 ? "anim.gif" : "still.gif", encodeGif(gif));
    }
    // Puts a shared picture into a placed object with its own record of size, name and zones. A
    // null picture is allowed and gives a placed object without one, which the tests below see
    // shown at 100 by 100.
    TXBKoggetto* placed(TXBKoggetto* picture)
    {
        return TXBKoggetto::Register(doc.AddImmagineNew(picture));
    }
    // Page 0 shows the picture, linked to page 1 when linked; pages 1, 2.
    void pages(TXBKoggetto* image, bool linked)
    {
        // Call it once, on a document without pages: the links count on the three pages getting
        // the indexes 0, 1 and 2 in this order. The reference of a text page equals its index, so
        // <$00000001> leads to page 1. The word after the picture gives the drag test some text to
        // drop behind.
        const std::string tag = test::refTag(MakeRef(image->Kind(), image->Index()));
        addPage(doc, pageMarkup(linked ? "<$00000001>" + tag + "<%> fine" : tag + " fine"));
        addPage(doc, pageMarkup("Uno"));
        addPage(doc, pageMarkup("Due"));
    }
    // The object records must be filled before this call, as the view is built from them. grab()
    // forces the layout and a first painting, and pump() then lets posted work finish, so that
    // image() can find the view.
    void show(int n = 0)
    {
        set.SetMainPageNumber(n);
        set.show();
        set.grab();
        pump();
    }
    // Keyboard focus reaches a widget only in the active window, so tests that select by focus
    // call this first. The assertion leaves only this function; a caller that must stop as well
    // wraps the call in ASSERT_NO_FATAL_FAILURE.
    void activate()
    {
        set.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&set));
    }
    // Gives null both for no view and for several, so a non-null answer also proves that the page
    // has exactly one image view. Ask again after a step that may rebuild the page, as the old
    // pointer may be gone.
    TMyyImage* image()
    {
        const auto views = set.findChildren<TMyyImage*>();
        return views.size() == 1 ? views[0] : nullptr;
    }
    TXBKundoList& undo() { return DocumentUndo::Of(doc).List(); }
    // Oldest step first, so back() is the latest action. Comparing the whole list also shows that
    // no other step was recorded.
    std::vector<std::string> captions()
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < undo().Count(); ++i)
            out.push_back(undo().Step(i).Caption());
        return out;
    }
};

// The four measures are narrowed to 16 bits, so they must lie between -32768 and 32767; a larger
// value would come out changed without a warning.
ZoneRecord zone(std::int32_t link, int left, int top, int width, int height)
{
    return {link, std::int16_t(left), std::int16_t(top), std::int16_t(width), std::int16_t(height)};
}

// Takes the raw bytes of the whole zone array, 30 records of 16 bytes, so that unused records and
// filler bytes are compared too and not just the fields a reader would return.
std::vector<std::uint8_t> zoneArray(const TXBKoggetto& object)
{
    const auto b = object.Record().Image();
    return {b.begin() + PlacedPictureLayout::ZonesAt, b.begin() + PlacedPictureLayout::ZonesAt + 480};
}

void setClipboardBytes(const QString& mime, const QByteArray& bytes)
{
    // The clipboard takes ownership of the mime data, so it is made with new and not deleted here.
    auto* data = new QMimeData;
    data->setData(mime, bytes);
    QApplication::clipboard()->setMimeData(data);
}

// Delivers the event straight to the widget before returning, with p in the widget's own
// coordinates. The global point is worked out from where the widget stands at that moment, which
// matters while a zone is being moved.
void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint p)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Paints the widget anew on each call, so it also sets off whatever painting does. The pixel is
// looked up in the image, whose pixels match widget coordinates at a device pixel ratio of 1.
QRgb pixelAt(QWidget* w, QPoint p)
{
    return w->grab().toImage().pixel(p);
}

TEST(ImageView, ScaleToPercentTakesThePictureSizeOrStaysAtAHundred)
{
    {
        ImageDocument d;
        TXBKoggetto* placed = d.placed(d.stillPicture(300, 200));
        d.pages(placed, false);
        d.show();
        TMyyImage* view = d.image();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->size(), QSize(300, 200));
        // Half of 300 by 200 is 150 by 100. The new size must reach the record as well as the
        // widget, since the record is what a later view is built from.
        view->ScaleToPercent(50);
        EXPECT_EQ(view->size(), QSize(150, 100));
        const auto fields = std::as_const(*view->Object()).Record().PlacedPicture();
        EXPECT_EQ(fields.Width(), 150);
        EXPECT_EQ(fields.Height(), 100);
        EXPECT_EQ(d.captions(), std::vector<std::string> {"Dimensiona immagine"});
        // Zero per cent keeps one pixel: sizes are divided by later.
        view->ScaleToPercent(0);
        EXPECT_EQ(view->size(), QSize(1, 1));
        EXPECT_EQ(std::as_const(*view->Object()).Record().PlacedPicture().Width(), 1);
    }
    {
        ImageDocument d;
        TXBKoggetto* placed = d.placed(nullptr);
        d.pages(placed, false);
        d.show();
        TMyyImage* view = d.image();
        ASSERT_NE(view, nullptr);
        // Without a picture there is no size to take a percentage of, so 50 per cent does not give
        // 50 by 50: the view and its record both stay at 100.
        view->ScaleToPercent(50);
        EXPECT_EQ(view->size(), QSize(100, 100));
        EXPECT_EQ(std::as_const(*view->Object()).Record().PlacedPicture().Width(), 100);
    }
}

TEST(ImageView, ResizeScalesZonesAndStoreWritesThemInReverse)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.stillPicture(200, 100));
    // Records are written before the page is shown because the view makes its zones from them. The
    // third has link 0 and sits at the origin, so that a zero link and a zero position are scaled
    // and stored as well.
    WriteZoneSlot(placed->Record(), 0, zone(MakeRef(testoHtml, 1), 20, 10, 40, 30));
    WriteZoneSlot(placed->Record(), 1, zone(MakeRef(testoHtml, 2), 100, 50, 60, 20));
    WriteZoneSlot(placed->Record(), 2, zone(0, 0, 0, 10, 10));
    d.pages(placed, false);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Zones().size(), 3);
    // Record 0 is the topmost zone, the list's last.
    EXPECT_EQ(view->Zones().last()->geometry(), QRect(20, 10, 40, 30));
    EXPECT_EQ(view->Zones().last()->LinkObject(), d.doc.GetObject(testoHtml, 1));

    // Dragging on, new bounds, dragging off is the course of a handle drag without a mouse. The
    // width goes from 200 to 100 and the height stays 100, so a mix-up of the two factors would
    // show in the zones.
    TDragBorderGroup* group = view->HandleGroup();
    group->SetDragging(true);
    group->SetBounds(view->x(), view->y(), 100, 100);
    group->SetDragging(false);
    EXPECT_EQ(view->size(), QSize(100, 100));
    EXPECT_EQ(d.captions(), std::vector<std::string> {"Dimensiona immagine"});

    view->StoreToObject();
    // Each 16-byte record holds the link in four little-endian bytes, four zero bytes, then left,
    // top, width and height in two bytes each. The first zone, 20, 10, 40, 30, therefore ends as
    // 10, 10, 20, 30 after the link 1.
    const std::vector<std::uint8_t> stored = zoneArray(*view->Object());
    // Left and width halved, top and height kept; the list A, B, C is
    // stored C, B, A; every other record is -1 and twelve zeros.
    std::vector<std::uint8_t> expected = {
        1, 0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 20, 0, 30, 0, //
        2, 0, 0, 0, 0, 0, 0, 0, 50, 0, 50, 0, 30, 0, 20, 0, //
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 10, 0,
    };
    // Three used records and 27 empty ones make the full 30. Only the first four bytes of an empty
    // one are written out; the language sets the other twelve to zero.
    for (int i = 3; i < 30; ++i) {
        const std::uint8_t empty[16] = {0xFF, 0xFF, 0xFF, 0xFF};
        expected.insert(expected.end(), std::begin(empty), std::end(empty));
    }
    EXPECT_EQ(stored, expected);
    // Storing also renumbers the zones: with three of them, list places 0, 1 and 2 hold records 2,
    // 1 and 0. Lookups by record index depend on this reversal.
    const auto& zones = view->Zones();
    for (qsizetype i = 0; i < zones.size(); ++i)
        EXPECT_EQ(zones[i]->RecordIndex(), zones.size() - 1 - i);

    // Down to nothing and back: sizes stay at least one pixel.
    group->SetDragging(true);
    group->SetBounds(view->x(), view->y(), 0, 0);
    group->SetDragging(false);
    EXPECT_EQ(std::as_const(*view->Object()).Record().PlacedPicture().Width(), 1);
    group->SetDragging(true);
    group->SetBounds(view->x(), view->y(), 200, 100);
    group->SetDragging(false);
    // Whole-pixel rectangles cannot keep their proportions through an image one pixel wide, so the
    // old geometry is not expected back, only zones that still have an area.
    for (TMyyZona* z : view->Zones()) {
        EXPECT_GE(z->width(), 1);
        EXPECT_GE(z->height(), 1);
    }
    EXPECT_EQ(std::as_const(*view->Object()).Record().PlacedPicture().Width(), 200);
}

TEST(ImageView, AZeroStoredSizeSkipsTheZoneScaling)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(nullptr);
    WriteZoneSlot(placed->Record(), 0, zone(0, 20, 10, 40, 30));
    d.pages(placed, false);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    // Set on the object the view shows, and only after showing it, so that the resize is what
    // meets the zero. Scaling by new width over stored width would divide by zero here; the zone
    // must keep its rectangle while the record still takes the new width of 50.
    view->Object()->Record().PlacedPicture().SetWidth(0);
    TDragBorderGroup* group = view->HandleGroup();
    group->SetDragging(true);
    group->SetBounds(view->x(), view->y(), 50, 50);
    group->SetDragging(false);
    ASSERT_EQ(view->Zones().size(), 1);
    EXPECT_EQ(view->Zones()[0]->geometry(), QRect(20, 10, 40, 30));
    EXPECT_EQ(std::as_const(*view->Object()).Record().PlacedPicture().Width(), 50);
}

// An image object copied as itself takes along what a paste needs: the
// links its zones lead to (a special link after the link it leads to) and
// each of its pictures.
TEST(ImageView, ACopiedImageObjectCarriesItsZoneLinksAndEveryPicture)
{
    ImageDocument d;
    // Two pictures of different colours, one for each picture field of the object, so that the two
    // shared entries of the copy can be told apart by index.
    TXBKoggetto* shown = d.stillPicture(200, 100);
    TXBKoggetto* hover = d.stillPicture(200, 100, kBlue);
    TXBKoggetto* placed = d.placed(shown);
    TXBKoggetto* link = test::addObject(d.doc, internetLink);
    link->SetName("http://www.example.org/");
    TXBKoggetto* special = test::addObject(d.doc, speclink, SpecialLinkStates::ToTarget);
    special->Record().SpecialLink().SetTarget(link->GetRef());
    placed->Record().PlacedPicture().SetSecondPicture(hover->Index());
    // The three zones cover a link reached through another, a direct link and a page. The internet
    // link is reached twice, by the special link and by the second zone, yet must be copied once;
    // the page adds no link entry.
    WriteZoneSlot(placed->Record(), 0, zone(special->GetRef(), 0, 0, 20, 20));
    WriteZoneSlot(placed->Record(), 1, zone(link->GetRef(), 30, 0, 20, 20));
    WriteZoneSlot(placed->Record(), 2, zone(MakeRef(testoHtml, 2), 60, 0, 20, 20));
    d.pages(placed, false);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);

    CopyObjectToClipboard(*view->Object());
    ASSERT_TRUE(OzClipboard().HasFormat(ClipFormat::Picture));
    const std::vector<std::uint8_t> bytes = OzClipboard().GetStream(ClipFormat::Picture);
    const ParsedSelection copied = ParseSelectionStream(bytes);
    EXPECT_EQ(copied.version, kPictureStreamVersion);
    // Each under the page-local reference the shown page gave its own copy.
    ASSERT_EQ(copied.links.size(), 2u);
    // The special link stands in record 0 but comes second in the copy, behind its target: whoever
    // reads the stream in order then already has the target when the special link names it.
    EXPECT_EQ(copied.links[0].kind, internetLink);
    EXPECT_EQ(copied.links[1].kind, speclink);
    TXBKoggetto* copiedLink = d.box()->ResolveLocalLink(copied.links[0].oldId);
    TXBKoggetto* copiedSpecial = d.box()->ResolveLocalLink(copied.links[1].oldId);
    ASSERT_NE(copiedLink, nullptr);
    ASSERT_NE(copiedSpecial, nullptr);
    EXPECT_EQ(copiedLink->GetName(), link->GetName());
    // The copied target must be the identifier used inside the stream. A reference to the original
    // link would not match any entry there.
    EXPECT_EQ(std::as_const(*copiedSpecial).Record().SpecialLink().Target(), copied.links[0].oldId);
    ASSERT_EQ(copied.shared.size(), 2u);
    // Loaded into loose objects, which give back the index each picture had in the document. That
    // shows both which pictures were carried and their order, the main one first.
    TXBKoggetto first(&d.doc), second(&d.doc);
    ASSERT_TRUE(first.LoadFromStream(copied.shared[0].bytes));
    ASSERT_TRUE(second.LoadFromStream(copied.shared[1].bytes));
    EXPECT_EQ(first.Index(), shown->Index());
    EXPECT_EQ(second.Index(), hover->Index());
    ASSERT_EQ(copied.embedded.size(), 1u);
    EXPECT_EQ(copied.embedded[0].kind, immagineNew);
    EXPECT_TRUE(d.boxes->texts().empty());

    // Without a page showing it, its zones cannot be followed: it says so
    // and copies the image without links.
    TXBKoggetto* unseen = d.placed(hover);
    WriteZoneSlot(unseen->Record(), 0, zone(link->GetRef(), 0, 0, 20, 20));
    CopyObjectToClipboard(*unseen);
    const ParsedSelection alone = ParseSelectionStream(OzClipboard().GetStream(ClipFormat::Picture));
    EXPECT_TRUE(alone.links.empty());
    EXPECT_EQ(alone.shared.size(), 1u);
    EXPECT_EQ(d.boxes->texts(), std::vector<std::string>{"Mah.Occorre salvare oggetti reg?"});
    // No message had come before this copy, as checked above, so the first call is the one about
    // the zones. It is for information only: the copy with its one picture still went through.
    ASSERT_FALSE(d.boxes->calls().empty());
    EXPECT_EQ(d.boxes->calls()[0].icon, MessageIcon::Information);
}

TEST(ImageView, CopiedZonePastesFiveRightAndDownEachTime)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.stillPicture(200, 100));
    WriteZoneSlot(placed->Record(), 0, zone(MakeRef(testoHtml, 2), 20, 10, 40, 30));
    d.pages(placed, false);
    d.show();
    ASSERT_NO_FATAL_FAILURE(d.activate());
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    TMyyZona* copied = view->Zones()[0];
    // A zone is selected by giving it the focus, and CopyToClipboard copies the selected zone,
    // hence the active window needed above and the check before copying.
    copied->setFocus();
    ASSERT_TRUE(copied->Selected());
    view->CopyToClipboard();
    ASSERT_TRUE(OzClipboard().HasFormat(ClipFormat::Zone));
    EXPECT_EQ(OzClipboard().GetStream(ClipFormat::Zone), ZoneClipBytes(zone(2, 20, 10, 40, 30)));
    EXPECT_TRUE(view->CanPaste(ClipFormatMime(ClipFormat::Zone)));
    EXPECT_TRUE(view->CanPaste(QStringLiteral("Quil30 zone")));
    for (ClipFormat refused : {ClipFormat::Picture, ClipFormat::Metafile, ClipFormat::Objects})
        EXPECT_FALSE(view->CanPaste(ClipFormatMime(refused)));

    view->PasteFromClipboard();
    view->PasteFromClipboard();
    ASSERT_EQ(view->Zones().size(), 3);
    // Both pastes land on the same place, 20 + 5 and 10 + 5: the shift is taken from the copied
    // rectangle, not from the paste before. New zones enter at the start of the list, at the back,
    // which leaves the original at index 2.
    for (int i : {0, 1}) {
        EXPECT_EQ(view->Zones()[i]->geometry(), QRect(25, 15, 40, 30));
        EXPECT_EQ(view->Zones()[i]->LinkObject(), d.doc.GetObject(testoHtml, 2));
    }
    EXPECT_EQ(d.captions(), (std::vector<std::string> {"Inserimento da Cartella appunti", "Inserimento da Cartella appunti"}));
}

TEST(ImageView, PastedZoneDataFromElsewhereIsCheckedAndClamped)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.stillPicture(200, 100));
    d.pages(placed, false);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    const QString mime = ClipFormatMime(ClipFormat::Zone);
    // Each value breaks a limit of the 200 by 100 image: a page that does not exist, a left edge
    // beyond the right side, a negative top, a width of 1000 and a height of 0.
    const std::vector<std::uint8_t> whole = ZoneClipBytes(zone(MakeRef(testoHtml, 0x123456), 500, -40, 1000, 0));
    struct Case {
        QByteArray bytes;
        bool pasted;
    };
    const Case cases[] = {
        {QByteArray(reinterpret_cast<const char*>(whole.data()), 12), false},
        {QByteArray(20, '\0'), false}, // no leading 2
        {QByteArray(reinterpret_cast<const char*>(whole.data()), qsizetype(whole.size())), true},
    };
    for (const Case& c : cases) {
        setClipboardBytes(mime, c.bytes);
        // Counted anew for each case, so a refused paste must leave both the zones and the undo
        // list as they were, and the accepted one must add exactly one to each.
        const std::size_t steps = d.undo().Count();
        const qsizetype zones = view->Zones().size();
        view->PasteFromClipboard();
        EXPECT_EQ(view->Zones().size(), zones + (c.pasted ? 1 : 0)) << c.bytes.size();
        EXPECT_EQ(d.undo().Count(), steps + (c.pasted ? 1 : 0)) << c.bytes.size();
    }
    // Cut into the image, at least 1 by 1; an unknown reference links to
    // what reference 0 gives, the first page.
    ASSERT_EQ(view->Zones().size(), 1);
    // The width is cut from 1000 to 200, which leaves 0 as the only possible left edge. The
    // negative top becomes 0 and the height of 0 becomes 1.
    EXPECT_EQ(view->Zones()[0]->geometry(), QRect(0, 0, 200, 1));
    EXPECT_EQ(view->Zones()[0]->LinkObject(), d.doc.GetObject(testoHtml, 0));
    // A copied picture pastes nothing and records nothing.
    setClipboardBytes(ClipFormatMime(ClipFormat::Picture), QByteArray("xyz"));
    const std::size_t steps = d.undo().Count();
    view->PasteFromClipboard();
    EXPECT_EQ(d.undo().Count(), steps);
}

TEST(ImageView, TheThirtyFirstZoneIsRefusedWithoutAStep)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.stillPicture(200, 100));
    // Fills the array to its last record. The zones are shifted by one pixel each, up to 29, so
    // all 30 lie inside the image.
    for (std::size_t i = 0; i < PlacedPictureLayout::kZoneCount; ++i)
        WriteZoneSlot(placed->Record(), i, zone(0, int(i), int(i), 5, 5));
    d.pages(placed, false);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Zones().size(), 30);
    // The byte array copies the vector's data, so the vector may end with the lambda. The
    // clipboard holds a valid zone, which leaves the full array as the only reason for the paste
    // to be refused.
    setClipboardBytes(ClipFormatMime(ClipFormat::Zone), [] {
        const auto bytes = ZoneClipBytes(zone(0, 1, 1, 5, 5));
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }());
    view->AddZone();
    view->PasteFromClipboard();
    EXPECT_EQ(view->Zones().size(), 30);
    EXPECT_EQ(d.undo().Count(), 0u);
    // One message for the menu's way and one for the paste, in that order: both meet the same
    // limit before they record a step.
    EXPECT_EQ(d.boxes->texts(), (std::vector<std::string> {kZoneLimitMessage, kZoneLimitMessage}));
}

TEST(ImageView, AddZoneAtTheLastMousePointInsideTheImage)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.stillPicture(200, 100));
    d.pages(placed, false);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    // The point lies 300 pixels to the right of the image. The zone starts at 200 - 10 = 190, so
    // ten of its 30 columns remain within the image where they can be grabbed, and the remembered
    // point is corrected to match.
    view->SetLastMousePoint(QPoint(500, 40));
    view->AddZone();
    ASSERT_EQ(view->Zones().size(), 1);
    EXPECT_EQ(view->Zones()[0]->geometry(), QRect(190, 40, 30, 30));
    EXPECT_EQ(view->LastMousePoint(), QPoint(190, 40));
    // (-1, -1) is the value left behind when the mouse leaves the image, so it has to work as a
    // starting point: the zone goes to the corner. It is read at index 0 because new zones enter
    // at the start of the list.
    view->SetLastMousePoint(QPoint(-1, -1));
    view->AddZone();
    EXPECT_EQ(view->Zones()[0]->geometry(), QRect(0, 0, 30, 30));
    EXPECT_EQ(d.captions(), (std::vector<std::string> {"Aggiungi zona cliccabile", "Aggiungi zona cliccabile"}));
}

TEST(ImageView, DeleteRemovesTheSelectedZoneAndUndoBringsItBack)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.stillPicture(200, 100));
    WriteZoneSlot(placed->Record(), 0, zone(MakeRef(testoHtml, 2), 20, 10, 40, 30));
    WriteZoneSlot(placed->Record(), 1, zone(MakeRef(testoHtml, 1), 100, 50, 30, 30));
    d.pages(placed, false);
    d.show();
    ASSERT_NO_FATAL_FAILURE(d.activate());
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    // Held in a QPointer because the zone's widget is destroyed by the deletion; the pointer
    // turning null is the proof. Record 0 is the last in the list, so its list index among two
    // zones is 1.
    QPointer<TMyyZona> target = view->Zones().last();
    ASSERT_EQ(target->LinkObject(), d.doc.GetObject(testoHtml, 2));
    target->setFocus();
    ASSERT_EQ(view->SelectedZoneIndex(), 1);
    // The removal is not expected until pump() has run: a zone that handles its own key press must
    // not be destroyed while still inside that handler.
    QTest::keyClick(target.data(), Qt::Key_Delete);
    pump();
    EXPECT_TRUE(target.isNull());
    ASSERT_EQ(d.image(), view);
    ASSERT_EQ(view->Zones().size(), 1);
    EXPECT_EQ(d.captions(), std::vector<std::string> {"Cancella zona cliccabile"});

    d.undo().UndoOne();
    ASSERT_EQ(view->Zones().size(), 2);
    // Undo makes a new widget for the zone, so it is looked up by record index instead of through
    // the old pointer.
    TMyyZona* back = view->ZoneByRecordIndex(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->geometry(), QRect(20, 10, 40, 30));
    EXPECT_EQ(back->LinkObject(), d.doc.GetObject(testoHtml, 2));
}

TEST(ImageView, ADeleteMessageForAGoneZoneIsDropped)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.stillPicture(200, 100));
    WriteZoneSlot(placed->Record(), 0, zone(0, 20, 10, 40, 30));
    WriteZoneSlot(placed->Record(), 1, zone(0, 100, 50, 30, 30));
    d.pages(placed, false);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    // The message carries a guarded pointer to the zone, not its index. DeleteZone(0) destroys
    // that zone before the message arrives; an index 0 would by then mean the other zone and
    // delete it too.
    PostWindowMessage(view, kMsgDeleteZone, QVariant::fromValue(QPointer<QObject>(view->Zones()[0])), 0);
    view->DeleteZone(0);
    ASSERT_EQ(view->Zones().size(), 1);
    pump();
    EXPECT_EQ(view->Zones().size(), 1);
    // The single step belongs to the direct DeleteZone call, so the dropped message did not record
    // an empty one.
    EXPECT_EQ(d.undo().Count(), 1u);
}

TEST(ImageView, ZonesMoveAndResizeWithTheirOwnSteps)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.stillPicture(200, 100));
    WriteZoneSlot(placed->Record(), 0, zone(MakeRef(testoHtml, 1), 20, 10, 40, 30));
    WriteZoneSlot(placed->Record(), 1, zone(MakeRef(testoHtml, 2), 100, 50, 30, 30));
    d.pages(placed, false);
    d.show();
    ASSERT_NO_FATAL_FAILURE(d.activate());
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    TMyyZona* moved = view->ZoneByRecordIndex(0);
    ASSERT_NE(moved, nullptr);

    // Four pixels do not move it; more do, by the mouse's way.
    sendMouse(moved, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    // From (5, 5) to (9, 9) is four pixels each way, still taken as a click with an unsteady hand.
    // The next point is ten pixels to the right of the press and starts the move.
    sendMouse(moved, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(9, 9));
    EXPECT_FALSE(moved->Moving());
    sendMouse(moved, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(15, 8));
    EXPECT_TRUE(moved->Moving());
    sendMouse(moved, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(25, 12));
    sendMouse(moved, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(25, 12));
    EXPECT_FALSE(moved->Moving());
    // The way is counted from (15, 8), where moving began, not from the press: 25 - 15 = 10 and 12
    // - 8 = 4, so the zone goes from (20, 10) to (30, 14). The whole drag is one undo step.
    EXPECT_EQ(moved->geometry(), QRect(30, 14, 40, 30));
    EXPECT_TRUE(moved->hasFocus());
    EXPECT_EQ(d.captions(), std::vector<std::string> {"Muovi zona cliccabile"});

    // The bounds are in the image's coordinates, like the zone's geometry. Keeping the corner at
    // (30, 14) makes this a change of size only, with its own caption.
    TDragBorderGroup* group = moved->HandleGroup();
    group->SetDragging(true);
    group->SetBounds(30, 14, 60, 20);
    group->SetDragging(false);
    EXPECT_EQ(moved->geometry(), QRect(30, 14, 60, 20));
    EXPECT_EQ(d.captions(), (std::vector<std::string> {"Muovi zona cliccabile", "Dimensiona zona cliccabile"}));

    // The focused zone goes to the back, the start of the list.
    ASSERT_EQ(view->Zones().last(), moved);
    // The order of the list is the stacking order, and being stored it decides the record numbers
    // too, so each change of order is an undo step of its own.
    moved->MoveToBack();
    EXPECT_EQ(view->Zones().first(), moved);
    moved->MoveToFront();
    EXPECT_EQ(view->Zones().last(), moved);
    EXPECT_EQ(d.captions().back(), "Poni zona in primo piano");

    // Four steps are taken back, newest first: to the front, to the back, the resize and the move.
    // Only after the last is the first rectangle due again.
    d.undo().UndoOne();
    d.undo().UndoOne();
    d.undo().UndoOne();
    d.undo().UndoOne();
    ASSERT_NE(view->ZoneByRecordIndex(0), nullptr);
    EXPECT_EQ(view->ZoneByRecordIndex(0)->geometry(), QRect(20, 10, 40, 30));
}

TEST(ImageView, OutOfResourcesEmptiesThePictureCache)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.stillPicture(20, 20));
    d.pages(placed, false);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    view->grab();
    ASSERT_GT(d.doc.ImageCache().Size(), 0u);
    SystemInfo poor = systemInfo();
    poor.freeResourcesPercent = 0;
    // The override holds while this object lives, so it needs a name: an unnamed temporary would
    // end on this line, before the painting below asks for the free resources.
    const SystemInfoOverride none(poor);
    view->grab();
    EXPECT_EQ(d.doc.ImageCache().Size(), 0u);
}

TEST(ImageView, ReadOnlyClicksFollowTheImageAndZoneLinks)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.stillPicture(200, 100));
    WriteZoneSlot(placed->Record(), 0, zone(MakeRef(testoHtml, 2), 20, 10, 40, 30));
    d.pages(placed, true);
    d.set.SetReadOnly(true);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Zones().size(), 1);
    // Keeps the source with each target, since the image and its zone send the same signal and
    // only the source tells which of them was clicked.
    std::vector<std::pair<QObject*, TXBKoggetto*>> links;
    QObject::connect(&d.set, &TXBKCustomFrameSet::OnDoLink, &d.set,
                     [&](QObject* source, TXBKoggetto* obj) { links.emplace_back(source, obj); });

    // (150, 80) lies outside the zone, which covers 20 to 60 across and 10 to 40 down, so the
    // click belongs to the image and follows the link around it to page 1.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(150, 80));
    pump();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].first, view);
    EXPECT_EQ(links[0].second, d.doc.GetObject(testoHtml, 1));

    QTest::mouseClick(view->Zones()[0], Qt::LeftButton, {}, QPoint(10, 10));
    pump();
    // Exactly one more link: a click on a zone must not also follow the link of the image beneath
    // it.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].first, view->Zones()[0]);
    EXPECT_EQ(links[1].second, d.doc.GetObject(testoHtml, 2));
}

TEST(ImageView, HintJoinsTheLinkDescriptionAndTheName)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.stillPicture(20, 20));
    placed->Record().PlacedPicture().SetName("logo");
    d.pages(placed, true);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    view->UpdateLink();
    const std::string link = d.doc.GetObject(testoHtml, 1)->GetHint();
    const std::size_t bar = link.find('|');
    ASSERT_NE(bar, std::string::npos);
    // A hint has two texts divided by a bar, and the name is added to both: a link hint "A|B"
    // would become "A - logo|B - logo".
    EXPECT_EQ(view->Hint(), link.substr(0, bar) + " - logo|" + link.substr(bar + 1) + " - logo");
    // While editing, a note in the aux stream follows the name.
    view->Object()->SetAuxContent(std::vector<std::uint8_t> {2, 0, 0, 0, 'x', 'y', 'n', 'o', 't', 'a'});
    // The aux bytes begin with a little-endian length of 2, which covers "xy"; what follows,
    // "nota", is the note. UpdateLink must be called again, as the hint is not expected to follow
    // the object by itself.
    view->UpdateLink();
    EXPECT_EQ(view->Hint(), link.substr(0, bar) + " - logo\r\n----------\r\nnota|" + link.substr(bar + 1)
                                + " - logo\r\n----------\r\nnota");
    d.set.SetReadOnly(true);
    // The view is fetched anew because the change of mode may have replaced it. In reading mode
    // neither the link's description nor the editing note belongs in the hint.
    view = d.image();
    ASSERT_NE(view, nullptr);
    view->UpdateLink();
    EXPECT_EQ(view->Hint(), "logo");
}

TEST(ImageView, TwoFrameGifAnimatesOnlyWhileRead)
{
    for (bool reading : {false, true}) {
        ImageDocument d;
        TXBKoggetto* placed = d.placed(d.gifPicture(2));
        d.pages(placed, false);
        d.set.SetReadOnly(reading);
        d.show();
        TMyyImage* view = d.image();
        ASSERT_NE(view, nullptr);
        // The movie is looked for only after a painting, so that its absence while editing means
        // it was refused and not merely that nothing had been drawn yet.
        view->grab();
        ASSERT_EQ(view->Movie() != nullptr, reading);
        if (reading) {
            EXPECT_EQ(view->Movie()->state(), QMovie::Running);
            EXPECT_EQ(view->Movie()->frameCount(), 2);
        }
    }
    // Back to editing stops it.
    ImageDocument d;
    d.pages(d.placed(d.gifPicture(2)), false);
    d.set.SetReadOnly(true);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    view->grab();
    ASSERT_NE(view->Movie(), nullptr);
    // Called on the view itself and not on the frame set, so the same view is kept and can be
    // followed through both changes of mode.
    view->SetReadOnly(false);
    EXPECT_EQ(view->Movie(), nullptr);
    // Switching animation off on a placed view stops its painting for good.
    view->SetReadOnly(true);
    view->grab();
    ASSERT_NE(view->Movie(), nullptr);
    EXPECT_FALSE(view->NoPaint());
    view->SetAnimated(false);
    EXPECT_EQ(view->Movie(), nullptr);
    EXPECT_TRUE(view->NoPaint());
    view->grab();
    EXPECT_EQ(view->Movie(), nullptr);
}

TEST(ImageView, OneFrameGifIsDrawnStretched)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.gifPicture(1));
    // The accessor writes through to the object's record, so setting the size on this local is
    // enough. It has to happen before the page is shown.
    auto fields = placed->Record().PlacedPicture();
    fields.SetWidth(40);
    fields.SetHeight(30);
    d.pages(placed, false);
    d.set.SetReadOnly(true);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(40, 30));
    EXPECT_EQ(view->Movie(), nullptr);
    // The picture is 4 by 4, so a red pixel at (35, 25) can only come from stretching it over the
    // whole 40 by 30 view.
    EXPECT_EQ(QColor(pixelAt(view, QPoint(35, 25))), QColor(Qt::red));
    EXPECT_EQ(view->Movie(), nullptr);
    // Nothing is drawn while a GIF file is rewritten or the main window
    // closes.
    const auto drawnOverGreen = [view] {
        // DrawChildren alone leaves out the widget's background, so wherever the view paints
        // nothing the green stays visible.
        QPixmap pixmap(view->size());
        pixmap.fill(Qt::green);
        view->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
        return QColor(pixmap.toImage().pixel(35, 25));
    };
    ASSERT_EQ(drawnOverGreen(), QColor(Qt::red));
    // These flags are global to the program. The checks between setting and clearing them are
    // EXPECT, which goes on after a failure, so that the flags are cleared for the tests that
    // follow.
    GifConversionBusy = true;
    EXPECT_EQ(drawnOverGreen(), QColor(Qt::green));
    GifConversionBusy = false;
    MainWindowClosing = true;
    EXPECT_EQ(drawnOverGreen(), QColor(Qt::green));
    MainWindowClosing = false;
}

// Another program writes 14 bytes 'Z' into the picture of the open book,
// keeping its size and time, before the picture's page is shown: the page
// shows the message and no picture, and the book is not saved over.
TEST(ImageView, APictureRewrittenBeforeItsPageIsShownIsNeitherShownNorSaved)
{
    test::TempFolder dir;
    const auto file = dir.path() / "libro.xbk";
    {
        // This document ends with the block, so the one opened below depends on the saved file
        // alone and not on pictures still in memory.
        ImageDocument made;
        TXBKoggetto* placed = made.placed(made.gifPicture(1));
        auto fields = placed->Record().PlacedPicture();
        fields.SetWidth(40);
        fields.SetHeight(30);
        made.pages(placed, false);
        ASSERT_TRUE(made.doc.SaveToFile(file));
    }
    ImageDocument d;
    ASSERT_TRUE(d.doc.LoadFromFile(file));
    d.doc.SetKeepBackup(false);
    TXBKoggetto* picture = d.doc.GetObject(immagine, 0);
    // The test only means something while the picture's bytes are still read from the book file.
    // Had they been loaded already, the rewriting would not reach them.
    ASSERT_TRUE(picture && picture->MainContentInFile());
    // The 14 bytes start 12 into the picture, so it must hold at least 26; otherwise the write
    // would run into whatever follows it in the file.
    ASSERT_GE(picture->GetMainBlob().size, 12 + 14);
    ASSERT_TRUE(test::RewriteInPlace(file, std::uint64_t(picture->GetMainBlob().position) + 12, std::string(14, 'Z')));
    // Taken after the rewriting: the refused save must leave the other program's version on disk,
    // not bring back the first one.
    const Bytes onDisk = readFileBytes(file);

    d.show();
    ASSERT_NE(d.image(), nullptr);
    const std::string message = "Il file " + file.string()
                                + " \xC3\xA8 stato modificato da un altro programma dopo l'apertura: il documento "
                                  "non \xC3\xA8 stato salvato.";
    // A single box for the whole showing of the page, even though layout and painting may both ask
    // for the picture.
    EXPECT_EQ(d.boxes->texts(), std::vector<std::string>{message});
    EXPECT_TRUE(picture->GetPicture()->Empty());
    // Marked as changed so that the save is a real one; its refusal then comes from the altered
    // file, with the same message as the page gave.
    d.doc.SetModified(true);
    EXPECT_FALSE(d.doc.SaveToFile(file));
    EXPECT_EQ(d.doc.ErrorList(), std::vector<std::string>{message});
    EXPECT_EQ(readFileBytes(file), onDisk);
}

TEST(ImageView, MetafileIsPlayedAtTheShownSize)
{
    ImageDocument d;
    // A blue left half and nothing on the right, 100 x 50 pixels naturally.
    test::WmfWriter w;
    w.window(0, 0, 200, 100).brush(0, test::colorRef(0, 0, 255)).select(0).pen(5, 0, 0).select(1);
    w.rectangle(0, 0, 100, 100);
    TXBKoggetto* placed = d.placed(d.pictureFile("disegno.wmf", w.bytes(0, 0, 200, 100, 192)));
    auto fields = placed->Record().PlacedPicture();
    fields.SetWidth(160);
    fields.SetHeight(80);
    d.pages(placed, false);
    d.show();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    // The drawing is 200 by 100 units and is shown at 160 by 80, a factor of 0.8, so the blue half
    // ends at x = 80. The point (75, 70) would lie outside the natural 100 by 50 pixels and proves
    // the scaling.
    ASSERT_EQ(view->size(), QSize(160, 80));
    QPixmap pixmap(view->size());
    pixmap.fill(Qt::green);
    view->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    const QImage shown = pixmap.toImage();
    EXPECT_EQ(QColor(shown.pixel(40, 40)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shown.pixel(75, 70)), QColor(Qt::blue));
    // A metafile is never opaque: what lies under it shows through.
    EXPECT_EQ(QColor(shown.pixel(120, 40)), QColor(Qt::green));
}

TEST(ImageView, HoverPictureOnlyWhileTheProgramIsActive)
{
    ImageDocument d;
    TXBKoggetto* placed = d.placed(d.stillPicture(20, 20, kRed));
    TXBKoggetto* alt = d.stillPicture(20, 20, kBlue);
    placed->Record().PlacedPicture().SetAltPicture(alt->Index());
    d.pages(placed, false);
    d.set.SetReadOnly(true);
    // Laid out and painted, never shown: no window of the program is active.
    d.set.SetMainPageNumber(0);
    d.set.grab();
    pump();
    TMyyImage* view = d.image();
    ASSERT_NE(view, nullptr);
    // The first half needs a program without an active window. A window left active by other tests
    // would make the hover start, so the test is skipped instead of failing for that reason.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        GTEST_SKIP() << "a window of this test program is active already";
    const QPointF inside(5, 5);
    QEnterEvent enter(inside, inside, view->mapToGlobal(inside));
    QEvent leave(QEvent::Leave);
    // Sent directly, so the result does not depend on where the real pointer is. sendEvent does
    // not take ownership, which lets the same two events serve again in the second half.
    QApplication::sendEvent(view, &enter);
    EXPECT_FALSE(view->Hover());
    QApplication::sendEvent(view, &leave);

    d.set.show();
    ASSERT_NO_FATAL_FAILURE(d.activate());
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    QApplication::sendEvent(view, &enter);
    EXPECT_TRUE(view->Hover());
    // The hover flag alone would not show that the painting uses it; blue is the alternative
    // picture's colour, and red must return once the pointer has left.
    EXPECT_EQ(QColor(pixelAt(view, QPoint(10, 10))), QColor(Qt::blue));
    QApplication::sendEvent(view, &leave);
    EXPECT_FALSE(view->Hover());
    EXPECT_EQ(view->LastMousePoint(), QPoint(-1, -1));
    EXPECT_EQ(QColor(pixelAt(view, QPoint(10, 10))), QColor(Qt::red));
}

} // namespace

namespace {

// Pointer events through the window system, as a mouse sends them: a widget
// holding the mouse (the box in a drag) gets them wherever the pointer is.
QPoint inWindow(QWidget& top, const QWidget& w, QPoint p) { return top.mapFromGlobal(w.mapToGlobal(p)); }

} // namespace

TEST(ImageView, APictureDraggedWithTheMouseMovesAfterTheTextInOneStep)
{
    ImageDocument d;
    d.pages(d.placed(d.stillPicture(40, 30)), false);
    d.show(0);
    d.activate();
    TMyyImage* image = d.image();
    ASSERT_TRUE(image);
    TXBKbox* box = d.box();
    ASSERT_TRUE(box);
    // The picture is a single character in the paragraph's text, here the first one, so moving the
    // picture means moving that character.
    const std::string before = box->ParagraphList().front()->text;
    ASSERT_EQ(before.substr(1), " fine");
    const std::size_t steps = d.undo().Count();
    QWindow* window = d.set.windowHandle();
    const QPoint on = inWindow(d.set, *image, image->rect().center());
    // The first click only selects the picture; the press that follows starts on a picture that
    // already has the focus, which is what makes it a drag of the picture.
    QTest::mouseClick(window, Qt::LeftButton, {}, on);
    ASSERT_TRUE(image->hasFocus());

    QTest::mousePress(window, Qt::LeftButton, {}, on);
    QTest::mouseMove(window, on + QPoint(2, 5));
    EXPECT_TRUE(box->InputState().dragging);
    // The box takes the mouse for the length of the drag, so the moves and the release reach it
    // even above other widgets. It must let go afterwards, as checked below.
    EXPECT_EQ(QWidget::mouseGrabber(), box);
    // The point behind the paragraph's last character, in the box's coordinates. A few pixels are
    // added so that the drop falls past the end of the text and not on its edge.
    const TXBKPos end = box->ResolvePosition(TXBKPos {0, 0, std::int32_t(before.size())});
    const QPoint target = inWindow(d.set, *box, QPoint(end.x + 3, end.y + 2));
    QTest::mouseMove(window, target);
    QTest::mouseRelease(window, Qt::LeftButton, {}, target);
    pump();
    EXPECT_FALSE(box->InputState().dragging);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(box->ParagraphList().front()->text, " fine" + before.substr(0, 1));
    // Taking the picture out and putting it back in must form one step, or a single undo would
    // leave the text without the picture.
    ASSERT_EQ(d.undo().Count(), steps + 1);
    EXPECT_EQ(d.captions().back(), "Inserimento tramite trascina selezione");

    d.undo().UndoOne();
    EXPECT_EQ(box->ParagraphList().front()->text, before);
    EXPECT_EQ(d.undo().Count(), steps);
    // Widgets given up with deleteLater may still be among the children, and image() gives null
    // when it finds two views. Their deletion is forced here, as ordinary event processing may
    // leave it waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.image() && d.image()->isVisible(); }, 10000));
    EXPECT_TRUE(d.boxes->texts().empty());
}

TEST(ImageView, AHandleDragResizesTheImageAndLeavesItTheSelection)
{
    ImageDocument d;
    d.pages(d.placed(d.stillPicture(200, 100)), false);
    d.show(0);
    d.activate();
    TMyyImage* image = d.image();
    ASSERT_TRUE(image);
    TXBKbox* box = d.box();
    ASSERT_TRUE(box);
    QWindow* window = d.set.windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(d.set, *image, image->rect().center()));
    ASSERT_TRUE(image->Selected());
    // Remembered to show that the press on the handle did not reach the text, where it would have
    // moved the caret.
    const auto caret = box->SelStartIndex();
    // Starts as null and is connected only after the selecting click, so finding the image in it
    // later proves that the drag itself reported the selection.
    QObject* selected = nullptr;
    QObject::connect(&d.set, &TXBKCustomFrameSet::OnSelectionChange, [&](QObject* obj) { selected = obj; });

    // The handle takes the press: the text under it is not clicked as well.
    TDragBorder* corner = image->HandleGroup()->Handle(4);
    ASSERT_TRUE(corner);
    const QPoint from = inWindow(d.set, *corner, corner->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    // Two moves, each measured from the press: the result is 200 + 20 by 100 + 10. Adding the
    // moves up would give 230 by 115 instead.
    QTest::mouseMove(window, from + QPoint(10, 5));
    QTest::mouseMove(window, from + QPoint(20, 10));
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(20, 10));
    pump();
    EXPECT_EQ(image->size(), QSize(220, 110));
    EXPECT_EQ(d.captions().back(), "Dimensiona immagine");
    EXPECT_TRUE(image->Selected());
    EXPECT_EQ(d.set.ActiveControl(), image);
    EXPECT_EQ(selected, image);
    EXPECT_EQ(box->SelStartIndex(), caret);
    // A handle that kept the mouse after the release would go on receiving the events meant for
    // other widgets.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}
