// The style editor's loop over a page with a video: a style deleted (which
// takes the page down and shows it again) or the page shown again, while
// the video's new window asks for the activation and it moves between the
// windows. The dialog goes on and closes, the page keeps its video.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/WhenModalShows.h"
#include "tests/writer/ScriptedWriter.h"
#include "tests/writer/VideoPageSupport.h"
#include "writer/MainForm.h"
#include "writer/dialogs/styles/TFstili.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;

namespace {

// The windows inside the writer's window (the videos' own, also those of
// videos retired and not yet freed), each asked for the activation in turn,
// then the writer and the dialog: the loop of the dialog handles every change.
void moveTheActivation(QWidget& form, QWidget& dialog)
{
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->parent()) {
            w->requestActivate();
            pump();
        }
    form.activateWindow();
    pump();
    dialog.activateWindow();
    pump();
}

// The video page shown in the writer with the keys in its text.
bool showVideoPage(writer::TMainForm& form, TXBKtesto& page)
{
    form.Editor().SetMainPageNumber(page.Index());
    pump();
    test::EditWithTheKeysInThePage(form);
    return test::hasVideo(form);
}

struct StylesCase {
    const char* name;
    const char* command;
    // Deletes a style (into the first), else the editor shows the page again.
    bool deleteStyle;
};

class MainFormStylesOverAVideo : public testing::TestWithParam<StylesCase> {};

TEST_P(MainFormStylesOverAVideo, TheDialogGoesOnWhileTheVideoTakesTheActivation)
{
    const StylesCase& c = GetParam();
    test::ScriptedWriterOnExample example;
    auto& [config, boxes, dialogs, form, book] = example;
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    TXBKset& doc = form->mainXBKset();
    TXBKtesto* page = test::addVideoPage(doc);
    if (!showVideoPage(*form, *page))
        GTEST_SKIP() << "no media backend";
    TXBKoggetto* doomed = nullptr;
    for (std::int32_t i = 2; i < doc.ObjectCount(stileParagrafo) && !doomed; ++i)
        doomed = doc.GetObject(stileParagrafo, i);
    ASSERT_TRUE(doomed);
    const std::int32_t doomedRef = doomed->GetRef();
    const std::string doomedName = doomed->GetName();

    bool closed = false;
    test::WhenModalShows<TFstili> styles([&](TFstili& d) {
        pump();
        for (int round = 0; round < 2; ++round) {
            if (c.deleteStyle && round == 0) {
                boxes->answer(kIdYes);
                dialogs->texts.push_back(QString());
                d.XBKstili->SelectByRef(doomedRef);
                d.XBKstiliClick();
                QTest::mouseClick(d.BCanc, Qt::LeftButton);
            } else {
                form->ReloadCurrentPage();
            }
            moveTheActivation(*form, d);
        }
        QTest::mouseClick(d.BOk, Qt::LeftButton);
        pump();
        closed = !d.isVisible();
        if (d.isVisible())
            d.reject();
    });
    form->action(c.command)->trigger();
    pump();

    ASSERT_TRUE(styles.came());
    EXPECT_TRUE(closed);
    EXPECT_EQ(doc.FindStyle(doomedName) == nullptr, c.deleteStyle);
    EXPECT_EQ(form->Editor().MainPageNumber(), page->Index());
    EXPECT_TRUE(test::hasVideo(*form));
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const StylesCase kStylesCases[] = {
    {"StylesDeleteOne", "Stili1", true},
    {"StylesShowThePageAgain", "Stili1", false},
    {"ParagraphStyleShowThePageAgain", "Stileparagrafo1", false},
};

INSTANTIATE_TEST_SUITE_P(Commands, MainFormStylesOverAVideo, testing::ValuesIn(kStylesCases),
                         [](const testing::TestParamInfo<StylesCase>& info) { return std::string(info.param.name); });

} // namespace
