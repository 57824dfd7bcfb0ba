/*
 * Drives the tree widget through order texts: a test stores one in the document, reloads the tree,
 * acts on it and compares what SaveNodes writes back. Each order line reads level, reference,
 * caption, as in "a1,-3,Intro". In these texts -2 marks the root, -3 a chapter, -1 a plain node,
 * and other references look up an object in the document. The fixture holds one document with four
 * pages and one tree linked to it, and its helpers address nodes by row path. Such a path is valid
 * only for the tree's current shape, so it has to be worked out again after a move, drop or
 * deletion.
 */
#include "model/qt/ObjectRefsMime.h"
#include "model/qt/TXBKorderedTree.h"

#include "model/MessageBoxRecorder.h"
#include "model/OrderText.h"
#include "model/TXBKset.h"
#include "tests/model/ModelTestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kq {
namespace {

// Register takes over the object and hands back a raw pointer, so callers must not delete it and
// must not use it once the document is gone.
TXBKoggetto* addNamedTXBKorderedTree(TXBKset& set, std::uint8_t kind, const std::string& name)
{
    auto object = test::makeObject(&set, kind);
    object->SetInUse();
    object->SetName(name);
    return TXBKoggetto::Register(std::move(object));
}

// Copies byte for byte with no encoding step, so a caption byte such as \xE8 reaches the document
// unchanged.
std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Members are destroyed in reverse order, so the tree goes before the document it is linked to.
// The recorder must stay ahead of the reference to it and of the document, which are both
// initialised from it.
class OrderedTreeTest : public testing::Test {
protected:
    std::shared_ptr<MessageBoxRecorder> recorder = std::make_shared<MessageBoxRecorder>();
    MessageBoxRecorder& boxes = *recorder;
    std::unique_ptr<TXBKset> set = std::make_unique<TXBKset>(test::servicesWith(recorder));
    TXBKorderedTree tree;
    std::vector<TXBKoggetto*> pages;

    void SetUp() override
    {
        // The index in pages is the number tests pass to pageLine: 0 is Zero, 3 is Tre.
        for (const char* name : {"Zero", "Uno", "Due", "Tre"})
            pages.push_back(addNamedTXBKorderedTree(*set, testoHtml, name));
        // The drop and mouse tests aim at row centres in the viewport, so the widget needs room to
        // show the rows.
        tree.resize(300, 400);
        tree.SetLinkedXBKset(set.get());
        tree.SetEditable(true);
    }

    // Stores the order text in the document and reloads the tree from it.
    void loadOrder(const std::string& order)
    {
        // The text has to be in the document first, because Reload builds the nodes from what is
        // stored there.
        set->GetPageOrderObject()->SetMainContent(bytes(order));
        tree.Reload();
    }

    std::string saved() const
    {
        std::vector<std::uint8_t> out;
        tree.SaveNodes(out);
        return text(out);
    }

    // Walks down one row per path entry from the invisible root, so {0, 1} is the second child of
    // the first top-level node. A row that does not exist gives null, and the walk then stays
    // null.
    QStandardItem* node(std::initializer_list<int> path) const
    {
        QStandardItem* item = tree.Model().invisibleRootItem();
        for (const int row : path)
            item = item ? item->child(row) : nullptr;
        return item;
    }

    // The path must name an existing node, since the result is dereferenced. Setting the current
    // index with ClearAndSelect makes the node both current and the sole selection.
    void select(std::initializer_list<int> path)
    {
        tree.selectionModel()->setCurrentIndex(node(path)->index(), QItemSelectionModel::ClearAndSelect);
    }

    // Plays a whole drag as enter, move and drop on the viewport, all at the centre of the
    // target's row. The tree has to be exposed and expanded first, because visualRect is empty for
    // a row hidden under a collapsed parent.
    void drop(const QMimeData& data, QStandardItem* target)
    {
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
        tree.expandAll();
        const QPoint at = tree.visualRect(target->index()).center();
        // The application delivers moves and the drop to the widget that took the enter.
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree.viewport(), &move);
        QDropEvent dropped(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree.viewport(), &dropped);
    }

