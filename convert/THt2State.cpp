/*
 * Gives a formatting state its default look; the record is wiped before the fields are set, so a
 * field without a setter call here ends up zero.
 */
#include "convert/THt2State.h"

namespace kq {

void THt2State::Reset()
{
    m_record.fill(0);
    auto s = Style();
    s.SetFontName("Times New Roman");
    s.SetFontSize(12);
    s.SetTextColour(0);
    s.SetFontStyle(0);
    s.SetLinkFontSize(-1);
    // Blue sits in the high byte of the colour word and red in the low one.
    s.SetLinkColour(0xFF0000);
    s.SetLinkStyle(4);
    s.SetLeftMargin(10);
    s.SetRightMargin(10);
    s.SetSpaceAbove(0);
    s.SetSpaceBelow(0);
    s.SetFirstIndent(0);
    s.SetLineHeight(kLineHeightUnset);
    s.SetUnit(1);
    s.SetAlignment(0);
    s.SetNumbering(0);
    s.SetVPosition(0);
    FontOpen = false;
    StyleFromClass = false;
    TableContext = nullptr;
}

} // namespace kq
