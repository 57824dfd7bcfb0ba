// The format verbs of a box's character attributes: one attribute set over
// the selection, the text before and after it keeping its look; links; and
// the conversion hooks.
#include "editor/TXBKTextAttributes.h"

#include "components/Fontcomb.h"
#include "convert/TXBKconv.h"
#include "convert/TXBKtoTxt.h"
#include "convert/TXBKtortf.h"
#include "convert/qt/RtfQtServices.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TboBackup.h"
#include "editor/qt/TextEditing.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsColors.h"

#include <algorithm>
#include <functional>

namespace kq {

// How one attribute is read and set in a format, a run font and a
// paragraph format, and what it becomes.
struct TXBKTextAttributes::Attribute {
    // Each value travels as a 64-bit integer, whatever the attribute, so that applyFormat can
    // read, compare and write them all in the same way.
    std::function<std::int64_t(const TMyFont&)> get;
    std::function<void(TMyFont&, std::int64_t)> set;
    std::function<void(TXBKFontStyle&, std::int64_t)> setRun;
    std::function<std::int64_t(const TXBKFontStyle&)> getRun;
    std::function<void(TXBKParaStyle&, std::int64_t)> setPara;
    std::function<std::int64_t(const TXBKParaStyle&)> getPara;
    // The new value from the old one.
    std::function<std::int64_t(std::int64_t)> change;
    // False only where the new value cannot alter the size of a character, as with colour; the
    // paragraphs are then not parsed again.
    bool remeasure = true;
    // Starts a run at the selection's first character even when its value does not change.
    bool alwaysStartRun = false;
};

// Sets one attribute over the selection, which must exist. It makes a run begin at the first
// selected character, changes the runs inside, and lets another begin at the end with the old
// value. Paragraphs after the first have their own format changed too, since text without a run
// takes its look from there.
void TXBKTextAttributes::applyFormat(const Attribute& a, const std::string& caption)
{
    ClearPending();
    HostUpdateLock lock(m_box);
    // An open FormatStep has already recorded the undo step for all the verbs called under it.
    if (!m_formatStepOpen)
        TboBackup::Create(m_box, caption);
    Paragraphs& list = m_box.ParagraphList();
    const TXBKPos s = SelectionStart(m_box);
    const TXBKPos e = SelectionEnd(m_box);
    if (list.empty() || s.paragraph < 0 || e.paragraph >= std::int32_t(list.size()))
        return;
    // Read before any run is changed; afterwards the old value at the selection's end could no
    // longer be told.
    TMyFont endFormat;
    std::int32_t link = -1;
    FontAt(endFormat, link, FontWhere::SelEnd);
    const std::int64_t E = a.get(endFormat);
    const std::int64_t changedE = a.change(E);

    // Every run is changed from its own old value, so a selection of mixed styles stays mixed
    // apart from the bits that are added or removed.
    const auto changeRun = [&](TXBKFontStyle& run) { a.setRun(run, a.change(a.getRun(run))); };
    // Character c of p ends the selection: the text after it keeps its look.
    const auto keepEnd = [&](TXBKparag& p, std::int32_t c) {
        if (changedE == E)
            return;
        // m_current holds the format of the last run before c. Putting the old value back into it
        // gives the tail its former look in this attribute and leaves the others as they were. A
        // run that already starts at c needs only this one attribute.
        a.set(m_current, E);
        if (TXBKFontStyle* run = RunFontOf(p, c))
            a.setRun(*run, E);
        else
            EnsureRun(p, c, m_current);
    };

    TXBKparag& first = *list[size_t(s.paragraph)];
    m_current = FormatAt(first, s.character);
    const std::int64_t startValue = a.get(m_current);
    const std::int64_t startChanged = a.change(startValue);
    // If a run starts here, the loops below reach it again and apply the change a second time. A
    // change must therefore give the same result when repeated, as a fixed value or adding and
    // removing bits does; a toggle would undo itself.
    if (startChanged != startValue || a.alwaysStartRun) {
        a.set(m_current, startChanged);
        if (TXBKFontStyle* run = RunFontOf(first, s.character))
            a.setRun(*run, startChanged);
        else
            EnsureRun(first, s.character, m_current);
    }

    if (s.paragraph == e.paragraph) {
        const TXBKFontStyle* lastRun = nullptr;
        const std::int32_t end = std::min(e.character, std::int32_t(first.text.size()));
        for (std::int32_t i = std::max(s.character, 0); i < end; ++i)
            if (TXBKFontStyle* run = RunFontOf(first, i)) {
                changeRun(*run);
                lastRun = run;
            }
        // Copied before keepEnd, which builds the tail's run from m_current. With no run in the
        // range, the format from the start of the selection still holds.
        if (lastRun)
            m_current = lastRun->Font();
        keepEnd(first, e.character);
    } else {
        // Here the selection goes on past the paragraph's end, so the closing record is included.
        // The paragraph's own format stays, because the text before the selection may depend on
        // it.
        for (std::int32_t i = std::max(s.character, 0); i < std::int32_t(first.records.size()); ++i)
            if (TXBKFontStyle* run = RunFontOf(first, i))
                changeRun(*run);
        // These paragraphs are wholly selected, so their format and all their fonts are changed
        // without looking at positions.
        for (std::int32_t pi = s.paragraph + 1; pi < e.paragraph; ++pi) {
            TXBKparag& middle = *list[size_t(pi)];
            a.setPara(middle.style, a.change(a.getPara(middle.style)));
            for (TXBKFontStyle& run : middle.fonts)
                changeRun(run);
            middle.MarkChanged();
        }
        TXBKparag& last = *list[size_t(e.paragraph)];
        a.setPara(last.style, a.change(a.getPara(last.style)));
        // The text at the start of the last paragraph may have no run, so its changed format is
        // the one to go on from until a run is met.
        m_current = last.style.Font();
        const std::int32_t end = std::min(e.character, std::int32_t(last.text.size()));
        for (std::int32_t i = 0; i < end; ++i)
            if (TXBKFontStyle* run = RunFontOf(last, i)) {
                changeRun(*run);
                m_current = run->Font();
            }
        keepEnd(last, e.character);
    }
    for (std::int32_t pi = s.paragraph; pi <= e.paragraph; ++pi)
        list[size_t(pi)]->MarkChanged();
    // A new font, size, style or position changes the measures, which must be right before the
    // lines are laid out.
    if (a.remeasure)
        m_box.ReparseParagraphs(s.paragraph, e.paragraph);
    m_box.RelayoutParagraphsKeepCaret(s.paragraph, e.paragraph);
}

// Without a selection the colour is only kept, for InsertChar to give to the next typed character,
// and no undo step is recorded. The other verbs that set an attribute work the same way.
void TXBKTextAttributes::SetColor(std::int32_t colour)
{
    EndRuns();
    if (!m_box.Selection().selectionActive) {
        m_pendingColour = colour;
        m_hasColour = true;
        return;
    }
    Attribute a;
    a.get = [](const TMyFont& f) { return std::int64_t(f.colour); };
    a.set = [](TMyFont& f, std::int64_t v) { f.colour = std::int32_t(v); };
    a.getRun = [](const TXBKFontStyle& r) { return std::int64_t(r.GetColor()); };
    a.setRun = [](TXBKFontStyle& r, std::int64_t v) { r.SetColor(std::int32_t(v)); };
    a.getPara = [](const TXBKParaStyle& p) { return std::int64_t(p.GetColor()); };
    a.setPara = [](TXBKParaStyle& p, std::int64_t v) { p.SetColor(std::int32_t(v)); };
    a.change = [colour](std::int64_t) { return std::int64_t(colour); };
    a.remeasure = false;
    applyFormat(a, "Applica colore " + ColorName(std::uint32_t(colour)));
}

// Groups several attribute verbs under one undo step for as long as the object lives. Setting name
// and size inside it is undone at once. A FormatStep created while another is open does nothing.
// SetLink does not look at the flag and records its own step.
TXBKTextAttributes::FormatStep::FormatStep(TXBKTextAttributes& attributes, const std::string& caption)
    : m_attributes(attributes), m_outer(!attributes.m_formatStepOpen)
{
    if (!m_outer)
        return;
    // Without a selection the verbs only keep pending values: no step.
    if (m_attributes.m_box.Selection().selectionActive)
        TboBackup::Create(m_attributes.m_box, caption);
    m_attributes.m_formatStepOpen = true;
}

TXBKTextAttributes::FormatStep::~FormatStep()
{
    // Only the outermost one closes the step; an inner one that ended earlier would make the
    // remaining verbs record steps again.
    if (m_outer)
        m_attributes.m_formatStepOpen = false;
}

void TXBKTextAttributes::SetSize(std::int32_t size)
{
    EndRuns();
    if (!m_box.Selection().selectionActive) {
        m_pendingSize = size;
        m_hasSize = true;
        return;
    }
    Attribute a;
    a.get = [](const TMyFont& f) { return std::int64_t(f.size); };
    a.set = [](TMyFont& f, std::int64_t v) { f.size = std::int32_t(v); };
    a.getRun = [](const TXBKFontStyle& r) { return std::int64_t(r.GetSize()); };
    a.setRun = [](TXBKFontStyle& r, std::int64_t v) { r.SetSize(std::int32_t(v)); };
    a.getPara = [](const TXBKParaStyle& p) { return std::int64_t(p.GetSize()); };
    a.setPara = [](TXBKParaStyle& p, std::int64_t v) { p.SetSize(std::int32_t(v)); };
    a.change = [size](std::int64_t) { return std::int64_t(size); };
    applyFormat(a, "Applica dimensione font " + std::to_string(size));
}

void TXBKTextAttributes::SetPosition(std::uint8_t position)
{
    EndRuns();
    if (!m_box.Selection().selectionActive) {
        m_pendingPosition = position;
        m_hasPosition = true;
        return;
    }
    Attribute a;
    a.get = [](const TMyFont& f) { return std::int64_t(f.position); };
    a.set = [](TMyFont& f, std::int64_t v) { f.position = std::uint8_t(v); };
    a.getRun = [](const TXBKFontStyle& r) { return std::int64_t(r.GetPosition()); };
    a.setRun = [](TXBKFontStyle& r, std::int64_t v) { r.SetPosition(std::uint8_t(v)); };
    a.getPara = [](const TXBKParaStyle& p) { return std::int64_t(p.GetPosition()); };
    a.setPara = [](TXBKParaStyle& p, std::int64_t v) { p.SetPosition(std::uint8_t(v)); };
    a.change = [position](std::int64_t) { return std::int64_t(position); };
    // Caption words by position value: 0 normal, 1 subscript, 2 superscript. A higher value is
    // still applied, only the caption lacks a word.
    static constexpr const char* names[] = {"Normale", "Pedice", "Apice"};
    applyFormat(a, std::string("Applica font ") + (position < 3 ? names[position] : ""));
}

namespace {

// Shared by SetStyle and ModifyStyle, which add only the change. TMyFont keeps the style in a form
// of its own and is converted to bits and back; runs and paragraphs hand over the bits directly.
void styleAccess(TXBKTextAttributes::Attribute& a)
{
    a.get = [](const TMyFont& f) { return std::int64_t(FontStylesToBits(f.style)); };
    a.set = [](TMyFont& f, std::int64_t v) { f.style = BitsToFontStyles(int(v)); };
    a.getRun = [](const TXBKFontStyle& r) { return std::int64_t(r.GetStyle()); };
    a.setRun = [](TXBKFontStyle& r, std::int64_t v) { r.SetStyle(std::uint8_t(v)); };
    a.getPara = [](const TXBKParaStyle& p) { return std::int64_t(p.GetFontStyle()); };
    a.setPara = [](TXBKParaStyle& p, std::int64_t v) { p.SetFontStyle(std::uint8_t(v)); };
}

} // namespace

// Replaces the whole style, so bits that are not given are cleared. ModifyStyle is the one that
// leaves the others alone.
void TXBKTextAttributes::SetStyle(std::uint8_t bits)
{
    EndRuns();
    if (!m_box.Selection().selectionActive) {
        m_pendingStyle = bits;
        m_hasStyle = true;
        return;
    }
    Attribute a;
    styleAccess(a);
    a.change = [bits](std::int64_t) { return std::int64_t(bits); };
    applyFormat(a, "Applica stile font: " + FontStyleNames(bits));
}

void TXBKTextAttributes::ModifyStyle(std::uint8_t add, std::uint8_t remove)
{
    EndRuns();
    if (!m_box.Selection().selectionActive) {
        m_pendingStyle = std::uint8_t((GetStyle() | add) & ~remove);
        m_hasStyle = true;
        return;
    }
    Attribute a;
    styleAccess(a);
    // Removal comes last, so a bit that is in both sets ends up cleared. With add 2 and remove 1,
    // a style of 5 becomes 7 and then 6. The mask keeps the result within the byte that is stored.
    a.change = [add, remove](std::int64_t v) { return std::int64_t((v | add) & ~remove & 0xFF); };
    a.alwaysStartRun = true;
    applyFormat(a, "Applica stile font: ");
}

void TXBKTextAttributes::SetName(const std::string& name)
{
    EndRuns();
    if (!m_box.Selection().selectionActive) {
        m_pendingName = name;
        m_hasName = true;
        return;
    }
    // Names travel as indices into a table of the names met, so that the
    // one procedure serves every attribute.
    auto names = std::make_shared<std::vector<std::string>>(1, name);
    // A name gets the same index each time it is met, so comparing indices is comparing names. The
    // new name is entered first and is always 0; the first different one met becomes 1. The
    // functions share the table through the pointer, so an index from one is good in the others.
    const auto indexOf = [names](const std::string& n) {
        const auto it = std::find(names->begin(), names->end(), n);
        if (it != names->end())
            return std::int64_t(it - names->begin());
        names->push_back(n);
        return std::int64_t(names->size() - 1);
    };
    Attribute a;
    a.get = [indexOf](const TMyFont& f) { return indexOf(f.name); };
    a.set = [names](TMyFont& f, std::int64_t v) { f.name = (*names)[size_t(v)]; };
    a.getRun = [indexOf](const TXBKFontStyle& r) { return indexOf(r.GetName()); };
    a.setRun = [names](TXBKFontStyle& r, std::int64_t v) { r.SetName((*names)[size_t(v)]); };
    a.getPara = [indexOf](const TXBKParaStyle& p) { return indexOf(p.GetFontName()); };
    a.setPara = [names](TXBKParaStyle& p, std::int64_t v) { p.SetFontName((*names)[size_t(v)]); };
    // Index 0 is the new name.
    a.change = [](std::int64_t) { return std::int64_t(0); };
    applyFormat(a, "Applica font " + name);
}

// Puts the link into each selected record, or takes links away when the object is null, as -1
// means no link. It needs a selection, since a link is never kept pending.
void TXBKTextAttributes::SetLink(TXBKoggetto* object)
{
    EndRuns();
    if (!m_box.Selection().selectionActive) {
        m_box.Messages().ShowWarning("Selection must exists!");
        return;
    }
    ClearPending();
    HostUpdateLock lock(m_box);
    TboBackup::Create(m_box, "Inserisci collegamento ");
    Paragraphs& list = m_box.ParagraphList();
    const TXBKPos s = SelectionStart(m_box);
    const TXBKPos e = SelectionEnd(m_box);
    if (list.empty() || s.paragraph < 0 || e.paragraph >= std::int32_t(list.size()))
        return;
    std::int32_t link = -1;
    if (object) {
        TXBKoggetto* page = m_box.Page() ? m_box.Page()->PageObject() : nullptr;
        // On a page the records hold the reference by which the page knows the object; without one
        // they hold the object's own.
        link = page ? object->IsContainedIn(page) : object->GetRef();
    }
    for (std::int32_t pi = s.paragraph; pi <= e.paragraph; ++pi) {
        TXBKparag& p = *list[size_t(pi)];
        std::int32_t from = pi == s.paragraph ? std::max(s.character, 0) : 0;
        // In all but the last paragraph the closing record is included. In the last one the
        // selection's end is the limit.
        std::int32_t to = std::int32_t(p.records.size());
        if (pi == e.paragraph)
            to = std::min(e.character, to);
        for (std::int32_t i = from; i < to; ++i)
            p.records[size_t(i)].link = link;
    }
    // Linked text has its own look and so its own measures, which makes reading the paragraphs
    // again necessary before the layout.
    m_box.ReparseParagraphs(s.paragraph, e.paragraph);
    m_box.RelayoutParagraphsKeepCaret(s.paragraph, e.paragraph);
    // A picture keeps its link's cursor and hint until it reads them again.
    for (std::int32_t pi = s.paragraph; pi <= e.paragraph; ++pi) {
        const TXBKparag& p = *list[size_t(pi)];
        const std::int32_t from = pi == s.paragraph ? std::max(s.character, 0) : 0;
        const std::int32_t to = pi == e.paragraph ? std::min(e.character, std::int32_t(p.records.size()))
                                                  : std::int32_t(p.records.size());
        for (std::int32_t i = from; i < to; ++i)
            if (const EmbeddedObject* object = p.ObjectAt(size_t(i)))
                if (auto* image = qobject_cast<TMyyImage*>(object->ViewObject()))
                    image->UpdateFromObject();
    }
}

// --- conversion hooks

template <class Converter>
std::unique_ptr<TXBKconv> TXBKTextAttributes::boundConverter() const
{
    // Copying and pasting both get their converter here, so both look up documents, pages and
    // controls in the same place.
    std::unique_ptr<TXBKconv> converter = std::make_unique<Converter>(m_box.Messages());
    // The document of the box's own page, which the paste goes into.
    converter->SetLinkedXBKset(m_box.Document());
    BoxPage* page = m_box.Page();
    converter->currentPage = page ? page->PageObject() : nullptr;
    // The function keeps the page's address, so the converter must not be used after the page is
    // gone. It gives null without a page or for an index that belongs to no control.
    converter->controlRegistry = [page](std::int32_t index) -> TXBKoggetto* {
        EmbeddedObject* shown = page ? page->ObjectOfControl(index) : nullptr;
        return shown ? shown->Object() : nullptr;
    };
    converter->clipboardMode = true;
    return converter;
}

void TXBKTextAttributes::SelectionToText(std::string& dest) const
{
    ConvertSelection(dest, boundConverter<TXBKtoTxt>());
}

void TXBKTextAttributes::SelectionToRTF(std::string& dest) const
{
    ConvertSelection(dest, boundConverter<TXBKtortf>());
}

void TXBKTextAttributes::PasteText(std::string_view data)
{
    PasteConverted(data, boundConverter<TXBKtoTxt>());
}

void TXBKTextAttributes::PasteRTF(std::string_view data)
{
    std::unique_ptr<TXBKconv> converter = boundConverter<TXBKtortf>();
    // The pictures of pasted RTF are decoded and drawn through Qt.
    static_cast<TXBKtortf&>(*converter).services = QtRtfServices();
    PasteConverted(data, std::move(converter));
}


// Writes the selected part of each paragraph into one markup and lets the converter turn it into
// its format. With positions outside the list, dest is left as it was.
void TXBKTextAttributes::ConvertSelection(std::string& dest, std::unique_ptr<TXBKconv> converter) const
{
    const Paragraphs& list = m_box.ParagraphList();
    const TXBKPos s = SelectionStart(m_box);
    const TXBKPos e = SelectionEnd(m_box);
    if (!converter || s.paragraph < 0 || e.paragraph < s.paragraph || e.paragraph >= std::int32_t(list.size()))
        return;
    std::string markup;
    for (std::int32_t pi = s.paragraph; pi <= e.paragraph; ++pi) {
        const TXBKparag& p = *list[size_t(pi)];
        const std::int32_t from = pi == s.paragraph ? s.character : 0;
        // -1 stands for the paragraph's end. From character 3 of paragraph 1 to character 5 of
        // paragraph 2, the calls cover 3 to the end and then 0 to 5. WriteMarkup takes the end
        // before the start.
        const std::int32_t to = pi == e.paragraph ? e.character : -1;
        p.WriteMarkup(markup, TMarkupMode::mmStore, to, from);
    }
    markup.push_back('\0');
    converter->ExportSelection(markup, dest);
}

// The converter turns the data into the box's own stream, starting from the style of the paragraph
// the selection begins in, or style 0 if it has none. PasteStream then inserts that stream.
void TXBKTextAttributes::PasteConverted(std::string_view data, std::unique_ptr<TXBKconv> converter)
{
    const Paragraphs& list = m_box.ParagraphList();
    const TXBKPos s = SelectionStart(m_box);
    if (!converter || s.paragraph < 0 || s.paragraph >= std::int32_t(list.size()))
        return;
    const StyleBase* base = list[size_t(s.paragraph)]->style.Base();
    FrameSetEvents* fs = m_box.GetFrameSet();
    // The RTF reader registers the styles it reads in the document itself,
    // so its stream carries none for the box's reader to announce; styles a
    // stream carries the box's reader announces.
    const TXBKset* document = m_box.Document();
    // Counted before the import; a higher number afterwards is how styles registered by the
    // converter are noticed.
    const std::int32_t styles = document ? document->ObjectCount(stileParagrafo) : 0;
    std::string stream;
    converter->ImportClipboard(data, stream, base ? base->StyleIndex() : 0, fs && fs->WrapperMode());
    const bool converterAddedStyles = document && document->ObjectCount(stileParagrafo) > styles;
    // The span only views the bytes of "stream", which therefore has to live until PasteStream
    // returns. An empty result pastes nothing, yet new styles are still announced below.
    if (!stream.empty())
        PasteStream(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()),
                    "Inserimento da Cartella appunti", false);
    if (fs && converterAddedStyles)
        fs->DoAddStyle();
}

} // namespace kq
