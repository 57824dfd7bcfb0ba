// The page chooser and the anchor dialog on the example e-book.
#include "writer/dialogs/links/TFancora.h"
#include "writer/dialogs/links/TFscegliPag.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/base/PageChoiceList.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kq {
namespace {

// The page views are installed before the services reach the document, which takes them in its
// constructor. The preview tests rely on this when they ask for the main page's view and its box.
std::shared_ptr<DocumentServices> TFscegliPagServices()
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::make_shared<MessageBoxRecorder>();
    InstallEditorPageViews(*services);
    return services;
}

struct Chooser : ::testing::Test {
    // The dialog is built without an editor; the toolbar test makes its own chooser with one. It
    // is sized and shown here because the tests send it keys and ask its views for their current
    // item.
    Chooser()
    {
        EXPECT_TRUE(doc.LoadFromFile(test::exampleBook()));
        dialog = std::make_unique<TFscegliPag>(services, &doc, nullptr);
        dialog->resize(800, 500);
        dialog->show();
    }
    // The walk over the pages cannot be stopped early, so the test for found keeps the first match
    // when two pages share a name. A missing name fails with that name, and null is returned.
    TXBKoggetto* Page(const char* name) const
    {
        TXBKoggetto* found = nullptr;
        doc.ForEachLive(testoHtml, [&](TXBKoggetto& page) {
            if (!found && page.GetName() == name)
                found = &page;
        });
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Turns the chosen references into page names and keeps their order, so the tests can compare
    // both content and sequence.
    std::vector<std::string> Chosen() const
    {
        std::vector<std::string> names;
        for (const std::int32_t ref : dialog->ChosenRefs())
            names.push_back(doc.ObjectByRef(ref)->GetName());
        return names;
    }
    // Only selects the page in the list. Adding it takes a separate step, such as the add button
    // or a double click.
    void Select(const char* name)
    {
        dialog->Browser->XBKListViewPag->SelectByRef(Page(name)->GetRef());
    }

    // The order of these members matters. They are destroyed from the bottom up, so the dialog
    // goes before the services and the document it points to, and the temporary configuration goes
    // last.
    test::TempConfig config;
    TXBKset doc {TFscegliPagServices()};
    test::ScriptedDialogServices services;
    std::unique_ptr<TFscegliPag> dialog;
};

TEST_F(Chooser, AddingTwiceListsOnceAndDeletingNeedsNoModifier)
{
    EXPECT_GT(dialog->Browser->XBKListViewPag->Model().rowCount(), 3);
    // The third entry repeats the first. It must neither add a row nor move the existing one, so
    // the list stays at Indice, Modulo.
    for (const char* name : {"Indice", "Modulo", "Indice"}) {
        Select(name);
        dialog->BAggiungiPagina->click();
    }
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"Indice", "Modulo"}));
    EXPECT_EQ(dialog->PagScelte->topLevelItem(0)->text(0), QStringLiteral("Indice"));

    dialog->BCestinaFile->click(); // nothing selected
    EXPECT_EQ(Chosen().size(), 2u);
    dialog->PagScelte->setCurrentItem(dialog->PagScelte->topLevelItem(0));
    // Delete with Shift held is ignored and both rows stay. The plain key below then removes the
    // current one.
    QTest::keyClick(dialog->PagScelte, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Chosen().size(), 2u);
    QTest::keyClick(dialog->PagScelte, Qt::Key_Delete);
    EXPECT_EQ(Chosen(), std::vector<std::string>{"Modulo"});
    // The button works on the selection and the key above did the same for one row, so this clears
    // what is left.
    dialog->PagScelte->selectAll();
    dialog->BCestinaFile->click();
    EXPECT_TRUE(Chosen().empty());
}

TEST_F(Chooser, FollowingLinksWhileMarkingAddsThePagesInTheOrderVisited)
{
    dialog->CBsegna->setChecked(true);
    // Marking is already on when the cover is shown, yet the cover is missing from the final list.
    // Only pages reached through a link are added.
    dialog->Browser->ShowPage(doc.GetCoverPage());
    ASSERT_NE(dialog->Browser->Preview->MainPageView(), nullptr);
    for (const char* name : {"Le tabelle", "Modulo", "Indice"}) {
        TXBKoggetto* target = Page(name);
        // The link is posted, not followed on the spot, so events must be pumped before the
        // preview and the list are compared. Both have to arrive at the same page. The link starts
        // from the box of the page now shown, which is why that view is fetched anew each time.
        dialog->Browser->Preview->PostLink(dialog->Browser->Preview->MainPageView()->Box(), target);
        views::pump();
        EXPECT_EQ(dialog->Browser->Preview->MainPageNumber(), target->Index()) << name;
        EXPECT_EQ(dialog->Browser->SelectedPage(), target->Index()) << name;
    }
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"Le tabelle", "Modulo", "Indice"}));
}

