// The search window opened from the main window, driven by its keys where
// they land: Enter and F4 in the word box, and a replace-all from page 0
// that starts on a match already selected there.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "model/qt/uMsgDirQtBoxes.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/search/TFcerca.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct SearchKeys : ::testing::Test {
    SearchKeys()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "libro.xbk";
        TXBKset set;
        set.New();
        for (const char* text : {"Lago blu", "niente", "un Lago"})
            views::addPage(set, views::pageMarkup(text));
        EXPECT_TRUE(set.SaveToFile(book));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        showPage(0);
    }
    ~SearchKeys() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void showPage(int page)
    {
        form->Editor().SetMainPageNumber(page);
        pump();
        TXBKbox* b = box();
        ASSERT_NE(b, nullptr);
        b->SetSelection(b->TextStartPos(), b->TextStartPos());
        form->Editor().SelectionChanged(b);
    }
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    int shownPage() { return form->Editor().MainPageNumber() & 0xFFFFFF; }
    std::string selected()
    {
        TXBKbox* b = box();
        if (!b || !b->Selection().selectionActive)
            return {};
        const auto [from, to] = std::pair(b->SelStartIndex().second, b->SelEndIndex().second);
        return b->ParagraphList().front()->text.substr(size_t(from), size_t(to - from));
    }
    // The search window on a tab, active, its first box focused.
    TFcerca& open(const char* command)
    {
        form->action(command)->trigger();
        pump();
        TFcerca* search = form->findChild<TFcerca*>();
        EXPECT_NE(search, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(search));
        return *search;
    }
    QComboBox* combo(TFcerca& search, const char* name)
    {
        return search.findChild<QComboBox*>(QString::fromLatin1(name));
    }
    // A key as the keyboard sends it: to the focused widget.
    void key(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        pump();
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
};

TEST_F(SearchKeys, EnterInTheWordBoxFindsAndF4GoesOnInTheBook)
{
    TFcerca& search = open("Cercasostituisci1");
    QComboBox* word = combo(search, "Edit2");
    ASSERT_EQ(QApplication::focusWidget(), word);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("lago"));
    key(Qt::Key_Return);
    EXPECT_EQ(selected(), "Lago");
    EXPECT_TRUE(search.isVisible());

    key(Qt::Key_F4);
    EXPECT_FALSE(word->view()->isVisible()) << "F4 is the window's, not the box's history";
    EXPECT_EQ(shownPage(), 2);
    EXPECT_EQ(selected(), "Lago");
}

TEST_F(SearchKeys, ReplacingThroughTheBookFromPageZeroTakesTheMatchSelectedThere)
{
    TFcerca& search = open("CercaSostituisci2");
    // A first search left page 0's match selected.
    combo(search, "EsostSrc")->setCurrentText(QStringLiteral("Lago"));
    form->Editor().FindNext("Lago");
    ASSERT_EQ(selected(), "Lago");
    combo(search, "EsostDest")->setCurrentText(QStringLiteral("Mare"));
    search.findChild<QCheckBox*>(QStringLiteral("CBconfT"))->setChecked(false);
    search.findChild<QRadioButton*>(QStringLiteral("RGparti0"))->setChecked(true);
    search.findChild<QPushButton*>(QStringLiteral("BSostTutteIpertesto"))->click();
    pump();
    form->Editor().SetMainPageNumber(-1); // the shown page into the book
    for (int page : {0, 2}) {
        const std::string text = views::contentOf(*form->mainXBKset().GetObject(testoHtml, page));
        EXPECT_EQ(text.find("Lago"), std::string::npos) << page << ": " << text;
        EXPECT_NE(text.find("Mare"), std::string::npos) << page << ": " << text;
    }
}

} // namespace

