/*
 * Keeps a current formatting state and a stack of saved ones, held in three lists of equal length:
 * state, kind and style bit. Saving puts the current state on the stack and goes on with a copy,
 * so closing an element can restore all or part of what was in force before it. Push and Pop work
 * on the top alone, Open and the closing methods search by kind or bit; using both ways on one
 * list raises a warning.
 */
#include "convert/THt2StateList.h"

#include "model/uMsgDirBoxes.h"

#include <algorithm>

namespace kq {

namespace {

std::unique_ptr<THt2State> freshState()
{
    auto state = std::make_unique<THt2State>();
    state->Reset();
    return state;
}

// The character formatting of a state: font, colour, style bits and link look.
void copyCharacter(const THt2State& from, THt2State& to, bool withPosition)
{
    const auto f = from.Style();
    auto t = to.Style();
    t.SetFontName(f.FontName());
    t.SetFontSize(f.FontSize());
    t.SetTextColour(f.TextColour());
    t.SetFontStyle(f.FontStyle());
    t.SetLinkFontSize(f.LinkFontSize());
    t.SetLinkColour(f.LinkColour());
    t.SetLinkStyle(f.LinkStyle());
    // EndBlock carries the position over; EndInline leaves it alone, since EndSubSup restores it
    // from its own entry.
    if (withPosition)
        t.SetVPosition(f.VPosition());
}

} // namespace

THt2StateList::THt2StateList(MessageBoxes& boxes) : m_boxes(boxes), m_current(freshState()) {}

THt2StateList::~THt2StateList() { Clear(); }

void THt2StateList::Clear()
{
    // Current stays null from here until Save or Pop makes a fresh state.
    m_current.reset();
    m_saved.clear();
    m_kinds.clear();
    m_flags.clear();
}

void THt2StateList::WarnMixed() const
{
    m_boxes.show(MessageRequest {"Informazione", "bug!", MessageIcon::Information, MessageButtons::Ok});
}

void THt2StateList::Save(std::uint8_t kind)
{
    if (!m_current)
        m_current = freshState();
    auto copy = std::make_unique<THt2State>(*m_current);
    m_saved.push_back(std::move(m_current));
    m_kinds.push_back(kind);
    m_flags.push_back(0);
    m_current = std::move(copy);
}

void THt2StateList::Push()
{
    if (m_typed)
        WarnMixed();
    Save(kUntyped);
}

bool THt2StateList::Pop()
{
    if (m_typed)
        WarnMixed();
    // Bits and position of the outgoing state survive the pop; font, colours and margins come from
    // the saved one.
    std::uint8_t style = 0;
    std::uint8_t position = 0;
    if (m_current) {
        style = m_current->Style().FontStyle();
        position = m_current->Style().VPosition();
    }
    const bool had = !m_saved.empty();
    m_current = had ? Take(m_saved.size() - 1) : freshState();
    m_current->FontOpen = false;
    m_current->Style().SetFontStyle(style);
    m_current->Style().SetVPosition(position);
    return had;
}

void THt2StateList::Open(THt2EntryKind kind, std::uint8_t styleBit)
{
    m_typed = true;
    Save(kind);
    m_flags.back() = styleBit;
}

std::unique_ptr<THt2State> THt2StateList::Take(std::size_t i)
{
    // Entries above i move down one place in all three lists, so indexes above i are stale
    // afterwards while those below still hold.
    std::unique_ptr<THt2State> state = std::move(m_saved[i]);
    m_saved.erase(m_saved.begin() + std::ptrdiff_t(i));
    m_kinds.erase(m_kinds.begin() + std::ptrdiff_t(i));
    m_flags.erase(m_flags.begin() + std::ptrdiff_t(i));
    return state;
}

std::ptrdiff_t THt2StateList::FindTop(std::initializer_list<std::uint8_t> kinds,
                                      std::initializer_list<std::uint8_t> stopAt) const
{
    for (std::ptrdiff_t i = std::ptrdiff_t(m_kinds.size()) - 1; i >= 0; --i) {
        const std::uint8_t k = m_kinds[std::size_t(i)];
        if (std::find(kinds.begin(), kinds.end(), k) != kinds.end())
            return i;
        if (std::find(stopAt.begin(), stopAt.end(), k) != stopAt.end())
            return -1;
    }
    return -1;
}

bool THt2StateList::Close(THt2EntryKind kind)
{
    const bool any = !m_kinds.empty();
    switch (kind) {
    case ekTable: {
        const std::ptrdiff_t i = FindTop({ekTable});
        if (i < 0)
            return false;
        // Everything opened inside the table goes with it: with table, cell and inline saved, i is
        // 0 and the stack ends up empty.
        UnwindTo(std::size_t(i));
        return true;
    }
    case ekCell: {
        const std::ptrdiff_t i = FindTop({ekTable, ekCell});
        // A table met first means the nearest cell lies outside that table, so the cell stays
        // open.
        if (i < 0 || m_kinds[std::size_t(i)] == ekTable)
            return false;
        UnwindTo(std::size_t(i));
        return true;
    }
    case ekBlock: {
        const std::ptrdiff_t i = FindTop({ekTable, ekCell, ekBlock});
        if (i >= 0 && m_kinds[std::size_t(i)] == ekBlock)
            EndBlock(std::size_t(i));
        return any;
    }
    case ekInline: {
        const std::ptrdiff_t i = FindTop({ekInline}, {ekTable, ekCell});
        if (i >= 0)
            EndInline(std::size_t(i));
        return any;
    }
    case ekSubSup: {
        const std::ptrdiff_t i = FindTop({ekSubSup}, {ekTable, ekCell});
        if (i >= 0)
            EndSubSup(std::size_t(i));
        return any;
    }
    }
    return any;
}

bool THt2StateList::CloseStyleBit(std::uint8_t bit)
{
    std::ptrdiff_t i = -1;
    for (std::ptrdiff_t k = std::ptrdiff_t(m_kinds.size()) - 1; k >= 0; --k) {
        const std::uint8_t kind = m_kinds[std::size_t(k)];
        if (kind == ekTable || kind == ekCell)
            break;
        if (kind == ekInline && m_flags[std::size_t(k)] == bit) {
            i = k;
            break;
        }
    }
    if (i < 0)
        return false;
    const auto at = std::size_t(i);
    if (at + 1 == m_saved.size() || !m_current) {
        EndInline(at);
        return true;
    }
    // Closed under elements opened after it: only its own bit goes, in the
    // current state and in the states those elements will restore.
    const bool before = (m_saved[at]->Style().FontStyle() & bit) != 0;
    Take(at);
    // The bit was already on when this element opened, so it stays on after the end tag.
    if (before)
        return true;
    auto clear = [bit](THt2State& state) {
        state.Style().SetFontStyle(std::uint8_t(state.Style().FontStyle() & ~bit));
    };
    // After Take the inner elements' entries begin at index at. Example: opening bit 1, then bit 2
    // gives saved bits 0 and 1 and current 3; closing bit 1 leaves saved 0 and current 2.
    clear(*m_current);
    for (std::size_t k = at; k < m_saved.size(); ++k)
        clear(*m_saved[k]);
    return true;
}

void THt2StateList::UnwindTo(std::size_t i)
{
    // Moved out first, because the resize destroys entry i and what lies above it.
    m_current = std::move(m_saved[i]);
    m_saved.resize(i);
    m_kinds.resize(i);
    m_flags.resize(i);
}

void THt2StateList::EndBlock(std::size_t i)
{
    // Paragraph values return to those before the block, while the character formatting in force
    // runs on past its end. Entries above i stay open.
    std::unique_ptr<THt2State> old = std::move(m_current);
    m_current = Take(i);
    if (old)
        copyCharacter(*old, *m_current, true);
}

void THt2StateList::EndInline(std::size_t i)
{
    std::unique_ptr<THt2State> saved = Take(i);
    if (!m_current) {
        m_current = std::move(saved);
        return;
    }
    // The reverse of EndBlock: paragraph values stay as they are now and the character formatting
    // goes back.
    copyCharacter(*saved, *m_current, false);
}

void THt2StateList::EndSubSup(std::size_t i)
{
    if (!m_current) {
        m_current = Take(i);
        return;
    }
    const bool top = i + 1 == m_saved.size();
    // The inner entry lowered the size: it goes first.
    if (!top)
        m_current = Take(m_saved.size() - 1);
    const std::uint8_t position = Take(i)->Style().VPosition();
    // Take(i) leaves smaller indexes valid. An inline entry directly below is undone too,
    // restoring its whole saved state; the position still comes from the sub/superscript entry.
    if (top && i > 0 && m_kinds[i - 1] == ekInline)
        m_current = Take(i - 1);
    m_current->Style().SetVPosition(position);
}

} // namespace kq
