// The album opened from its command in the writer: an item's caption open
// for editing in the list, and Tab or Shift+Tab pressed in it, with or
// without a video on the page behind the album. The name typed is kept,
// the album goes on answering and closes with OK; so too when the editor
// shows the renamed page again while its caption is open.
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "tests/writer/VideoPageSupport.h"
#include "writer/MainForm.h"
#include "writer/dialogs/images/TFalbum.h"
#include "writer/dialogs/pages/TFpropTesto.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

using test::addVideo;
using test::addVideoPage;
using test::hasVideo;

// Widgets that are native windows inside a window and may make their
// parents native too: only a video's own window may be native there, and
// it leaves its parents alone.
std::vector<std::string> nativeClimbers(const QWidget& window)
{
    std::vector<std::string> found;
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (!w->isWindow() && w->testAttribute(Qt::WA_NativeWindow) &&
            !w->testAttribute(Qt::WA_DontCreateNativeAncestors))
            found.emplace_back(w->metaObject()->className());
    return found;
}

QLineEdit* openCaption(TFalbum& album)
{
    for (QLineEdit* edit : album.XBKListViewImg->findChildren<QLineEdit*>())
        if (edit->isVisible())
            return edit;
    return nullptr;
}

// Ok on the album, a caption still open given up first; whether it closed
// (left open, it is cancelled so that the test goes on).
bool closeWithOk(TFalbum& album)
{
    album.XBKListViewImg->CancelEdit();
    pump();
    QTest::mouseClick(album.BOk, Qt::LeftButton);
    pump();
    const bool closed = !album.isVisible();
    if (!closed)
        album.reject();
    return closed;
}

struct CaptionKeyCase {
    const char* name;
    int tab;
    Qt::Key key;
    // The editor shows a page with a video behind the album.
    bool video;
};

class MainFormAlbumCaptionKeys : public testing::TestWithParam<CaptionKeyCase> {};

