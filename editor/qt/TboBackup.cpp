/*
 * Undoes a text edit by swapping whole paragraphs. Create runs before the edit, keeps the selected
 * paragraphs as markup and hands the step to the document's undo list. SetRange then tells where
 * the result lies when the edit changed the paragraph count. Restore takes that later range out
 * and inserts the saved paragraphs in its place.
 */
#include "editor/qt/TboBackup.h"

#include "editor/DocumentUndo.h"
#include "editor/Markup.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/UndoBoxText.h"
#include "editor/qt/UndoPath.h"
#include "editor/qt/UndoTargets.h"

#include <algorithm>

namespace kq {

TboBackup* TboBackup::Create(TXBKbox& box, std::string caption)
{
    std::unique_ptr<TboBackup> step(new TboBackup(std::move(caption)));
    if (!RecordPath(*step, &box))
        return nullptr;
    step->m_beforeStart = UndoPosition(box.SelStartIndex());
    step->m_beforeEnd = UndoPosition(box.SelEndIndex());
    if (step->m_beforeEnd.Before(step->m_beforeStart))
        std::swap(step->m_beforeStart, step->m_beforeEnd);
    // Until SetRange is called the edit is taken to keep its paragraph count, so both ranges are
    // equal.
    step->m_afterStart = step->m_beforeStart;
    step->m_afterEnd = step->m_beforeEnd;
    const Paragraphs& paragraphs = box.ParagraphList();
    const auto last = std::min(step->m_beforeEnd.paragraph, std::int32_t(paragraphs.size()) - 1);
    for (std::int32_t i = step->m_beforeStart.paragraph; i <= last; ++i)
        paragraphs[size_t(i)]->WriteMarkupAll(step->m_markup, TMarkupMode::mmReparse);
    step->m_markup.push_back('\0');
    // The document is fetched first because the step is moved into the list, which owns it from
    // then on; the caller gets a plain pointer.
    TXBKset* document = step->Document();
    return static_cast<TboBackup*>(DocumentUndo::Of(*document).List().Push(std::move(step)));
}

void TboBackup::SetRange(const TXBKPos& start, const TXBKPos& end)
{
    m_afterStart = UndoPosition(start);
    m_afterEnd = UndoPosition(end);
    if (m_afterEnd.Before(m_afterStart))
        std::swap(m_afterStart, m_afterEnd);
}

UndoFocus TboBackup::Restore()
{
    const ResolvedTarget target = ResolveTarget(*this);
    auto* box = qobject_cast<TXBKbox*>(target.control);
    if (!box)
        return {};
    HostUpdateLock lock(*box);
    std::vector<std::int32_t> refs;
    const std::int32_t first = m_afterStart.paragraph;
    // The two ranges may differ in length. When paragraph 3 was split, the later range is 3 to 4
    // and the earlier one 3 to 3: two paragraphs are taken out here and one is put back below.
    const TakenSpan span = TakeParagraphs(*box, first, m_afterEnd.paragraph - first + 1, &refs);
    MarkupStream stream(m_markup);
    const std::int32_t count = m_beforeEnd.paragraph - m_beforeStart.paragraph + 1;
    // Measured after the removal, so the insertion point is at most the end of the shortened list.
    const std::int32_t at = std::min(m_beforeStart.paragraph, std::int32_t(box->ParagraphList().size()));
    const std::int32_t inserted = InsertSavedParagraphs(*box, at, count, stream, true, &refs);
    // What only the edit put in goes with its views.
    if (target.page)
        for (std::int32_t index : refs)
            target.page->FreeObjectWithView(index);
    if (inserted > 0)
        box->RelayoutRange(at, at + inserted - 1, true, span.oldEnd, span.top);
    box->UpdateSelectionState();
    return box;
}

} // namespace kq
