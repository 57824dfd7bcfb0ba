/*
 * Continues a long page's markup from where an earlier stream stopped. ReadSome is called until it
 * returns true: it appends main block paragraphs slice by slice and, once that block has ended,
 * moves the footer's behind them.
 */
#include "editor/PageTailReading.h"

#include <cstdint>

namespace kq {

PageTailReading::PageTailReading(std::string main, const MarkupStream& readSoFar, std::uint8_t kind,
                                 Paragraphs footer)
    : m_main(std::move(main)), m_stream(readSoFar), m_kind(kind), m_footer(std::move(footer))
{
    // The copy looks at the caller's text: rebase it on ours, keeping the
    // position and the tables it met.
    m_stream.Rebase(m_main);
}

bool PageTailReading::ReadSome(ParagraphHost& host, Paragraphs& paragraphs, size_t most)
{
    if (!m_mainEnded) {
        const size_t before = paragraphs.size();
        ReadParagraphBlockPart(host, paragraphs, m_stream, false, MarkupRemap {}, most, m_mainEnded);
        // Only the paragraphs appended by this call get the kind; earlier ones keep theirs.
        for (size_t i = before; i < paragraphs.size(); ++i)
            paragraphs[i]->kind = m_kind;
        if (!m_mainEnded)
            return false;
    }
    for (auto& p : m_footer)
        paragraphs.push_back(std::move(p));
    // Drops the moved-from entries, so a further call after the end appends nothing.
    m_footer.clear();
    return true;
}

void PageTailReading::ReadAll(ParagraphHost& host, Paragraphs& paragraphs)
{
    ReadSome(host, paragraphs, SIZE_MAX);
}

double PageTailReading::UnreadShare() const
{
    if (m_mainEnded || m_stream.Size() == 0)
        return 0;
    return double(m_stream.Size() - m_stream.Position()) / double(m_stream.Size());
}

} // namespace kq
