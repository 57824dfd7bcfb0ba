#pragma once
// A paragraph of printed text: the editor's paragraph, read, measured and
// broken by the editor's code on the printer's measurer (its box converts
// document lengths to printer pixels), printed line by line where the page
// window takes its lines.

#include "editor/Paragraph.h"

#include <cstdint>

namespace kq {

class TXBKboxP;

// A printed line is the editor's line in printer pixels.
using TXBKlineP = TXBKline;

class TXBKparagP : public TXBKparag {
public:
    explicit TXBKparagP(TXBKboxP* box);

    TXBKboxP* Box() const { return m_box; }
    // Prints the lines the page printer's window takes, and the number of a
    // numbered paragraph with its first line.
    void Print(std::int32_t index);

private:
    TXBKboxP* m_box;
};

} // namespace kq
