// Dragging the selection from one text box to another (or within one) and
// files dropped from the desktop. The selection's drag runs inside the
// program: the source box keeps the mouse and asks the box under the
// pointer, so a drag with the right button works like one with the left.
#include "editor/qt/TXBKbox.h"

#include "editor/DocumentUndo.h"
#include "editor/SelectionStream.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKcursor.h"
#include "model/TXBKset.h"
#include "platform/qt/PostedMessage.h"

#include <QApplication>
#include <QChildEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace kq {

namespace {

// Width of the band along the page's edges where a drag scrolls it.
constexpr int kScrollBand = 30;
const std::string kDropCaption = "Inserimento tramite trascina selezione";

// Between its cells or on its border a table is no drop target; the cell
// next to the point is, as the drop caret shown there says.
TXBKbox* nearestCell(TXBKbox& table, const QPoint& global)
{
    const QPoint p = table.mapFromGlobal(global);
    TXBKbox* nearest = &table;
    int best = std::numeric_limits<int>::max();
    for (TXBKbox* cell : table.findChildren<TXBKbox*>(Qt::FindDirectChildrenOnly)) {
        if (!cell->IsTableCell() || !cell->isVisible())
            continue;
        const QRect r = cell->geometry();
        const int dx = std::max({r.left() - p.x(), 0, p.x() - r.right()});
        const int dy = std::max({r.top() - p.y(), 0, p.y() - r.bottom()});
        if (dx + dy < best) {
            best = dx + dy;
            nearest = cell;
        }
    }
    return nearest;
}

// Whether the source's selection holds the control the target box sits in
// (a cell of a table selected with the text): a move would free the target.
bool selectionHoldsBox(const TXBKbox& source, const QWidget* target)
{
    if (!source.Selection().selectionActive)
        return false;
    const QWidget* control = target;
    while (control && control->parentWidget() != &source)
        control = control->parentWidget();
    const auto* object = dynamic_cast<const EmbeddedObject*>(control);
    if (!object)
        return false;
    const TXBKPos at = source.LocateObject(control, object);
    return at.paragraph >= 0 && !at.Before(source.GetSelStart()) && at.Before(source.GetSelEnd());
}

} // namespace

TXBKbox* TXBKbox::BoxAtScreen(const QPoint& global)
{
    for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget())
        if (auto* box = qobject_cast<TXBKbox*>(w))
            return box->IsTableView() ? nearestCell(*box, global) : box;
    return nullptr;
}

void TXBKbox::childEvent(QChildEvent* e)
{
    TDragCustomControl::childEvent(e);
    // A view made with the box as parent is typed only once polished.
    auto* view = qobject_cast<TMyyVisual*>(e->child());
    if (!view)
        return;
    if (e->added() || e->polished())
        connect(view, &TMyyVisual::DragRequested, this, &TXBKbox::BeginDrag, Qt::UniqueConnection);
    else if (e->removed())
        disconnect(view, &TMyyVisual::DragRequested, this, &TXBKbox::BeginDrag);
}

void TXBKbox::BeginDrag(bool immediate)
{
    if (m_input.dragging || m_input.dragArmed || !m_selection.selectionActive || ReadOnly() || Inactive() ||
        Locked())
        return;
    // Views drag with the left or the middle button.
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    m_input.dragButton = (buttons & Qt::MiddleButton) && !(buttons & Qt::LeftButton) ? Qt::MiddleButton
                                                                                      : Qt::LeftButton;
    m_input.dragModifiers = QGuiApplication::keyboardModifiers();
    m_input.dragPending = false;
    m_mousePressed = false;
    if (immediate)
        m_input.dragging = true;
    else
        m_input.dragArmed = true;
    grabMouse();
}

void TXBKbox::EndDrag(bool dropped, const QPoint& global)
{
    if (m_input.dragArmed) {
        m_input.dragArmed = false;
        releaseMouse();
    }
    if (!m_input.dragging)
        return;
    m_input.dragging = false;
    m_input.dragPending = false;
    releaseMouse();
    unsetCursor();
    QPointer<TXBKbox> last = m_input.lastTarget;
    m_input.lastTarget = nullptr;
    if (last && last != this)
        last->Cursor().SetActive(false);
    DropCursor().SetActive(false);
    if (!dropped)
        return;
    if (TXBKbox* target = BoxAtScreen(global)) {
        const QPoint at = target->mapFromGlobal(global);
        if (target->DragOver(this, at.x(), at.y()))
            target->DragDrop(this, at.x(), at.y());
    }
}

