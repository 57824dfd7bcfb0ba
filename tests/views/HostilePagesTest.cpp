// Pages built as an attacker would, shown in a real page view and left: each
// must show what it can within the views' budgets and free it all when the
// page is left. Their time and memory are measured by bench_hostilepages.
#include "HostilePages.h"

#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKFrame.h"
#include "model/TableCellBackgrounds.h"
#include "model/XBKdocumentFile.h"
#include "platform/Edition.h"
#include "platform/FileBytes.h"
#include "platform/Registry.h"
#include "tests/support/CraftedXbk.h"
#include "tests/support/TempConfig.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace kq;
using namespace kq::views;

namespace {

int pageViewsWithText(QObject& root)
{
    int n = 0;
    for (TXBKpage* view : root.findChildren<TXBKpage*>())
        n += view->Box() != nullptr;
    return n;
}

struct HostileCase {
    const char* name;
    std::function<TXBKtesto*(HostileDocument&)> build;
    // What the shown page holds.
    std::function<void(HostileDocument&)> shown;
};

TEST(HostilePages, EachIsShownWithinTheBudgetsAndLeftWhole)
{
    const std::vector<HostileCase> cases = {
        {"tabelle annidate",
         [](HostileDocument& d) { return NestedTables(d, 24); },
         [](HostileDocument& d) {
             // Every level is shown, the innermost text too.
             EXPECT_EQ(d.set.findChildren<TMyyTable*>().size(), 24);
             bool found = false;
             for (TXBKbox* box : d.set.findChildren<TXBKbox*>())
                 for (const auto& p : box->ParagraphList())
                     found = found || p->text == "fondo";
             EXPECT_TRUE(found);
         }},
        {"ventaglio di cornici indipendenti",
         [](HostileDocument& d) { return FloatingFan(d, 13); },
         [](HostileDocument& d) {
             // 13 + 13^2 + ... would be 30,940 nested pages.
             EXPECT_LE(pageViewsWithText(d.set), PageViewBudget::kMaxViews);
             EXPECT_GE(pageViewsWithText(d.set), 13);
             EXPECT_EQ(d.set.ViewBudget().ViewsInUse(), pageViewsWithText(d.set));
         }},
        {"mappa di 255 cornici sulla stessa pagina",
         [](HostileDocument& d) {
             d.set.SetShowNested(true);
             return FrameFan(d, 255, 160 * 1024);
         },
         [](HostileDocument& d) {
             EXPECT_EQ(d.set.findChildren<TXBKFrame*>().size(), 255);
             // As many copies of the page as the budget's bytes allow.
             const int shown = pageViewsWithText(d.set);
             EXPECT_GE(shown, 2);
             EXPECT_LE(std::int64_t(shown - 1) * 160 * 1024, PageViewBudget::kMaxBytes);
         }},
        {"16.000 celle",
         [](HostileDocument& d) { return ManyCells(d, 16000); },
         [](HostileDocument& d) {
             int cells = 0;
             for (TMyyTable* t : d.set.findChildren<TMyyTable*>())
                 cells += t->RowCount() * t->ColumnCount();
             EXPECT_EQ(cells, 16000);
         }},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        HostileDocument d;
        const TXBKtesto* page = c.build(d);
        d.show(page);
        ASSERT_GT(pageViewsWithText(d.set), 0);
        c.shown(d);
        d.leave();
        pump();
        EXPECT_EQ(d.set.findChildren<TMyyTable*>().size(), 0);
        EXPECT_EQ(d.set.findChildren<TMyyFloating*>().size(), 0);
        EXPECT_EQ(d.set.ViewBudget().ViewsInUse(), 0);
        // The budget is whole again for the next page.
        d.show(page);
        EXPECT_GT(pageViewsWithText(d.set), 0);
        EXPECT_TRUE(d.boxes->calls().empty());
    }
}

// Tables nested past the limit show as the text of the deepest cell shown,
// the text after them in its place. A table costs its own box and its
// cells' boxes: a column header made for every table (each with timers
// waiting while the page is read, which every timer started or stopped
// looks through) made showing a page take time in the square of its tables.
TEST(HostilePages, TablesNestedPastTheLimitShowAsText)
{
    const int limit = int(kMaxTableNesting);
    for (const int depth : {limit, 4 * limit}) {
        SCOPED_TRACE(depth);
        HostileDocument d;
        const TXBKtesto* nested = NestedTables(d, depth);
        const auto widgets = QApplication::allWidgets().size();
        d.show(nested);
        EXPECT_LE(QApplication::allWidgets().size() - widgets, 2 * depth + 16);
        // Laid out: given a width (the others were never placed).
        std::vector<TMyyTable*> shown;
        for (TMyyTable* t : d.set.findChildren<TMyyTable*>())
            if (t->LastAvailableWidth() >= 0)
                shown.push_back(t);
        EXPECT_EQ(shown.size(), std::size_t(limit));
        // The deepest shown holds the text of those inside it.
        TMyyTable* deepest = nullptr;
        for (TMyyTable* t : shown) {
            const auto& cell = t->GetCell(0, 0)->ParagraphList();
            if (!cell.empty() && !cell.front()->IsTableParagraph())
                deepest = t;
        }
        ASSERT_NE(deepest, nullptr);
        EXPECT_EQ(deepest->GetCell(0, 0)->ParagraphList().back()->text, "fondo");
        const TXBKpage* view = d.set.findChild<TXBKpage*>();
        ASSERT_TRUE(view && view->Box() && !view->Box()->ParagraphList().empty());
        EXPECT_EQ(view->Box()->ParagraphList().back()->text, "dopo");
    }
}

// A cell that grew around its table was laid out again at its grown width,
// handing the table one more width at every level, and each width of a table
// a new layout of every table inside it: 16 two-column levels laid the
// deepest out 24,981 times.
TEST(HostilePages, TablesNestedBesideAWordAreLaidOutAFewTimesEach)
{
    const int depth = 16;
    HostileDocument d;
    d.show(NestedBesideAWord(d, depth));
    const auto tables = d.set.findChildren<TMyyTable*>();
    ASSERT_EQ(tables.size(), std::size_t(depth));
    for (const TMyyTable* t : tables) {
        EXPECT_LE(t->CellLayouts(), std::uint64_t(depth));
        // Each still stands inside the cell that holds it.
        const QWidget* cell = t->parentWidget();
        if (qobject_cast<const TMyyTable*>(cell->parentWidget())) {
            EXPECT_LE(t->geometry().right(), cell->width()) << t->width();
        }
    }
}

// A table of 164 x 50 cells keeps 32,800 bytes of backgrounds: more than
// a signed 16-bit size holds.
// The largest table whose cell backgrounds a signed 16-bit size names keeps
// them all; a larger one (made before the limit) keeps those of the cells
// that fit.
TEST(HostilePages, LargeCellBackgroundsSurviveSaveAndReloadAsFarAsTheirSizeField)
{
    for (const int rows : {163, 164}) {
        SCOPED_TRACE(rows);
        test::TempFolder dir;
        std::vector<std::int32_t> words;
        {
            HostileDocument d;
            TXBKoggetto* t = d.table(rows, 50);
            for (int i = 0; i < rows * 50; ++i)
                words.push_back(CellColourWord(0x010203 * (i % 83)));
            StoreCellBackgrounds(*t, words);
            d.page(HostileDocument::tableMarkup(t, std::vector<std::string>(std::size_t(rows) * 50, "")));
            ASSERT_TRUE(d.doc.SaveToFile(dir.path() / "celle.xbk")) << ::testing::PrintToString(d.doc.ErrorList());
        }
        const std::vector<std::int32_t> kept(words.begin(),
                                             words.begin() + std::ptrdiff_t(std::min<std::size_t>(words.size(), 8191)));
        HostileDocument d;
        ASSERT_TRUE(d.doc.LoadFromFile(dir.path() / "celle.xbk"));
        const TXBKoggetto* t = nullptr;
        d.doc.ForEachLive(tabellaHtml, [&](TXBKoggetto& o) { t = &o; });
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(ReadCellBackgrounds(*t), kept);
        const TXBKtesto* page = nullptr;
        d.doc.ForEachLive(testoHtml, [&](TXBKoggetto& o) { page = static_cast<const TXBKtesto*>(&o); });
        d.show(page);
        TMyyTable* view = d.set.findChild<TMyyTable*>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetCell(rows - 2, 49)->BackgroundColour, CellColourWord(words[words.size() - 51]));
        d.leave();
        ASSERT_TRUE(d.doc.SaveToFile(dir.path() / "ancora.xbk"));
        HostileDocument again;
        ASSERT_TRUE(again.doc.LoadFromFile(dir.path() / "ancora.xbk"));
        again.doc.ForEachLive(tabellaHtml, [&](TXBKoggetto& o) { EXPECT_EQ(ReadCellBackgrounds(o), kept); });
    }
}

