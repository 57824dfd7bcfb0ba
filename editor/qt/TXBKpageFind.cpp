// Text search over a page: the paragraph walk goes into table cells and
// skips header and footer text.
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"

#include "editor/TXBKTextAttributes.h"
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

const TXBKparag* TXBKpage::nextSearched(std::int32_t& index, size_t& from)
{
    while (const TXBKparag* p = m_walk->Step(index)) {
        from = 0;
        if (m_startFromPosition) {
            m_startFromPosition = false;
            from = size_t(std::max(m_endPos.character, 0));
        }
        if (searchable(*p))
            return p;
    }
    return nullptr;
}

bool TXBKpage::FindText(const std::string& text)
{
    if (!m_walk)
        return false;
    const TXBKparag* last = nullptr;
    std::int32_t lastIndex = 0;
    std::optional<size_t> found;
    std::int32_t index = 0;
    size_t from = 0;
    while (const TXBKparag* p = nextSearched(index, from)) {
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
    showFound(*box, lastIndex, found.value_or(0), found ? text.size() : 0);
    return found.has_value();
}

void TXBKpage::showFound(TXBKbox& box, std::int32_t paragraph, size_t at, size_t length)
{
    TXBKPos a, b;
    a.paragraph = b.paragraph = paragraph;
    a.character = std::int32_t(at);
    b.character = std::int32_t(at + length);
    // Repaints the match too: while another window (the search window) has
    // the focus, nothing else repaints it but the caret.
    box.SetSelection(a, b);
    box.Cursor().SetPosition(box.ResolvePosition(b), false);
    box.Cursor().ScrollIntoView();
    box.FocusShowCaret();
}

std::int32_t TXBKpage::ReplaceAllText(const std::string& text, const std::string& replacement)
{
    if (!m_walk || text.empty() || replacement.empty())
        return 0;
    struct Matches {
        TXBKbox* box;
        std::int32_t paragraph;
        std::vector<std::int32_t> starts;
    };
    // The walk only reads: the paragraphs change once it is over.
    std::vector<Matches> found;
    TXBKbox* lastBox = nullptr;
    std::int32_t lastIndex = 0;
    std::int32_t index = 0;
    size_t from = 0;
    while (const TXBKparag* p = nextSearched(index, from)) {
        auto* box = dynamic_cast<TXBKbox*>(p->box);
        lastBox = box;
        lastIndex = index;
        if (!box)
            continue;
        const std::vector<size_t> starts =
            FindAllReplacing(p->text, text, from, replacement, m_searchOptions);
        if (starts.empty())
            continue;
        Matches& m = found.emplace_back(Matches {box, index, {}});
        m.starts.assign(starts.begin(), starts.end());
    }
    m_walk.reset();
    std::int32_t count = 0;
    for (const Matches& m : found)
        if (TXBKTextAttributes* attributes = m.box->GetTextAttributes())
            count += attributes->ReplaceInParagraph(m.paragraph, m.starts, std::int32_t(text.size()), replacement);
    if (lastBox)
        showFound(*lastBox, lastIndex, 0, 0);
    return count;
}

} // namespace kq
