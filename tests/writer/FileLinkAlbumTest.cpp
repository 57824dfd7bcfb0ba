// "Edita file..." on a file link's pop-up: the album opens on its files tab
// with that file chosen, after the page's edits went into the document.
#include "editor/qt/TInsiemeCornici.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/qt/TXBKListView.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/images/TFalbum.h"

#include <QAction>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <fstream>

using namespace kq;
using kq::views::pump;

// Saves a one-page book holding one file object, opens it in the writer, then runs the command
// twice: first with no link object set, then with the file object set, reading the album's state
// while it is on screen.
TEST(FileLinkAlbum, EditFileOpensTheAlbumOnTheFileTabWithThatFile)
{
    test::TempConfig config;
    auto boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    auto form = test::MakeScriptedWriter(boxes, dialogs);
    const auto packed = config.folder() / "leggimi.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // AddFileObject gets the path.
    std::ofstream(packed) << "testo";
    const auto book = config.folder() / "libro.xbk";
    std::int32_t ref = -1;
    {
        // This set dies with the block, taking the added object with it; only the ref number is
        // carried over to find the file again in the form's own set.
        TXBKset set;
        set.New();
        views::addPage(set, views::pageMarkup("Una pagina"));
        TXBKoggetto* added = set.AddFileObject(packed.string());
        ASSERT_TRUE(added);
        ref = added->GetRef();
        ASSERT_TRUE(set.SaveToFile(book));
    }
    form->show();
    pump();
    ASSERT_TRUE(form->OpenFile(book));
    pump();

    // Nothing under the pop-up: nothing opens.
    form->Editor().SetCurrentLinkObject(nullptr, nullptr);
    form->Editafile1Click();

    TXBKoggetto* file = form->mainXBKset().ObjectByRef(ref);
    ASSERT_TRUE(file);
    form->Editor().SetCurrentLinkObject(file, nullptr);
    int tab = -1;
    std::int32_t chosen = -1;
    // Must be in place before the trigger, since a modal album holds up the code that opened it;
    // the cancel click lets the trigger return.
    test::WhenModalShows<TFalbum> act([&](TFalbum& album) {
        tab = album.TabControl1->currentIndex();
        chosen = album.XBKListViewImg->SelectedRef();
        album.BAnnulla->click();
    });
    form->action("Editafile1")->trigger();
    EXPECT_TRUE(act.came());
    // Tabs count from 0, so 1 is the second; the starting -1 could not pass.
    EXPECT_EQ(tab, 1);
    EXPECT_EQ(chosen, file->GetRef());
    EXPECT_TRUE(boxes->texts().empty());
    form.reset();
    // Deferred deletes wait for an event loop, and none runs here, so they are flushed by hand
    // while the temporary folder object still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
