// A box's page text in and out, its background stream, and copy and paste
// between two documents through the real clipboard (offscreen).
#include "convert/TXBKtoTxt.h"
#include "editor/DocumentStyles.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/Markup.h"
#include "editor/qt/TOzClipboard.h"
#include "editor/qt/TXBKbox.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/qt/WeakView.h"
#include "platform/qt/PictureImage.h"
#include "tests/editor_qt/BoxPageStandIn.h"
#include "tests/support/MetafileFixtures.h"
#include "tests/editor_qt/TextPlaces.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstdio>

using namespace kq;
using kq::testing::at;
using kq::testing::BoxPageStandIn;
using kq::testing::FrameSetRecorder;

namespace {

// Formats a reference as the eight digits the markup carries after "<$". The ninth byte of the
// buffer holds the ending zero, and the cast gives negative numbers their bit pattern, so -1
// becomes FFFFFFFF.
std::string hex8(std::int32_t v)
{
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(v));
    return buf;
}

// Counts what the box asks of its frame set instead of acting on it. With imageToGive left null an
// image request is answered with no object, which is how the tests tell a refused bitmap from an
// inserted one.
struct ClipFrameSet : FrameSetRecorder {
    bool WrapperMode() const override { return wrapper; }
    void DoImageFromClip(QWidget*, TXBKoggetto*& object) override
    {
        ++imageRequests;
        object = imageToGive;
    }
    void DoAddStyle() override { ++addedStyles; }
    bool wrapper = false;
    int imageRequests = 0;
    int addedStyles = 0;
    TXBKoggetto* imageToGive = nullptr;
};

// The view of an embedded object: a small widget in the page's registry.
class StandInView : public QWidget, public EmbeddedObject {
public:
    StandInView(QWidget* parent, TXBKoggetto& object) : QWidget(parent), m_object(&object) {}
    std::int32_t InlineIndex() const override { return index; }
    InlineExtent GetInlineExtent(bool) const override { return {16, 16}; }
    TXBKoggetto* Object() const override { return m_object; }
    // Stays -1 until the control factory has registered the view and copied its place in the
    // registry back here.
    std::int32_t index = -1;

private:
    TXBKoggetto* m_object;
};

class Page : public BoxPageStandIn {
public:
    Page() : BoxPageStandIn(400, 300) {}
    TXBKtesto* WorkingPage() const override { return working; }
    // Turns the index found in a paragraph into its view. An index outside the registry gives
    // null, and so does a registered widget that is no embedded object, so callers have to check
    // the result.
    EmbeddedObject* ObjectOfControl(std::int32_t index) override
    {
        if (index < 0 || std::size_t(index) >= registry.size())
            return nullptr;
        return dynamic_cast<EmbeddedObject*>(registry[std::size_t(index)]);
    }
    // The interface is const but hands out a pointer that can be written through; the cast lets
    // the box raise events that change the counters.
    FrameSetEvents* FrameSet() const override { return const_cast<ClipFrameSet*>(&events); }
    TXBKtesto* working = nullptr;
    ClipFrameSet events;
};

// Answers the document's questions about a view. The extent repeats the 16 by 16 of StandInView,
// so both ways of asking for an object's size agree.
class Services : public ViewServices {
public:
    ViewExtent Extent(QObject*) const override { return {16, 16}; }
    std::int32_t InlineIndex(QObject* view) const override
    {
        auto* v = dynamic_cast<StandInView*>(view);
        return v ? v->index : -1;
    }
    bool HiddenWhenReadOnly(QObject*, bool) const override { return false; }
    PrintClass PrintViewClass(QObject*) const override { return PrintClass::Other; }
    void StoreToObject(QObject*) const override {}
};

std::shared_ptr<const DocumentServices> servicesWith(std::shared_ptr<MessageBoxRecorder> boxes)
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::move(boxes);
    services->views.RegisterViewServices(std::make_shared<Services>());
    // The three kinds share one factory. It makes a view only for a Page, and an empty handle for
    // other owners. The view is a Qt child of the page, which deletes it, and it gets its index
    // from the registration, so that has to come before the handle is returned.
    for (std::uint8_t kind : {immagineNew, tabellaHtml, shortObj})
        services->views.RegisterControlFactory(kind, [](TXBKoggetto& object, QObject* owner) -> ViewHandle {
            auto* page = dynamic_cast<Page*>(owner);
            if (!page)
                return {};
            auto* view = new StandInView(page, object);
            view->index = page->RegisterControl(view);
            return WeakView(view);
        });
    return services;
}

