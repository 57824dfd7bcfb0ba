// The new-hypertext dialog: templates from the templates folder, an
// existing e-book, or blank; what OK answers and when it stays disabled.
#include "writer/dialogs/pages/TFNewHyp.h"

#include "components/qt/TOzFileListView.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/base/FileBrowser.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace kq {
namespace {

namespace fs = std::filesystem;

// Drives the new-hypertext dialog through its three tabs on a temporary tree and checks the file
// name it answers, the page previewed and the state of OK. A fixture lays out a templates folder
// and a folder of books, then opens the form with a list of candidate folders and perhaps a preset
// file. Tests act on the public widgets directly, without a modal loop, and read result and
// FileName after the form closes. Expected paths go through the canonical form, since the
// temporary folder may itself be reached by a link.
QString canonicalOf(const fs::path& file)
{
    return QFileInfo(QString::fromStdString(file.string())).canonicalFilePath();
}

// Members are built in declaration order: both paths derive from folder, so it must stay above
// them. The form comes last and is therefore destroyed first, while the services handed to it
// still exist.
struct NewHyp {
    NewHyp()
    {
        services->messages = boxes;
        InstallEditorPageViews(*services);
        fs::create_directories(templates);
        for (const char* name : {"Libro.xbk", "Rivista.xbk"})
            fs::copy_file(test::exampleBook(), templates / name);
        // A subfolder and a book side by side let the tests compare choosing a folder with
        // choosing a file in the same list.
        fs::create_directories(existing / "sottocartella");
        fs::copy_file(test::exampleBook(), existing / "mio.xbk");
    }
    TFNewHyp& open(std::vector<fs::path> folders, const QString& preset = {})
    {
        form = std::make_unique<TFNewHyp>(dialogs, services, std::move(folders));
        // The preset is set before show, because the opening tab and selection are expected to
        // follow it as soon as open returns.
        form->FileName = preset;
        form->show();
        return *form;
    }
    // The first folder is never created, so each test using this overload also relies on the
    // dialog skipping it for the second.
    TFNewHyp& open() { return open({folder.path() / "nessuna", templates}); }
    // The row of a name in the existing-file list.
    int rowOf(const QString& caption)
    {
        // Looks only at what the list holds now, so the directory must be set before a row is
        // asked for. A caption that is absent gives -1.
        const auto& entries = form->FilesAI->OzFileListView1->Entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].caption == caption)
                return int(i);
        return -1;
    }

    test::TempConfig config;
    test::TempFolder folder;
    fs::path templates = folder.path() / "HypTemplates";
    fs::path existing = folder.path() / "libri";
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<DocumentServices> services = std::make_shared<DocumentServices>();
    test::ScriptedDialogServices dialogs;
    std::unique_ptr<TFNewHyp> form;
};

TEST(TFNewHyp, OpensOnTheFirstTemplateOfTheFirstFolderThatExists)
{
    NewHyp t;
    TFNewHyp& form = t.open();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Nuovo ipertesto:"));
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TSmodel);
    EXPECT_EQ(form.TemplateFolder().toStdString(), t.templates.string());
    EXPECT_EQ(form.Modelli->SelectedFile(), canonicalOf(t.templates / "Libro.xbk"));
    EXPECT_EQ(form.Modelli->EditFile->text(), form.Modelli->SelectedFile());
    EXPECT_EQ(form.focusWidget(), form.Modelli->EditFile);
    // The cover of the template is previewed, and OK takes it.
    ASSERT_NE(form.PreviewMod->CurrentPageObject(), nullptr);
    EXPECT_EQ(form.PreviewMod->MainPageNumber(), form.Modelli->PreviewDocument().GetCoverPage());
    ASSERT_TRUE(form.BOk->isEnabled());
    // click() does not move the focus, which is still in the search edit as checked above, so it
    // is taken elsewhere first.
    form.PageControl1->setFocus();
    form.BOk->click();
    EXPECT_EQ(form.result(), DialogBase::kResultOk);
    EXPECT_EQ(form.FileName, canonicalOf(t.templates / "Libro.xbk"));
}

TEST(TFNewHyp, SearchingATemplateByNameSelectsAndPreviewsIt)
{
    NewHyp t;
    TFNewHyp& form = t.open();
    // The name is typed without its extension, and the template chosen at opening was the other
    // one, so a match proves that the search moved the selection.
    form.Modelli->EditFile->setText(QStringLiteral("Rivista"));
    QTest::keyClick(form.Modelli->EditFile, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible()) << "Enter in the search edit searches";
    EXPECT_EQ(form.Modelli->SelectedFile(), canonicalOf(t.templates / "Rivista.xbk"));
    EXPECT_EQ(form.Modelli->PreviewFile(), canonicalOf(t.templates / "Rivista.xbk"));
    EXPECT_NE(form.PreviewMod->CurrentPageObject(), nullptr);
}

TEST(TFNewHyp, WithoutATemplatesFolderTheListIsEmptyAndOkStaysDisabled)
{
    NewHyp t;
    // The only candidate folder does not exist, so there is no later one to fall back on.
    TFNewHyp& form = t.open({t.folder.path() / "nessuna"});
    EXPECT_TRUE(form.TemplateFolder().isEmpty());
    EXPECT_TRUE(form.Modelli->OzFileListView1->Entries().empty());
    EXPECT_EQ(form.PreviewMod->CurrentPageObject(), nullptr);
    EXPECT_FALSE(form.BOk->isEnabled());
    // "Nuovo" needs no file; back on the templates OK is off again.
    form.PageControl1->setCurrentWidget(form.TSnuovo);
    EXPECT_TRUE(form.BOk->isEnabled());
    form.PageControl1->setCurrentWidget(form.TSmodel);
    EXPECT_FALSE(form.BOk->isEnabled());
}

