// The frame set: properties, showing pages, history, the temporary view and
// the slide show. Events and link messages are in
// TXBKCustomFrameSetEvents.cpp.
#include "editor/qt/TXBKCustomFrameSet.h"

#include "editor/DocumentStyles.h"
#include "editor/DocumentUndo.h"
#include "editor/qt/QtTextMeasurer.h"
#include "editor/qt/ScreenCursors.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKtesto.h"
#include "model/TemporaryPage.h"
#include "platform/CaseFold.h"
#include "platform/Edition.h"

#include <algorithm>
#include <optional>

namespace kq {

namespace {

// Lower bound of the slide interval. A page whose delay is 0 would give an interval of 0, and such
// a QTimer fires on each pass of the event loop.
constexpr int kSlideMinimumMs = 100;
// One flag for the whole process, so a pause holds back the slide shows of all frame sets at once.
bool g_slidePaused = false;

} // namespace

void TXBKCustomFrameSet::SetSlidePause(bool paused) { g_slidePaused = paused; }
bool TXBKCustomFrameSet::SlidePaused() { return g_slidePaused; }

TXBKCustomFrameSet::TXBKCustomFrameSet(QWidget* parent) : QFrame(parent)
{
    resize(100, 100);
    setFocusPolicy(Qt::StrongFocus);
    // The timer repeats because a tick during a pause returns without stopping it: the jump then
    // comes with the first tick after the pause ends. slideTimerTick stops the timer itself once
    // it acts.
    m_slideTimer.setSingleShot(false);
    // A coarse timer may fire 5 % early; a slide stays at least its delay.
    m_slideTimer.setTimerType(Qt::PreciseTimer);
    m_slideTimer.setInterval(kSlideMinimumMs);
    connect(&m_slideTimer, &QTimer::timeout, this, &TXBKCustomFrameSet::slideTimerTick);
    m_framePopup = new QMenu(this);
    m_framePopup->addAction("&Sposta");
    m_framePopup->addAction("&Copia");
    m_framePopup->addSeparator();
    m_framePopup->addAction("&Annulla");
}

TXBKCustomFrameSet::~TXBKCustomFrameSet()
{
    m_slideTimer.stop();
    // The root is a Qt child of this widget and would otherwise be deleted by the base destructor,
    // after the members its frames can reach through this set are gone. The document is also still
    // linked at this point.
    delete m_root;
    m_root = nullptr;
    forgetDocument();
}

void TXBKCustomFrameSet::forgetDocument()
{
    // The free notice has already set m_document to nullptr when the document goes first, so
    // nothing is called on a destroyed document.
    if (!m_document)
        return;
    m_document->FreeNotices().Unsubscribe(m_freeToken);
    m_document->RemoveFrameSet(this);
    // Steps recorded here no longer find this set; another document gives
    // it a new index.
    if (UndoIndexRegistry* frameSets = DocumentUndo::Of(*m_document).FrameSets())
        if (frameSets->Get(m_undoIndex) == this)
            frameSets->Put(nullptr, m_undoIndex);
    m_undoIndex = -1;
    m_document = nullptr;
}

// --- properties

void TXBKCustomFrameSet::SetLinkedXBKset(TXBKset* document)
{
    if (document == m_document)
        return;
    if (!document)
        m_scrollBox = nullptr;
    // Links posted for the old document are dropped when they arrive.
    ++m_generation;
    // The old pages are stored into, or forgotten by, their own document.
    SetMainPageNumber(-1);
    // Must follow the page change above, because showPage stores or forgets the page text only
    // while m_document is set.
    forgetDocument();
    m_document = document;
    m_styles.reset();
    m_activeControl = nullptr;
    if (!document)
        return;
    // The first call cannot change m_mainPage when no document was linked: showPage returns early
    // and the number stays, at first -2. With the document set, this call brings it to -1.
    SetMainPageNumber(-1);
    document->AddFrameSet(this);
    // Undo steps find frame sets through their document's registry.
    DocumentUndo& undo = DocumentUndo::Of(*document);
    // The first set linked to a document makes the registry and later sets share it; replacing it
    // would lose the indices already handed out.
    if (!undo.FrameSets())
        undo.SetFrameSets(std::make_unique<TXBKundoIndiciList>());
    // The notice clears what forgetDocument would undo, so a later link or the destructor finds
    // m_document null and makes no call on the old document. The token is kept for unsubscribing
    // when this set leaves first.
    m_freeToken = document->FreeNotices().Subscribe([this] {
        // The document goes first: nothing of it may be touched any more.
        delete m_root;
        m_root = nullptr;
        m_pageViews.clear();
        m_styles.reset();
        m_document = nullptr;
        m_undoIndex = -1;
        ++m_generation;
        m_mainPage = -1;
    });
}

void TXBKCustomFrameSet::SetModified()
{
    if (!isReaderEdition())
        m_modified = true;
}

void TXBKCustomFrameSet::SetReadOnly(bool value)
{
    // The reader shows every page read-only.
    if (isReaderEdition())
        value = true;
    if (value == m_readOnly)
        return;
    // Turning editing on during the temporary view ends that view first. SetShowingTmpFrameSet
    // calls back here with the saved value, but has cleared m_showingTmp by then, so the recursion
    // ends there.
    if (value)
        m_scrollBox = m_activeControl.data();
    else if (m_showingTmp)
        SetShowingTmpFrameSet(false);
    // Stopped in both directions, since slides run only in a read-only set. Nothing here starts
    // the timer again; that is left to the next page shown or to a call of StartSlideShow.
    stopSlideTimer();
    m_readOnly = value;
    if (m_root)
        m_root->SetReadOnly(value);
    if (value)
        FocusActive();
}

void TXBKCustomFrameSet::SetAnimated(bool value)
{
    if (value == m_animated)
        return;
    m_animated = value;
    if (m_root)
        m_root->SetAnimated(value);
}

void TXBKCustomFrameSet::SetShowNested(bool value)
{
    if (value == m_showNested)
        return;
    m_showNested = value;
    // The layout comes and goes with the page shown again.
    if (m_mainPage >= 0) {
        // Without the flag SetMainPageNumber would see an unchanged number and only move the
        // focus. The guard below drops the flag even if showing the page throws.
        m_reshow = true;
        struct ReshowOff {
            bool& flag;
            ~ReshowOff() { flag = false; }
        } reshowOff {m_reshow};
        SetMainPageNumber(m_mainPage);
    }
}

// Only stored: a root already on screen keeps its setting, and createRootFrame hands the new one
// to the next root. SelectFrameByName reads it at once.
void TXBKCustomFrameSet::SetShowFramesOnly(bool value)
{
    m_framesOnly = value;
}

void TXBKCustomFrameSet::SetSaveOnExit(bool value)
{
    if (value == m_saveOnExit)
        return;
    // The temporary view runs with saving off, so asking for saving ends it. The assignment comes
    // last because leaving the view puts the saved value back.
    if (value && m_showingTmp)
        SetShowingTmpFrameSet(false);
    m_saveOnExit = value;
}

void TXBKCustomFrameSet::SetShowBoundaries(bool value)
{
    if (value == m_showBoundaries)
        return;
    m_showBoundaries = value;
    update();
}

void TXBKCustomFrameSet::SetAutoJump(bool value)
{
    // A real change of the setting empties the history, so GoBack cannot reach pages visited under
    // the other one.
    if (value != m_autoJump)
        m_history.clear();
    m_autoJump = value;
}

void TXBKCustomFrameSet::SetLineStep(int value)
{
    // Zero and negative steps are ignored and the previous step stays in force.
    if (value <= 0)
        return;
    m_lineStep = value;
    if (m_root)
        m_root->SetLineStep(value);
    update();
}

void TXBKCustomFrameSet::SetBarWidth(int value)
{
    m_barWidth = value;
    if (m_root)
        m_root->SetBarWidth(value);
}

const ScreenCursors* TXBKCustomFrameSet::Cursors() const
{
    // The default table is made on first use. The pointer returned is borrowed: SetScreenCursors
    // may release the table, so callers should ask again rather than keep it.
    if (!m_cursors)
        m_cursors = std::make_shared<const ScreenCursors>();
    return m_cursors.get();
}

bool TXBKCustomFrameSet::PopupShownByViews(FramePopup which)
{
    switch (which) {
    case FramePopup::Inactive:
    case FramePopup::Button:
    case FramePopup::Multimedia:
    case FramePopup::Input:
    case FramePopup::Din:
    case FramePopup::FormStart:
    case FramePopup::Floating:
        return false;
    default:
        return true;
    }
}

void TXBKCustomFrameSet::SetPopup(FramePopup which, QMenu* menu)
{
    // Held through a QPointer, so this set does not own the menu, and Popup gives nullptr once the
    // menu is deleted.
    m_popups[std::size_t(which)] = menu;
}

QtTextMeasurer& TXBKCustomFrameSet::Canvas()
{
    if (!m_canvas)
        m_canvas = std::make_unique<QtTextMeasurer>();
    return *m_canvas;
}

const DocumentStyles* TXBKCustomFrameSet::Styles()
{
    if (!m_document)
        return nullptr;
    // Built from the current document on first use. SetLinkedXBKset and the free notice both reset
    // it, so a pointer kept across a change of document is no longer valid.
    if (!m_styles)
        m_styles = std::make_unique<DocumentStyles>(*m_document);
    return m_styles.get();
}

// --- showing pages

PageViewBudget& TXBKCustomFrameSet::ViewBudget()
{
    // The walk does not stop at the first set it meets. With set C inside B inside A, a call on C
    // passes B and ends with the budget of A.
    TXBKCustomFrameSet* outermost = this;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* set = qobject_cast<TXBKCustomFrameSet*>(w))
            outermost = set;
    return outermost->m_viewBudget;
}

