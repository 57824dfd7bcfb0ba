// The frame set's events, its private messages and the link handler.
#include "editor/qt/TXBKCustomFrameSet.h"

#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKtesto.h"
#include "platform/CaseFold.h"
#include "platform/qt/PostedMessage.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace kq {

namespace {

constexpr int kArrowScroll = 20;
constexpr std::int32_t kHighestPage = 0xFFFFFF;

// Special link states the handler follows on its own.
constexpr std::uint8_t kActionShowTarget = 1;
constexpr std::uint8_t kActionPreviousPage = 4;
constexpr std::uint8_t kActionNextPage = 5;

template <class F>
void ignoringErrors(F f)
{
    // Catches only what derives from std::exception; anything else thrown still reaches the
    // caller.
    try {
        f();
    } catch (const std::exception&) {
        // The set stays usable whatever a handler did.
    }
}

TXBKpage* pageViewOfTXBKCustomFrameSetEvents(QObject* control)
{
    // The walk begins with the control itself, so a page view passed in is its own answer.
    for (QObject* o = control; o; o = o->parent())
        if (auto* page = qobject_cast<TXBKpage*>(o))
            return page;
    return nullptr;
}

// The text box a link came from: the source itself, the box a view stands
// in, or the box of a zone's image.
TXBKbox* sourceBox(QObject* source)
{
    QObject* o = source;
    // Three levels are looked at: the source, its parent and its grandparent. A zone on an image
    // in a box is found at the third; a source nested deeper gives null.
    for (int level = 0; o && level < 3; ++level, o = o->parent())
        if (auto* box = qobject_cast<TXBKbox*>(o))
            return box;
    return nullptr;
}

} // namespace

// --- events

void TXBKCustomFrameSet::SelectionChanged(QWidget* control)
{
    // A null control clears the active one without a signal, so slots of OnSelectionChange get a
    // non-null control.
    m_activeControl = control;
    if (control)
        emit OnSelectionChange(control);
}

void TXBKCustomFrameSet::DoEditStart(QWidget* control)
{
    QWidget* previous = m_activeControl;
    // The box being left loses its selection first. An error there is swallowed so that the new
    // control still becomes active and the signal still goes out.
    if (previous && previous != control)
        if (auto* box = qobject_cast<TXBKbox*>(previous))
            ignoringErrors([&] { box->Deselect(); });
    m_activeControl = control;
    emit OnEditStart(control);
}

void TXBKCustomFrameSet::DoEditStop(QWidget* control)
{
    emit OnEditStop(control);
}

void TXBKCustomFrameSet::DoRulerPosChanged(QWidget* control)
{
    emit OnRulerPosChanged(control);
}

void TXBKCustomFrameSet::SetScrollBox(QWidget* control)
{
    // Naming the same control again keeps its selection.
    if (control == m_scrollBox)
        return;
    if (auto* old = qobject_cast<TXBKbox*>(m_scrollBox.data())) {
        try {
            old->Deselect();
        } catch (const std::exception&) {
            // When the old box cannot be deselected, it is forgotten and the new control is not
            // taken; keyPressEvent then falls back to the main page in a read-only set.
            m_scrollBox = nullptr;
            return;
        }
    }
    // A scroll box is kept in read-only mode alone; while editing it is null and keyPressEvent
    // passes the keys on.
    m_scrollBox = m_readOnly ? control : nullptr;
}

void TXBKCustomFrameSet::DoDropFile(const QStringList& files, QWidget* box)
{
    emit OnDropFile(files, box);
}

void TXBKCustomFrameSet::DoImageFromClip(QWidget* control, TXBKoggetto*& obj)
{
    // The slot gets the address of the caller's pointer and answers by writing to it. Under
    // Wrapper no signal is sent and the pointer keeps its value.
    if (!Wrapper)
        emit OnImageFromClip(control, &obj);
}

void TXBKCustomFrameSet::DoProperties(TXBKoggetto* obj)
{
    emit OnProperties(obj);
}

void TXBKCustomFrameSet::DoAddStyle()
{
    emit OnAddStyle();
}

std::string TXBKCustomFrameSet::DoGetHint(TXBKoggetto* obj)
{
    std::string hint;
    // The slot fills in the local string through its address, so it must be connected directly: a
    // queued slot would run after the string is gone. With no slot the hint stays empty.
    emit OnGetHint(obj, &hint);
    return hint;
}

void TXBKCustomFrameSet::ClickFrame(TXBKFrame* frame)
{
    // Marked before the signal, so a slot already finds the new frame in m_clickedFrame.
    markClickedFrame(frame);
    emit OnClickFrame(frame);
}

