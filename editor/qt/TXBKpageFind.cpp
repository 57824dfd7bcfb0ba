// Text search over a page: the paragraph walk goes into table cells and
// skips header and footer text.
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"

#include "editor/qt/TXBKcursor.h"

namespace kq {

namespace {

// Paragraph kinds the search reads: body text and kinds 3 and 4.
bool searchable(const TXBKparag& p)
{
    return p.kind != 1 && p.kind != 2 && p.kind <= 4;
}

} // namespace

void TXBKpage::BeginFind()
{
    m_startFromPosition = false;
    m_walk.reset();
    if (!m_box)
        return;
    m_walk = std::make_unique<ParagraphWalk>(ParagraphPointers(m_box->ParagraphList()));
    if (TXBKCustomFrameSet* set = OwnerSet())
        m_searchOptions = set->SearchOptions;
}

void TXBKpage::SetStartPosition(TXBKbox* box, const TXBKPos& start, const TXBKPos& end)
{
    m_startPos = start;
    m_endPos = end;
    m_startFromPosition = true;
    if (!box || !m_walk)
        return;
    const Paragraphs& ps = box->ParagraphList();
    if (start.paragraph >= 0 && size_t(start.paragraph) < ps.size())
        m_walk->StartAt(ps[size_t(start.paragraph)].get());
}

bool TXBKpage::FindText(const std::string& text)
{
    if (!m_walk)
        return false;
    const TXBKparag* last = nullptr;
    std::int32_t lastIndex = 0;
    std::optional<size_t> found;
    std::int32_t index = 0;
    while (const TXBKparag* p = m_walk->Step(index)) {
        size_t from = 0;
        if (m_startFromPosition) {
            m_startFromPosition = false;
            from = size_t(std::max(m_endPos.character, 0));
        }
        if (!searchable(*p))
            continue;
        last = p;
        lastIndex = index;
        found = FindInParagraphText(p->text, text, from, m_searchOptions);
        if (found)
            break;
    }
    m_walk.reset();
    auto* box = last ? dynamic_cast<TXBKbox*>(last->box) : nullptr;
    if (!box)
        return false;
    // Without a match the selection is left empty at the last paragraph's start.
    const size_t at = found.value_or(0);
    const size_t length = found ? text.size() : 0;
    TXBKPos a, b;
    a.paragraph = b.paragraph = lastIndex;
    a.character = std::int32_t(at);
    b.character = std::int32_t(at + length);
    // Repaints the match too: while another window (the search window) has
    // the focus, nothing else repaints it but the caret.
    box->SetSelection(a, b);
    box->Cursor().SetPosition(box->ResolvePosition(b), false);
    box->Cursor().ScrollIntoView();
    box->FocusShowCaret();
    return found.has_value();
}

} // namespace kq
