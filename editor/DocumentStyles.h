#pragma once
// The paragraph style objects (kind 17) of an open document as the style
// deltas read them: each value straight from the object's record on every
// call, so that editing a style shows at once in every paragraph using it.

#include "editor/StyleBase.h"

#include <memory>
#include <vector>

namespace kq {

class TXBKset;
class TXBKoggetto;

// One style object of the document, found again by its index on every
// read; when the object has gone, the values of a cleared style answer.
class StyleObjectBase : public StyleBase {
public:
    StyleObjectBase(const TXBKset& document, std::int32_t index);

    std::int32_t StyleIndex() const override { return m_index; }
    std::int32_t Value(ParaField field) const override;
    std::string FontName() const override;

    // The live style object of the index, nullptr when there is none.
    const TXBKoggetto* Object() const;

private:
    const TXBKset& m_document;
    std::int32_t m_index;
};

// The document's styles by index. Keeps one base per index asked for, so
// the deltas can hold it for as long as the document is open.
class DocumentStyles : public StyleCatalog {
public:
    explicit DocumentStyles(const TXBKset& document) : m_document(document) {}

    const StyleBase* FindStyle(std::int32_t index) const override;
    const StyleBase* FindStyleByName(const std::string& name) const override;
    std::string StyleName(std::int32_t index) const override;

private:
    const TXBKset& m_document;
    mutable std::vector<std::unique_ptr<StyleObjectBase>> m_bases;
};

} // namespace kq
