#pragma once
// One RTF import run (a file, or one clipboard paste): the document it fills,
// the options it was started with, its header reader and the objects it made.

#include "convert/RtfFieldLinks.h"
#include "convert/RtfImportTarget.h"
#include "convert/TRtfHeader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kq {

class TXBKset;
class TXBKoggetto;

struct RtfImportOptions {
    bool winHelpMode = false;
    bool clipboardMode = false;  // objects are collected, not registered
    bool splitByHeadings = false;
    bool commonContents = false;
    bool convertPicturesToGif = false;
    std::int32_t maxHeadingLevel = 4;
    std::int32_t maxParagraphsPerPage = 60;
    std::int32_t backgroundPicture = -1;  // for pages an import makes
    std::uint32_t backgroundColour = 0xFFFFFF;
};

class TRtfImp {
public:
    // Nested readers (header, footer, footnote, annotation) go no deeper.
    static constexpr int kMaxNestedReaders = 4;
    // New pictures one run adds at most; each new picture's file name is
    // checked against every picture of the document.
    static constexpr std::size_t kMaxNewPictures = 2048;

    TRtfImp(TXBKset& document, RtfImportOptions options, RtfImportTarget& target);
    ~TRtfImp();
    TRtfImp(const TRtfImp&) = delete;
    TRtfImp& operator=(const TRtfImp&) = delete;

    TXBKset& Document() const { return m_document; }
    const RtfImportOptions& Options() const { return m_options; }
    RtfImportTarget& Target() const { return m_target; }
    TRtfHeader& Header() { return m_header; }

    // Takes an object the run made: registered in the document unless in
    // clipboard mode (then kept here). Answers the object and its position
    // in the run's list.
    TXBKoggetto* AddObject(std::unique_ptr<TXBKoggetto> object, std::int32_t& position);
    // The objects made by the run, in creation order.
    const std::vector<TXBKoggetto*>& Objects() const { return m_objects; }
    // The inline tag of an object of the run: "<$FF" + position in
    // clipboard mode, "<$" + its reference otherwise.
    std::string InlineTag(const TXBKoggetto& object, std::int32_t position) const;

    // The document's picture equal to a new one (same size and bytes), or
    // nullptr. Pictures this run added are found through their hash, so
    // many pictures do not cost a comparison with every one before them.
    TXBKoggetto* FindEqualPicture(const TXBKoggetto& image) const;
    // Registers a new picture and remembers it for FindEqualPicture.
    TXBKoggetto* RegisterPicture(std::unique_ptr<TXBKoggetto> image);
    std::size_t PicturesAdded() const { return m_pictures.size(); }

    // The contents page under construction; its content gets a zero byte
    // when the run ends.
    TXBKoggetto* ContentsPage() const { return m_contentsPage; }
    void SetContentsPage(TXBKoggetto* page) { m_contentsPage = page; }

    void ReportProgress() { m_target.ReportProgress(); }

    // The numbers of list items, counted over the whole run as the source
    // counts them.
    RtfListCounter& ListCounter() { return m_listCounter; }

    // Links. A file import looks the file over first (FindBookmarks); a
    // paste has no pages to lead to, so its bookmark links stay text.
    void FindBookmarks(std::string_view rtf);
    // The object a HYPERLINK field's result links with: an address for a
    // web or mail target, a link to the page of a bookmark of the file;
    // nullptr for anything else (the result stays plain text). In
    // clipboard mode a new address is kept in Links(), not registered.
    TXBKoggetto* FieldLink(std::string_view instruction);
    // The link tag that starts text linked with a FieldLink object: its
    // reference, or in clipboard mode the page-local reference it has in
    // the pasted stream (its position in Links()).
    std::string LinkTag(const TXBKoggetto& link) const;
    const std::vector<TXBKoggetto*>& Links() const { return m_links; }
    // The anchor object for a bookmark some link of the file names, made
    // once; nullptr for other bookmarks.
    TXBKoggetto* BookmarkAnchor(std::string_view name);
    // Once the run's pages are stored: each bookmark link leads to the
    // page that holds its anchor, at the anchor.
    void ResolvePageLinks();

private:
    TXBKset& m_document;
    RtfImportOptions m_options;
    RtfImportTarget& m_target;
    TRtfHeader m_header;
    std::vector<TXBKoggetto*> m_objects;
    std::vector<TXBKoggetto*> m_links;  // clipboard mode
    std::vector<std::unique_ptr<TXBKoggetto>> m_owned;
    TXBKoggetto* m_contentsPage = nullptr;
    std::int32_t m_picturesBefore = 0;
    std::unordered_multimap<std::size_t, TXBKoggetto*> m_pictures;
    RtfBookmarkNames m_bookmarkNames;
    std::vector<bool> m_pagesBefore;  // pages in use when the run started
    std::map<std::string, TXBKoggetto*, std::less<>> m_addresses;
    struct Bookmark {
        TXBKoggetto* anchor = nullptr;
        TXBKoggetto* link = nullptr;
        std::int32_t number = 0;
    };
    std::map<std::string, Bookmark, std::less<>> m_bookmarks;
    std::int32_t m_anchorsMade = 0;
    RtfListCounter m_listCounter;
};

} // namespace kq
