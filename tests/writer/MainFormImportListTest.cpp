// "Determina lista" of the import dialog opened from the main window: the
// pages a start page reaches are found in slices, each address once, with
// a progress bar and a Stop button, and OK imports the list.
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/exchange/TFimp.h"
#include "components/qt/TOzSpinEdit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace kq;
namespace fs = std::filesystem;

namespace {

struct MainFormImportList : ::testing::Test {
    MainFormImportList()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "libro.xbk";
        TXBKset set;
        set.New();
        views::addPage(set, views::pageMarkup("Pagina"));
        EXPECT_TRUE(set.SaveToFile(book));
        EXPECT_TRUE(form->OpenFile(book));
        site = config.folder() / "sito";
        fs::create_directories(site);
    }
    ~MainFormImportList() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void page(const std::string& name, const std::string& html) { std::ofstream(site / name) << html; }

    // Opens the import dialog from the menu, starts "Determina lista" from
    // name with levels, and hands the dialog to poll until poll says done.
    void crawl(const std::string& name, int levels, const std::function<bool(TFimp&)>& poll)
    {
        QTimer timer;
        timer.setInterval(2);
        TFimp* dialog = nullptr;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (dialog && poll(*dialog)) {
                timer.stop();
                dialog = nullptr;
            }
        });
        test::WhenModalShows<TFimp> act([&](TFimp& d) {
            start(d, name, levels);
            dialog = &d;
            timer.start();
        });
        form->action("Importa1")->trigger();
        EXPECT_TRUE(act.came());
    }

    // Opens the import dialog from the menu, starts "Determina lista" and
    // acts once its first slice has run: the call is queued behind it.
    void afterFirstSlice(const std::string& name, int levels, const std::function<void(TFimp&)>& act)
    {
        test::WhenModalShows<TFimp> shown([&](TFimp& d) {
            start(d, name, levels);
            QMetaObject::invokeMethod(&d, [&] { act(d); }, Qt::QueuedConnection);
        });
        form->action("Importa1")->trigger();
        EXPECT_TRUE(shown.came());
    }

    void start(TFimp& d, const std::string& name, int levels)
    {
        d.CBformato->setCurrentIndex(d.CBformato->findData(int(kImpHtml)));
        d.CBformatoClick();
        d.PathTabs->setCurrentWidget(d.TSrecur);
        d.Eroot->setText(QString::fromStdString((site / name).string()));
        d.ELivelli->SetValue(levels);
        d.BDetLista->click();
        // Started, not yet done: the bar and Stop show, the button waits.
        startedInSlices = d.CrawlRunning() && d.ProgressBar1->isVisible() && d.BFermaLista->isVisible()
                          && !d.BDetLista->isEnabled() && d.LVpages->topLevelItemCount() == 0;
    }

    // The list as the dialog shows it, and whether it has no name twice.
    static std::vector<std::string> listed(TFimp& d)
    {
        std::vector<std::string> names;
        for (int i = 0; i < d.LVpages->topLevelItemCount(); ++i)
            names.push_back(d.LVpages->topLevelItem(i)->text(0).toStdString());
        return names;
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    fs::path site;
    bool startedInSlices = false;
};