void TXBKCustomFrameSet::markClickedFrame(TXBKFrame* frame)
{
    // The old frame is unmarked before the new one is marked. In this order a second click on the
    // same frame leaves it dark, and a null frame just removes the mark.
    if (TXBKFrame* previous = m_clickedFrame) {
        QPalette p = previous->InnerPanel()->palette();
        p.setColor(QPalette::Window, palette().color(QPalette::Button));
        previous->InnerPanel()->setPalette(p);
    }
    m_clickedFrame = frame;
    if (frame) {
        QPalette p = frame->InnerPanel()->palette();
        p.setColor(QPalette::Window, palette().color(QPalette::Dark));
        frame->InnerPanel()->setPalette(p);
    }
}

void TXBKCustomFrameSet::FrameChanged(TXBKFrame* frame)
{
    emit OnFrameSetChanged(frame);
}

void TXBKCustomFrameSet::keyPressEvent(QKeyEvent* e)
{
    // The view to scroll is the page around the scroll box. Without one, a read-only set uses its
    // main page, and an editable set leaves the key to QFrame.
    auto* box = qobject_cast<TXBKbox*>(m_scrollBox.data());
    TXBKpage* view = box ? pageViewOfTXBKCustomFrameSetEvents(box) : nullptr;
    // A page just shown scrolls the main page until a box is clicked.
    if (!view && m_readOnly)
        view = MainPageView();
    if (!view) {
        QFrame::keyPressEvent(e);
        return;
    }
    // QScrollBar limits setValue to its range, so the steps below need no checks: from value 10
    // with minimum 0, Key_Up asks for -10 and gets 0.
    QScrollBar* horizontal = view->horizontalScrollBar();
    QScrollBar* vertical = view->verticalScrollBar();
    switch (e->key()) {
    case Qt::Key_Left: horizontal->setValue(horizontal->value() - kArrowScroll); break;
    case Qt::Key_Right: horizontal->setValue(horizontal->value() + kArrowScroll); break;
    case Qt::Key_Up: vertical->setValue(vertical->value() - kArrowScroll); break;
    case Qt::Key_Down: vertical->setValue(vertical->value() + kArrowScroll); break;
    case Qt::Key_PageUp: vertical->setValue(vertical->value() - vertical->pageStep()); break;
    case Qt::Key_PageDown: vertical->setValue(vertical->value() + vertical->pageStep()); break;
    case Qt::Key_Home: vertical->setValue(vertical->minimum()); break;
    case Qt::Key_End: vertical->setValue(vertical->maximum()); break;
    default: QFrame::keyPressEvent(e); return;
    }
    e->accept();
}

// --- link messages

void TXBKCustomFrameSet::PostLink(QObject* source, TXBKoggetto* obj)
{
    LinkTarget target;
    if (obj) {
        // The message carries a reference rather than the object's pointer, since the object may
        // be gone on delivery. Document and generation let resolveTarget turn down a link posted
        // before either changed.
        target.document = obj->Set();
        target.generation = m_generation;
        // A registered object is named by its document-wide reference. The other two cases set
        // local, which makes resolveTarget look in the page around the source.
        if (obj->Registered()) {
            target.ref = obj->GetRef();
        } else if (obj->LocalRef() != kNoRef) {
            target.ref = obj->LocalRef();
            target.local = true;
        } else if (auto* embedded = dynamic_cast<EmbeddedObject*>(obj->View()); embedded && embedded->InlineIndex() >= 0) {
            // An object placed in the shown page (a window command run at
            // show) has no reference of its own: its view's index names it.
            target.ref = MakeInlineRef(embedded->InlineIndex());
            target.local = true;
        }
    }
    // The QPointer turns null if the source is destroyed while the message waits.
    PostWindowMessage(this, kMsgDoLink, QVariant::fromValue(target), QVariant::fromValue(QPointer<QObject>(source)));
}

void TXBKCustomFrameSet::PostGoToPage(std::int32_t n)
{
    // A page's reference is its number.
    LinkTarget target {n, false, m_document, m_generation};
    // The kind of source matters to msgDoLink: a box makes this an ordinary link, with history and
    // jump, while the set itself as source skips both.
    QObject* source = qobject_cast<TXBKbox*>(m_activeControl.data());
    if (!source)
        source = this;
    PostWindowMessage(this, kMsgDoLink, QVariant::fromValue(target), QVariant::fromValue(QPointer<QObject>(source)));
}

