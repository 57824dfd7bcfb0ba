// The print dialog on the example e-book: the print list and its fillers,
// the jobs it prints on an image device, the options, and the default order.
#include "writer/dialogs/printing/TFprint.h"

#include "components/qt/TOzSpinEdit.h"
#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKorderedTree.h"
#include "model/u3UtilsOptions.h"
#include "platform/BmpCodec.h"
#include "platform/Cp1252.h"
#include "platform/FileBytes.h"
#include "printing/ImagePrintDevice.h"
#include "printing/PrintViews.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/dialogs/base/PageChoiceList.h"
#include "writer/dialogs/links/TFscegliPag.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace kq {
namespace {

// The recorder takes the place of real message boxes, which would stop a test run. Both sets of
// views are needed, one for the previews and one for the printed sheets.
std::shared_ptr<DocumentServices> PrintServices()
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::make_shared<MessageBoxRecorder>();
    InstallEditorPageViews(*services);
    InstallPrintViews(*services);
    return services;
}

// A sheet of the printer's paper at its resolution, as the page setup's factors expect.
std::unique_ptr<ImagePrintDevice> SheetsOf(const QPrinter& printer, int dpi = 0)
{
    // Uses the whole sheet, margins included. Millimetres become pixels by dividing by 25.4 and
    // multiplying by the resolution: 210 mm at 75 dpi is 620 pixels and 297 mm is 877. A dpi of 0
    // takes the printer's own resolution.
    const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const int res = dpi > 0 ? dpi : printer.resolution();
    const auto px = [res](qreal v) { return int(std::lround(v / 25.4 * res)); };
    return std::make_unique<ImagePrintDevice>(QSize(px(mm.width()), px(mm.height())), mm);
}

// Sheets of a few hundred pixels: the page setup's factors follow the printer.
void LowResolution(TPageSetupDialog& setup)
{
    setup.SetRegString("\\Software\\KQ\\printerProfiles");
    setup.Printer().setResolution(75);
    setup.SetIniSettings("Prova");
}

// Every printed page is a job of its own with the page's name at the end of its title, so the
// titles alone tell what was printed and in which order.
std::string Title(const char* page) { return std::string("Quorin, pag: ") + page; }

// The example book, a page setup at low resolution and an editor that shows the cover. Dialog()
// joins them through the host, whose pointers lead to members of this fixture and to the test's
// device, so a test declares the device before the dialog. marked counts how often the dialog
// reports a changed document.
struct PrintDialogFixture : ::testing::Test {
    PrintDialogFixture()
    {
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(doc.LoadFromFile(test::exampleBook()));
        setup.SetOptions(TPageSetupFlags::poMargins | TPageSetupFlags::poHundredthsOfMillimeters);
        LowResolution(setup);
        // In hundredths of a millimetre, the unit chosen in SetOptions above, so each margin is 10
        // mm or about 30 pixels at 75 dpi.
        for (auto set : {&TPageSetupDialog::SetMarginLeft, &TPageSetupDialog::SetMarginTop,
                         &TPageSetupDialog::SetMarginRight, &TPageSetupDialog::SetMarginBottom})
            (setup.*set)(1000);
        editor.SetLinkedXBKset(&doc);
        editor.SetMainPageNumber(doc.GetCoverPage());
    }
    // Unlinks the editor while both it and doc are still whole; the members are destroyed
    // afterwards.
    ~PrintDialogFixture() override { editor.SetLinkedXBKset(nullptr); }

