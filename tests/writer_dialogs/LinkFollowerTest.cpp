// The link dispatcher, without windows: a recording follower lists the
// verbs it is asked for.
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/ObjectStates.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/TargetLinks.h"
#include "writer/dialogs/LinkFollower.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kq;

namespace {

// Stands in for the windows: each verb the dispatcher asks for adds one line of text to calls, so
// a test compares both the choice and the order. Pages are written by index, and the dispatcher's
// questions are answered from the public fields.
class RecordingFollower final : public LinkFollower {
public:
    // True plays the preview, false the edit mode; tests change it between clicks.
    bool readOnly = true;
    // The answer to whether a target may be shown now; false stops the link before any window is
    // asked for.
    bool mayShow = true;
    std::vector<std::string> calls;
    MessageBoxRecorder boxes;

protected:
    bool ReadOnly() const override { return readOnly; }
    MessageBoxes& Messages() override { return boxes; }
    void ShowPage(TXBKoggetto* page, std::int32_t anchor, const LinkClick&) override
    {
        // An anchor of -1 means none, so a plain page link to page 2 reads "page 2 -1".
        calls.push_back("page " + std::to_string(page->Index()) + " " + std::to_string(anchor));
    }
    void OpenQuilLink(const std::string& a) override { calls.push_back("quil " + a); }
    // The address keeps its own prefix, hence lines such as "run run:prova.sh". Both "run:" and
    // "prog:" links arrive here.
    void RunProgramLink(const std::string& a, TXBKoggetto*) override { calls.push_back("run " + a); }
    void OpenAddress(const std::string& a) override { calls.push_back("open " + a); }
    void EditLinkInAlbum() override { calls.push_back("album"); }
    void OpenFileLink(TXBKoggetto*) override { calls.push_back("file"); }
    bool MayShowTarget() override { return mayShow; }
    void ShowInClickedFrame(TXBKoggetto* t, const SpecialLinkFacts&, const LinkClick&) override
    {
        calls.push_back("frame " + std::to_string(t->Index()));
    }
    void ShowInNamedWindow(TXBKoggetto* t, const SpecialLinkFacts& f) override
    {
        // The window's name is part of the line here and for separate windows. The frame, new
        // window and pop-up lines leave it out.
        calls.push_back("named " + f.windowName + " " + std::to_string(t->Index()));
    }
    void ShowInSeparateWindow(TXBKoggetto* t, TXBKoggetto&, const SpecialLinkFacts& f) override
    {
        calls.push_back("separate " + f.windowName + " " + std::to_string(t->Index()));
    }
    void ShowInNewWindow(TXBKoggetto* t, const SpecialLinkFacts&) override
    {
        calls.push_back("new " + std::to_string(t->Index()));
    }
    void ShowInPopup(TXBKoggetto* t, TXBKoggetto&, const SpecialLinkFacts&, const LinkClick&) override
    {
        calls.push_back("popup " + std::to_string(t->Index()));
    }
    void GoToAnchor(std::int32_t a, const LinkClick&) override { calls.push_back("anchor " + std::to_string(a)); }
    void CloseOwnWindow() override { calls.push_back("close own"); }
    void CloseNamedWindow(const std::string& n) override { calls.push_back("close " + n); }
    void KeywordSearch() override { calls.push_back("keywords"); }
    void ShowGroupPage(std::int32_t i, const LinkClick&) override { calls.push_back("group " + std::to_string(i)); }
    void ImportLinkedFile(TXBKoggetto*) override { calls.push_back("import"); }
};

// A document with four pages in use, at indexes 0 to 3, and helpers that add links to it. The
// links belong to the document's data, so a Doc must outlive the clicks that use them.
struct Doc {
    Doc()
    {
        set.New();
        for (int i = 0; i < 4; ++i) {
            auto page = std::make_unique<TXBKtesto>(&set);
            page->Clear();
            // Everything is set before Register, because the page is moved into it and the local
            // pointer is empty afterwards.
            page->SetInUse();
            TXBKoggetto::Register(std::move(page));
        }
    }
    TXBKoggetto* address(const std::string& text)
    {
        TXBKoggetto* link = test::addObject(set, internetLink, 1);
        link->Record().Link().SetAddress(text);
        return link;
    }
    // The defaults of -1 mean no target and no anchor, so a test names only what its action needs.
    TXBKoggetto* special(int action, int mode, std::int32_t target = -1, std::int32_t anchor = -1,
                         const std::string& name = "")
    {
        return test::addSpecialLink(set, action, mode, target, anchor, name);
    }
    // Links store a page's reference, not its index; this turns one into the other.
    std::int32_t pageRef(int index) { return set.GetObject(testoHtml, index)->GetRef(); }
    TXBKset set;
};

// A click on a text box that knows no page, enough for links that do not depend on where they were
// clicked.
LinkClick textClick() { return {ClickedKind::TextBox, nullptr, true}; }

TEST(LinkFollower, PlainLinksByKindAndAddress)
{
    Doc d;
    RecordingFollower f;
    f.Follow(d.set.GetObject(testoHtml, 2), textClick());
    f.Follow(d.address("quil:altro.xbk|"), textClick());
    f.Follow(d.address("run:prova.sh"), textClick());
    f.Follow(d.address("prog:\\Software\\KQ\\app"), textClick());
    f.Follow(d.address("http://www.example.org/"), textClick());
    f.Follow(test::addObject(d.set, genLink), textClick());
    f.Follow(test::addObject(d.set, zipLink), textClick());
    // Seven clicks leave six lines: of the last two kinds only one opens a file. The other does
    // nothing, and is not told as unsupported either.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"page 2 -1", "quil quil:altro.xbk|", "run run:prova.sh",
                                                 "run prog:\\Software\\KQ\\app", "open http://www.example.org/",
                                                 "file"}));
    EXPECT_TRUE(f.boxes.calls().empty());
}

