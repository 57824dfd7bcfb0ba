// The book's place kept through a run: the export dialog's folder tree
// renames the folder that holds the open book, as the input does, and the
// book opens again once the run has put the name back; a book renamed in a
// file list comes back the same way, and so does the book's folder renamed
// in the frame layouts' file list when a later save made its old name anew.
#include "components/qt/FileNameRename.h"
#include "components/qt/TOzDirTree.h"
#include "components/qt/TOzFileListView.h"
#include "model/MessageBoxRecorder.h"
#include "model/qt/ProgramServices.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/windowfuzz/KeptPlaces.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/exchange/TFexp.h"
#include "writer/dialogs/pages/TFpropCorn.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

using namespace kq;
using namespace kq::test;
namespace fs = std::filesystem;

struct KeptPlacesOfABook : testing::Test {
    KeptPlacesOfABook()
    {
        book = config.folder() / "libri" / "esempio.xbk";
        fs::create_directories(book.parent_path());
        fs::copy_file(exampleBook(), book);
    }
    TempConfig config;
    fs::path book;
    KeptPlaces places;
};

TEST_F(KeptPlacesOfABook, AFolderTheExportDialogRenamedIsPutBackAndTheBookOpensAgain)
{
    auto services = MakeProgramServices(writer::kProgramName);
    auto boxes = std::make_shared<MessageBoxRecorder>();
    services->messages = boxes;
    auto form = std::make_unique<writer::TMainForm>(services);
    form->show();
    ASSERT_TRUE(form->OpenFile(book));
    places.keep(book);
    QString renamed;
    WhenModalShows<TFexp> rename([&](TFexp& d) {
        // The tree shows the book's folder as the current one: a new name
        // typed over it renames the folder on disk.
        if (auto* tree = d.findChild<TOzDirTree*>(); tree && tree->currentItem()) {
            renamed = tree->currentItem()->text(0);
            tree->currentItem()->setText(0, QStringLiteral("rinominata"));
        }
        d.BAnnulla->click();
    });
    form->action("Esportapagine1")->trigger();
    ASSERT_TRUE(rename.came());
    ASSERT_EQ(renamed, QStringLiteral("libri"));
    ASSERT_FALSE(fs::exists(book)) << "the dialog renamed the folder";
    EXPECT_FALSE(form->OpenFile(book)) << "a book not at its place does not open";

    const std::vector<std::string> told = places.putBack();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("rinominata"), std::string::npos) << told[0];
    EXPECT_TRUE(form->OpenFile(book));
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(KeptPlacesOfABook, ABookRenamedInAFileListIsPutBack)
{
    places.keep(book);
    QString to;
    ASSERT_TRUE(RenameWithinFolder(QString::fromStdString(book.string()), QStringLiteral("altro.xbk"), to));
    const std::vector<std::string> told = places.putBack();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(fs::exists(book));
    EXPECT_FALSE(fs::exists(to.toStdString()));
    EXPECT_TRUE(places.putBack().empty()) << "nothing more to put back";
}

// The frame layouts' file list, moved up to the folder above the book's,
// renames the book's folder as a user may; a save the input names in the
// old folder then makes that folder again, without the book.
TEST_F(KeptPlacesOfABook, AFolderRenamedAndMadeAgainByASaveIsPutBack)
{
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = std::make_shared<MessageBoxRecorder>();
    auto form = std::make_unique<writer::TMainForm>(services);
    form->show();
    ASSERT_TRUE(form->OpenFile(book));
    places.keep(book);
    const fs::path folder = book.parent_path();
    bool renamed = false;
    WhenModalShows<TFpropCorn> rename([&](TFpropCorn& d) {
        TOzFileListView& files = *d.Templates->OzFileListView1;
        files.SetDirectory(QString::fromStdString(folder.parent_path().string()));
        for (std::size_t row = 0; row < files.Entries().size(); ++row)
            if (files.Entries()[row].caption == QStringLiteral("libri"))
                renamed = files.RenameEntry(int(row), QStringLiteral("altrove"));
        d.BAnnulla->click();
    });
    form->action("Caricadisposizionecornici3")->trigger();
    ASSERT_TRUE(rename.came());
    ASSERT_TRUE(renamed);
    form->SaveDocumentAs(folder / "salvato-1.xbk", writer::kSaveNative, true, false);
    ASSERT_TRUE(form->saveSucceeded());
    ASSERT_FALSE(fs::exists(book));

    const std::vector<std::string> told = places.putBack();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("altrove"), std::string::npos) << told[0];
    EXPECT_TRUE(form->OpenFile(book));
    // What the save wrote is kept, under the name the input gave.
    EXPECT_TRUE(fs::exists(folder.parent_path() / "altrove" / "salvato-1.xbk"));
    EXPECT_TRUE(places.putBack().empty()) << "nothing more to put back";
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
