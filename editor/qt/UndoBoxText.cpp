/*
 * Cuts paragraphs out of a box and puts saved ones back from markup, and reduces text positions to
 * their two indices. TakeParagraphs reports the vertical span the removed text covered and can
 * collect the indices of its objects. InsertSavedParagraphs reads paragraphs one by one, inserts
 * them in order and then sets their header, body or footer kind.
 */
#include "editor/qt/UndoBoxText.h"

#include "editor/Markup.h"
#include "editor/qt/TXBKbox.h"

#include <algorithm>

namespace kq {

TakenSpan TakeParagraphs(TXBKbox& box, std::int32_t first, std::int32_t count, std::vector<std::int32_t>* refs)
{
    Paragraphs& paragraphs = box.ParagraphList();
    const auto size = std::int32_t(paragraphs.size());
    TakenSpan span;
    first = std::clamp(first, 0, size);
    // With five paragraphs, first 3 and count 10, last becomes 4 and two are taken. A count of
    // zero or less puts last before first, which is the empty case.
    const std::int32_t last = std::min(first + std::max(count, 0), size) - 1;
    if (first > last) {
        // Nothing to take: the saved text goes where the next paragraph starts.
        span.top = first < size ? paragraphs[size_t(first)]->top
                   : size > 0   ? paragraphs.back()->bottom + 1
                                : 0;
        span.oldEnd = span.top;
        return span;
    }
    span.top = paragraphs[size_t(first)]->top;
    span.oldEnd = paragraphs[size_t(last)]->bottom + 1;
    for (std::int32_t i = first; i <= last; ++i) {
        TXBKparag& p = *paragraphs[size_t(i)];
        // References are collected before the object list is cleared, as they could not be found
        // afterwards.
        if (refs)
            p.CollectObjectRefs(*refs, 0, -1);
        // The objects and their views outlive the paragraph.
        p.objects.clear();
    }
    paragraphs.erase(paragraphs.begin() + first, paragraphs.begin() + last + 1);
    return span;
}

std::int32_t InsertSavedParagraphs(TXBKbox& box, std::int32_t at, std::int32_t count, MarkupStream& stream,
                                   bool reparse, std::vector<std::int32_t>* refsStillShown)
{
    Paragraphs& paragraphs = box.ParagraphList();
    at = std::clamp(at, 0, std::int32_t(paragraphs.size()));
    std::int32_t inserted = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        auto p = std::make_unique<TXBKparag>(&box);
        const size_t before = stream.Position();
        p->ReadMarkupFrom(stream, reparse);
        if (p->records.empty()) {
            // Nothing readable is left: the step's text ends here.
            if (stream.Position() == before)
                break;
            // Something was read but gave no records, so the paragraph gets one blank record and
            // is not left empty.
            p->records.push_back(TXBKcharRecord {});
        }
        if (refsStillShown)
            p->ReleaseObjectIndices(*refsStillShown);
        paragraphs.insert(paragraphs.begin() + at + inserted, std::move(p));
        ++inserted;
    }
    const auto size = std::int32_t(paragraphs.size());
    // The size includes the new paragraphs. With ten paragraphs, one header and two footers, index
    // 0 gets 1, indices 8 and 9 get 2 and the rest 0; the header test comes first.
    for (std::int32_t i = at; i < at + inserted; ++i)
        paragraphs[size_t(i)]->kind = i < box.HeaderCount ? 1 : i > size - box.FooterCount - 1 ? 2 : 0;
    return inserted;
}

TXBKPos UndoPosition(std::pair<std::int32_t, std::int32_t> index)
{
    TXBKPos p;
    p.paragraph = index.first;
    p.character = index.second;
    return UndoPosition(p);
}

TXBKPos UndoPosition(const TXBKPos& pos)
{
    TXBKPos p;
    // A negative character is raised to zero, so paragraph 3, character -1 becomes (3, 0).
    if (pos.paragraph >= 0) {
        p.paragraph = pos.paragraph;
        p.character = std::max(pos.character, 0);
    }
    return p;
}

} // namespace kq
