// The raw-HTML panel: the object's stream read past its skipped block and
// written only after an edit, markers as their codes, and the templates.
#include "writer/dialogs/links/TWrapperPanel.h"

#include "editor/qt/EditorPageViews.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/FileText.h"

#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kq {
namespace {

// Builds a stream from single byte values followed by text, so that a test can spell out the
// length bytes and keep the rest readable.
std::vector<std::uint8_t> bytes(std::initializer_list<int> head, std::string_view text)
{
    std::vector<std::uint8_t> out;
    for (int b : head)
        out.push_back(std::uint8_t(b));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// Fixture with an empty document, the panel and one registered host object. `home` is declared
// before `data`, which points the data folder at it during construction; `doc` is declared before
// `panel`, so the panel is destroyed while its document still exists.
struct Wrapper : ::testing::Test {
    Wrapper() : data("XDG_DATA_HOME", home.path().string())
    {
        auto docServices = std::make_shared<DocumentServices>();
        docServices->messages = std::make_shared<MessageBoxRecorder>();
        InstallEditorPageViews(*docServices);
        RegisterObjectViewFactories(*docServices);
        doc = std::make_unique<TXBKset>(docServices);
        doc->New();
        panel = std::make_unique<TWrapperPanel>(services);
        panel->SetMainXBKset(doc.get());
        panel->resize(600, 300);
        panel->show();
        auto made = std::make_unique<TXBKoggetto>(doc.get());
        (void)made->SetType(speclink);
        made->Clear();
        made->SetInUse();
        // Register takes the object over; `host` is only a borrowed pointer into the document.
        host = TXBKoggetto::Register(std::move(made));
    }
    // The text box of the panel's page, or null when the editor shows no page; tests that type
    // check it first.
    TXBKbox* Box() const
    {
        TXBKpage* page = panel->Editor()->MainPageView();
        return page ? page->Box() : nullptr;
    }
    std::filesystem::path Templates() const { return home.path() / "KQ" / "quorin" / "ModelliHtml"; }

    test::TempFolder home;
    test::ScopedEnv data;
    test::ScriptedDialogServices services;
    std::unique_ptr<TXBKset> doc;
    std::unique_ptr<TWrapperPanel> panel;
    TXBKoggetto* host = nullptr;
};

TEST_F(Wrapper, TheCodeFillsTheEditorWithNoFrameBars)
{
    // Lets pending events run, so that the layout is settled before positions are compared.
    QTest::qWait(0);
    TXBKFrame* root = panel->Editor()->RootFrame();
    ASSERT_TRUE(root && root->PageView());
    EXPECT_FALSE(root->TopBar()->isVisible());
    EXPECT_FALSE(root->LeftBar()->isVisible());
    // The page's rectangle, mapped into the frame, equals the whole frame: the hidden bars leave
    // no margin behind.
    EXPECT_EQ(QRect(root->PageView()->mapTo(root, QPoint(0, 0)), root->PageView()->size()), root->rect());
}

TEST_F(Wrapper, TheSkippedBlockIsPassedAndAnEditWritesZeroAndTheText)
{
    // The stream starts with a four-byte length, lowest byte first. Here it is 4, so the four 9s
    // are passed over and the text begins at offset 8.
    host->SetAuxContent(bytes({4, 0, 0, 0, 9, 9, 9, 9}, "a=1"));
    panel->LoadFromObject(*host);
    EXPECT_EQ(panel->Text(), "a=1");
    EXPECT_FALSE(panel->Modified());
    const SharedBytes before = host->AuxShared();
    // Saving without an edit must leave the stream alone, the skipped 9s included.
    panel->SaveToObject(*host);
    EXPECT_EQ(host->AuxShared(), before);

    ASSERT_NE(Box(), nullptr);
    Box()->TypeText(QStringLiteral(" b=2"));
    EXPECT_TRUE(panel->Modified());
    panel->SaveToObject(*host);
    ASSERT_NE(host->AuxContent(), nullptr);
    const std::string text = panel->Text();
    EXPECT_NE(text.find("b=2"), std::string::npos);
    // After an edit the skipped block is not carried over: the stream is rewritten as a zero
    // length followed by the text.
    EXPECT_EQ(*host->AuxContent(), bytes({0, 0, 0, 0}, text));
}

// A length that does not fit the stream gives an empty text. Saving afterwards must not write that
// empty text back, or the unreadable stream would be lost.
TEST_F(Wrapper, ABadBlockLengthReadsNothingAndChangesNothing)
{
    // The length is read as signed, so negative values count too. The largest one, 0x7FFFFFFF,
    // would overflow 32 bits once the four length bytes are added, so a bound check written as a
    // sum could let it through.
    const std::vector<std::uint8_t> cases[] = {
        bytes({0xFB, 0xFF, 0xFF, 0xFF}, "x=1"), // -5
        bytes({0xFF, 0xFF, 0xFF, 0x7F}, "x=1"), // past the end
        bytes({8, 0, 0, 0}, "x=1"),             // one byte past the end
        bytes({1, 0}, ""),                      // too short for the length
    };
    for (const std::vector<std::uint8_t>& stream : cases) {
        host->SetAuxContent(stream);
        panel->LoadFromObject(*host);
        EXPECT_EQ(panel->Text(), "");
        panel->SaveToObject(*host);
        EXPECT_EQ(*host->AuxContent(), stream);
    }
    // A host without a stream keeps none.
    host->DropAuxContent();
    panel->LoadFromObject(*host);
    panel->SaveToObject(*host);
    EXPECT_EQ(host->AuxContent(), nullptr);
}

// A marker appears in the text as a code made of its kind and its reference in eight hexadecimal
// digits; -1 therefore reads ffffffff.
TEST_F(Wrapper, MarkersAreWrittenAsTheirCodes)
{
    panel->LoadFromStream(nullptr);
    panel->InsertMarker(-1, 21);
    EXPECT_EQ(panel->Text(), "!RefI:ffffffff");
    std::vector<std::uint8_t> asked;
    // The reference goes in and comes back through the same parameter: a new marker starts at -1,
    // and what the host puts there is written into the code.
    panel->OnGetRif = [&](QObject*, std::uint8_t kind, std::int32_t& reference) {
        asked.push_back(kind);
        EXPECT_EQ(reference, -1);
        reference = 0x0500000a;
    };
    panel->findChild<QPushButton*>(QStringLiteral("BRifImg"))->click();
    EXPECT_EQ(panel->Text(), "!RefI:ffffffff!RefI:0500000a");
    panel->LoadFromStream(nullptr);
    panel->SetCanInsObj(true);
    panel->findChild<QPushButton*>(QStringLiteral("BRifObj"))->click();
    // The object button also records its reference as the fundamental one, besides inserting the
    // "!RefF:" code.
    EXPECT_EQ(panel->FundamentalRef, 0x0500000a);
    panel->InsertListMarker(QStringLiteral("colore"), 3, 27);
    EXPECT_EQ(panel->Text(), "!RefF:0500000a!ReCP:colore!");
    // Only the two buttons asked the host, with kinds 21 and 24; InsertMarker and InsertListMarker
    // take what they need as arguments.
    EXPECT_EQ(asked, (std::vector<std::uint8_t> {21, 24}));
    EXPECT_TRUE(panel->Modified());
}

// A right click on a marker opens its own menu, over a hidden caret; its
// "Proprietà..." asks the host again for that marker's reference.
TEST_F(Wrapper, AMarkersMenuAsksForItsReferenceAgain)
{
    panel->LoadFromStream(nullptr);
    panel->InsertMarker(0x0500000a, 22);
    std::vector<TMyyVisual*> markers;
    // Markers are found by the kind of their object, as other views of the same class can exist in
    // the editor. Exactly one is required, since the click goes to the first.
    for (TMyyVisual* view : panel->Editor()->findChildren<TMyyVisual*>())
        if (view->Object() && view->Object()->Kind() == shortObj)
            markers.push_back(view);
    ASSERT_EQ(markers.size(), 1u);
    QTest::mouseClick(markers[0], Qt::RightButton, {}, QPoint(3, 3));
    auto* menu = panel->findChild<QMenu*>(QStringLiteral("MarkerMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList {QStringLiteral("&Proprietà..."), QStringLiteral("&Taglia"), QStringLiteral("&Copia")}));
    EXPECT_FALSE(Box()->Cursor().Active());

    std::int32_t asked = 0;
    // This time the callback receives the marker's present reference instead of -1, and the one it
    // returns replaces the code in place: 0500000a becomes 0500000b, with no second marker.
    panel->OnGetRif = [&](QObject*, std::uint8_t kind, std::int32_t& reference) {
        EXPECT_EQ(kind, 22);
        asked = reference;
        reference = 0x0500000b;
    };
    menu->actions().at(0)->trigger();
    menu->hide();
    EXPECT_EQ(asked, 0x0500000a);
    EXPECT_EQ(panel->Text(), "!RefL:0500000b");
}

TEST_F(Wrapper, SaveProposesTheMasksExtensionAndWritesTheTextAlone)
{
    // The mask ends in a semicolon, so its last part is empty; the extension has to come from the
    // first pattern.
    panel->SetMask(QStringLiteral("*.lk_txt;"));
    host->SetAuxContent(bytes({2, 0, 0, 0, 1, 1}, "target=\"_top\""));
    panel->LoadFromObject(*host);
    // The chosen name has no extension, so "mio" is saved as "mio.lk_txt". The file holds the text
    // alone, without the length and the two skipped bytes of the object's stream.
    services.files.push_back(home.path() / "mio");
    panel->findChild<QPushButton*>(QStringLiteral("BSalva"))->click();
    EXPECT_EQ(kq::test::readFile(home.path() / "mio.lk_txt"), "target=\"_top\"");
}

TEST_F(Wrapper, TemplatesOfEveryPatternAreListedAndNessunoEmptiesWithoutAsking)
{
    // The folder is filled before SetMask, which reads it to build the list. "d.txt" fits none of
    // the three patterns and must be left out.
    std::filesystem::create_directories(Templates());
    for (const char* name : {"a.ogg_txt", "b.jav_txt", "c.ocx_txt", "d.txt"})
        std::ofstream(Templates() / name) << "param=" << name;
    panel->Confirm = true;
    panel->SetMask(QStringLiteral("*.ogg_txt;*.jav_txt;*.ocx_txt"));
    QStringList listed;
    for (int i = 0; i < panel->CBmodelli->count(); ++i)
        listed << panel->CBmodelli->itemText(i);
    EXPECT_EQ(listed, (QStringList {"Nessuno", "a.ogg_txt", "b.jav_txt", "c.ocx_txt"}));

    // A template from the combo asks first; Yes loads it.
    services.boxes.answer(kIdYes);
    // The signal is emitted by hand because Qt sends activated() only for a choice by the user.
    // Row 0 is "Nessuno", so 2 is "b.jav_txt".
    emit panel->CBmodelli->activated(2);
    EXPECT_EQ(panel->Text(), "param=b.jav_txt");
    // A loaded template counts as an edit, since its text differs from the object's stream and
    // still has to be saved.
    EXPECT_TRUE(panel->Modified());
    ASSERT_EQ(services.boxes.calls().size(), 1u);
    EXPECT_EQ(services.boxes.calls()[0].text,
              "Caricando il nuovo modello le attuali modifiche andranno perdute. Sei sicuro?");
    // No keeps the text.
    services.boxes.answer(kIdNo);
    emit panel->CBmodelli->activated(1);
    EXPECT_EQ(panel->Text(), "param=b.jav_txt");
    EXPECT_EQ(services.boxes.calls().size(), 2u);
    // "Nessuno" empties without asking.
    emit panel->CBmodelli->activated(0);
    EXPECT_EQ(panel->Text(), "");
    EXPECT_FALSE(panel->Modified());
    // Still two calls: emptying through "Nessuno" added no question, although Confirm is on.
    EXPECT_EQ(services.boxes.calls().size(), 2u);
}

} // namespace
} // namespace kq
