// Paragraph attributes of a box's selection: queries of the caret's
// paragraph and changes of the selected ones.
#include "editor/TXBKParaAttributes.h"

#include "components/Fontcomb.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TboBackup.h"
#include "editor/qt/TextEditing.h"
#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsColors.h"
#include "model/uConvert.h"

#include <cmath>

namespace kq {

namespace {

constexpr float kListIndentMm = 10.0f;

// Pixels of a length in the paragraph's unit, halves to the even neighbour.
std::int16_t toPixels(std::uint8_t unit, float value)
{
    // nearbyint follows the current rounding mode: by default 2.5 gives 2 and 3.5 gives 4. The
    // clamp then keeps the result within 16 bits.
    return ClampToInt16(std::int32_t(std::nearbyint(ConvertUnit(unit, UnitPixel, value))));
}

} // namespace

// Returns a borrowed pointer into the box's list, or null when the caret has a negative index or
// lies past the last paragraph, as it must in an empty list. The character is not checked against
// the paragraph's length.
const TXBKparag* TXBKParaAttributes::caretParagraph() const
{
    const TXBKPos& c = m_box.Selection().caret;
    const Paragraphs& list = m_box.ParagraphList();
    if (c.paragraph < 0 || c.character < 0 || size_t(c.paragraph) >= list.size())
        return nullptr;
    return list[size_t(c.paragraph)].get();
}

bool TXBKParaAttributes::NoParagraph() const
{
    return caretParagraph() == nullptr;
}

// Callers ask NoParagraph first; a missing paragraph answers a cleared style.
#define KQ_PARA_QUERY(type, name, expr)                 \
    type TXBKParaAttributes::name() const               \
    {                                                   \
        const TXBKparag* p = caretParagraph();          \
        if (!p)                                         \
            return type {};                             \
        const TXBKParaStyle& s = p->style;              \
        return expr;                                    \
    }

// Lengths come back unconverted in the paragraph's own unit, so read them together with GetUnits.
// Without a caret paragraph the answer is 0, which a real paragraph can hold too.
KQ_PARA_QUERY(std::uint8_t, GetAlignment, s.GetAlignment())
KQ_PARA_QUERY(std::uint8_t, GetNumbering, s.GetNumbering())
KQ_PARA_QUERY(std::uint8_t, GetUnits, s.GetUnits())
KQ_PARA_QUERY(float, GetLineHeight, s.GetLineHeight())
KQ_PARA_QUERY(float, GetSpaceAbove, s.GetMarginTop())
KQ_PARA_QUERY(float, GetSpaceBelow, s.GetMarginBottom())
KQ_PARA_QUERY(float, GetIndent, s.GetIndent())
KQ_PARA_QUERY(float, GetMarginLeft, s.GetMarginLeft())
KQ_PARA_QUERY(float, GetMarginRight, s.GetMarginRight())
KQ_PARA_QUERY(std::int32_t, GetLinkColor, s.GetLinkColor())
KQ_PARA_QUERY(std::int32_t, GetLinkSize, s.GetLinkSize())
KQ_PARA_QUERY(std::uint8_t, GetLinkStyle, s.GetLinkStyle())
#undef KQ_PARA_QUERY

std::string TXBKParaAttributes::GetStyleName() const
{
    const TXBKparag* p = caretParagraph();
    const StyleBase* base = p ? p->style.Base() : nullptr;
    return base ? m_box.Styles().StyleName(base->StyleIndex()) : std::string();
}

void TXBKParaAttributes::RecordUndo(const std::string& caption)
{
    TboBackup::Create(m_box, caption);
}

// Runs apply on each paragraph the selection touches, even one that is only partly selected. The
// undo state is taken before the first edit, and the range is laid out once after the last one, so
// apply needs to do no more than edit its paragraph.
void TXBKParaAttributes::change(const std::string& caption, const std::function<void(TXBKparag&)>& apply)
{
    HostUpdateLock lock(m_box);
    RecordUndo(caption);
    Paragraphs& list = m_box.ParagraphList();
    const std::int32_t a = SelectionStart(m_box).paragraph;
    // An end of 7 in a list of 3 is cut to 2. An empty list gives -1, so the test below returns
    // before any access.
    const std::int32_t b = std::min(SelectionEnd(m_box).paragraph, std::int32_t(list.size()) - 1);
    if (a < 0 || a > b)
        return;
    for (std::int32_t i = a; i <= b; ++i) {
        apply(*list[size_t(i)]);
        list[size_t(i)]->MarkChanged();
    }
    m_box.RelayoutParagraphsKeepCaret(a, b);
}

void TXBKParaAttributes::SetAlignment(std::uint8_t value)
{
    static constexpr const char* captions[] = {"Allinea a sinistra", "Allinea a destra", "Centra"};
    // Layout has no offset for other values.
    if (value > 2)
        return;
    change(captions[value], [value](TXBKparag& p) { p.style.SetAlignment(value); });
}

void TXBKParaAttributes::SetNumbering(std::uint8_t value)
{
    change("Numerazione " + std::to_string(value), [value](TXBKparag& p) {
        TXBKParaStyle& s = p.style;
        // Read before SetNumbering overwrites it: the hang is added only on the step from
        // unnumbered to numbered, so switching between list kinds does not widen the margin again.
        const bool numbered = s.GetNumbering() != 0;
        s.SetNumbering(value);
        if (value != 0 && !numbered) {
            // In millimetres with a left margin of 5, numbering gives margin 15 and indent -10, so
            // the first line still starts at 5. Turning it off adds -10 to 15, back to 5, with
            // indent 0; an indent set before numbering is not restored.
            const float hang = ConvertUnit(UnitMillimeter, s.GetUnits(), kListIndentMm);
            s.SetIndent(-hang);
            s.SetMarginLeft(s.GetMarginLeft() + hang);
        } else if (value == 0) {
            s.SetMarginLeft(s.GetMarginLeft() + s.GetIndent());
            s.SetIndent(0);
        }
    });
}

// Writes the unit straight into the styles instead of going through change, so this call itself
// records no undo step and requests no layout.
void TXBKParaAttributes::SetUnits(std::uint8_t value)
{
    HostUpdateLock lock(m_box);
    Paragraphs& list = m_box.ParagraphList();
    const std::int32_t a = SelectionStart(m_box).paragraph;
    const std::int32_t b = std::min(SelectionEnd(m_box).paragraph, std::int32_t(list.size()) - 1);
    for (std::int32_t i = std::max(a, 0); i <= b; ++i)
        list[size_t(i)]->style.SetUnits(value);
}

#define KQ_PARA_LENGTH(name, caption, setter)                                                     \
    void TXBKParaAttributes::name(float value)                                                    \
    {                                                                                             \
        change(caption + FloatText(value), [value](TXBKparag& p) { p.style.setter(value); });    \
    }

// The number is stored as given, in each paragraph's own unit: one call with 5 can mean 5 mm in
// one paragraph and 5 pixels in the next.
KQ_PARA_LENGTH(SetLineHeight, std::string("Altezza linea "), SetLineHeight)
KQ_PARA_LENGTH(SetSpaceAbove, std::string("Margine sup "), SetMarginTop)
KQ_PARA_LENGTH(SetSpaceBelow, std::string("Margine inf "), SetMarginBottom)
KQ_PARA_LENGTH(SetIndent, std::string("Margine indent "), SetIndent)
KQ_PARA_LENGTH(SetMarginLeft, std::string("Margine sx "), SetMarginLeft)
KQ_PARA_LENGTH(SetMarginRight, std::string("Margine dx "), SetMarginRight)
#undef KQ_PARA_LENGTH

void TXBKParaAttributes::SetLinkColor(std::int32_t value)
{
    change("Colore link " + ColorName(std::uint32_t(value)), [value](TXBKparag& p) { p.style.SetLinkColor(value); });
}

void TXBKParaAttributes::SetLinkSize(std::int32_t value)
{
    change("Dimensione link " + std::to_string(value), [value](TXBKparag& p) { p.style.SetLinkSize(value); });
}

void TXBKParaAttributes::SetLinkStyle(std::uint8_t value)
{
    change("Stile link " + FontStyleNames(value), [value](TXBKparag& p) { p.style.SetLinkStyle(value); });
}

// A paragraph based on another style gets the new base and keeps its character formats; one
// already on this style loses them too. Applying a style twice therefore strips local fonts the
// second time. Paragraph overrides go in both cases.
void TXBKParaAttributes::ApplyStyle(const std::string& name)
{
    HostUpdateLock lock(m_box);
    RecordUndo("Stile " + name);
    const StyleBase* style = m_box.Styles().FindStyleByName(name);
    Paragraphs& list = m_box.ParagraphList();
    const std::int32_t a = SelectionStart(m_box).paragraph;
    const std::int32_t b = std::min(SelectionEnd(m_box).paragraph, std::int32_t(list.size()) - 1);
    if (!style || a < 0 || a > b)
        return;
    for (std::int32_t i = a; i <= b; ++i) {
        TXBKparag& p = *list[size_t(i)];
        if (p.style.Base() == style) {
            // Records are reset before the fonts are cleared, so that none keeps an index into the
            // emptied list.
            for (TXBKcharRecord& rec : p.records)
                rec.fontIndex = -1;
            p.fonts.clear();
        } else {
            p.style.SetBase(style);
        }
        p.style.ClearOverrides();
    }
    m_box.ReparseParagraphs(a, b);
    m_box.RelayoutParagraphsKeepCaret(a, b);
    if (FrameSetEvents* fs = m_box.GetFrameSet()) {
        fs->SelectionChanged(&m_box);
        fs->DoRulerPosChanged(&m_box);
    }
}

// Builds a style object from the caret's paragraph and hands it to the caller. The base style's
// stream is loaded first and the paragraph's values are written over it, so fields not set here,
// such as the font name, come from the base.
std::unique_ptr<TXBKoggetto> TXBKParaAttributes::NewStyleObject() const
{
    const TXBKparag* p = caretParagraph();
    TXBKset* document = DocumentOf(m_box);
    if (!p || !document)
        return nullptr;
    std::unique_ptr<TXBKoggetto> made = document->MakeObjectOfKind(stileParagrafo);
    made->SetSet(document);
    made->Clear();
    made->SetInUse();
    const StyleBase* base = p->style.Base();
    if (TXBKoggetto* source = base ? document->GetObject(stileParagrafo, base->StyleIndex()) : nullptr) {
        std::vector<std::uint8_t> stream;
        source->SaveToStream(stream);
        made->LoadFromStream(stream);
    }
    const TXBKParaStyle& s = p->style;
    const std::uint8_t unit = s.GetUnits();
    auto f = made->Record().Style();
    f.SetAlignment(s.GetAlignment());
    f.SetLinkFontSize(ClampToInt16(s.GetLinkSize()));
    f.SetLinkColour(s.GetLinkColor());
    f.SetLinkStyle(s.GetLinkStyle());
    f.SetUnit(unit);
    f.SetNumbering(s.GetNumbering());
    f.SetVPosition(0);
    // Lengths are stored as pixels although the unit field keeps the paragraph's unit.
    f.SetLeftMargin(toPixels(unit, s.GetMarginLeft()));
    f.SetRightMargin(toPixels(unit, s.GetMarginRight()));
    f.SetSpaceAbove(toPixels(unit, s.GetMarginTop()));
    f.SetSpaceBelow(toPixels(unit, s.GetMarginBottom()));
    f.SetLineHeight(toPixels(unit, s.GetLineHeight()));
    f.SetFirstIndent(toPixels(unit, s.GetIndent()));
    return made;
}

// Order matters: SetNumbering may shift indent and left margin, so both are set after it, and the
// unit is set before the lengths that are expressed in it.
void TXBKParaAttributes::Assign(const TXBKParaAttributes& source)
{
    if (source.NoParagraph())
        return;
    SetAlignment(source.GetAlignment());
    SetNumbering(source.GetNumbering());
    SetUnits(source.GetUnits());
    SetLineHeight(source.GetLineHeight());
    SetIndent(source.GetIndent());
    SetMarginLeft(source.GetMarginLeft());
    SetMarginRight(source.GetMarginRight());
    SetSpaceAbove(source.GetSpaceAbove());
    SetSpaceBelow(source.GetSpaceBelow());
    SetLinkColor(source.GetLinkColor());
    SetLinkSize(source.GetLinkSize());
    SetLinkStyle(source.GetLinkStyle());
}

} // namespace kq