TEST_P(MainFormAlbumCaptionKeys, TheNameIsKeptAndTheAlbumGoesOn)
{
    const CaptionKeyCase& c = GetParam();
    test::ScriptedWriterOnExample example;
    auto& [config, boxes, dialogs, form, book] = example;
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    if (c.video) {
        form->Editor().SetMainPageNumber(addVideoPage(form->mainXBKset())->Index());
        pump();
        if (!hasVideo(*form))
            GTEST_SKIP() << "no media backend";
    }

    bool captionOpened = false, closed = false;
    std::int32_t renamed = -1;
    test::WhenModalShows<TFalbum> album([&](TFalbum& d) {
        QTest::mouseClick(d.TabControl1, Qt::LeftButton, {}, d.TabControl1->tabRect(c.tab).center());
        pump();
        QAbstractItemView& view = d.XBKListViewImg->CurrentView();
        if (c.tab == 4) {
            // A new link, listed beside the book's own with its caption open.
            QTest::mouseClick(d.BAggiungi, Qt::LeftButton);
        } else if (view.model()->rowCount() > 0) {
            // The last item: Shift+Tab has one before it to go to.
            const QModelIndex last = view.model()->index(view.model()->rowCount() - 1, 0);
            view.setFocus();
            view.selectionModel()->setCurrentIndex(last, QItemSelectionModel::ClearAndSelect);
            pump();
            d.XBKListViewImg->EditCaption(d.XBKListViewImg->SelectedItem());
        }
        pump();
        if (TXBKoggetto* object = d.XBKListViewImg->SelectedObject())
            renamed = object->GetRef();
        QLineEdit* caption = openCaption(d);
        captionOpened = caption != nullptr;
        if (caption) {
            caption->selectAll();
            QTest::keyClicks(caption, QStringLiteral("Nome nuovo"));
            QTest::keyClick(caption, c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            pump();
            // The neighbour's caption opened in turn: once more, then no further.
            if (QLineEdit* next = openCaption(d))
                QTest::keyClick(next, c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            pump();
        }
        closed = closeWithOk(d);
    });
    form->action("Albumimmaginiefiles1")->trigger();
    pump();

    ASSERT_TRUE(album.came());
    EXPECT_TRUE(captionOpened);
    EXPECT_TRUE(closed);
    const TXBKoggetto* object = form->mainXBKset().ObjectByRef(renamed);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetName(), "Nome nuovo");
    EXPECT_TRUE(form->IsModified());
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const CaptionKeyCase kCaptionKeyCases[] = {
    {"PicturesBacktab", 0, Qt::Key_Backtab, false},
    {"PicturesTab", 0, Qt::Key_Tab, false},
    {"PagesBacktab", 3, Qt::Key_Backtab, false},
    {"PagesTab", 3, Qt::Key_Tab, false},
    {"PagesBacktabBesideAVideo", 3, Qt::Key_Backtab, true},
    {"NewLinkBacktab", 4, Qt::Key_Backtab, false},
    {"NewLinkBacktabBesideAVideo", 4, Qt::Key_Backtab, true},
    {"NewLinkTabBesideAVideo", 4, Qt::Key_Tab, true},
};

INSTANTIATE_TEST_SUITE_P(Keys, MainFormAlbumCaptionKeys, testing::ValuesIn(kCaptionKeyCases),
                         [](const testing::TestParamInfo<CaptionKeyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MainFormAlbumVideoPage, RenamingTheShownPageWithItsVideoKeepsTheAlbumAlive)
{
    test::ScriptedWriterOnExample example;
    auto& [config, boxes, dialogs, form, book] = example;
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    TXBKoggetto* page = addVideoPage(form->mainXBKset());
    const std::int32_t pageRef = page->GetRef();
    form->Editor().SetMainPageNumber(page->Index());
    pump();
    if (!hasVideo(*form))
        GTEST_SKIP() << "no media backend";

    bool renamed = false, closed = false;
    test::WhenModalShows<TFalbum> album([&](TFalbum& d) {
        // The caption is given up when the album loses the activation: it
        // has to have it first, which a loaded machine gives it late.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::mouseClick(d.TabControl1, Qt::LeftButton, {}, d.TabControl1->tabRect(3).center());
        pump();
        d.XBKListViewImg->SelectByRef(pageRef);
        pump();
        d.XBKListViewImg->EditCaption(d.XBKListViewImg->SelectedItem());
        pump();
        if (QLineEdit* caption = openCaption(d)) {
            caption->selectAll();
            QTest::keyClicks(caption, QStringLiteral("Filmato primo"));
            renamed = true;
        }
        // The editor shows the page again, as the album's host does after
        // a page is added: its new video's window asks for the activation,
        // and the caption is given up as the album loses it. On a loaded
        // machine the media may fail before its window shows, and nothing
        // asks: the editor's window takes the activation then, as a click
        // there would.
        form->ReloadCurrentPage();
        pump();
        if (openCaption(d))
            form->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !openCaption(d); }, 5000)) << "the caption stayed open";
        d.activateWindow();
        pump();
        closed = closeWithOk(d);
    });
    form->action("Albumimmaginiefiles1")->trigger();
    pump();

    ASSERT_TRUE(album.came());
    EXPECT_TRUE(renamed);
    EXPECT_TRUE(closed);
    // Given up with the focus, the caption is the page's name all the same.
    EXPECT_EQ(form->mainXBKset().ObjectByRef(pageRef)->GetName(), "Filmato primo");
    EXPECT_EQ(form->Editor().MainPageNumber(), page->Index());
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A page with a video and a gif shown as a video, its properties changed
// from the command and the page shown again: its frames and boxes stay
// plain widgets around the videos' own windows, so none of them has to
// get a window while its box is being destroyed.
TEST(MainFormVideoPage, PagePropertiesShowTheVideoPageAgainWithOnlyTheVideosWindows)
{
    test::ScriptedWriterOnExample example;
    auto& [config, boxes, dialogs, form, book] = example;
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    TXBKset& doc = form->mainXBKset();
    TXBKtesto* page = views::addPage(
        doc, views::pageMarkup("Filmato " + addVideo(doc, "filmato.mpg") + " animazione " + addVideo(doc, "animazione.gif")));
    page->SetName("Pagina dei filmati");
    const std::int32_t index = page->Index();
    form->Editor().SetMainPageNumber(index);
    pump();
    if (!hasVideo(*form))
        GTEST_SKIP() << "no media backend";
    EXPECT_EQ(nativeClimbers(*form), std::vector<std::string>());

    bool accepted = false;
    test::WhenModalShows<TFpropTesto> properties([&](TFpropTesto& d) {
        pump();
        d.EditTit->setText(QStringLiteral("Pagina rinominata"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BOk")), Qt::LeftButton);
        pump();
        accepted = !d.isVisible();
        if (d.isVisible())
            d.reject();
    });
    form->action("Proprietpagina3")->trigger();
    pump();
    ASSERT_TRUE(properties.came());
    EXPECT_TRUE(accepted);
    EXPECT_EQ(nativeClimbers(*form), std::vector<std::string>());
    // Torn down and built again, twice: the second time the first videos'
    // windows are still waiting for their deferred delete.
    for (int i = 0; i < 2; ++i) {
        form->ReloadCurrentPage();
        pump();
        EXPECT_EQ(nativeClimbers(*form), std::vector<std::string>());
    }
    EXPECT_TRUE(hasVideo(*form));
    EXPECT_EQ(form->Editor().MainPageNumber(), index);
    EXPECT_EQ(form->Editor().MainPageView()->PageObject()->Record().Page().Title(), "Pagina rinominata");
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