// One document shown in one box.
struct Doc {
    // The recorder is declared, and so made, before the document, because the services given to
    // the document already point to it.
    Doc() : boxes(std::make_shared<MessageBoxRecorder>()), document(servicesWith(boxes))
    {
        document.New();
        page = std::make_unique<TXBKtesto>(&document);
        page->SetInUse();
        view.working = page.get();
        // The box is a Qt child of the view and is deleted with it; the member is a plain pointer.
        // Its measurer, styles and message boxes are members of this same document holder.
        box = new TXBKbox(&view);
        box->SetPage(&view);
        box->SetTextServices({&canvas, &styles, boxes.get()});
    }
    void setText(const std::string& markup)
    {
        MarkupStream stream(markup);
        box->ReadParagraphsPlain(0, &stream, std::nullopt, std::nullopt);
    }
    std::string text() const
    {
        std::string out;
        box->WriteParagraphs(out);
        return out;
    }
    // Puts an image object on the page that refers to a picture by index, or to none with -1 when
    // the argument is null. The page takes ownership and hands back a plain pointer. CreateControl
    // comes last: the factory registers the view then, and the tests write the resulting inline
    // index into their markup.
    TXBKoggetto* addImage(TXBKoggetto* picture)
    {
        auto made = document.MakeObjectOfKind(immagineNew);
        made->SetSet(&document);
        made->SetInUse();
        made->Record().PlacedPicture().SetPicture(picture ? picture->Index() : -1);
        TXBKoggetto* image = page->AdoptObject(std::move(made));
        image->CreateControl(&view);
        return image;
    }
    std::int32_t addStyle(std::string_view name)
    {
        auto style = document.MakeObjectOfKind(stileParagrafo);
        style->SetSet(&document);
        style->Clear();
        style->SetInUse();
        style->SetName(name);
        style->Record().view().setI16(72, 17);
        // The object has been moved away by now, so the index is read through the pointer that
        // Register returns. It is the number the markup writes after "S".
        return TXBKoggetto::Register(std::move(style), -1)->Index();
    }
    TXBKoggetto* addPicture()
    {
        auto picture = document.MakeObjectOfKind(immagine);
        picture->SetSet(&document);
        picture->Clear();
        picture->SetInUse();
        // The bytes are the same on each call. Pictures made in two documents therefore count as
        // equal, which the tests of picture reuse depend on.
        picture->SetMainContent(std::vector<std::uint8_t> {'G', 'I', 'F', '8', '9', 'a', 7});
        return TXBKoggetto::Register(std::move(picture), -1);
    }

    std::shared_ptr<MessageBoxRecorder> boxes;
    TXBKset document;
    std::unique_ptr<TXBKtesto> page;
    Page view;
    TXBKbox* box = nullptr;
    FixedWidthMeasurer canvas {10};
    DocumentStyles styles {document};
};

// There is one clipboard for the whole process, so what one test leaves there is still present
// when the next begins. Each test that reads it puts its own content there first.
QClipboard& systemClipboard() { return *QGuiApplication::clipboard(); }

} // namespace