    // The sheet at the page setup's printer resolution, as its factors expect.
    ImagePrintDevice Device() const
    {
        const QPrinter& printer = setup.Printer();
        return ImagePrintDevice::AtResolution(printer.pageLayout().fullRect(QPageLayout::Millimeter).size(),
                                              printer.resolution());
    }
    std::unique_ptr<TFprint> Dialog(PrintDevice& device, std::uint8_t mode = 0)
    {
        PrintDialogHost host;
        host.document = &doc;
        host.editor = &editor;
        host.pageSetup = &setup;
        host.device = &device;
        host.markModified = [this] { ++marked; };
        auto dialog = std::make_unique<TFprint>(services, host);
        // Set between construction and show(), because the dialog arranges its tabs and buttons by
        // mode when it comes up.
        dialog->mode = mode;
        dialog->show();
        return dialog;
    }
    std::int32_t Ref(const char* name) const
    {
        // Stays negative until a page matches, which both picks the first page of that name and
        // lets the check below report a name that no live page has.
        std::int32_t ref = -1;
        doc.ForEachLive(testoHtml, [&](TXBKoggetto& page) {
            if (ref < 0 && page.GetName() == name)
                ref = page.GetRef();
        });
        EXPECT_GE(ref, 0) << name;
        return ref;
    }
    static std::vector<std::string> Listed(const TFprint& dialog)
    {
        std::vector<std::string> names;
        for (int i = 0; i < dialog.PagScelte->topLevelItemCount(); ++i)
            names.push_back(dialog.PagScelte->topLevelItem(i)->text(0).toStdString());
        return names;
    }
    // Links to other documents are left out, and the names are turned from code page 1252 into
    // UTF-8, the form in which the list is read back by Listed().
    std::vector<std::string> LivePages() const
    {
        std::vector<std::string> names;
        doc.ForEachLive(testoHtml, [&](TXBKoggetto& page) {
            if (!page.IsDocLink())
                names.push_back(cp1252ToUtf8(page.GetName()));
        });
        return names;
    }

    test::TempConfig config;
    TXBKset doc {PrintServices()};
    // Declared before setup, which is given it on construction.
    MessageBoxRecorder setupBoxes;
    TPageSetupDialog setup {setupBoxes};
    TInsiemeCornici editor;
    test::ScriptedDialogServices services;
    int marked = 0;
};

// Six calls leave three entries: the second "Le tabelle" is a duplicate, -1 is no reference, and
// the last number belongs to no page. All are dropped without a message.
TEST_F(PrintDialogFixture, ListedPagesPrintOneJobEachInListOrder)
{
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device);
    for (const char* name : {"Indice", "Le tabelle", "Modulo", "Le tabelle"})
        dialog->AddPageToList(Ref(name));
    dialog->AddPageToList(-1);
    dialog->AddPageToList(0x0FFFFFF);
    EXPECT_EQ(Listed(*dialog), (std::vector<std::string>{"Indice", "Le tabelle", "Modulo"}));
    dialog->BOkClick();
    EXPECT_EQ(device.Titles(), (std::vector<QString>{QString::fromStdString(Title("Indice")),
                                                     QString::fromStdString(Title("Le tabelle")),
                                                     QString::fromStdString(Title("Modulo"))}));
    // After the run the dialog is ready again, with its button enabled and the progress bar put
    // away.
    EXPECT_TRUE(dialog->BOk->isEnabled());
    EXPECT_TRUE(dialog->ProgressBar1->isHidden());
    EXPECT_EQ(dialog->result(), DialogBase::kResultOk);
    // Turns a message box the dialog raised into a failure that quotes its text.
    for (const auto& call : services.boxes.calls())
        ADD_FAILURE() << call.text;
}

TEST_F(PrintDialogFixture, AnEmptyListPrintsThePageThePreviewShows)
{
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device);
    // The editor still shows the cover, so a "Modulo" job proves that the page comes from the
    // preview and not from the editor.
    dialog->Preview->SetMainPageNumber(doc.ObjectByRef(Ref("Modulo"))->Index());
    dialog->BOkClick();
    EXPECT_EQ(device.Titles(), std::vector<QString>{QString::fromStdString(Title("Modulo"))});
}

