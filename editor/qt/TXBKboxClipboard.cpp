// A box's selection as a selection stream, and copy, cut and paste through
// the program's clipboard.
#include "editor/qt/TXBKbox.h"

#include "convert/TXBKtoTxt.h"
#include "convert/TXBKtortf.h"
#include "editor/Markup.h"
#include "editor/SelectionPaste.h"
#include "platform/qt/BusyCursor.h"
#include "editor/qt/TOzClipboard.h"
#include "editor/qt/TboBackup.h"
#include "editor/qt/UndoTargets.h"
#include "model/TXBKset.h"
#include "platform/Edition.h"
#include "model/TXBKtesto.h"
#include "model/XBKpicture.h"
#include "platform/Cp1252.h"

namespace kq {

namespace {

// Turns the selection into a byte stream and puts such streams back into the text. Copying saves
// the stream once and derives RTF and plain text from its markup; cutting copies and then deletes.
// Stored objects, pictures, plain text and inserted images all come in through LoadSelection,
// which runs the shared loader on a BoxPasteTarget, lays the changed paragraphs out again and
// selects the range that came in. The target gathers the undo step and the old geometry during the
// load, and LoadSelection reads them afterwards.
const std::string kPasteCaption = "Inserimento da Cartella appunti";

// The box as the paste sees it.
class BoxPasteTarget : public PasteTarget {
public:
    // The caption, like the box, page and document, is held by reference, so all of them must
    // outlive the target.
    BoxPasteTarget(TXBKbox& box, TXBKtesto& page, TXBKset& document, const std::string& caption,
                   std::function<void()> deleteSelection)
        : m_box(box), m_page(page), m_document(document), m_caption(caption), m_delete(std::move(deleteSelection))
    {
    }
    // Null until BeginInsert has run, and also after it when the caption is empty, as no step is
    // created then.
    TboBackup* Step() const { return m_step; }
    std::int32_t OldTop() const { return m_oldTop; }
    std::int32_t OldEnd() const { return m_oldEnd; }
    ParagraphHost& Host() override { return m_box; }
    Paragraphs& ParagraphList() override { return m_box.ParagraphList(); }
    TXBKset& Document() override { return m_document; }
    TXBKoggetto& Page() override { return m_page; }
    // The control needs a page that is also a QObject as its parent. The view is then looked up by
    // the object's inline index; without such a page, or if the control cannot be created, the
    // result is null.
    EmbeddedObject* MakeView(TXBKoggetto& object) override
    {
        BoxPage* page = m_box.Page();
        auto* pageView = dynamic_cast<QObject*>(page);
        if (!page || !pageView || !object.CreateControl(pageView))
            return nullptr;
        return page->ObjectOfControl(object.GetInlineIndex());
    }
    void DropView(EmbeddedObject& view) override
    {
        // The page's entry is cleared first, while the view can still be asked for its index. The
        // cast is needed because deletion goes through QObject.
        if (BoxPage* page = m_box.Page())
            page->ClearControl(view.InlineIndex());
        delete dynamic_cast<QObject*>(&view);
    }
    void AdoptObject(std::unique_ptr<TXBKoggetto> object) override { m_page.AdoptObject(std::move(object)); }
    // The position passed in is ignored: deleting the selection can move the caret, so the insert
    // point is read afterwards. The undo step is also created after the deletion, which keeps the
    // two apart.
    TXBKPos BeginInsert(const TXBKPos&) override
    {
        m_delete();
        if (!m_caption.empty())
            m_step = TboBackup::Create(m_box, m_caption);
        const TXBKPos caret = m_box.Selection().caret;
        const TXBKparag& p = *m_box.ParagraphList()[size_t(caret.paragraph)];
        m_oldTop = p.top;
        // The first row below the paragraph before the insert: with top 40 and bottom 59, the old
        // extent is 40 to 60.
        m_oldEnd = p.bottom + 1;
        return caret;
    }

private:
    TXBKbox& m_box;
    TXBKtesto& m_page;
    TXBKset& m_document;
    const std::string& m_caption;
    std::function<void()> m_delete;
    TboBackup* m_step = nullptr;
    std::int32_t m_oldTop = 0;
    std::int32_t m_oldEnd = 0;
};

// Without an active selection both helpers give the caret, so a save or a paste sees an empty
// range there.
TXBKPos selectionStart(const SelectionState& s) { return s.selectionActive ? s.start : s.caret; }
TXBKPos selectionEnd(const SelectionState& s) { return s.selectionActive ? s.end : s.caret; }

} // namespace

// Null when the box has no page or the page no document; callers have to test for it.
TXBKset* TXBKbox::Document() const
{
    TXBKtesto* page = m_page ? m_page->WorkingPage() : nullptr;
    return page ? page->Set() : nullptr;
}

TXBKoggetto* TXBKbox::ResolveLocalLink(std::int32_t link)
{
    TXBKtesto* page = m_page ? m_page->WorkingPage() : nullptr;
    return page ? page->ResolveRef(link) : nullptr;
}

SavedSelection TXBKbox::SaveSelection(std::vector<std::uint8_t>& out, std::uint8_t mode) const
{
    return kq::SaveSelection({&m_paragraphs.Whole(), selectionStart(m_selection), selectionEnd(m_selection), Document()}, out,
                             mode);
}

void TXBKbox::insertImage(TXBKoggetto& image)
{
    TXBKset* document = Document();
    if (!document)
        return;
    // Owns the converted picture until the function returns, as object only points into it while
    // the stream is built.
    std::unique_ptr<TXBKoggetto> placed;
    TXBKoggetto* object = &image;
    if (image.Kind() == immagine) {
        placed = document->AddImmagineNew(&image);
        object = placed.get();
    }
    // Also catches a conversion that gave nothing, since object is null then.
    if (!object || object->Kind() != immagineNew)
        return;
    PasteStream(PictureSelectionStream(*object), "Inserimento oggetti", false);
}

bool TXBKbox::PasteStream(std::span<const std::uint8_t> stream, const std::string& caption, bool takeStyle)
{
    return LoadSelection(stream, caption, takeStyle, false);
}

bool TXBKbox::LoadSelection(std::span<const std::uint8_t> stream, const std::string& caption, bool takeStyle,
                            bool replaceFirst)
{
    TXBKtesto* page = m_page ? m_page->WorkingPage() : nullptr;
    TXBKset* document = Document();
    if (!page || !document || m_paragraphs.empty())
        return false;
    const auto version = SelectionStreamVersion(stream);
    // Only a version that was read and is unknown is refused here; a stream without one goes on to
    // the loader.
    if (version && *version != kSelectionStreamVersion && *version != kPictureStreamVersion)
        return false;
    PasteResult result;
    std::int32_t oldEnd = 0;
    // A format chosen for text not yet typed does not reach pasted text.
    m_textAttributes.ResetPending();
    {
        // The lock lasts for this block only, so the relayout and the new selection come after it
        // is released.
        HostUpdateLock lock(*this);
        try {
            BoxPasteTarget target(*this, *page, *document, caption, [this] {
                // The deletion is a step of its own, never joined to a run.
                if (m_selection.selectionActive) {
                    m_textAttributes.DeleteSelection();
                    m_textAttributes.EndRuns();
                }
            });
            result = kq::LoadSelection(target, stream, selectionStart(m_selection), {takeStyle, replaceFirst});
            if (!result.pasted)
                return false;
            // RelayoutRange below starts from this top, so the first changed paragraph gets back
            // the position it had before the insert.
            m_paragraphs[size_t(result.firstChanged)]->top = target.OldTop();
            oldEnd = target.OldEnd();
            if (TboBackup* step = target.Step()) {
                TXBKPos from = result.start;
                // The step must span every changed paragraph, which can reach beyond the pasted
                // text, so only the paragraph numbers are widened.
                from.paragraph = result.firstChanged;
                TXBKPos to = result.end;
                to.paragraph = result.lastChanged;
                step->SetRange(from, to);
            }
        } catch (const SelectionStreamError& error) {
            Messages().ShowError(error.what());
            return false;
        }
    }
    // Keeps both indexes inside the list: with 6 paragraphs, a lastChanged of 7 becomes 5, and
    // first is never past last.
    const std::int32_t last = std::min<std::int32_t>(result.lastChanged, std::int32_t(m_paragraphs.size()) - 1);
    const std::int32_t first = std::min(result.firstChanged, last);
    RelayoutRange(first, last, false, oldEnd, m_paragraphs[size_t(first)]->top);
    SetSelection(result.start, result.end);
    SetModified();
    if (result.addedStyles)
        if (FrameSetEvents* set = OwnFrameSet())
            set->DoAddStyle();
    return true;
}

SavedSelection TXBKTextAttributes::SaveSelection(std::vector<std::uint8_t>& out, std::uint8_t mode) const
{
    return m_box.SaveSelection(out, mode);
}

bool TXBKTextAttributes::PasteStream(std::span<const std::uint8_t> stream, const std::string& caption, bool takeStyle)
{
    return m_box.PasteStream(stream, caption, takeStyle);
}

bool TXBKTextAttributes::LoadSelection(std::span<const std::uint8_t> stream, const std::string& caption,
                                       bool takeStyle, bool replaceFirst)
{
    return m_box.LoadSelection(stream, caption, takeStyle, replaceFirst);
}

// Builds every format from one saved stream and commits them together. In wrapper mode only plain
// text is offered. Listeners are told at the end even if nothing was written.
void TXBKbox::CopyToClipboard()
{
    TOzClipboard& clipboard = OzClipboard();
    if (!clipboard.Available())
        return;
    {
        HostUpdateLock lock(*this);
        BusyCursor busy;
        std::vector<std::uint8_t> stream;
        const SavedSelection saved = SaveSelection(stream, kSaveComplete);
        if (saved.written) {
            const ParsedSelection parsed = ParseSelectionStream(stream);
            const std::string markup(parsed.markup);
            TXBKset* document = Document();
            TOzClipboard::Writer writer(clipboard);
            FrameSetEvents* set = OwnFrameSet();
            const bool wrapper = set && set->WrapperMode();
            if (!wrapper) {
                writer.SetStream(ClipFormat::Objects, stream);
                if (saved.picture) {
                    // A picture that cannot be shown is simply not offered.
                    if (auto picture = saved.picture->GetPicture(); picture && !picture->Empty())
                        writer.SetPicture(picture->Graphic());
                }
                TXBKtortf rtf(Messages());
                rtf.SetLinkedXBKset(document);
                std::string rtfText;
                rtf.ExportSelection(markup, rtfText);
                // The closing zero belongs to the exporter's string, not to the text, so it is
                // dropped before the bytes are stored. The plain text below is treated alike.
                if (!rtfText.empty() && rtfText.back() == '\0')
                    rtfText.pop_back();
                writer.SetStream(ClipFormat::Rtf, std::vector<std::uint8_t>(rtfText.begin(), rtfText.end()));
            }
            TXBKtoTxt text(Messages());
            text.SetLinkedXBKset(document);
            std::string utf8;
            text.ExportSelection(markup, utf8);
            if (!utf8.empty() && utf8.back() == '\0')
                utf8.pop_back();
            // Plain text is stored as Windows-1252; PasteFromClipboard converts it back to UTF-8.
            writer.SetText(utf8ToCp1252(utf8));
            writer.Commit();
        }
    }
    if (FrameSetEvents* set = OwnFrameSet())
        set->SelectionChanged(this);
}

// The copy must come first, as it reads the selection that is then deleted. In a read-only box the
// cut ends as a plain copy.
void TXBKbox::CutToClipboard()
{
    CopyToClipboard();
    if (!m_selection.selectionActive || ReadOnly())
        return;
    // Ending the runs before and after makes the deletion an undo step of its own, joined neither
    // to earlier typing nor to what follows.
    m_textAttributes.EndRuns();
    m_textAttributes.DeleteSelection();
    m_textAttributes.EndRuns();
    SetModified();
}

// Tries the richest format first: objects, picture, RTF, a bitmap if no text is offered, then
// plain text. Wrapper mode goes straight to the text.
bool TXBKbox::PasteFromClipboard()
{
    TOzClipboard& clipboard = OzClipboard();
    if (!clipboard.Available() || ReadOnly() || isReaderEdition())
        return false;
    FrameSetEvents* set = OwnFrameSet();
    const bool wrapper = set && set->WrapperMode();
    const auto done = [&] {
        if (set)
            set->SelectionChanged(this);
    };
    if (!wrapper) {
        for (const ClipFormat format : {ClipFormat::Objects, ClipFormat::Picture}) {
            if (!clipboard.HasFormat(format))
                continue;
            const std::vector<std::uint8_t> stream = clipboard.GetStream(format);
            // A format that is announced but yields no data does not end the search.
            if (stream.empty())
                continue;
            PasteStream(stream, kPasteCaption, false);
            done();
            return true;
        }
        if (clipboard.HasFormat(ClipFormat::Rtf)) {
            // Empty RTF leaves the paste to the formats after it.
            const std::vector<std::uint8_t> rtf = clipboard.GetStream(ClipFormat::Rtf);
            if (!rtf.empty()) {
                m_textAttributes.PasteRTF(std::string_view(reinterpret_cast<const char*>(rtf.data()), rtf.size()));
                done();
                return true;
            }
        }
        // A bitmap offered beside text is passed over, so the text wins.
        if (!clipboard.HasFormat(ClipFormat::Text) && clipboard.HasFormat(ClipFormat::Bitmap)) {
            // Stays null unless the frame set supplies a picture, and that decides the result
            // below.
            TXBKoggetto* image = nullptr;
            if (set)
                set->DoImageFromClip(this, image);
            if (image)
                insertImage(*image);
            done();
            return image != nullptr;
        }
    }
    const std::string text = clipboard.GetText();
    TXBKset* document = Document();
    if (!text.empty() && document) {
        TXBKtoTxt converter(Messages());
        converter.SetLinkedXBKset(document);
        std::string stream;
        // The text is first turned into a selection stream, so it takes the same path as copied
        // objects.
        converter.ImportClipboard(cp1252ToUtf8(text), stream, 0, false);
        PasteStream(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()),
                    kPasteCaption, false);
        done();
        return true;
    }
    done();
    return false;
}

} // namespace kq
