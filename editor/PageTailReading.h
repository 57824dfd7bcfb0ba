#pragma once
// The rest of a long page's markup after its first screen: kept with its
// stream (which remembers the tables met so far) and read on in slices,
// then the footer block.

#include "editor/Markup.h"
#include "editor/TXBKPos.h"

#include <cstdint>
#include <string>

namespace kq {

class PageTailReading {
public:
    // Paragraphs read before the first paint of a page of more than
    // kLongPageBytes: more than a screen shows at any font.
    static constexpr size_t kFirstParagraphs = 300;
    static constexpr size_t kLongPageBytes = 96 * 1024;

    // `main` is the whole page markup, read as far as readSoFar; the footer
    // is read already and follows the main block's paragraphs.
    PageTailReading(std::string main, const MarkupStream& readSoFar, std::uint8_t kind, Paragraphs footer);
    PageTailReading(const PageTailReading&) = delete;
    PageTailReading& operator=(const PageTailReading&) = delete;

    // Reads on at most `most` paragraphs of the main block, appended as
    // `kind`; once it ends, the footer's follow. True when all is read.
    bool ReadSome(ParagraphHost& host, Paragraphs& paragraphs, size_t most);
    void ReadAll(ParagraphHost& host, Paragraphs& paragraphs);

    // Share of the main markup still unread, 0 .. 1: for the estimated
    // scroll range.
    double UnreadShare() const;

private:
    std::string m_main;
    MarkupStream m_stream;
    std::uint8_t m_kind;
    Paragraphs m_footer;
    bool m_mainEnded = false;
};

} // namespace kq