// The dialog comes up before the editor's page is laid out in its preview:
// the page follows from the event loop, and the order tab's preview only
// once that tab shows. A page the author shows first, or a print asked for
// at once, does not wait for it.
TEST_F(PrintDialogFixture, ThePreviewsLoadOnceTheDialogIsUpAndTheirTabShows)
{
    ImagePrintDevice device = Device();
    const int cover = doc.GetCoverPage();
    {
        auto dialog = Dialog(device);
        EXPECT_TRUE(dialog->isVisible());
        // -1 means that no page is shown yet; the pump below runs the queued load.
        EXPECT_EQ(dialog->Preview->MainPageNumber(), -1);
        views::pump();
        EXPECT_EQ(dialog->Preview->MainPageNumber(), cover);
        EXPECT_EQ(dialog->PreviewOrd->MainPageNumber(), -1);
        dialog->PageControl1->setCurrentWidget(dialog->TSordine);
        // Switching the tab only queues the load, so the page is still missing until events run.
        EXPECT_EQ(dialog->PreviewOrd->MainPageNumber(), -1);
        views::pump();
        EXPECT_EQ(dialog->PreviewOrd->MainPageNumber(), cover);
    }
    {
        // With mode 1 the order tab is in front from the start, so its preview loads and the other
        // one does not.
        auto dialog = Dialog(device, 1);
        views::pump();
        EXPECT_EQ(dialog->PreviewOrd->MainPageNumber(), cover);
        EXPECT_EQ(dialog->Preview->MainPageNumber(), -1);
    }
    {
        auto dialog = Dialog(device);
        // Clicked while the first load is still queued. The contents page must remain: a late load
        // of the cover would replace what the user chose.
        dialog->BSummary->click();
        views::pump();
        EXPECT_EQ(dialog->Preview->MainPageNumber(), doc.GetContentsPage());
    }
    {
        auto dialog = Dialog(device);
        // No pump before this, so the print has to work out the page itself. The earlier blocks
        // print nothing on the shared device, which is why a single title is expected.
        dialog->BOkClick();
        const std::string name = doc.GetObject(testoHtml, cover)->GetName();
        EXPECT_EQ(device.Titles(), std::vector<QString>{QString::fromStdString(Title(name.c_str()))});
    }
}

TEST_F(PrintDialogFixture, FillersAndMoves)
{
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device);
    // "Tutte": live pages in index order; a freed page is absent.
    const std::int32_t modulo = Ref("Modulo");
    doc.GetObject(testoHtml, modulo)->Clear();
    dialog->SpeedButton2->click();
    const std::vector<std::string> all = Listed(*dialog);
    EXPECT_EQ(all, LivePages());
    EXPECT_EQ(std::count(all.begin(), all.end(), "Modulo"), 0);

    // Up on the first and down on the last change nothing; a middle one moves.
    const std::vector<std::string> before = Listed(*dialog);
    // Guarantees that row 1 is neither the first nor the last, so the move below is a true middle
    // case.
    ASSERT_GE(before.size(), 3u);
    // The old selection is cleared first, so each move acts on one row.
    auto select = [&](int row) {
        dialog->PagScelte->clearSelection();
        dialog->PagScelte->setCurrentItem(dialog->PagScelte->topLevelItem(row));
    };
    select(0);
    dialog->Bup->click();
    EXPECT_EQ(Listed(*dialog), before);
    select(int(before.size()) - 1);
    dialog->Bdown->click();
    EXPECT_EQ(Listed(*dialog), before);
    select(1);
    dialog->Bup->click();
    EXPECT_EQ(Listed(*dialog)[0], before[1]);
    // The selection travels with the moved page. The key presses below rely on it, as they remove
    // whatever is selected.
    EXPECT_EQ(dialog->PagScelte->currentItem(), dialog->PagScelte->topLevelItem(0));
    // Delete with Shift does nothing; without modifiers it removes the selection.
    QTest::keyClick(dialog->PagScelte, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Listed(*dialog).size(), before.size());
    QTest::keyClick(dialog->PagScelte, Qt::Key_Delete);
    EXPECT_EQ(Listed(*dialog).size(), before.size() - 1);
    // The deletion left nothing selected, so the button has nothing to remove.
    dialog->BdelPage->click();
    EXPECT_EQ(Listed(*dialog).size(), before.size() - 1) << "nothing selected";

    // "Corrente" adds the editor's page.
    dialog->PagScelte->clear();
    dialog->BCorrente->click();
    EXPECT_EQ(Listed(*dialog), std::vector<std::string>{doc.GetObject(testoHtml, editor.MainPageNumber())->GetName()});
}