TXBKoggetto* TXBKCustomFrameSet::resolveTarget(const LinkTarget& target, QObject* source) const
{
    if (target.ref == kNoRef || !m_document || target.document != m_document || target.generation != m_generation)
        return nullptr;
    TXBKoggetto* obj = nullptr;
    if (target.local) {
        // A local reference means something only within its page. If the source has gone or stands
        // in no page view, view is null and the link resolves to nothing.
        TXBKpage* view = pageViewOfTXBKCustomFrameSetEvents(source);
        if (IsInlineRef(target.ref)) {
            EmbeddedObject* embedded = view ? view->ObjectOfControl(RefIndex(target.ref)) : nullptr;
            obj = embedded ? embedded->Object() : nullptr;
        } else {
            TXBKtesto* page = view ? view->WorkingPage() : nullptr;
            obj = page ? page->ResolveRef(target.ref) : nullptr;
        }
    } else {
        obj = m_document->ObjectByRef(target.ref);
    }
    // A reference can outlive its object, so a freed slot or an object of another document counts
    // as no target.
    return obj && !obj->IsFree() && obj->Set() == m_document ? obj : nullptr;
}

bool TXBKCustomFrameSet::event(QEvent* e)
{
    const WindowMessageEvent* message = AsWindowMessage(e);
    if (!message)
        return QFrame::event(e);
    switch (message->Message()) {
    case kMsgFrameSetIgnored:
        return true;
    case kMsgRulerPosChanged:
        // If the control died while the message waited, the slot gets null.
        emit OnRulerPosChanged(message->LParam().value<QPointer<QObject>>().data());
        return true;
    case kMsgGoToPage:
        msgGoToPage(message->WParam().toInt());
        return true;
    case kMsgDoLink:
        msgDoLink(*message);
        return true;
    default:
        return QFrame::event(e);
    }
}

void TXBKCustomFrameSet::msgGoToPage(int n)
{
    // The number -1 shows the current page again. It is worked out before Clear, so nothing Clear
    // does can alter it.
    const int page = n == -1 ? m_mainPage : n;
    Clear();
    SetMainPageNumber(page);
}

void TXBKCustomFrameSet::msgDoLink(const WindowMessageEvent& message)
{
    // Both are dropped before the target is looked up, so they are gone even when the link leads
    // nowhere.
    m_activeControl = nullptr;
    m_scrollBox = nullptr;
    const QPointer<QObject> source = message.LParam().value<QPointer<QObject>>();
    TXBKoggetto* obj = resolveTarget(message.WParam().value<LinkTarget>(), source.data());
    if (!obj)
        return;
    const bool fromSet = qobject_cast<TXBKCustomFrameSet*>(source.data()) != nullptr;
    ignoringErrors([&] {
        if (obj->Kind() == testoHtml && !fromSet) {
            // The page being left is recorded before SetMainPageNumber moves on. With KeepHistory
            // but no m_autoJump it is recorded and the page stays, leaving the move to slots of
            // OnDoLink.
            if (m_autoJump || KeepHistory) {
                if (!NoHistory)
                    m_history.push_back(m_mainPage);
                if (m_autoJump)
                    SetMainPageNumber(obj->Index());
            }
        } else if (obj->Kind() == speclink && m_autoJump && !fromSet) {
            TXBKbox* box = sourceBox(source.data());
            TXBKpage* view = box ? pageViewOfTXBKCustomFrameSetEvents(box) : nullptr;
            TXBKtesto* page = view ? view->WorkingPage() : nullptr;
            // Stays -1 for an unhandled state, a missing page or a target that is not a page; the
            // range test below then leaves the current page and history alone.
            std::int32_t n = -1;
            if (page) {
                switch (obj->State()) {
                case kActionShowTarget: {
                    const TXBKoggetto* target = page->ResolveRef(std::as_const(*obj).Record().SpecialLink().Target());
                    n = target && target->Kind() == testoHtml ? target->Index() : -1;
                    break;
                }
                case kActionPreviousPage: n = page->PrevPageIndex(); break;
                case kActionNextPage: n = page->NextPageIndex(); break;
                default: break;
                }
            }
            if (n >= 1 && n <= kHighestPage) {
                if (!NoHistory)
                    m_history.push_back(m_mainPage);
                SetMainPageNumber(n);
                // The special link lived in the page left behind.
                obj = CurrentPageObject();
            }
        }
        // After a special link has jumped, this is the page now shown, possibly null, so its
        // onclick is read instead of the link's. Lower-casing lets "Print(1)" match as well.
        if (obj) {
            const std::string onclick = toLower1252(obj->GetHtmlAttr("onclick"));
            if (onclick.find("print(1)") != std::string::npos)
                PrintPage(true);
        }
    });
    // Guarded apart from the jump: a std::exception there does not keep the signal from going out,
    // and one from a slot does not keep SlideJumpPending from being reset.
    ignoringErrors([&] { emit OnDoLink(source.data(), obj); });
    SlideJumpPending = false;
}

} // namespace kq
