// Group states of the RTF reader.
#include "convert/TRtfState.h"

#include "convert/RtfNumbers.h"
#include "model/TXBKoggetto.h"

namespace kq {

RtfStyleRecord RtfStyleRecord::FromStyle(const TXBKoggetto& style)
{
    const auto f = style.Record().Style();
    RtfStyleRecord r;
    r.fontName = f.FontName();
    r.size = f.FontSize();
    r.colour = std::uint32_t(f.TextColour());
    r.styleBits = f.FontStyle();
    r.linkSize = f.LinkFontSize();
    r.linkColour = std::uint32_t(f.LinkColour());
    r.linkStyle = f.LinkStyle();
    r.leftMargin = f.LeftMargin();
    r.rightMargin = f.RightMargin();
    r.spaceAbove = f.SpaceAbove();
    r.spaceBelow = f.SpaceBelow();
    r.lineHeight = f.LineHeight();
    r.firstIndent = f.FirstIndent();
    r.units = f.Unit();
    r.alignment = f.Alignment();
    r.numbering = f.Numbering();
    r.flagP = f.ParaByte();
    r.position = f.VPosition();
    return r;
}

// The font name is cut at FontNameMax, and sizes and distances are clamped to 16 bits instead of
// wrapping: a left margin of 40000 is stored as 32767.
void RtfStyleRecord::StoreInto(TXBKoggetto& style) const
{
    auto f = style.Record().Style();
    f.SetFontName(fontName.substr(0, StyleLayout::FontNameMax));
    f.SetFontSize(ClampInt16(size));
    f.SetTextColour(std::int32_t(colour));
    f.SetFontStyle(styleBits);
    f.SetLinkFontSize(ClampInt16(linkSize));
    f.SetLinkColour(std::int32_t(linkColour));
    f.SetLinkStyle(linkStyle);
    f.SetLeftMargin(ClampInt16(leftMargin));
    f.SetRightMargin(ClampInt16(rightMargin));
    f.SetSpaceAbove(ClampInt16(spaceAbove));
    f.SetSpaceBelow(ClampInt16(spaceBelow));
    f.SetLineHeight(ClampInt16(lineHeight));
    f.SetFirstIndent(ClampInt16(firstIndent));
    f.SetUnit(units);
    f.SetAlignment(alignment);
    f.SetNumbering(numbering);
    f.SetParaByte(flagP);
    f.SetVPosition(position);
}

void TRtfState::Reset()
{
    record = RtfStyleRecord();
    rtfStyle = 0;
    styleIndex = -1;
    hotspot = false;
    hidden = false;
    unicodeFallback = 1;
    listOverride = -1;
    listLevel = 0;
    paragraphWords = 0;
}

void TRtfStateList::Push()
{
    // With kMaxSaved (256) states saved, the next group to open copies the current state to
    // m_beforeShared and makes m_shared 1; the one inside it only makes m_shared 2.
    if (m_saved.size() < kMaxSaved)
        m_saved.push_back(m_current);
    else if (m_shared++ == 0)
        m_beforeShared = m_current;
}

bool TRtfStateList::Pop()
{
    if (m_shared > 0) {
        // Closing from 2 to 1 leaves the current state as the inner group changed it; closing from
        // 1 to 0 brings back the state from before the first shared group.
        if (--m_shared == 0)
            m_current = std::move(m_beforeShared);
        return true;
    }
    if (m_saved.empty())
        return false;
    m_current = std::move(m_saved.back());
    m_saved.pop_back();
    return true;
}

TRtfState* TRtfStateList::Enclosing()
{
    // Two or more shared groups have one state between them, so a change made through this pointer
    // also changes the current group. A pointer into m_saved holds only until the next Push or
    // Pop, since the vector may reallocate or drop the entry.
    if (m_shared > 1)
        return &m_current;
    if (m_shared == 1)
        return &m_beforeShared;
    return m_saved.empty() ? nullptr : &m_saved.back();
}

void TRtfStateList::Clear()
{
    // m_beforeShared can keep its old value: with m_shared at 0, Push overwrites it before Pop or
    // Enclosing reads it.
    m_saved.clear();
    m_shared = 0;
    m_current.Reset();
}

} // namespace kq
