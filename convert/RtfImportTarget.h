#pragma once
// What an RTF import run hands to the converter that drives it: finished
// pages, the points where a page may be split, WinHelp topic footnotes,
// progress, and the decoding of PNG pictures and drawing of metafiles
// (which need a toolkit the reader does without). The converter implements it; tests use a fake.

#include "platform/Picture.h"

#include <cstdint>
#include <span>

namespace kq {

class TRtfPage;
struct RtfStream;

class RtfImportTarget {
public:
    virtual ~RtfImportTarget() = default;

    // A page the reader finished on its own: a header or footer group read
    // by a nested reader. The page text is the reader's.
    virtual void StorePage(TRtfPage& page) = 0;
    // A body segment starts (ReadBody was called).
    virtual void SegmentStarting(TRtfPage&) {}
    // A paragraph tag is about to be written: the place to split pages.
    virtual void ParagraphStarting(TRtfPage&) {}
    // A paragraph or run tag was written (WinHelp hotspots follow it).
    virtual void FormatTagWritten(TRtfPage&) {}
    // A footnote group in WinHelp mode, the position after its word. True
    // when read; the position must then be on the group's closing brace.
    virtual bool ReadTopicFootnote(TRtfPage&, RtfStream&) { return false; }
    virtual void ReportProgress() {}
    // The pixels of a PNG picture; empty when it does not decode.
    virtual RgbaImage DecodePng(std::span<const std::uint8_t>) { return {}; }
    // A metafile drawn on white at that size; empty when it cannot be drawn.
    virtual RgbaImage DrawMetafile(std::span<const std::uint8_t>, int, int) { return {}; }
};

} // namespace kq
