// The multimedia view on real pages with a fake media backend: sizes by
// state and player mode, plays repeated by the end-of-media notices, open
// errors told once a run, custom-component inputs and data-source icons;
// and the Qt backend when it may not play, and its video in a window with
// toolbars.
#include "FakeMediaPlayback.h"
#include "ViewsTestSupport.h"

#include "editor/qt/CustomInputControl.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/QtMediaPlayback.h"
#include "editor/qt/TMyMediaPlayer.h"
#include "editor/qt/TMyyMultimedia.h"
#include "editor/qt/TXBKbox.h"
#include "model/ObjectRef.h"
#include "tests/model/PageTestSupport.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kq;
using namespace kq::views;

namespace {

using Log = FakeMediaPlayback::Log;

// The defaults describe a sound with player mode 0. A playCount of 0 asks for no repeats and -1
// for endless ones; with percent set, width and height are percentages of the available room
// instead of pixels.
struct MediaSettings {
    std::uint8_t state = MultimediaStates::Sound;
    std::uint8_t mode = 0;
    std::int16_t playCount = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    bool percent = false;
};

// A document whose pages get the editor's views, multimedia playing on
// fakes (one log per player made).
struct MediaDocument : ShownDocument {
    // A factory passed in is kept and logs then stays empty; without one, fakes are made. The
    // factories are registered here, before a page is shown, because the views are made through
    // them.
    explicit MediaDocument(MediaServices media = {})
    {
        if (!media.makePlayback)
            media.makePlayback = [this]() -> std::unique_ptr<MediaPlayback> {
                // The log is shared by the fake and the document, so its calls can still be read
                // after the player is gone. The lambda holds this, so the document must stay where
                // it was built.
                auto log = std::make_shared<Log>();
                log->openResult = openResult;
                logs.push_back(log);
                return std::make_unique<FakeMediaPlayback>(log);
            };
        test::changeServices(doc, [&](DocumentServices& s) { RegisterObjectViewFactories(s, FormControlMetrics{}, media); });
        set.resize(600, 400);
    }

    static std::string tag(const TXBKoggetto* object) { return test::refTag(MakeRef(object->Kind(), object->Index())); }

