// New pages from the shipped page templates through the main window's
// "Nuova pagina..." and the link dialog's template tab: the templates the
// build makes are listed with the user's own, the tab's buttons work, and
// OK copies the chosen template's page into a new page of the open book.
#include "components/qt/FileListModel.h"
#include "components/qt/TOzFileListView.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/qt/DataFolders.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/links/TFCollega.h"

#include <QAbstractButton>
#include <QAction>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Opens a main window on a new book and drives the link dialog's template tab there, so that what
// OK adds can be read back from the book. The fixture builds the window and finally empties the
// user's template folder, while its helpers turn a caption into a row and a mouse click. Both
// tests set up a WhenModalShows callback before triggering the menu action, since the callback has
// to act while the modal dialog is up. The first then looks at the book, the second stays with the
// dialog's preview and cancels.
struct PageTemplates : ::testing::Test {
    PageTemplates()
    {
        // Members are built before this body runs, so config, though declared last, is already
        // there for the window.
        form = test::MakeScriptedWriter(boxes, dialogs);
        form->show();
        pump();
        form->FileNew();
        pump();
    }
    ~PageTemplates() override
    {
        // The window goes first, because config, declared last, is destroyed before the other
        // members.
        form.reset();
        // Objects given to deleteLater wait for an event loop, so their deletion is forced here
        // instead of spilling into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With an error code remove_all does not throw on failure, which would end the program
        // from a destructor. A folder that was not made counts as nothing removed.
        std::error_code ec;
        fs::remove_all(userFolder(), ec);
    }
    static fs::path userFolder() { return DataFolderCandidates("quorin", "Templates").front(); }
    static QStringList listed(TOzFileListView& list)
    {
        QStringList names;
        for (const FileListEntry& e : list.Entries())
            names << e.caption;
        return names;
    }
    // Clicks the entry in the list's view on show, as a person does.
    static void click(TOzFileListView& list, const QString& name)
    {
        const QStringList names = listed(list);
        // The position among the captions serves as the model row, so Entries() and the model must
        // keep the same order. A missing name gives -1 and stops at the check below.
        const int row = int(names.indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        QAbstractItemView& view = list.CurrentView();
        // visualRect answers in viewport coordinates, hence the click on the viewport and not on
        // the view itself.
        const QRect at = view.visualRect(list.Model().index(row, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at.center());
    }
    int livePages()
    {
        int n = 0;
        form->mainXBKset().ForEachLive(testoHtml, [&](TXBKoggetto&) { ++n; });
        return n;
    }

    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    test::TempConfig config;
};

TEST_F(PageTemplates, AShippedTemplateMakesANewPageAndTheTabHasItsButtons)
{
    // The user has a template of their own: the shipped ones stay listed.
    fs::create_directories(userFolder());
    {
        // This set is destroyed before the dialog opens, so the tab can find the template only
        // through its file.
        TXBKset mine;
        mine.New();
        views::addPage(mine, views::pageMarkup("Il mio modello"));
        ASSERT_TRUE(mine.SaveToFile(userFolder() / "Mio.xbk"));
    }
    // Counted beforehand, so the test does not depend on how many pages a new book starts with.
    const int before = livePages();
    test::WhenModalShows<TFCollega> pick([&](TFCollega& d) {
        d.ActivateTab(CollegaTab::Modelli);
        TOzFileListView& list = *d.FilesMod->OzFileListView1;
        const QStringList names = listed(list);
        for (const char* name : {"Mio.xbk", "Capitolo.xbk", "Immagine con didascalia.xbk", "Tabella a due colonne.xbk"})
            EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name << " in " << names.join(',').toStdString();
        for (QToolButton* button : {d.SBindietroMod, d.SBricaricaMod})
            EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();

        // A template saved while the dialog is open appears on reload.
        {
            TXBKset later;
            later.New();
            views::addPage(later, views::pageMarkup("Dopo"));
            EXPECT_TRUE(later.SaveToFile(userFolder() / "Dopo.xbk"));
        }
        QTest::mouseClick(d.SBricaricaMod, Qt::LeftButton);
        // The captions are read afresh, as names was filled before the file was saved.
        EXPECT_TRUE(listed(list).contains(QStringLiteral("Dopo.xbk")));

        click(list, QStringLiteral("Tabella a due colonne.xbk"));
        ASSERT_NE(d.PreviewMod->CurrentPageObject(), nullptr);
        EXPECT_EQ(d.PreviewMod->CurrentPageObject()->GetName(), "Tabella a due colonne");
        EXPECT_TRUE(d.OkEnabled());
        QTest::mouseClick(d.BOk, Qt::LeftButton);
        // If OK did not close the dialog, this ends it, so the checks below can report the
        // failure.
        if (d.isVisible())
            d.reject();
    }, true);
    form->action("Nuovapagina1")->trigger();
    pump();
    ASSERT_TRUE(pick.came());
    EXPECT_EQ(livePages(), before + 1);
    form->FlushCurrentPage();
    TXBKoggetto* page = form->Editor().CurrentPageObject();
    ASSERT_NE(page, nullptr);
    const std::vector<std::uint8_t> content = page->ReadMainContent();
    const std::string markup(content.begin(), content.end());
    EXPECT_NE(markup.find("Titolo della tabella"), std::string::npos) << markup;
    EXPECT_NE(markup.find("Descrizione della voce 3"), std::string::npos) << markup;
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(PageTemplates, EveryShippedTemplateShowsItsPage)
{
    struct Shipped {
        const char* file;
        const char* heading;
    };
    // Each in turn, and the first again: the preview shows the chosen one's page.
    const Shipped shipped[] = {{"Capitolo.xbk", "Titolo del capitolo"},
                               {"Immagine con didascalia.xbk", "Titolo della pagina"},
                               {"Tabella a due colonne.xbk", "Titolo della tabella"},
                               {"Capitolo.xbk", "Titolo del capitolo"}};
    test::WhenModalShows<TFCollega> pick([&](TFCollega& d) {
        d.ActivateTab(CollegaTab::Modelli);
        for (const Shipped& s : shipped) {
            SCOPED_TRACE(s.file);
            click(*d.FilesMod->OzFileListView1, QString::fromUtf8(s.file));
            // The view is fetched again in each round, so no pointer from the template before is
            // used.
            TXBKpage* view = d.PreviewMod->MainPageView();
            ASSERT_TRUE(view && view->Box());
            ASSERT_FALSE(view->Box()->ParagraphList().empty());
            EXPECT_EQ(view->Box()->ParagraphList().front()->text, s.heading);
            EXPECT_TRUE(d.OkEnabled());
        }
        d.reject();
    }, true);
    // Another menu command than in the test above, leading to the same kind of dialog.
    form->action("Incollapaginada1")->trigger();
    pump();
    EXPECT_TRUE(pick.came());
}

} // namespace
