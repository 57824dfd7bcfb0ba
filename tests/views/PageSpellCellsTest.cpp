// The speller dialog over a page holding a table: the walk goes through the
// cells in the page's order, and that order is made once for the page and
// once again after each change the dialog makes, not once for every
// paragraph it asks for.
#include "TableTestSupport.h"

#include "editor/TXBKpar.h"
#include "editor/qt/FrameSetSpellTarget.h"
#include "editor/qt/TXBKpage.h"
#include "editor/spell/SpellDocumentWalk.h"
#include "editor/spell/TOzSpellChecker.h"
#include "editor/spell/qt/TOzSpellerDialog.h"
#include "tests/support/FakeSpell.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::views;

namespace {

std::vector<std::string> texts(FrameSetSpellTarget& target)
{
    std::vector<std::string> out;
    for (int i = 0, n = target.ParagraphCount(); i < n; ++i)
        out.push_back(target.ParagraphText(i));
    return out;
}

// The page's paragraphs walked afresh.
std::vector<std::string> freshWalk(TXBKbox& box)
{
    std::vector<std::string> out;
    ParagraphWalk walk(ParagraphPointers(box.ParagraphList()));
    std::int32_t index = 0;
    while (const TXBKparag* p = walk.Step(index))
        out.push_back(p->text);
    return out;
}

TEST(PageSpellCells, TheWalkOrderIsMadeOncePerPageAndChange)
{
    TableDocument w;
    TOzSpellChecker checker;
    checker.OpenWith(std::make_unique<test::FakeSpellEngine>(
        std::set<std::string, std::less<>> {"il", "gatto", "la", "pappa", "uno", "qui", "mangia"},
        std::map<std::string, std::vector<std::string>> {{"mangai", {"mangia"}}}));
    w.set.SetLinkedSpellChecker(&checker);
    TXBKoggetto* table = w.table(3, 4);
    std::vector<std::string> cells;
    for (int i = 0; i < 12; ++i)
        cells.push_back(i == 5 ? "uno zorro" : "qui la pappa");
    w.show(w.page(table, cells, "il gatto mangai"));
    TXBKpage* page = w.set.MainPageView();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(w.view(), nullptr);
    TXBKbox& box = *page->Box();
    const std::vector<std::string> before = freshWalk(box);
    ASSERT_GE(before.size(), 15u); // prima, 12 cells, the table's paragraph, the last line

    FrameSetSpellTarget target(w.set, page);
    MessageBoxRecorder messages;
    std::vector<std::string> errors; // the text selected at every error
    TOzSpellerDialog* dialog = nullptr;
    checker.SetDialogFactory([&](TOzSpellChecker& c) -> std::unique_ptr<SpellDialog> {
        auto d = std::make_unique<TOzSpellerDialog>(c, messages);
        dialog = d.get();
        QObject::connect(d.get(), &TOzSpellerDialog::waitingForUser, d.get(), [&](int) {
            errors.push_back(checker.ErrorWord());
            if (errors.size() > 3)
                dialog->CancelButton->click();
            else if (errors.back() == "mangai")
                QTest::mouseClick(dialog->ChangeButton, Qt::LeftButton);
            else
                QTest::mouseClick(dialog->SkipButton, Qt::LeftButton);
        }, Qt::QueuedConnection);
        return d;
    });
    SpellCheckPage(checker, target, 0, 0);

    EXPECT_EQ(errors, (std::vector<std::string> {"prima", "zorro", "mangai"}));
    // Made for the page, then again after the word was changed.
    EXPECT_EQ(target.OrderBuilds(), 2);
    std::vector<std::string> after = before;
    after.back() = "il gatto mangia";
    EXPECT_EQ(freshWalk(box), after);
    EXPECT_EQ(texts(target), after);
    EXPECT_EQ(target.OrderBuilds(), 2);
    EXPECT_TRUE(messages.calls().empty());

    // Another page shown makes it again.
    w.set.SetMainPageNumber(addPage(w.doc, pageMarkup("la pappa"))->Index());
    FrameSetSpellTarget shown(w.set);
    shown.ShowPage(w.set.MainPageNumber());
    EXPECT_EQ(texts(shown), (std::vector<std::string> {"la pappa"}));
    EXPECT_EQ(shown.OrderBuilds(), 1);
    w.set.SetLinkedSpellChecker(nullptr);
}

} // namespace