void TXBKCustomFrameSet::SetMainPageNumber(int n)
{
    // The same page again only takes the focus: no rebuild and no OnPageChanged. The temporary
    // view and m_reshow force the full path.
    if (n == m_mainPage && !m_showingTmp && !m_reshow) {
        FocusActive();
        return;
    }
    m_activeControl = nullptr;
    m_scrollBox = nullptr;
    m_switching = true;
    struct SwitchingOff {
        bool& flag;
        ~SwitchingOff() { flag = false; }
    } switchingOff {m_switching};
    if (showPage(n)) {
        // Cleared a second time so that FocusActive does not start from a control noted while the
        // views were being built.
        m_activeControl = nullptr;
        m_scrollBox = nullptr;
        // Switched off before the focus moves, so focus handling sees Switching() as false. The
        // guard above covers an exception from showPage.
        m_switching = false;
        FocusActive();
    }
    m_switching = false;
    // Also sent when no page could be shown, so listeners must expect MainPageNumber() to be -1.
    emit OnPageChanged();
}

bool TXBKCustomFrameSet::pageSlotFree(int n) const
{
    // A missing document, a missing object and a freed one all count as a free slot.
    const TXBKoggetto* page = m_document ? m_document->GetObject(testoHtml, n) : nullptr;
    return !page || page->IsFree();
}

