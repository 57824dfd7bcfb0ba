// Pictures in documents: adding picture files, the pictures objects show,
// the shared cache, transparency and damaged contents.

#include "ModelTestSupport.h"

#include "model/MessageBoxRecorder.h"
#include "model/PictureReplace.h"
#include "model/TXBKset.h"
#include "model/XBKpicture.h"

#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"
#include "platform/JpegCodec.h"

#include "tests/support/ExampleBook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <stdlib.h>

using namespace kq;
namespace fs = std::filesystem;

namespace {

class DocumentPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kqpics_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = (dir / name).string();
        writeFileAtomically(path, bytes);
        return path;
    }

    fs::path dir;
    std::shared_ptr<MessageBoxRecorder> recorder = std::make_shared<MessageBoxRecorder>();
    MessageBoxRecorder& boxes = *recorder;
    std::shared_ptr<const DocumentServices> services = test::servicesWith(recorder);
};

// A 40x30 bitmap with a colour per quarter, the bottom-left one blue.
RgbaImage quarters(int tint = 0)
{
    RgbaImage img(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            img.pixel(x, y) = y < 15 ? (x < 20 ? rgba(255, tint, 0) : rgba(0, 255, tint))
                                     : (x < 20 ? rgba(tint, 0, 255) : rgba(255, 255, 255));
    return img;
}

// Two frames, neither transparent; the second has no control extension.
// Bottom-left pixels: index 2 in the first frame, 3 in the second.
GifImage twoFrames()
{
    GifImage gif;
    gif.width = 4;
    gif.height = 3;
    gif.palette = {rgba(0, 0, 0), rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255)};
    GifFrame first;
    first.width = 4;
    first.height = 3;
    first.indices = {0, 0, 1, 1, 0, 0, 1, 1, 2, 0, 1, 1};
    first.control = GifControl{GifDisposal::Keep, false, false, 0, 10};
    GifFrame second = first;
    second.indices[8] = 3;
    second.control.reset();
    gif.frames = {first, second};
    return gif;
}

// A picture object whose content lies in the document's file: the file has
// 64 bytes before the content area, which holds the given bytes.
TXBKoggetto* pictureInFile(TXBKset& set, const Bytes& content, std::int32_t offset, std::int32_t size)
{
    std::vector<std::uint8_t> file(64, 0);
    file.insert(file.end(), content.begin(), content.end());
    set.SetDocumentFile(std::make_shared<MemoryContentReader>(file, "libro.xbk"), 64);
    TXBKoggetto* picture = test::addObject(set, immagine, 0);
    picture->Record().Picture().SetFileName("foto.gif");
    picture->Record().Picture().SetMainOffset(offset);
    picture->Record().Picture().SetMainSize(size);
    picture->SetMainContentInFile();
    return picture;
}

} // namespace