// The tree is given a chapter and a further "Modulo" node before "Btutte" fills the list. The list
// takes the tree's pages in order, each once, at its first place, and leaves the chapter out.
TEST_F(PrintDialogFixture, DefaultOrderFollowsTheTreeWithoutChapters)
{
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device);
    TXBKorderedTree& tree = *dialog->XBKorderedTree1;
    dialog->BaddCapitoloClick(false);
    tree.setCurrentIndex(tree.model()->index(0, 0));
    tree.AddObjectNode(Ref("Modulo"), true);
    // The expected list is worked out from the tree itself, dropping repeats as AddPageToList
    // does, so it holds whatever order the book comes with.
    std::vector<TXBKoggetto*> ordered;
    tree.GetOrderedObjects(ordered);
    std::vector<std::string> expected;
    for (TXBKoggetto* page : ordered)
        if (std::find(expected.begin(), expected.end(), cp1252ToUtf8(page->GetName())) == expected.end())
            expected.push_back(cp1252ToUtf8(page->GetName()));
    dialog->Btutte->click();
    EXPECT_EQ(Listed(*dialog), expected);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), std::string(kNewChapter)), 0);
}

// The link is followed in both rounds. The list gains the page only while CBsegna is checked.
TEST_F(PrintDialogFixture, APageReachedByALinkInThePreviewIsAddedWhenMarking)
{
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device);
    for (bool mark : {false, true}) {
        SCOPED_TRACE(mark);
        dialog->PagScelte->clear();
        dialog->CBsegna->setChecked(mark);
        // Back to the cover each round, so that following the link is a real change of page.
        // Showing the cover this way adds nothing to the list, as the expected contents show.
        dialog->Preview->SetMainPageNumber(doc.GetCoverPage());
        TXBKoggetto* target = doc.ObjectByRef(Ref("Le tabelle"));
        dialog->Preview->PostLink(dialog->Preview->MainPageView()->Box(), target);
        // PostLink queues the jump, so neither the page nor the list has changed before this.
        views::pump();
        EXPECT_EQ(dialog->Preview->MainPageNumber(), target->Index());
        EXPECT_EQ(Listed(*dialog), mark ? std::vector<std::string>{"Le tabelle"} : std::vector<std::string>{});
    }
}

// The print goes through the host's callback to report the change: marked rises to 1 for one run.
TEST_F(PrintDialogFixture, PrintingStoresTheOrderAndMarksTheDocumentModified)
{
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device);
    dialog->AddPageToList(Ref("Indice"));
    doc.SetModified(false);
    dialog->BOkClick();
    EXPECT_EQ(marked, 1);
    std::vector<std::uint8_t> stored;
    dialog->XBKorderedTree1->SaveNodes(stored);
    EXPECT_FALSE(stored.empty());
}

// What a fresh tree reads from the document's order object.
std::vector<std::uint8_t> StoredOrder(TXBKset& doc)
{
    // A second tree on the same document, so the bytes are those the document holds and not those
    // of a tree still open in a dialog. They can be compared directly with what SaveNodes gives
    // for the dialog's tree.
    TXBKorderedTree tree;
    tree.SetLinkedXBKset(&doc);
    tree.Reload();
    std::vector<std::uint8_t> bytes;
    tree.SaveNodes(bytes);
    return bytes;
}

// Ends the caption edit a new chapter starts, taking the caption.
void EndEdit(TXBKorderedTree& tree)
{
    // indexWidget() gives the open caption editor, or null when none is open, and then nothing
    // happens. The key goes straight to the editor, so the window need not have the focus.
    if (QWidget* editor = tree.indexWidget(tree.currentIndex())) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        views::pump(); // the delegate commits in a queued call
    }
}

// Mode 1 hides the print and options tabs and swaps BOk for Bokey, so OK here stores the order and
// does not print.
TEST_F(PrintDialogFixture, ModeOneShowsOnlyTheOrderAndOkStoresIt)
{
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device, 1);
    EXPECT_FALSE(dialog->PageControl1->isTabVisible(dialog->PageControl1->indexOf(dialog->TSstampa)));
    EXPECT_FALSE(dialog->PageControl1->isTabVisible(dialog->PageControl1->indexOf(dialog->TSOpzioni)));
    EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->TSordine);
    EXPECT_TRUE(dialog->BOk->isHidden());
    EXPECT_FALSE(dialog->Bokey->isHidden());
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(kOrderCaption));

    dialog->BaddCapitoloClick(false);
    // The caption edit has to be finished first, because the dialog refuses to close while one is
    // open.
    EndEdit(*dialog->XBKorderedTree1);
    std::vector<std::uint8_t> shown;
    // Taken before OK, so the check compares what the user saw with what the document then holds.
    dialog->XBKorderedTree1->SaveNodes(shown);
    dialog->Bokey->click();
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(dialog->result(), DialogBase::kResultOk);
    EXPECT_EQ(StoredOrder(doc), shown);
}