// Leaves the old page, settles which page to show, then builds its frames; the result tells
// whether a page is shown. The old page must be dealt with before m_mainPage changes.
bool TXBKCustomFrameSet::showPage(int n)
{
    stopSlideTimer();
    if (!m_document) {
        removeFrames();
        return false;
    }
    // The member is switched off directly, not through SetAnimated, so frames and views built
    // meanwhile read Animated() as false. The guard restores the old value on every way out.
    const bool animated = m_animated;
    m_animated = false;
    struct RestoreAnimated {
        bool& flag;
        bool value;
        ~RestoreAnimated() { flag = value; }
    } restore {m_animated, animated};

    if (m_root) {
        // Edits are stored or dropped while the views still hold their text; FreeText comes only
        // after that.
        if (m_saveOnExit)
            for (TXBKpage* view : PageViews())
                view->SaveText();
        else
            for (TXBKpage* view : PageViews())
                view->ForgetText();
        // Called while m_mainPage and m_builtFromMap still describe the page being left, so its
        // layout cannot be mistaken for that of the new page.
        LeaveFrameLayout();
        for (TXBKpage* view : PageViews())
            view->FreeText();
    }
    // The registry keeps its indices: a step recorded on a page gone finds
    // nothing rather than the page that took its place.
    m_pageViews.clear();

    m_mainPage = n;
    if (n != -1 && pageSlotFree(n)) {
        // A missing page is made only where the user edits; a viewer shows
        // nothing and leaves the document alone.
        if (m_readOnly || isReaderEdition() || n < 0) {
            // Setting both to -1 skips the build below, removes the frames and makes the result
            // false.
            m_mainPage = n = -1;
        } else {
            // The new page takes the index that registration gives it, which need not be the one
            // asked for. Asking for 7 may yield 4, so n and m_mainPage are both taken from
            // Index().
            auto page = std::make_unique<TXBKtesto>(m_document);
            page->Clear();
            page->SetInUse();
            m_mainPage = n = TXBKoggetto::Register(std::move(page))->Index();
        }
    }
    if (n != -1) {
        auto* page = dynamic_cast<TXBKtesto*>(m_document->GetObject(testoHtml, n));
        // The old tree is set aside and deleted only after the new one stands. m_root is cleared
        // so that the builders start without a root.
        TXBKFrame* old = m_root;
        m_root = nullptr;
        bool built = false;
        m_builtFromMap = false;
        if (TXBKoggetto* map = m_showNested ? PageFrameMap(page) : nullptr) {
            try {
                built = BuildFromFrameMap(map);
                m_builtFromMap = built;
            } catch (const FrameLayoutError& error) {
                m_document->Messages().ShowError(error.what());
            }
        }
        // The fallback for three cases: layouts are off or the page has no map, the map has no
        // content, or it could not be read and the error was shown.
        if (!built)
            buildSingleFrame(page);
        delete old;
    } else {
        m_activeControl = nullptr;
        m_scrollBox = nullptr;
        removeFrames();
    }
    // Reset after the build, so that changes reported while the views were filled do not count as
    // edits.
    m_modified = false;

    StartSlideShow();
    return n != -1;
}

