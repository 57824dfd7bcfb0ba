/*
 * Runs the file list and its folder box against real temporary folders and checks listing, masks,
 * sizes, sorting, renaming, new folders and moves between folders. Most tests create files on
 * disk, point the list at the folder with SetDirectory and read back Entries, which hold the
 * captions, paths and size texts in display order. Where drives matter, a lambda hands over a
 * made-up mount list, so results do not depend on the machine. A linked combo box shows the levels
 * of the list's folder and moves the list when one of them is chosen.
 */
#include "components/qt/FileListEntry.h"
#include "components/qt/FileListModel.h"
#include "components/qt/TOzFileComboBox.h"
#include "components/qt/TOzFileListView.h"

#include "tests/support/TempConfig.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kq {
namespace {

namespace fs = std::filesystem;

QString FileListViewQ(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

// Creates the file, or truncates one already there, even when bytes is 0. The stream closes on
// return, so the size is on disk before a list reads it.
void Touch(const fs::path& p, std::size_t bytes = 0, char fill = 'x')
{
    std::ofstream out(p, std::ios::binary);
    out << std::string(bytes, fill);
}

// Captions come in display order, so comparing them checks sorting as well as content.
QStringList Captions(const TOzFileListView& list)
{
    QStringList names;
    for (const FileListEntry& e : list.Entries())
        names << e.caption;
    return names;
}

// Polls until pred holds or more than ms milliseconds have passed. The condition is tested before
// the clock, so one that already holds succeeds even with ms at 0.
template <typename Pred>
bool WaitFor(Pred pred, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > ms)
            return false;
        // qWait runs the event loop, without which timers and folder notifications would not be
        // delivered between two tries.
        QTest::qWait(20);
    }
    return true;
}

TEST(FileListTexts, MaskSplitsAtSemicolonsAndIgnoresCase)
{
    test::TempFolder dir;
    for (const char* name : {"a.gif", "b.JPG", "c.txt"})
        Touch(dir.path() / name);
    const struct {
        const char* mask;
        QStringList expected;
    } cases[] = {
        {"*.gif;*.jpg;", {"a.gif", "b.JPG"}},
        {"*.gif;*.jpg", {"a.gif"}},
        {"*.txt", {"c.txt"}},
        {"*.*;", {"a.gif", "b.JPG", "c.txt"}},
    };
    // Once a mask has a semicolon, text after the last one does not count: "*.gif;*.jpg" lists
    // a.gif alone, "*.gif;*.jpg;" also b.JPG. A mask with no semicolon, such as "*.txt", is taken
    // whole.
    for (const auto& c : cases) {
        TOzFileListView list;
        list.SetMask(QString::fromLatin1(c.mask));
        list.SetFileSortType(TFileSortType::fsName);
        list.SetDirectory(FileListViewQ(dir.path()));
        EXPECT_EQ(Captions(list), c.expected) << c.mask;
    }
    EXPECT_TRUE(MaskMatches(SplitMask("*.xbk;"), "LIBRO.XBK"));
}

// A big folder is tested against a mask compiled when the mask is set, not
// once for every file it lists.
TEST(FileListView, ListingCompilesTheMaskOnce)
{
    test::TempFolder dir;
    QStringList expected;
    for (int i = 0; i < 400; ++i) {
        // Starting at 1000 keeps the numbers at four digits, so name order equals creation order.
        // Odd values of i get ".GIF", which makes 200 expected names, and the capitals also
        // exercise the case rule.
        const std::string name = "foto" + std::to_string(1000 + i) + (i % 2 ? ".GIF" : ".txt");
        Touch(dir.path() / name);
        if (i % 2)
            expected << QString::fromStdString(name);
    }
    TOzFileListView list;
    list.SetMask(QStringLiteral("*.gif;*.jpg;"));
    list.SetFileSortType(TFileSortType::fsName);
    // Read after SetMask, whose own compiling is allowed. The count is shared by all masks, so
    // only the difference across SetDirectory and Reload means anything.
    const long compiled = FileMask::CompiledPatterns();
    list.SetDirectory(FileListViewQ(dir.path()));
    list.Reload();
    EXPECT_EQ(Captions(list), expected);
    EXPECT_EQ(FileMask::CompiledPatterns(), compiled);
}