TEST_F(DocumentPictures, BitmapBecomesAGifObjectThatReadsBackFromTheDocumentFile)
{
    const std::string bmp = write("Vista Lago.BMP", encodeBmp(quarters()));
    TXBKset set(services);
    TXBKoggetto* picture = set.AddImageFile(bmp);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->Registered());
    EXPECT_EQ(picture->Kind(), immagine);
    EXPECT_EQ(picture->State(), PictureStates::Gif);
    EXPECT_EQ(picture->GetFileName(), "Vista Lago.gif");
    EXPECT_EQ(picture->GetName(), "Vista Lago");
    const auto fields = picture->Record().Picture();
    EXPECT_EQ(fields.Transparency(), -2);
    EXPECT_EQ(fields.Width(), 40);
    EXPECT_EQ(fields.Height(), 30);
    ASSERT_TRUE(picture->MainContentInMemory());
    const Bytes content = *picture->MainMemory();
    EXPECT_EQ(fields.MainSize(), std::int32_t(content.size()));
    EXPECT_EQ(detectPictureFormat(content), PictureFormat::Gif);
    // The converted file was only a step on the way.
    EXPECT_EQ(std::distance(fs::directory_iterator(set.GetTempDir()), fs::directory_iterator()), 0);

    // The same bitmap again is the same picture.
    EXPECT_EQ(set.AddImageFile(bmp), picture);
    EXPECT_EQ(set.ObjectCount(immagine), 1);

    // The object as a document file holds it: record, and the content in the file.
    std::vector<std::uint8_t> stream;
    picture->SaveToStream(stream);
    TXBKset reloaded(services);
    TXBKoggetto* stored = pictureInFile(reloaded, content, 0, std::int32_t(content.size()));
    std::size_t pos = 0;
    ASSERT_TRUE(stored->LoadFromStream(stream, pos));
    stored->Record().Picture().SetMainOffset(0);
    stored->Record().Picture().SetWidth(0);
    stored->Record().Picture().SetHeight(0);
    stored->SetMainContentInFile();

    const auto shown = stored->GetPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Graphic().isGif());
    EXPECT_EQ(shown->Width(), 40);
    EXPECT_EQ(shown->Height(), 30);
    EXPECT_EQ(stored->Record().Picture().Width(), 40);
    EXPECT_EQ(stored->Record().Picture().Height(), 30);
    // The content now lives in the extracted file, which the picture was loaded from.
    EXPECT_FALSE(stored->HasMainContent());
    EXPECT_EQ(shown->ImageNameL(), stored->ExternalFile());
    EXPECT_TRUE(reloaded.IsInTempDir(stored->ExternalFile()));
    EXPECT_EQ(readFileBytes(stored->ExternalFile()), content);
    EXPECT_EQ(stored->GetPicture(), shown);   // from the cache
    EXPECT_TRUE(stored->PictureOpaque());
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(DocumentPictures, AcceptedAndRefusedFiles)
{
    const Bytes gif = encodeGif(twoFrames());
    const Bytes jpeg = encodeJpeg(quarters(), 80);
    const Bytes wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x40, 0x0B, 0xA0, 0x05, 0xA0, 0x05,
                       0, 0, 0, 0, 0, 0, 1, 0, 9, 0, 0, 3};
    Bytes emf(88, 0);
    emf[0] = 1;
    emf[4] = 88;
    emf[32] = 0xEC;   // frame 2540 by 1270 hundredths of a millimetre
    emf[33] = 0x09;
    emf[36] = 0xF6;
    emf[37] = 0x04;
    std::copy_n(" EMF", 4, emf.begin() + 40);
    struct Case {
        const char* name;
        Bytes bytes;
        bool accepted;
        int state;
        bool opaque;
    };
    const std::vector<Case> cases = {
        {"a.gif", gif, true, 0, true},
        {"b.JPG", jpeg, true, 1, true},
        {"c.jpeg", jpeg, true, 1, true},
        {"d.wmf", wmf, true, 1, false},     // metafiles draw empty for now, never opaque
        {"e.Emf", emf, true, 1, false},
        {"f.png", gif, false, 0, true},     // a GIF, but under a name that is not a picture one
        {"g.gif", jpeg, false, 0, true},    // not what its name says
        {"h.jpg", Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2)), false, 0, true},
        {"i.bmp", Bytes{'B', 'M', 1, 2}, false, 0, true},
        {"j", gif, false, 0, true},
    };
    for (const Case& c : cases) {
        TXBKset set(services);
        TXBKoggetto* picture = set.AddImageFile(write(c.name, c.bytes));
        EXPECT_EQ(picture != nullptr, c.accepted) << c.name;
        EXPECT_EQ(set.ObjectCount(immagine), c.accepted ? 1 : 0) << c.name;
        if (picture) {
            EXPECT_EQ(picture->State(), c.state) << c.name;
            EXPECT_EQ(*picture->MainMemory(), c.bytes) << c.name;   // kept as they are
            EXPECT_EQ(picture->PictureOpaque(), c.opaque) << c.name;
        }
    }
    TXBKset set(services);
    EXPECT_EQ(set.AddImageFile((dir / "missing.gif").string()), nullptr);
    EXPECT_EQ(set.AddImageFile(dir.string()), nullptr);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(DocumentPictures, NewImageFromFileStoresTheFileAndFindsAnEqualPicture)
{
    const std::string gif = write("Logo.gif", encodeGif(twoFrames()));
    TXBKset set(services);
    NewPictureObject first = set.NewImageFromFile(gif, true, 4, 3);
    ASSERT_TRUE(first.made);
    EXPECT_FALSE(first.made->Registered());
    const auto fields = first.made->Record().Picture();
    EXPECT_EQ(fields.Transparency(), -1);
    EXPECT_EQ(fields.Width(), 4);   // width first, then height
    EXPECT_EQ(fields.Height(), 3);
    EXPECT_EQ(first.made->GetFileName(), "Logo.gif");
    TXBKoggetto* registered = first.Register();
    EXPECT_TRUE(registered->Registered());

    // An equal file is the picture there is; one under a taken name gets a new stored name.
    NewPictureObject again = set.NewImageFromFile(write("Altro.gif", encodeGif(twoFrames())), false, 4, 3);
    EXPECT_FALSE(again.made);
    EXPECT_EQ(again.existing, registered);
    GifImage other = twoFrames();
    other.palette[0] = rgba(9, 9, 9);
    fs::create_directory(dir / "sub");
    NewPictureObject different = set.NewImageFromFile(write("sub/Logo.gif", encodeGif(other)), false, 4, 3);
    ASSERT_TRUE(different.made);
    EXPECT_NE(different.made->GetFileName(), "Logo.gif");

    // A picture that has been shown keeps its bytes in its extracted file:
    // it is still compared by them, not taken as equal to anything of its size.
    ASSERT_NE(registered->GetPicture(), nullptr);
    ASSERT_FALSE(registered->HasMainContent());
    EXPECT_EQ(set.NewImageFromFile(gif, false, 4, 3).existing, registered);
    ASSERT_EQ(encodeGif(other).size(), encodeGif(twoFrames()).size());
    EXPECT_TRUE(set.NewImageFromFile(write("Terzo.gif", encodeGif(other)), false, 4, 3).made);

    EXPECT_THROW(set.NewImageFromFile((dir / "missing.gif").string(), false, 1, 1), FileError);
}