// Changes to the tree stay in the dialog until OK. The modified flag is compared with its value
// before the dialog opened, so the test does not depend on the state in which loading left it.
TEST_F(PrintDialogFixture, CancelLeavesTheStoredOrderAsItWas)
{
    const std::vector<std::uint8_t> before = StoredOrder(doc);
    const bool modified = doc.Modified();
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device, 1);
    dialog->BaddCapitoloClick(false);
    EndEdit(*dialog->XBKorderedTree1);
    dialog->BAnnulla->click();
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(doc.Modified(), modified);
    EXPECT_EQ(StoredOrder(doc), before);
}

TEST_F(PrintDialogFixture, ClosingIsRefusedOnceWhileANodeCaptionIsEdited)
{
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device, 1);
    dialog->BaddCapitoloClick(false);
    // Makes sure that an edit is really open; without one the first click would close the dialog
    // and the test would check something else.
    ASSERT_NE(dialog->XBKorderedTree1->indexWidget(dialog->XBKorderedTree1->currentIndex()), nullptr);
    dialog->BAnnulla->click();
    EXPECT_TRUE(dialog->isVisible());
    dialog->BAnnulla->click();
    EXPECT_TRUE(dialog->isHidden());
}

// No leaves the tree byte for byte as it was, with the added chapter. Yes throws the changes away
// and puts the live pages back in index order.
TEST_F(PrintDialogFixture, ResetAnsweredNoChangesNothingYesGivesTheDefaultTree)
{
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device, 1);
    TXBKorderedTree& tree = *dialog->XBKorderedTree1;
    dialog->BaddCapitoloClick(false);
    std::vector<std::uint8_t> changed;
    tree.SaveNodes(changed);

    services.boxes.answer(kIdNo);
    dialog->BCancella->click();
    std::vector<std::uint8_t> now;
    tree.SaveNodes(now);
    EXPECT_EQ(now, changed);
    EXPECT_EQ(services.boxes.texts(), std::vector<std::string>{kAskResetOrder});

    services.boxes.answer(kIdYes);
    dialog->BCancella->click();
    std::vector<TXBKoggetto*> ordered;
    tree.GetOrderedObjects(ordered);
    std::vector<std::string> names;
    for (TXBKoggetto* page : ordered)
        names.push_back(page->GetName());
    std::vector<std::string> live;
    // Not LivePages(): that helper leaves links out and converts the names, while here both sides
    // are the names as stored, for every live page.
    doc.ForEachLive(testoHtml, [&](TXBKoggetto& page) { live.push_back(page.GetName()); });
    EXPECT_EQ(names, live);
}