// The edit mode changes only what an address does: it goes to the album and is not opened, while
// "run:" reaches the same verb as in the preview.
TEST(LinkFollower, AddressesInEditModeGoToTheAlbumButProgramsStillRun)
{
    Doc d;
    RecordingFollower f;
    f.readOnly = false;
    f.Follow(d.address("mailto:a@example.org"), textClick());
    f.Follow(d.address("run:prova.sh"), textClick());
    EXPECT_EQ(f.calls, (std::vector<std::string>{"album", "run run:prova.sh"}));
}

TEST(LinkFollower, OnlyLinkControlsCountAndUnknownKindsAreTold)
{
    Doc d;
    RecordingFollower f;
    // A default click comes from no link control, so even a page that could be shown is ignored,
    // without a message. The picture below is clicked properly, but its kind is no link, and that
    // is told.
    f.Follow(d.set.GetObject(testoHtml, 1), LinkClick{});
    EXPECT_TRUE(f.calls.empty());
    f.Follow(test::addObject(d.set, immagine), textClick());
    EXPECT_TRUE(f.calls.empty());
    EXPECT_EQ(f.boxes.texts(), std::vector<std::string>{std::string(kLinkNotSupported)});
}

TEST(LinkFollower, ShowTargetModesInPreview)
{
    Doc d;
    RecordingFollower f;
    const std::int32_t p3 = d.pageRef(3);
    // Carries page 0 as the clicked page, so the modes that need one can work.
    const LinkClick withPage{ClickedKind::TextBox, static_cast<TXBKtesto*>(d.set.GetObject(testoHtml, 0)), true};
    // Each mode gets the same target, page 3 with anchor 7 and the window name "Info", so the
    // lines differ by mode alone. Mode 5 shows the page at its anchor, while mode 6 uses the
    // anchor and leaves the target aside.
    const struct {
        int mode;
        std::string expected;
    } cases[] = {
        {0, "frame 3"},        {1, "named Info 3"}, {2, "separate Info 3"}, {3, "new 3"},
        {4, "popup 3"},        {5, "page 3 7"},     {6, "anchor 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The follower is shared by all the modes, so the line of the one before must go first.
        f.calls.clear();
        f.Follow(d.special(SpecialLinkStates::ToTarget, c.mode, p3, 7, "Info"), withPage);
        EXPECT_EQ(f.calls, std::vector<std::string>{c.expected});
    }
    // A pop-up needs the clicked page; a missing target shows nothing.
    f.calls.clear();
    f.Follow(d.special(SpecialLinkStates::ToTarget, 4, p3), textClick());
    f.Follow(d.special(SpecialLinkStates::ToTarget, 1, -1, -1, "Info"), withPage);
    EXPECT_TRUE(f.calls.empty());
}

TEST(LinkFollower, ShowTargetInEditModeFollowsAsAPlainLink)
{
    Doc d;
    RecordingFollower f;
    f.readOnly = false;
    // In the preview mode 2 would give "separate Info 1". Here the mode and the window name are
    // dropped, and the page is shown at its anchor. With no target, the second link still has an
    // anchor to go to.
    f.Follow(d.special(SpecialLinkStates::ToTarget, 2, d.pageRef(1), 4, "Info"), textClick());
    f.Follow(d.special(SpecialLinkStates::ToTarget, 6, -1, 4), textClick());
    EXPECT_EQ(f.calls, (std::vector<std::string>{"page 1 4", "anchor 4"}));
}

TEST(LinkFollower, AnsweringTheSaveQuestionFollowsNothing)
{
    Doc d;
    RecordingFollower f;
    // Mode 3 would otherwise record "new 1"; the refusal alone leaves the list empty.
    f.mayShow = false;
    f.Follow(d.special(SpecialLinkStates::ToTarget, 3, d.pageRef(1)), textClick());
    EXPECT_TRUE(f.calls.empty());
}

TEST(LinkFollower, CloseKeywordAndGroupActions)
{
    Doc d;
    auto page1 = d.set.GetObject(testoHtml, 1)->Record().Page();
    auto page2 = d.set.GetObject(testoHtml, 2)->Record().Page();
    // Pages 1 and 2 form one group, in the order 0 and 1. Going back from page 2 therefore finds
    // page 1, and the clicked page is what tells the dispatcher where to start.
    page1.SetGroupNumber(1);
    page1.SetOrderNumber(0);
    page2.SetGroupNumber(1);
    page2.SetOrderNumber(1);
    RecordingFollower f;
    const LinkClick onPage2{ClickedKind::TextBox, static_cast<TXBKtesto*>(d.set.GetObject(testoHtml, 2)), true};
    // The special anchor value closes the follower's own window. The next link has no such anchor,
    // so its name says which window to close.
    f.Follow(d.special(SpecialLinkStates::CloseWindow, 0, -1, kCloseMainWindowAnchor), textClick());
    f.Follow(d.special(SpecialLinkStates::CloseWindow, 0, -1, -1, "Info"), textClick());
    f.Follow(d.special(SpecialLinkStates::KeywordWindow, 0), textClick());
    f.Follow(d.special(SpecialLinkStates::PreviousPage, 0), onPage2);
    f.Follow(d.special(SpecialLinkStates::PreviousPage, 0), textClick()); // no page: nothing
    EXPECT_EQ(f.calls, (std::vector<std::string>{"close own", "close Info", "keywords", "group 1"}));
}

TEST(LinkFollower, AutoImportOnlyInEditMode)
{
    Doc d;
    RecordingFollower f;
    // The same link is followed twice and only the mode changes between the clicks, so nothing
    // else can explain the import.
    TXBKoggetto* link = d.special(SpecialLinkStates::AutoImport, 0);
    f.Follow(link, textClick());
    EXPECT_TRUE(f.calls.empty());
    f.readOnly = false;
    f.Follow(link, textClick());
    EXPECT_EQ(f.calls, std::vector<std::string>{"import"});
}

// The short object holds no target itself. Its value refers to entry 0 of the clicked page's local
// list, where a special link with mode 3 leads to page 2, hence "new 2".
TEST(LinkFollower, ShortObjectFollowsItsSpecialLinkOnlyOnAPageViewInPreview)
{
    Doc d;
    RecordingFollower f;
    // Special links live in their page's local list.
    auto* page = static_cast<TXBKtesto*>(d.set.GetObject(testoHtml, 0));
    // This test owns the link; the page's list gets only a plain pointer to it.
    std::unique_ptr<TXBKoggetto> local = test::makeObject(&d.set, speclink);
    local->SetInUse();
    local->SetState(SpecialLinkStates::ToTarget);
    local->Record().SpecialLink().SetTargetMode(3);
    local->Record().SpecialLink().SetTarget(d.pageRef(2));
    page->PageLocalObjects().push_back(local.get());
    TXBKoggetto* shortObject = test::addObject(d.set, shortObj, 1);
    shortObject->Record().ShortObject().SetValue(MakePageLocalRef(0));
    // The page is given here too, so it is the kind of control that stops the first click, not a
    // missing page.
    f.Follow(shortObject, {ClickedKind::TextBox, page, true});
    EXPECT_TRUE(f.calls.empty());
    f.Follow(shortObject, {ClickedKind::PageView, page, false});
    EXPECT_EQ(f.calls, std::vector<std::string>{"new 2"});
    // The local link is destroyed before the document, so the list is emptied while its pointer is
    // still valid.
    page->PageLocalObjects().clear();
}

} // namespace