TEST(FileListTexts, SizesAndDriveSizes)
{
    const struct {
        std::int64_t bytes;
        const char* file;
        const char* drive;
    } cases[] = {
        {0, "0 KB", "0 Byte(s)"},
        {10, "1 KB", "10 Byte(s)"},
        {1572864, "1.5 MB", "1.5 MByte"},
        {5000000000LL, "4.66 GB", "4.66 GByte"},
        {-1, "0 KB", ""},
    };
    // File sizes under a megabyte round up, so 10 bytes show as "1 KB". 1572864 is 1.5 times 1024
    // squared, and 5000000000 divided by 1024 cubed is about 4.657, shown as 4.66.
    for (const auto& c : cases) {
        // A size of -1 is tried for drives only, where it gives an empty text; the file column of
        // that row is not read.
        if (c.bytes >= 0) {
            EXPECT_EQ(FileSizeText(c.bytes), QString::fromLatin1(c.file)) << c.bytes;
        }
        EXPECT_EQ(DriveSizeText(c.bytes), QString::fromLatin1(c.drive)) << c.bytes;
    }
}

TEST(FileListView, ListsSizesAndSortsFoldersFirst)
{
    test::TempFolder dir;
    Touch(dir.path() / "ten", 10);
    Touch(dir.path() / "empty");
    Touch(dir.path() / "half", 1572864);
    {
        std::ofstream sparse(dir.path() / "sparse", std::ios::binary);
        // Seeking to the last byte and writing one gives the file its full length without writing
        // the rest. The enclosing block closes the stream before the folder is listed.
        sparse.seekp(5000000000LL - 1);
        sparse.put('\0');
    }
    fs::create_directory(dir.path() / "zfolder");
    TOzFileListView list;
    list.SetDirectory(FileListViewQ(dir.path()));
    // Column 1 sorts by the byte count, not by the text shown, and the folder stays ahead of the
    // files although its size text is empty.
    list.SortByColumn(1);
    QStringList names, sizes;
    for (const FileListEntry& e : list.Entries()) {
        names << e.caption;
        sizes << e.sizeText;
    }
    EXPECT_EQ(names, (QStringList{"zfolder", "empty", "ten", "half", "sparse"}));
    EXPECT_EQ(sizes, (QStringList{"", "0 KB", "1 KB", "1.5 MB", "4.66 GB"}));
    EXPECT_EQ(list.Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Dimensione");
    // Row 0 is the folder, for which no file name is given.
    EXPECT_EQ(list.GetItemFileName(0), QString());
    EXPECT_EQ(list.GetItemFileName(1), FileListViewQ(dir.path() / "empty"));
}

TEST(FileListView, GoToParentReachesDrivesAndSkipsDeletedFolders)
{
    // The lambda refers to this vector, so it is declared before the list and outlives it.
    std::vector<MountEntry> mounts{{"/", "/", "Drive locale", 100, 50, false, false}};
    TOzFileListView list(nullptr, [&] { return mounts; });
    list.SetDirectory("/");
    list.GoToParent();
    // An empty directory stands for the list of drives, the level above every mount.
    EXPECT_EQ(list.Directory(), QString());
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].kind, "drive");
    EXPECT_EQ(list.Model().headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Liberi");

    test::TempFolder dir;
    fs::create_directories(dir.path() / "a" / "b" / "c");
    list.SetDirectory(FileListViewQ(dir.path() / "a" / "b" / "c"));
    // The parent of c is b, which has just been removed, so GoToParent has to climb on to a, the
    // nearest folder still there.
    fs::remove_all(dir.path() / "a" / "b");
    list.GoToParent();
    EXPECT_EQ(list.Directory(), FileListViewQ(dir.path() / "a") + "/");
}

