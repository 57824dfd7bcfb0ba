// The text box: construction, services, the update lock, queries, focus and
// the editing states. Layout is in TXBKboxLayout.cpp, the selection in
// TXBKboxSelection.cpp.
#include "editor/qt/TXBKbox.h"

#include "editor/qt/QtTextMeasurer.h"
#include "editor/qt/TXBKcursor.h"
#include "model/TXBKoggetto.h"

#include <QApplication>
#include <QPointer>

#include <exception>

namespace kq {

TXBKbox::TXBKbox(QWidget* parent, Anchoring anchoring)
    : TDragCustomControl(parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Hovering over links changes the cursor and the hint.
    setMouseTracking(true);
    // Text is anchored at the top left: growing repaints only the new part.
    if (anchoring == Anchoring::TopLeft)
        setAttribute(Qt::WA_StaticContents);
    // The callback captures this, which holds because the store is a member and goes with the box.
    m_paragraphs.SetFinisher([this] { FinishReading(); });
}

TXBKbox::~TXBKbox()
{
    // The page is told first, while the paragraphs still exist. An index of -1 means the box was
    // never registered, so there is nothing to clear.
    if (m_page) {
        m_page->StopSpellTimer();
        if (m_controlIndex >= 0)
            m_page->ClearControl(m_controlIndex);
    }
    // An unread tail is dropped, not read.
    m_paragraphs.TakeTail();
    // Last first, as the views of later paragraphs may lie over earlier ones.
    while (!m_paragraphs.empty())
        m_paragraphs.pop_back();
}

void TXBKbox::SetTextServices(const BoxTextServices& services)
{
    // The pointers are borrowed and must stay valid while the box uses them. One left null makes
    // its getter fall back to an object the box owns.
    m_services = services;
}

// A non-null table is what makes IsTableCell true. It switches off page scrolling and page width
// here, and leaves the layout width to the table.
void TXBKbox::SetOwnerTable(CellTable* table, TXBKoggetto* tableObject)
{
    m_ownerTable = table;
    m_tableObject = tableObject;
}

std::int32_t TXBKbox::UndoIndex()
{
    // Without a page the index stays -1 and the next call tries again. One given by SetUndoIndex
    // is returned as it is.
    if (m_controlIndex < 0 && m_page)
        m_controlIndex = m_page->RegisterControl(this);
    return m_controlIndex;
}

void TXBKbox::SetParagraphs(Paragraphs paragraphs)
{
    HostUpdateLock lock(*this);
    m_tableSizes.Forget();
    m_paragraphs.TakeTail();
    // ReadSoFar reaches the list without asking for the whole text. The old tail is taken off
    // beforehand, so it cannot be appended to the new paragraphs.
    m_paragraphs.ReadSoFar() = std::move(paragraphs);
    if (!m_paragraphs.empty()) {
        TXBKparag& first = *m_paragraphs.front();
        // Equal top and bottom give the first paragraph no height until it is laid out.
        first.top = first.bottom = first.TopStart();
    }
    // The old caret and selection index into paragraphs that are gone.
    m_selection = SelectionState {};
    // New text is laid out by the next sizing, even at the same width.
    if (!IsTableCell())
        m_layoutWidth = 0;
}

void TXBKbox::BeginUpdate()
{
    // Locks nest, and the old count is tested, so just the outermost call stops the timer. Two
    // calls take the count from 0 to 2, and the timer restarts when the second EndUpdate brings it
    // back to 0.
    if (m_lock++ == 0 && m_page)
        m_page->StopSpellTimer();
}

void TXBKbox::EndUpdate()
{
    // A surplus call is ignored, so the count cannot go negative and leave a later lock without
    // effect.
    if (m_lock == 0)
        return;
    if (--m_lock == 0 && m_page && (TextLoaded || IsTableCell()))
        m_page->RestartSpellTimer(false);
}

int TXBKbox::HorzScrollPos() const
{
    return IsTableCell() || !m_page ? 0 : m_page->HorzPos();
}

int TXBKbox::ViewWidth() const
{
    return IsTableCell() || !m_page ? width() : m_page->ClientSize().width();
}

bool TXBKbox::IsTableParagraph(std::int32_t n) const
{
    // The sign is tested before the cast, as a negative number would become a huge size_t.
    return n >= 0 && size_t(n) < m_paragraphs.size() && m_paragraphs[size_t(n)]->IsTableParagraph();
}

std::int32_t TXBKbox::TableParagraphOf(const EmbeddedObject* table) const
{
    // The unsigned index is tested before it is decremented, so three paragraphs are visited as 2,
    // 1, 0 and an empty list not at all.
    for (size_t i = m_paragraphs.size(); i-- > 0;)
        if (m_paragraphs[i]->IsTableParagraph() && m_paragraphs[i]->ObjectAt(0) == table)
            return std::int32_t(i);
    return -1;
}

bool TXBKbox::CaretOnObject() const
{
    const TXBKPos& caret = m_selection.caret;
    if (caret.paragraph < 0 || size_t(caret.paragraph) >= m_paragraphs.size() || caret.character < 0)
        return false;
    return m_paragraphs[size_t(caret.paragraph)]->HasObjectAt(size_t(caret.character));
}

bool TXBKbox::AtParagraphEnd(const TXBKPos& pos) const
{
    // A position outside the list counts as an end. A negative character is taken as 0, which is
    // an end in an empty paragraph.
    return pos.paragraph < 0 || size_t(pos.paragraph) >= m_paragraphs.size() ||
           size_t(std::max(pos.character, 0)) >= m_paragraphs[size_t(pos.paragraph)]->text.size();
}

bool TXBKbox::InLastEditableParagraph(const TXBKPos& pos) const
{
    // With 5 paragraphs and 1 footer the limit is 5 - 1 - 1 = 3, so paragraph 3 passes, and so
    // does footer paragraph 4.
    return pos.paragraph >= std::int32_t(m_paragraphs.size()) - FooterCount - 1;
}

void TXBKbox::SetTransparent(bool value)
{
    m_transparent = value;
    UpdateOpaque();
    update();
}

bool TXBKbox::IsOpaque() const
{
    // Transparency wins over a picture, and a picture over the plain colour, which covers the
    // whole box.
    if (m_transparent)
        return false;
    if (BackgroundPicture)
        return BackgroundPicture->PictureOpaque();
    return true;
}

std::int32_t TXBKbox::TextEnd() const
{
    return m_paragraphs.empty() ? 0 : m_paragraphs.back()->bottom + 1;
}

std::int32_t TXBKbox::LineOfChar(const TXBKPos& pos) const
{
    // ParagraphAt takes its position by non-const reference, so a copy is passed.
    TXBKPos p = pos;
    return kq::LineOfChar(ParagraphAt(p), pos.character);
}

void TXBKbox::FillFromLine(TXBKPos& pos, std::int32_t line) const
{
    if (pos.paragraph >= 0 && size_t(pos.paragraph) < m_paragraphs.size())
        kq::FillFromLine(*m_paragraphs[size_t(pos.paragraph)], pos, line);
}

TextMeasurer& TXBKbox::Canvas()
{
    // Tested on each call, so a service set later replaces the box's own, which is made on first
    // need and then kept.
    if (m_services.canvas)
        return *m_services.canvas;
    if (!m_ownCanvas)
        m_ownCanvas = std::make_unique<QtTextMeasurer>();
    return *m_ownCanvas;
}

const StyleCatalog& TXBKbox::Styles() const
{
    if (m_services.styles)
        return *m_services.styles;
    if (!m_ownStyles)
        const_cast<TXBKbox*>(this)->m_ownStyles = std::make_unique<StyleValuesCatalog>();
    return *m_ownStyles;
}

MessageBoxes& TXBKbox::Messages()
{
    if (m_services.messages)
        return *m_services.messages;
    if (!m_ownMessages)
        m_ownMessages = std::make_unique<StderrMessageBoxes>();
    return *m_ownMessages;
}

EmbeddedObject* TXBKbox::GetUndoIndexObject(std::int32_t controlIndex)
{
    return m_page ? m_page->ObjectOfControl(controlIndex) : nullptr;
}

std::optional<std::size_t> TXBKbox::UnmadeTableCells(std::int32_t controlIndex)
{
    return m_page ? m_page->UnmadeTableCells(controlIndex) : std::nullopt;
}

void TXBKbox::SetReadOnly(bool value)
{
    // Only this block depends on a change. Setting read-only again still stops the timer, hides
    // the caret and clears spell marks below.
    if (value != ReadOnly()) {
        TDragCustomControl::SetReadOnly(value);
        if (value) {
            // The focus moves to the object view it lies in, if any.
            QWidget* focus = QApplication::focusWidget();
            // Climbs from the focused widget to the direct child of the box that contains it. If
            // the box itself has the focus, the loop does not run.
            for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
                if (w->parentWidget() == this && qobject_cast<TDragCustomControl*>(w)) {
                    w->setFocus();
                    break;
                }
            }
            Deselect();
        }
        // Children may come and go while they are told.
        QList<QPointer<TDragCustomControl>> children;
        for (auto* c : findChildren<TDragCustomControl*>(QString(), Qt::FindDirectChildrenOnly))
            children.append(c);
        for (const auto& c : children)
            if (c)
                c->SetReadOnly(value);
    }
    if (!ReadOnly())
        return;
    // A cell leaves the timer alone, as the page it shares may still be edited elsewhere.
    if (m_page && !IsTableCell())
        m_page->StopSpellTimer();
    m_selection.caretVisible = false;
    FrameSetEvents* fs = GetFrameSet();
    if (fs && fs->ClearSpellMarks())
        for (auto& p : m_paragraphs)
            p->spellMask.clear();
}

