/*
 * Supports typing and deleting in a paragraph whose character records point by index into its
 * lists of fonts and objects, with -1 for none. A font set on one record holds for the characters
 * after it until another record sets one. Adding runs and freeing records can leave entries behind
 * that no record uses, and CompactParagraph rebuilds both lists without them. The remaining
 * helpers measure a typed character, derive the look of links and read the selection and document
 * of a box.
 */
#include "editor/qt/TextEditing.h"

#include "editor/qt/TXBKbox.h"
#include "editor/qt/UndoTargets.h"

#include <algorithm>
#include <charconv>

namespace kq {

// Walks back from c to the nearest record with a valid font. With font indices 0, -1, -1, 1, c = 2
// gives record 0 and c = 9 starts at the last record and gives 3. The result is -1 when no run
// starts at or before c.
std::int32_t RunRecordAt(const TXBKparag& p, std::int32_t c)
{
    const auto last = std::int32_t(p.records.size()) - 1;
    for (std::int32_t i = std::min(c, last); i >= 0; --i) {
        const std::int32_t f = p.records[size_t(i)].fontIndex;
        if (f >= 0 && size_t(f) < p.fonts.size())
            return i;
    }
    return -1;
}

TMyFont FormatAt(const TXBKparag& p, std::int32_t c)
{
    const std::int32_t r = RunRecordAt(p, c);
    // Text ahead of the first run has the font of the paragraph style.
    if (r < 0)
        return p.style.Font();
    return p.fonts[size_t(p.records[size_t(r)].fontIndex)].Font();
}

// Looks at record i alone, without walking back as RunRecordAt does. The pointer leads into
// p.fonts, so adding a font, as EnsureRun does, can invalidate it.
TXBKFontStyle* RunFontOf(TXBKparag& p, std::int32_t i)
{
    if (i < 0 || size_t(i) >= p.records.size())
        return nullptr;
    const std::int32_t f = p.records[size_t(i)].fontIndex;
    return f >= 0 && size_t(f) < p.fonts.size() ? &p.fonts[size_t(f)] : nullptr;
}

// Starts a run at c, unless one already starts there; that one is kept and font is ignored. The
// records must match the text one for one, since c is checked against the text and then used on
// the records.
void EnsureRun(TXBKparag& p, std::int32_t c, const TMyFont& font)
{
    if (c < 0 || size_t(c) >= p.text.size() || RunFontOf(p, c))
        return;
    TXBKFontStyle run;
    run.SetBase(p.style.Base());
    run.Assign(font);
    p.fonts.push_back(run);
    p.records[size_t(c)].fontIndex = std::int32_t(p.fonts.size()) - 1;
}

// Clears the records from from up to but not including to, with both limits clamped to the list.
// The records themselves stay; removing them is left to the caller.
void FreeRecords(TXBKbox& box, TXBKparag& p, std::int32_t from, std::int32_t to)
{
    to = std::min(to, std::int32_t(p.records.size()));
    auto* page = dynamic_cast<UndoPageView*>(box.Page());
    for (std::int32_t i = std::max(from, 0); i < to; ++i) {
        TXBKcharRecord& rec = p.records[size_t(i)];
        rec.fontIndex = -1;
        // Looked up before the record's object index is reset on the next line.
        EmbeddedObject* object = p.ObjectAt(size_t(i));
        rec.objectIndex = -1;
        if (!object)
            continue;
        // The paragraph forgets the object before its view goes.
        std::replace(p.objects.begin(), p.objects.end(), object, static_cast<EmbeddedObject*>(nullptr));
        const std::int32_t index = object->InlineIndex();
        if (page && index >= 0) {
            page->FreeObjectWithView(index);
        } else if (QObject* view = object->ViewObject()) {
            // A page without undo seams: the view goes with its registry slot.
            if (box.Page() && index >= 0)
                box.Page()->ClearControl(index);
            delete view;
        }
    }
}

// Rebuilds both lists in record order. Fonts A, B, C with font indices 2, -1, 0 become C, A with
// indices 0, -1, 1. Indices out of range and objects set to null end as -1.
void CompactParagraph(TXBKparag& p)
{
    std::vector<TXBKFontStyle> fonts;
    std::vector<EmbeddedObject*> objects;
    for (TXBKcharRecord& rec : p.records) {
        if (rec.fontIndex >= 0 && size_t(rec.fontIndex) < p.fonts.size()) {
            fonts.push_back(p.fonts[size_t(rec.fontIndex)]);
            rec.fontIndex = std::int32_t(fonts.size()) - 1;
        } else {
            rec.fontIndex = -1;
        }
        if (rec.objectIndex >= 0 && size_t(rec.objectIndex) < p.objects.size() && p.objects[size_t(rec.objectIndex)]) {
            objects.push_back(p.objects[size_t(rec.objectIndex)]);
            rec.objectIndex = std::int32_t(objects.size()) - 1;
        } else {
            rec.objectIndex = -1;
        }
    }
    // Replaced only now, because the loop still reads the old lists through the old indices.
    p.fonts = std::move(fonts);
    p.objects = std::move(objects);
}

// Only the width depends on prev. For a font of height 20 and ascent 16, a subscript gets height
// 30 and a superscript ascent 26, which makes room for the shift.
TXBKcharRecord MeasureTyped(TextMeasurer& canvas, const TMyFont& font, int prev, unsigned char c)
{
    canvas.SetFont(font);
    const TextMetrics m = canvas.GetMetrics();
    TXBKcharRecord rec;
    rec.height = m.height;
    rec.ascent = m.ascent;
    if (font.position == fpSubscript)
        rec.height += m.height / 2;
    else if (font.position == fpSuperscript)
        rec.ascent += m.height / 2;
    rec.width = canvas.CharAdvance(prev, c);
    return rec;
}

TMyFont LinkLook(const TXBKParaStyle& para, TMyFont font)
{
    // The exclusive or toggles the style: a bold link style makes plain text bold and bold text
    // plain.
    font.style = BitsToFontStyles(FontStylesToBits(font.style) ^ para.GetLinkStyle());
    font.colour = para.GetLinkColor();
    if (para.GetLinkSize() > 0)
        font.size = para.GetLinkSize();
    return font;
}

namespace {

TXBKPos indexPosition(std::pair<std::int32_t, std::int32_t> index)
{
    TXBKPos p;
    p.paragraph = index.first;
    p.character = index.second;
    return p;
}

} // namespace

TXBKPos SelectionStart(const TXBKbox& box)
{
    return indexPosition(box.SelStartIndex());
}

TXBKPos SelectionEnd(const TXBKbox& box)
{
    return indexPosition(box.SelEndIndex());
}

// The nearest enclosing frame set decides: its document is returned even when null, without
// looking further up.
TXBKset* DocumentOf(const TXBKbox& box)
{
    for (const QWidget* w = &box; w; w = w->parentWidget())
        if (auto* fs = dynamic_cast<const UndoFrameSet*>(w))
            return fs->LinkedXBKset();
    return nullptr;
}

std::string FloatText(float value)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

} // namespace kq
