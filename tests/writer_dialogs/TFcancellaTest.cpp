// Deleting album objects: where each is used, and what OK and Cancel leave.
#include "writer/dialogs/images/TFcancella.h"

#include "model/ObjectReferences.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/ObjectRef.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/images/TOzSearchThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

namespace kq {
namespace {

namespace fs = std::filesystem;

// Writes a reference as the page markup holds it: eight uppercase hex digits, highest first, so 31
// becomes <$0000001F>. The loop goes down to shift 0 and leading zeros stay, which keeps the tag
// at a fixed width.
std::string tag(std::int32_t ref)
{
    static const char* hex = "0123456789abcdef";
    std::string digits;
    for (int shift = 28; shift >= 0; shift -= 4)
        digits += hex[(std::uint32_t(ref) >> shift) & 15];
    return "<$" + digits + ">";
}

// Register takes the unique_ptr, so the pointer returned here does not own the object; tests keep
// it for checks and must not delete it.
TXBKoggetto* add(TXBKset& set, std::uint8_t kind, const std::string& name)
{
    auto object = std::make_unique<TXBKoggetto>(&set);
    (void)object->SetType(kind);
    object->Clear();
    object->SetInUse();
    TXBKoggetto* registered = TXBKoggetto::Register(std::move(object));
    registered->SetName(name);
    return registered;
}

// Replaces the main content of the page with the markup bytes followed by one zero byte, which is
// stored as part of the content.
void setMarkup(TXBKoggetto& page, const std::string& markup)
{
    std::vector<std::uint8_t> bytes(markup.begin(), markup.end());
    bytes.push_back(0);
    page.SetMainContent(std::move(bytes));
}

// Pumps the event loop until the condition holds or the time is over. The condition is asked once
// more at the end, so one that turns true in the last round still counts. With a condition that is
// always false it is a plain wait that keeps delivering events.
template <class Done>
bool runUntilTFcancella(Done done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Home (reference 0), page A linking "Sito" in its text, page B whose placed
// picture has a zone leading to "Sito" and the picture "Logo" as background.
struct Deletion : ::testing::Test {
    Deletion()
    {
        set.New();
        home = add(set, testoHtml, "Home");
        a = add(set, testoHtml, "A");
        b = add(set, testoHtml, "B");
        site = add(set, internetLink, "Sito");
        logo = add(set, immagine, "Logo");
        placed = add(set, immagineNew, "");
        // With -1 the placed object names no picture, so zone 0 is its one link to another object
        // of the fixture.
        placed->Record().PlacedPicture().SetPicture(-1);
        placed->Record().PlacedPicture().SetZoneLink(0, site->GetRef());
        setMarkup(*a, "<Z S0 >Vai " + tag(site->GetRef()) + "qui<%>");
        setMarkup(*b, "<Z S0 >Mappa " + tag(placed->GetRef()));
        // The background takes the index of the picture among its kind, while the zone and the
        // text tags above take the full reference.
        a->Record().Page().SetBackgroundPicture(logo->Index());
    }

    // The two callbacks stand in for the editor: a page change updates shown and is logged in
    // shownPages, so a test can check the order of changes. They capture the fixture, so the
    // dialog must not outlive it.
    std::unique_ptr<TFcancella> open(const std::vector<TXBKoggetto*>& objects)
    {
        DeletionEditor editor;
        editor.shownPage = [this] { return shown; };
        editor.showPage = [this](int page) {
            shown = page;
            shownPages.push_back(page);
        };
        auto dialog = std::make_unique<TFcancella>(set, editor, services);
        dialog->SetObjects(objects);
        dialog->show();
        return dialog;
    }

    // A null thread counts as finished. The ASSERT leaves this helper but not the calling test,
    // which goes on after a timeout of ten seconds.
    static void waitForSearch(TFcancella& dialog)
    {
        ASSERT_TRUE(runUntilTFcancella([&] { return !dialog.SearchThread() || dialog.SearchThread()->Finished(); }, 10000));
    }

    // Declared first, so the temporary configuration exists before the document is built and is
    // still there when it is destroyed.
    test::TempConfig config;
    test::ScriptedDialogServices services;
    TXBKset set;
    TXBKoggetto *home, *a, *b, *site, *logo, *placed;
    // Index of page A, the second page added.
    int shown = 1;
    std::vector<int> shownPages;
};

// B is listed for Sito although its text names just the placed picture: the search follows the
// zone link of that picture up to the page showing it. Names are in capitals in MemoList and as
// stored in MemoSel, and an object without users gets a line starting with a minus.
TEST_F(Deletion, ListsEveryUserWithTheKindOfReference)
{
    TXBKoggetto* unused = add(set, genLink, "nome");
    auto dialog = open({site, logo, unused});
    waitForSearch(*dialog);
    EXPECT_EQ(dialog->MemoList->toPlainText(),
              QStringLiteral("+ \"SITO\" è presente in/collegato da /utilizzato in:\n"
                             "    - A   {nel testo}\n"
                             "    - B   {in mappa cliccabile}\n"
                             "+ \"LOGO\" è presente in/collegato da /utilizzato in:\n"
                             "    - A   {nello sfondo testo}\n"
                             "- \"NOME\" sembra inutilizzato."));
    EXPECT_EQ(dialog->MemoSel->toPlainText(), QStringLiteral("Sito\nLogo\nnome"));
    EXPECT_TRUE(dialog->ProgressBar1->isHidden());
}

TEST_F(Deletion, OkDropsEveryReferenceAndFreesTheObjects)
{
    auto dialog = open({site, logo});
    waitForSearch(*dialog);
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), DialogBase::kResultOk);
    EXPECT_TRUE(site->IsFree());
    EXPECT_TRUE(logo->IsFree());
    for (TXBKoggetto* page : {a, b}) {
        // Both objects are free by now but still read through their pointers, so freeing must keep
        // the TXBKoggetto in memory. The reference is put together again from kind and index.
        EXPECT_EQ(page->RefersTo(MakeRef(internetLink, site->Index())), refNone) << page->GetName();
        EXPECT_EQ(page->RefersTo(MakeRef(immagine, logo->Index())), refNone) << page->GetName();
    }
    EXPECT_EQ(dialog->MemoSel->toPlainText(), QStringLiteral("Sito [X] Cancellato\nLogo [X] Cancellato"));
    // The editor is first told to show no page, then page 1 again, which lost its references but
    // was not deleted.
    EXPECT_EQ(shownPages, (std::vector<int>{-1, 1}));
}

TEST_F(Deletion, TheShownPageGoesAndTheFirstPageStays)
{
    // Home is chosen for deletion too, yet stays because it is the first page; with A gone, the
    // editor ends on page 0.
    auto dialog = open({home, a});
    waitForSearch(*dialog);
    shown = 1; // page A
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    EXPECT_FALSE(home->IsFree());
    EXPECT_TRUE(a->IsFree());
    EXPECT_EQ(shownPages.back(), 0);
}

// One object packs the file into the document and has an extracted copy in the temporary folder,
// the other names the user's own file. OK frees both objects but must leave that file on disk.
TEST_F(Deletion, PackedFileLosesOnlyItsTemporaryCopy)
{
    const fs::path source = config.folder() / "dati.txt";
    std::ofstream(source) << "dati";
    TXBKoggetto* inside = set.AddFileObject(source.string());
    ASSERT_NE(inside, nullptr);
    const std::string copy = inside->ExtractContent();
    ASSERT_TRUE(set.IsInTempDir(copy));
    ASSERT_TRUE(fs::exists(copy));
    TXBKoggetto* outside = add(set, genLink, "fuori");
    outside->SetExternalFile(source.string());

    auto dialog = open({inside, outside});
    waitForSearch(*dialog);
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(source));
    EXPECT_TRUE(inside->IsFree());
    EXPECT_TRUE(outside->IsFree());
}