namespace {

// The share of the characters' cells, from..to on the first line, shown in
// the box's highlight colour.
double highlighted(TXBKbox& box, int from, int to)
{
    TXBKPos a;
    a.paragraph = 0;
    a.character = from;
    TXBKPos b = a;
    b.character = to;
    const TXBKPos start = box.ResolvePosition(a);
    const TXBKPos end = box.ResolvePosition(b);
    // What the window shows, not a fresh paint: a repaint that misses
    // the selection leaves it out of the screen only.
    const QPoint origin = box.mapTo(box.window(), QPoint(0, 0));
    const QImage image =
        box.screen()->grabWindow(box.window()->winId(), origin.x(), origin.y(), box.width(), box.height()).toImage();
    const QRgb highlight = box.palette().color(QPalette::Active, QPalette::Highlight).rgb();
    int painted = 0;
    int all = 0;
    for (int y = start.y + 1; y < start.y + start.lineHeight - 1; ++y)
        for (int x = start.x + 1; x < end.x - 1; ++x, ++all)
            painted += image.pixel(x, y) == highlight;
    return all ? double(painted) / all : 0;
}

TEST_F(SearchKeys, AMatchIsHighlightedWholeWhileTheSearchWindowIsActive)
{
    const struct {
        int page;
        int from;
    } cases[] = {{0, 0}, {2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        showPage(c.page);
        TFcerca& search = open("Cercasostituisci1");
        QComboBox* word = combo(search, "Edit2");
        word->setCurrentText(QStringLiteral("Lago"));
        word->setFocus();
        key(Qt::Key_Return);
        ASSERT_EQ(selected(), "Lago");
        ASSERT_TRUE(search.isActiveWindow());
        pump(50);
        EXPECT_GT(highlighted(*box(), c.from, c.from + 4), 0.5);
        search.close();
        pump();
    }
}

} // namespace

namespace {

// With the main window maximised the search window stays on top; the
// question a replace-all asks is owned by the search window, so it shows
// above it, and the answer reaches the search.
TEST(SearchQuestions, TheReplaceAllQuestionIsOwnedByTheSearchWindow)
{
    test::TempConfig config;
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = std::make_shared<QtMessageBoxes>();
    auto form = std::make_unique<writer::TMainForm>(services);
    const fs::path book = config.folder() / "libro.xbk";
    {
        TXBKset set;
        set.New();
        for (const char* text : {"niente", "Lago blu", "un Lago"})
            views::addPage(set, views::pageMarkup(text));
        ASSERT_TRUE(set.SaveToFile(book));
    }
    form->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(form->OpenFile(book));
    pump();
    ASSERT_TRUE(form->isMaximized());
    form->action("Cercasostituisci1")->trigger();
    pump();
    auto* search = form->findChild<TFcerca*>();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(search));
    ASSERT_TRUE(search->windowFlags() & Qt::WindowStaysOnTopHint);
    search->SetActiveTab(search->TSsost());
    search->findChild<QComboBox*>(QStringLiteral("EsostSrc"))->setCurrentText(QStringLiteral("Lago"));
    search->findChild<QComboBox*>(QStringLiteral("EsostDest"))->setCurrentText(QStringLiteral("Mare"));
    auto* confirm = search->findChild<QCheckBox*>(QStringLiteral("CBconfT"));
    confirm->setChecked(true);
    QWidget* owner = nullptr;
    QWindow* transientFor = nullptr;
    bool onTop = false;
    QString asked;
    test::WhenModalShows<QMessageBox> question([&](QMessageBox& box) {
        owner = box.parentWidget();
        transientFor = box.windowHandle() ? box.windowHandle()->transientParent() : nullptr;
        onTop = box.windowFlags() & Qt::WindowStaysOnTopHint;
        asked = box.text();
        box.button(QMessageBox::Cancel)->click();
    });
    QTest::mouseClick(search->findChild<QPushButton*>(QStringLiteral("BSostTutteIpertesto")), Qt::LeftButton);
    pump();
    ASSERT_TRUE(question.came());
    EXPECT_EQ(asked, QStringLiteral("Sostituisco Lago?"));
    EXPECT_EQ(owner, search);
    EXPECT_EQ(transientFor, search->windowHandle());
    (void)onTop; // not kept by the box as it shows: the owner keeps it above
    // Cancel ended the replace: nothing changed.
    form->Editor().SetMainPageNumber(-1);
    EXPECT_NE(views::contentOf(*form->mainXBKset().GetObject(testoHtml, 1)).find("Lago"), std::string::npos);
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With the main window maximised the search window stays on top; every
// question a replace-all asks, the first and those after an answer, is
// owned by the search window, so it shows above it, and the answers reach
// the search.
TEST(SearchQuestions, EveryReplaceAllQuestionIsOwnedByTheSearchWindow)
{
    struct Case {
        const char* button;
        int firstPage;   // shown before the run
        int questions;   // "Lago" matches the run meets
    };
    const Case cases[] = {{"BSostTutteIpertesto", 0, 3}, {"BsostTutte", 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        test::TempConfig config;
        auto services = MakeProgramServices(writer::kProgramName);
        services->messages = std::make_shared<QtMessageBoxes>();
        auto form = std::make_unique<writer::TMainForm>(services);
        const fs::path book = config.folder() / "libro.xbk";
        {
            TXBKset set;
            set.New();
            for (const char* text : {"niente", "Lago blu e Lago nero", "un Lago"})
                views::addPage(set, views::pageMarkup(text));
            ASSERT_TRUE(set.SaveToFile(book));
        }
        form->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(form->OpenFile(book));
        pump();
        ASSERT_TRUE(form->isMaximized());
        form->Editor().SetMainPageNumber(c.firstPage);
        pump();
        form->action("Cercasostituisci1")->trigger();
        pump();
        auto* search = form->findChild<TFcerca*>();
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(search));
        ASSERT_TRUE(search->windowFlags() & Qt::WindowStaysOnTopHint);
        search->SetActiveTab(search->TSsost());
        search->findChild<QComboBox*>(QStringLiteral("EsostSrc"))->setCurrentText(QStringLiteral("Lago"));
        search->findChild<QComboBox*>(QStringLiteral("EsostDest"))->setCurrentText(QStringLiteral("Mare"));
        search->findChild<QCheckBox*>(QStringLiteral("CBconfT"))->setChecked(true);
        struct Asked {
            QString text;
            QWidget* owner = nullptr;
            QWindow* transientFor = nullptr;
        };
        std::vector<Asked> asked;
        // Each question answered Yes as it shows, from inside its own loop.
        QTimer answer;
        answer.setInterval(5);
        QPointer<QMessageBox> last;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == last)
                return;
            last = box;
            asked.push_back({box->text(), box->parentWidget(),
                             box->windowHandle() ? box->windowHandle()->transientParent() : nullptr});
            box->button(QMessageBox::Yes)->click();
        });
        answer.start();
        QTest::mouseClick(search->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        pump();
        answer.stop();
        ASSERT_EQ(int(asked.size()), c.questions);
        for (std::size_t i = 0; i < asked.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(asked[i].text, QStringLiteral("Sostituisco Lago?"));
            EXPECT_EQ(asked[i].owner, search);
            EXPECT_EQ(asked[i].transientFor, search->windowHandle());
        }
        // Every answer reached the search: the pages met hold no "Lago".
        form->Editor().SetMainPageNumber(-1);
        for (std::int32_t page = c.firstPage; page <= (c.questions == 3 ? 2 : 1); ++page)
            EXPECT_EQ(views::contentOf(*form->mainXBKset().GetObject(testoHtml, page)).find("Lago"), std::string::npos)
                << page;
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