    // The bytes are no playable sound; the file just has to be there with a name and some content
    // to be opened.
    TXBKoggetto* packedFile(const std::string& name = "suono.wav")
    {
        TXBKoggetto* file = test::addObject(doc, genLink, PackedFileStates::InUse);
        file->SetFileName(name);
        const std::string bytes = "RIFF....WAVE";
        file->SetMainContent(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        return file;
    }

    // A ref of -2 stands for "make a new packed file"; another value is stored as it is, which is
    // how instance() points the object at its prototype.
    TXBKoggetto* media(const MediaSettings& s, std::int32_t ref = -2)
    {
        if (ref == -2)
            ref = packedFile()->GetRef();
        TXBKoggetto* o = test::addObject(doc, multiMedia, s.state);
        auto f = o->Record().Multimedia();
        f.SetMedia(ref);
        f.SetPlayerMode(s.mode);
        f.SetPlayCount(s.playCount);
        // The record starts with nothing remaining, so a RemainingCount() above zero in a test
        // comes from the view and not from the stored object.
        f.SetRemainingCount(0);
        f.SetWidth(s.width);
        f.SetHeight(s.height);
        f.SetSizeInPercent(s.percent ? 1 : 0);
        return o;
    }

    // Shows page n and paints it, so the views are placed.
    void show(const std::string& markup, bool readOnly = false, bool autoJump = false)
    {
        const TXBKtesto* page = addPage(doc, pageMarkup(markup));
        // Both modes are set before the page is chosen, so its views meet them from the start and
        // what happens on opening can be tested.
        set.SetReadOnly(readOnly);
        set.SetAutoJump(autoJump);
        set.SetMainPageNumber(page->Index());
        set.show();
        set.grab();
        pump();
    }

    // The order is that of the widget tree, not promised to be that of the text, so tests with
    // several views pick theirs by type or state.
    std::vector<TMyyMultimedia*> views() const
    {
        std::vector<TMyyMultimedia*> out;
        for (TMyyMultimedia* v : set.findChildren<TMyyMultimedia*>())
            out.push_back(v);
        return out;
    }
    // Gives null for no view and also for more than one, so the tests' null check catches a page
    // that made too many.
    TMyyMultimedia* view() const
    {
        const auto all = views();
        return all.size() == 1 ? all.front() : nullptr;
    }
    FakeMediaPlayback* fake() const { return logs.empty() ? nullptr : logs.back()->live; }
    // Needs at least one player made: with logs empty, back() would be undefined behaviour. fake()
    // covers that case with a null pointer.
    const std::vector<std::string>& calls() const { return logs.back()->calls; }
    // The commands after the last open.
    std::vector<std::string> sinceOpen() const
    {
        const auto& all = calls();
        // Searching backwards finds the last "open", and base() of that reverse iterator is the
        // element after it: open, play, open, play, stop gives play, stop. With no "open" at all,
        // base() is the beginning and the whole list is returned.
        auto it = std::find(all.rbegin(), all.rend(), "open");
        return std::vector<std::string>(it.base(), all.end());
    }
    // Counts from the last open on, so plays before a reopening are left out. The opens themselves
    // can't be counted this way; tests for those go through calls().
    int count(const std::string& call) const
    {
        const auto since = sinceOpen();
        return int(std::count(since.begin(), since.end(), call));
    }

    // Copied into the log when a player is made, so a test has to set it before show(). As
    // default-constructed it reports no failure.
    MediaError openResult;
    std::vector<std::shared_ptr<Log>> logs;
};

TEST(MultimediaView, SoundTakesThePlayerOrTheNoteIcon)
{
    struct Case {
        std::uint8_t mode;
        QSize size;
        bool playerShown;
        std::string icon;
    };
    // Mode 0 shows the button bar, which gives the view its size. Mode 2 shows the note icon at 18
    // by 18 instead, while the hidden player still exists and keeps its 141 by 30.
    for (const Case& c : {Case {0, {141, 30}, true, ""}, Case {2, {18, 18}, false, "nota"}}) {
        SCOPED_TRACE(int(c.mode));
        MediaDocument d;
        d.show("A" + d.tag(d.media({.state = MultimediaStates::Sound, .mode = c.mode})));
        TMyyMultimedia* v = d.view();
        ASSERT_NE(v, nullptr);
        ASSERT_NE(v->Player(), nullptr);
        EXPECT_EQ(v->size(), c.size);
        EXPECT_EQ(v->Player()->isVisible(), c.playerShown);
        EXPECT_EQ(v->Player()->size(), QSize(141, 30));
        EXPECT_EQ(v->IconName(), c.icon);
        EXPECT_EQ(v->HandleGroup()->Mode(), 0);
        // A sound has no picture, so the backend must not be given a rectangle to draw into.
        EXPECT_TRUE(d.fake()->display.isEmpty());
    }
}

TEST(MultimediaView, VideoWithButtonsHasItsVideoBelowThem)
{
    MediaDocument d;
    TXBKoggetto* original = d.media({.state = MultimediaStates::Video, .mode = 0, .width = 100, .height = 80});
    d.show("A" + d.tag(original));
    TMyyMultimedia* v = d.view();
    ASSERT_NE(v, nullptr);
    // The buttons are wider than the stored 100, so the width becomes 141; the height is the
    // video's 80 plus 30 for the buttons. The video then fills the widened view below them.
    EXPECT_EQ(v->size(), QSize(141, 110));
    EXPECT_EQ(v->Player()->DisplayRect(), QRect(0, 30, 141, 80));
    EXPECT_EQ(d.fake()->display, QRect(0, 30, 141, 80));
    EXPECT_EQ(v->HandleGroup()->Mode(), kHandleResize);

    // A resize narrower than the buttons is widened back to them.
    v->BeginResize();
    v->resize(120, 110);
    v->EndResize();
    const auto f = std::as_const(*v->Object()).Record().Multimedia();
    EXPECT_EQ(f.Width(), 141);
    // The stored height is the video's alone: 110 less the 30 of the buttons. Storing 110 would
    // make the view grow by 30 on each resize.
    EXPECT_EQ(f.Height(), 80);
    EXPECT_EQ(v->width(), 141);
}

TEST(MultimediaView, PercentSizesFollowTheAvailableRoom)
{
    MediaDocument d;
    d.show("A" + d.tag(d.media({.state = MultimediaStates::Video, .mode = 2, .width = 50, .height = 50, .percent = true})));
    TMyyMultimedia* v = d.view();
    ASSERT_NE(v, nullptr);
    // The page's client area is the visible height.
    for (int i = 0; i < 5 && v->OwnerPage()->ClientSize().height() != 400; ++i) {
        TXBKpage* page = v->OwnerPage();
        // The client height can't be set directly, so the page is resized by what is missing: a
        // page 380 high with a client height of 360 becomes 420. The layout may move it again,
        // hence up to five rounds and the check after them.
        page->resize(page->width(), page->height() + 400 - page->ClientSize().height());
        pump();
    }
    ASSERT_EQ(v->OwnerPage()->ClientSize().height(), 400);

    v->SetAvailableWidth(600);
    // Half of the available 600 and half of the visible 400. Mode 2 has no buttons, so no 30 is
    // added and the video starts at the top.
    EXPECT_EQ(v->size(), QSize(300, 200));
    EXPECT_EQ(v->Player()->DisplayRect(), QRect(0, 0, 300, 200));
    // A bare resize, without EndResize(), stores nothing, so the refresh must work the size out
    // again from the percentages.
    v->resize(10, 10);
    v->UpdateFromObject();
    EXPECT_EQ(v->size(), QSize(300, 200));

    // Ending a resize stores percentages; with nothing to relate to, the
    // stored size stays.
    v->resize(150, 100);
    v->EndResize();
    auto f = std::as_const(*v->Object()).Record().Multimedia();
    // 150 of 600 and 100 of 400 are both 25 percent.
    EXPECT_EQ(f.Width(), 25);
    EXPECT_EQ(f.Height(), 25);
    // Without a page there is no visible height.
    v->SetOwnerPage(nullptr);
    v->resize(90, 90);
    v->EndResize();
    f = std::as_const(*v->Object()).Record().Multimedia();
    // 90 of 600 would be 15 percent, but without a visible height neither value is stored, not
    // even the width.
    EXPECT_EQ(f.Width(), 25);
    EXPECT_EQ(f.Height(), 25);
}

TEST(MultimediaView, PercentVideoWithButtonsKeepsThemAboveTheVideo)
{
    MediaDocument d;
    d.show("A" + d.tag(d.media({.state = MultimediaStates::Video, .mode = 0, .width = 10, .height = 50, .percent = true})));
    TMyyMultimedia* v = d.view();
    ASSERT_NE(v, nullptr);
    const int visible = v->OwnerPage()->ClientSize().height();
    // A refresh and a new width give the same size: the buttons' height on
    // top of the video's, and never narrower than the buttons.
    v->SetAvailableWidth(600);
    const QSize byWidth = v->size();
    // 10 percent of 600 is 60, below the buttons' 141, so 141 wins. For the height, a visible 360
    // would give 180 for the video and 210 in all.
    EXPECT_EQ(byWidth, QSize(141, visible / 2 + 30));
    v->UpdateFromObject();
    // Guards against the buttons' 30 being added a second time when the size is worked out by the
    // refresh.
    EXPECT_EQ(v->size(), byWidth);
    EXPECT_EQ(v->Player()->DisplayRect(), QRect(0, 30, 141, visible / 2));
}

TEST(MultimediaView, ViewingPlaysTheCountAgainWithoutChangingTheDocument)
{
    MediaDocument d;
    TXBKoggetto* original = d.media({.state = MultimediaStates::Sound, .mode = 1, .playCount = 2});
    // The record's whole image is kept, so a change to any of its fields by playing would show,
    // not just one to the counts.
    const auto before = original->Record().Image();
    d.show("A" + d.tag(original), true);
    TMyyMultimedia* v = d.view();
    ASSERT_NE(v, nullptr);
    const auto shownBefore = v->Object()->Record().Image();
    EXPECT_EQ(d.count("play"), 1);
    // The play begun on opening doesn't use up the count: a play count of 2 means two repeats
    // after it.
    EXPECT_EQ(v->RemainingCount(), 2);
    for (int i = 0; i < 5; ++i)
        d.fake()->EndOfMedia();
    // One play on opening and two repeats. The first two of the five notices start a repeat each;
    // the other three find nothing remaining and start nothing.
    EXPECT_EQ(d.count("play"), 3);
    EXPECT_EQ(v->RemainingCount(), 0);
    EXPECT_EQ(original->Record().Image(), before);
    EXPECT_EQ(v->Object()->Record().Image(), shownBefore);
}

TEST(MultimediaView, PlayCountZeroOpensWithoutPlaying)
{
    MediaDocument d;
    d.show("A" + d.tag(d.media({.state = MultimediaStates::Sound, .mode = 1, .playCount = 0})), true);
    ASSERT_NE(d.view(), nullptr);
    // Looks at the full call list, since count() starts after the last open and would miss it.
    EXPECT_GT(std::count(d.calls().begin(), d.calls().end(), "open"), 0);
    EXPECT_EQ(d.count("play"), 0);
    d.fake()->EndOfMedia();
    EXPECT_EQ(d.count("play"), 0);
}

TEST(MultimediaView, EndlessCountKeepsPlaying)
{
    MediaDocument d;
    d.show("A" + d.tag(d.media({.state = MultimediaStates::Sound, .mode = 1, .playCount = -1})), true);
    for (int i = 0; i < 10; ++i)
        d.fake()->EndOfMedia();
    // One play on opening and one for each of the ten notices, as -1 is not counted down to an
    // end.
    EXPECT_EQ(d.count("play"), 11);
}

TEST(MultimediaView, AutoJumpOpensNothing)
{
    MediaDocument d;
    d.show("A" + d.tag(d.media({.state = MultimediaStates::Sound, .mode = 1, .playCount = 2})), true, true);
    TMyyMultimedia* v = d.view();
    ASSERT_NE(v, nullptr);
    // A player was made, or calls() would have no log to read, but the view must not have opened
    // it even though viewing and the play count ask for playing.
    EXPECT_EQ(std::count(d.calls().begin(), d.calls().end(), "open"), 0);
    EXPECT_FALSE(v->Player()->IsOpen());
    EXPECT_FALSE(v->Player()->ButtonEnabled(TMyMediaPlayer::btPlay));
}

TEST(MultimediaView, SwitchingToViewingStartsAndBackStops)
{
    MediaDocument d;
    d.show("A" + d.tag(d.media({.state = MultimediaStates::Sound, .mode = 0})));
    TMyyMultimedia* v = d.view();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->Player()->ButtonEnabled(TMyMediaPlayer::btPlay));
    v->SetReadOnly(true);
    // This object has mode 0 and a play count of 0, and yet the switch to viewing plays it. The
    // test above with the same count but mode 1, shown in viewing from the start, expects no play.
    EXPECT_EQ(d.calls().back(), "play");
    v->SetReadOnly(false);
    EXPECT_EQ(d.calls().back(), "stop");
}

TEST(MultimediaView, FixedOpenMessagesAreShownOnceARun)
{
    struct Case {
        MediaFailure failure;
        std::string shown;
        bool once;
    };
    for (const Case& c : {Case {MediaFailure::NoPlayer, kMediaNoPlayerMessage, true},
                          Case {MediaFailure::Busy, kMediaBusyMessage, true},
                          Case {MediaFailure::Other, "guasto", false}}) {
        SCOPED_TRACE(c.shown);
        MediaDocument d;
        // Set before show(), as each fake takes its result when it is made. The text "guasto" must
        // reach the user for Other alone; the two fixed failures have messages of their own.
        d.openResult = {c.failure, "guasto"};
        std::string markup = "A";
        for (int i = 0; i < 3; ++i)
            markup += d.tag(d.media({.state = MultimediaStates::Sound, .mode = 1, .playCount = 2}));
        d.show(markup, true);
        ASSERT_EQ(d.views().size(), 3u);
        // The opens are counted from the logs, not taken as one per object, so the expected number
        // of messages holds even if a view opens its file more than once.
        std::size_t opens = 0;
        for (const auto& log : d.logs)
            opens += std::size_t(std::count(log->calls.begin(), log->calls.end(), "open"));
        // Any other failure shows the backend's text each time.
        EXPECT_EQ(d.boxes->texts(), std::vector<std::string>(c.once ? 1 : opens, c.shown));
        for (TMyyMultimedia* v : d.views()) {
            // A failed open gives up the two repeats as well, so that a later notice can't start
            // playing.
            EXPECT_EQ(v->RemainingCount(), 0);
            EXPECT_FALSE(v->Player()->IsOpen());
        }
    }
}

TEST(MultimediaView, LateErrorsAreToldLikeOpenErrors)
{
    MediaDocument d;
    d.show("A" + d.tag(d.media({.state = MultimediaStates::Sound, .mode = 1, .playCount = 3})), true);
    TMyyMultimedia* v = d.view();
    ASSERT_NE(v, nullptr);
    // These failures come after a successful open, through the notice. Two in a row with the same
    // fixed failure must give a single message.
    d.fake()->LateFailure({MediaFailure::NoPlayer, "formato"});
    d.fake()->LateFailure({MediaFailure::NoPlayer, "formato"});
    pump();
    EXPECT_EQ(d.boxes->texts(), std::vector<std::string> {kMediaNoPlayerMessage});
    EXPECT_EQ(v->RemainingCount(), 0);
    d.fake()->EndOfMedia();
    // The one play is that of the opening: the end notice after the failure must not start
    // another, although the count was 3.
    EXPECT_EQ(d.count("play"), 1);
}

// The input type is the state of a prototype object, and the instance refers to that prototype
// through its media reference. So one page needs both objects, and the instance's own state is the
// same for all types.
TXBKoggetto* instance(MediaDocument& d, std::uint8_t inputType)
{
    TXBKoggetto* proto = test::addObject(d.doc, custom, inputType);
    return d.media({.state = MultimediaStates::ComponentInstance, .width = 40, .height = 30}, proto->GetRef());
}

TEST(MultimediaView, ComponentInstancesShowTheirInputControl)
{
    struct Case {
        std::uint8_t type;
        QSize size;
        bool control;
    };
    // Types 3 to 8 get a control with a size of its own, whatever the record says. Type 2 takes
    // the stored 40 by 30 and can be resized; 1 and 9 have no control and stay at 18 by 18.
    for (const Case& c : {Case {1, {18, 18}, false}, Case {2, {40, 30}, false}, Case {3, {200, 21}, true},
                          Case {4, {400, 164}, true}, Case {5, {13, 13}, true}, Case {6, {13, 13}, true},
                          Case {7, {170, 164}, true}, Case {8, {170, 21}, true}, Case {9, {18, 18}, false}}) {
        SCOPED_TRACE(int(c.type));
        MediaDocument d;
        d.show("A" + d.tag(instance(d, c.type)));
        TMyyMultimedia* v = d.view();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->InputType(), c.type);
        EXPECT_EQ(v->size(), c.size);
        EXPECT_EQ(v->EmbeddedControl() != nullptr, c.control);
        EXPECT_EQ(v->Player(), nullptr);
        EXPECT_EQ(v->HandleGroup()->Mode(), c.type == 2 ? kHandleResize : kHandleShowOnly);
        if (v->EmbeddedControl()) {
            // The control has to cover the view exactly, since the view's size was taken from its
            // type.
            EXPECT_EQ(v->EmbeddedControl()->geometry(), v->rect());
        }
    }
}

