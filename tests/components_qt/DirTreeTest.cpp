#include "components/qt/TOzDirTree.h"
#include "components/qt/TOzFileListView.h"
#include "components/qt/TPathDialog.h"

#include "tests/support/TempConfig.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace kq {
namespace {

namespace fs = std::filesystem;

QString Q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

TEST(DirTree, RemovableMountsWaitForExpandingAndRefusedRootsStayOut)
{
    test::TempFolder local, removable, refused;
    fs::create_directories(local.path() / "Beta" / "inner");
    fs::create_directories(local.path() / "alpha");
    fs::create_directories(removable.path() / "stick");
    const QString l = Q(local.path()) + "/", r = Q(removable.path()) + "/", x = Q(refused.path()) + "/";
    std::vector<MountEntry> mounts{{l, "local", "Drive locale", -1, -1, false, false},
                                   {r, "usb", "Floppy Disk", -1, -1, true, false},
                                   {x, "net", "Drive di rete", -1, -1, false, true}};
    QStringList asked;
    TOzDirTree tree(nullptr, [&] { return mounts; });
    tree.SetOnAddDir([&](const QString& path, bool& doAdd) {
        asked << path;
        doAdd = path != x;
    });
    tree.Load();
    EXPECT_EQ(tree.Register(), (QStringList{"i" + l, "u" + l + "alpha/", "u" + l + "Beta/", "z" + r}));
    EXPECT_FALSE(asked.contains(r + "stick/"));

    tree.expandItem(tree.topLevelItem(1));
    EXPECT_TRUE(tree.Register().contains("i" + r));
    EXPECT_TRUE(tree.Register().contains("i" + r + "stick/")); // its children listed for the expand marks

    // Case is kept: "beta" names no folder here.
    tree.SetDirectory(l + "beta/inner");
    EXPECT_EQ(tree.GetDirectory(), QString());
    tree.SetDirectory(l + "Beta/inner");
    EXPECT_EQ(tree.GetDirectory(), l + "Beta/inner/");
}

TEST(DirTree, ClickMovesTheLinkedListAndRenamesKeepPaths)
{
    test::TempFolder local;
    fs::create_directories(local.path() / "one");
    fs::create_directories(local.path() / "two");
    const QString l = Q(local.path()) + "/";
    std::vector<MountEntry> mounts{{l, "local", "Drive locale", -1, -1, false, false}};
    TOzFileListView list(nullptr, [&] { return mounts; });
    TOzDirTree tree(nullptr, [&] { return mounts; });
    tree.SetLinkedFileList(&list);
    list.SetDirectory(l + "one");
    EXPECT_EQ(tree.GetDirectory(), l + "one/");

    QTreeWidgetItem* two = tree.NodeFor(l + "two/");
    ASSERT_NE(two, nullptr);
    two->setText(0, "one"); // taken: refused
    EXPECT_EQ(two->text(0), "two");
    two->setText(0, "three");
    EXPECT_TRUE(fs::is_directory(local.path() / "three"));
    EXPECT_TRUE(tree.Register().contains("i" + l + "three/")) << tree.Register().join(" ").toStdString();
    tree.topLevelItem(0)->setText(0, "renamed");
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "local");
}

// "*" opens the current folder one level, as a click on its mark does: a
// whole disk under it is never read at once.
TEST(DirTree, StarOpensTheCurrentFolderOneLevelOnly)
{
    test::TempFolder local;
    fs::create_directories(local.path() / "a" / "b" / "c" / "d");
    const QString l = Q(local.path()) + "/";
    std::vector<MountEntry> mounts{{l, "local", "Drive locale", -1, -1, false, false}};
    TOzDirTree tree(nullptr, [&] { return mounts; });
    tree.Load();
    tree.SetDirectory(l + "a");
    ASSERT_EQ(tree.GetDirectory(), l + "a/");
    QTest::keyClick(&tree, Qt::Key_Asterisk);
    QTreeWidgetItem* a = tree.NodeFor(l + "a/");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isExpanded());
    EXPECT_TRUE(tree.Register().contains("i" + l + "a/b/")) << tree.Register().join(" ").toStdString();
    EXPECT_FALSE(tree.Register().contains("i" + l + "a/b/c/")) << tree.Register().join(" ").toStdString();
}

