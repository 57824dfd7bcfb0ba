#pragma once
// What the RTF converter does with the reader's output: pages split by the
// paragraph limit and at headings (with a contents page), pages stored at
// the end of a segment, and in WinHelp mode the topic footnotes, hotspot
// links to the topics they name and pictures referenced by file name.

#include "convert/RtfImportTarget.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class TXBKoggetto;
class TXBKset;
class TRtfImp;
class TXBKtortf;
struct RtfImportReportLine;

class RtfPages : public RtfImportTarget {
public:
    explicit RtfPages(TXBKtortf& converter);

    // A header or footer group read by a nested reader becomes a page,
    // unless it holds nothing (writers put empty ones in every file) or
    // the run is a paste.
    void StorePage(TRtfPage& page) override;
    void SegmentStarting(TRtfPage& page) override;
    void ParagraphStarting(TRtfPage& page) override;
    void FormatTagWritten(TRtfPage& page) override;
    bool ReadTopicFootnote(TRtfPage& page, RtfStream& s) override;
    void ReportProgress() override;
    RgbaImage DecodePng(std::span<const std::uint8_t> bytes) override;
    RgbaImage DrawMetafile(std::span<const std::uint8_t> bytes, int width, int height) override;

    // Stores the reader's page text into a page (the topic's page in
    // WinHelp mode) and empties it. Answers the page to show: the run's
    // contents page when there is one, else the page stored.
    std::int32_t Store(TRtfPage& page);

    // Links a new part to the last page of the chain (which gets a forward
    // link) and answers the back link that starts the new part; empty when
    // the chain is empty.
    std::string LinkContinuationPages(const TXBKoggetto& page, std::string_view back, std::string_view forward);
    // Writes the contents entries made so far into the run's contents page;
    // called before the run ends or hands its contents page on.
    void FlushContents(TRtfImp& run);

    // The pages of the chain the current page continues.
    std::vector<TXBKoggetto*>& Continuation() { return m_continuation; }

    // Replaces each "{bm... name}" of the text by a placed image of the
    // picture file name in folder; names that are not one picture file of
    // that folder are left as they are.
    static void ResolveBitmapRefs(TXBKset& document, std::string& text, const std::string& folder);
    // Keyword objects for the texts (an existing keyword of that name is
    // used); the first 20 fill the page's keyword slots. New keywords are
    // reported.
    static void AddPageKeywords(TXBKoggetto& page, const std::vector<std::string>& keywords,
                                std::vector<RtfImportReportLine>& report);

    // Gives the page stored after the last heading its "Indice" link and
    // its entry on the contents page, as the sections before it have.
    void EndLastSection(TRtfPage& page, const TXBKoggetto& target);

private:
    void SplitAtLimit(TRtfPage& page);
    void AddContentsEntry(const TXBKoggetto& section);
    void SplitAtHeading(TRtfPage& page);
    void ResolveHotspot(TRtfPage& page);

    TXBKtortf& m_converter;
    std::vector<TXBKoggetto*> m_continuation;
    bool m_segmentRead = false;
    // Entries for the contents page, written at once: appending each to
    // the page's content would copy the whole list every time.
    std::string m_contentsEntries;
    // The level of the heading the section being read began with.
    std::int32_t m_sectionLevel = 1;
};

// "<Z S0 >" in front of a text that does not start with a paragraph tag.
void EnsureParagraphStart(std::string& text);
// The import name of a page (the WinHelp topic id).
void SetPageImportName(TXBKoggetto& page, std::string_view name);

} // namespace kq
