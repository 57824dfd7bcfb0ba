/*
 * Opens the real file dialog through the dialog services and inspects it from inside while it is
 * modal. Each test sets up a WhenModalShows hook first, because the call that follows does not
 * return until the dialog closes. The hook copies what it sees into local variables and rejects
 * the dialog; the checks come after the call.
 */
#include "model/MessageBoxRecorder.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/ExecutableFilter.h"
#include "writer/dialogs/base/ExternalPrograms.h"
#include "writer/dialogs/base/FormPlacement.h"
#include "tests/support/WhenModalShows.h"

#include <QFileDialog>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kq {
namespace {

namespace fs = std::filesystem;

// Programs here have no extension: the program entry of the file dialog
// shows what the user may run, and reads as one plain entry.
TEST(ProgramFileChoice, TheProgramEntryShowsWhatRuns)
{
    // The process number keeps runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("kq-programs-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "programma") << "#!/bin/sh\n";
    fs::permissions(folder / "programma", fs::perms::owner_exec, fs::perm_options::add);
    std::ofstream(folder / "dati.txt") << "x";

    MessageBoxRecorder boxes;
    FormPlacementStore placements;
    QtDialogServices services(boxes, placements, Product::Writer);
    QStringList filters;
    QStringList listed;
    QString seen;
    test::WhenModalShows<QFileDialog> look([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        seen = dialog.directory().path() + QStringLiteral(" filter ") + QString::number(int(dialog.filter()));
        (void)QTest::qWaitFor([&] {
            listed.clear();
            for (int r = 0; view && r < view->model()->rowCount(view->rootIndex()); ++r)
                listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
            return listed.contains(QStringLiteral("programma"));
        });
        dialog.reject();
    });
    // Labels and patterns alternate between bars: four parts make two entries.
    const QString filter = QStringLiteral("File eseguibile|") + QString::fromLatin1(kExecutablePattern) +
                           QStringLiteral("|Tutti i file|*");
    EXPECT_FALSE(services.ChooseOpenFile(nullptr, QString(), filter, folder));
    ASSERT_TRUE(look.came());
    EXPECT_EQ(filters, (QStringList{"File eseguibile (*)", "Tutti i file (*)"}));
    EXPECT_TRUE(listed.contains(QStringLiteral("programma"))) << listed.join(',').toStdString() << " in " << seen.toStdString();
    // Its name fits the "*" shown in the entry, so only the missing execute bit can hide it.
    EXPECT_FALSE(listed.contains(QStringLiteral("dati.txt"))) << listed.join(',').toStdString();
    fs::remove_all(folder);
}

// The program is any file: the one entry names the pattern it uses, once.
TEST(ProgramFileChoice, TheAskedProgramsEntryNamesItsPatternOnce)
{
    MessageBoxRecorder boxes;
    FormPlacementStore placements;
    QtDialogServices services(boxes, placements, Product::Writer);
    QStringList filters;
    QString title;
    test::WhenModalShows<QFileDialog> look([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        title = dialog.windowTitle();
        dialog.reject();
    });
    // A rejected dialog gives no program, not an empty path.
    EXPECT_EQ(AskProgramForFile(services, nullptr), std::nullopt);
    ASSERT_TRUE(look.came());
    EXPECT_EQ(title, QString::fromUtf8(kAskProgramTitle));
    EXPECT_EQ(filters, QStringList{QStringLiteral("Tutti i files (*)")});
}

} // namespace
} // namespace kq