TEST(BoxStreams, HeaderAndFooterPagesFrameTheBodyThatIsStoredBackAlone)
{
    Doc d;
    auto addPage = [&](const std::string& markup) {
        auto made = d.document.MakeObjectOfKind(testoHtml);
        made->SetSet(&d.document);
        made->SetInUse();
        made->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end() + 1));
        made->Record().Page().SetTextVersion(2);
        return TXBKoggetto::Register(std::move(made), -1);
    };
    const std::string body = "<Z S0 >body one<Z S0 >body two";
    TXBKoggetto* header = addPage("<Z S0 >h1<Z S0 >h2");
    TXBKoggetto* footer = addPage("<Z S0 >f1");
    TXBKoggetto* main = addPage(body);
    // The links go into the page's record before the instance is made, since CreatePageInstance
    // builds the header and footer instances from them.
    main->Record().Page().SetHeaderPage(header->Index());
    main->Record().Page().SetFooterPage(footer->Index());
    std::unique_ptr<TXBKtesto> instance = main->CreatePageInstance(false, 0, nullptr, nullptr);
    ASSERT_NE(instance->HeaderInstance(), nullptr);
    ASSERT_NE(instance->FooterInstance(), nullptr);
    d.view.working = instance.get();
    d.box->LoadPageText(*instance);
    EXPECT_EQ(d.box->HeaderCount, 2);
    EXPECT_EQ(d.box->FooterCount, 1);
    // Two header paragraphs, two of the body and one of the footer make five. The header's have
    // kind 1 and the footer's kind 2, and the caret starts at paragraph 2, the first of the body.
    EXPECT_EQ(d.box->ParagraphList().size(), 5u);
    EXPECT_EQ(d.box->ParagraphList()[0]->kind, 1);
    EXPECT_EQ(d.box->ParagraphList()[4]->kind, 2);
    EXPECT_EQ(d.box->Selection().caret.paragraph, 2);
    EXPECT_EQ(d.box->Selection().caret.character, 0);
    EXPECT_TRUE(d.box->TextLoaded);

    // Saving must leave out the header and footer paragraphs though the box lists them with the
    // body. The same bytes before and after show that, and the single zero at the very end shows
    // that the terminator was not written twice.
    const std::vector<std::uint8_t> before = *instance->MainMemory();
    d.box->SaveTextToPage(*instance);
    EXPECT_EQ(*instance->MainMemory(), before);
    EXPECT_EQ(std::count(before.begin(), before.end(), 0), 1);
    EXPECT_EQ(before.back(), 0);
}

TEST(BoxStreams, VersionOneTextLeavesTheBoxEmptyReadOnlyAndNotLoaded)
{
    Doc d;
    d.page->SetMainContent(std::vector<std::uint8_t> {'<', 'Z', '>', 'x', 0});
    // Only version 1 is wrong with this page. The load reports it, reads no paragraph and locks
    // the box against typing, while TextLoaded stays false to tell this state from a page that is
    // really empty.
    d.page->Record().Page().SetTextVersion(1);
    d.box->LoadPageText(*d.page);
    EXPECT_EQ(d.boxes->texts(), std::vector<std::string> {"baco; testo ver 1 ancora pres in xbkBox!"});
    EXPECT_TRUE(d.box->ParagraphList().empty());
    EXPECT_TRUE(d.box->ReadOnly());
    EXPECT_FALSE(d.box->TextLoaded);
}

TEST(BoxStreams, BackgroundStreamSetsColourAndReusesEqualPictures)
{
    Doc a;
    a.box->BackgroundColour = 0x123456;
    a.box->BackgroundPicture = a.addPicture();
    std::vector<std::uint8_t> withPicture;
    a.box->SaveBackground(withPicture);

    // This document gets its own picture with the same bytes before anything is loaded, so that
    // the later stream has something to be matched with.
    Doc b;
    TXBKoggetto* old = b.addPicture();
    b.box->BackgroundPicture = old;
    // The colour is four bytes, low byte first: 11 22 33 00 gives 0x332211. As the stream ends
    // there it names no picture, and loading it takes the present one away from the box and from
    // the page's record.
    const std::vector<std::uint8_t> colourOnly {0x11, 0x22, 0x33, 0x00};
    b.box->LoadBackground(colourOnly, *b.page);
    EXPECT_EQ(b.box->BackgroundColour, 0x332211);
    EXPECT_EQ(b.box->BackgroundPicture, nullptr);
    EXPECT_EQ(std::as_const(*b.page).Record().Page().BackgroundPicture(), -1);

    const std::int32_t pictures = b.document.ObjectCount(immagine);
    // The box has no picture at this moment, so the match has to be found among the document's
    // objects, not in the box.
    b.box->LoadBackground(withPicture, *b.page);
    EXPECT_EQ(b.box->BackgroundColour, 0x123456);
    EXPECT_EQ(b.box->BackgroundPicture, old); // the same bytes: the picture already there
    EXPECT_EQ(b.document.ObjectCount(immagine), pictures);
    EXPECT_EQ(std::as_const(*b.page).Record().Page().BackgroundPicture(), old->Index());

    // A picture cut short changes nothing.
    std::vector<std::uint8_t> cut = colourOnly;
    // The four colour bytes are whole and differ from the present colour; 96 bytes of the picture
    // part follow. The old colour must survive, so it may be replaced only after the picture has
    // been read.
    cut.insert(cut.end(), withPicture.begin() + 4, withPicture.begin() + 100);
    EXPECT_THROW(b.box->LoadBackground(cut, *b.page), ObjectStreamError);
    EXPECT_EQ(b.box->BackgroundColour, 0x123456);
    EXPECT_EQ(b.box->BackgroundPicture, old);
    EXPECT_EQ(b.document.ObjectCount(immagine), pictures);
}