TEST_F(Chooser, OkAndCancelAndTheSearchEdit)
{
    // Enter in the search edit searches and keeps the chooser open.
    dialog->Browser->Edit1->setFocus();
    QTest::keyClicks(dialog->Browser->Edit1, "tabelle");
    QTest::keyClick(dialog->Browser->Edit1, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Browser->XBKListViewPag->SelectedObject(), Page("Le tabelle"));
    // A double click adds the selected page.
    QAbstractItemView& view = dialog->Browser->XBKListViewPag->CurrentView();
    const QModelIndex item = view.currentIndex();
    // The signal below is emitted by hand with this index, so an invalid one would test nothing.
    ASSERT_TRUE(item.isValid());
    emit view.doubleClicked(item);
    EXPECT_EQ(Chosen(), std::vector<std::string>{"Le tabelle"});

    // exec() blocks until the dialog ends, so the click is queued beforehand and runs inside its
    // event loop. The same dialog is then run again for OK, which shows that a cancelled chooser
    // can be reused.
    QTimer::singleShot(0, dialog.get(), [this] { dialog->BAnnulla->click(); });
    EXPECT_EQ(dialog->exec(), DialogBase::kResultCancel);
    QTimer::singleShot(0, dialog.get(), [this] { dialog->BOk->click(); });
    EXPECT_EQ(dialog->exec(), DialogBase::kResultOk);
}

// The preview's toolbar by the form's names: each button shows its page and
// selects it in the list; the editor's page is the one the editor shows.
TEST_F(Chooser, ThePreviewToolbarShowsAndSelectsItsPage)
{
    // Declared before the chooser that receives its address, so it outlives the chooser. It shows
    // Modulo, which is what BCurPage must bring up.
    TInsiemeCornici editor;
    editor.resize(400, 300);
    editor.SetLinkedXBKset(&doc);
    editor.SetMainPageNumber(Page("Modulo")->Index());
    TFscegliPag chooser(services, &doc, &editor);
    chooser.resize(800, 500);
    chooser.show();
    views::pump();
    const int cover = doc.GetCoverPage(), contents = doc.GetContentsPage();
    // If cover and contents were the same page, the first two presses could not be told apart.
    ASSERT_NE(cover, contents);
    struct Press {
        const char* button;
        int page;
        const char* linkFirst; // a page the preview follows a link to first
    };
    // The presses run in this order on one chooser, and the third depends on the second. BSummary
    // leaves the preview on the contents page, the link leads to Indice, and BIndietro must return
    // to the contents page.
    const Press presses[] = {{"Bcover", cover, nullptr},
                             {"BSummary", contents, nullptr},
                             {"BIndietro", contents, "Indice"},
                             {"BCurPage", Page("Modulo")->Index(), nullptr}};
    for (const Press& press : presses) {
        SCOPED_TRACE(press.button);
        if (press.linkFirst) {
            TInsiemeCornici& preview = *chooser.Browser->Preview;
            preview.PostLink(preview.MainPageView()->Box(), Page(press.linkFirst));
            views::pump();
            // Confirms that the preview really left the contents page, as otherwise BIndietro
            // would seem to work without doing anything.
            ASSERT_EQ(preview.MainPageNumber(), Page(press.linkFirst)->Index());
        }
        auto* button = chooser.findChild<QToolButton*>(QString::fromLatin1(press.button));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        views::pump();
        EXPECT_EQ(chooser.Browser->Preview->MainPageNumber(), press.page);
        // The list has to follow the preview; a button that changed only one of them would fail
        // here.
        EXPECT_EQ(chooser.Browser->SelectedPage(), press.page);
    }
}

TEST(Anchor, OkGivesTheNumberCancelGivesTwo)
{
    test::TempConfig config;
    test::ScriptedDialogServices services;
    for (bool ok : {true, false}) {
        // A new dialog is made for each round, so the number typed before OK cannot leak into the
        // Cancel round.
        TFancora dialog(services);
        dialog.Eancora->SetValue(3);
        EXPECT_EQ(dialog.Eancora->Value(), 3);
        // Queued before exec(), which blocks, so the typing and the click happen while the dialog
        // is running.
        QTimer::singleShot(0, &dialog, [&] {
            // The edit still holds 3. Selecting it first makes the typed digits replace it instead
            // of joining it.
            dialog.Eancora->selectAll();
            QTest::keyClicks(dialog.Eancora, "70000");
            (ok ? dialog.Bok : dialog.Bcancel)->click();
        });
        EXPECT_EQ(dialog.exec(), ok ? DialogBase::kResultOk : DialogBase::kResultCancel);
        if (ok) {
            // 70000 is beyond both the signed and the unsigned 16-bit range, so a limit of 32767
            // or 65535 would show here. The value is read after exec() has returned, as a caller
            // would do.
            EXPECT_EQ(dialog.Eancora->Value(), 70000) << "no limits";
        }
    }
}

} // namespace
} // namespace kq