TEST_F(DocumentPictures, ImportImageCopiesFromAnotherDocument)
{
    TXBKset source(services);
    TXBKoggetto* original = source.AddImageFile(write("Foto.jpg", encodeJpeg(quarters(), 85)));
    ASSERT_NE(original, nullptr);
    ASSERT_NE(original->GetPicture(), nullptr);   // its bytes now in the source's temporary folder

    TXBKset target(services);
    NewPictureObject copy = target.ImportImage(*original);
    ASSERT_TRUE(copy.made);
    EXPECT_EQ(copy.made->Set(), &target);
    EXPECT_FALSE(copy.made->Registered());
    EXPECT_TRUE(copy.made->ExternalFile().empty());
    ASSERT_TRUE(copy.made->MainContentInMemory());
    EXPECT_EQ(*copy.made->MainMemory(), readFileBytes(original->ExternalFile()));
    TXBKoggetto* imported = copy.Register();
    EXPECT_EQ(imported->GetPicture()->Width(), 40);

    // Once there, importing it again finds it.
    NewPictureObject again = target.ImportImage(*original);
    EXPECT_FALSE(again.made);
    EXPECT_EQ(again.existing, imported);
    // Only pictures are imported.
    TXBKoggetto* page = test::addObject(source, testoHtml);
    EXPECT_FALSE(target.ImportImage(*page));
}