TEST(FileListView, NewFoldersAreNumberedAndOpenForRenaming)
{
    test::TempFolder dir;
    TOzFileListView list;
    list.show();
    list.SetDirectory(FileListViewQ(dir.path()));
    QString first, second;
    ASSERT_TRUE(list.CreateNewFolder("Nuova cartella", first));
    // Closes the rename box opened by the first creation; the folder itself stays, so the second
    // call finds the name taken and adds " (1)".
    list.CancelEditing();
    ASSERT_TRUE(list.CreateNewFolder("Nuova cartella", second));
    EXPECT_EQ(first, FileListViewQ(dir.path() / "Nuova cartella") + "/");
    EXPECT_EQ(second, FileListViewQ(dir.path() / "Nuova cartella (1)") + "/");
    EXPECT_TRUE(fs::is_directory(dir.path() / "Nuova cartella (1)"));
    // Checked before the cast below, where a row of -1 would turn into a huge index.
    ASSERT_GE(list.SelectedRow(), 0);
    EXPECT_EQ(list.Entries()[size_t(list.SelectedRow())].caption, "Nuova cartella (1)");
    EXPECT_TRUE(list.Editing());
    list.CancelEditing();
    EXPECT_FALSE(list.Editing());
    EXPECT_TRUE(fs::is_directory(dir.path() / "Nuova cartella (1)"));
}

// A click on the selected name starts its rename after the double-click
// interval; a list hidden meanwhile (its dialog closed by Ok) starts none,
// which would open over the name when the dialog shows again.
TEST(FileListView, ARenameClickedJustBeforeTheListHidesNeverOpensLater)
{
    test::TempFolder dir;
    Touch(dir.path() / "uno");
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        TOzFileListView list;
        list.show();
        list.SetDirectory(FileListViewQ(dir.path()));
        // The row must be selected before the click, since only a click on an already selected
        // name leads to a rename.
        ASSERT_EQ(list.SelectedRow(), 0);
        QAbstractItemView& view = list.CurrentView();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(0, 0)).center());
        if (!hidden) {
            // The shown case proves that the click does start a rename; otherwise the hidden case
            // could pass for the wrong reason. The wait ends as soon as the box opens.
            EXPECT_TRUE(QTest::qWaitFor([&] { return list.Editing(); }, 10000));
            continue;
        }
        list.hide();
        // Three intervals pass while hidden, so a timer left running would fire here; the wait
        // after showing again catches a box that opens late.
        QTest::qWait(3 * QApplication::doubleClickInterval());
        list.show();
        QTest::qWait(QApplication::doubleClickInterval());
        EXPECT_FALSE(list.Editing());
    }
}

// A list the user only picks from (another e-book's files) opens no rename
// box over a name; F2 starts a rename at once where one may be made.
TEST(FileListView, AListToPickFromOpensNoRenameBox)
{
    test::TempFolder dir;
    Touch(dir.path() / "uno");
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "renaming");
        TOzFileListView list;
        list.SetReadOnly(readOnly);
        list.show();
        list.SetDirectory(FileListViewQ(dir.path()));
        ASSERT_EQ(list.SelectedRow(), 0);
        QTest::keyClick(&list.CurrentView(), Qt::Key_F2);
        EXPECT_EQ(list.Editing(), !readOnly);
    }
}

TEST(FileListView, RenameNeverReplacesAndRefusesPaths)
{
    test::TempFolder dir;
    // Different lengths, 3 and 5 bytes, let the size checks further down show that neither file
    // took the other's place.
    Touch(dir.path() / "one", 3, '1');
    Touch(dir.path() / "two", 5, '2');
    TOzFileListView list;
    list.SetFileSortType(TFileSortType::fsName);
    list.SetDirectory(FileListViewQ(dir.path()));
    ASSERT_EQ(Captions(list), (QStringList{"one", "two"}));
    // Refused in turn are a name already taken, one holding a slash, an empty one, and the two
    // names that stand for the folder itself and its parent.
    for (const char* name : {"two", "x/y", "", ".", ".."})
        EXPECT_FALSE(list.Model().setData(list.Model().index(0, 0), QString::fromLatin1(name), Qt::EditRole)) << name;
    EXPECT_EQ(Captions(list), (QStringList{"one", "two"}));
    EXPECT_EQ(fs::file_size(dir.path() / "one"), 3u);
    EXPECT_EQ(fs::file_size(dir.path() / "two"), 5u);
    EXPECT_TRUE(list.Model().setData(list.Model().index(0, 0), QStringLiteral("Uno"), Qt::EditRole));
    EXPECT_EQ(list.Entries()[0].caption, "Uno");
    // The path has to change with the caption, or later use of the entry would point at the old
    // name.
    EXPECT_EQ(list.Entries()[0].path, FileListViewQ(dir.path() / "Uno"));
    EXPECT_TRUE(fs::exists(dir.path() / "Uno"));
}