void TXBKbox::SetAnimated(bool value)
{
    if (value == Animated())
        return;
    TDragCustomControl::SetAnimated(value);
    QList<QPointer<TDragCustomControl>> children;
    for (auto* c : findChildren<TDragCustomControl*>(QString(), Qt::FindDirectChildrenOnly))
        children.append(c);
    for (const auto& c : children)
        if (c)
            c->SetAnimated(value);
}

void TXBKbox::Activate()
{
    // Reset before the early return, so a read-only box also drops a selection in progress.
    m_selecting = false;
    if (ReadOnly() || Inactive())
        return;
    if (m_page)
        m_page->StopSpellTimer();
    // A table view skips the frame set events and the caret, and just has its selection
    // highlighted.
    if (!IsTableView()) {
        if (FrameSetEvents* fs = GetFrameSet()) {
            // A failing handler skips the ones after it; the focus stays.
            try {
                fs->DoRulerPosChanged(this);
                fs->DoEditStart(this);
                fs->SetScrollBox(this);
            } catch (const std::exception&) {
            }
        }
        if (auto* table = qobject_cast<TXBKbox*>(parentWidget()); table && table->IsTableView()) {
            // Guarded separately from the frame set events, so a failure in either still lets the
            // caret be set up.
            try {
                table->SetSelected(true);
            } catch (const std::exception&) {
            }
        }
        if (m_selection.selectionActive)
            keepCaretInView();
        else
            m_selection.caretVisible = true;
        // The position is stored before the cursor is switched on, so it does not start at an old
        // place.
        Cursor().StorePosition(ResolvePosition(m_selection.caret));
        Cursor().SetActive(m_selection.caretVisible);
    }
    m_selection.highlight = m_selection.selectionActive;
    invalidateSelection();
    if (m_page)
        m_page->RestartSpellTimer(false);
}

void TXBKbox::Deactivate()
{
    // Unlike Activate, this does not test for read-only, so a box made read-only while active
    // still reports the end of editing.
    if (!IsTableView()) {
        if (FrameSetEvents* fs = GetFrameSet())
            fs->DoEditStop(this);
        if (auto* table = qobject_cast<TXBKbox*>(parentWidget()); table && table->IsTableView())
            table->SetSelected(false);
    }
    m_selection.caretVisible = false;
    m_selecting = false;
    m_selection.keyboardSelection = false;
    m_mousePressed = false;
    // Off, so that no blink tick takes the focus back.
    if (m_cursor)
        m_cursor->SetActive(false);
}

} // namespace kq