// A double click on a form control asks for the object's properties; the
// answer may show the page again, freeing the view and its control under
// the click: the click then ends there.
TEST(MultimediaView, PropertiesThatShowThePageAgainEndTheDoubleClick)
{
    MediaDocument d;
    d.show("A" + d.tag(instance(d, 3)));
    TMyyMultimedia* v = d.view();
    ASSERT_NE(v, nullptr);
    QWidget* control = v->EmbeddedControl();
    ASSERT_NE(control, nullptr);
    // Becomes null when the view is destroyed. The plain pointers v and control must not be used
    // after the click, because the handler below may have freed both.
    const QPointer<TMyyMultimedia> view(v);
    const TXBKtesto* other = addPage(d.doc, pageMarkup("Altra pagina"));
    int asked = 0;
    QObject::connect(&d.set, &TXBKCustomFrameSet::OnProperties, &d.set, [&](TXBKoggetto*) {
        ++asked;
        d.set.SetMainPageNumber(other->Index());
    });
    const QPointF at = control->rect().center();
    QMouseEvent click(QEvent::MouseButtonDblClick, at, control->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    // sendEvent() delivers at once, so the page is changed while the control is still handling its
    // double click. The pump after it lets deletions put off to the event loop happen before the
    // check.
    QApplication::sendEvent(control, &click);
    pump();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(view.isNull());
}

TEST(MultimediaView, CheckBoxAndListValues)
{
    MediaDocument d;
    TXBKoggetto* check = instance(d, CustomInputTypes::CheckBox);
    TXBKoggetto* list = instance(d, CustomInputTypes::List);
    d.show("A" + d.tag(check) + d.tag(list));
    TMyyMultimedia* box = nullptr;
    TMyyMultimedia* items = nullptr;
    // The page has exactly these two views, so whichever is not the check box is the list.
    for (TMyyMultimedia* v : d.views())
        (v->InputType() == CustomInputTypes::CheckBox ? box : items) = v;
    ASSERT_TRUE(box && items);
    auto* mark = qobject_cast<QCheckBox*>(box->EmbeddedControl());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(box->GetValue(), "");
    box->SetValue("CHECKED");
    EXPECT_TRUE(mark->isChecked());
    // The word is matched without regard to case but read back in lower case. Another word, such
    // as "yes" below, clears the mark, and a cleared box gives an empty value.
    EXPECT_EQ(box->GetValue(), "checked");
    box->SetValue("yes");
    EXPECT_FALSE(mark->isChecked());
    EXPECT_EQ(box->GetValue(), "");

    auto* rows = qobject_cast<QListWidget*>(items->EmbeddedControl());
    ASSERT_NE(rows, nullptr);
    rows->addItems({"Uno", "Due"});
    EXPECT_EQ(items->GetValue(), "");
    items->SetValue("Uno");
    // Setting a value leaves the list as it is: "Uno" is one of its rows and still doesn't become
    // current. The value follows the current row, and there is none yet.
    EXPECT_EQ(items->GetValue(), "");
    rows->setCurrentRow(1);
    EXPECT_EQ(items->GetValue(), "Due");
}

TEST(MultimediaView, DataObjectsShowTheIconOfTheirSubType)
{
    struct Case {
        std::uint8_t sub;
        std::string icon;
        int width;
        bool hidden;
    };
    for (const Case& c : {Case {9, "dbtesto", 36, true}, Case {10, "dbdb", 105, true}, Case {11, "", 105, true},
                          Case {17, "dblast", 105, true}, Case {18, "", 105, true}, Case {19, "dbrep", 27, true},
                          Case {20, "", 105, false}, Case {21, "dbsalto", 36, false}}) {
        SCOPED_TRACE(int(c.sub));
        MediaDocument d;
        TXBKoggetto* data = test::addObject(d.doc, dbloc, DataObjectStates::InUse);
        data->Record().DataObject().SetSubType(c.sub);
        // -1 means no picture, so the view has to fall back on the icon of the subtype.
        data->Record().DataObject().SetPictureRef(-1);
        d.show("A" + d.tag(data));
        TMyyMultimedia* v = d.view();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->IconName(), c.icon);
        EXPECT_EQ(v->size(), QSize(c.width, 105));
        EXPECT_FALSE(v->HasPicture());
        // Whether the object disappears in viewing depends on the subtype: 20 and 21 stay, the
        // others listed are hidden. In editing none of them is.
        EXPECT_EQ(v->HiddenWhenReadOnly(true), c.hidden);
        EXPECT_FALSE(v->HiddenWhenReadOnly(false));
        // Without an icon, editing paints the plain box.
        const QImage shot = v->grab().toImage();
        if (c.icon.empty()) {
            EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(Qt::black));
            // The corner belongs to the black frame and (50, 50) to the inside, which holds
            // because the subtypes without an icon are all 105 by 105.
            EXPECT_EQ(QColor(shot.pixel(50, 50)), v->palette().color(QPalette::Window));
        }
    }
}

