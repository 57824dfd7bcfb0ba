/*
 * Turns mouse and key input on a link zone into requests to its image, its handle group and its
 * frame set. A press arms, a move beyond the threshold starts a drag with one undo step on the
 * image, and the release ends it; a double click makes the next release do nothing but clear its
 * flag. Read-only zones are not armed and follow their link on a left click instead. The image
 * records undo and keeps the order of the zones, while the frame set hears of selection changes
 * and receives the links to open.
 */
#include "editor/qt/TMyyZona.h"
#include "components/qt/HintText.h"
#include "editor/qt/PopupFor.h"

#include "editor/qt/TMyyImage.h"
#include "editor/qt/TOzClipboard.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKtesto.h"
#include "platform/qt/PostedMessage.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdlib>

namespace kq {

namespace {

// A press starts moving the zone once the mouse went this far on one axis.
constexpr int kMoveThreshold = 4;

// The cursors by the program's numbers: 2 the link hand, 6 a selected zone,
// 8 an unselected one, crSize while moving.
const QCursor& linkCursor()
{
    // Built on first use, because a QCursor needs the running QGuiApplication and a
    // namespace-scope object would be constructed before it.
    static const QCursor cursor(Qt::PointingHandCursor);
    return cursor;
}
const QCursor& selectedCursor()
{
    static const QCursor cursor(Qt::OpenHandCursor);
    return cursor;
}
const QCursor& zoneCursor()
{
    static const QCursor cursor(Qt::OpenHandCursor);
    return cursor;
}
const QCursor& movingCursor()
{
    static const QCursor cursor(Qt::SizeAllCursor);
    return cursor;
}

} // namespace

TMyyZona::TMyyZona(TMyyImage* image) : TDragCustomControl(image)
{
    resize(kNewZoneSize, kNewZoneSize);
    setCursor(linkCursor());
    HideOnMove = true;
    // Selected while it has the focus: an editable zone takes it.
    setFocusPolicy(Qt::ClickFocus);
}

TMyyImage* TMyyZona::Image() const
{
    return qobject_cast<TMyyImage*>(parentWidget());
}

TXBKCustomFrameSet* TMyyZona::frameSet()
{
    // Null when the zone's frame set is some other FrameSetEvents, so callers test the result.
    return dynamic_cast<TXBKCustomFrameSet*>(GetFrameSet());
}

ZoneRecord TMyyZona::GetZoneRecord() const
{
    ZoneRecord record;
    record.link = 0;
    // The local reference wins; GetRef() is asked only when the object has none. A zone without a
    // link is written as 0, the reference SetLinkObject falls back to.
    if (m_linkObject)
        record.link = m_linkObject->LocalRef() != kNoRef ? m_linkObject->LocalRef() : m_linkObject->GetRef();
    record.reserved = 0;
    record.left = std::int16_t(x());
    record.top = std::int16_t(y());
    record.width = std::int16_t(width());
    record.height = std::int16_t(height());
    return record;
}

void TMyyZona::SetZoneRecord(const ZoneRecord& record)
{
    TMyyImage* image = Image();
    TXBKtesto* page = image ? GetOwnerPageText(image) : nullptr;
    // Without a page the reference cannot be resolved, so neither the link nor the bounds change.
    if (!page)
        return;
    SetLinkObject(page->ResolveRef(record.link));
    SetBounds(record.left, record.top, record.width, record.height);
}

void TMyyZona::SetLinkObject(TXBKoggetto* object)
{
    // The pointer is stored even when no page shows the image; only the fallback link and the hint
    // need the page.
    m_linkObject = object;
    TMyyImage* image = Image();
    TXBKtesto* page = image ? GetOwnerPageText(image) : nullptr;
    if (!page)
        return;
    if (!m_linkObject) {
        setHint({});
        // A reference that names nothing stands for the first page.
        m_linkObject = page->ResolveRef(0);
    }
    if (m_linkObject) {
        m_linkObject->IsContainedIn(page);
        setHint(m_linkObject->GetHint());
    }
}

void TMyyZona::setHint(std::string hint)
{
    m_hint = std::move(hint);
    ApplyHint(*this, ScreenText(m_hint));
}

// --- order

void TMyyZona::moveInList(bool front)
{
    TMyyImage* image = Image();
    // Only the zone with the focus is reordered, and the undo step is recorded before the image's
    // list changes. The handles and the widget stacking are then brought into line with that list.
    if (!image || !hasFocus())
        return;
    image->RecordUndo(front ? "Poni zona in primo piano" : "Poni zona in secondo piano");
    image->MoveZoneInList(this, front);
    if (front) {
        HandleGroup()->BringToFront();
        raise();
    } else {
        HandleGroup()->SendToBack();
        lower();
    }
    if (FrameSetEvents* fs = GetFrameSet())
        fs->SelectionChanged(this);
}

void TMyyZona::MoveToFront()
{
    moveInList(true);
}

void TMyyZona::MoveToBack()
{
    moveInList(false);
}

// --- links

void TMyyZona::FollowLink()
{
    if (!parentWidget() || !m_linkObject)
        return;
    if (TXBKCustomFrameSet* fs = frameSet())
        fs->PostLink(this, m_linkObject);
}

// --- states

void TMyyZona::SetSelected(bool value)
{
    // An unchanged value returns early, which also leaves the current cursor alone.
    if (value == Selected())
        return;
    TDragCustomControl::SetSelected(value);
    setCursor(value ? selectedCursor() : zoneCursor());
}

void TMyyZona::SetReadOnly(bool value)
{
    TDragCustomControl::SetReadOnly(value);
    // Focus is what selects a zone, so a read-only one must not get it from a click.
    setFocusPolicy(value ? Qt::NoFocus : Qt::ClickFocus);
    setCursor(value ? linkCursor() : zoneCursor());
}

void TMyyZona::Activate()
{
    TDragCustomControl::Activate();
    if (Selected())
        if (FrameSetEvents* fs = GetFrameSet())
            fs->SelectionChanged(this);
}

void TMyyZona::BeginResize()
{
    // A move has already recorded its own undo step in mouseMoveEvent; without this test resizing
    // callbacks during the move could add a second one.
    if (!m_moving)
        if (TMyyImage* image = Image())
            image->RecordUndo("Dimensiona zona cliccabile");
}

void TMyyZona::EndResize()
{
    if (Selected())
        if (FrameSetEvents* fs = GetFrameSet())
            fs->SelectionChanged(this);
    takeFocus();
}

void TMyyZona::takeFocus()
{
    // Does nothing when the focus is already here, so calling it after every gesture is harmless
    // to the selection.
    if (!ReadOnly() && !Inactive() && isVisible() && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

// --- clipboard

void TMyyZona::DeleteFromImage()
{
    if (TMyyImage* image = Image())
        image->DeleteZone(std::int32_t(image->Zones().indexOf(this)));
}

bool TMyyZona::PasteIntoImage()
{
    TMyyImage* image = Image();
    return image && image->PasteFromClipboard();
}

void TMyyZona::CopyToClipboard()
{
    // With no zone selected the copy is passed on to the whole image. A selected zone puts only
    // its own record, link reference and rectangle, on the clipboard.
    if (!Selected()) {
        if (TMyyImage* image = Image())
            image->CopyToClipboard();
        return;
    }
    TOzClipboard::Writer writer(OzClipboard());
    writer.SetStream(ClipFormat::Zone, ZoneClipBytes(GetZoneRecord()));
    writer.Commit();
    if (FrameSetEvents* fs = GetFrameSet())
        fs->SelectionChanged(this);
}

// --- mouse and keys

void TMyyZona::mousePressEvent(QMouseEvent* e)
{
    // The image under the zone never sees its clicks.
    e->accept();
    if (m_swallowRelease)
        return;
    m_hintSet = false;
    // Noted before the read-only return below, since the release needs it to recognise the click
    // that follows a link.
    m_leftPressed = e->button() == Qt::LeftButton;
    if (e->button() == Qt::RightButton || ReadOnly())
        return;
    takeFocus();
    m_armed = true;
    m_pressPoint = e->position().toPoint();
}

void TMyyZona::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    const QPoint p = e->position().toPoint();
    // Either axis is enough: from a press at (10, 10), a move to (14, 14) is still a click, while
    // (15, 10) starts the drag.
    if (m_armed && (std::abs(p.x() - m_pressPoint.x()) > kMoveThreshold
                    || std::abs(p.y() - m_pressPoint.y()) > kMoveThreshold)) {
        m_armed = false;
        // Set before the handles start dragging, because BeginResize looks at it. The grab point
        // is the present position, not the press, so the zone does not jump by the threshold
        // distance.
        m_moving = true;
        m_grabPoint = p;
        HandleGroup()->SetDragging(true);
        if (TMyyImage* image = Image())
            image->RecordUndo("Muovi zona cliccabile");
        setCursor(movingCursor());
    }
    if (m_moving) {
        // The pointer is in zone coordinates and x() turns it into the image's. With the zone at x
        // 40, grabbed at 10 and the pointer now at 17, the new left is 17 + 40 - 10 = 47.
        HandleGroup()->SetBounds(p.x() + x() - m_grabPoint.x(), p.y() + y() - m_grabPoint.y(), width(), height());
    } else if (!m_hintSet && m_linkObject) {
        // Read again on the first plain move after a press or release, so a hint changed in the
        // linked object shows up.
        setHint(m_linkObject->GetHint());
        m_hintSet = true;
    }
}

void TMyyZona::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    m_hintSet = false;
    // A click needs both press and release of the left button, the latter inside the zone; it is
    // worked out before m_leftPressed is cleared.
    const bool click = m_leftPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_leftPressed = false;
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    const bool moved = m_moving;
    if (moved) {
        HandleGroup()->SetDragging(false);
        setCursor(selectedCursor());
    }
    const bool editable = !ReadOnly() && !Inactive();
    // A read-only page (the reader's) shows its own zone menu too.
    if (e->button() == Qt::RightButton && (editable || ReadOnly())) {
        if (m_popup) {
            if (FrameSetEvents* fs = GetFrameSet())
                fs->SelectionChanged(this);
            PopupFor(*m_popup, this, mapToGlobal(e->position().toPoint()));
        }
        if (editable)
            takeFocus();
    } else if (click && ReadOnly()) {
        FollowLink();
    }
    // After a move this report is left out; the focus and the handles are settled below instead.
    if (Selected() && !moved)
        if (FrameSetEvents* fs = GetFrameSet())
            fs->SelectionChanged(this);
    if (moved) {
        takeFocus();
        // One more empty drag puts the handles around the new place.
        HandleGroup()->SetDragging(true);
        HandleGroup()->SetDragging(false);
        // Cleared only after the empty drag, so that drag cannot record a resize step either.
        m_moving = false;
    }
    m_armed = false;
}

void TMyyZona::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    // The release ending the double click must not report the selection again or open a menu. In
    // an editable zone the double click is the only mouse gesture that follows the link.
    m_swallowRelease = true;
    FollowLink();
}

void TMyyZona::keyPressEvent(QKeyEvent* e)
{
    // The zone keeps every key; Delete removes it once the key is handled.
    e->accept();
    // The keypad modifier is not in the mask, so Delete on the numeric keypad counts too.
    const bool plain = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (e->key() == Qt::Key_Delete && plain)
        if (TMyyImage* image = Image())
            PostWindowMessage(image, kMsgDeleteZone, QVariant::fromValue(QPointer<QObject>(this)), 0);
}

} // namespace kq
