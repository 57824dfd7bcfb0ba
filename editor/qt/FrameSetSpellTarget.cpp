/*
 * Lets the spell checker work on a frame set through plain paragraph numbers. The walk over the
 * shown page flattens body, cell, header and footer paragraphs into one cached order, and those
 * numbers are indexes into it. SelectText turns a number back into a box and a position there and
 * remembers that box; Deselect and ReplaceSelection then act on it. Whatever may change the walk
 * through this target drops the cached order first, since it holds raw paragraph pointers.
 */
#include "editor/qt/FrameSetSpellTarget.h"

#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKpar.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "model/TOggettiHel.h"

#include <algorithm>

namespace kq {

namespace {

// Paragraphs are matched by address, not by text, so equal paragraphs are told apart; -1 when the
// box does not hold this one.
std::int32_t indexInBox(const TXBKbox& box, const TXBKparag* p)
{
    const Paragraphs& list = box.ParagraphList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == p)
            return std::int32_t(i);
    return -1;
}

} // namespace

// m_fixedPage remembers that a page was given, because m_page turns null by itself when that page
// is destroyed and would then look like no page given.
FrameSetSpellTarget::FrameSetSpellTarget(TXBKCustomFrameSet& set, TXBKpage* page)
    : m_set(set), m_page(page), m_fixedPage(page != nullptr)
{
}

TXBKpage* FrameSetSpellTarget::Page() const
{
    // A page given and gone checks nothing.
    if (m_fixedPage)
        return m_page;
    // The active box counts only when its page belongs to this frame set; otherwise the main
    // page's view is used.
    if (auto* box = qobject_cast<TXBKbox*>(m_set.ActiveControl()))
        if (auto* page = dynamic_cast<TXBKpage*>(box->Page()); page && page->OwnerSet() == &m_set)
            return page;
    return m_set.MainPageView();
}

const std::vector<const TXBKparag*>& FrameSetSpellTarget::walkOrder() const
{
    TXBKpage* page = Page();
    TXBKbox* box = page ? page->Box() : nullptr;
    if (!box) {
        m_order.clear();
        m_orderValid = false;
        return m_order;
    }
    // Each walk makes the cell lists of every table again: made once, not
    // once for every paragraph the speller asks for.
    const Paragraphs& list = box->ParagraphList();
    // The list's address and size catch a list that was replaced, grown or shrunk. An edit that
    // keeps both would go unnoticed, which is why changes made here also call forgetOrder.
    if (m_orderValid && m_orderBox == box && m_orderList == list.data() && m_orderListSize == list.size())
        return m_order;
    m_order.clear();
    ParagraphWalk walk(ParagraphPointers(list));
    std::int32_t index = 0;
    while (const TXBKparag* p = walk.Step(index))
        m_order.push_back(p);
    m_orderBox = box;
    m_orderList = list.data();
    m_orderListSize = list.size();
    m_orderValid = true;
    ++m_orderBuilds;
    return m_order;
}

// Translates a paragraph number of one box into a walk index. They differ as soon as the walk
// enters a table: with three cell paragraphs walked after box paragraph 0, box paragraph 1 has
// walk index 4.
int FrameSetSpellTarget::WalkIndexOf(const TXBKbox& box, int paragraph) const
{
    const Paragraphs& list = box.ParagraphList();
    if (paragraph < 0 || size_t(paragraph) >= list.size())
        return -1;
    const std::vector<const TXBKparag*>& order = walkOrder();
    auto it = std::find(order.begin(), order.end(), list[size_t(paragraph)].get());
    return it == order.end() ? -1 : int(it - order.begin());
}

int FrameSetSpellTarget::PageSlotCount()
{
    TXBKset* doc = m_set.LinkedXBKset();
    return doc ? doc->ObjectCount(testoHtml) : 0;
}

int FrameSetSpellTarget::MainPageNumber()
{
    return m_set.MainPageNumber();
}