TEST(MultimediaView, QtBackendThatMayNotPlayLeavesTheBarDisabled)
{
    MediaServices media;
    // With this factory the document makes no fakes, so logs stays empty and calls() can't be used
    // in this test.
    media.makePlayback = [] { return std::make_unique<QtMediaPlayback>(false); };
    MediaDocument d(media);
    std::string markup = "A";
    for (int i = 0; i < 3; ++i)
        markup += d.tag(d.media({.state = MultimediaStates::Video, .mode = 0, .playCount = 1, .width = 100, .height = 80}));
    markup += d.tag(d.media({.state = MultimediaStates::Sound, .mode = 0}));
    d.show(markup, true);
    ASSERT_EQ(d.views().size(), 4u);
    for (TMyyMultimedia* v : d.views()) {
        TMyMediaPlayer* player = v->Player();
        ASSERT_NE(player, nullptr);
        EXPECT_FALSE(player->PlaybackAvailable());
        EXPECT_EQ(player->size(), QSize(141, 30));
        EXPECT_FALSE(player->IsOpen());
        // Goes over the whole range of buttons, so one left enabled for a file that never opened
        // would be found.
        for (int b = 0; b < TMyMediaPlayer::kButtonCount; ++b)
            EXPECT_FALSE(player->ButtonEnabled(TMyMediaPlayer::Button(b)));
    }
    // Four objects fail to open, three videos and a sound, and the fixed message is still shown a
    // single time.
    EXPECT_EQ(d.boxes->texts(), std::vector<std::string> {kMediaNoPlayerMessage});
    // The sound's view is its bar.
    TMyyMultimedia* sound = nullptr;
    for (TMyyMultimedia* v : d.views())
        if (v->Object()->State() == MultimediaStates::Sound)
            sound = v;
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->size(), QSize(141, 30));
    const QImage bar = sound->Player()->grab().toImage();
    EXPECT_EQ(bar.size(), QSize(141, 30));
}

} // namespace

