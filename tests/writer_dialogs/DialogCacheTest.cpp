// The dialog cache: least recently used forms go beyond the limit, never one
// in use; a failed construction leaves nothing behind.
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/writer_dialogs/TestDialog.h"

#include "writer/dialogs/base/DialogCache.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kq;

namespace {

// Four cached classes, each with its own variable.
struct A : test::TestDialog { using TestDialog::TestDialog; };
struct B : test::TestDialog { using TestDialog::TestDialog; };
struct C : test::TestDialog { using TestDialog::TestDialog; };
struct D : test::TestDialog { using TestDialog::TestDialog; };

struct DialogCacheTest : ::testing::Test {
    template <class T>
    T& fetch(QPointer<T>& variable, const char* form)
    {
        ++fetches;
        return cache.Fetch(variable, [&] {
            ++made;
            return new T(form, services, &owner);
        });
    }
    A& fa() { return fetch(va, "TFCollega"); }
    B& fb() { return fetch(vb, "TFimmagini"); }
    C& fc() { return fetch(vc, "TFtabelle"); }
    D& fd() { return fetch(vd, "TFInsSym"); }

    test::TempConfig config;
    test::ScriptedDialogServices services;
    QWidget owner;
    int limit = 3;
    DialogCache cache{owner, [this] { return limit; }};
    QPointer<A> va;
    QPointer<B> vb;
    QPointer<C> vc;
    QPointer<D> vd;
    int fetches = 0;
    int made = 0;
};

TEST_F(DialogCacheTest, TheLeastRecentlyUsedGoesBeyondTheLimit)
{
    A* first = &fa();
    B* second = &fb();
    fc();
    EXPECT_EQ(va.data(), first);
    fd();
    EXPECT_TRUE(va.isNull());
    EXPECT_EQ(&fb(), second); // the same instance, now the most recent
    EXPECT_EQ(made, 4);
    fa();
    EXPECT_TRUE(vc.isNull()); // C was older than B
    EXPECT_EQ(vb.data(), second);
    EXPECT_EQ(cache.Forms().size(), 3u);
}

TEST_F(DialogCacheTest, ALimitBelowThreeIsThree)
{
    limit = 1;
    fa();
    fb();
    fc();
    EXPECT_FALSE(va.isNull());
    fd();
    EXPECT_TRUE(va.isNull());
}

TEST_F(DialogCacheTest, AShownModelessWindowSurvivesAnyFetches)
{
    fa().show();
    fb().show();
    fc().show();
    fd();
    EXPECT_FALSE(va.isNull());
    EXPECT_EQ(cache.Forms().size(), 4u); // beyond the limit while all are in use
    vb->hide();
    fd();
    EXPECT_TRUE(vb.isNull()); // the oldest not in use goes
    EXPECT_FALSE(va.isNull());
    va->hide();
    fb();
    EXPECT_TRUE(va.isNull());
    EXPECT_EQ(cache.Forms().size(), 3u);
}

TEST_F(DialogCacheTest, AModalDialogFetchingOthersFromItsLoopSurvives)
{
    A& modal = fa();
    QTimer::singleShot(0, &modal, [&] {
        fb();
        fc();
        fd();
        // Closed from its own handler, its loop still on the stack.
        modal.BOk->click();
        fb().show();
        fc().show();
        fd();
        EXPECT_FALSE(va.isNull());
    });
    EXPECT_EQ(modal.exec(), DialogBase::kResultOk);
    ASSERT_FALSE(va.isNull());
    vb->hide();
    fd();
    EXPECT_TRUE(va.isNull());
}

TEST_F(DialogCacheTest, AThrowingConstructorLeavesTheVariableNullAndTheOwnerEnabled)
{
    bool enabledInside = true;
    EXPECT_THROW(cache.Fetch(va,
                             [&]() -> A* {
                                 enabledInside = owner.isEnabled();
                                 throw std::runtime_error("no");
                             }),
                 std::runtime_error);
    EXPECT_FALSE(enabledInside);
    EXPECT_TRUE(va.isNull());
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_TRUE(cache.Forms().empty());

    // A window that was disabled stays so.
    owner.setEnabled(false);
    fa();
    EXPECT_FALSE(owner.isEnabled());
}

TEST_F(DialogCacheTest, ClearFreesEveryForm)
{
    fa();
    fb();
    cache.Clear();
    EXPECT_TRUE(va.isNull());
    EXPECT_TRUE(vb.isNull());
    fa();
    EXPECT_EQ(made, 3);
}

} // namespace