TEST_F(PrintDialogFixture, ButtonsFollowTheKindOfTheSelectedNode)
{
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device, 1);
    TXBKorderedTree& tree = *dialog->XBKorderedTree1;
    // A node with the expected state of the buttons: chapters stands for BaddCapitolo, pages for
    // both BaddPagina and BScegli.
    struct Case { QModelIndex node; bool chapters; bool pages; };
    dialog->BaddCapitoloClick(false);
    const QModelIndex root = tree.model()->index(0, 0);
    // Plain model indexes stay good only while the tree keeps its nodes; the loops below change
    // the selection and nothing else.
    QModelIndex chapter, page;
    // Collects one chapter and the first page directly below the root, whatever order they stand
    // in.
    for (int row = 0; row < tree.model()->rowCount(root); ++row) {
        const QModelIndex child = tree.model()->index(row, 0, root);
        const OrderTreeItem* item = tree.Model().Node(child);
        if (item->IsChapter())
            chapter = child;
        else if (item->IsObject() && !page.isValid())
            page = child;
    }
    ASSERT_TRUE(chapter.isValid());
    ASSERT_TRUE(page.isValid());
    // The root and a chapter can take chapters and pages, a page node only further pages, and with
    // nothing selected all three buttons are off.
    for (const Case& c : {Case {root, true, true}, Case {chapter, true, true}, Case {page, false, true},
                          Case {QModelIndex(), false, false}}) {
        if (c.node.isValid())
            tree.setCurrentIndex(c.node);
        else
            tree.selectionModel()->clearSelection();
        // Called directly, because changing the current index from code is not a click.
        dialog->NodeClick();
        EXPECT_EQ(dialog->BaddCapitolo->isEnabled(), c.chapters);
        EXPECT_EQ(dialog->BaddPagina->isEnabled(), c.pages);
        EXPECT_EQ(dialog->BScegli->isEnabled(), c.pages);
    }
    // A page node with the preview on shows it.
    dialog->CBante->setChecked(true);
    tree.setCurrentIndex(page);
    dialog->NodeClick();
    EXPECT_EQ(dialog->PreviewOrd->MainPageNumber(), tree.SelectedObject()->Index());
}

// The chosen pages go to the end in the chooser's order, "Modulo" before "Indice", and the count
// grows by exactly two.
TEST_F(PrintDialogFixture, TheChooserAppendsItsPagesInItsOrder)
{
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device, 1);
    TXBKorderedTree& tree = *dialog->XBKorderedTree1;
    std::vector<TXBKoggetto*> before;
    tree.GetOrderedObjects(before);
    // BScegliClick does not return until the chooser is closed, so the choice has to be queued
    // beforehand and runs in the chooser's own event loop. Tied to the dialog, the timer is
    // dropped if the dialog goes first.
    QTimer::singleShot(0, dialog.get(), [&] {
        TFscegliPag* chooser = dialog->Chooser();
        ASSERT_NE(chooser, nullptr);
        for (const char* name : {"Modulo", "Indice"})
            chooser->PagScelte->AddPage(*doc.ObjectByRef(Ref(name)));
        chooser->BOk->click();
    });
    dialog->BScegliClick();
    std::vector<TXBKoggetto*> after;
    tree.GetOrderedObjects(after);
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(after[after.size() - 2]->GetName(), "Modulo");
    EXPECT_EQ(after.back()->GetName(), "Indice");
}

TEST_F(PrintDialogFixture, SettingsAreReadAtShowAndWrittenAtClose)
{
    WriteOption(kPrintPreviewSetting, "0");
    WriteOption(kOrderPreviewSetting, "");
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device);
    EXPECT_FALSE(dialog->CBprev->isChecked());
    EXPECT_TRUE(dialog->CBante->isChecked());
    dialog->CBprev->setChecked(true);
    dialog->CBante->setChecked(false);
    // Cancel stores the two preview boxes as well: they are settings of the dialog and not part of
    // what OK confirms.
    dialog->BAnnulla->click();
    EXPECT_EQ(ReadOption(kPrintPreviewSetting), "1");
    EXPECT_EQ(ReadOption(kOrderPreviewSetting), "0");
}

// "Modulo" has no next slide of its own, so a second call leaves it showing. NextSlide is static
// and works on the preview it is given.
TEST_F(PrintDialogFixture, NextSlideShowsThePageSetAsNextSlide)
{
    TXBKoggetto* indice = doc.ObjectByRef(Ref("Indice"));
    TXBKoggetto* modulo = doc.ObjectByRef(Ref("Modulo"));
    indice->Record().Page().SetNextSlide(modulo->GetRef());
    ImagePrintDevice device = Device();
    auto dialog = Dialog(device);
    dialog->Preview->SetMainPageNumber(indice->Index());
    TFprint::NextSlide(*dialog->Preview);
    EXPECT_EQ(dialog->Preview->MainPageNumber(), modulo->Index());
    TFprint::NextSlide(*dialog->Preview); // none set: stays
    EXPECT_EQ(dialog->Preview->MainPageNumber(), modulo->Index());
}

