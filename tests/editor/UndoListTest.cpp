/*
 * Checks how an undo list keeps, restores and frees its steps, with steps that write their
 * captions into two logs held by the test. A fixture makes steps named "s1", "s2" and so on,
 * pushes them and reads the captions back oldest first, so that the tests compare plain lists of
 * names. The first tests use a list without a document. The later ones link a list to a document,
 * to see a failing restore reported, or take the document's own list and watch it being replaced.
 */
#include "editor/DocumentUndo.h"
#include "editor/TXBKundoList.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kq;

namespace {

// A step that notes its restore and its freeing.
class NotingStep : public TXBKbackup {
public:
    NotingStep(std::string caption, std::vector<std::string>& restored, std::vector<std::string>& freed)
        : TXBKbackup(std::move(caption)), m_restored(restored), m_freed(freed) {}
    ~NotingStep() override { m_freed.push_back(Caption()); }
    UndoFocus Restore() override
    {
        // Noted before the throw, so a failing restore is logged as well.
        m_restored.push_back(Caption());
        if (fail)
            throw std::runtime_error("Ripristino fallito");
        return UndoNoFocus;
    }
    bool fail = false;

private:
    std::vector<std::string>& m_restored;
    std::vector<std::string>& m_freed;
};

struct ListFixture {
    std::unique_ptr<NotingStep> step(int n) { return std::make_unique<NotingStep>("s" + std::to_string(n), restored, freed); }
    void push(int from, int to)
    {
        for (int n = from; n <= to; ++n)
            list.Push(step(n));
    }
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < list.Count(); ++i)
            out.push_back(list.Step(i).Caption());
        return out;
    }
    // Declared before the list: members are destroyed in reverse order, and steps still in the
    // list write to these logs as they go.
    std::vector<std::string> restored, freed;
    TXBKundoList list {nullptr};
};

TEST(UndoList, DepthTable)
{
    ListFixture f;
    EXPECT_EQ(f.list.Depth(), 10);
    f.push(1, 12);
    // One step beyond the depth is kept; the oldest went.
    ASSERT_EQ(f.list.Count(), 11u);
    EXPECT_EQ(f.captions().front(), "s2");
    EXPECT_EQ(f.freed, std::vector<std::string> {"s1"});
    EXPECT_FALSE(f.list.CanRedo());

    struct Case {
        std::int32_t depth;
        size_t count;
        const char* oldest;
    };
    // Depths 1, 0 and -5 leave the 11 steps alone. The 3 must come last because it trims: 12 - 3 +
    // 1 makes "s10" the oldest.
    for (const Case c : {Case {1, 11, "s2"}, Case {0, 11, "s2"}, Case {-5, 11, "s2"}, Case {3, 3, "s10"}}) {
        f.list.SetDepth(c.depth);
        EXPECT_EQ(f.list.Count(), c.count) << c.depth;
        EXPECT_EQ(f.captions().front(), c.oldest) << c.depth;
    }
    EXPECT_EQ(f.captions(), (std::vector<std::string> {"s10", "s11", "s12"}));
    EXPECT_EQ(f.list.Depth(), 3);
    f.list.Redo();
    EXPECT_FALSE(f.list.CanRedo());
}

TEST(UndoList, UndoOneRestoresNewestAndFreesIt)
{
    ListFixture f;
    EXPECT_TRUE(f.list.UndoOne().IsNone());
    f.push(1, 3);
    EXPECT_TRUE(f.list.UndoOne().IsNoFocus());
    EXPECT_TRUE(f.list.Undo().IsNoFocus());
    EXPECT_EQ(f.restored, (std::vector<std::string> {"s3", "s2"}));
    EXPECT_EQ(f.freed, (std::vector<std::string> {"s3", "s2"}));
    EXPECT_EQ(f.list.Count(), 1u);
    EXPECT_FALSE(f.list.CanRedo());
    f.list.Clear();
    EXPECT_FALSE(f.list.CanUndo());
}

TEST(UndoList, FailingRestoreIsToldOnceAndTheListGoesOn)
{
    auto messages = std::make_shared<MessageBoxRecorder>();
    auto services = std::make_shared<DocumentServices>();
    services->messages = messages;
    TXBKset set(services);
    ListFixture f;
    // The fixture's list has no document, so a second one is linked to the set, whose services
    // lead to the message recorder. The fixture still supplies the steps and logs.
    TXBKundoList list(&set);
    list.Push(f.step(1));
    auto bad = f.step(2);
    bad->fail = true;
    list.Push(std::move(bad));
    // The failed step is freed and taken off although nothing was restored; otherwise the next
    // undo would meet it again instead of reaching "s1".
    EXPECT_TRUE(list.UndoOne().IsNone());
    EXPECT_EQ(messages->texts(), std::vector<std::string> {"Ripristino fallito"});
    EXPECT_EQ(f.freed, std::vector<std::string> {"s2"});
    EXPECT_TRUE(list.UndoOne().IsNoFocus());
    EXPECT_FALSE(list.CanUndo());
}

TEST(UndoList, DocumentGivesItsDepthAndAFreshListWhenCleared)
{
    TXBKset set;
    set.SetUndoDeep(4);
    DocumentUndo& undo = DocumentUndo::Of(set);
    EXPECT_EQ(&DocumentUndo::Of(set), &undo);
    EXPECT_EQ(undo.List().Depth(), 4);
    ListFixture f;
    undo.List().Push(f.step(1));
    // The weak pointer tells a replaced list from one that was merely emptied.
    std::weak_ptr<TXBKundoList> before = undo.WeakList();
    set.SetUndoDeep(6);
    // Clearing must free the step here: the set is declared before the logs and outlives them. The
    // new list takes the depth set just before, 6.
    set.Clear();
    EXPECT_TRUE(before.expired());
    EXPECT_EQ(f.freed, std::vector<std::string> {"s1"});
    EXPECT_FALSE(undo.List().CanUndo());
    EXPECT_EQ(undo.List().Depth(), 6);
}

} // namespace