void TXBKCustomFrameSet::StartSlideShow()
{
    // A running timer is left alone, so a repeated call neither restarts the delay nor changes the
    // target.
    if (m_mainPage == -1 || !m_readOnly || !ActivePreview || m_slideTimer.isActive())
        return;
    const TXBKoggetto* page = CurrentPageObject();
    const auto fields = page ? std::optional(std::as_const(*page).Record().Page()) : std::nullopt;
    if (fields && fields->NextSlide() != -1) {
        // The target is kept as a reference with the document and generation of this moment, which
        // lets a change of document before the tick be noticed.
        m_nextSlide = LinkTarget {fields->NextSlide(), false, m_document, m_generation};
        // A delay of 5 with the default unit of 1000 gives 5000 ms; with a unit of 10 it gives 50,
        // which is raised to 100.
        m_slideTimer.setInterval(std::max(kSlideMinimumMs, int(fields->SlideDelay()) * m_slideUnit));
        m_slideTimer.start();
    }
}

// The root frame fills the set: a resized window resizes its frames.
void TXBKCustomFrameSet::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    if (m_root)
        m_root->setGeometry(rect());
}

void TXBKCustomFrameSet::createRootFrame()
{
    // During a page change the old tree is still alive here, so the QPointer would not have become
    // null by itself.
    m_clickedFrame = nullptr;
    m_root = new TXBKFrame(this, this);
    // The root takes the set's settings, as every frame takes its parent's.
    m_root->SetReadOnly(m_readOnly);
    m_root->SetShowFramesOnly(m_framesOnly);
    m_root->SetLineStep(m_lineStep);
    m_root->SetBarWidth(m_barWidth);
    const QString hint = QString::fromStdString(m_hintMoveToCreate);
    for (QWidget* w : {m_root->TopTarget(), m_root->LeftTarget(), static_cast<QWidget*>(m_root->TopBar()),
                       static_cast<QWidget*>(m_root->LeftBar())})
        w->setToolTip(hint);
    m_root->setGeometry(rect());
    // Placed below its siblings, the new root stays covered by the old one until showPage deletes
    // that.
    m_root->lower();
    // Qt does not show a child added to a widget that is already visible until it is told to.
    m_root->show();
}

void TXBKCustomFrameSet::buildSingleFrame(TXBKtesto* page)
{
    createRootFrame();
    // Showing layouts, the page offers the bars that split it into frames.
    if (m_showNested) {
        m_root->TopBar()->SetTrucco(m_barWidth);
        m_root->SetBarMode(TXBKFramePanel::kBarBoth);
    }
    // Page 12 gives "Pag12". ShowObjectInFrame uses this name to find the root again after the
    // frames have been rebuilt.
    if (page)
        m_root->SetName("Pag" + std::to_string(page->Index()));
    m_root->ShowPage(page);
}