TEST_F(DocumentPictures, TransparencyGivesEveryFrameItsBottomLeftIndex)
{
    TXBKset set(services);
    TXBKoggetto* picture = set.AddImageFile(write("anim.gif", encodeGif(twoFrames())));
    ASSERT_NE(picture, nullptr);
    const auto before = picture->GetPicture();
    EXPECT_TRUE(picture->PictureOpaque());

    ASSERT_TRUE(picture->SetPictureTransparency(true));
    EXPECT_EQ(picture->Record().Picture().Transparency(), -1);
    const GifImage written = decodeGif(readFileBytes(picture->ExternalFile()));
    ASSERT_EQ(written.frames.size(), 2u);
    const std::uint8_t expected[] = {2, 3};
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(written.frames[i].control.has_value()) << i;
        EXPECT_TRUE(written.frames[i].control->transparent) << i;
        EXPECT_EQ(written.frames[i].control->transparentIndex, expected[i]) << i;
    }
    // The cache holds the changed picture; the one handed out before is untouched.
    EXPECT_FALSE(picture->PictureOpaque());
    EXPECT_NE(picture->GetPicture(), before);
    EXPECT_TRUE(before->IsOpaque());

    // A file that cannot be rewritten: reported, and record and cache stay as they were.
    const std::string file = picture->ExternalFile();
    const Bytes kept = readFileBytes(file);
    const auto shown = picture->GetPicture();
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_FALSE(picture->SetPictureTransparency(false));
    EXPECT_EQ(picture->Record().Picture().Transparency(), -1);
    EXPECT_EQ(picture->GetPicture(), shown);
    fs::remove(file);
    writeFileAtomically(file, kept);

    ASSERT_TRUE(picture->SetPictureTransparency(false));
    EXPECT_EQ(picture->Record().Picture().Transparency(), -2);
    EXPECT_TRUE(picture->PictureOpaque());

    // Other pictures are left alone.
    TXBKoggetto* jpeg = set.AddImageFile(write("f.jpg", encodeJpeg(quarters(), 80)));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_FALSE(jpeg->SetPictureTransparency(true));
    EXPECT_EQ(jpeg->Record().Picture().Transparency(), -2);
}

// Run under AddressSanitizer too: views keep pictures the cache has let go.
TEST_F(DocumentPictures, APageWithMorePicturesThanTheCacheHolds)
{
    TXBKset set(services);
    set.SetMaxCacheImg(2);
    std::vector<TXBKoggetto*> placed;
    for (int i = 0; i < 6; ++i) {
        TXBKoggetto* picture = set.AddImageFile(write("p" + std::to_string(i) + ".bmp", encodeBmp(quarters(i * 40))));
        ASSERT_NE(picture, nullptr) << i;
        auto holder = set.AddImmagineNew(picture);
        ASSERT_NE(holder, nullptr);
        placed.push_back(TXBKoggetto::Register(std::move(holder)));
    }
    // What the page's views hold while the page is shown.
    std::vector<std::shared_ptr<const TXBKpicture>> views;
    for (TXBKoggetto* p : placed)
        views.push_back(p->GetPicture());
    EXPECT_EQ(set.ImageCache().Size(), 2u);
    for (std::size_t i = 0; i < views.size(); ++i) {
        ASSERT_NE(views[i], nullptr);
        ASSERT_EQ(views[i]->Graphic().frames().size(), 1u);
        EXPECT_EQ(views[i]->Graphic().frames()[0].image.pixel(0, 0), rgba(255, int(i) * 40, 0)) << i;
    }
    // Shown again, and with a cache of nothing (counts as one).
    set.SetMaxCacheImg(0);
    for (TXBKoggetto* p : placed)
        EXPECT_EQ(p->GetPicture()->Width(), 40);
    EXPECT_EQ(set.ImageCache().Size(), 1u);

    // Pictures cleared, freed or replaced leave the cache.
    TXBKoggetto* last = set.GetObject(immagine, 5);
    ASSERT_TRUE(set.ImageCache().Contains(last));
    last->Clear();
    EXPECT_EQ(set.ImageCache().Size(), 0u);
    ASSERT_NE(placed[0]->GetPicture(), nullptr);
    {
        auto freed = set.ReleaseSlot(immagine, 0);
        EXPECT_EQ(set.ImageCache().Size(), 0u);
    }
    set.Clear();
    for (const auto& view : views)
        EXPECT_EQ(view->Width(), 40);
}

