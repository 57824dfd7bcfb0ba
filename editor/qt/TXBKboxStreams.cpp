// A box's text in and out of its page (with the header and footer pages),
// and the background stream.
#include "editor/qt/TXBKbox.h"

#include "editor/Markup.h"
#include "platform/qt/BusyCursor.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"

#include "platform/RecordView.h"

#include <QTimer>

namespace kq {

namespace {

constexpr std::uint8_t kTextVersionOld = 1;
constexpr std::uint8_t kTextVersionMarkup = 2;
constexpr std::uint8_t kHeaderKind = 1;
constexpr std::uint8_t kFooterKind = 2;
// The stream opens with the colour as one 32-bit integer; whatever follows it is the picture.
constexpr std::size_t kBackgroundColourSize = 4;

// A missing page and a page without content both give an empty string. LoadPageText therefore
// looks at the page pointer itself to tell no header from an empty one.
std::string contentText(const TXBKoggetto* page)
{
    if (!page || !page->HasMainContent())
        return {};
    const std::vector<std::uint8_t> bytes = page->ReadMainContent();
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// Reads header, main text and footer, in this order, into one list, and counts the outer two so
// that the rest of the box can tell them from the main text. A null main changes nothing. keptMain
// is the string that main reads from; passing it allows the read to stop early, and it is then
// moved from, so the caller must not use it afterwards.
void TXBKbox::readParagraphs(std::uint8_t kind, MarkupStream* main, const MarkupRemap* remap,
                             std::optional<std::string_view> header, std::optional<std::string_view> footer,
                             std::string* keptMain)
{
    if (!main)
        return;
    // New text: what the table learnt of the old one's size is gone.
    m_tableSizes.Forget();
    const MarkupRemap none;
    const MarkupRemap& lists = remap ? *remap : none;
    // A long page's first screen is read now, the rest in idle time.
    const bool firstScreenOnly = keptMain && !remap && !IsTableCell() && m_page &&
                                 main->Size() - main->Position() > PageTailReading::kLongPageBytes;
    bool mainEnded = true;
    Paragraphs paragraphs;
    Paragraphs footerParagraphs;
    {
        HostUpdateLock lock(*this);
        BusyCursor busy;
        // Appends one block, stamps its paragraphs with their kind and returns how many were
        // added. The stream's address is compared with main, so the header and footer are read in
        // full even when the main text is cut short.
        const auto readBlock = [&](MarkupStream& stream, std::uint8_t blockKind, const MarkupRemap& r) {
            const size_t before = paragraphs.size();
            if (firstScreenOnly && &stream == main)
                ReadParagraphBlockPart(*this, paragraphs, stream, false, r, PageTailReading::kFirstParagraphs,
                                       mainEnded);
            else
                ReadParagraphBlock(*this, paragraphs, stream, false, r);
            for (size_t i = before; i < paragraphs.size(); ++i)
                paragraphs[i]->kind = blockKind;
            return std::int32_t(paragraphs.size() - before);
        };
        HeaderCount = 0;
        FooterCount = 0;
        if (header) {
            MarkupStream stream(*header);
            HeaderCount = readBlock(stream, kHeaderKind, lists);
        }
        readBlock(*main, kind, lists);
        if (footer) {
            MarkupStream stream(*footer);
            const size_t before = paragraphs.size();
            FooterCount = readBlock(stream, kFooterKind, lists);
            // Behind an unread tail the footer waits for it; its count is
            // known now.
            if (!mainEnded) {
                // With 2 header paragraphs, 40 read from the main text and 1 for the footer,
                // before is 42. The footer's paragraph moves to its own list and the resize drops
                // the emptied slot, so that the tail can be appended right behind the main text.
                footerParagraphs.assign(std::make_move_iterator(paragraphs.begin() + std::ptrdiff_t(before)),
                                        std::make_move_iterator(paragraphs.end()));
                paragraphs.resize(before);
            }
        }
    }
    // Kept in locals across SetParagraphs and written back after it, so the counts hold whatever
    // that call does to them.
    const std::int32_t headerCount = HeaderCount;
    const std::int32_t footerCount = FooterCount;
    SetParagraphs(std::move(paragraphs));
    HeaderCount = headerCount;
    FooterCount = footerCount;
    if (!mainEnded) {
        // Set only after SetParagraphs, because the tail continues the new list. It takes the
        // text, the stream's state and the waiting footer with it.
        m_paragraphs.SetTail(
            std::make_unique<PageTailReading>(std::move(*keptMain), *main, kind, std::move(footerParagraphs)));
        // A zero timer runs once the event loop is free, so the first screen can be painted before
        // more is read. With the box as context, Qt drops the call if the box is gone by then. If
        // FinishReading has taken the tail meanwhile, the slice finds none and returns.
        QTimer::singleShot(0, this, &TXBKbox::readTailSlice);
        // The estimated range is new: no distance to the end to keep.
        if (m_page)
            m_page->SetVertRange(0);
    }
    // A box that fills its page takes the page's width and at least its visible height, never less
    // than one row. Table cells are left out.
    if (!IsTableCell() && m_page) {
        const QSize client = m_page->ClientSize();
        SetBounds(0, 0, client.width(), std::max(client.height(), 1));
    }
}

// Passes no keptMain, so the whole text is read before this returns.
void TXBKbox::ReadParagraphs(std::uint8_t kind, MarkupStream* main, const MarkupRemap& remap,
                             std::optional<std::string_view> header, std::optional<std::string_view> footer)
{
    readParagraphs(kind, main, &remap, header, footer);
}

void TXBKbox::ReadParagraphsPlain(std::uint8_t kind, MarkupStream* main, std::optional<std::string_view> header,
                                  std::optional<std::string_view> footer)
{
    readParagraphs(kind, main, nullptr, header, footer);
}

// Loads the page with its header and footer, puts the caret at the start of the main text and
// reports to the frame set. TextLoaded turns true only at the end; a page in the old text version
// leaves it false and the box read-only.
void TXBKbox::LoadPageText(TXBKtesto& page)
{
    if (!page.HasMainContent())
        page.SetInUse();
    if (std::as_const(page).Record().Page().TextVersion() == kTextVersionOld) {
        // Committing an empty box would overwrite the page with nothing.
        page.Messages().ShowError("baco; testo ver 1 ancora pres in xbkBox!");
        SetReadOnly(true);
        TextLoaded = false;
        return;
    }
    // Not const, unlike the other two: a long text is moved out of it into the tail.
    std::string main = contentText(&page);
    const std::string header = contentText(page.HeaderInstance());
    const std::string footer = contentText(page.FooterInstance());
    MarkupStream stream(main);
    readParagraphs(0, &stream, nullptr,
                   page.HeaderInstance() ? std::optional<std::string_view>(header) : std::nullopt,
                   page.FooterInstance() ? std::optional<std::string_view>(footer) : std::nullopt, &main);
    // On a long page this does not force the tail to be read: with HeaderCount 2 and 40 paragraphs
    // read, the wanted one is already there.
    const TXBKPos start = TextStartPos();
    SetSelection(start, start);
    if (FrameSetEvents* set = OwnFrameSet()) {
        set->SelectionChanged(this);
        set->DoRulerPosChanged(this);
    }
    TextLoaded = true;
}

// Appends the main text only, since header and footer belong to pages of their own. Ten paragraphs
// with a HeaderCount of 2 and a FooterCount of 1 write paragraphs 2 to 8.
void TXBKbox::WriteParagraphs(std::string& out) const
{
    const auto count = std::int32_t(m_paragraphs.size());
    for (std::int32_t i = std::max(HeaderCount, 0); i < count - FooterCount; ++i)
        m_paragraphs[size_t(i)]->WriteMarkupAll(out, TMarkupMode::mmStore);
}

void TXBKbox::SaveTextToPage(TXBKtesto& page) const
{
    std::string markup;
    WriteParagraphs(markup);
    // The stored text ends with a zero byte, which contentText hands back as part of the string
    // when the page is loaded again.
    markup.push_back('\0');
    page.SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
    // The version has to change together with the content: a page still marked as old would be
    // refused by LoadPageText.
    page.Record().Page().SetTextVersion(kTextVersionMarkup);
}

void TXBKbox::SaveBackground(std::vector<std::uint8_t>& out) const
{
    // Built apart from out, so that the colour is at offset 0 of its own bytes even when out
    // already holds data. Without a picture just the four colour bytes are appended, which
    // LoadBackground reads back as no picture.
    std::vector<std::uint8_t> bytes(kBackgroundColourSize);
    RecordView(std::span<std::uint8_t>(bytes)).setI32(0, BackgroundColour);
    if (BackgroundPicture)
        BackgroundPicture->SaveToStream(bytes);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Empty input keeps the present background, and one to three bytes are an error. The box's fields
// and the page's record are set only after the picture is settled, so a throw leaves both as they
// were.
void TXBKbox::LoadBackground(std::span<const std::uint8_t> bytes, TXBKtesto& page)
{
    if (bytes.empty())
        return;
    if (bytes.size() < kBackgroundColourSize)
        throw ObjectStreamError("colore di sfondo incompleto");
    const std::int32_t colour = ConstRecordView(bytes.first(kBackgroundColourSize)).i32(0);
    TXBKoggetto* picture = nullptr;
    if (bytes.size() > kBackgroundColourSize) {
        TXBKset* document = page.Set();
        if (!document)
            throw ObjectStreamError("documento mancante");
        auto made = document->MakeObjectOfKind(immagine);
        made->SetSet(document);
        std::size_t pos = 0;
        if (!made->LoadFromStream(bytes.subspan(kBackgroundColourSize), pos) || made->Kind() != immagine)
            throw ObjectStreamError("immagine di sfondo");
        // An equal picture already in the document is reused, so loading the same background again
        // adds no second copy. The index alone is no proof, as it may belong to a different
        // picture here, hence SameAs. Only when no equal one exists is the loaded object
        // registered, and ownership passes on with the move.
        TXBKoggetto* same = document->GetObject(immagine, made->Index());
        if (same && same->SameAs(*made))
            picture = same;
        else if (TXBKoggetto* equal = document->FindEqualObject(*made))
            picture = equal;
        else
            picture = TXBKoggetto::Register(std::move(made), -1);
    }
    BackgroundColour = colour;
    BackgroundPicture = picture;
    const auto fields = page.Record().Page();
    // The record refers to the picture by index, with -1 for none, while the box keeps the
    // pointer.
    fields.SetBackgroundPicture(picture ? picture->Index() : -1);
    fields.SetBackgroundColour(colour);
    update();
}

} // namespace kq