// Options on a page of their own: a red page with a blue picture.
TEST(PrintDialogOptions, BackgroundAndPictureScale)
{
    // The page holds a reference to a placed picture, and that record in turn names the picture
    // object by index. So the picture is registered first, then the placed object, and the page
    // text comes last, when the reference is known.
    test::TempConfig config;
    TXBKset doc(PrintServices());
    doc.New();
    test::TempFolder folder;
    const std::string file = (folder.path() / "blu.bmp").string();
    writeFileAtomically(file, encodeBmp(RgbaImage(100, 100, 0xFF0000FFu)));
    NewPictureObject picture = doc.NewImageFromFile(file, false, 100, 100);
    TXBKoggetto* pictureObject = picture.Register();
    ASSERT_NE(pictureObject, nullptr);
    std::unique_ptr<TXBKoggetto> placed = doc.MakeObjectOfKind(immagineNew);
    auto fields = placed->Record().PlacedPicture();
    fields.SetPicture(pictureObject->Index());
    fields.SetNaturalWidth(100);
    fields.SetNaturalHeight(100);
    fields.SetWidth(100);
    fields.SetHeight(100);
    // Register takes over the object; the pointer that comes back is needed for the reference in
    // the tag.
    TXBKoggetto* registered = TXBKoggetto::Register(std::move(placed), -1);
    // The tag is "<$", eight hex digits and ">", 11 characters and the closing zero, so 16 bytes
    // are enough.
    char tag[16];
    std::snprintf(tag, sizeof tag, "<$%08X>", unsigned(registered->GetRef()));
    TXBKtesto* page = views::addPage(doc, "<Z S0 >Figura " + std::string(tag) + " fine");
    page->Record().Page().SetBackgroundColour(0x0000FF); // red

    MessageBoxRecorder setupBoxes;
    TPageSetupDialog setup(setupBoxes);
    setup.SetOptions(TPageSetupFlags::poMargins | TPageSetupFlags::poHundredthsOfMillimeters);
    LowResolution(setup);
    test::ScriptedDialogServices services;
    // Every call prints one sheet on a new device through a new dialog, so no setting made here
    // carries over in the widgets. The device is returned because it holds the sheets, while the
    // dialog that points to it is gone by then. No editor is given to the host.
    auto print = [&](bool background, int scale) {
        auto device = SheetsOf(setup.Printer());
        PrintDialogHost host;
        host.document = &doc;
        host.pageSetup = &setup;
        host.device = device.get();
        TFprint dialog(services, host);
        dialog.show();
        dialog.CBsfondo->setChecked(background);
        dialog.Escale->SetValue(scale);
        dialog.AddPageToList(page->GetRef());
        dialog.BOkClick();
        return device;
    };
    // The longest unbroken run of pure blue in any row, which is the picture's printed width. The
    // match is exact, so blended pixels at a scaled edge are not counted.
    auto blueWidth = [](const QImage& sheet) {
        int widest = 0;
        for (int y = 0; y < sheet.height(); ++y) {
            int run = 0;
            for (int x = 0; x < sheet.width(); ++x) {
                run = sheet.pixel(x, y) == qRgb(0, 0, 255) ? run + 1 : 0;
                widest = std::max(widest, run);
            }
        }
        return widest;
    };
    const auto full = print(true, 2500);
    ASSERT_EQ(full->Sheets().size(), 1u);
    // A point close to the corner, away from the text and the picture, so it shows the background
    // alone: red when it is printed, paper white when it is not.
    EXPECT_EQ(full->Sheets()[0].pixel(2, 2), qRgb(255, 0, 0));
    const auto white = print(false, 2500);
    EXPECT_EQ(white->Sheets()[0].pixel(2, 2), qRgb(255, 255, 255));
    // 1250 is half of 2500, so the picture should come out half as wide. Doubling the measured
    // width may miss the full one by up to 2 pixels, which leaves room for one pixel of rounding.
    const auto half = print(false, 1250);
    const int wide = blueWidth(full->Sheets()[0]);
    // Without this a sheet with no picture at all would pass, as twice 0 equals 0.
    EXPECT_GT(wide, 10);
    EXPECT_NEAR(blueWidth(half->Sheets()[0]) * 2, wide, 2);
    for (const auto& call : services.boxes.calls())
        ADD_FAILURE() << call.text;
}

} // namespace
} // namespace kq