// The document's pictures share one memory budget: a picture that would
// pass it is not decoded and comes with its size only; once the pictures
// that took the room are let go (no view holds them, the cache drops
// them), it decodes.
TEST_F(DocumentPictures, PicturesPastTheDocumentsBudgetComeWithTheirSizeOnly)
{
    // Bitmaps come in as GIFs: a frame and its indexes.
    constexpr std::size_t kDecoded = 40 * 30 * 5;
    auto budgeted = std::make_shared<DocumentServices>(*services);
    budgeted->pictureBudget = 2 * kDecoded + 10;
    TXBKset set(budgeted);
    EXPECT_EQ(TXBKset().Pictures().Limit(), PictureBudget::kDocumentPictureBudget);
    std::vector<TXBKoggetto*> placed;
    for (int i = 0; i < 3; ++i) {
        TXBKoggetto* picture = set.AddImageFile(write("p" + std::to_string(i) + ".bmp", encodeBmp(quarters(i * 40))));
        ASSERT_NE(picture, nullptr) << i;
        placed.push_back(TXBKoggetto::Register(set.AddImmagineNew(picture)));
    }
    std::vector<std::shared_ptr<const TXBKpicture>> views;
    for (TXBKoggetto* p : placed)
        views.push_back(p->GetPicture());
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(views[i]->OverBudget()) << i;
        EXPECT_EQ(views[i]->Graphic().frames().size(), 1u) << i;
    }
    EXPECT_TRUE(views[2]->OverBudget());
    EXPECT_TRUE(views[2]->Graphic().frames().empty());
    EXPECT_EQ(views[2]->Width(), 40);
    EXPECT_EQ(views[2]->Height(), 30);
    EXPECT_EQ(set.Pictures().Used(), 2 * kDecoded);
    EXPECT_FALSE(set.ImageCache().Contains(set.GetObject(immagine, 2)));
    // The model tells nobody; the view that draws the placeholder does, once.
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_TRUE(set.Pictures().TakeNotice());
    EXPECT_FALSE(set.Pictures().TakeNotice());

    // Still held by a view, the first keeps its room; let go, it makes room.
    views[2] = placed[2]->GetPicture();
    EXPECT_TRUE(views[2]->OverBudget());
    views[0].reset();
    views[2] = placed[2]->GetPicture();
    EXPECT_FALSE(views[2]->OverBudget());
    EXPECT_EQ(views[2]->Graphic().frames()[0].image.pixel(0, 0), rgba(255, 80, 0));
    // The next book is told again.
    set.Clear();
    EXPECT_TRUE(set.Pictures().TakeNotice());
}

// Shown far smaller than it is, a picture is decoded to about the size
// shown and counted so; its size stays the file's, the cache keeps it not,
// and where the whole picture is asked for it is decoded whole.
TEST_F(DocumentPictures, PicturesShownFarSmallerAreDecodedToAboutTheSizeShown)
{
    TXBKset set(services);
    TXBKoggetto* picture = set.AddImageFile(write("p.bmp", encodeBmp(quarters())));
    ASSERT_NE(picture, nullptr);
    TXBKoggetto* placed = TXBKoggetto::Register(set.AddImmagineNew(picture));
    auto shown = placed->GetShownPicture(10, 7);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Reduced());
    EXPECT_EQ(shown->Width(), 40);
    EXPECT_EQ(shown->Height(), 30);
    EXPECT_EQ(shown->Graphic().width(), 10);
    EXPECT_EQ(shown->Graphic().height(), 8);
    EXPECT_EQ(shown->Graphic().frames()[0].image.pixel(0, 7), rgba(0, 0, 255));
    EXPECT_EQ(shown->Graphic().frames()[0].image.pixel(9, 0), rgba(0, 255, 0));
    EXPECT_EQ(set.Pictures().Used(), 10u * 8u * 5u);
    EXPECT_FALSE(set.ImageCache().Contains(picture));
    EXPECT_EQ(std::as_const(*picture).Record().Picture().Width(), 40);
    EXPECT_EQ(std::as_const(*picture).Record().Picture().Height(), 30);
    EXPECT_EQ(placed->GetShownPicture(10, 7), shown);

    const auto full = placed->GetPicture();
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(full->Reduced());
    EXPECT_EQ(full->Graphic().width(), 40);
    EXPECT_EQ(set.Pictures().Used(), 10u * 8u * 5u + 40u * 30u * 5u);
    // The whole picture in memory anyway is what is shown.
    shown.reset();
    EXPECT_EQ(placed->GetShownPicture(10, 7), full);
    EXPECT_EQ(placed->GetShownPicture(30, 20), full);
    EXPECT_EQ(set.Pictures().Used(), 40u * 30u * 5u);

    // What is held beside the pictures counts while it is held.
    {
        const auto player = set.Pictures().Reserve(1000);
        EXPECT_EQ(set.Pictures().Used(), 40u * 30u * 5u + 1000u);
    }
    EXPECT_EQ(set.Pictures().Used(), 40u * 30u * 5u);
}