void TXBKCustomFrameSet::removeFrames()
{
    m_builtFromMap = false;
    for (TXBKpage* view : PageViews())
        view->FreeText();
    delete m_root;
    m_root = nullptr;
    // The list holds plain pointers into the tree just deleted.
    m_pageViews.clear();
    update();
    m_activeControl = nullptr;
    m_scrollBox = nullptr;
}

// Empties the view, not the document. It also forgets the history, so entering the temporary view
// from an editable set, which comes through here, loses the visited pages.
void TXBKCustomFrameSet::Clear()
{
    if (QWidget* active = m_activeControl)
        active->clearFocus();
    SetMainPageNumber(-1);
    m_history.clear();
    m_activeControl = nullptr;
}

TXBKoggetto* TXBKCustomFrameSet::CurrentPageObject() const
{
    if (!m_document || m_mainPage < 0)
        return nullptr;
    TXBKoggetto* page = m_document->GetObject(testoHtml, m_mainPage);
    // A page freed since it was shown counts as no page, although m_mainPage still has its number.
    return page && !page->IsFree() ? page : nullptr;
}

int TXBKCustomFrameSet::GoCoverPage()
{
    if (m_document)
        SetMainPageNumber(m_document->GetCoverPage());
    FocusActive();
    return m_mainPage;
}

int TXBKCustomFrameSet::GoSummaryPage()
{
    if (m_document)
        SetMainPageNumber(m_document->GetContentsPage());
    FocusActive();
    return m_mainPage;
}

int TXBKCustomFrameSet::GoLastVisited()
{
    stopSlideTimer();
    if (m_history.empty())
        return m_mainPage;
    // The entry is only read, not removed. With a history of 3, 8 this shows 8 and keeps both,
    // while GoBack shows 8 and leaves 3.
    const int page = m_history.back();
    try {
        SetMainPageNumber(page);
    } catch (const std::exception&) {
    }
    return page;
}

int TXBKCustomFrameSet::GoBack()
{
    struct NoHistoryScope {
        bool& flag;
        bool old;
        ~NoHistoryScope() { flag = old; }
    } scope {NoHistory, NoHistory};
    // Keeps the move back from being recorded as a new visit; the guard restores the caller's
    // setting.
    NoHistory = true;
    stopSlideTimer();
    if (m_history.empty())
        return m_mainPage;
    const int page = m_history.back();
    // Removed before the page is checked, so an entry whose page was freed is used up and the next
    // call goes one step further back. The number returned is then that of a page that was not
    // shown.
    m_history.pop_back();
    if (!pageSlotFree(page)) {
        try {
            SetMainPageNumber(page);
        } catch (const std::exception&) {
        }
    }
    return page;
}

void TXBKCustomFrameSet::recordHistory()
{
    // Records the page being left, so it must run before m_mainPage changes. NoHistory outranks
    // both AutoJump and KeepHistory.
    if ((m_autoJump || KeepHistory) && !NoHistory)
        m_history.push_back(m_mainPage);
}

TXBKpage* TXBKCustomFrameSet::MainPageView() const
{
    return m_root ? m_root->PageView() : nullptr;
}

bool TXBKCustomFrameSet::GoToAnchor(std::int32_t n)
{
    if (n == -1)
        return false;
    // The frame of the layout that shows the main page, else the box edited.
    TXBKpage* view = nullptr;
    for (TXBKpage* shown : PageViews())
        if (shown->WorkingPage() && !shown->TemporaryPage() && shown->PageNumber() == m_mainPage) {
            view = shown;
            break;
        }
    if (!view)
        if (TXBKbox* box = ActiveBox())
            view = dynamic_cast<TXBKpage*>(box->Page());
    return view && view->GoToAnchor(n);
}

const std::vector<TXBKpage*>& TXBKCustomFrameSet::PageViews()
{
    // Each call refills the one vector that all callers share. Calling this, directly or through
    // another method, inside a loop over its result invalidates that loop.
    m_pageViews.clear();
    if (m_root)
        m_root->CollectFramePages(m_pageViews);
    return m_pageViews;
}

bool TXBKCustomFrameSet::SelectFrameByName(const std::string& name)
{
    TXBKFrame* frame = FindFrameByName(this, name);
    // Shaded as a click leaves it, without telling the click's watchers.
    if (frame && m_framesOnly)
        markClickedFrame(frame);
    return frame != nullptr;
}

