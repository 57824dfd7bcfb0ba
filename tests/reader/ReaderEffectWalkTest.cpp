// The reader's commands checked by what they do on the example e-book: each
// row starts the real reader, triggers one item of its command table and
// looks at the page shown, the selection, the clipboard or the frames shown.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "reader/MainForm.h"
#include "tests/reader/ReaderFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using kq::reader::TMainForm;

struct ReaderRow {
    const char* item;
    const char* effect; // what the row shows, said in words
    std::function<void(TMainForm&, int& noted)> start;
    std::function<void(TMainForm&, int noted)> check;
};

kq::TXBKbox* box(TMainForm& form)
{
    return form.Editor().MainPageView() ? form.Editor().MainPageView()->Box() : nullptr;
}

void show(TMainForm& form, int page)
{
    form.Editor().SetMainPageNumber(page);
    kq::test::pumpEvents();
}

// A page other than the cover and the contents, with text on it.
int otherTextPage(TMainForm& form)
{
    kq::TXBKset& doc = form.mainXBKset();
    for (int i = 0; i < doc.ObjectCount(kq::testoHtml); ++i) {
        const kq::TXBKoggetto* p = doc.GetObject(kq::testoHtml, i);
        if (!p || p->IsFree() || i == doc.GetCoverPage() || i == doc.GetContentsPage())
            continue;
        show(form, i);
        if (kq::TXBKbox* b = box(form); b && !b->ParagraphList().empty() && !b->ParagraphList().front()->text.empty())
            return i;
    }
    return -1;
}

const ReaderRow kRows[] = {
    {"Copertina1", "the cover page is shown",
     [](TMainForm& form, int&) { show(form, otherTextPage(form)); },
     [](TMainForm& form, int) { EXPECT_EQ(form.Editor().MainPageNumber(), form.mainXBKset().GetCoverPage()); }},
    {"Sommario1", "the contents page is shown",
     [](TMainForm& form, int&) { show(form, otherTextPage(form)); },
     [](TMainForm& form, int) { EXPECT_EQ(form.Editor().MainPageNumber(), form.mainXBKset().GetContentsPage()); }},
    {"Indietro1", "the page visited before is shown again",
     [](TMainForm& form, int& noted) {
         noted = form.Editor().MainPageNumber();
         form.action("Sommario1")->trigger();
         kq::test::pumpEvents();
         EXPECT_NE(form.Editor().MainPageNumber(), noted);
     },
     [](TMainForm& form, int noted) { EXPECT_EQ(form.Editor().MainPageNumber(), noted); }},
    {"Avanti1", "after going back, the page left is shown again",
     [](TMainForm& form, int& noted) {
         show(form, otherTextPage(form));
         form.action("Sommario1")->trigger();
         kq::test::pumpEvents();
         noted = form.Editor().MainPageNumber();
         form.action("Indietro1")->trigger();
         kq::test::pumpEvents();
         EXPECT_NE(form.Editor().MainPageNumber(), noted);
     },
     [](TMainForm& form, int noted) { EXPECT_EQ(form.Editor().MainPageNumber(), noted); }},
    {"Selezionabrano1", "the text of the page is selected",
     [](TMainForm& form, int&) { show(form, otherTextPage(form)); },
     [](TMainForm& form, int) {
         ASSERT_NE(box(form), nullptr);
         EXPECT_TRUE(box(form)->Selection().selectionActive);
     }},
    {"EditCopyItem", "the selected text reaches the clipboard",
     [](TMainForm& form, int&) {
         show(form, otherTextPage(form));
         QGuiApplication::clipboard()->clear();
         form.action("Selezionabrano1")->trigger();
         kq::test::pumpEvents();
     },
     [](TMainForm&, int) { EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty()); }},
    // The menu item is hidden in the reader; its toolbar button is the way shown.
    {"NestedButton", "the nested frames' showing is switched",
     [](TMainForm& form, int& noted) { noted = form.Editor().ShowNested() ? 1 : 0; },
     [](TMainForm& form, int noted) { EXPECT_NE(form.Editor().ShowNested() ? 1 : 0, noted); }},
};

// Toolbar buttons that run the same command as a row's item: walked with that row.
const std::pair<const char*, const char*> kSameEffect[] = {
    {"CoverButton", "Copertina1"},
    {"SummaryButton", "Sommario1"},
    {"BPrecedente", "Indietro1"},
    {"Bseguente", "Avanti1"},
};

class ReaderEffectWalk : public kq::test::ReaderFixture {
protected:
    void walkRow(const std::string& book, const ReaderRow& row, const char* name)
    {
        SCOPED_TRACE(std::string(name) + ": " + row.effect);
        TMainForm& form = start({book});
        kq::test::pumpEvents();
        int noted = -1;
        row.start(form, noted);
        QAction* item = form.action(name);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        kq::test::pumpEvents();
        row.check(form, noted);
    }
};

TEST_F(ReaderEffectWalk, EveryRowDoesWhatItsItemSays)
{
    const std::string book = exampleCopy().string();
    for (const ReaderRow& row : kRows)
        walkRow(book, row, row.item);
    for (const auto& [item, sameAs] : kSameEffect)
        for (const ReaderRow& row : kRows)
            if (std::string_view(row.item) == sameAs)
                walkRow(book, row, item);
}

} // namespace