namespace {

// A silent 16-bit mono PCM file of that length.
void writeSilentWav(const QString& path, int milliseconds)
{
    constexpr int kRate = 8000;
    // Samples times two bytes each: 200 ms give 1600 samples and 3200 bytes.
    const std::uint32_t data = std::uint32_t(kRate * milliseconds / 1000 * 2);
    QByteArray bytes;
    // RIFF numbers are little-endian; writing them byte by byte keeps the file the same on any
    // machine.
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    };
    const auto u16 = [&](std::uint16_t v) {
        bytes.append(char(v & 0xFF));
        bytes.append(char(v >> 8));
    };
    bytes.append("RIFF");
    // The size that follows "RIFF" leaves out the first 8 bytes: 4 for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's head make 36. For 3200 bytes of data it is 3236, in a file
    // of 3244.
    u32(36 + data);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    bytes.append("data");
    u32(data);
    bytes.append(QByteArray(int(data), '\0'));
    QFile file(path);
    // A failed assertion returns from this helper alone, and the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Where the machine has a backend and a sound output, a short file plays
// to its end; elsewhere there is nothing to check.
TEST(QtMediaPlayback, PlaysAShortFileToItsEnd)
{
#ifdef __SANITIZE_ADDRESS__
    // The system's sound libraries keep their device lists to the end of
    // the process, which the leak checker reports.
    GTEST_SKIP() << "not with the address sanitizer";
#endif
    // Declared before the player, so the player is destroyed first and the directory is removed
    // when the file is no longer in use.
    QTemporaryDir dir;
    const QString path = dir.filePath("silenzio.wav");
    writeSilentWav(path, 200);
    QtMediaPlayback playback;
    bool ended = false;
    MediaError failed;
    playback.SetNotices([&] { ended = true; }, [&](const MediaError& e) { failed = e; });
    const MediaError opened = playback.Open(path);
    // Asked before the open result is judged, because a machine without a backend should skip the
    // test and not fail it.
    if (!playback.Available())
        GTEST_SKIP() << "no media backend";
    ASSERT_EQ(opened.failure, MediaFailure::None) << opened.text;
    playback.Play();
    QElapsedTimer clock;
    clock.start();
    // Five seconds are plenty for a 200 ms file. If the time runs out without an error, ended is
    // still false and the test fails, whereas a reported error skips it.
    while (!ended && failed.failure == MediaFailure::None && clock.elapsed() < 5000)
        pump(20);
    if (failed.failure != MediaFailure::None)
        GTEST_SKIP() << "the backend cannot play here: " << failed.text;
    EXPECT_TRUE(ended);
    EXPECT_NE(playback.Mode(), MediaMode::Playing);
}

// A video on a page (a scroll area) makes its own window native and its
// ancestors with it, never the toolbars beside them: a native toolbar keeps
// its window when it floats and docks again.
TEST(QtMediaPlayback, AVideoLeavesTheWindowsToolbarsAlien)
{
    QMainWindow main;
    auto* bar = new QToolBar(QStringLiteral("Principale"), &main);
    bar->addAction(QStringLiteral("Apri"));
    main.addToolBar(bar);
    auto* area = new QScrollArea;
    auto* page = new QWidget;
    page->resize(500, 500);
    area->setWidget(page);
    main.setCentralWidget(area);
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    QtMediaPlayback playback;
    playback.SetDisplay(page, QRect(10, 10, 120, 90));
    pump();
    // The page was created without children, so its one direct child is the widget the backend
    // made for the video.
    auto* video = page->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(video->isVisible());

    EXPECT_FALSE(bar->testAttribute(Qt::WA_NativeWindow));
    // Floated and docked again with the flags a drag gives it.
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // setWindowFlags() hides the widget, so it has to be shown again both on floating and on
    // docking.
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    bar->setWindowFlags(Qt::Widget);
    bar->show();
    pump();
    // A widget without a native window of its own has no window handle; one left here would mean
    // that the toolbar did not go back to being drawn within the main window.
    EXPECT_EQ(bar->windowHandle(), nullptr) << "the docked toolbar kept its window";
}

} // namespace

