// A slide show made in the writer runs in the reader: "Diapositive..." on a
// new book's cover, saved, and the reader opened on the book moves from the
// cover to the next slide by itself once the cover's delay has passed.
#include "tests/reader/ReaderFixture.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "components/qt/TOzSpinEdit.h"
#include "writer/dialogs/pages/TFslides.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

namespace {

namespace fs = std::filesystem;
using namespace kq;

class SlideShowInTheReader : public test::ReaderFixture {
protected:
    SlideShowInTheReader() { setReaderEdition(false); }

    // The writer's window on a new book of a cover and two pages: the
    // cover's chain made by the dialog, with the cover's own delay.
    void makeShow(const fs::path& book, int coverDelay)
    {
        {
            TXBKset set;
            set.New();
            for (int i = 1; i <= 2; ++i)
                views::addPage(set, views::pageMarkup("Diapositiva " + std::to_string(i)));
            ASSERT_TRUE(set.SaveToFile(book));
        }
        test::ScriptedDialogServices* dialogs = nullptr;
        auto form = test::MakeScriptedWriter(boxes, dialogs);
        form->show();
        views::pump();
        ASSERT_TRUE(form->OpenFile(book));
        views::pump();
        form->SetEditButtonDown(true);
        form->EditButtonClick();
        form->Editor().SetMainPageNumber(form->mainXBKset().GetCoverPage());
        views::pump();
        test::WhenModalShows<TFslides> edit([&](TFslides& d) {
            d.Btutte->click();
            d.EtempoPagCorr->SetValue(coverDelay);
            d.BOk->click();
        });
        form->action("Slides1")->trigger();
        views::pump();
        ASSERT_TRUE(edit.came());
        form->FileSave();
        views::pump();
        EXPECT_FALSE(form->IsModified());
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(SlideShowInTheReader, TheCoverMovesOnAfterItsDelay)
{
    const fs::path book = config.folder() / "mostra.xbk";
    makeShow(book, 1);
    if (HasFatalFailure())
        return;
    setReaderEdition(true);
    reader::TMainForm& form = start({book.string()});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TXBKset& document = form.mainXBKset();
    const int cover = document.GetCoverPage();
    ASSERT_EQ(form.Editor().MainPageNumber(), cover);
    const TXBKoggetto* first = document.GetObject(testoHtml, cover);
    ASSERT_NE(first, nullptr);
    const auto fields = first->Record().Page();
    ASSERT_EQ(fields.SlideDelay(), 1);
    ASSERT_NE(fields.NextSlide(), -1);
    const TXBKoggetto* next = document.ObjectByRef(fields.NextSlide());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Index(), cover + 1) << "the first page after the cover";
    // Not at once: the cover stays for its second.
    test::pumpEvents(300);
    EXPECT_EQ(form.Editor().MainPageNumber(), cover);
    QTRY_COMPARE_WITH_TIMEOUT(form.Editor().MainPageNumber(), next->Index(), 5000);
    EXPECT_NE(form.Editor().MainPageView(), nullptr);
    EXPECT_TRUE(boxes->calls().empty()) << boxes->texts().front();
}

} // namespace
