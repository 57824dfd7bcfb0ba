#pragma once
// A frame tree without controls, read from a frame-layout stream, that writes
// the HTML FRAMESET of the layout (the native file keeps that text beside
// every frame layout; the HTML export writes it into the page).

#include "model/FrameLayoutStream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kq {

class TXBKset;
class TXBKoggetto;
struct DocumentServices;

class TNonVisCornice {
public:
    // The SRC of a frame showing a page; an empty function gives "$" and the
    // page number as 8 lower-case hex digits.
    using PageSource = std::function<std::string(std::int32_t pageNumber)>;

    // A child registers itself with its owner node.
    explicit TNonVisCornice(const TXBKset* document, TNonVisCornice* owner = nullptr);
    TNonVisCornice(const TNonVisCornice&) = delete;
    TNonVisCornice& operator=(const TNonVisCornice&) = delete;
    ~TNonVisCornice();

    // Reads a layout's records (recordSize bytes each). Throws
    // FrameLayoutError and leaves the tree as it was.
    void LoadFromStream(std::span<const std::uint8_t> records, std::int32_t recordSize);
    // Appends the FRAMESET text; length grows by what is written.
    void WriteHtmlFrameset(std::string& out, const PageSource& pageSource, std::int64_t& length) const;

    const FrameRecord& Record() const { return m_record; }
    const std::vector<std::unique_ptr<TNonVisCornice>>& Children() const { return m_children; }
    bool IsRoot() const { return m_owner == nullptr; }

private:
    void Build(const FrameNode& node);

    const TXBKset* m_document;
    TNonVisCornice* m_owner;
    std::vector<std::unique_ptr<TNonVisCornice>> m_children;
    FrameRecord m_record = FrameRecord::Defaults(0);
};

// The frameset text of a frame-layout object (kind 9) as the native file
// keeps it; a layout that cannot be read keeps the text read at load.
std::string FramesetTextOf(const TXBKoggetto& frameLayout);
// Installs FramesetTextOf as the services' frameset-text writer.
void InstallFramesetTextWriter(DocumentServices& services);

} // namespace kq
