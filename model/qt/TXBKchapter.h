#pragma once
// What a chapter node of the ordered tree carries: only the mark that the
// node is a chapter, a group of pages with a caption of its own.

namespace kq {

class TXBKchapter {
public:
    bool operator==(const TXBKchapter&) const = default;
};

} // namespace kq
