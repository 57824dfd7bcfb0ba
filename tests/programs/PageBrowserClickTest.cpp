// The page chooser over the running writer's e-book: a click on a page link
// in the cover's preview selects the page it leads to, as a person clicks it.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "model/qt/TXBKListView.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/LinkedWord.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "writer/StartWriter.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/links/TFscegliPag.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace fs = std::filesystem;
using kq::writer::StartWriter;
using kq::writer::TMainForm;

// Opens the writer on a copy of the example book, shows the page chooser over its document and
// follows one link with the mouse. The lookup below supplies the expected page: the index of the
// first live page with the given name, or -1 if there is none. The test selects the cover, waits
// for its preview to fill, clicks the word and waits for the selection to move. Selection, preview
// and list must then agree.
std::int32_t pageNamed(kq::TXBKset& doc, const std::string& name)
{
    std::int32_t found = -1;
    doc.ForEachLive(kq::testoHtml, [&](kq::TXBKoggetto& page) {
        if (found < 0 && page.GetName() == name)
            found = page.Index();
    });
    return found;
}

class PageBrowserClick : public testing::Test {
protected:
    PageBrowserClick()
    {
        auto services = kq::MakeProgramServices(kq::writer::kProgramName);
        services->messages = boxes;
        env.services = services;
        env.launcher = std::make_shared<kq::RecordingLauncher>();
        fs::copy_file(kq::test::exampleBook(), book, fs::copy_options::overwrite_existing);
    }
    // Closing is done here because a failed assertion leaves the test body early. run is still
    // null when the test stopped before a writer started.
    ~PageBrowserClick() override
    {
        if (run && run->mainForm())
            run->mainForm()->close();
        if (run)
            run->Finish();
    }

    kq::test::TempConfig config;
    kq::test::StoredUserName userName;
    kq::test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    fs::path book = config.folder() / "esempio.xbk";
    std::shared_ptr<kq::MessageBoxRecorder> boxes = std::make_shared<kq::MessageBoxRecorder>();
    kq::writer::WriterEnvironment env;
    std::unique_ptr<kq::writer::WriterRun> run;
};

TEST_F(PageBrowserClick, IndiceClickedInTheCoversPreviewSelectsIndice)
{
    run = StartWriter({book.string()}, env);
    TMainForm* form = run ? run->mainForm() : nullptr;
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    kq::TXBKset& doc = form->mainXBKset();
    const std::int32_t indice = pageNamed(doc, "Indice");
    ASSERT_GE(indice, 0) << "the example has a page named Indice";

    // A local of the test, so it is destroyed before the fixture closes the form whose document
    // and editor it points to.
    kq::TFscegliPag dialog(form->dialogServices(), &doc, &form->Editor(), form);
    dialog.resize(900, 600);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    kq::PageBrowser& browser = *dialog.Browser;
    QTest::mouseClick(browser.SBcopertina, Qt::LeftButton);
    ASSERT_EQ(browser.SelectedPage(), doc.GetCoverPage());
    // The preview may fill only after the click has returned. View and box are checked for null on
    // each try, and the reference below is taken only once both exist.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        kq::TXBKpage* view = browser.Preview->MainPageView();
        return view && view->Box() && !view->Box()->ParagraphList().empty();
    }));
    kq::TXBKbox& box = *browser.Preview->MainPageView()->Box();
    const std::optional<QPoint> at = kq::test::pointOnLinkedWord(box, "Indice");
    ASSERT_TRUE(at) << "the cover's preview shows \"Indice\" as a link";

    QTest::mouseClick(&box, Qt::LeftButton, {}, *at);
    // The selection may also change later than the click, so it gets up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser.SelectedPage() == indice; }, 5000))
        << "selected " << browser.SelectedPage() << ", Indice is " << indice;
    EXPECT_EQ(browser.Preview->MainPageNumber(), indice);
    // With nothing selected the name compared is empty, which fails the check instead of reading
    // through a null pointer.
    kq::TXBKoggetto* selected = browser.XBKListViewPag->SelectedObject();
    EXPECT_EQ(selected ? selected->GetName() : std::string(), "Indice");
    EXPECT_TRUE(dialog.isVisible());
    // KQ_SHOT names a file to receive a picture of the dialog; unset or empty, none is saved.
    if (const QByteArray shot = qgetenv("KQ_SHOT"); !shot.isEmpty())
        dialog.grab().save(QString::fromLocal8Bit(shot));
    EXPECT_TRUE(boxes->calls().empty());
}

} // namespace