TEST_F(DocumentPictures, PlacedPicturesShowTheirPictureObjects)
{
    TXBKset set(services);
    TXBKoggetto* main = set.AddImageFile(write("a.gif", encodeGif(twoFrames())));
    TXBKoggetto* alt = set.AddImageFile(write("b.jpg", encodeJpeg(quarters(), 80)));
    ASSERT_TRUE(main && alt);
    TXBKoggetto* placed = TXBKoggetto::Register(set.AddImmagineNew(main));
    placed->Record().PlacedPicture().SetAltPicture(alt->Index());
    EXPECT_EQ(placed->GetPicture(), main->GetPicture());
    EXPECT_EQ(placed->GetAltPicture(), alt->GetPicture());
    EXPECT_EQ(main->GetAltPicture(), nullptr);

    // Without a picture object it shows its own picture, or none.
    TXBKoggetto* own = TXBKoggetto::Register(set.AddImmagineNew(nullptr));
    EXPECT_EQ(own->GetPicture(), nullptr);
    EXPECT_TRUE(own->PictureOpaque());
    auto picture = std::make_shared<TXBKpicture>();
    own->SetOwnPicture(picture);
    EXPECT_EQ(own->GetPicture(), picture);

    // Other kinds have none.
    TXBKoggetto* page = test::addObject(set, testoHtml);
    EXPECT_EQ(page->GetPicture(), nullptr);
    EXPECT_FALSE(page->SaveAsBitmap((dir / "page").string()));
}

TEST_F(DocumentPictures, SaveAsBitmapDrawsOverWhite)
{
    TXBKset set(services);
    GifImage gif = twoFrames();
    gif.frames.resize(1);
    gif.frames[0].control->transparent = true;
    gif.frames[0].control->transparentIndex = 0;   // black shows as white
    TXBKoggetto* picture = set.AddImageFile(write("t.gif", encodeGif(gif)));
    ASSERT_NE(picture, nullptr);
    TXBKoggetto* placed = TXBKoggetto::Register(set.AddImmagineNew(picture));
    ASSERT_NE(placed->GetPicture(), nullptr);
    ASSERT_TRUE(set.ImageCache().Contains(picture));

    ASSERT_TRUE(placed->SaveAsBitmap((dir / "copia.gif").string()));
    const RgbaImage bitmap = decodeBmp(readFileBytes(dir / "copia.bmp"));
    ASSERT_EQ(bitmap.width, 4);
    ASSERT_EQ(bitmap.height, 3);
    EXPECT_EQ(bitmap.pixel(0, 0), rgba(255, 255, 255));
    EXPECT_EQ(bitmap.pixel(2, 0), rgba(255, 0, 0));
    EXPECT_EQ(bitmap.pixel(0, 2), rgba(0, 255, 0));
    EXPECT_FALSE(set.ImageCache().Contains(picture));

    EXPECT_THROW(picture->SaveAsBitmap((dir / "nessuna" / "copia.bmp").string()), FileError);
}