TEST(BoxClipboard, TextLinkStyleAndImageMoveBetweenDocuments)
{
    Doc a;
    // IsContainedIn returns the reference by which the page's markup names the link.
    const std::int32_t link = a.document.NewInternetLink("http://example.org/").release()->IsContainedIn(a.page.get());
    const std::int32_t style = a.addStyle("Nota");
    TXBKoggetto* image = a.addImage(a.addPicture());
    // The link runs from "<$" with its digits to "<%>" and covers "cd". The image follows as
    // "<$FF" with the last six digits of its inline index: index 0 gives "<$FF000000>". It counts
    // as one character, so the selection ends at 5.
    a.setText("<Z S" + std::to_string(style) + " >ab<$" + hex8(link) + ">cd<%><$FF" +
              hex8(image->GetInlineIndex()).substr(2) + ">");
    a.box->SetSelection(at(0, 0), at(0, 5));
    a.box->CopyToClipboard();
    const QMimeData* data = systemClipboard().mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("application/x-quil30-objects"));
    EXPECT_TRUE(data->hasFormat("text/rtf"));
    EXPECT_TRUE(data->hasText());
    // Compared only up to "abcd", since a fifth character follows for the image.
    EXPECT_EQ(data->text().left(4), "abcd");

    Doc b;
    b.setText("<Z S0 >XY");
    b.box->SetSelection(at(0, 1), at(0, 1));
    const std::int32_t pictures = b.document.ObjectCount(immagine);
    b.box->PasteFromClipboard();
    ASSERT_EQ(b.page->PageLocalObjects().size(), 1u);
    EXPECT_NE(b.text().find("<$6f000000>"), std::string::npos) << b.text();
    EXPECT_EQ(b.view.events.addedStyles, 1);
    EXPECT_EQ(b.document.ObjectCount(immagine), pictures + 1);
    EXPECT_EQ(b.box->ParagraphList().size(), 1u);
    // X, the five pasted characters and Y make seven. The selection from 1 to 6 covers just what
    // was pasted.
    EXPECT_EQ(b.box->ParagraphList()[0]->text.size(), 7u);
    EXPECT_EQ(b.box->Selection().start.character, 1);
    EXPECT_EQ(b.box->Selection().end.character, 6);
    EXPECT_TRUE(b.boxes->calls().empty());

    // The second paste finds the style and the picture already there: neither count moves, while
    // the page gains another local object.
    b.box->SetSelection(at(0, 0), at(0, 0));
    b.box->PasteFromClipboard();
    EXPECT_EQ(b.view.events.addedStyles, 1);
    EXPECT_EQ(b.document.ObjectCount(immagine), pictures + 1);
    EXPECT_EQ(b.page->PageLocalObjects().size(), 2u);
    EXPECT_TRUE(b.boxes->calls().empty());
}

// A converter whose clipboard import gives a stream made beforehand.
class StreamConverter : public TXBKtoTxt {
public:
    StreamConverter(MessageBoxes& boxes, std::string stream) : TXBKtoTxt(boxes), m_stream(std::move(stream)) {}
    // The clipboard text is disregarded and the prepared stream appended, so that a test decides
    // exactly what the converter hands to the reader.
    void ImportClipboard(std::string_view, std::string& dest, std::int32_t, bool) override { dest += m_stream; }

private:
    std::string m_stream;
};

