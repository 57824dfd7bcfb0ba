/*
 * Reads and rewrites a slide show kept as links between pages, where each page record holds its
 * own delay and the reference of the next page. Walking turns the links into a list without the
 * start page, and storing turns an edited list back into links and delays.
 */
#include "writer/dialogs/pages/SlideChain.h"

#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <algorithm>

namespace kq {

namespace {

constexpr int kDelayMin = -1;
constexpr int kDelayMax = 10000;
constexpr int kNotANumber = 1;

int delayOf(const TXBKoggetto& page)
{
    return page.Record().Page().SlideDelay();
}

} // namespace

TXBKoggetto* NextSlideOf(const TXBKoggetto& page)
{
    const std::int32_t ref = page.Record().Page().NextSlide();
    if (ref == -1 || !page.Set())
        return nullptr;
    TXBKoggetto* next = page.Set()->ObjectByRef(ref);
    // A reference that finds no object, a page of another kind or a free one counts as the end of
    // the chain.
    return next && next->Kind() == testoHtml && !next->IsFree() ? next : nullptr;
}

// With A to B to C and back to B, the result is B, C: the walk stops at a page already listed or
// at the start, so a ring can't loop forever. A negative delay also ends it; that page is listed
// with delay 0, unless it is the start.
std::vector<ChainSlide> WalkSlideChain(TXBKoggetto& start)
{
    std::vector<ChainSlide> slides;
    const auto listed = [&](const TXBKoggetto* page) {
        return std::any_of(slides.begin(), slides.end(), [page](const ChainSlide& s) { return s.page == page; });
    };
    TXBKoggetto* p = &start;
    while (p) {
        if (delayOf(*p) < 0) {
            if (p != &start)
                slides.push_back({p, 0});
            break;
        }
        TXBKoggetto* next = NextSlideOf(*p);
        if (p != &start)
            slides.push_back({p, next ? delayOf(*p) : 0});
        if (!next || next == &start || listed(next))
            break;
        p = next;
    }
    return slides;
}

// Text that is no whole number gives 1, "-5" gives -1 and "20000" gives 10000, so the result fits
// the 16-bit field.
int SlideDelayOf(const QString& text)
{
    bool ok = false;
    const long long n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return kNotANumber;
    return int(std::clamp<long long>(n, kDelayMin, kDelayMax));
}

bool StoreSlideChain(TXBKoggetto& start, const std::vector<ListedSlide>& slides)
{
    if (slides.empty())
        return false;
    start.Record().Page().SetNextSlide(slides.front().page->GetRef());
    for (std::size_t i = 1; i < slides.size(); ++i) {
        auto fields = slides[i - 1].page->Record().Page();
        fields.SetSlideDelay(std::int16_t(SlideDelayOf(slides[i - 1].delay)));
        fields.SetNextSlide(slides[i].page->GetRef());
    }
    // Without this the chain stored would go on past the last slide listed,
    // and the delay typed for it would be lost.
    TXBKoggetto& last = *slides.back().page;
    // When the list ends with the start page, the loop has already closed the ring, and the start
    // keeps its own delay and link.
    if (&last != &start) {
        auto fields = last.Record().Page();
        fields.SetSlideDelay(std::int16_t(SlideDelayOf(slides.back().delay)));
        if (NextSlideOf(last) != &start)
            fields.SetNextSlide(-1);
    }
    return true;
}

} // namespace kq