TEST_F(DocumentPictures, DamagedContentsGiveEmptyPictures)
{
    const Bytes gif = encodeGif(twoFrames());
    const Bytes jpeg = encodeJpeg(quarters(), 80);
    auto cut = [](const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + std::ptrdiff_t(n)); };
    struct Case {
        const char* name;
        Bytes content;
    };
    const std::vector<Case> cases = {
        {"gif signature only", cut(gif, 6)},
        {"gif screen only", cut(gif, 13)},
        {"gif cut in the first frame", cut(gif, gif.size() / 3)},
        {"gif cut in the second frame", cut(gif, gif.size() - 6)},
        {"jpeg markers only", cut(jpeg, 2)},
        {"jpeg header only", cut(jpeg, 20)},
        {"jpeg cut in the scan", cut(jpeg, jpeg.size() / 2)},
        {"jpeg without end", cut(jpeg, jpeg.size() - 2)},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        // As a picture object's content in a document file.
        TXBKset set(services);
        TXBKoggetto* picture = pictureInFile(set, c.content, 0, std::int32_t(c.content.size()));
        picture->Record().Picture().SetWidth(77);
        const auto shown = picture->GetPicture();
        ASSERT_NE(shown, nullptr) << c.name;
        EXPECT_TRUE(shown->Empty()) << c.name;
        EXPECT_EQ(picture->Record().Picture().Width(), 0) << c.name;
        EXPECT_TRUE(picture->PictureOpaque()) << c.name;
        EXPECT_FALSE(picture->SaveAsBitmap((dir / "x.bmp").string())) << c.name;

        // As a file loaded by name, and as a file added to a document.
        const std::string file = write(std::string("cut") + (c.name[0] == 'g' ? ".gif" : ".jpg"), c.content);
        TXBKpicture loaded;
        loaded.SetImageNameL(file);
        EXPECT_TRUE(loaded.Empty()) << c.name;
        EXPECT_EQ(set.AddImageFile(file), nullptr) << c.name;
    }
    EXPECT_TRUE(boxes.calls().empty());

    // A record pointing past the end of the file: told as the read it is,
    // and an empty picture.
    TXBKset set(services);
    TXBKoggetto* outside = pictureInFile(set, gif, 10, std::int32_t(gif.size()));
    const auto shown = outside->GetPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Empty());
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "Errore nella lettura file: libro.xbk");
    EXPECT_TRUE(outside->ExternalFile().empty());
    // Nothing was left behind in the temporary folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(set.GetTempDir()), fs::directory_iterator()), 0);
}

TEST_F(DocumentPictures, ContentGoesToFilesWhereverItIs)
{
    const Bytes bytes = encodeGif(twoFrames());
    TXBKset set(services);
    TXBKoggetto* inFile = pictureInFile(set, bytes, 0, std::int32_t(bytes.size()));
    // A backslash separates folders; missing folders are made.
    const std::string target = (dir / "a").string() + "\\b\\c.gif";
    ASSERT_TRUE(inFile->SaveContentToFile(target));
    EXPECT_EQ(readFileBytes(dir / "a" / "b" / "c.gif"), bytes);

    // Extracted: the external file holds it, and saving it onto itself keeps it.
    const std::string extracted = inFile->ExtractContent();
    ASSERT_FALSE(extracted.empty());
    EXPECT_FALSE(inFile->HasMainContent());
    EXPECT_EQ(inFile->ExtractContent(), extracted);
    EXPECT_TRUE(inFile->SaveContentToFile(extracted));
    EXPECT_EQ(readFileBytes(extracted), bytes);
    ASSERT_TRUE(inFile->SaveContentToFile((dir / "d.gif").string()));
    EXPECT_EQ(readFileBytes(dir / "d.gif"), bytes);

    // Stored names never leave the temporary folder.
    TXBKoggetto* sly = pictureInFile(set, bytes, 0, std::int32_t(bytes.size()));
    sly->Record().Picture().SetFileName("..\\..\\evil.gif");
    const std::string safe = sly->ExtractContent();
    EXPECT_TRUE(set.IsInTempDir(safe));
    EXPECT_EQ(fs::path(safe).filename(), "evil.gif");
    sly->Record().Picture().SetFileName("..");
    sly->SetMainContent(bytes);
    EXPECT_EQ(sly->ExtractContent(), "");
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(sly->HasMainContent());   // kept when it could not be written
}

