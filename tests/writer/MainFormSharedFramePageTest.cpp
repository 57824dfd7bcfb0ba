// "Scegli pagina in cornice..." giving a frame the page another frame of the
// layout already shows: both frames show it, and leaving the layout stores
// what was typed into either of them in that page, with no copy made. A frame
// that stores its text over the page the other frame shows leaves that frame
// no freed page to work on.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKFrame.h"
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
#include "writer/MainForm.h"
#include "writer/dialogs/base/PageBrowser.h"
#include "writer/dialogs/pages/TFpropTesto.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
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

int pageNamed(TXBKset& doc, const std::string& name)
{
    for (int i = 0; i < doc.ObjectCount(testoHtml); ++i)
        if (const TXBKoggetto* p = doc.GetObject(testoHtml, i); p && !p->IsFree() && p->GetName() == name)
            return i;
    return -1;
}

TXBKFrame* frameNamed(writer::TMainForm& form, const std::string& name)
{
    for (TXBKFrame* frame : form.Editor().findChildren<TXBKFrame*>())
        if (frame->Record().Name() == name)
            return frame;
    return nullptr;
}

int livePages(TXBKset& doc)
{
    int count = 0;
    for (int i = 0; i < doc.ObjectCount(testoHtml); ++i)
        if (const TXBKoggetto* p = doc.GetObject(testoHtml, i); p && !p->IsFree())
            ++count;
    return count;
}

// The example's "Due cornici" page shown, and its two frames, each with its
// page view; none when either is missing.
struct TwoFrames {
    TXBKFrame* upper = nullptr; // "Sopra"
    TXBKFrame* lower = nullptr; // "Sotto"
};

TwoFrames showTwoFrames(writer::TMainForm& form)
{
    const int framed = pageNamed(form.mainXBKset(), "Due cornici");
    if (framed < 0)
        return {};
    form.Editor().SetMainPageNumber(framed);
    pump();
    TwoFrames frames {frameNamed(form, "Sopra"), frameNamed(form, "Sotto")};
    if (!frames.upper || !frames.upper->PageView() || !frames.lower || !frames.lower->PageView())
        return {};
    return frames;
}

// "Scegli pagina in cornice..." on the frame, choosing the page given;
// whether the dialog came.
bool giveFramePage(writer::TMainForm& form, TXBKFrame& frame, int page)
{
    form.SetPopupControl(frame.PageView()->Box());
    test::WhenModalShows<TFpropTesto> ok([page](TFpropTesto& d) {
        ASSERT_EQ(d.PageControl1->currentWidget(), d.TScornici);
        d.Pages->ShowPage(page);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BOk")), Qt::LeftButton);
    });
    form.DiPagina1Click(form.action("Sceglipaginaincornice1"));
    form.SetPopupControl(nullptr);
    pump();
    return ok.came();
}

