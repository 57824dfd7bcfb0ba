#pragma once
// The one walk over page markup that the writers of text, RTF and HTML share:
// it splits the markup into text, entities and tags, reads the attributes of
// paragraph and run tags with the markup's own value rules, and resolves the
// objects "<$" tags name. A plain function of its input: the end of the view
// or a NUL byte ends the markup, and nothing is read outside it.

#include "editor/Markup.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kq {

class TXBKoggetto;
class TXBKset;

// Number and colour values are kMarkupAbsent where the tag does not give
// them; truncated tells that a value ran into the end of the markup.
struct MarkupParagraphTag {
    std::int32_t style = kMarkupAbsent;
    std::int32_t colour = kMarkupAbsent;
    std::optional<std::string> fontName;
    std::int32_t size = kMarkupAbsent;
    std::int32_t fontStyle = kMarkupAbsent;
    std::int32_t position = kMarkupAbsent;
    std::int32_t flagP = kMarkupAbsent;
    std::int32_t alignment = kMarkupAbsent;
    std::int32_t numbering = kMarkupAbsent;
    std::int32_t units = kMarkupAbsent;
    std::int32_t lineHeight = kMarkupAbsent;
    std::int32_t indent = kMarkupAbsent;
    std::int32_t marginLeft = kMarkupAbsent;
    std::int32_t marginRight = kMarkupAbsent;
    std::int32_t marginTop = kMarkupAbsent;
    std::int32_t marginBottom = kMarkupAbsent;
    std::int32_t linkColour = kMarkupAbsent;
    std::int32_t linkSize = kMarkupAbsent;
    std::int32_t linkStyle = kMarkupAbsent;
    bool truncated = false;
};

struct MarkupRunTag {
    std::int32_t colour = kMarkupAbsent;
    std::optional<std::string> fontName;
    std::int32_t size = kMarkupAbsent;
    std::int32_t italic = kMarkupAbsent; // 1 on, anything else off
    std::int32_t bold = kMarkupAbsent;
    std::int32_t fontStyle = kMarkupAbsent;
    std::int32_t position = kMarkupAbsent;
    bool truncated = false;
};

// The page view's control registry: the object behind an inline index.
using ControlLookup = std::function<TXBKoggetto*(std::int32_t index)>;

// Where the objects of "<$" tags come from: page-local references (0x6F)
// through the current page, inline indices (0xFF) through the control
// registry, every other reference through the document. Any of them may be
// missing; then those references name nothing.
struct MarkupObjectResolver {
    const TXBKoggetto* currentPage = nullptr;
    ControlLookup controls;
    const TXBKset* document = nullptr;

    TXBKoggetto* Resolve(std::int32_t ref) const;
};

// What the walk meets, in order. Every handler does nothing by default.
class MarkupVisitor {
public:
    virtual ~MarkupVisitor() = default;
    // Bytes without tag, entity or NUL, as stored.
    virtual void Text(std::string_view) {}
    // One character an entity stands for.
    virtual void Char(char) {}
    virtual void Paragraph(const MarkupParagraphTag&) {}
    virtual void Run(const MarkupRunTag&) {}
    // A "<$" tag: a link start or an inline object. ref is kNoRef when its
    // digits are cut off; object is what it names, nullptr when nothing.
    virtual void ObjectTag(std::int32_t, TXBKoggetto*) {}
    virtual void LinkEnd() {}
    virtual void CellEnd() {}
    virtual void KeptTable() {}
    // Any tag the markup does not define (writers use them as markers).
    virtual void OtherTag(std::string_view) {}
};

// Walks markup to its NUL or end. With fromFirstTag, whatever stands before
// the first "<" is not handed on.
void WalkMarkup(std::string_view markup, MarkupVisitor& visitor, const MarkupObjectResolver& objects,
                bool fromFirstTag = true);

} // namespace kq
