/*
 * Serves a document's paragraph styles by index or by name, reading through to the live object
 * records. FindStyle hands out one StyleObjectBase per index from m_bases, and that object looks
 * its record up again on each read, so an edited style needs no cache refresh. When the record is
 * gone or Free, reads fall back to DefaultStyleBase().
 */
#include "editor/DocumentStyles.h"

#include "model/TXBKset.h"

namespace kq {

StyleObjectBase::StyleObjectBase(const TXBKset& document, std::int32_t index)
    : m_document(document)
    , m_index(index)
{
}

const TXBKoggetto* StyleObjectBase::Object() const
{
    const TXBKoggetto* o = m_document.GetObject(stileParagrafo, m_index);
    return o && o->Record().State() != CommonStates::Free ? o : nullptr;
}

std::int32_t StyleObjectBase::Value(ParaField field) const
{
    const TXBKoggetto* o = Object();
    if (!o)
        return DefaultStyleBase().Value(field);
    const auto s = o->Record().Style();
    switch (field) {
    case ParaField::Color: return s.TextColour();
    // The font name is text and travels through FontName(), so the numeric answer is a plain 0.
    case ParaField::FontName: return 0;
    case ParaField::Size: return s.FontSize();
    case ParaField::FontStyle: return s.FontStyle();
    case ParaField::Position: return s.VPosition();
    case ParaField::FlagP: return s.ParaByte();
    case ParaField::Alignment: return s.Alignment();
    case ParaField::Numbering: return s.Numbering();
    case ParaField::Units: return s.Unit();
    case ParaField::LineHeight: return s.LineHeight();
    case ParaField::Indent: return s.FirstIndent();
    case ParaField::MarginLeft: return s.LeftMargin();
    case ParaField::MarginRight: return s.RightMargin();
    case ParaField::MarginTop: return s.SpaceAbove();
    case ParaField::MarginBottom: return s.SpaceBelow();
    case ParaField::LinkStyle: return s.LinkStyle();
    case ParaField::LinkColor: return s.LinkColour();
    case ParaField::LinkSize: return s.LinkFontSize();
    }
    return 0;
}

std::string StyleObjectBase::FontName() const
{
    const TXBKoggetto* o = Object();
    return o ? o->Record().Style().FontName() : DefaultStyleBase().FontName();
}

const StyleBase* DocumentStyles::FindStyle(std::int32_t index) const
{
    if (index < 0 || !m_document.GetObject(stileParagrafo, index))
        return nullptr;
    // A slot can exist yet be Free; the probe applies Object()'s state test before m_bases grows
    // or gets an entry.
    const StyleObjectBase probe(m_document, index);
    if (!probe.Object())
        return nullptr;
    if (size_t(index) >= m_bases.size())
        m_bases.resize(size_t(index) + 1);
    // The vector holds pointers, so a later resize moves those but not the bases: addresses handed
    // out earlier stay valid while this catalog lives.
    auto& base = m_bases[size_t(index)];
    if (!base)
        base = std::make_unique<StyleObjectBase>(m_document, index);
    return base.get();
}

} // namespace kq

namespace kq {

const StyleBase* DocumentStyles::FindStyleByName(const std::string& name) const
{
    // A negative index from the lookup ends as nullptr in FindStyle.
    return FindStyle(m_document.IndexOfStyle(name));
}

std::string DocumentStyles::StyleName(std::int32_t index) const
{
    const TXBKoggetto* o = m_document.GetObject(stileParagrafo, index);
    return o ? o->GetName() : std::string();
}

} // namespace kq
