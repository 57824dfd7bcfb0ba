// The style import from the example e-book into a new document: what is
// copied, what is dropped as equal, how names are made unique, and how the
// file browser drives the style list.
#include "writer/dialogs/styles/TFimpStili.h"

#include "components/qt/TOzFileListView.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/TXBKstyleView.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/base/FileBrowser.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace kq {
namespace {

// Imports paragraph styles from the example book into a new document through the real dialog. The
// Import helper keeps the document, the recorded messages and the current form; choose() drives
// the file browser, and importAll() goes the whole way to OK and returns how many styles were
// taken over. The document outlives the form, so a second import meets the styles the first one
// brought. The tests check the list, its check marks and the OK button on the way, and the
// document's live styles at the end.
QString example()
{
    // Canonical, because the tests compare this text with the browser's own path, and a symbolic
    // link or ".." would make two names of one file differ.
    return QFileInfo(QString::fromStdString(test::exampleBook().string())).canonicalFilePath();
}

// A plain struct and not a fixture, so one test can hold two independent documents side by side.
struct Import {
    Import()
    {
        // The document received this services object when the members were built. The message
        // recorder and the page views are filled in through the shared pointer before New()
        // creates any content.
        services->messages = boxes;
        InstallEditorPageViews(*services);
        doc->New();
    }
    TFimpStili& open()
    {
        // The new form is built before the old one is deleted. A reference from an earlier open()
        // is dangling after this line.
        form = std::make_unique<TFimpStili>(dialogs, *doc);
        form->show();
        return *form;
    }
    // Types a path and presses Enter, as the user does.
    void choose(const QString& path)
    {
        // The focus matters as well as the key, since the dialog goes by it when it decides
        // between searching and closing.
        form->Browser->EditFile->setFocus();
        form->Browser->EditFile->setText(path);
        QTest::keyClick(form->Browser->EditFile, Qt::Key_Return);
    }
    // Gives the names in the document's own order, including the styles a new document already
    // has, so callers sort before they compare a whole list.
    std::vector<std::string> styles() const
    {
        std::vector<std::string> names;
        doc->ForEachLive(stileParagrafo, [&](TXBKoggetto& s) { names.push_back(s.GetName()); });
        return names;
    }
    int checkedRows() const
    {
        int n = 0;
        for (int row = 0; row < form->XBKListViewAI->Model().Count(); ++row)
            n += form->XBKListViewAI->Model().Checked(row);
        return n;
    }
    int importAll()
    {
        open();
        choose(example());
        // A fresh list has nothing checked, so this one click checks all rows. A second click
        // would clear them again.
        form->Btutti->click();
        // OK while the path edit has the focus would search again.
        form->XBKListViewAI->CurrentView().setFocus();
        form->BOk->click();
        // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in
        // a function that returns int.
        EXPECT_EQ(form->result(), DialogBase::kResultOk);
        return form->Imported();
    }

    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<DocumentServices> services = std::make_shared<DocumentServices>();
    std::unique_ptr<TXBKset> doc = std::make_unique<TXBKset>(services);
    test::ScriptedDialogServices dialogs;
    // The last member, so it is destroyed first, while the document and the dialog services it was
    // built on still exist.
    std::unique_ptr<TFimpStili> form;
};

TEST(TFimpStili, PathAndEnterListTheStylesAndTuttiChecksThem)
{
    Import t;
    TFimpStili& form = t.open();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Importa stili:"));
    EXPECT_EQ(form.Browser->OzFileListView1->Directory(), QString()); // the drives
    EXPECT_TRUE(form.PanelStiliAI->isHidden());
    EXPECT_FALSE(form.BOk->isEnabled());

    t.choose(example());
    EXPECT_TRUE(form.isVisible()); // Enter searched, it did not close the dialog
    // Directory() ends with its separator, so adding the bare file name gives the full path.
    EXPECT_EQ(form.Browser->OzFileListView1->Directory() + "esempio.xbk", example());
    EXPECT_EQ(form.Browser->SelectedFile(), example());
    EXPECT_FALSE(form.PanelStiliAI->isHidden());
    // The list shows all the styles of the book, including those the document already has. Equal
    // ones are dropped later, at the import.
    ASSERT_EQ(form.XBKListViewAI->Model().Count(), 5);
    EXPECT_FALSE(form.XBKListViewAI->Model().flags(form.XBKListViewAI->Model().index(0, 0)) & Qt::ItemIsEditable);
    // Sorted by caption.
    auto row = [&](const char* name) {
        for (int r = 0; r < form.XBKListViewAI->Model().Count(); ++r)
            if (form.XBKListViewAI->Model().Item(r).caption == name)
                return r;
        return -1;
    };
    EXPECT_LT(row("Corpo testo"), row("Titolo 1"));
    EXPECT_LT(row("Titolo 1"), row("Titolo 2"));
    // A filled list is not enough for OK; at least one row has to be checked.
    EXPECT_FALSE(form.BOk->isEnabled());

    form.Btutti->click();
    EXPECT_EQ(t.checkedRows(), 5);
    EXPECT_TRUE(form.BOk->isEnabled());
    // With all rows checked, the same button unchecks them.
    form.Btutti->click();
    EXPECT_EQ(t.checkedRows(), 0);
    EXPECT_FALSE(form.BOk->isEnabled());
    // Sets the mark through the model, with the role a view uses for a check box. One checked row
    // out of five already enables OK.
    form.XBKListViewAI->Model().setData(form.XBKListViewAI->Model().index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(form.BOk->isEnabled());

    // A click on a style shows it in the preview.
    form.XBKListViewAI->SetViewStyle(ListViewStyle::Report);
    // Lets the view that was just switched lay out its rows, so that visualRect below returns the
    // real place of the row.
    QCoreApplication::processEvents();
    QAbstractItemView& view = form.XBKListViewAI->CurrentView();
    const QModelIndex body = form.XBKListViewAI->Model().index(row("Corpo testo"), 0);
    // Item views receive the mouse on their viewport, and visualRect is given in the viewport's
    // coordinates.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(body).center());
    EXPECT_EQ(form.XBKstyleView1->PreviewStyle()->GetName(), "Corpo testo");
}

TEST(TFimpStili, ImportsTheMissingStylesOnceAndNamesClashesApart)
{
    Import t;
    // The book lists five styles and three are taken over. The other two are dropped because the
    // new document has them already, which gives the five names below.
    EXPECT_EQ(t.importAll(), 3);
    std::vector<std::string> names = t.styles();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Corpo testo", "Titolo 1", "Titolo 2", "[nessuno stile tabella]",
                                                "[nessuno stile]"}));
    EXPECT_TRUE(t.doc->Modified());
    // The second run finds all five already present and adds none.
    EXPECT_EQ(t.importAll(), 0);
    EXPECT_EQ(t.styles().size(), 5u);

    Import other;
    auto body = other.doc->MakeObjectOfKind(stileParagrafo);
    // Starts from the default style and changes the name and the size, so this style shares its
    // name with one in the book but not its content: size 10 here, 12 there.
    body->Assign(*other.doc->DefaultStyle(0));
    body->SetName("Corpo testo");
    body->Record().Style().SetFontSize(10);
    TXBKoggetto::Register(std::move(body), -1);
    // A clash of names does not reduce the count. The incoming style gets a number after its name,
    // and the document's own style keeps its name and size.
    EXPECT_EQ(other.importAll(), 3);
    TXBKoggetto* imported = other.doc->FindStyle("Corpo testo 1");
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->Record().Style().FontSize(), 12);
    EXPECT_EQ(other.doc->FindStyle("Corpo testo")->Record().Style().FontSize(), 10);
}

