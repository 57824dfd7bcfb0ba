// The frame tree: splitting a frame with the creation bars, deleting and
// resizing child frames, and the layout of the children on the inner panel.

#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKSplit.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/QtFonts.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKpage.h"
#include "model/FrameArrange.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/uMsgDirBoxes.h"
#include "platform/qt/PostedMessage.h"

#include <QLabel>

#include <algorithm>

namespace kq {

namespace {

// A frame whose size is a width (its split runs left to right).
bool SizedByWidth(const TXBKFrame* child)
{
    // The bar mode doubles as the axis: a column offers the top bar, to be split into rows, while
    // a row offers the left bar.
    return child->GetBarMode() == TXBKFramePanel::kBarTop;
}

// A splitter in a record colour; system colours (high byte set) are the
// palette's button face.
void PaintSplitter(TXBKSplit* split, std::int32_t colour)
{
    QPalette p = split->palette();
    // 0x8000000F has bits in the top byte and takes the palette's colour; 0x000000FF has none
    // there and goes through ToQColor.
    const bool system = (std::uint32_t(colour) & 0xFF000000u) != 0;
    p.setColor(QPalette::Window, system ? QPalette().color(QPalette::Button) : ToQColor(colour));
    split->setPalette(p);
    split->setAutoFillBackground(true);
}

// newChild starts this at the root, so that a new id is unused in the whole tree and not just
// among siblings.
std::int32_t LargestId(const TXBKFrame* frame)
{
    std::int32_t id = frame->Record().Id();
    for (const TXBKFrame* child : frame->Children())
        id = std::max(id, LargestId(child));
    return id;
}

} // namespace

TXBKFrame* TXBKFrame::ParentFrame() const
{
    // A child lies on its parent's inner panel.
    QWidget* inner = parentWidget();
    return inner ? qobject_cast<TXBKFrame*>(inner->parentWidget()) : nullptr;
}

// Without a set or a document there is nowhere to show the text, and it is dropped.
void TXBKFrame::ShowInfo(const char* text) const
{
    if (m_set && m_set->LinkedXBKset())
        m_set->LinkedXBKset()->Messages().ShowInfo(text);
}

void TXBKFrame::ShowError(const char* text) const
{
    if (m_set && m_set->LinkedXBKset())
        m_set->LinkedXBKset()->Messages().ShowError(text);
}

// The inner panel is placed first, because the view and the children are both fitted to its
// contents rectangle.
void TXBKFrame::placeInner()
{
    m_inner->setGeometry(ClientRectNoBars());
    if (m_pageView)
        m_pageView->setGeometry(m_inner->contentsRect());
    ArrangeChildren();
}

void TXBKFrame::ArrangeChildren()
{
    if (m_children.empty())
        return;
    // The first child's axis stands for all of them, so siblings must share one bar mode.
    const bool byWidth = SizedByWidth(m_children.front());
    // Children lie inside the inner panel's margin.
    const QRect area = m_inner->contentsRect();
    const int n = int(m_children.size());
    // With an area 306 wide, no margin, three children and splitters of 3, the splitters take 6
    // and 300 are left to share. If the sizes come back as 100 each, the children start at 0, 103
    // and 206.
    const int splitters = m_splitThickness * (n - 1);
    const int available = (byWidth ? area.width() : area.height()) - splitters;
    std::vector<ArrangeChild> sizes;
    for (const TXBKFrame* child : m_children)
        sizes.push_back({child->m_record.SizeKind(), child->m_record.Percent(), child->m_record.Pixels()});
    const ArrangeResult result = ArrangeChildSizes(available, std::move(sizes));
    int at = byWidth ? area.left() : area.top();
    for (int i = 0; i < n; ++i) {
        TXBKFrame* child = m_children[std::size_t(i)];
        // The records keep the sizes as set: a frame laid out while small
        // (every frame is while a layout is built) must not shrink them.
        const int size = result.sizes[std::size_t(i)];
        if (byWidth)
            child->setGeometry(at, area.top(), size, area.height());
        else
            child->setGeometry(area.left(), at, area.width(), size);
        at += size;
        // Room is left just for a splitter that exists; a child without one is followed directly
        // by the next.
        if (i + 1 < n && child->m_splitter) {
            if (byWidth)
                child->m_splitter->setGeometry(at, area.top(), m_splitThickness, area.height());
            else
                child->m_splitter->setGeometry(area.left(), at, area.width(), m_splitThickness);
            child->m_splitter->show();
            child->m_splitter->raise();
            at += m_splitThickness;
        }
        child->show();
    }
}

// Works from the record and the panel flags, so both must be set before the call. Callers that go
// through siblings do so in list order, which matters for the splitter two neighbours share.
void TXBKFrame::ApplySettings()
{
    const bool framesOnly = PanelFramesOnly();
    const QString name = ScreenText(m_record.Name());
    // Showing frames only, every frame names itself, the root as well.
    auto* caption = static_cast<QLabel*>(m_inner);
    caption->setText(framesOnly || m_record.ParentId() != kNoParentFrame ? name : QString());
    // A splitter is m_splitter of the frame before it and m_prevSplitter of the frame after it, so
    // whichever of the two is applied last gives the colour.
    for (TXBKSplit* split : {m_splitter.data(), m_prevSplitter.data()})
        if (split)
            PaintSplitter(split, m_record.Colour());
    m_scrollMode = m_record.Scrolling() ? kScrollBoth : kScrollNone;
    if (m_pageView && m_children.empty()) {
        const bool border = framesOnly || m_record.PageBorder();
        m_pageView->setFrameShape(border ? QFrame::Box : QFrame::NoFrame);
        m_pageView->SetScrollMode(m_scrollMode);
        m_pageView->update();
    }
    const bool readOnly = PanelReadOnly();
    // While frames are edited a splitter keeps at least 3 pixels to be grabbed by: a bar width of
    // 1 gives 3 then, and 1 when read-only.
    m_splitThickness = readOnly ? int(m_record.BarWidth()) : std::max(3, int(m_record.BarWidth()));
    // Read-only, only a resizable frame's splitter moves, and a frame that
    // is not resizable holds its neighbour's too.
    if (m_splitter)
        m_splitter->SetSizeable(!readOnly || m_record.Resizable());
    // Takes back movement the frame before may have allowed, and so has to run after that frame's
    // own settings.
    if (m_prevSplitter && readOnly && !m_record.Resizable())
        m_prevSplitter->SetSizeable(false);
    for (TXBKFrame* child : m_children)
        if (child->m_splitter)
            child->m_splitter->resize(m_splitThickness, m_splitThickness);
    ArrangeChildren();
}

// Writes the present size into the record, so the widgets must already have the sizes to be kept.
// A child 100 wide in an inner panel of 306, with three children and splitters of 3, gets 100 *
// 100 / 300 = 33 percent, rounded down. The size kind stays as it is.
void TXBKFrame::StoreSizePercent()
{
    TXBKFrame* parent = ParentFrame();
    if (!parent)
        return;
    const int splitters = parent->m_splitThickness * (int(parent->m_children.size()) - 1);
    const std::uint8_t mode = GetBarMode();
    if (mode == kBarTop || mode == kBarLeft) {
        const bool byWidth = mode == kBarTop;
        const int size = byWidth ? width() : height();
        // At least 1, so that a panel narrower than its splitters, or not yet laid out, gives no
        // zero or negative divisor.
        const int length = std::max(1, (byWidth ? parent->m_inner->contentsRect().width() : parent->m_inner->contentsRect().height()) - splitters);
        m_record.SetPixels(size);
        m_record.SetPercent(size * 100 / length);
    } else {
        m_record.SetPercent(100);
    }
}

// The value is read in the unit of the frame's size kind; a rest frame has no such unit and
// ignores it. A frame without a parent is fixed at 100 percent.
void TXBKFrame::SetSizeValue(std::int32_t value)
{
    TXBKFrame* parent = ParentFrame();
    if (!parent) {
        m_record.SetPercent(100);
        m_record.SetSizeKind(kFrameSizePercent);
        return;
    }
    if (m_record.SizeKind() == kFrameSizePercent)
        m_record.SetPercent(value);
    else if (m_record.SizeKind() == kFrameSizePixels)
        m_record.SetPixels(value);
    const bool anyPercent = std::any_of(parent->m_children.begin(), parent->m_children.end(),
                                        [](const TXBKFrame* c) { return c->m_record.SizeKind() == kFrameSizePercent; });
    // When no sibling is measured in percent and the last child is the one being sized, the first
    // turns into a rest frame, which leaves a child to take up the space the pixel sizes do not.
    if (!anyPercent && parent->m_children.back() == this)
        parent->m_children.front()->m_record.SetSizeKind(kFrameSizeRest);
    parent->ArrangeChildren();
}

// The child gets the next id, 5 when the largest in the tree is 4, but is not put in m_children.
// Until it is listed a further call would hand out the same id, which matters unless a stored
// record replaces it, as in LoadFromNode.
TXBKFrame* TXBKFrame::newChild(std::uint8_t kind, std::uint8_t barMode)
{
    auto* child = new TXBKFrame(m_set, m_inner);
    TXBKFrame* root = this;
    while (TXBKFrame* up = root->ParentFrame())
        root = up;
    const std::int32_t id = LargestId(root) + 1;
    child->m_record = FrameRecord::Defaults(id);
    child->m_record.SetKind(kind);
    child->CopySettings(*this);
    child->SetBarMode(barMode);
    return child;
}

// size serves as both width and height until the parent arranges its children; 0 leaves the
// geometry alone. The child stays hidden until ArrangeChildren shows it, and adding it to
// m_children is left to the caller.
void TXBKFrame::AttachChild(TXBKFrame* child, int left, int size, int top)
{
    child->m_set = m_set;
    // Set before CopySettings, which leads to ApplySettings, where the parent id helps decide
    // whether the caption shows.
    child->m_record.SetParentId(m_record.Id());
    child->CopySettings(*this);
    if (size > 0)
        child->setGeometry(left, top, size, size);
    child->hide();
    child->setParent(m_inner);
}

// The child's record and bar mode must be set already, as they give the colour and the side. The
// splitter belongs to the inner panel and not to the child, so code that deletes the child has to
// delete the splitter too.
void TXBKFrame::CreateSplitter(TXBKFrame* child)
{
    auto* split = new TXBKSplit(m_inner);
    split->setObjectName("frameSplitter");
    // A bar width of 10 gives limits of 5 and 10, and 5 lies below the size at which SplitterMoved
    // has the child deleted.
    split->SetMintargetlimit(std::uint32_t(BarWidth() / 2));
    split->SetMaxTargetLimit(std::uint32_t(BarWidth()));
    split->resize(m_splitThickness, m_splitThickness);
    PaintSplitter(split, child->m_record.Colour());
    split->SetTargetControl(child, SizedByWidth(child) ? SplitAlign::Left : SplitAlign::Top);
    connect(split, &TWOzSplit::OnBeginSplit, this, [this] { BarDragStart(); });
    connect(split, &TWOzSplit::OnEndSplit, this, [this, s = QPointer<TXBKSplit>(split)] {
        if (s)
            SplitterMoved(s);
    });
    child->m_splitter = split;
}

// A frame with children gets one more in front of them. A leaf becomes the parent of two: the new
// frame with an empty page, and a rest frame that takes over the page shown. Both offer the bar of
// the other axis, so nested splits alternate between rows and columns.
void TXBKFrame::Split(int direction, int size)
{
    m_creating = true;
    m_inner->setGeometry(ClientRectNoBars()); // also before the first resize event
    const std::uint8_t newKind = direction == 0 ? kFrameTop : kFrameLeft;
    const std::uint8_t newMode = direction == 0 ? kBarLeft : kBarTop;
    auto newPage = [](TXBKFrame* frame) { frame->ShowNewPage(); };
    if (HasChildren()) {
        if (SizedByWidth(m_children.front()) != (direction == 1))
            ShowError("?");
        TXBKFrame* child = newChild(newKind, newMode);
        AttachChild(child, 0, size, 0);
        CreateSplitter(child);
        newPage(child);
        child->ApplySettings();
        // Done before the insert, while front() is still the old first child, which now has the
        // new splitter before it.
        if (m_children.front()->m_prevSplitter == nullptr)
            m_children.front()->m_prevSplitter = child->m_splitter;
        m_children.insert(m_children.begin(), child);
        // The old children still have their sizes from before the split, so the shares can add up
        // to more than 100. With two of 200 in 403 pixels and a new one of 100, the length is 397
        // and they get 50, 50 and 25.
        for (TXBKFrame* c : m_children)
            c->StoreSizePercent();
        child->m_record.SetPixels(size);
        ArrangeChildren();
        m_creating = false;
        return;
    }
    // The rest frame is to take over the page view, so a leaf without one is not split. No child
    // has been made at this point.
    if (!m_pageView) {
        ShowError("Errore in creazione cornice, non c'è XBKpage.");
        m_creating = false;
        return;
    }
    // The direction numbers match the bar modes, 0 for the top bar and 1 for the left. From here
    // on the frame offers just the bar that adds children along the axis chosen.
    if (GetBarMode() == kBarBoth) {
        SetBarMode(std::uint8_t(direction));
        m_record.SetKind(direction == 0 ? kFrameLeft : kFrameTop);
    }
    TXBKFrame* first = newChild(newKind, newMode);
    AttachChild(first, 0, size, 0);
    CreateSplitter(first);
    newPage(first);
    // The rest frame lies along the same axis as the new one, as a layout
    // read back gives it.
    // Counted among the children already, so the rest frame gets an id
    // (and a name) of its own.
    m_children = {first};
    TXBKFrame* rest = newChild(direction == 0 ? kFrameRestBelow : kFrameRestRight, newMode);
    AttachChild(rest, 0, 0, 0);
    rest->m_prevSplitter = first->m_splitter;
    rest->m_record.SetSizeKind(kFrameSizeRest);
    // The page shown here moves on into the rest frame.
    rest->m_pageView = m_pageView;
    rest->m_pageNumber = m_pageNumber;
    // Showing frames only, the view holds no page of the document: the page
    // this frame stands for is the one its record names.
    rest->m_record.SetPageNumber(PanelFramesOnly() ? m_record.PageNumber() : m_pageNumber);
    // Qt hides a widget that gets a new parent, hence the show. The pointer here is then cleared,
    // so that one frame alone stores and frees the view.
    m_pageView->setParent(rest->m_inner);
    m_pageView->show();
    m_pageView = nullptr;
    m_pageNumber = kNoFramePage;
    m_children = {first, rest};
    // StoreSizePercent reads the widgets, so they are sized by hand first. With 403 pixels, a new
    // frame of 100 and a splitter of 3, the rest frame gets 300 and the shares are 25 and 75
    // percent.
    if (direction == 0) {
        first->resize(m_inner->width(), size);
        rest->resize(m_inner->width(), std::max(0, m_inner->height() - size - m_splitThickness));
    } else {
        first->resize(size, m_inner->height());
        rest->resize(std::max(0, m_inner->width() - size - m_splitThickness), m_inner->height());
    }
    // The children share by their sizes from now on.
    first->StoreSizePercent();
    rest->StoreSizePercent();
    // The new frame holds its dragged size in pixels, while the rest frame takes what is left.
    first->m_record.SetSizeKind(kFrameSizePixels);
    first->ApplySettings();
    rest->ApplySettings();
    ArrangeChildren();
    // Fits the page view that moved in to the rest frame's own inner panel.
    rest->placeInner();
    m_creating = false;
}

void TXBKFrame::TopBarReleased()
{
    const int height = TopTarget()->height();
    // With bars 10 wide, a drag of 40 pixels makes no frame and one of 41 does.
    if (height > 4 * BarWidth())
        Split(0, height);
    // Emptied for the next drag, since PlaceBars would keep the height left by this one.
    TopTarget()->resize(TopTarget()->width(), 0);
    if (m_set) {
        m_set->SetModified();
        m_set->FrameChanged(this);
    }
    ResumeCaretTimer();
}

// Mirrors TopBarReleased on the other axis: the left target's width is measured, and direction 1
// puts the new frame on the left.
void TXBKFrame::LeftBarReleased()
{
    const int width = LeftTarget()->width();
    if (width > 4 * BarWidth())
        Split(1, width);
    LeftTarget()->resize(0, LeftTarget()->height());
    if (m_set) {
        m_set->SetModified();
        m_set->FrameChanged(this);
    }
    ResumeCaretTimer();
}

// The caret stops blinking during a drag. Whether it was on is kept in this frame, so the same
// frame has to call ResumeCaretTimer afterwards.
void TXBKFrame::BarDragStart()
{
    CaretBlinkTimer* timer = CaretBlinkTimer::Find();
    m_caretWasOn = timer && timer->isActive();
    if (timer)
        timer->stop();
}

// Clearing the flag makes a second call without a new drag do nothing. A read-only frame does not
// start the timer even if it ran before.
void TXBKFrame::ResumeCaretTimer()
{
    CaretBlinkTimer* timer = CaretBlinkTimer::Find();
    if (timer && m_caretWasOn && !PanelReadOnly())
        timer->start();
    m_caretWasOn = false;
}

// Runs on the parent frame, with the child before the splitter as its target. A child still at
// least a bar width in both directions is resized; one dragged smaller is to be deleted, unless
// the frame is read-only outside frames-only mode.
void TXBKFrame::SplitterMoved(TXBKSplit* splitter)
{
    auto* target = qobject_cast<TXBKFrame*>(splitter->TargetControl());
    if (!target)
        return;
    if (target->width() >= BarWidth() && target->height() >= BarWidth()) {
        if (m_set)
            m_set->SetModified();
        if (m_children.empty())
            return;
        TXBKFrame* last = m_children.back();
        const bool byWidth = SizedByWidth(m_children.front());
        // With the last frame 12 wide and 45 and 80 before it, going backwards, 45 is passed over
        // and 80 shrinks to 50. A giver must be over 50, so it stays above 20 itself.
        if ((byWidth ? last->width() : last->height()) < 20) {
            // The last frame got squeezed: the nearest wide one gives room.
            for (auto it = m_children.rbegin() + 1; it != m_children.rend(); ++it) {
                TXBKFrame* c = *it;
                if ((byWidth ? c->width() : c->height()) > 50) {
                    if (byWidth)
                        c->resize(c->width() - 30, c->height());
                    else
                        c->resize(c->width(), c->height() - 30);
                    break;
                }
            }
        }
        // After a drag the widgets are right and the records out of date, so the sizes are read
        // back before ArrangeChildren, which goes by the records.
        for (TXBKFrame* c : m_children)
            c->StoreSizePercent();
        for (TXBKFrame* c : m_children)
            if (c->m_record.SizeKind() == kFrameSizePixels)
                c->m_record.SetPixels(byWidth ? c->width() : c->height());
        ArrangeChildren();
        // The ruler follows the edited box to where the frames put it.
        if (m_set)
            if (auto* box = qobject_cast<TXBKbox*>(m_set->ActiveControl()))
                m_set->DoRulerPosChanged(box);
        ResumeCaretTimer();
    } else if (!PanelReadOnly() || PanelFramesOnly()) {
        // Deleted after the drag, from the event loop.
        PostWindowMessage(this, kDeleteChildMessage, QVariant::fromValue(QPointer<QObject>(target)));
        if (m_set)
            m_set->SetModified();
    }
    if (m_set)
        m_set->FrameChanged(this);
}

// Deleting inside SplitterMoved would free the splitter whose signal is still being handled, so
// the request comes back here as a posted message. The QPointer is null if the child went in the
// meantime, and DeleteChild ignores a frame it does not find in the list.
bool TXBKFrame::event(QEvent* e)
{
    if (const WindowMessageEvent* message = AsWindowMessage(e); message && message->Message() == kDeleteChildMessage) {
        const QPointer<QObject> child = message->WParam().value<QPointer<QObject>>();
        if (auto* frame = qobject_cast<TXBKFrame*>(child.data()))
            DeleteChild(frame);
        return true;
    }
    return TXBKFramePanel::event(e);
}

// With three or more children the others stay and share the space. With two, this frame becomes a
// leaf again and takes over the survivor's page view. The refusals, for a child or a survivor that
// is itself split, come before anything is freed.
void TXBKFrame::DeleteChild(TXBKFrame* child)
{
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        return;
    if (child->HasChildren()) {
        // The child may have been dragged almost shut, so a refusal gives it 60 by 60 to be seen
        // and reached again.
        child->resize(60, 60);
        ShowInfo("E' necessario cancellare prima le cornici figlie!");
        return;
    }
    // Keeping the page: a changed temporary page only when the author says
    // so, a document page always.
    auto keepOrDrop = [this](TXBKFrame* gone) {
        TXBKpage* view = gone->m_pageView;
        if (!view)
            return;
        // A document page starts as kept and a temporary one as dropped. The question is put just
        // for a changed temporary page, and without a document to ask through it stays dropped.
        bool keep = !view->TemporaryPage();
        if (view->TemporaryPage() && view->Modified() && m_set && m_set->LinkedXBKset())
            keep = m_set->LinkedXBKset()->Messages().AskYesNo(
                       "Salvo in lista pagine la cornice cancellata?\nSe salvo, la pagina non andrà persa ma potrà "
                       "essere riutilizzata in un'altra cornice, dentro qualsiasi insieme di cornici, oppure come "
                       "pagina singola.") == kIdYes;
        if (keep)
            view->SaveText();
        else
            view->ForgetText();
    };
    if (m_children.size() == 2) {
        TXBKFrame* survivor = m_children[0] == child ? m_children[1] : m_children[0];
        if (survivor->HasChildren()) {
            child->resize(60, 60);
            ShowInfo("Impossibile cancellare, modificare prima le altre cornici sulla pagina.");
            return;
        }
        m_creating = true;
        keepOrDrop(child);
        // The page is settled already; with the pointer still set, the child's destructor would
        // save or forget it again, perhaps against the answer given. The view is still freed with
        // the child, whose inner panel is its Qt parent.
        child->m_pageView = nullptr;
        // Listed no longer: laying the children out while the bars change
        // must not reach it.
        m_children = {survivor};
        delete child->m_splitter.data();
        delete child;
        survivor->hide();
        m_pageView = survivor->m_pageView;
        m_pageNumber = survivor->m_pageNumber;
        m_record.SetPageNumber(m_pageNumber);
        // Moved out before the survivor is deleted, or Qt would free the view along with the
        // survivor's inner panel.
        if (m_pageView)
            m_pageView->setParent(m_inner);
        // Left set, the survivor's destructor would free the view this frame has just taken over.
        survivor->m_pageView = nullptr;
        m_children.clear();
        // Of two children the first has the splitter, so one of the two splitter deletes gets
        // null, which C++ permits.
        delete survivor->m_splitter.data();
        delete survivor;
        if (m_pageView)
            m_pageView->show();
        // An undivided root can be split either way again; a nested frame keeps the bar mode it
        // had.
        if (IsRoot())
            SetBarMode(kBarBoth);
        placeInner();
        // A layout brought back to one frame is the set's page again.
        if (IsRoot() && m_set && !PanelFramesOnly())
            if (auto* current = dynamic_cast<TXBKtesto*>(m_set->CurrentPageObject());
                current && (!m_pageView || m_pageView->ShownPage() != current)) {
                ShowPage(current);
                m_record.SetPageNumber(m_pageNumber);
            }
        m_creating = false;
        return;
    }
    m_creating = true;
    child->hide();
    keepOrDrop(child);
    child->m_pageView = nullptr;
    // Found out before the erase, after which back() is a different frame.
    const bool wasLast = m_children.back() == child;
    m_children.erase(std::find(m_children.begin(), m_children.end(), child));
    // The splitter lies on this frame's inner panel and would outlive the child. The next
    // sibling's m_prevSplitter is a QPointer and clears itself.
    delete child->m_splitter.data();
    delete child;
    // The new last child needs no splitter after it.
    if (wasLast && !m_children.empty())
        delete m_children.back()->m_splitter.data();
    // The shares come from the present sizes, against a length with one splitter less, and
    // ArrangeChildren then lays the remaining frames out over the whole area.
    for (TXBKFrame* c : m_children)
        c->StoreSizePercent();
    ArrangeChildren();
    m_creating = false;
}

void TXBKFrame::LoadNestedLayout(const FrameNode& node)
{
    RemovePageView();
    // Set before loading, so that the new children copy it and the splitters take the layout's
    // plain bar width, without the editing minimum of 3.
    SetReadOnly(true);
    SetPanelReadOnly(true);
    // LoadFromNode replaces m_record outright, so the copy starts from this frame's own record to
    // carry its remaining settings through.
    FrameNode merged{m_record, node.children};
    const FrameRecord& r = node.record;
    merged.record.SetId(r.Id());
    merged.record.SetKind(r.Kind());
    merged.record.SetHasChildren(r.HasChildren());
    merged.record.SetPageNumber(r.PageNumber());
    merged.record.SetBarWidth(r.BarWidth());
    merged.record.SetSizeKind(r.SizeKind());
    LoadFromNode(merged);
}

// Adds to out without clearing it. A frame split by Split has handed its view on, so its pages
// come from the leaves below, in the order of the children.
void TXBKFrame::CollectFramePages(std::vector<TXBKpage*>& out) const
{
    if (m_pageView)
        out.push_back(m_pageView);
    for (const TXBKFrame* child : m_children)
        child->CollectFramePages(out);
}

FrameNode TXBKFrame::SaveToNode(int mode) const
{
    FrameNode node{m_record, {}};
    // Showing frames only, the views hold no page, and asking them would wipe the numbers the
    // records have.
    if (!PanelFramesOnly()) {
        // Mode 0 goes by the page shown and mode 1 by WorkingPage; a frame without a view gets
        // kNoFramePage in both. Other modes leave the stored number.
        if (mode == 0)
            node.record.SetPageNumber(!m_pageView || m_pageView->TemporaryPage() || !m_pageView->ShownPage()
                                          ? kNoFramePage
                                          : m_pageView->ShownPage()->Index());
        else if (mode == 1)
            node.record.SetPageNumber(m_pageView && m_pageView->WorkingPage() ? m_pageView->WorkingPage()->Index()
                                                                              : kNoFramePage);
    }
    for (const TXBKFrame* child : m_children)
        node.children.push_back(child->SaveToNode(mode));
    return node;
}

void TXBKFrame::LoadFromNode(const FrameNode& node)
{
    for (TXBKFrame* child : m_children) {
        delete child->m_splitter.data();
        delete child;
    }
    m_children.clear();
    m_record = node.record;
    // Kept for LoadPageStep, which looks the page up by this number.
    m_pageNumber = m_record.PageNumber();
    m_splitThickness = PanelReadOnly() ? m_record.BarWidth() : std::max<int>(3, m_record.BarWidth());
    for (const FrameNode& childNode : node.children) {
        const std::uint8_t kind = childNode.record.Kind();
        // Rows offer the left bar, columns the top bar.
        const bool column = kind == kFrameLeft || kind == kFrameLeftOld || kind == kFrameRestRight;
        // The id newChild gives is a passing one: the child's own LoadFromNode puts the stored
        // record in its place.
        TXBKFrame* child = newChild(kind, column ? kBarTop : kBarLeft);
        AttachChild(child, 0, 5, 0);
        child->LoadFromNode(childNode);
        // Set again after the recursion, which has overwritten the parent id AttachChild gave with
        // the stored one.
        child->m_record.SetParentId(m_record.Id());
        m_children.push_back(child);
    }
    // Every child but the last has a splitter after it.
    for (std::size_t i = 0; i + 1 < m_children.size(); ++i)
        CreateSplitter(m_children[i]);
    // Gives each frame the splitter before it, which ApplySettings needs in order to hold it still
    // for a frame that is not resizable.
    for (std::size_t i = 1; i < m_children.size(); ++i)
        m_children[i]->m_prevSplitter = m_children[i - 1]->m_splitter;
    // The children go first and in order, so a later one can still hold the splitter it shares.
    // This frame's own ApplySettings follows and arranges them, now that records and splitters are
    // complete.
    for (TXBKFrame* child : m_children)
        child->ApplySettings();
    ApplySettings();
    placeInner();
}

} // namespace kq