    void dropSelectionOn(QStandardItem* target)
    {
        // The caller owns the drag data and must keep it alive through all three events. sendEvent
        // returns only after delivery, so freeing it at the end of this function is late enough.
        std::unique_ptr<QMimeData> data(tree.NodeDragData());
        drop(*data, target);
    }

    // The caption is a fixed "x" because a node with a live object shows the object's name
    // instead, and saving writes "x" again. With level 1 and page 2 the line is "a1,<ref of
    // Due>,x".
    std::string pageLine(int level, int page) const
    {
        return "a" + std::to_string(level) + "," + std::to_string(pages[std::size_t(page)]->GetRef()) + ",x\r\n";
    }
};

TEST_F(OrderedTreeTest, LevelsBuildTheShapeAndSaveBackByteIdentical)
{
    // The caption "Capitolo, primo" holds a comma, so only the first two commas of a line separate
    // fields. The levels 0, 1, 2, 1, 0 give two top nodes, the first with two children and one
    // grandchild.
    const std::string order = "a0,-2,libro.xbk\r\n" + pageLine(1, 1) + "a2,-3,Capitolo, primo\r\n" + pageLine(1, 2)
                            + "a0,-1,Appendice \xE8\r\n";
    loadOrder(order);
    ASSERT_EQ(tree.Model().rowCount(), 2);
    EXPECT_EQ(node({0})->text(), QStringLiteral("libro.xbk"));
    EXPECT_EQ(node({0})->rowCount(), 2);
    EXPECT_EQ(node({0, 0})->text(), QStringLiteral("Uno"));
    EXPECT_EQ(node({0, 0, 0})->text(), QStringLiteral("Capitolo, primo"));
    EXPECT_EQ(node({0, 1})->text(), QStringLiteral("Due"));
    EXPECT_EQ(node({1})->text(), QString::fromUtf8("Appendice è"));
    EXPECT_EQ(saved(), order);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(OrderedTreeTest, DocumentWithoutOrderGetsTheDefaultOneStored)
{
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath(QStringLiteral("libro.xbk")).toStdString();
    // The fixture's tree still points at the old document, so it is unlinked before that document
    // is replaced. The page pointers from the old document die with it and are collected anew.
    tree.SetLinkedXBKset(nullptr);
    set = std::make_unique<TXBKset>();
    set->New();
    // Saving gives the document a file name, which the default order uses as the root caption.
    ASSERT_TRUE(set->SaveToFile(file));
    pages.clear();
    for (const char* name : {"Uno", "Due", "Tre"})
        pages.push_back(addNamedTXBKorderedTree(*set, testoHtml, name));
    pages[1]->SetName("");
    pages[1]->Clear(); // deleted: no node
    tree.SetLinkedXBKset(set.get());

    tree.Reload();
    ASSERT_EQ(tree.Model().rowCount(), 1);
    EXPECT_EQ(node({0})->text(), QStringLiteral("libro.xbk"));
    ASSERT_EQ(node({0})->rowCount(), 2);
    EXPECT_EQ(node({0, 1})->text(), QStringLiteral("Tre"));
    const TXBKoggetto* order = set->GetPageOrderObject();
    ASSERT_NE(order->MainMemory(), nullptr);
    // Reload also writes the default order into the document: the root, then the pages still in
    // use at level 1. The cleared page 1 is skipped, leaving pages 0 and 2.
    EXPECT_EQ(text(*order->MainMemory()), "a0,-2,libro.xbk\r\n" + pageLine(1, 0) + pageLine(1, 2));

    // Dropping the stored order builds the default again.
    loadOrder("a0,-3,solo\r\n");
    EXPECT_EQ(node({0})->text(), QStringLiteral("solo"));
    tree.ResetOrder();
    // Resetting only removes the stored text; the default comes back with the next Reload.
    EXPECT_FALSE(set->GetPageOrderObject()->HasMainContent());
    tree.Reload();
    EXPECT_EQ(node({0})->text(), QStringLiteral("libro.xbk"));
}

TEST_F(OrderedTreeTest, ReferenceToADeletedPageLeavesAnEmptyNode)
{
    const std::int32_t gone = pages[3]->GetRef();
    pages[3]->Clear();
    loadOrder("a0,-2,d\r\na1," + std::to_string(gone) + ",x\r\na1,201326592,Altro\r\n");
    EXPECT_EQ(node({0, 0})->text(), QStringLiteral("x"));
    select({0, 0});
    EXPECT_EQ(tree.SelectedObject(), nullptr);
    // A reference of another kind is a plain node with its caption.
    EXPECT_EQ(node({0, 1})->text(), QStringLiteral("Altro"));
    // A reference that finds no page is saved as -1, so the node keeps its caption but loses the
    // number it was loaded with.
    EXPECT_EQ(saved(), "a0,-2,d\r\na1,-1,x\r\na1,-1,Altro\r\n");
}

TEST_F(OrderedTreeTest, DamagedOrderToldOnceAndGoodNodesKept)
{
    // Each of the 250 rounds adds a line that cannot be decoded, a good page at level 1 and a
    // chapter at level 5 with no parent at level 4. The 500 bad lines still raise just one message
    // of each sort, and the 250 pages all land under the root.
    std::string order = "a0,-2,d\r\n";
    for (int i = 0; i < 250; ++i)
        order += "bad line\r\n" + pageLine(1, i % 4) + "a5,-3,jump\r\n";
    loadOrder(order);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"error decoding nodes", "error loading nodes"}));
    EXPECT_EQ(node({0})->rowCount(), 250);
    for (const auto& call : boxes.calls())
        EXPECT_EQ(call.icon, MessageIcon::Error);
}