TEST(TFimpStili, OtherFilesHideTheListAndADamagedBookEmptiesIt)
{
    Import t;
    TFimpStili& form = t.open();
    test::TempFolder dir;
    const auto text = dir.path() / "nota.txt";
    const auto damaged = dir.path() / "rotto.xbk";
    std::ofstream(text) << "testo";
    std::ofstream(damaged) << "questo non è un ipertesto";
    // A good book first, so that there is a visible, filled list for the next choices to take
    // away.
    t.choose(example());
    ASSERT_FALSE(form.PanelStiliAI->isHidden());

    // One file exists but is no book, the other has the right extension but does not exist. Both
    // must leave the list hidden and empty and OK disabled.
    for (const auto& file : {text, dir.path() / "manca.xbk"}) {
        t.choose(QString::fromStdString(file.string()));
        EXPECT_TRUE(form.PanelStiliAI->isHidden()) << file;
        EXPECT_EQ(form.XBKListViewAI->Model().Count(), 0) << file;
        EXPECT_FALSE(form.BOk->isEnabled()) << file;
    }
    // Cleared so that the check below sees only messages caused by the damaged book. Its extension
    // is right, so the fault lies in the content.
    t.boxes->clear();
    t.choose(QString::fromStdString(damaged.string()));
    EXPECT_FALSE(t.boxes->calls().empty());
    EXPECT_TRUE(form.PanelStiliAI->isHidden());
    EXPECT_EQ(form.XBKListViewAI->Model().Count(), 0);
}

// The file browser's buttons, found by the form's own names, do what they
// say; the search box carries its caption.
TEST(TFimpStili, TheBrowserButtonsWorkByTheFormsNames)
{
    Import t;
    TFimpStili& form = t.open();
    auto* caption = form.findChild<QLabel*>(QStringLiteral("LabelFile"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Cerca ipertesto:"));
    EXPECT_TRUE(caption->isVisible());
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("EditFileAI"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(caption->buddy(), edit);

    auto* files = form.findChild<TOzFileListView*>(QStringLiteral("FileListAI"));
    ASSERT_NE(files, nullptr);
    edit->setText(example());
    auto* search = form.findChild<QPushButton*>(QStringLiteral("CercaFileAI"));
    ASSERT_NE(search, nullptr);
    // Setting the text does not search by itself; this click does, as Enter does in choose().
    search->click();
    EXPECT_EQ(form.Browser->SelectedFile(), example());

    struct Press {
        const char* button;
        FileViewStyle style;
    };
    for (const Press& press : {Press{"BiconFAI", FileViewStyle::Icon}, Press{"BlistFAI", FileViewStyle::SmallIcon},
                               Press{"BreportFAI", FileViewStyle::Report}}) {
        // Names the button in a failure message, since the three passes share the same checks.
        SCOPED_TRACE(press.button);
        auto* button = form.findChild<QToolButton*>(QString::fromLatin1(press.button));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(files->ViewStyle(), press.style);
    }
    const QString folder = files->Directory();
    auto* back = form.findChild<QToolButton*>(QStringLiteral("BFileGoBack"));
    ASSERT_NE(back, nullptr);
    back->click();
    // The new folder must be a strictly shorter beginning of the old one, as "/a/" is of "/a/b/".
    // This proves a step upwards without fixing where the example book is installed.
    EXPECT_TRUE(folder.startsWith(files->Directory()));
    EXPECT_LT(files->Directory().size(), folder.size());
    EXPECT_NE(form.findChild<QToolButton*>(QStringLiteral("BTrovaFile")), nullptr);
}

} // namespace
} // namespace kq