TXBKFrame* TXBKCustomFrameSet::FindFrameByName(QWidget* panel, const std::string& name)
{
    // A set stands for its root frame. One without a root gives a null pointer, which the cast
    // below turns into no match.
    if (auto* set = qobject_cast<TXBKCustomFrameSet*>(panel))
        panel = set->m_root;
    auto* frame = qobject_cast<TXBKFrame*>(panel);
    if (!frame)
        return nullptr;
    // The root carries its own name; the frames of a layout are named by
    // their records.
    const std::string recordName = frame->Record().Name();
    // The empty check keeps frames whose record has no name from matching a search for an empty
    // name.
    if (equalsNoCase1252(frame->Name(), name) || (!recordName.empty() && equalsNoCase1252(recordName, name)))
        return frame;
    for (TXBKFrame* child : frame->Children())
        if (TXBKFrame* found = FindFrameByName(child, name))
            return found;
    // Sets nested in the page are searched after the frame's own children, so a frame of this
    // layout wins over a nested one of the same name.
    if (TXBKpage* view = frame->PageView())
        return view->FindNestedFrame(name);
    return nullptr;
}

bool TXBKCustomFrameSet::ShowInNamedFrame(const std::string& name, TXBKoggetto* obj, std::int32_t anchor, int mode)
{
    TXBKFrame* frame = FindFrameByName(this, name);
    return frame && ShowObjectInFrame(frame, obj, anchor, mode);
}

bool TXBKCustomFrameSet::ShowInPageFrame(TXBKpage* pageView, TXBKoggetto* obj, std::int32_t anchor, int mode)
{
    return pageView && ShowObjectInFrame(pageView->OwnerFrame(), obj, anchor, mode);
}

namespace {

std::string hex8(std::int32_t value)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // Eight digits with leading zeros, highest first: 255 gives 000000ff. The unsigned cast makes
    // -1 come out as ffffffff.
    for (int shift = 28; shift >= 0; shift -= 4)
        out += digits[(std::uint32_t(value) >> shift) & 15];
    return out;
}

} // namespace

bool TXBKCustomFrameSet::ShowObjectInFrame(TXBKFrame* frame, TXBKoggetto* obj, std::int32_t anchor, int mode)
{
    if (!frame)
        return false;
    // Entering the temporary view can destroy the frame, so its life is watched and its name
    // copied beforehand.
    const QPointer<TXBKFrame> given = frame;
    const std::string name = frame->Name();
    SetShowingTmpFrameSet(true);
    // Entering the temporary view shows the page again in new frames: the
    // frame of the same name takes the object.
    frame = given ? given.data() : FindFrameByName(this, name);
    // From here on true means that a frame was given, not that something is shown in it.
    if (!m_document || !obj || !frame)
        return true;
    if (obj->Kind() != testoHtml) {
        auto page = std::make_unique<TXBKtesto>(m_document);
        page->Clear();
        // The link carries the object's reference in hexadecimal: a reference of 26 is written as
        // 0000001a after the dollar sign.
        const std::string markup = "<Z S0 >QUI APPARE UN OGGETTO. PER VEDERLO CLICCA SOTTO.<Z S0 ><$" +
                                   hex8(obj->GetRef()) + ">" + obj->GetHtmlName() + "<%>";
        page->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
        std::unique_ptr<TXBKtesto> instance;
        {
            // The slot is given back however the copy ends: the document
            // keeps nothing of the view.
            const TemporaryPage registered(std::move(page));
            instance = registered.Page()->CreatePageInstance(false, 0, nullptr, this);
        }
        frame->ShowTemporaryPage(std::move(instance));
        return true;
    }
    // Mode 1 shows the page's own layout inside the frame.
    if (TXBKoggetto* map = mode == 1 ? PageFrameMap(obj) : nullptr) {
        try {
            // The records are read before the frame is touched, so a map that cannot be read
            // leaves it as it was and the page is then shown without its layout.
            const FrameNode layout =
                ReadFrameLayoutRecords(map->ReadMainContent(), map->Record().FrameLayout().ReaderParam());
            frame->LoadNestedLayout(layout);
            ShowLeafPages(frame);
            return true;
        } catch (const FrameLayoutError& error) {
            m_document->Messages().ShowError(error.what());
        }
    }
    // A split frame is first reduced to a single leaf that keeps its own record, so the page gets
    // the whole area.
    if (frame->HasChildren())
        frame->LoadFromNode(FrameNode {frame->Record(), {}});
    frame->ShowPage(static_cast<TXBKtesto*>(obj));
    if (TXBKpage* view = frame->PageView())
        view->GoToAnchor(anchor);
    return true;
}