TEST_F(OrderedTreeTest, DeepChainStaysBounded)
{
    std::string order;
    for (int level = 0; level < 10000; ++level)
        order += "a" + std::to_string(level) + ",-3,c\r\n";
    loadOrder(order);
    int depth = 0;
    // Counts steps down from the top node, so a depth of kMaxOrderLevel means the deepest node
    // kept is at that very level. Levels 0 to kMaxOrderLevel make kMaxOrderLevel + 1 nodes, which
    // is the outline size expected below; the top node counts there because it is a chapter, not a
    // root.
    for (QStandardItem* item = node({0}); item && item->rowCount() > 0; item = item->child(0))
        ++depth;
    EXPECT_EQ(depth, kMaxOrderLevel);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"error loading nodes"}));
    std::vector<TXBKorderedTree::OutlineEntry> outline;
    tree.GetOutline(outline);
    EXPECT_EQ(outline.size(), std::size_t(kMaxOrderLevel + 1));
}

TEST_F(OrderedTreeTest, MovesStayAmongSiblings)
{
    loadOrder("a0,-2,d\r\n" + pageLine(1, 0) + pageLine(1, 1) + pageLine(1, 2) + "a0,-3,fuori\r\n");
    // Reads the names afresh on each call, so it shows the order after the latest move.
    auto children = [&] {
        std::vector<std::string> names;
        for (int row = 0; row < node({0})->rowCount(); ++row)
            names.push_back(node({0, row})->text().toStdString());
        return names;
    };
    // The selection follows the moved node, so repeated calls carry Uno along: down to the last
    // place, then up twice to the first. A further step at either end changes nothing.
    select({0, 1});
    tree.MoveDown();
    EXPECT_EQ(children(), (std::vector<std::string>{"Zero", "Due", "Uno"}));
    EXPECT_EQ(tree.SelectedObject(), pages[1]);
    tree.MoveDown();
    EXPECT_EQ(children(), (std::vector<std::string>{"Zero", "Due", "Uno"}));
    tree.MoveUp();
    tree.MoveUp();
    EXPECT_EQ(children(), (std::vector<std::string>{"Uno", "Zero", "Due"}));
    tree.MoveUp();
    EXPECT_EQ(children(), (std::vector<std::string>{"Uno", "Zero", "Due"}));

    select({1}); // top level: no parent, no move
    tree.MoveUp();
    EXPECT_EQ(node({1})->text(), QStringLiteral("fuori"));
    tree.SetEditable(false);
    // Due sits below Zero here and could move up, so the unchanged order comes from the tree not
    // being editable.
    select({0, 2});
    tree.MoveUp();
    EXPECT_EQ(children(), (std::vector<std::string>{"Uno", "Zero", "Due"}));
}

