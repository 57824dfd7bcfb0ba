// The shared page browser and file browser, on the example e-book.
#include "components/qt/TOzFileListView.h"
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
#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/base/PageBrowser.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <fstream>

namespace kq {
namespace {

// Builds a new set at each call, with a recorder in place of real message boxes. The editor's page
// views are installed because the browsers preview pages.
std::shared_ptr<DocumentServices> Services()
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::make_shared<MessageBoxRecorder>();
    InstallEditorPageViews(*services);
    return services;
}

// The smallest dialog that can hold a PageBrowser. It ties the search field to Search, so that
// Return in it starts a search. The dialog is the browser's parent and deletes it, so the pointer
// is valid as long as the dialog, and so is the captured this.
class BrowserDialog : public DialogBase {
public:
    explicit BrowserDialog(DialogServices& services)
        : DialogBase("TFscegliPag", services)
    {
        browser = new PageBrowser(this);
        (new QVBoxLayout(this))->addWidget(browser);
        RegisterSearchEdit(browser->Edit1, [this] { browser->Search(); });
        FormCreate("");
    }
    PageBrowser* browser;
};

// No selection gives an empty text, so a failed search shows up as a failed comparison and not as
// a crash.
std::string Caption(TXBKoggetto* object)
{
    return object ? object->GetName() : std::string();
}

TEST(PageBrowser, SearchCoverLinksAndViewStyles)
{
    // Declared before the dialog, which keeps its address, so the document is destroyed last.
    TXBKset doc(Services());
    ASSERT_TRUE(doc.LoadFromFile(test::exampleBook()));
    test::ScriptedDialogServices services;
    BrowserDialog dialog(services);
    dialog.browser->SetDocument(&doc, nullptr);
    dialog.browser->Refill();
    dialog.resize(800, 500);
    dialog.show();

    dialog.browser->Edit1->setFocus();
    QTest::keyClicks(dialog.browser->Edit1, "tabelle");
    QTest::keyClick(dialog.browser->Edit1, Qt::Key_Return);
    // Return in a dialog would normally press its default button; here it must search and leave
    // the dialog open.
    EXPECT_TRUE(dialog.isVisible());
    TXBKoggetto* found = dialog.browser->XBKListViewPag->SelectedObject();
    EXPECT_EQ(Caption(found), "Le tabelle");
    ASSERT_NE(found, nullptr);
    // The preview follows the list: its page number is the index of the selected object.
    EXPECT_EQ(dialog.browser->Preview->MainPageNumber(), found->Index());

    dialog.browser->SBcopertina->click();
    EXPECT_EQ(dialog.browser->SelectedPage(), doc.GetCoverPage());
    // A page reached inside the preview (a followed link) is selected in the list.
    dialog.browser->Preview->SetMainPageNumber(doc.GetContentsPage());
    EXPECT_EQ(dialog.browser->SelectedPage(), doc.GetContentsPage());

    dialog.browser->SBlista->click();
    EXPECT_EQ(dialog.browser->XBKListViewPag->ViewStyle(), ListViewStyle::Report);
}

TEST(FileBrowser, PathSearchLoadsThePreviewAndOthersEmptyIt)
{
    // The browser's answers are compared as text, so links and relative parts are resolved first.
    const QString example = QFileInfo(QString::fromStdString(test::exampleBook().string())).canonicalFilePath();
    FileBrowser browser(Services());
    // The browser is never shown in this test, so isVisible would be false in any case; isHidden
    // tells whether the button itself was hidden.
    EXPECT_TRUE(browser.SBtrovaFile->isHidden());
    browser.EditFile->setText(example);
    browser.Search();
    // Directory is expected to end in a slash, as the file name is simply appended.
    EXPECT_EQ(browser.OzFileListView1->Directory() + "esempio.xbk", example);
    EXPECT_EQ(browser.SelectedFile(), example);
    EXPECT_EQ(browser.PreviewFile(), example);
    // The list is switched from its usual objects to paragraph styles. Finding the book's own
    // style names proves that the document was loaded and not just its path noted.
    browser.XBKListViewFile->SetObjects(stileParagrafo);
    browser.XBKListViewFile->Reload();
    QStringList styles;
    for (int row = 0; row < browser.XBKListViewFile->Model().rowCount(); ++row)
        styles << QString::fromStdString(browser.XBKListViewFile->Model().Item(row).caption);
    for (const char* name : {"Titolo 1", "Titolo 2", "Corpo testo"})
        EXPECT_TRUE(styles.contains(name)) << name;

    test::TempFolder dir;
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the search.
    std::ofstream(dir.path() / "note.txt") << "x";
    browser.EditFile->setText(QString::fromStdString((dir.path() / "note.txt").string()));
    browser.Search();
    // A file that is no e-book empties the preview and also clears the styles listed a moment ago.
    EXPECT_EQ(browser.PreviewFile(), QString());
    EXPECT_EQ(browser.XBKListViewFile->Model().rowCount(), 0);

    // The same book loaded without trouble above. Once refused it can still be selected, but it is
    // not previewed.
    browser.SetRefusedDocument(example);
    browser.EditFile->setText(example);
    browser.Search();
    EXPECT_EQ(browser.SelectedFile(), example);
    EXPECT_EQ(browser.PreviewFile(), QString());

    // -1 is not the mode passed to SetFinder, so a finder that was never called shows. The 3 must
    // arrive unchanged, and nullopt means that no file was chosen.
    int asked = -1;
    browser.SetFinder([&](QWidget*, int mode) -> std::optional<QString> { asked = mode; return std::nullopt; }, 3);
    EXPECT_FALSE(browser.SBtrovaFile->isHidden());
    browser.SBtrovaFile->click();
    EXPECT_EQ(asked, 3);
}

// A form may move the page list out of the browser into a panel that goes
// first; the browser then goes without touching it (the sanitizer build sees
// the use after free).
TEST(FileBrowser, APageListMovedOutGoesFirstWithoutHarm)
{
    const QString example = QFileInfo(QString::fromStdString(test::exampleBook().string())).canonicalFilePath();
    QWidget form;
    auto* browser = new FileBrowser(Services(), &form);
    // Adding the list to this panel's layout makes the panel its parent, so deleting the panel
    // deletes the list while the browser still exists.
    auto* pages = new QWidget(&form);
    (new QVBoxLayout(pages))->addWidget(browser->XBKListViewFile);
    browser->EditFile->setText(example);
    // The list must hold rows of a loaded document when it is deleted; an empty one would prove
    // little.
    browser->Search();
    ASSERT_GT(browser->XBKListViewFile->Model().rowCount(), 0);
    // This order is the point of the test. Each delete also takes the widget off the form's
    // children, so the form does not delete it again.
    delete pages;
    delete browser;
}

} // namespace
} // namespace kq