// A template is already selected when the form opens, so the empty name also shows that the choice
// on the first tab does not leak into the answer of the blank tab.
TEST(TFNewHyp, NuovoAnswersAnEmptyFileName)
{
    NewHyp t;
    TFNewHyp& form = t.open();
    form.PageControl1->setCurrentWidget(form.TSnuovo);
    form.BOk->click();
    EXPECT_EQ(form.result(), DialogBase::kResultOk);
    EXPECT_TRUE(form.FileName.isEmpty());
}

TEST(TFNewHyp, AFolderOnDaEsistenteKeepsTheDialogAndAFileIsTaken)
{
    NewHyp t;
    TFNewHyp& form = t.open();
    form.PageControl1->setCurrentWidget(form.TSdaEsis);
    TOzFileListView& list = *form.FilesAI->OzFileListView1;
    list.SetDirectory(QString::fromStdString(t.existing.string()));
    list.SelectRow(t.rowOf(QStringLiteral("sottocartella")));
    // The selection is made from code, and the signal emitted after it stands for the user's click
    // on that row.
    emit list.OnClick();
    EXPECT_FALSE(form.BOk->isEnabled());
    EXPECT_EQ(form.PreviewAI->CurrentPageObject(), nullptr);
    // Qt ignores click() on a disabled button, so the form stays open and the test can go on with
    // the same list.
    form.BOk->click();
    EXPECT_TRUE(form.isVisible()) << "a folder is no hypertext";

    list.SelectRow(t.rowOf(QStringLiteral("mio.xbk")));
    emit list.OnClick();
    ASSERT_TRUE(form.BOk->isEnabled());
    EXPECT_NE(form.PreviewAI->CurrentPageObject(), nullptr);
    form.BOk->click();
    EXPECT_EQ(form.result(), DialogBase::kResultOk);
    EXPECT_EQ(form.FileName, canonicalOf(t.existing / "mio.xbk"));
}

TEST(TFNewHyp, DoubleClickOpeningAFolderDoesNotActAsOk)
{
    NewHyp t;
    TFNewHyp& form = t.open();
    form.PageControl1->setCurrentWidget(form.TSdaEsis);
    TOzFileListView& list = *form.FilesAI->OzFileListView1;
    const QString parent = QString::fromStdString(t.folder.path().string());
    list.SetDirectory(parent);
    // Finds "libri" in the parent's listing, where it sits beside the templates folder; -1 if it
    // is missing.
    list.SelectRow([&] {
        for (std::size_t i = 0; i < list.Entries().size(); ++i)
            if (list.Entries()[i].caption == QLatin1String("libri"))
                return int(i);
        return -1;
    }());
    // A double click arrives as a click followed by opening the entry, and both halves are played
    // in that order here.
    emit list.OnClick();
    // Opens "libri", whose first entry is then selected: still no OK.
    list.OpenEntry(list.SelectedRow());
    EXPECT_TRUE(form.isVisible());
    // The list reports its directory with a closing slash, although it was given none.
    EXPECT_EQ(list.Directory(), QString::fromStdString(t.existing.string()) + '/');
    // A double click on a file is OK.
    list.SelectRow(t.rowOf(QStringLiteral("mio.xbk")));
    emit list.OnClick();
    list.OpenEntry(list.SelectedRow());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), DialogBase::kResultOk);
    EXPECT_EQ(form.FileName, canonicalOf(t.existing / "mio.xbk"));
}

// With a preset the dialog starts on the existing-file tab even though a usable templates folder
// is offered as well.
TEST(TFNewHyp, APresetFileOpensOnDaEsistenteWithItsCoverPreviewed)
{
    NewHyp t;
    const QString preset = QString::fromStdString((t.existing / "mio.xbk").string());
    TFNewHyp& form = t.open({t.templates}, preset);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TSdaEsis);
    EXPECT_EQ(form.FilesAI->SelectedFile(), canonicalOf(t.existing / "mio.xbk"));
    ASSERT_NE(form.PreviewAI->CurrentPageObject(), nullptr);
    EXPECT_EQ(form.PreviewAI->MainPageNumber(), form.FilesAI->PreviewDocument().GetCoverPage());
    EXPECT_TRUE(form.BOk->isEnabled());
    // OK is pressed with the focus in the file list, and must still answer the preset file.
    form.FilesAI->OzFileListView1->CurrentView().setFocus();
    form.BOk->click();
    EXPECT_EQ(form.FileName, canonicalOf(t.existing / "mio.xbk"));
}

TEST(TFNewHyp, ClosingEmptiesBothPreviews)
{
    NewHyp t;
    TFNewHyp& form = t.open();
    // Makes sure there is a preview to lose; otherwise the emptiness checked after closing would
    // prove nothing.
    ASSERT_FALSE(form.Modelli->PreviewFile().isEmpty());
    form.BAnnulla->click();
    EXPECT_EQ(form.result(), DialogBase::kResultCancel);
    EXPECT_TRUE(form.Modelli->PreviewFile().isEmpty());
    EXPECT_EQ(form.PreviewMod->CurrentPageObject(), nullptr);
}

} // namespace
} // namespace kq