bool TXBKbox::DragOver(TXBKbox* source, int x, int y)
{
    if (m_input.inDragOver || !source || source->IsTableView() || IsTableView())
        return false;
    // Nothing can be dropped where nothing can be edited.
    if (ReadOnly() || Inactive() || Locked())
        return false;
    m_input.inDragOver = true;
    const struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset {m_input.inDragOver};
    TXBKPos hit = DropHit(kHitEditableDrag, x, y);
    if (source->m_input.lastTarget != this) {
        if (TXBKbox* previous = source->m_input.lastTarget; previous && previous != source)
            previous->Cursor().SetActive(false);
        source->m_input.lastTarget = this;
        Cursor().SetActive(false);
    }
    if (hit.paragraph < 0)
        return true;
    TXBKcursor& caret = source == this ? DropCursor() : Cursor();
    caret.StorePosition(hit);
    DragScroll(x, y);
    hit = DropHit(kHitEditableDrag, x, y);
    if (hit.paragraph < 0)
        return true;
    caret.MoveTo(hit);
    caret.SetActive(true);
    if (source == this && m_selection.selectionActive && InSelection(hit)) {
        caret.SetActive(false);
        return false;
    }
    return true;
}

TXBKPos TXBKbox::DropHit(int mode, int x, int y) const
{
    const TXBKPos hit = PositionAtPoint(mode, x, y);
    if (hit.paragraph >= 0 || !IsTableCell())
        return hit;
    // A cell is as tall as its row and has margins: a point in it off its
    // lines takes the nearest line, as the whole cell shows the drop.
    const std::int32_t first = HeaderCount;
    const std::int32_t last = LastEditableParagraph();
    if (first < 0 || last < first || size_t(last) >= m_paragraphs.size())
        return hit;
    const std::int32_t top = m_paragraphs[size_t(first)]->top;
    const std::int32_t bottom = m_paragraphs[size_t(last)]->bottom;
    const TXBKPos near = PositionAtPoint(mode, x, std::clamp(y, top, bottom));
    // Above a first line that starts lower than its paragraph: that line.
    return near.paragraph >= 0 || y > bottom ? near : PositionAtPoint(mode, x, m_paragraphs[size_t(first)]->bottom);
}

void TXBKbox::DragScroll(int x, int y)
{
    if (!m_page || !m_page->View())
        return;
    const QPoint inContent = mapTo(m_page->View(), QPoint(x, y));
    const QPoint p(inContent.x() - m_page->HorzPos(), inContent.y() - m_page->VertPos());
    const QSize client = m_page->ClientSize();
    const QRect inner = QRect(QPoint(0, 0), client).adjusted(kScrollBand, kScrollBand, -kScrollBand, -kScrollBand);
    if (!QRect(QPoint(0, 0), client).contains(p) || inner.contains(p))
        return;
    if (p.y() < inner.top())
        m_page->SetVertPos(m_page->VertPos() - (inner.top() - p.y()) / 2);
    else if (p.y() > inner.bottom())
        m_page->SetVertPos(m_page->VertPos() + (p.y() - inner.bottom()) / 2);
    if (p.x() < inner.left())
        m_page->SetHorzPos(m_page->HorzPos() - (inner.left() - p.x()) / 2);
    else if (p.x() > inner.right())
        m_page->SetHorzPos(m_page->HorzPos() + (p.x() - inner.right()) / 2);
}

void TXBKbox::DragDrop(TXBKbox* source, int x, int y)
{
    if (!source || ReadOnly() || Inactive() || Locked())
        return;
    const TXBKPos hit = DropHit(kHitEditableDrop, x, y);
    if (hit.paragraph < 0)
        return;
    m_input.dropPos = hit;
    m_input.dragSource = source;
    if (source->m_input.dragging) {
        source->m_input.dragging = false;
        source->releaseMouse();
        source->unsetCursor();
    }
    const Qt::KeyboardModifiers modifiers = source->m_input.dragModifiers;
    const Qt::MouseButton button = source->m_input.dragButton;
    if (source == this) {
        if (m_selection.selectionActive && InSelection(hit))
            return;
        DropCursor().SetActive(false);
    } else {
        // Dropped into what it drags: as on the selection, nothing happens.
        if (selectionHoldsBox(*source, this))
            return;
        Deselect();
        m_selection.caret = hit;
        Cursor().StorePosition(hit);
    }
    if (button != Qt::RightButton) {
        if (modifiers & Qt::ControlModifier)
            DropCopy(source);
        else
            DropMove(source);
        return;
    }
    FrameSetEvents* fs = GetFrameSet();
    QMenu* menu = fs ? fs->BoxPopup(BoxPopupKind::Drop) : nullptr;
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    QPointer<TXBKbox> self(this);
    QPointer<TXBKbox> from(source);
    QAction* chosen = menu->exec(mapToGlobal(QPoint(x, y)));
    if (!chosen || !self || !from)
        return;
    const qsizetype index = actions.indexOf(chosen);
    if (index == 0)
        DropMove(source);
    else if (index == 1)
        DropCopy(source);
}