void FrameSetSpellTarget::ShowPage(int index)
{
    // The remembered box belongs to the page being left; after this, Deselect and ReplaceSelection
    // do nothing until SelectText picks a box again.
    m_selectionBox = nullptr;
    forgetOrder();
    m_set.SetMainPageNumber(index);
}

bool FrameSetSpellTarget::PageLive(int index)
{
    // A slot can exist and still be free, so PageSlotCount is only an upper bound for the pages
    // worth showing.
    TXBKset* doc = m_set.LinkedXBKset();
    const TXBKoggetto* page = doc ? doc->GetObject(testoHtml, index) : nullptr;
    return page && !page->IsFree();
}

bool FrameSetSpellTarget::ShowNested()
{
    return m_set.ShowNested();
}

void FrameSetSpellTarget::SetShowNested(bool value)
{
    // Dropped before the switch, so that the next question about a paragraph walks the page again
    // under the new setting.
    forgetOrder();
    m_set.SetShowNested(value);
}

bool FrameSetSpellTarget::AutoSpellCheck()
{
    return m_set.AutoSpellCheck;
}

void FrameSetSpellTarget::SetAutoSpellCheck(bool value)
{
    m_set.AutoSpellCheck = value;
}

bool FrameSetSpellTarget::HasBox()
{
    TXBKpage* page = Page();
    return page && page->Box();
}

int FrameSetSpellTarget::ParagraphCount()
{
    return int(walkOrder().size());
}

std::string FrameSetSpellTarget::ParagraphText(int index)
{
    const std::vector<const TXBKparag*>& order = walkOrder();
    return index >= 0 && size_t(index) < order.size() ? order[size_t(index)]->text : std::string();
}

void FrameSetSpellTarget::SelectText(int paragraph, int from, int to)
{
    const std::vector<const TXBKparag*>& order = walkOrder();
    if (paragraph < 0 || size_t(paragraph) >= order.size())
        return;
    const TXBKparag* p = order[size_t(paragraph)];
    // The paragraph may sit in a cell with a box of its own, so the position is looked up in that
    // box instead of reusing the walk index.
    auto* box = dynamic_cast<TXBKbox*>(p->box);
    const std::int32_t at = box ? indexInBox(*box, p) : -1;
    if (at < 0)
        return;
    const auto length = std::int32_t(p->text.size());
    TXBKPos a, b;
    a.paragraph = b.paragraph = at;
    // Both ends are kept within the text and in order: with 5 characters, 7 to 9 becomes 5 to 5,
    // and 4 to 2 becomes 4 to 4.
    a.character = std::clamp(from, 0, length);
    b.character = std::clamp(to, a.character, length);
    // Repaints the word too: the dialog holds the focus, and a box other
    // than the one last edited gets nothing else that repaints it.
    box->SetSelection(a, b);
    box->FocusShowCaret();
    m_selectionBox = box;
}

void FrameSetSpellTarget::Deselect()
{
    if (m_selectionBox)
        m_selectionBox->Deselect();
    m_selectionBox = nullptr;
}

void FrameSetSpellTarget::ReplaceSelection(const std::string& text)
{
    TXBKbox* box = m_selectionBox;
    if (!box)
        return;
    // The replacement may split, join or drop paragraphs, also in a cell.
    forgetOrder();
    // A locked box withholds its verbs.
    TXBKTextAttributes* attributes = box->GetTextAttributes();
    if (!attributes)
        return;
    if (!text.empty()) {
        attributes->ReplaceSelection(text);
        return;
    }
    // A word deleted in the dialog goes from the page too, as one step of
    // its own: the checker goes on in the text without it.
    if (!box->Selection().selectionActive)
        return;
    attributes->EndRuns();
    attributes->DeleteSelection();
    attributes->EndRuns();
}

void FrameSetSpellTarget::StopSpellTimer()
{
    if (TXBKpage* page = Page())
        page->StopSpellTimer();
}

void FrameSetSpellTarget::RestartSpellTimer(int recheck)
{
    if (TXBKpage* page = Page())
        page->RestartSpellTimer(recheck != 0);
}

} // namespace kq
