// "Gestione avanzata disposizione cornici..." closed with Ok on a page just
// typed into: leaving the page stores it anew (a new page object in its
// slot) before the dialog gives the page its frame map.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/pages/TFpropCorn.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Returns the first slot whose page has this name, passing over empty and freed slots, or -1 if
// there is none; callers must check before using it as an index.
int pageNamed(TXBKset& doc, const std::string& name)
{
    for (int i = 0; i < doc.ObjectCount(testoHtml); ++i)
        if (const TXBKoggetto* p = doc.GetObject(testoHtml, i); p && !p->IsFree() && p->GetName() == name)
            return i;
    return -1;
}

TEST(FrameSetOk, ALayoutCopiedOntoAPageJustTypedIntoGoesToTheStoredPage)
{
    test::ScriptedWriterOnExample example;
    // These names refer to the members of example, so form.reset() at the end destroys the
    // example's own form.
    auto& [config, boxes, dialogs, form, book] = example;
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    TXBKset& doc = form->mainXBKset();
    const int page = doc.GetContentsPage();
    const int framed = pageNamed(doc, "Due cornici");
    ASSERT_GE(framed, 0);
    // The page must start without a frame map, or finding one after Ok would prove nothing.
    ASSERT_EQ(form->Editor().PageFrameMap(doc.GetObject(testoHtml, page)), nullptr);
    form->Editor().SetMainPageNumber(page);
    pump();
    TXBKbox* box = form->Editor().MainPageView()->Box();
    box->setFocus();
    // Start and end are equal, so this only sets the caret and the typed word is inserted without
    // replacing text.
    box->SetSelection(box->TextStartPos(), box->TextStartPos());
    form->Editor().SelectionChanged(box);
    QTest::keyClicks(box, "Zebrato ");
    // Kept only to compare addresses later; once the page is stored anew it must not be
    // dereferenced.
    const TXBKoggetto* typedInto = doc.GetObject(testoHtml, page);

    // The layout of "Due cornici" copied, then Ok.
    test::WhenModalShows<TFpropCorn> ok([framed](TFpropCorn& d) {
        d.PageControl1->setCurrentIndex(TFpropCorn::kTabCopy);
        d.CopyPanel->ShowPage(framed);
        d.BCopia1->click();
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    form->action("Gestionecorniciavanzata1")->trigger();
    pump();
    ASSERT_TRUE(ok.came());
    EXPECT_NE(doc.GetObject(testoHtml, page), typedInto) << "leaving the page stored it anew";
    // Looked up again by slot, since the map must belong to the page object that is there now.
    EXPECT_NE(form->Editor().PageFrameMap(doc.GetObject(testoHtml, page)), nullptr);

    const fs::path copy = config.folder() / "copia.xbk";
    form->SaveDocumentAs(copy, writer::kSaveNative, true, false);
    std::ifstream in(copy, std::ios::binary);
    // Walks the bytes on disk, so the result does not depend on the objects the form holds in
    // memory.
    const test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(walk.problems(), std::vector<std::string>{});
    EXPECT_NE(walk.pageMarkup(page).find("Zebrato"), std::string::npos);
    // The index of the frame map is at byte 81 of the page's record; 0 is a valid index, so only a
    // negative value means no map.
    EXPECT_GE(walk.i32(walk.recordAt(test::XbkFileWalk::kPage, page) + 81), 0) << "the page names its frame map";
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