// Another program rewrites the open document in place, keeping its size and
// its modification time: the save refuses and the file stays as it is.
TEST(HostilePages, ADocumentRewrittenInPlaceIsNotSavedOver)
{
    test::TempFolder dir;
    const auto file = dir.path() / "libro.xbk";
    {
        // A page and a picture whose bytes stay in the document file.
        test::CraftedXbk crafted;
        test::craftedPage(crafted, "<Z S0 >Una pagina");
        test::craftedPicture(crafted, test::FileBytes(64, 0x11), "figura.gif");
        writeFileAtomically(file, crafted.bytes());
    }
    HostileDocument d;
    ASSERT_TRUE(d.doc.LoadFromFile(file));
    // Its fingerprint is taken before the other program comes.
    const auto* open = dynamic_cast<const XBKdocumentFile*>(d.doc.DocumentFile());
    ASSERT_NE(open, nullptr);
    open->AwaitFingerprint();
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    std::vector<std::uint8_t> bytes = readFileBytes(file);
    bytes.back() ^= 0x5A; // the picture's last byte
    {
        std::FILE* out = std::fopen(file.c_str(), "r+b");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
        std::fclose(out);
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    EXPECT_FALSE(d.doc.SaveToFile(file));
    ASSERT_FALSE(d.doc.ErrorList().empty());
    EXPECT_NE(d.doc.ErrorList().front().find(file.string()), std::string::npos);
    EXPECT_EQ(readFileBytes(file), bytes);
}

TEST(HostilePages, SettingsAreReadAgainOnlyWhenTheFileChanged)
{
    test::TempConfig config;
    const RegKey key = RegKey::create(RegRoot::CurrentUser, "Software\\KQ\\Prova");
    const auto hive = hiveFilePath(RegRoot::CurrentUser);
    auto writeHive = [&](int seventh) {
        std::string text = "KQREG 1\nK Software\nK Software\\KQ\nK Software\\KQ\\Prova\n";
        for (int i = 0; i < 2000; ++i)
            text += "I valore" + std::to_string(i) + "=" + std::to_string(i == 7 ? seventh : i) + "\n";
        text += "END\n";
        writeFileAtomically(hive, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    writeHive(7);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(key.readInteger("valore" + std::to_string(i)), i);
    // Another program replaces the file with one of the same size: seen at
    // the next read.
    writeHive(9);
    EXPECT_EQ(key.readInteger("valore7"), 9);
    EXPECT_EQ(key.readInteger("valore8"), 8);
    // And a change of our own.
    RegKey(key).writeInteger("valore8", 80);
    EXPECT_EQ(key.readInteger("valore8"), 80);
}

// The reader cannot make its temporary folder: it says so, not that the
// disk may be full.
TEST(HostilePages, TheReaderNamesATemporaryFolderItCannotUse)
{
    test::TempFolder dir;
    const auto plain = dir.path() / "file";
    writeFileAtomically(plain, std::vector<std::uint8_t>{1});
    test::ScopedEnv tmp("TMPDIR", plain.string());
    setReaderEdition(true);
    {
        HostileDocument d;
        TXBKoggetto* packed = test::addObject(d.doc, genLink, PackedFileStates::InUse);
        packed->SetName("dati.txt");
        packed->SetMainContent(std::vector<std::uint8_t>{'a', 'b'});
        EXPECT_EQ(packed->ExtractContent(), "");
        ASSERT_EQ(d.boxes->texts().size(), 1u);
        EXPECT_EQ(d.boxes->texts()[0].rfind("La cartella temporanea ", 0), 0u) << d.boxes->texts()[0];
    }
    setReaderEdition(false);
}

} // namespace
