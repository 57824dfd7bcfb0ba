// The multimedia dialog: a new audio object's record, the media type by
// the file's extension, a custom instance's values and previews, and a
// library prototype copied into the document at OK.
#include "writer/dialogs/objects/TFmultimedia.h"

#include "components/qt/TOzPropList.h"
#include "components/qt/TOzSpinEdit.h"
#include "components/u3propList.h"
#include "editor/qt/EditorPageViews.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/XBKpictureDisplay.h"
#include "editor/qt/TInsiemeCornici.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <cstring>

#include <gtest/gtest.h>

namespace kq {
namespace {

// Covers a dialog that creates or edits a multimedia object, either a plain media file or an
// instance of a custom prototype with named properties. The helpers build objects and prototype
// content by hand, and Open() gives the dialog a document, a library and a file chooser that
// answers from the fixture. After OK a test takes the new object with TakeMadeObject(), or reads
// the edited instance back from the document. This function makes new services on each call, so
// the document and the library record their messages apart.
std::shared_ptr<DocumentServices> TFmultimediaServices()
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::make_shared<MessageBoxRecorder>();
    InstallEditorPageViews(*services);
    return services;
}

TXBKoggetto* addTFmultimedia(TXBKset& set, std::uint8_t kind, std::uint8_t state)
{
    auto object = std::make_unique<TXBKoggetto>(&set);
    (void)object->SetType(kind);
    object->Clear();
    // The in-use mark and the state are set after Clear(), so they hold whatever it resets.
    object->SetInUse();
    object->SetState(state);
    return TXBKoggetto::Register(std::move(object));
}

// Builds a prototype's content: four bytes of length, the references, then the property
// definitions as a stream of names and types.
std::vector<std::uint8_t> prototypeContent(std::initializer_list<std::int32_t> refs, std::vector<std::string> defs)
{
    std::vector<std::uint8_t> out(4);
    // The length counts bytes, not references. With one reference it is 4 and the definitions
    // begin at offset 8; with none it is 0 and they begin at offset 4.
    const std::int32_t n = std::int32_t(refs.size() * 4);
    std::memcpy(out.data(), &n, 4);
    for (std::int32_t r : refs) {
        out.resize(out.size() + 4);
        std::memcpy(out.data() + out.size() - 4, &r, 4);
    }
    const std::vector<std::uint8_t> d = writePropListStream(defs);
    out.insert(out.end(), d.begin(), d.end());
    return out;
}

struct Multimedia : ::testing::Test {
    Multimedia()
    {
        doc.New();
        library.New();
    }
    // Without an object the dialog inserts a new one; with one it edits that object. The page is
    // only a wish, since a custom instance opens on its own page whatever is asked for.
    std::unique_ptr<TFmultimedia> Open(TFmultimedia::Page page, TXBKoggetto* edit = nullptr)
    {
        MultimediaHost host;
        host.document = &doc;
        host.library = &library;
        host.customOffered = true;
        // Reads the chosen object at the time of the call, so a test can set it before it presses
        // the file button.
        host.chooseFile = [this](QWidget*) { return chosen; };
        auto dialog = std::make_unique<TFmultimedia>(services, std::move(host), nullptr);
        dialog->SetStartPage(page);
        dialog->EditObject = edit;
        dialog->show();
        return dialog;
    }

