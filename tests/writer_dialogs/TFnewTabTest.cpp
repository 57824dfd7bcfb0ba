// The new-table dialog: its result after OK, the image and colour choices,
// the preview's private document, and its cached settings.
#include "writer/dialogs/tables/TFnewTab.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRecord.h"
#include "model/TableCellBackgrounds.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "writer/dialogs/tables/TableBuilder.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kq {
namespace {

// A document with page and object views installed, a blue picture that is made but not registered,
// and the dialog, which the first open() builds. Members are destroyed in reverse order, so form
// goes first, and with it a Result that still points at doc.
struct NewTable {
    NewTable()
    {
        services->messages = boxes;
        InstallEditorPageViews(*services);
        RegisterObjectViewFactories(*services);
        doc->New();
        const std::string file = (folder.path() / "blu.bmp").string();
        writeFileAtomically(file, encodeBmp(RgbaImage(8, 8, 0xFF0000FFu)));
        NewPictureObject made = doc->NewImageFromFile(file, false, 8, 8);
        // Taking the object without registering it keeps pictures() at 0, so a later count of 1
        // can come only from the dialog registering it.
        picture = std::move(made.made);
    }
    TFnewTab& open()
    {
        // The form is built once and reused. A second open() shows the same widgets with what the
        // last run left in them, which is how a test can tell settings that are kept from choices
        // that are forgotten.
        if (!form)
            form = std::make_unique<TFnewTab>(dialogs, *doc, [this](std::int32_t) -> std::optional<TableImagePick> {
                // Counted before the pickPicture check, so a cancelled choice counts too.
                ++chooserAsked;
                if (!pickPicture)
                    return std::nullopt;
                TableImagePick pick;
                // The move leaves picture null, so one NewTable can supply an image for a single
                // choice.
                pick.unregistered = std::move(picture);
                return pick;
            });
        // Drops the table of an earlier OK, so a Result seen after ok() belongs to this showing.
        form->Result.reset();
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }
    // Uses form directly, so open() must have run before it.
    TFnewTab& ok()
    {
        form->BOk->click();
        return *form;
    }
    int pictures() const { return doc->ObjectCount(immagine); }