TEST(BoxClipboard, ConvertedPasteGoesThroughTheStreamReaderAndRaisesAddStyle)
{
    Doc a;
    const std::int32_t style = a.addStyle("Nota");
    a.setText("<Z S" + std::to_string(style) + " >abcd");
    a.box->SetSelection(at(0, 0), at(0, 4));
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(a.box->GetTextAttributes()->SaveSelection(saved, 0).written);

    Doc b;
    b.setText("<Z S0 >XY");
    b.box->SetSelection(at(0, 1), at(0, 1));
    b.box->GetTextAttributes()->PasteConverted(
        "ignored", std::make_unique<StreamConverter>(*b.boxes, std::string(saved.begin(), saved.end())));
    // The stream carries its style along, so the one AddStyle event shows that it was read as a
    // selection stream and not inserted as characters.
    EXPECT_EQ(b.box->ParagraphList()[0]->text, "XabcdY");
    EXPECT_EQ(b.view.events.addedStyles, 1);
}

TEST(BoxClipboard, WrapperCopiesTextOnly)
{
    Doc a;
    // In wrapper mode the same copy offers neither the object stream nor RTF, only the plain text.
    a.view.events.wrapper = true;
    a.setText("<Z S0 >hello");
    a.box->SetSelection(at(0, 0), at(0, 5));
    a.box->CopyToClipboard();
    const QMimeData* data = systemClipboard().mimeData();
    EXPECT_FALSE(data->hasFormat("application/x-quil30-objects"));
    EXPECT_FALSE(data->hasFormat("text/rtf"));
    EXPECT_EQ(data->text(), "hello");
}

TEST(BoxClipboard, PasteOrderAndRefusals)
{
    Doc a;
    a.setText("<Z S0 >stream");
    std::vector<std::uint8_t> stream;
    a.box->SetSelection(at(0, 0), at(0, 6));
    a.box->SaveSelection(stream, kSaveComplete);

    struct Case {
        const char* name;
        bool objects;
        std::int32_t version;
        bool text;
        bool image;
        const char* expected;
        int imageRequests;
        // The defaults let a case name just what sets it apart from the simple ones.
        bool giveImage = false;
        const char* rtf = nullptr;
        bool wrapper = false;
    };
    const char* rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;}{\\b rtf}}";
    // The order is objects, RTF, then text or bitmap. A stream of an unknown version ends the
    // paste at once even with text at hand, whereas empty RTF passes on to the text. The image
    // request count shows whether the bitmap was reached at all.
    for (const Case& c : {Case {"objects win over text", true, 1, true, false, "streamXY", 0},
                          Case {"version 2 pastes nothing", true, 2, true, false, "XY", 0},
                          Case {"text alone", false, 0, true, false, "textXY", 0},
                          Case {"bitmap alone, no image object", false, 0, false, true, "XY", 1},
                          Case {"bitmap alone, an image object", false, 0, false, true, " XY", 1, true},
                          Case {"objects win over RTF", true, 1, true, false, "streamXY", 0, false, rtf},
                          Case {"RTF wins over text", false, 0, true, false, "rtfXY", 0, false, rtf},
                          Case {"RTF wins over a bitmap", false, 0, false, true, "rtfXY", 0, false, rtf},
                          Case {"empty RTF leaves it to the text", false, 0, true, false, "textXY", 0, false, ""},
                          Case {"the wrapper takes only text", false, 0, true, false, "textXY", 0, false, rtf, true}}) {
        // The clipboard takes ownership in setMimeData, so the object is made with new and not
        // deleted here.
        auto* data = new QMimeData;
        if (c.objects) {
            std::vector<std::uint8_t> bytes = stream;
            // The stream opens with its version, low byte first, so changing the first byte is
            // enough to make it version 2.
            bytes[0] = std::uint8_t(c.version);
            data->setData("application/x-quil30-objects", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                                     qsizetype(bytes.size())));
        }
        if (c.text)
            data->setText("text");
        // Tests the pointer and not the length: the case with "" must still offer the RTF format,
        // only without content.
        if (c.rtf)
            data->setData("text/rtf", QByteArray(c.rtf));
        if (c.image) {
            QImage image(4, 4, QImage::Format_ARGB32);
            image.fill(Qt::red);
            data->setImageData(image);
        }
        systemClipboard().setMimeData(data);
        // A new document for each case, so that the counts and the text start afresh.
        Doc b;
        b.setText("<Z S0 >XY");
        b.box->SetSelection(at(0, 0), at(0, 0));
        if (c.giveImage)
            b.view.events.imageToGive = b.addPicture();
        b.view.events.wrapper = c.wrapper;
        b.box->PasteFromClipboard();
        EXPECT_EQ(b.box->ParagraphList()[0]->text, c.expected) << c.name << " " << b.text();
        if (c.giveImage) {
            // The image stands in the text as one space, hence " XY", and its view is found at
            // character 0. A picture count of 1 shows that the object refers to the picture it was
            // given and not to a copy.
            const EmbeddedObject* inserted = b.box->ParagraphList()[0]->ObjectAt(0);
            ASSERT_NE(inserted, nullptr);
            EXPECT_EQ(inserted->Object()->Record().PlacedPicture().Picture(), b.view.events.imageToGive->Index());
            EXPECT_EQ(b.document.ObjectCount(immagine), 1);
        }
        EXPECT_EQ(b.view.events.imageRequests, c.imageRequests) << c.name;
        EXPECT_TRUE(b.boxes->calls().empty()) << c.name;
    }
}