TEST_F(MainFormImportList, EachPageOnceInSlicesThenOkImportsTheList)
{
    // 40 pages that each link to all 40 and to the start page, twice.
    constexpr int kPages = 40;
    std::string links;
    for (int i = 0; i < kPages; ++i)
        links += "<A HREF=\"p" + std::to_string(i) + ".htm\">" + std::to_string(i) + "</A> ";
    links += "<A HREF=\"inizio.htm\">inizio</A> ";
    page("inizio.htm", links + links);
    for (int i = 0; i < kPages; ++i)
        page("p" + std::to_string(i) + ".htm", "<P>Pagina " + std::to_string(i) + "</P>" + links + links);
    const int pagesBefore = form->mainXBKset().ObjectCount(testoHtml);

    std::vector<std::string> names;
    bool doneState = false;
    crawl("inizio.htm", 3, [&](TFimp& d) {
        if (d.CrawlRunning())
            return false;
        names = listed(d);
        doneState = !d.ProgressBar1->isVisible() && !d.BFermaLista->isVisible() && d.BDetLista->isEnabled()
                    && d.LabNum->text() == QStringLiteral("(%1)").arg(kPages + 1);
        d.BOk->click();
        return true;
    });
    EXPECT_TRUE(startedInSlices);
    EXPECT_TRUE(doneState);
    ASSERT_EQ(names.size(), std::size_t(kPages + 1));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names[1], fs::weakly_canonical(site / "p0.htm").generic_string());
    // The start page and the forty it reaches became pages of the document.
    EXPECT_EQ(form->mainXBKset().ObjectCount(testoHtml), pagesBefore + kPages + 1);
}

TEST_F(MainFormImportList, StopEndsTheCrawlWithThePagesFoundSoFar)
{
    // A chain of 300 pages, each reached from the one before.
    constexpr int kPages = 300;
    for (int i = 0; i < kPages; ++i)
        page("c" + std::to_string(i) + ".htm", "<A HREF=\"c" + std::to_string(i + 1) + ".htm\">avanti</A>");
    const int pagesBefore = form->mainXBKset().ObjectCount(testoHtml);

    std::vector<std::string> names;
    bool stoppedState = false;
    afterFirstSlice("c0.htm", kPages, [&](TFimp& d) {
        d.BFermaLista->click();
        names = listed(d);
        stoppedState = !d.CrawlRunning() && !d.ProgressBar1->isVisible() && !d.BFermaLista->isVisible()
                       && d.BDetLista->isEnabled();
        d.BAnnulla->click();
    });
    EXPECT_TRUE(startedInSlices);
    EXPECT_TRUE(stoppedState);
    EXPECT_GT(names.size(), 1u);
    EXPECT_LT(names.size(), std::size_t(kPages));
    EXPECT_EQ(form->mainXBKset().ObjectCount(testoHtml), pagesBefore);
}

TEST_F(MainFormImportList, InterrompiAfterTheFirstSliceStopsTheCrawlOfOnePageOfManyLinks)
{
    // One page of many links to pages that do not exist, the one that does last.
    std::string links;
    for (std::size_t i = 0; i < 4 * TFimp::kCrawlSliceWork; ++i)
        links += "<A HREF=\"m" + std::to_string(i) + ".htm\">";
    page("inizio.htm", links + "<A HREF=\"fine.htm\">fine</A>");
    page("fine.htm", "<P>Fine</P>");
    const int pagesBefore = form->mainXBKset().ObjectCount(testoHtml);

    bool runningAfterFirstSlice = false;
    bool stoppedState = false;
    std::vector<std::string> stoppedList;
    afterFirstSlice("inizio.htm", 2, [&](TFimp& d) {
        runningAfterFirstSlice = d.CrawlRunning() && d.BFermaLista->isVisible();
        d.BFermaLista->click();
        stoppedList = listed(d);
        stoppedState = !d.CrawlRunning() && !d.BFermaLista->isVisible() && d.BDetLista->isEnabled()
                       && d.LabNum->text() == QStringLiteral("(1)");
        // Again, and OK at once: the list is made whole, then imported.
        d.BDetLista->click();
        d.BOk->click();
    });
    EXPECT_TRUE(startedInSlices);
    EXPECT_TRUE(runningAfterFirstSlice);
    EXPECT_TRUE(stoppedState);
    EXPECT_EQ(stoppedList, std::vector<std::string> {(site / "inizio.htm").string()});
    // The whole crawl lists the start and fine.htm, never the missing pages.
    EXPECT_EQ(form->mainXBKset().ObjectCount(testoHtml), pagesBefore + 2);
}

} // namespace