    test::TempFolder folder;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::shared_ptr<DocumentServices> services = std::make_shared<DocumentServices>();
    std::unique_ptr<TXBKset> doc = std::make_unique<TXBKset>(services);
    test::ScriptedDialogServices dialogs;
    std::unique_ptr<TXBKoggetto> picture;
    bool pickPicture = false;
    int chooserAsked = 0;
    std::unique_ptr<TFnewTab> form;
};

// Preset 7 on 2 rows of 4 columns colours the top row and the first column. Read row by row that
// is four coloured cells, then one, then three cells at -1, which have no background.
TEST(TFnewTab, OkBuildsTheTableOfTheControlsUnregistered)
{
    NewTable t;
    TFnewTab& f = t.open();
    f.Erighe->SetValue(2);
    f.Ecolonne->SetValue(4);
    f.ListBox1->setCurrentRow(7);
    // Queued before the click, because the click is what asks for a colour.
    t.dialogs.colours.push_back(QColor(255, 255, 0));
    f.BcoloreSfondo->click();
    t.ok();
    ASSERT_TRUE(f.Result);
    EXPECT_FALSE(f.Result->Registered());
    EXPECT_EQ(f.Result->Set(), t.doc.get());
    EXPECT_EQ(f.result(), DialogBase::kResultOk);
    // Cell colours keep red in the lowest byte: QColor(255, 255, 0) becomes 0x00FFFF, not
    // 0xFFFF00.
    const std::int32_t Y = 0x00FFFF;
    EXPECT_EQ(ReadCellBackgrounds(*f.Result), (std::vector<std::int32_t> {Y, Y, Y, Y, Y, -1, -1, -1}));
    EXPECT_EQ(f.Result->Record().Table().Rows(), 2);
    EXPECT_EQ(f.Result->Record().Table().Columns(), 4);
}

// Two limits act in turn. The spin edits cut 900 to 200 and 51 to 50, the pair the message names;
// then the rows are cut to what fits. 163 rows of 50 make 8150 cells and one row more would make
// 8200, while 200 rows of 40 make 8000 and pass untouched.
TEST(TFnewTab, SpinEditsClampTheCounts)
{
    NewTable t;
    TFnewTab& f = t.open();
    f.Erighe->setText(QStringLiteral("900"));
    f.Ecolonne->setText(QStringLiteral("51"));
    t.ok();
    ASSERT_TRUE(f.Result);
    // The rows whose cell backgrounds a 16-bit size names at 50 columns.
    EXPECT_EQ(f.Result->Record().Table().Rows(), 163);
    EXPECT_EQ(f.Result->Record().Table().Columns(), 50);
    // Never without a word.
    EXPECT_EQ(t.dialogs.boxes.texts(), std::vector<std::string> {TooManyRowsMessage(200, 50)});

    // 200 rows of 40 columns fit: made as asked, nothing said.
    t.dialogs.boxes.clear();
    t.open();
    f.Erighe->SetValue(200);
    f.Ecolonne->SetValue(40);
    t.ok();
    ASSERT_TRUE(f.Result);
    EXPECT_EQ(f.Result->Record().Table().Rows(), 200);
    EXPECT_EQ(f.Result->Record().Table().Columns(), 40);
    EXPECT_TRUE(t.dialogs.boxes.calls().empty());
}

// With pickPicture false the chooser returns nothing, yet the image radio button stays checked. OK
// then has no picture to use and the cells fall back to the main colour.
TEST(TFnewTab, CancellingTheImageChooserStillChoosesImageButTheColourStays)
{
    NewTable t;
    TFnewTab& f = t.open();
    f.ListBox1->setCurrentRow(1);
    f.BVisImmagine->click();
    EXPECT_EQ(t.chooserAsked, 1);
    EXPECT_TRUE(f.RBimg->isChecked());
    t.ok();
    ASSERT_TRUE(f.Result);
    EXPECT_EQ(ReadCellBackgrounds(*f.Result)[0], CellColourWord(f.MainColour()));
    EXPECT_EQ(t.pictures(), 0);
}

// Registering waits until OK finds that the preset has cell backgrounds. The preset current at
// first has none, so its table has no main content and the document gains no picture.
TEST(TFnewTab, AnImageIsRegisteredOnlyForAPresetWithBackgrounds)
{
    {
        NewTable t;
        t.pickPicture = true;
        TFnewTab& f = t.open();
        f.BVisImmagine->click();
        ASSERT_NE(f.ChosenImage(), nullptr);
        t.ok();
        ASSERT_TRUE(f.Result);
        EXPECT_FALSE(f.Result->HasMainContent()) << "Semplice";
        EXPECT_EQ(t.pictures(), 0);
    }
    NewTable t;
    t.pickPicture = true;
    TFnewTab& f = t.open();
    f.ListBox1->setCurrentRow(3);
    f.BVisImmagine->click();
    t.ok();
    ASSERT_TRUE(f.Result);
    ASSERT_EQ(t.pictures(), 1);
    // A cell names its picture by index in the main document, so the picture has to be registered
    // there for the cell word to mean anything.
    TXBKoggetto* image = t.doc->GetObject(immagine, 0);
    ASSERT_TRUE(image && image->Registered());
    EXPECT_EQ(ReadCellBackgrounds(*f.Result)[0], CellPictureWord(image->Index()));
    f.Result.reset();
    t.open();
    EXPECT_EQ(f.ChosenImage(), nullptr) << "forgotten at show";
    EXPECT_EQ(f.ListBox1->currentRow(), 3) << "settings kept";
}

TEST(TFnewTab, ThePreviewShowsAThreeByThreeTableInItsOwnDocument)
{
    NewTable t;
    t.pickPicture = true;
    TFnewTab& f = t.open();
    f.ListBox1->setCurrentRow(2);
    f.BVisImmagine->click();
    TXBKset& preview = f.PreviewDocument();
    // The same number stands in the page text below as <$08000000>, which ties the page to this
    // table.
    TXBKoggetto* table = preview.ObjectByRef(0x08000000);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Record().Table().Rows(), 3);
    EXPECT_EQ(table->Record().Table().Columns(), 3);
    ASSERT_EQ(preview.ObjectCount(immagine), 1);
    EXPECT_EQ(ReadCellBackgrounds(*table)[0], CellPictureWord(0));
    EXPECT_EQ(t.pictures(), 0) << "the main document is untouched";
    TXBKoggetto* page = preview.GetObject(testoHtml, 0);
    ASSERT_NE(page, nullptr);
    const std::vector<std::uint8_t> bytes = page->ReadMainContent();
    std::string expected = "<Z S0 ><$08000000>";
    // Nine cells in row order. The number follows the column, so each row runs Test1 to Test3
    // again.
    for (int r = 0; r < 3; ++r)
        for (int n = 1; n <= 3; ++n)
            expected += "<Z S1 >Tab<Z S1 >Test" + std::to_string(n) + "<T>";
    // The stored text ends in a zero byte, which has to be appended by hand for the sizes to
    // match.
    expected += '\0';
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    EXPECT_EQ(f.Preview->MainPageNumber(), 0);
    EXPECT_NE(f.Preview->findChild<TMyyTable*>(), nullptr);
}

TEST(TFnewTab, DoubleClickInThePresetListIsOk)
{
    NewTable t;
    TFnewTab& f = t.open();
    QListWidgetItem* item = f.ListBox1->item(5);
    const QRect rect = f.ListBox1->visualItemRect(item);
    // The single click makes row 5 current first, as a user's double click would.
    QTest::mouseClick(f.ListBox1->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(f.ListBox1->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_FALSE(f.isVisible());
    ASSERT_TRUE(f.Result);
    // The table record keeps the preset's row in byte 66.
    EXPECT_EQ(std::as_const(*f.Result).Record().view().u8(66), 5);
}

} // namespace
} // namespace kq
