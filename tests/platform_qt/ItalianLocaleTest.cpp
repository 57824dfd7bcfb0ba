/*
 * Installs the program's Qt translation on the running application and checks two places where its
 * language shows: the names and dates Qt gives for files, and the detail list of Qt's own file
 * dialog. Both tests call InstallQtTranslation first, because the checks compare against the
 * default QLocale it leaves behind. The dialog test makes a real file and folder, waits until the
 * dialog's model lists them, then compares the delegates' text with the model's.
 */
#include "platform/qt/QtTranslation.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace kq {
namespace {

// The kinds the file dialogs and the programs' own file lists name come from
// the MIME database; the default locale picks their language.
TEST(ItalianLocale, FileKindsAndDatesAreItalian)
{
    InstallQtTranslation(*QCoreApplication::instance());
    EXPECT_EQ(QLocale().language(), QLocale::Italian);
    const QMimeDatabase db;
    const struct {
        const char* mime;
        const char* english;
    } kinds[] = {
        {"application/octet-stream", "unknown"},   {"inode/directory", "folder"},
        {"text/plain", "plain text document"},     {"application/rtf", "RTF document"},
        {"image/gif", "GIF image"},
    };
    for (const auto& k : kinds) {
        const QString comment = db.mimeTypeForName(QString::fromLatin1(k.mime)).comment();
        // An empty comment would also differ from the English word, so emptiness is ruled out
        // separately.
        EXPECT_FALSE(comment.isEmpty()) << k.mime;
        EXPECT_NE(comment.toLower(), QString::fromLatin1(k.english)) << k.mime;
    }
    const QDateTime when(QDate(2026, 12, 15), QTime(10, 30));
    // Day 15 cannot be read as a month, so this also tells day-first order from month-first.
    EXPECT_EQ(QLocale().toString(when.date(), QLocale::ShortFormat), QStringLiteral("15/12/26"));
}

// Qt's file dialog shows the modified time in the programs' locale, not the
// environment's.
TEST(ItalianLocale, FileDialogWritesDatesTheItalianWay)
{
    InstallQtTranslation(*QCoreApplication::instance());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("cartella")));
    // Read back from the file system after the close, so the expected time is the one the dialog's
    // model can see.
    const QDateTime modified = QFileInfo(file).lastModified();

    QFileDialog dialog(nullptr, QString(), dir.path());
    // A native dialog has no Qt child widgets, and the findChild below would come back null.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QModelIndex row;
    QModelIndex folder;
    // QFileSystemModel fills its rows from another thread, and they arrive while events are
    // processed; reading the rows straight after show() could find none.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QAbstractItemModel* model = view->model();
        for (int r = 0; model && r < model->rowCount(view->rootIndex()); ++r) {
            const QString name = model->index(r, 0, view->rootIndex()).data().toString();
            // Column 3 of QFileSystemModel is the modified time and column 2, used for the folder,
            // the kind.
            if (name == QStringLiteral("a.txt"))
                row = model->index(r, 3, view->rootIndex());
            if (name == QStringLiteral("cartella"))
                folder = model->index(r, 2, view->rootIndex());
        }
        return row.isValid() && folder.isValid();
    }));
    EXPECT_NE(dynamic_cast<FolderKindDelegate*>(view->itemDelegateForIndex(folder)), nullptr);
    EXPECT_EQ(FolderKindDelegate::KindText(folder), QStringLiteral("Cartella"))
        << "Qt's own: " << folder.data().toString().toStdString();
    EXPECT_NE(dynamic_cast<ModifiedDateDelegate*>(view->itemDelegateForIndex(row)), nullptr);
    EXPECT_EQ(ModifiedDateDelegate::ModifiedText(row), QLocale().toString(modified, QLocale::ShortFormat));
    // Needs an environment whose date form differs from the Italian one; otherwise both texts
    // would agree.
    EXPECT_NE(ModifiedDateDelegate::ModifiedText(row), row.data().toString()) << "the environment's form";
}

} // namespace
} // namespace kq
