#pragma once
// Reading a selection stream into a box: every object gets a new identity in
// the receiving document and page, every reference in the pasted objects and
// markup is rewritten to match, and the text joins the caret's paragraph.
// The stream is checked whole, and the objects made, before the text is
// touched; a failure frees what was made and changes nothing.

#include "editor/Markup.h"
#include "editor/SelectionStream.h"

#include <memory>
#include <span>

namespace kq {

class TXBKoggetto;
class TXBKset;

// What a paste asks of the receiving box.
class PasteTarget {
public:
    virtual ~PasteTarget() = default;
    virtual ParagraphHost& Host() = 0;
    virtual Paragraphs& ParagraphList() = 0;
    virtual TXBKset& Document() = 0;
    // The page whose local list takes the pasted links.
    virtual TXBKoggetto& Page() = 0;
    // The view of a pasted embedded object, registered in the receiving
    // page's control registry; nullptr when the object gets none.
    virtual EmbeddedObject* MakeView(TXBKoggetto& object) = 0;
    // A view MakeView made, given back by a paste that failed.
    virtual void DropView(EmbeddedObject& view) = 0;
    // The page takes a pasted embedded object over once the paste holds.
    virtual void AdoptObject(std::unique_ptr<TXBKoggetto> object) = 0;
    // Called once the stream is read and its objects made, before anything
    // changes: the box records its undo step and deletes its selection
    // here. Answers where the text goes.
    virtual TXBKPos BeginInsert(const TXBKPos& caret) { return caret; }
};

struct PasteOptions {
    // The receiving paragraph takes the first pasted paragraph's style.
    bool takeStyle = false;
    // The caret's paragraph is replaced (a table cell's first paragraph).
    bool replaceFirst = false;
};

struct PasteResult {
    // False for a stream of another version: nothing was done.
    bool pasted = false;
    bool addedStyles = false;
    // The pasted range.
    TXBKPos start;
    TXBKPos end;
    // Paragraphs firstChanged .. lastChanged were made anew.
    std::int32_t firstChanged = -1;
    std::int32_t lastChanged = -1;
};

// The reference tables of one paste.
class PasteMaps {
public:
    RemapList references; // old reference -> new reference
    RemapList controls;   // old control index -> new control index

    // A reference among the old ones gives the new one; any other is
    // returned unchanged.
    std::int32_t MapPastedId(std::int32_t ref) const;
    // A link target of a pasted special link: the pasted copy when it was
    // pasted; a page-local reference that was not pasted named the source
    // page's list and names nothing here.
    std::int32_t RemapSpecialLink(std::int32_t ref) const;
    // Maps a picture index as an immagine reference, keeping the low 24 bits.
    std::int32_t MapPicture(std::int32_t index) const;
};

// Rewrites the references of a pasted embedded object's record (and a
// table's cell backgrounds). A placed picture without picture index takes
// its picture from the file its "externalfile" attribute names when that is
// an existing regular file of at most 64 MiB that the picture import takes.
void RewritePastedReferences(TXBKoggetto& object, const PasteMaps& maps);

// Inserts the stream at the caret BeginInsert answers. Throws
// SelectionStreamError with nothing changed when the stream cannot be read
// whole, also when it is shorter than its version.
PasteResult LoadSelection(PasteTarget& target, std::span<const std::uint8_t> stream, TXBKPos caret,
                          const PasteOptions& options = {});

} // namespace kq