namespace {

// Stopping or closing a player told to play a file that is no media waits
// for a state it never reaches: the backend lets that player go instead,
// and the next open plays on a fresh one.
TEST(QtMediaPlayback, LetsAFailedPlayerGoRatherThanWaitForIt)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "not with the address sanitizer";
#endif
    QTemporaryDir dir;
    const QString junk = dir.filePath("rotto.avi");
    {
        // The inner block closes the file, so its bytes are written out before the backend opens
        // it.
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'x'));
    }
    const QString sound = dir.filePath("silenzio.wav");
    writeSilentWav(sound, 200);
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "close");
        QWidget display;
        QtMediaPlayback playback;
        // As a video view: the player draws into a widget that outlives it.
        playback.SetDisplay(&display, QRect(0, 0, 40, 30));
        MediaError failed;
        playback.SetNotices([] {}, [&](const MediaError& e) { failed = e; });
        const MediaError opened = playback.Open(junk);
        if (!playback.Available())
            GTEST_SKIP() << "no media backend";
        // The test needs a file that is accepted at first and fails later, while playing. A
        // backend that refuses it at once, or plays it, doesn't reach that state, and the skip
        // ends both rounds.
        if (opened.failure != MediaFailure::None)
            GTEST_SKIP() << "the backend refused the file at once";
        playback.Play();
        QElapsedTimer clock;
        clock.start();
        while (failed.failure == MediaFailure::None && clock.elapsed() < 5000)
            pump(20);
        if (failed.failure == MediaFailure::None)
            GTEST_SKIP() << "the backend took the file for media";
        // The failure alone doesn't let the player go; it is still held here, and the Stop() or
        // Close() below is what drops it.
        ASSERT_TRUE(playback.HasPlayer());
        if (stop)
            playback.Stop();
        else
            playback.Close();
        EXPECT_FALSE(playback.HasPlayer());
        EXPECT_NE(playback.Mode(), MediaMode::Playing);
        // Opened on the same playback object, to show that dropping the failed player leaves it
        // usable and that a new player is made.
        EXPECT_EQ(playback.Open(sound).failure, MediaFailure::None);
        EXPECT_TRUE(playback.HasPlayer());
    }
}

} // namespace
