#include "editor/PageTailReading.h"

namespace kq {

namespace {

// Paragraphs read between two looks at the clock.
constexpr size_t kSliceStep = 64;

} // namespace

PageTailReading::PageTailReading(std::string main, const MarkupStream& readSoFar, std::uint8_t kind,
                                 Paragraphs footer)
    : m_main(std::move(main)), m_stream(readSoFar), m_kind(kind), m_footer(std::move(footer))
{
    // The copy looks at the caller's text: rebase it on ours, keeping the
    // position and the tables it met.
    m_stream.Rebase(m_main);
}

bool PageTailReading::ReadSome(ParagraphHost& host, Paragraphs& paragraphs,
                               std::chrono::steady_clock::duration budget)
{
    const auto until = std::chrono::steady_clock::now() + budget;
    while (!m_mainEnded) {
        const size_t before = paragraphs.size();
        ReadParagraphBlockPart(host, paragraphs, m_stream, false, MarkupRemap {}, kSliceStep, m_mainEnded);
        for (size_t i = before; i < paragraphs.size(); ++i)
            paragraphs[i]->kind = m_kind;
        if (!m_mainEnded && std::chrono::steady_clock::now() >= until)
            return false;
    }
    for (auto& p : m_footer)
        paragraphs.push_back(std::move(p));
    m_footer.clear();
    return true;
}

void PageTailReading::ReadAll(ParagraphHost& host, Paragraphs& paragraphs)
{
    ReadSome(host, paragraphs, std::chrono::steady_clock::duration::max() / 2);
}

double PageTailReading::UnreadShare() const
{
    if (m_mainEnded || m_stream.Size() == 0)
        return 0;
    return double(m_stream.Size() - m_stream.Position()) / double(m_stream.Size());
}

} // namespace kq
