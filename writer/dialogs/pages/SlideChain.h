#pragma once
// A slide-show chain as the page records hold it: each page names its next
// slide and the seconds it stays before moving on.

#include <QString>

#include <vector>

namespace kq {

class TXBKoggetto;

struct ChainSlide {
    TXBKoggetto* page = nullptr;
    int delay = 0;
};

// One listed slide: its page and its delay as the list shows it.
struct ListedSlide {
    TXBKoggetto* page = nullptr;
    QString delay;
};

// The live page a page record names as its next slide, nullptr for none.
TXBKoggetto* NextSlideOf(const TXBKoggetto& page);

// The slides that follow start, each once: the walk ends at a page without a
// next slide, back at start, at a page already listed, or at a negative
// delay. A slide without a next one is listed with 0.
std::vector<ChainSlide> WalkSlideChain(TXBKoggetto& start);

// A delay as the list writes it: a number within -1..10000, 1 for a text
// that is no number.
int SlideDelayOf(const QString& text);

// Writes start -> slides[0] -> ... -> slides[k-1]. The last slide, unless it
// is start, keeps its delay from the list and ends the chain, or goes on to
// start when it did before (a loop stays a loop). False for an empty list,
// which changes nothing.
bool StoreSlideChain(TXBKoggetto& start, const std::vector<ListedSlide>& slides);

} // namespace kq