TEST_F(OrderedTreeTest, DropsMoveTheSelectedNode)
{
    // The root's children start as Capitolo, Uno, Due, piano, Tre, with Sotto inside Capitolo and
    // Zero inside Sotto. The three refused drops leave this shape alone, so their paths all refer
    // to it.
    loadOrder("a0,-2,d\r\na1,-3,Capitolo\r\na2,-3,Sotto\r\n" + pageLine(3, 0) + pageLine(1, 1) + pageLine(1, 2)
              + "a1,-1,piano\r\n" + pageLine(1, 3));
    const std::string before = saved();

    select({0, 0}); // a chapter onto its own child: nothing
    dropSelectionOn(node({0, 0, 0}));
    EXPECT_EQ(saved(), before);
    select({0}); // the root never moves
    dropSelectionOn(node({0, 1}));
    EXPECT_EQ(saved(), before);
    select({0, 2}); // onto a plain node: refused
    dropSelectionOn(node({0, 3}));
    EXPECT_EQ(saved(), before);

    select({0, 2}); // a page onto a chapter: its first child
    dropSelectionOn(node({0, 0, 0}));
    EXPECT_EQ(saved(), "a0,-2,d\r\na1,-3,Capitolo\r\na2,-3,Sotto\r\n" + pageLine(3, 2) + pageLine(3, 0)
                           + pageLine(1, 1) + "a1,-1,piano\r\n" + pageLine(1, 3));
    // Due has left the root's children, so row 3 is now Tre and no longer piano. Capitolo moves
    // with everything below it and comes to stand between piano and Tre.
    select({0, 0}); // a chapter onto a page: just before it
    dropSelectionOn(node({0, 3}));
    EXPECT_EQ(saved(), "a0,-2,d\r\n" + pageLine(1, 1) + "a1,-1,piano\r\na1,-3,Capitolo\r\na2,-3,Sotto\r\n"
                           + pageLine(3, 2) + pageLine(3, 0) + pageLine(1, 3));
    EXPECT_EQ(tree.SelectedChapter(), "Capitolo");

    tree.SetEditable(false);
    // Row 0 is now Uno and row 2 is Capitolo. A page dropped on a chapter would normally go inside
    // it, so this shows that a tree that is not editable refuses drops too.
    select({0, 0});
    const std::string fixed = saved();
    dropSelectionOn(node({0, 2}));
    EXPECT_EQ(saved(), fixed);
}

TEST_F(OrderedTreeTest, DropFromAnObjectListIsTheFormsToPlace)
{
    loadOrder("a0,-2,d\r\n" + pageLine(1, 0));
    QSignalSpy dropped(&tree, &TXBKorderedTree::ObjectsDropped);
    // The drag carries object references rather than a tree node, so the tree passes them on
    // through ObjectsDropped, in the order they were given.
    std::unique_ptr<QMimeData> data(NewObjectRefsMime({pages[2]->GetRef(), pages[3]->GetRef()}));
    drop(*data, node({0, 0}));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).value<std::vector<std::int32_t>>(),
              (std::vector<std::int32_t>{pages[2]->GetRef(), pages[3]->GetRef()}));
}

TEST_F(OrderedTreeTest, AddingGoesUnderChaptersAndBesideObjects)
{
    tree.SetEditable(false); // no caption editing to start
    tree.AddObjectNode(pages[1]->GetRef(), false); // before any Reload: nothing
    loadOrder("a0,-2,d\r\na1,-3,Capitolo\r\n" + pageLine(2, 0) + "a1,-1,piano\r\n");
    tree.AddObjectNode(pages[1]->GetRef(), false); // nothing selected
    select({0, 1});
    tree.AddObjectNode(pages[1]->GetRef(), false); // a plain node has no data
    const std::string before = saved();

    // With Zero selected, false puts Uno behind it and true puts Due ahead of it, so the chapter
    // reads Due, Zero, Uno.
    select({0, 0, 0}); // beside the page, inside its chapter
    tree.AddObjectNode(pages[1]->GetRef(), false);
    tree.AddObjectNode(pages[2]->GetRef(), true);
    tree.AddObjectNode(0x7FFFFFF, true); // no such object
    // A chapter added with the root selected goes inside it, here as the first child, and becomes
    // the selection.
    select({0});
    tree.AddChapter("Nuovo \xE8", true);
    EXPECT_EQ(tree.SelectedChapter(), "Nuovo \xE8");
    EXPECT_NE(before, saved());
    EXPECT_EQ(saved(), "a0,-2,d\r\na1,-3,Nuovo \xE8\r\na1,-3,Capitolo\r\n" + pageLine(2, 2) + pageLine(2, 0)
                           + pageLine(2, 1) + "a1,-1,piano\r\n");

    std::vector<TXBKorderedTree::OutlineEntry> outline;
    tree.GetOutline(outline);
    // Two chapters and three pages count; the root and the plain node are left out.
    ASSERT_EQ(outline.size(), 5u);
    std::vector<TXBKoggetto*> ordered;
    tree.GetOrderedObjects(ordered);
    EXPECT_EQ(ordered, (std::vector<TXBKoggetto*>{pages[2], pages[0], pages[1]}));
}

