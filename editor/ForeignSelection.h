#pragma once
// A selection stream written whole (mode 0) from a page of another document
// still names that document's pages, album files and links by their
// references, which mean something else, or nothing, here. Before it is
// pasted each such reference is made to lead where it led: to the page that
// takes the text, to the same page of the other document through a "quil:"
// address, to a copy of the album file; what cannot be carried is dropped,
// its text kept.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kq {

class TXBKset;

struct ForeignOrigin {
    // The document the stream was written from, and the one it goes into.
    TXBKset* source = nullptr;
    TXBKset* target = nullptr;
    // The source page the text comes from and the target page that takes
    // it (indices; -1: none): links to the one lead to the other.
    std::int32_t broughtPage = -1;
    std::int32_t receivingPage = -1;
    // The address (document text) of a page of the source document as seen
    // from the target; empty when the source cannot be linked.
    std::function<std::string(std::int32_t page)> pageAddress;
};

// The stream with every reference to the source document rewritten. Album
// files are registered in the target here (an equal one is reused). A
// stream of another version comes back unchanged. Throws
// SelectionStreamError when the stream cannot be read whole.
std::vector<std::uint8_t> AdoptForeignSelection(std::span<const std::uint8_t> stream, const ForeignOrigin& origin);

} // namespace kq