TEST(SharedFramePage, WhatIsTypedInEitherFrameShowingOnePageIsStoredInThatPage)
{
    struct Case {
        std::vector<std::string> typedIn;
    };
    // Typed into both, the second text is kept as a new page, and said so.
    const Case cases[] = {{{"Sotto"}}, {{"Sopra"}}, {{}}, {{"Sopra", "Sotto"}}};
    for (const Case& c : cases) {
        const bool both = c.typedIn.size() == 2;
        SCOPED_TRACE("typed in: " + (c.typedIn.empty() ? std::string("none") : c.typedIn.front()) +
                     (both ? " and " + c.typedIn.back() : ""));
        test::ScriptedWriterOnExample example;
        auto& [config, boxes, dialogs, form, book] = example;
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
        TXBKset& doc = form->mainXBKset();
        auto [upper, lower] = showTwoFrames(*form);
        ASSERT_TRUE(upper && lower);
        const int shared = lower->PageNumber();
        ASSERT_NE(upper->PageNumber(), shared);
        const int pagesBefore = livePages(doc);

        // "Sopra" is given the page "Sotto" shows.
        ASSERT_TRUE(giveFramePage(*form, *upper, shared));
        upper = frameNamed(*form, "Sopra");
        lower = frameNamed(*form, "Sotto");
        ASSERT_TRUE(upper && upper->PageView() && upper->PageView()->Box());
        ASSERT_EQ(upper->PageNumber(), shared);

        for (const std::string& frame : c.typedIn) {
            TXBKbox* box = frameNamed(*form, frame)->PageView()->Box();
            ASSERT_NE(box, nullptr);
            box->setFocus();
            box->SetSelection(box->TextStartPos(), box->TextStartPos());
            form->Editor().SelectionChanged(box);
            QTest::keyClicks(box, QString::fromStdString("Zebrato" + frame + " "));
        }
        // Leaving the layout stores both frames' pages.
        form->Editor().SetMainPageNumber(doc.GetContentsPage());
        pump();

        int warnings = 0;
        for (const std::string& text : boxes->texts())
            warnings += text.find("sostituita") != std::string::npos;
        EXPECT_EQ(warnings, both ? 1 : 0);
        EXPECT_EQ(livePages(doc), pagesBefore + (both ? 1 : 0)) << "a copy is made only of a second edited text";

        const fs::path copy = config.folder() / "copia.xbk";
        form->SaveDocumentAs(copy, writer::kSaveNative, true, false);
        std::ifstream in(copy, std::ios::binary);
        const test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
        EXPECT_EQ(walk.problems(), std::vector<std::string>{});
        std::string markup = walk.pageMarkup(shared);
        if (both)
            markup += walk.pageMarkup(pagesBefore);
        for (const std::string& frame : c.typedIn)
            EXPECT_NE(markup.find("Zebrato" + frame), std::string::npos) << frame;
        if (c.typedIn.empty()) {
            EXPECT_EQ(markup.find("Zebrato"), std::string::npos);
        }
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "Sopra" shows the page "Sotto" shows, is typed into and then given another
// page: its text is stored in the shared page's place, which frees the page
// object "Sotto" was shown from. "Sotto" no longer gives that object to the
// commands that read the page it shows (here "Copia sfondo", which read it
// after it was freed).
TEST(SharedFramePage, AFrameWhosePageTheOtherFrameStoredOverGivesNoFreedPage)
{
    test::ScriptedWriterOnExample example;
    auto& [config, boxes, dialogs, form, book] = example;
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    TXBKset& doc = form->mainXBKset();
    auto [upper, lower] = showTwoFrames(*form);
    ASSERT_TRUE(upper && lower);
    const int shared = lower->PageNumber();
    const int upperOwn = upper->PageNumber();
    ASSERT_NE(upperOwn, shared);

    ASSERT_TRUE(giveFramePage(*form, *upper, shared));
    upper = frameNamed(*form, "Sopra");
    ASSERT_TRUE(upper && upper->PageView() && upper->PageView()->Box());
    ASSERT_EQ(upper->PageNumber(), shared);
    TXBKbox* box = upper->PageView()->Box();
    box->setFocus();
    box->SetSelection(box->TextStartPos(), box->TextStartPos());
    form->Editor().SelectionChanged(box);
    QTest::keyClicks(box, QStringLiteral("ZebratoSopra "));

    // Given its own page again, "Sopra" stores what was typed in the shared page's place.
    ASSERT_TRUE(giveFramePage(*form, *upper, upperOwn));
    lower = frameNamed(*form, "Sotto");
    ASSERT_TRUE(lower && lower->PageView() && lower->PageView()->Box());
    const TXBKtesto* shown = lower->PageView()->ShownPage();
    EXPECT_TRUE(!shown || shown == doc.GetObject(testoHtml, shared))
        << "the frame gives a page object that is no longer the document's";

    // "Copia sfondo" on "Sotto" reads the page it shows.
    QGuiApplication::clipboard()->clear();
    form->SetPopupControl(lower->PageView()->Box());
    form->action("CopiaSfondo2")->trigger();
    form->SetPopupControl(nullptr);
    pump();

    form->Editor().SetMainPageNumber(doc.GetContentsPage());
    pump();
    const fs::path copy = config.folder() / "copia.xbk";
    form->SaveDocumentAs(copy, writer::kSaveNative, true, false);
    std::ifstream in(copy, std::ios::binary);
    const test::XbkFileWalk walk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(walk.problems(), std::vector<std::string>{});
    EXPECT_NE(walk.pageMarkup(shared).find("ZebratoSopra"), std::string::npos);
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