TEST_F(OrderedTreeTest, OutlineListsChaptersAndObjectsNotTheRoot)
{
    loadOrder("a0,-2,d\r\na1,-3,Intro\r\n" + pageLine(2, 1));
    std::vector<TXBKorderedTree::OutlineEntry> outline;
    tree.GetOutline(outline);
    ASSERT_EQ(outline.size(), 2u);
    EXPECT_EQ(outline[0].text, "1.Intro");
    EXPECT_EQ(outline[0].object, nullptr);
    EXPECT_EQ(outline[1].text, "2.Uno");
    EXPECT_EQ(outline[1].object, pages[1]);
    EXPECT_EQ(tree.SelectByRef(pages[1]->GetRef()), pages[1]);
    EXPECT_EQ(tree.SelectedObject(), pages[1]);
    // Tre exists in the document but has no node here. The failed search returns null and keeps
    // the earlier selection.
    EXPECT_EQ(tree.SelectByRef(pages[3]->GetRef()), nullptr);
    EXPECT_EQ(tree.SelectedObject(), pages[1]);
}

TEST_F(OrderedTreeTest, DeleteKeyRemovesNodesButNeverTheRoot)
{
    loadOrder("a0,-2,d\r\na1,-3,Capitolo\r\n" + pageLine(2, 0) + pageLine(1, 1));
    QSignalSpy afterDel(&tree, &TXBKorderedTree::OnAfterDel);
    select({0});
    QTest::keyClick(&tree, Qt::Key_Delete);
    EXPECT_EQ(tree.Model().rowCount(), 1);
    select({0, 0});
    // Delete with Ctrl held is ignored, so the chapter is still there for the plain key press that
    // follows.
    QTest::keyClick(&tree, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(node({0})->rowCount(), 2);
    QTest::keyClick(&tree, Qt::Key_Delete);
    // The chapter goes together with the page below it, yet the signal fires once for the whole
    // branch. Only nodes are removed: the page object stays in use in the document.
    EXPECT_EQ(saved(), "a0,-2,d\r\n" + pageLine(1, 1));
    EXPECT_EQ(afterDel.count(), 1);
    EXPECT_FALSE(pages[0]->IsFree());
}

TEST_F(OrderedTreeTest, ComponentNodesAskBeforeDeletingAndTakeNewNames)
{
    TXBKoggetto* component = addNamedTXBKorderedTree(*set, custom, "Orologio");
    // Switches the tree from the page order to the component order, which the document stores in a
    // separate object. It must come before Reload, which reads the order of the current kind.
    tree.SetObjects(custom);
    set->GetCustomOrderObject()->SetMainContent(
        bytes("a0,-2,d\r\na1," + std::to_string(component->GetRef()) + ",x\r\n"));
    tree.Reload();
    ASSERT_EQ(node({0, 0})->text(), QStringLiteral("Orologio"));

    QSignalSpy renamed(&tree, &TXBKorderedTree::OnRenameItem);
    // Writing the edit role is what a finished caption edit does, so this renames the object
    // behind the node without opening an editor.
    tree.Model().setData(node({0, 0})->index(), QStringLiteral("Sveglia"), Qt::EditRole);
    EXPECT_EQ(component->GetName(), "Sveglia");
    EXPECT_EQ(renamed.count(), 1);

    bool allow = false;
    // The handler's answer in del decides whether the node goes. It reads allow through a
    // reference, so the same handler first refuses and then agrees.
    tree.SetOnDel([&](TXBKorderedTree&, const QModelIndex& node, bool& del) {
        EXPECT_EQ(tree.NodeObject(node), component);
        del = allow;
    });
    tree.DeleteNode(node({0, 0})->index());
    EXPECT_EQ(node({0})->rowCount(), 1);
    allow = true;
    tree.DeleteNode(node({0, 0})->index());
    EXPECT_EQ(node({0})->rowCount(), 0);
}

TEST_F(OrderedTreeTest, EditingRulesByNodeKind)
{
    TXBKoggetto* component = addNamedTXBKorderedTree(*set, custom, "Orologio");
    loadOrder("a0,-2,d\r\na1,-3,Capitolo\r\n" + pageLine(2, 0) + "a1,-1,piano\r\n");
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.expandAll();
    // Tells whether an editor opened by looking for a line edit with the keyboard focus, which is
    // why the window must be exposed first. The editor is closed again before returning, so one
    // case cannot affect the next.
    auto opens = [&](QStandardItem* item) {
        tree.edit(item->index());
        const bool editing = qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
        tree.setFocus(); // ends any editing
        QApplication::processEvents();
        tree.closePersistentEditor(item->index());
        return editing;
    };
    struct Case {
        bool editable;
        std::initializer_list<int> path;
        bool opens;
    };
    const Case cases[] = {
        {true, {0, 0}, true},     {false, {0, 0}, false}, // chapter
        {true, {0, 0, 0}, false},                         // page, never
        {false, {0}, true},                               // root, always
        {false, {0, 1}, true},                            // plain: the form decides
    };
    for (const Case& c : cases) {
        tree.SetEditable(c.editable);
        EXPECT_EQ(opens(node(c.path)), c.opens);
    }
    tree.SetOnEditing([](TXBKorderedTree&, const QModelIndex&, bool& allow) { allow = false; });
    EXPECT_FALSE(opens(node({0})));
    // An empty handler removes the veto, so the refusal after SetReadOnly comes from the read-only
    // state alone.
    tree.SetOnEditing({});
    tree.SetReadOnly(true);
    EXPECT_FALSE(opens(node({0})));

    tree.SetReadOnly(false);
    tree.SetObjects(custom);
    set->GetCustomOrderObject()->SetMainContent(bytes("a0,-2,d\r\na1," + std::to_string(component->GetRef()) + ",x\r\n"));
    tree.Reload();
    tree.SetEditable(true);
    // A component's caption can be edited where a page's cannot, but only while the tree is
    // editable.
    EXPECT_TRUE(opens(node({0, 0})));
    tree.SetEditable(false);
    EXPECT_FALSE(opens(node({0, 0})));
}

TEST_F(OrderedTreeTest, FreeingTheDocumentEmptiesTheTree)
{
    loadOrder("a0,-2,d\r\n" + pageLine(1, 0));
    ASSERT_EQ(tree.Model().rowCount(), 1);
    // The tree does not own the document. When the document is freed the tree drops its link and
    // its nodes, so later calls find an empty tree and not a dead pointer.
    set.reset();
    EXPECT_EQ(tree.LinkedXBKset(), nullptr);
    EXPECT_EQ(tree.Model().rowCount(), 0);
    EXPECT_EQ(saved(), "");
    tree.Reload(); // without a document: nothing
    EXPECT_EQ(tree.Model().rowCount(), 0);
}

TEST_F(OrderedTreeTest, RightButtonSelectsTheNodeUnderTheCursor)
{
    loadOrder("a0,-2,d\r\n" + pageLine(1, 0) + pageLine(1, 1));
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.expandAll();
    // The position is taken after expanding, because the page has no visible row while the root is
    // collapsed.
    const QPoint at = tree.visualRect(node({0, 1})->index()).center();
    tree.SetLeftMouseSelect(false);
    QTest::mousePress(tree.viewport(), Qt::RightButton, {}, at);
    // With the option off, a right press leaves the selection as it was, here empty. The same
    // press at the same point selects the page once the option is on.
    EXPECT_EQ(tree.SelectedObject(), nullptr);
    tree.SetLeftMouseSelect(true);
    QTest::mousePress(tree.viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(tree.SelectedObject(), pages[1]);
}

} // namespace
} // namespace kq