    // Declared ahead of both document sets, so the temporary settings are in place before they are
    // built and last until they are gone.
    test::TempConfig config;
    TXBKset doc {TFmultimediaServices()};
    TXBKset library {TFmultimediaServices()};
    test::ScriptedDialogServices services;
    TXBKoggetto* chosen = nullptr;
};

TEST_F(Multimedia, NewAudioWithButtonsStoresEndlessLoops)
{
    auto dialog = Open(TFmultimedia::kMedia);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Inserisci oggetto multimediale"));
    EXPECT_TRUE(dialog->RBaudio->isChecked());
    EXPECT_TRUE(dialog->RBpulsanti->isChecked());
    dialog->CInfiniti->setChecked(false);
    // Three loops are asked for and endless is switched off, but with the buttons chosen the
    // record must hold endless loops all the same.
    dialog->Eloop->SetValue(3);
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    // Ownership passes to the test; the caller decides where the new object goes.
    std::unique_ptr<TXBKoggetto> made = dialog->TakeMadeObject();
    ASSERT_NE(made, nullptr);
    // as_const picks the read-only view. The fields are checked by byte offset, so a change in the
    // stored layout is noticed even if reading and writing through accessors still agree.
    const ConstObjectRecordView r = std::as_const(*made).Record().view();
    EXPECT_EQ(made->Kind(), multiMedia);
    EXPECT_EQ(r.u8(4), 1);
    EXPECT_EQ(r.u8(25), 0);
    EXPECT_EQ(r.i16(27), -1);
    EXPECT_EQ(r.i32(21), -1);
    EXPECT_EQ(r.i16(33), 100);
    EXPECT_EQ(r.i16(35), 100);
}

TEST_F(Multimedia, TheFilesExtensionChoosesTheType)
{
    for (const auto& [name, audio] : {std::pair{"intro.mid", true}, std::pair{"clip.avi", false}}) {
        chosen = addTFmultimedia(doc, genLink, 4);
        chosen->SetName(name);
        auto dialog = Open(TFmultimedia::kMedia);
        // This click calls the host's chooser. The extension of the returned object's name then
        // sets the type, and the size fields appear for video only.
        dialog->Bname->click();
        EXPECT_EQ(dialog->RBaudio->isChecked(), audio) << name;
        EXPECT_EQ(dialog->SizePanel->isVisible(), !audio) << name;
        EXPECT_EQ(dialog->Bname->text().toStdString(), name);
    }
    // The 40 characters become 32: the first three, three dots and the last 26, so the extension
    // stays readable.
    EXPECT_EQ(TFmultimedia::ShortName("abcdefghijklmnopqrstuvwxyz0123456789.avi"), "abc...opqrstuvwxyz0123456789.avi");
}

TEST_F(Multimedia, CustomInstanceShowsOnlyItsPageAndRewritesItsValues)
{
    TXBKoggetto* prototype = addTFmultimedia(doc, custom, 2);
    prototype->SetName("lettore");
    prototype->SetMainContent(prototypeContent({}, {"Titolo", "1"}));
    TXBKoggetto* instance = addTFmultimedia(doc, multiMedia, 6);
    auto m = instance->Record().Multimedia();
    // An instance refers to its prototype in the field where a plain object refers to its media
    // file. This is how the dialog recognises a custom one.
    m.SetMedia(prototype->GetRef());
    m.SetWidth(40);
    m.SetHeight(30);
    // The instance stores names with values, the prototype names with types. The names differ in
    // case here and must still be matched.
    instance->SetMainContent(writePropListStream(std::vector<std::string>{"titolo", "Ciao"}));
    auto dialog = Open(TFmultimedia::kMedia, instance);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Proprietà oggetto multimediale"));
    EXPECT_EQ(dialog->PageControl1->currentIndex(), TFmultimedia::kCustom);
    EXPECT_FALSE(dialog->PageControl1->isTabVisible(TFmultimedia::kMedia));
    EXPECT_EQ(dialog->EDimX->Value(), 40);
    ASSERT_EQ(dialog->OzPropList1->Count(), 1);
    EXPECT_EQ(dialog->OzPropList1->Row(0).value, "Ciao");
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    const PropListLines lines = readPropListStream(instance->ReadMainContent());
    // Counts lines, not properties: one property takes two, its name and its value.
    EXPECT_EQ(lines.count, 2);
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"titolo", "Ciao"}));
}

