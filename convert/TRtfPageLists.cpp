// Word 97 lists in the body reader: each item shows the mark its source
// shows, through the book's own numbering where that gives the same mark,
// else as the source's label written before the item's text.
#include "convert/TRtfImp.h"
#include "convert/TRtfPage.h"
#include "convert/RtfNumbers.h"

namespace kq {

namespace {

// After a label written as text, as after the numbers the book draws
// ("N. "), so that its item's text starts about where theirs does.
constexpr const char* kLabelGap = " ";

} // namespace

void TRtfPage::ParagraphWithoutNumber()
{
    m_numberBefore = 0;
    m_listLabel.clear();
}

TRtfPage::ListItem TRtfPage::TakeListItem(const TRtfState& st)
{
    ListItem item;
    item.numbering = st.record.numbering;
    const std::string label = TrimBlanks(m_listLabel);
    m_listLabel.clear();
    if (st.listOverride < 0) {
        // A mark with no list to draw it stays text.
        if (!label.empty())
            item.label = label + kLabelGap;
        return item;
    }
    const RtfListTable& lists = m_header.Lists();
    const std::string counted = m_run.ListCounter().Next(lists, st.listOverride, st.listLevel);
    item.numbering = lists.Numbering(st.listOverride, st.listLevel);
    if (item.numbering != kNumberedParagraph)
        return item;  // bullets, or a level without marks
    // The book numbers a run of numbered paragraphs from 1 with "N.": an
    // item it would number otherwise (a list starting elsewhere, a number
    // going on after a sub-list) keeps the source's label as text.
    const RtfListLevel* level = lists.Level(st.listOverride, st.listLevel);
    if (m_run.ListCounter().LastNumber() == m_numberBefore + 1 && (!level || IsPlainNumberLevel(*level, st.listLevel)))
        return item;
    item.numbering = 0;
    item.label = (label.empty() ? MarkupSafeName(counted) : label) + kLabelGap;
    return item;
}

} // namespace kq