TEST_F(Deletion, CancelDuringALongSearchChangesNothing)
{
    // 500 pages with the link behind 5000 characters, searched for 32 objects (2 plus 30 repeats),
    // keep the thread busy long enough for the click on Cancel to come in the middle.
    for (int i = 0; i < 500; ++i)
        setMarkup(*add(set, testoHtml, "P" + std::to_string(i)),
                  "<Z S0 >" + std::string(5000, 'x') + tag(site->GetRef()) + "y<%>");
    std::vector<TXBKoggetto*> chosen{site, logo};
    for (int i = 0; i < 30; ++i)
        chosen.push_back(site);
    auto dialog = open(chosen);
    QCoreApplication::processEvents();
    QTest::mouseClick(dialog->BAnnulla, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), DialogBase::kResultCancel);
    EXPECT_EQ(dialog->SearchThread(), nullptr);
    const QString listed = dialog->MemoList->toPlainText();
    // The condition is never true, so events run for the full 200 ms and a late result of the
    // search would reach MemoList.
    runUntilTFcancella([] { return false; }, 200);
    EXPECT_EQ(dialog->MemoList->toPlainText(), listed) << "nothing arrives after Cancel";
    EXPECT_FALSE(site->IsFree());
    EXPECT_EQ(a->RefersTo(site->GetRef()), refInText);
    EXPECT_TRUE(shownPages.empty());
}

// Objects whose character was deleted from the text stay in the book, and
// are saved with it: what they named goes from them too.
TEST_F(Deletion, OkDropsTheReferenceOfAnObjectNoPageShows)
{
    // One row per kind of holder. The target is a function so that it is made inside the loop,
    // where the fixture's set is at hand, and field and setField reach the same member for reading
    // and writing.
    struct Case {
        const char* what;
        std::uint8_t holderKind;
        std::function<TXBKoggetto*()> target;
        std::function<std::int32_t(TXBKoggetto&)> field;
        std::function<void(TXBKoggetto&, std::int32_t)> setField;
    };
    const Case cases[] = {
        {"a video and its packed file", multiMedia, [&] { return add(set, genLink, "film"); },
         [](TXBKoggetto& o) { return std::as_const(o).Record().Multimedia().Media(); },
         [](TXBKoggetto& o, std::int32_t v) { o.Record().Multimedia().SetMedia(v); }},
        {"a form button and its page", bottoneCGI, [&] { return add(set, testoHtml, "Destinazione"); },
         [](TXBKoggetto& o) { return std::as_const(o).Record().Button().Link(); },
         [](TXBKoggetto& o, std::int32_t v) { o.Record().Button().SetLink(v); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXBKoggetto* target = c.target();
        // No page markup names the holder, so a walk over the pages alone would miss its
        // reference.
        TXBKoggetto* holder = add(set, c.holderKind, "");
        c.setField(*holder, target->GetRef());
        auto dialog = open({target});
        waitForSearch(*dialog);
        QTest::mouseClick(dialog->BOk, Qt::LeftButton);
        EXPECT_TRUE(target->IsFree());
        EXPECT_FALSE(holder->IsFree());
        // -1 is what a dropped reference leaves; the holder itself stays in use.
        EXPECT_EQ(c.field(*holder), -1);
    }
}

} // namespace
} // namespace kq