TEST(FileListView, FollowsTheDisk)
{
    test::TempFolder dir;
    Touch(dir.path() / "a");
    Touch(dir.path() / "b");
    TOzFileListView list;
    list.SetFileSortType(TFileSortType::fsName);
    list.show();
    list.SetDirectory(FileListViewQ(dir.path()));
    fs::remove(dir.path() / "a");
    Touch(dir.path() / "0new");
    // The newcomer goes to the end although name order would put "0new" before "b": a change on
    // disk does not sort the list again.
    EXPECT_TRUE(WaitFor([&] { return Captions(list) == QStringList{"b", "0new"}; }, 2000)) << Captions(list).join(",").toStdString();
}

TEST(FileComboBox, HoldsMountsAndTheLevelsOfTheFolder)
{
    test::TempFolder dir;
    const QString tmp = FileListViewQ(dir.path());
    fs::create_directories(dir.path() / "a" / "b");
    std::vector<MountEntry> mounts{{"/", "/", "Drive locale", -1, -1, false, false},
                                   {tmp + "/", "tmp", "RAM-Disk", -1, -1, false, false},
                                   {"/zz-other/", "other", "Drive locale", -1, -1, false, false}};
    TOzFileListView list(nullptr, [&] { return mounts; });
    TOzFileComboBox combo;
    combo.SetLinkedFileList(&list);
    list.SetDirectory(tmp + "/a/b");
    // A code is the level, a colon and the path, with T in front of the current one. Levels count
    // from the mount: tmp is 1, a is 2 and b is 3. The folder's levels hang under tmp and not
    // under "/", although both mounts contain it.
    EXPECT_EQ(combo.ItemCodes(), (QStringList{"0:Drives", "1:/", "1:" + tmp + "/", "2:" + tmp + "/a/",
                                              "T3:" + tmp + "/a/b/", "1:/zz-other/"}));
    // Index 3 is the level of folder a. setCurrentIndex alone does not stand for a user's choice,
    // so ItemChosen is called after it.
    combo.setCurrentIndex(3);
    combo.ItemChosen();
    EXPECT_EQ(list.Directory(), tmp + "/a/");
    combo.setCurrentIndex(5); // a mount that is not there
    combo.ItemChosen();
    // Choosing a mount that cannot be opened leaves the list where it was.
    EXPECT_EQ(list.Directory(), tmp + "/a/");
    combo.setCurrentIndex(0);
    combo.ItemChosen();
    EXPECT_EQ(list.Directory(), QString());
    // At the drive list the T moves to the first item.
    EXPECT_EQ(combo.ItemCodes().first(), "T0:Drives");
}

// Linked from the list's side, as the dialogs link it, the box is linked
// both ways: it holds the list's levels and moves the list.
TEST(FileComboBox, LinkedFromTheListItFollowsAndMovesIt)
{
    test::TempFolder dir;
    const QString tmp = FileListViewQ(dir.path());
    fs::create_directories(dir.path() / "a" / "b");
    std::vector<MountEntry> mounts{{tmp + "/", "tmp", "RAM-Disk", -1, -1, false, false}};
    TOzFileListView list(nullptr, [&] { return mounts; });
    TOzFileComboBox combo;
    list.SetLinkedCombo(&combo);
    // Only the list was told of the link; the box must have received its side through
    // SetLinkedCombo.
    EXPECT_EQ(combo.LinkedFileList(), &list);
    list.SetDirectory(tmp + "/a/b");
    EXPECT_EQ(combo.ItemCodes(),
              (QStringList{"0:Drives", "1:" + tmp + "/", "2:" + tmp + "/a/", "T3:" + tmp + "/a/b/"}));
    combo.setCurrentIndex(2);
    combo.ItemChosen();
    EXPECT_EQ(list.Directory(), tmp + "/a/");
}

} // namespace
} // namespace kq
