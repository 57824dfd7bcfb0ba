// The floating-frame dialog on the example e-book: what a new frame
// previews, the per-cent clamp, the home-page guard and the record bytes.
#include "writer/dialogs/objects/TFFloat.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/FloatingFrameRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kq {
namespace {

// Opens the frame dialog on a loaded book, works its widgets and reads the result back as raw
// record bytes. The services built here give the book its message recorder and page views before
// it loads. Open hands over the host callbacks, the home page and the object to edit, then shows
// the dialog. On OK a new frame comes out through TakeMadeObject, while an edited one is written
// in place and TakeMadeObject returns null. Page numbers count from 0.
std::shared_ptr<DocumentServices> TFFloatServices()
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::make_shared<MessageBoxRecorder>();
    InstallEditorPageViews(*services);
    return services;
}

struct FloatDialog : ::testing::Test {
    FloatDialog() { EXPECT_TRUE(doc.LoadFromFile(test::exampleBook())); }
    std::unique_ptr<TFFloat> Open(std::int32_t home, TXBKoggetto* edit = nullptr)
    {
        FloatHost host;
        host.document = &doc;
        // Reads chosenPage when the dialog asks, not when it opens, so a test may change the value
        // up to the click.
        host.choosePage = [this](QWidget*, std::int32_t) -> std::optional<std::int32_t> { return chosenPage; };
        auto dialog = std::make_unique<TFFloat>(services, std::move(host), nullptr);
        // Both values are set before show, so the first preview and the window title can already
        // depend on them.
        dialog->NewHomePage = home;
        dialog->EditObject = edit;
        dialog->resize(700, 450);
        dialog->show();
        return dialog;
    }

    test::TempConfig config;
    TXBKset doc {TFFloatServices()};
    test::ScriptedDialogServices services;
    std::int32_t chosenPage = 2;
};

TEST_F(FloatDialog, NewFramePreviewsAnotherPageThanItsHome)
{
    // Home 0 must preview page 1, and home 3 must preview page 0: in both cases the first page
    // that is not the home.
    for (const auto& [home, preview] : {std::pair{0, 1}, std::pair{3, 0}}) {
        auto dialog = Open(home);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Inserisci cornice indipendente"));
        EXPECT_EQ(dialog->PreviewPage(), preview) << home;
        EXPECT_TRUE(dialog->CBpercent->isChecked());
        EXPECT_FALSE(dialog->CBuseframeset->isChecked());
    }
}

TEST_F(FloatDialog, PercentClampsTheSizeTo100)
{
    auto dialog = Open(3);
    // Per cent goes off first so that 250 can stand in the field. It is turned on again with
    // click, which emits clicked as a user's press does; setChecked would not.
    dialog->CBpercent->setChecked(false);
    dialog->EditX->SetValue(250);
    dialog->EditY->SetValue(80);
    dialog->CBpercent->click();
    EXPECT_EQ(dialog->EditX->Value(), 100);
    EXPECT_EQ(dialog->EditY->Value(), 80);
}

TEST_F(FloatDialog, OkOnTheHomePageWarnsThenAnotherPageStoresTheRecord)
{
    auto dialog = Open(3);
    // Makes the shown page equal to the home page 3, the one choice OK must refuse. The dialog
    // stays open and has made no object.
    dialog->Preview->SetMainPageNumber(3);
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(services.boxes.texts().size(), 1u);
    EXPECT_EQ(services.boxes.texts()[0], "Non è possibile inserire la pagina in sé stessa.");
    EXPECT_EQ(dialog->TakeMadeObject(), nullptr);

    QTest::mouseClick(dialog->BScegli, Qt::LeftButton);
    EXPECT_EQ(dialog->PreviewPage(), 2);
    dialog->Ename->setText(QStringLiteral("riquadro"));
    dialog->CBpercent->setChecked(false);
    // Typed as text, 99999 does not fit the 16-bit width field, so the record must hold 32767 at
    // offset 182 rather than a wrapped number.
    dialog->EditX->setText(QStringLiteral("99999"));
    dialog->EditY->SetValue(120);
    dialog->EditMH->SetValue(7);
    dialog->EditMW->SetValue(9);
    dialog->CBscroll->setChecked(true);
    dialog->CBuseframeset->setChecked(true);
    services.colours.push_back(QColor(255, 0, 0));
    QTest::mouseClick(dialog->ShapeColore, Qt::LeftButton);
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    std::unique_ptr<TXBKoggetto> made = dialog->TakeMadeObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Kind(), inputStat);
    EXPECT_EQ(made->State(), 18);
    const ConstObjectRecordView r = std::as_const(*made).Record().view();
    EXPECT_EQ(r.shortString(17, 79), "riquadro");
    EXPECT_EQ(r.u8(97), 1);
    EXPECT_EQ(r.u8(98), 7);
    EXPECT_EQ(r.u8(99), 9);
    // Red is kept in the lowest byte, so QColor(255, 0, 0) is stored as 0x0000FF and not as
    // 0xFF0000.
    EXPECT_EQ(r.i32(100), 0x0000FF);
    EXPECT_EQ(r.i32(104), 3);
    EXPECT_EQ(r.i32(108), 2);
    EXPECT_EQ(r.u8(116), 1);
    for (std::size_t at = 117; at <= 177; ++at)
        EXPECT_EQ(r.u8(at), 0) << at;
    EXPECT_EQ(r.u8(178), 0);
    EXPECT_EQ(r.i16(180), 120);
    EXPECT_EQ(r.i16(182), 32767);
}

TEST_F(FloatDialog, EditingShowsTheStoredFrameAndKeepsItsHome)
{
    // The test keeps ownership and the dialog gets a bare pointer. Since the dialog is declared
    // later, it is destroyed before the frame.
    auto frame = std::make_unique<TXBKoggetto>(&doc);
    (void)frame->SetType(inputStat);
    frame->Clear();
    frame->SetInUse();
    frame->SetState(18);
    auto f = FloatingFrame(frame->Record());
    f.SetName("vecchia");
    f.SetHomePage(1);
    f.SetShownPage(4);
    f.SetPercent(1);
    f.SetWidth(50);
    f.SetHeight(60);
    f.SetMarginV(3);
    f.SetMarginH(4);
    // Plants a stray value inside the range 117 to 177, which a new frame leaves at zero. Pressing
    // OK must clear it in an edited frame too.
    frame->Record().view().setU8(150, 0x55);
    // Home 0 is passed on purpose: the stored home page 1 has to win, as the value at offset 104
    // shows afterwards.
    auto dialog = Open(0, frame.get());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Proprietà cornice indipendente"));
    EXPECT_EQ(dialog->PreviewPage(), 4);
    EXPECT_EQ(dialog->Ename->text(), QStringLiteral("vecchia"));
    EXPECT_EQ(dialog->EditX->Value(), 50);
    // The vertical margin belongs to EditMH, so the 3 given to SetMarginV appears here and not the
    // 4.
    EXPECT_EQ(dialog->EditMH->Value(), 3);
    QTest::mouseClick(dialog->BOk, Qt::LeftButton);
    EXPECT_EQ(dialog->TakeMadeObject(), nullptr);
    const ConstObjectRecordView r = std::as_const(*frame).Record().view();
    EXPECT_EQ(r.i32(104), 1);
    EXPECT_EQ(r.i32(108), 4);
    EXPECT_EQ(r.u8(150), 0);
    EXPECT_EQ(r.i16(182), 50);
}

} // namespace
} // namespace kq