TEST_F(Multimedia, CustomPreviewShowsThePictureOrThePageOfTheProperty)
{
    const std::filesystem::path gif = config.folder() / "punto.gif";
    writeFileAtomically(gif, encodeGif(gifFromRgba(RgbaImage(6, 5, 0x20FF40u))));
    TXBKoggetto* picture = doc.NewImageFromFile(gif.string(), false, 6, 5).Register();
    // A page placed before the wanted one, so that a preview which simply shows an earlier page
    // does not pass.
    views::addPage(doc, views::pageMarkup("Copertina"));
    const TXBKoggetto* page = views::addPage(doc, views::pageMarkup("Pagina mostrata"));
    TXBKoggetto* prototype = addTFmultimedia(doc, custom, 2);
    // Type 6 is a property that holds a page and type 7 one that holds a picture. The instance
    // below gives their values as references written in decimal.
    prototype->SetMainContent(prototypeContent({}, {"Pagina", "6", "Immagine", "7"}));
    TXBKoggetto* instance = addTFmultimedia(doc, multiMedia, 6);
    instance->Record().Multimedia().SetMedia(prototype->GetRef());
    instance->SetMainContent(writePropListStream(std::vector<std::string>{
        "pagina", std::to_string(page->GetRef()), "immagine", std::to_string(picture->GetRef())}));
    auto dialog = Open(TFmultimedia::kMedia, instance);
    ASSERT_EQ(dialog->OzPropList1->Count(), 2);
    // Finds a row by its type, so the test does not depend on the order in which the list shows
    // the properties.
    const auto rowOf = [&](int type) {
        for (int i = 0; i < dialog->OzPropList1->Count(); ++i)
            if (dialog->OzPropList1->Row(i).type == type)
                return i;
        return -1;
    };
    ASSERT_TRUE(dialog->CBante->isChecked());
    // Making a row current is what changes the preview. Each type has its own preview widget, and
    // the other one must be hidden.
    dialog->OzPropList1->SetCurrentRow(rowOf(7));
    EXPECT_TRUE(dialog->ImagePreview->isVisible());
    ASSERT_TRUE(dialog->ImagePreview->ShownPicture());
    // The picture is 6 wide and 5 high, so the width shows that it is the imported one.
    EXPECT_EQ(dialog->ImagePreview->ShownPicture()->Width(), 6);
    EXPECT_FALSE(dialog->PagePreview->isVisible());
    dialog->OzPropList1->SetCurrentRow(rowOf(6));
    EXPECT_TRUE(dialog->PagePreview->isVisible());
    EXPECT_EQ(dialog->PagePreview->MainPageNumber(), page->Index());
    EXPECT_FALSE(dialog->ImagePreview->isVisible());
    // Without "Anteprima" the area stays empty.
    dialog->CBante->setChecked(false);
    dialog->OzPropList1->SetCurrentRow(rowOf(7));
    EXPECT_FALSE(dialog->ImagePreview->isVisible());
    EXPECT_FALSE(dialog->PagePreview->isVisible());
    dialog->reject();
}

TEST_F(Multimedia, LibraryPrototypeIsCopiedInAtOk)
{
    // The file and the prototype that refers to it exist only in the library. The document has
    // neither until OK.
    TXBKoggetto* file = addTFmultimedia(library, genLink, 4);
    file->SetName("suono.wav");
    file->SetMainContent(std::vector<std::uint8_t>{'R', 'I', 'F', 'F'});
    TXBKoggetto* prototype = addTFmultimedia(library, custom, 1);
    prototype->SetName("lettore");
    prototype->SetMainContent(prototypeContent({file->GetRef()}, {"colore", "3"}));
    prototype->Record().Prototype().SetMainSize(4);
    auto dialog = Open(TFmultimedia::kCustom);
    EXPECT_EQ(dialog->PageControl1->currentIndex(), TFmultimedia::kCustom);
    // Without a prototype OK keeps the dialog open.
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    // Gives the dialog its prototype, which also fills the property list from the definitions. The
    // next OK can then go through.
    dialog->ShowPrototype(prototype);
    ASSERT_EQ(dialog->OzPropList1->Count(), 1);
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    std::unique_ptr<TXBKoggetto> made = dialog->TakeMadeObject();
    ASSERT_NE(made, nullptr);
    // The same state the other tests give the custom instances they build by hand.
    EXPECT_EQ(made->State(), 6);
    // The new object's reference is looked up in the document, so it must name the copy made there
    // and not the library's prototype.
    TXBKoggetto* copied = doc.ObjectByRef(made->Record().Multimedia().Media());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Set(), &doc);
    EXPECT_EQ(copied->GetName(), "lettore");
    int files = 0;
    doc.ForEachLive(genLink, [&](TXBKoggetto&) { ++files; });
    // The file the prototype refers to was copied along with it, exactly once.
    EXPECT_EQ(files, 1);
}

TEST(MultimediaPrototype, DefinitionsNeedAWholeCountOfReferences)
{
    const std::vector<std::string> defs = {"a", "1"};
    EXPECT_TRUE(TFmultimedia::PrototypeDefinitions(prototypeContent({7}, defs)));
    // Three lengths that must be refused: 3 is not a whole number of four-byte references, 400
    // reaches past the end of the content, and -4 is negative.
    for (std::int32_t n : {3, 400, -4}) {
        std::vector<std::uint8_t> bad = prototypeContent({}, defs);
        // Overwrites just the leading length; the definitions behind it stay intact, so the
        // refusal can only come from the length.
        std::memcpy(bad.data(), &n, 4);
        EXPECT_FALSE(TFmultimedia::PrototypeDefinitions(bad)) << n;
    }
}

} // namespace
} // namespace kq