TEST(BoxClipboard, DamagedStreamShowsOneMessageAndChangesNothing)
{
    Doc a;
    a.setText("<Z S0 >stream<Z S0 >two");
    std::vector<std::uint8_t> stream;
    a.box->SetSelection(at(0, 0), at(1, 2));
    a.box->SaveSelection(stream, kSaveComplete);
    ASSERT_FALSE(stream.empty());
    // One byte less is enough to spoil the stream, and the loss shows up only at its end, after
    // everything else could be read.
    stream.pop_back();
    Doc b;
    b.setText("<Z S0 >XY");
    // "X" is selected, so a good paste would replace it. It has to be still there afterwards: the
    // selection may not be deleted before the stream has proved whole.
    b.box->SetSelection(at(0, 0), at(0, 1));
    EXPECT_FALSE(b.box->PasteStream(stream, "Inserimento da Cartella appunti", false));
    EXPECT_EQ(b.boxes->texts(), std::vector<std::string> {"Errore leggendo dati da stream!"});
    EXPECT_EQ(b.text(), "<Z S0 >XY");
    // The failure must also give up the lock taken for the paste, or the box would stay locked.
    EXPECT_FALSE(b.box->Locked());
}

TEST(OzClipboard, WriterSetsEverythingOnceOrNothing)
{
    TOzClipboard& clipboard = OzClipboard();
    ASSERT_TRUE(clipboard.Available());
    {
        TOzClipboard::Writer writer(clipboard);
        writer.SetText("first");
        writer.Commit();
    }
    EXPECT_EQ(clipboard.GetText(), "first");
    try {
        TOzClipboard::Writer writer(clipboard);
        writer.SetText("second");
        writer.SetStream(ClipFormat::Objects, {1, 0, 0, 0});
        // Leaves the block before Commit. The writer is destroyed while the exception passes, and
        // neither the text nor the stream it had collected may reach the clipboard.
        throw std::runtime_error("copy failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(clipboard.GetText(), "first");
    EXPECT_FALSE(clipboard.HasFormat(ClipFormat::Objects));
    // Characters Windows-1252 lacks become "?"; those it has come back.
    systemClipboard().setText(QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD"));
    // In Windows-1252 the e with acute accent is E9 and the euro sign 80; the Chinese character
    // has no place there and gives the "?".
    EXPECT_EQ(clipboard.GetText(), "caf\xE9 \x80 ?");
    EXPECT_THROW(clipboard.GetPicture(), InvalidClipboardFormat);
    EXPECT_THROW(clipboard.GetPictureAs(ClipFormat::EnhancedMetafile), InvalidClipboardFormat);
}

TEST(OzClipboard, PicturesAsBitmapAndMetafile)
{
    TOzClipboard& clipboard = OzClipboard();
    // A placeable metafile header for 2 x 1 inches, then the metafile header.
    std::vector<std::uint8_t> wmf {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x60, 0x00, 0x60, 0x00,
                                   0, 0, 0, 0, 0, 0, 1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    {
        TOzClipboard::Writer writer(clipboard);
        writer.SetImage(image);
        writer.SetStream(ClipFormat::Metafile, wmf);
        writer.Commit();
    }
    EXPECT_TRUE(clipboard.HasFormat(ClipFormat::Bitmap));
    EXPECT_TRUE(clipboard.HasFormat(ClipFormat::Metafile));
    EXPECT_FALSE(clipboard.HasFormat(ClipFormat::EnhancedMetafile));
    // With both formats present the plain request gives the bitmap; the metafile has to be asked
    // for by its format.
    const Picture bitmap = clipboard.GetPicture();
    EXPECT_EQ(bitmap.format(), PictureFormat::Bitmap);
    EXPECT_EQ(bitmap.width(), 3);
    EXPECT_EQ(bitmap.height(), 2);
    const Picture metafile = clipboard.GetPictureAs(ClipFormat::Metafile);
    EXPECT_EQ(metafile.format(), PictureFormat::Metafile);
    // The header's 2 inches come out as 192 pixels, 96 to the inch.
    EXPECT_EQ(metafile.width(), 192);
    EXPECT_THROW(clipboard.GetPictureAs(ClipFormat::EnhancedMetafile), InvalidClipboardFormat);
}

TEST(OzClipboard, MetafilesOfBothFormatsDraw)
{
    TOzClipboard& clipboard = OzClipboard();
    // The two metafiles differ in colour and size, red at 100 by 100 and blue at 40 by 20, so that
    // giving one in place of the other would show.
    test::WmfWriter w;
    w.window(0, 0, 100, 100).brush(0, test::colorRef(255, 0, 0)).select(0).rectangle(0, 0, 100, 100);
    test::EmfWriter e;
    e.brush(1, 0, test::colorRef(0, 0, 255)).select(1).rectangle(0, 0, 40, 20);
    {
        TOzClipboard::Writer writer(clipboard);
        writer.SetStream(ClipFormat::Metafile, w.bytes(0, 0, 100, 100, 96));
        writer.SetStream(ClipFormat::EnhancedMetafile, e.bytes(40, 20));
        writer.Commit();
    }
    const QImage wmf = PictureImage(clipboard.GetPictureAs(ClipFormat::Metafile)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(wmf.size(), QSize(100, 100));
    // Read in the middle of the rectangle, away from any outline at its edge.
    EXPECT_EQ(wmf.pixel(50, 50), qRgb(255, 0, 0));
    const QImage emf =
        PictureImage(clipboard.GetPictureAs(ClipFormat::EnhancedMetafile)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(emf.size(), QSize(40, 20));
    EXPECT_EQ(emf.pixel(20, 10), qRgb(0, 0, 255));
    // Neither is a picture of the plain kind.
    EXPECT_THROW(clipboard.GetPicture(), InvalidClipboardFormat);
}

TEST(BoxClipboard, AFailingCopyLeavesBoxCursorAndClipboardAsTheyWere)
{
    Doc a;
    // The image has no picture, but its content is marked as lying in a file. Copying has to fetch
    // that content and fails there, in the middle of the work.
    TXBKoggetto* image = a.addImage(nullptr);
    image->SetMainContentInFile(); // in a document file this document does not have
    a.setText("<Z S0 >x<$FF" + hex8(image->GetInlineIndex()).substr(2) + ">");
    systemClipboard().setText("before");
    a.box->SetSelection(at(0, 0), at(0, 2));
    // The exception goes on to the caller. On its way the box must be unlocked and the override
    // cursor taken back, as Qt keeps that cursor until it is restored, and the clipboard still
    // holds "before".
    EXPECT_THROW(a.box->CopyToClipboard(), ContentReadError);
    EXPECT_FALSE(a.box->Locked());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(systemClipboard().text(), "before");
    EXPECT_FALSE(systemClipboard().mimeData()->hasFormat("application/x-quil30-objects"));
}