// A folder renamed after its subfolders were listed: a click on one of them
// moves the list into it under the new name, not into the old name that no
// longer exists, and the register names the new paths.
TEST(DirTree, SubfoldersListedBeforeARenameFollowTheNewName)
{
    test::TempFolder local;
    fs::create_directories(local.path() / "old" / "sub" / "deep");
    const QString l = Q(local.path()) + "/";
    std::vector<MountEntry> mounts{{l, "local", "Drive locale", -1, -1, false, false}};
    TOzFileListView list(nullptr, [&] { return mounts; });
    TOzDirTree tree(nullptr, [&] { return mounts; });
    tree.SetLinkedFileList(&list);
    tree.SetDirectory(l + "old/sub/deep");
    QTreeWidgetItem* old = tree.NodeFor(l + "old/");
    ASSERT_NE(old, nullptr);
    old->setText(0, "new");
    ASSERT_TRUE(fs::is_directory(local.path() / "new" / "sub" / "deep"));

    QTreeWidgetItem* sub = old->child(0);
    ASSERT_NE(sub, nullptr);
    tree.setCurrentItem(sub);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(sub).center());
    EXPECT_EQ(list.Directory(), l + "new/sub/");
    EXPECT_EQ(tree.GetDirectory(), l + "new/sub/");
    for (const QString& entry : tree.Register())
        EXPECT_FALSE(entry.contains("/old/")) << entry.toStdString();
    EXPECT_TRUE(tree.Register().contains("i" + l + "new/sub/"));
    EXPECT_EQ(tree.Register().filter(QRegularExpression("^[uiz]" + QRegularExpression::escape(l + "new/sub/deep/") + "$")).size(), 1);
}

// Reloaded after the chosen folder was removed, the tree falls back on the
// root of the mount that held it, not on the first mount listed nor on a
// mount that holds that one.
TEST(DirTree, ReloadWithoutTheChosenFolderSelectsItsMountRoot)
{
    test::TempFolder first;
    // The second mount lies inside the first, as /media/usb does inside /.
    const fs::path second = first.path() / "usb";
    fs::create_directories(second / "gone");
    const QString a = Q(first.path()) + "/", b = Q(second) + "/";
    std::vector<MountEntry> mounts{{a, "first", "Drive locale", -1, -1, false, false},
                                   {b, "second", "Drive locale", -1, -1, false, false}};
    TOzDirTree tree(nullptr, [&] { return mounts; });
    int changes = 0;
    QObject::connect(&tree, &TOzDirTree::OnDirectoryChanged, [&] { ++changes; });
    tree.SetDirectory(b + "gone");
    ASSERT_EQ(tree.GetDirectory(), b + "gone/");
    fs::remove(second / "gone");
    changes = 0;
    tree.Reload();
    EXPECT_EQ(tree.GetDirectory(), b);
    EXPECT_EQ(changes, 1);
}

TEST(PathDialog, CancelKeepsDirectoryAndConfirmSetsIt)
{
    QString title, start;
    QString answer;
    TPathDialog dialog(nullptr, [&](QWidget*, const QString& t, const QString& s) {
        title = t;
        start = s;
        return answer;
    });
    dialog.SetDirectory("/tmp");
    dialog.SetStatusText("Dove si trova il CD?");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Directory(), "/tmp");
    EXPECT_EQ(title, "Dove si trova il CD?");
    EXPECT_EQ(start, "/tmp");
    answer = "/media/cd";
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Directory(), "/media/cd");
}

} // namespace
} // namespace kq
