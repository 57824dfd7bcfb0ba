/*
 * Turns page markup into paragraphs, lays them out in printer pixels and prints them, for a page's
 * whole text or one table cell. LoadText fills m_paragraphs in the order header, text, footer and
 * lays a page out at once, while a cell waits for LayoutAt. Print then paints a cell once into the
 * current window, but repeats background and paragraphs for a page until the printer has no next
 * sheet. While Lock is above zero, SetBounds and LayoutAt only store the rectangle.
 */
#include "printing/TXBKboxP.h"

#include "editor/Markup.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/XBKpicture.h"
#include "printing/PrintPictures.h"
#include "printing/TMyyPrintual.h"
#include "printing/TXBKpageP.h"
#include "printing/TXBKparagP.h"

#include <QPainter>

#include <algorithm>

namespace kq {

namespace {

constexpr std::uint8_t kNumbered = 6;
constexpr std::int32_t kInnerMargin = 10;
constexpr std::int32_t kDefaultTopStart = 8;
constexpr std::uint32_t kPageLinkKind = 0;
constexpr std::uint32_t kFileLinkKind = 3;

std::vector<std::uint8_t> contentOf(const TXBKoggetto* page)
{
    if (!page || !page->HasMainContent())
        return {};
    return page->ReadMainContent();
}

std::string_view viewOf(const std::vector<std::uint8_t>& bytes)
{
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Red is the low byte and blue the third: 0x0000FF gives (255, 0, 0).
QColor colourOf(std::int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

TXBKboxP::TXBKboxP(TXBKpageP* printer, QObject* owner) : TPrintual(owner), m_printer(printer) {}

TXBKboxP::~TXBKboxP() = default;

bool TXBKboxP::IsOpaque() const
{
    if (Transparent)
        return false;
    if (Picture)
        return Picture->PictureOpaque();
    return true;
}

void TXBKboxP::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    if (m_printer && !IsTableCell())
        width = std::max(width, 2 * kInnerMargin);
    // Lines break at the printer's PrintableWidth, not at the width passed in; the first paragraph
    // keeps its top and the others follow from there. A held Lock skips the layout but still
    // stores the bounds.
    if (m_printer && (width != Width || LayoutWidthValue != m_printer->PrintableWidth) && Lock == 0 &&
        !m_paragraphs.empty()) {
        HostUpdateLock lock(*this);
        LayoutWidthValue = WidestExtent = m_printer->PrintableWidth;
        layoutAll(m_paragraphs.front()->top);
    }
    TPrintual::SetBounds(left, top, width, height);
}

void TXBKboxP::layoutAll(std::int32_t top)
{
    // Each Layout answers the top for the next paragraph, so the order of the list is the order
    // down the page.
    for (auto& p : m_paragraphs)
        top = p->Layout(top);
}

void TXBKboxP::LoadPageText(TXBKtesto& page)
{
    const std::vector<std::uint8_t> header = contentOf(page.HeaderInstance());
    const std::vector<std::uint8_t> text = contentOf(&page);
    const std::vector<std::uint8_t> footer = contentOf(page.FooterInstance());
    // Without text of its own the page loads neither header nor footer.
    if (text.empty())
        return;
    LoadText(0, viewOf(text), viewOf(footer), viewOf(header));
}

void TXBKboxP::LoadText(std::uint8_t kind, std::string_view text, std::string_view footer, std::string_view header)
{
    HostUpdateLock lock(*this);
    if (!header.empty()) {
        MarkupStream stream(header);
        ReadParagraphs(stream, 1);
        HeaderCount = std::int32_t(m_paragraphs.size());
    }
    MarkupStream stream(text);
    ReadParagraphs(stream, kind);
    if (!footer.empty()) {
        // With 2 header and 5 text paragraphs read, before is 7; a footer adding 1 makes
        // FooterCount 8 - 7 = 1.
        const size_t before = m_paragraphs.size();
        MarkupStream tail(footer);
        ReadParagraphs(tail, 2);
        FooterCount = std::int32_t(m_paragraphs.size() - before);
    }
    if (!IsTableCell() && !m_paragraphs.empty()) {
        LayoutWidthValue = WidestExtent = Width;
        layoutAll(TopStart());
    }
}

void TXBKboxP::ReadParagraphs(MarkupStream& stream, std::uint8_t kind, const MarkupRemap& remap)
{
    for (;;) {
        auto paragraph = std::make_unique<TXBKparagP>(this);
        paragraph->kind = kind;
        const size_t before = stream.Position();
        const bool ended = paragraph->ReadMarkup(stream, false, remap);
        if (!paragraph->records.empty())
            m_paragraphs.push_back(std::move(paragraph));
        // A read that moves the stream no further ends the loop too; it would otherwise repeat for
        // ever.
        if (ended || stream.Position() == before || stream.Position() >= stream.Size())
            break;
    }
}

std::int32_t TXBKboxP::TopStart() const
{
    return m_paragraphs.empty() ? kDefaultTopStart : m_paragraphs.front()->TopStart();
}

// Lays a cell out at its current Width, then sizes it to the result: NoteWidth may have pushed
// WidestExtent past Width, and a last bottom of 99 with a margin of 4 gives a height of 104. The
// base SetBounds is called directly, as this class's own could lay the text out again at
// PrintableWidth.
void TXBKboxP::LayoutAt(std::int32_t left, std::int32_t top)
{
    if (!m_printer || Lock > 0 || m_paragraphs.empty()) {
        TPrintual::SetBounds(left, top, Width, Height);
        return;
    }
    LayoutWidthValue = WidestExtent = Width;
    {
        HostUpdateLock lock(*this);
        layoutAll(m_paragraphs.front()->TopStart());
    }
    TPrintual::SetBounds(left, top, WidestExtent, m_paragraphs.back()->bottom + 1 + CellMarginValue);
}

void TXBKboxP::NoteWidth(std::int32_t extent)
{
    WidestExtent = std::max(WidestExtent, extent);
}

TextMeasurer& TXBKboxP::Canvas()
{
    return m_printer->Measurer();
}

const StyleCatalog& TXBKboxP::Styles() const
{
    return m_printer->Styles();
}

MessageBoxes& TXBKboxP::Messages()
{
    TXBKtesto* page = m_printer->PrintedPage();
    return page ? page->Messages() : NoDocumentMessageBoxes();
}

EmbeddedObject* TXBKboxP::GetUndoIndexObject(std::int32_t controlIndex)
{
    TXBKtesto* page = m_printer->PrintedPage();
    return page ? dynamic_cast<EmbeddedObject*>(page->GetPrintObject(controlIndex)) : nullptr;
}

std::int32_t TXBKboxP::DeviceX(std::int32_t pixels) const
{
    return m_printer->Context().ScreenToPrinterX(pixels);
}

std::int32_t TXBKboxP::DeviceY(std::int32_t pixels) const
{
    return m_printer->Context().ScreenToPrinterY(pixels);
}

bool TXBKboxP::TakesLinkKind(std::uint32_t kind) const
{
    // Paper follows no web or mail address: those runs keep their own font.
    return kind == kPageLinkKind || kind == kFileLinkKind || kind == kLocalLinkKind;
}

void TXBKboxP::PaintBackground(const QRect& rect)
{
    if (Transparent)
        return;
    QPainter& painter = m_printer->Painter();
    if (Picture) {
        const std::shared_ptr<const TXBKpicture> picture = Picture->GetPicture();
        if (!picture)
            return;
        const QImage image = PrintImageOf(picture->Graphic());
        // On a page, a picture that is not opaque gets the box's colour under it; a cell lets what
        // is already on the sheet show.
        if (!Picture->PictureOpaque() && !IsTableCell())
            painter.fillRect(rect, colourOf(Colour));
        const QSize tile = TileSize(QSize(image.width(), image.height()), m_printer->HorzPictureScale,
                                    m_printer->VertPictureScale);
        QPoint phase;
        if (IsTableCell())
            phase = QPoint(Left, Top);
        PrintTiles(m_printer->Context(), painter, rect, image, tile, phase);
        return;
    }
    painter.fillRect(rect, colourOf(Colour));
}

// Numbers each run of numbered paragraphs from 1: numbered, numbered, plain, numbered gives 1, 2,
// a gap, then 1 again.
void TXBKboxP::numberParagraphs()
{
    std::int32_t counter = 1;
    for (auto& p : m_paragraphs) {
        if (p->style.GetNumbering() == kNumbered)
            p->listNumber = counter++;
        else
            counter = 1;
    }
}

void TXBKboxP::PrintParagraphs()
{
    const std::int32_t y = AbsoluteY();
    for (size_t i = 0; i < m_paragraphs.size(); ++i) {
        TXBKparagP& p = *m_paragraphs[i];
        // Sheets before this one took every line above the window.
        if (std::int64_t(y) + p.bottom < m_printer->WindowTop())
            continue;
        // Only a page stops here: its paragraphs lie in order downwards, so the first one below is
        // enough to fix the next sheet's top. A cell goes on through its paragraphs past the
        // window's bottom.
        if (!IsTableCell() && !p.lines.empty() && std::int64_t(y) + p.top >= m_printer->WindowBottom()) {
            // The page's text below the window waits for the next sheet.
            NoteWaiting(p);
            break;
        }
        p.Print(std::int32_t(i));
    }
}

void TXBKboxP::NoteWaiting(const TXBKparagP& p)
{
    // The next sheet starts no lower than the paragraph's first line.
    if (p.lines.empty())
        return;
    const TXBKline& first = p.lines.front();
    // TakeLine is called for its record of the line's top, not for its answer. With the box at 0,
    // the paragraph at 2000, a margin of 20 and the line at 0, that top is 2020.
    m_printer->TakeLine(&first, AbsoluteY() + p.top + DeviceY(p.style.GetMarginTopPx()) + first.top, first.height);
}

void TXBKboxP::NoteWaiting()
{
    if (!m_paragraphs.empty())
        NoteWaiting(*m_paragraphs.front());
}

void TXBKboxP::paintPageBackground()
{
    if (!m_printer->PrintPageBackground)
        return;
    QPainter& painter = m_printer->Painter();
    // The background covers the margins as well, so the clip that Print set for the sheet before
    // has to go first.
    painter.setClipping(false);
    PaintBackground(QRect(QPoint(0, 0), m_printer->Context().SheetPixels()));
}

void TXBKboxP::Print()
{
    numberParagraphs();
    QPainter& painter = m_printer->Painter();
    if (IsTableCell()) {
        if (m_printer->PrintTableBackgrounds)
            PaintBackground(QRect(m_printer->OriginX() + AbsoluteX(), m_printer->OriginY() + AbsoluteY(), Width, Height));
        PrintParagraphs();
        return;
    }
    // The page flow: every sheet shows the window of the lines it takes;
    // the next sheet starts at the first line that did not fit.
    m_printer->SetWindow(0);
    // Each pass walks the paragraphs again from the first; TakeLine refuses lines printed on an
    // earlier sheet. The background must come before the clip, and even a page without paragraphs
    // gets one pass.
    do {
        paintPageBackground();
        // Nothing reaches the margins, whatever a line or picture measures.
        painter.setClipRect(m_printer->PrintableRect());
        PrintParagraphs();
    } while (m_printer->NextSheet());
}

} // namespace kq