void TXBKbox::DropMove(TXBKbox* source)
{
    dropStream(source, true);
}

void TXBKbox::DropCopy(TXBKbox* source)
{
    dropStream(source, false);
}

void TXBKbox::dropStream(TXBKbox* source, bool move)
{
    if (!source || !source->m_selection.selectionActive || ReadOnly())
        return;
    TXBKPos drop = m_input.dropPos;
    if (source != this) {
        TXBKPos at = drop;
        const TXBKparag* p = ParagraphAt(at);
        if (!p || p->IsTableParagraph())
            return;
    }
    // Within a document the stream names the document's objects; across
    // documents it carries them, styles and pictures included.
    const bool sameDocument = source->Document() == Document();
    std::vector<std::uint8_t> stream;
    if (!source->SaveSelection(stream, sameDocument ? kSaveSameDocument : kSaveComplete).written)
        return;
    // A move deletes and inserts: one step undoes both.
    std::optional<UndoStepGroup> step;
    if (move && sameDocument && Document())
        step.emplace(DocumentUndo::Of(*Document()).List(), kDropCaption);
    if (source == this) {
        if (move) {
            const TXBKPos a = GetSelStart();
            const TXBKPos b = GetSelEnd();
            const auto before = std::int32_t(m_paragraphs.size());
            m_textAttributes.DeleteSelection();
            m_textAttributes.EndRuns();
            // What the deletion really removed: a kept table paragraph
            // leaves one break.
            const std::int32_t removed = before - std::int32_t(m_paragraphs.size());
            const bool joined = removed == b.paragraph - a.paragraph;
            if (!drop.Before(b)) {
                if (drop.paragraph == b.paragraph && joined)
                    drop.character -= b.character - a.character;
                drop.paragraph -= removed;
            }
            drop.paragraph = std::max(drop.paragraph, 0);
            drop.character = std::max(drop.character, 0);
        } else {
            Deselect();
        }
        drop = ResolvePosition(drop);
        SetSelection(drop, drop);
        m_selection.caret = drop;
        Cursor().StorePosition(drop);
        keepCaretInView();
        PasteStream(stream, kDropCaption, false);
    } else {
        if (move) {
            source->m_textAttributes.DeleteSelection();
            source->m_textAttributes.EndRuns();
            source->m_selection.caretVisible = false;
            source->Cursor().SetActive(false);
            source->SetModified();
        } else {
            source->HideSelection();
        }
        drop = ResolvePosition(drop);
        SetSelection(drop, drop);
        PasteStream(stream, kDropCaption, false);
        if (IsTableCell())
            PostWindowMessage(this, kMsgCellChanged, 1);
        else if (focusPolicy() != Qt::NoFocus)
            setFocus(Qt::OtherFocusReason);
    }
    SetModified();
    if (FrameSetEvents* fs = GetFrameSet())
        fs->SelectionChanged(this);
}

// --- files from the desktop

void TXBKbox::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TXBKbox::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        e->ignore();
}

QStringList TXBKbox::DroppedFiles(const QMimeData& data)
{
    QStringList files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

void TXBKbox::dropEvent(QDropEvent* e)
{
    e->acceptProposedAction();
    DropFiles(DroppedFiles(*e->mimeData()), e->position().toPoint());
}

void TXBKbox::DropFiles(const QStringList& files, const QPoint& at)
{
    FrameSetEvents* fs = GetFrameSet();
    if (!fs || fs->WrapperMode() || files.isEmpty())
        return;
    if (ReadOnly() || Inactive()) {
        if (files.front().toLower().endsWith(QStringLiteral(".xbk")))
            fs->DoDropFile(files, nullptr);
        return;
    }
    const TXBKPos hit = PositionAtPoint(kHitEditable, at.x(), at.y());
    HideSelection();
    if (hit.paragraph >= 0) {
        SetSelection(hit, hit);
        m_selection.caret = hit;
        Cursor().MoveTo(hit);
    }
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::OtherFocusReason);
    fs->DoDropFile(files, this);
}

} // namespace kq