// --- temporary view and browse mode

void TXBKCustomFrameSet::SetShowingTmpFrameSet(bool value)
{
    if (value == m_showingTmp)
        return;
    if (value) {
        // Saved before anything changes: Clear and SetReadOnly below overwrite the page number and
        // the read-only state.
        m_savedReadOnly = m_readOnly;
        m_savedSaveOnExit = m_saveOnExit;
        m_savedMainPage = m_mainPage;
        m_showingTmp = true;
        // A set already read-only outside browse mode keeps its frames and only the flags change.
        // Otherwise the page is shown again in new frames.
        if (!m_readOnly || m_browseMode) {
            Clear();
            SetReadOnly(true);
            SetMainPageNumber(m_savedMainPage);
        }
        // Switched off only after Clear has left the edited page, so edits are still stored there
        // if the user had saving on.
        m_saveOnExit = false;
        return;
    }
    // Switched off first, so that leaving the temporary pages forgets their text instead of
    // storing it.
    m_saveOnExit = false;
    Clear();
    if (m_document)
        m_document->LeaveTmpFrameSet();
    // Must be false before SetReadOnly, which would otherwise try to leave the view again when it
    // restores editing.
    m_showingTmp = false;
    // With no page in the document the saved state is not restored. In an editable set, showing a
    // saved number of 0 would otherwise create a page.
    if (m_document && m_document->ObjectCount(testoHtml) > 0) {
        SetReadOnly(m_savedReadOnly);
        SetMainPageNumber(m_savedMainPage);
        SetSaveOnExit(m_savedSaveOnExit);
    }
}

void TXBKCustomFrameSet::SetBrowseMode(bool value)
{
    if (value == m_browseMode)
        return;
    if (!value) {
        // Cleared before the view is left; if no temporary view is shown, the next call returns at
        // once.
        m_browseMode = false;
        SetShowingTmpFrameSet(false);
        return;
    }
    if (m_showingTmp) {
        if (m_document)
            m_document->Messages().ShowInfo("Error: this property must be set true with IsShowingTmpFrameSet false");
        return;
    }
    // Set before the view is entered, because SetShowingTmpFrameSet reads it to rebuild the page
    // even in a set that is already read-only.
    m_browseMode = true;
    if (!m_document || m_document->EnterTmpFrameSet())
        SetShowingTmpFrameSet(true);
}

// --- slide show

void TXBKCustomFrameSet::slideTimerTick()
{
    if (g_slidePaused)
        return;
    // One jump for each page: showPage starts the timer again if the next page names a slide of
    // its own.
    m_slideTimer.stop();
    // Recorded now, while m_mainPage is still the page being left; the link is handled later as a
    // message.
    recordHistory();
    if (!ActivePreview)
        return;
    // Raised before the link is queued and taken back when the target can no longer be resolved.
    SlideJumpPending = true;
    if (TXBKoggetto* next = resolveTarget(m_nextSlide, this))
        PostLink(this, next);
    else
        SlideJumpPending = false;
}

} // namespace kq

namespace kq {

// --- undo

std::int32_t TXBKCustomFrameSet::UndoIndex()
{
    // The index is taken on first demand and kept until the document is left. Without a document
    // or its registry the result is -1.
    if (m_undoIndex < 0 && m_document)
        if (UndoIndexRegistry* frameSets = DocumentUndo::Of(*m_document).FrameSets())
            m_undoIndex = frameSets->Add(this);
    return m_undoIndex;
}

void TXBKCustomFrameSet::RelayoutFrameBoxes()
{
    for (TXBKpage* view : PageViews())
        if (TXBKbox* box = view->Box()) {
            // Styles or pictures changed: the characters' widths are
            // measured again, else the lines break at the old widths.
            box->RebuildAll();
            box->update();
        }
}

} // namespace kq
