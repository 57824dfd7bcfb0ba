#pragma once
// Paragraph surgery shared by the editing verbs: run fonts found and given,
// records freed with their objects, the lists of run fonts and objects kept
// to what the records name, and characters measured as typing measures them.

#include "editor/Paragraph.h"
#include "editor/TXBKPos.h"

#include <cstdint>
#include <string>

namespace kq {

class TXBKbox;
class TXBKset;

// Index of the record at or before c (at most the last record) that starts a
// run with a valid run font; -1 when none does.
std::int32_t RunRecordAt(const TXBKparag& p, std::int32_t c);
// The format in force at character c: its run, else the paragraph's.
TMyFont FormatAt(const TXBKparag& p, std::int32_t c);
// Character c starts a run in font unless it has one or lies at or beyond
// the end of the text.
void EnsureRun(TXBKparag& p, std::int32_t c, const TMyFont& font);
// The run font of record i (nullptr when it has none).
TXBKFontStyle* RunFontOf(TXBKparag& p, std::int32_t i);
// Records from .. to - 1 lose their run fonts, and their embedded objects go
// with their views.
void FreeRecords(TXBKbox& box, TXBKparag& p, std::int32_t from, std::int32_t to);
// Drops the run fonts and objects no record names any more.
void CompactParagraph(TXBKparag& p);
// Width, height and ascent of c typed after prev (-1: none) in font.
TXBKcharRecord MeasureTyped(TextMeasurer& canvas, const TMyFont& font, int prev, unsigned char c);
// The link look painting gives: style bits toggled, link colour and size.
TMyFont LinkLook(const TXBKParaStyle& para, TMyFont font);
// The ordered selection start and end (the caret when nothing is
// selected), as positions holding only their indices.
TXBKPos SelectionStart(const TXBKbox& box);
TXBKPos SelectionEnd(const TXBKbox& box);
// The document of the frame set above the box, nullptr when none.
TXBKset* DocumentOf(const TXBKbox& box);
// Shortest text that reads back as the same float, '.' whatever the locale.
std::string FloatText(float value);

} // namespace kq
