// The link dialog's preview of the page being edited is a page of its own,
// made for as long as the preview shows it. Through the real writer: however
// the dialog ends (Esc, its window closed, a key let go after the close, a
// save asked for from the dialog), the book keeps the pages it had, in the
// window and in the saved file.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/FileChooser.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/links/TFCollega.h"

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <iterator>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Save As answers from a queue; nothing queued: cancelled.
class QueuedSaves final : public writer::FileChooser {
public:
    std::deque<fs::path> answers;

    std::optional<fs::path> chooseOpenFile(QWidget*, const fs::path&) override { return std::nullopt; }
    std::optional<writer::SaveChoice> chooseSaveFile(QWidget*, const fs::path&, const std::string&) override
    {
        if (answers.empty())
            return std::nullopt;
        writer::SaveChoice choice {answers.front()};
        answers.pop_front();
        return choice;
    }
    std::optional<std::string> askEditPassword(QWidget*) override { return std::nullopt; }
};

int livePages(const TXBKset& document)
{
    int n = 0;
    document.ForEachLive(testoHtml, [&n](TXBKoggetto&) { ++n; });
    return n;
}

int livePagesIn(const fs::path& book)
{
    std::ifstream in(book, std::ios::binary);
    const test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    EXPECT_TRUE(walk.problems().empty()) << walk.problems().front();
    int n = 0;
    for (std::int32_t i = 0; i < walk.count(test::XbkFileWalk::kPage); ++i)
        n += walk.live(test::XbkFileWalk::kPage, i) ? 1 : 0;
    return n;
}

struct PreviewPage : ::testing::Test {
    PreviewPage()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        auto chooser = std::make_unique<QueuedSaves>();
        saves = chooser.get();
        form->SetFileChooser(std::move(chooser));
        book = config.folder() / "pagine.xbk";
        TXBKset set;
        set.New();
        for (const char* text : {"Copertina del libro", "Seconda pagina", "Terza pagina"})
            views::addPage(set, views::pageMarkup(text));
        EXPECT_TRUE(set.SaveToFile(book));
    }
    ~PreviewPage() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKset& document() { return form->mainXBKset(); }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    QueuedSaves* saves = nullptr;
    fs::path book;
};

// "Tutte le pagine dell'ipertesto..." previews the page being edited; the
// dialog ends in each of the ways a person ends it.
TEST_F(PreviewPage, AClosedPageListLeavesTheBookItsPages)
{
    struct Ending {
        const char* name;
        std::function<void(TFCollega&)> end;
        // After the close, with the dialog kept for the next use.
        std::function<void(TFCollega&)> after;
    };
    const Ending endings[] = {
        {"Esc",
         [](TFCollega& d) {
             QWidget* focus = QApplication::focusWidget();
             QTest::keyClick(focus && d.isAncestorOf(focus) ? focus : &d, Qt::Key_Escape);
         },
         nullptr},
        {"the window closed", [](TFCollega& d) { d.close(); }, nullptr},
        {"Esc in the page list, let go after the close",
         [](TFCollega& d) {
             QWidget* list = &d.Pages->XBKListViewPag->ReportView();
             list->setFocus();
             QTest::keyPress(list, Qt::Key_Escape);
         },
         [](TFCollega& d) { QTest::keyRelease(&d.Pages->XBKListViewPag->ReportView(), Qt::Key_Escape); }},
    };
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    const int pages = livePages(document());
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        form->Editor().SetMainPageNumber(1);
        pump();
        QPointer<TFCollega> shown;
        test::WhenModalShows<TFCollega> act([&](TFCollega& d) {
            shown = &d;
            // The preview shows the page as edited, on a page of its own.
            EXPECT_TRUE(d.PreviewTmp->isVisible());
            EXPECT_EQ(livePages(document()), pages + 1);
            ending.end(d);
            if (d.isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                d.BAnnulla->click();
            }
        });
        form->action("Paginedellipertesto1")->trigger();
        pump();
        ASSERT_TRUE(act.came());
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->isVisible());
        if (ending.after)
            ending.after(*shown);
        pump();
        EXPECT_EQ(livePages(document()), pages);
        EXPECT_EQ(form->Editor().MainPageNumber(), 1);
        form->action("FileSaveItem")->trigger();
        pump();
        EXPECT_EQ(livePagesIn(book), pages);
        EXPECT_EQ(livePages(document()), pages);
    }
    EXPECT_TRUE(boxes->texts().empty()) << boxes->texts().front();
}

// A new book linked to another e-book must be saved first: the save the
// link dialog asks for writes the book without its preview's page.
TEST_F(PreviewPage, TheSaveAskedForByTheLinkDialogWritesNoPreviewPage)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->action("FileNewItem")->trigger();
    pump();
    ASSERT_TRUE(form->Editor().MainPageView());
    TXBKbox* box = form->Editor().MainPageView()->Box();
    ASSERT_TRUE(box);
    box->setFocus();
    QTest::keyClicks(box, "Un collegamento");
    pump();
    box->SelectAll();
    form->Editor().SelectionChanged(box);
    form->UpdateTextInterface();
    pump();
    const int pages = livePages(document());
    const int shownPage = form->Editor().MainPageNumber();
    const fs::path saved = config.folder() / "nuovo.xbk";
    saves->answers.push_back(saved);
    dialogs->boxes.answer(kIdYes); // "Sarebbe necessario salvare..."
    test::WhenModalShows<TFCollega> act([&](TFCollega& d) {
        d.Pages->ShowPage(shownPage);
        EXPECT_TRUE(d.PreviewTmp->isVisible());
        EXPECT_EQ(livePages(document()), pages + 1);
        d.PageControl1->setCurrentWidget(d.TSaltroIpertesto);
        pump();
        if (d.isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            d.BAnnulla->click();
        }
    });
    form->action("Collegamento1")->trigger();
    pump();
    ASSERT_TRUE(act.came());
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(livePagesIn(saved), pages) << "the preview's page was saved with the book";
    EXPECT_EQ(livePages(document()), pages);
    EXPECT_EQ(dialogs->boxes.unusedAnswers(), 0u);
}

} // namespace