TEST_F(DocumentPictures, AddedBitmapSurvivesSavingAndLoading)
{
    const std::string bmp = write("Vista.bmp", encodeBmp(quarters()));
    const fs::path file = dir / "libro.xbk";
    {
        TXBKset set(services);
        set.New();
        TXBKoggetto* picture = set.AddImageFile(bmp);
        ASSERT_NE(picture, nullptr);
        // Shown before saving: the bytes are saved from the extracted file.
        ASSERT_EQ(picture->GetPicture()->Width(), 40);
        ASSERT_TRUE(set.SaveToFile(file)) << ::testing::PrintToString(set.ErrorList());
    }
    TXBKset set(services);
    ASSERT_TRUE(set.LoadFromFile(file));
    TXBKoggetto* picture = set.GetObject(immagine, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->State(), PictureStates::Gif);
    EXPECT_EQ(picture->GetFileName(), "Vista.gif");
    EXPECT_TRUE(picture->MainContentInFile());
    const auto shown = picture->GetPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Graphic().isGif());
    EXPECT_EQ(shown->Width(), 40);
    EXPECT_EQ(shown->Height(), 30);
    EXPECT_EQ(shown->Graphic().frames().at(0).image.pixel(0, 29), rgba(0, 0, 255));
    EXPECT_TRUE(boxes.calls().empty());
}

TEST(ExampleBook, ItsPictureDecodes)
{
    const fs::path example = test::exampleBook();
    TXBKset set;
    MessageBoxRecorder& boxes = *test::recordBoxes(set);
    ASSERT_TRUE(set.LoadFromFile(example));
    TXBKoggetto* picture = set.GetObject(immagine, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetName(), "Logo");
    EXPECT_EQ(picture->GetFileName(), "logo.gif");
    const auto shown = picture->GetPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Graphic().isGif());
    EXPECT_EQ(shown->Width(), 48);
    EXPECT_EQ(shown->Height(), 32);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(DocumentPictures, ReplaceContentTakesTheOtherPictureInPlace)
{
    TXBKset set(services);
    set.SetSaveCounter(7);
    TXBKoggetto* logo = set.NewImageFromFile(write("Logo.gif", encodeGif(twoFrames())), false, 4, 3).Register();
    logo->SetName("Logo");
    const std::int32_t index = logo->Index();
    ASSERT_NE(logo->GetPicture(), nullptr);   // cached, content extracted
    NewPictureObject other = set.NewImageFromFile(write("q.bmp", encodeBmp(quarters())), false, 40, 30);
    ASSERT_TRUE(other.made);

    std::vector<std::string> steps;
    const auto backup = [&](TXBKoggetto& object, const std::string& caption) {
        EXPECT_EQ(&object, logo);
        steps.push_back(caption);
    };
    ASSERT_TRUE(ReplaceContent(*logo, std::move(other.made), backup));
    EXPECT_EQ(steps, std::vector<std::string>{"Modifica immagine Logo"});
    EXPECT_EQ(logo->Index(), index);
    EXPECT_EQ(set.GetObject(immagine, index), logo);
    EXPECT_EQ(logo->GetChangeStamp(), 7);
    EXPECT_EQ(set.CachedPicture(*logo), nullptr);
    const auto picture = logo->GetPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 40);

    // Unregistered: no undo step. Another kind: the box, nothing changed.
    auto loose = std::make_unique<TXBKoggetto>(&set);
    ASSERT_TRUE(loose->SetType(immagine) == nullptr);
    NewPictureObject gif = set.NewImageFromFile(write("b.gif", encodeGif(twoFrames())), false, 4, 3);
    ASSERT_TRUE(gif.get());
    ASSERT_TRUE(ReplaceContent(*loose, *gif.get(), backup));
    EXPECT_EQ(steps.size(), 1u);
    auto page = std::make_unique<TXBKoggetto>(&set);
    ASSERT_TRUE(page->SetType(testoHtml) == nullptr);
    EXPECT_FALSE(ReplaceContent(*page, *logo, backup));
    EXPECT_EQ(boxes.texts().back(), "ReplaceContent called improperly...");
}
