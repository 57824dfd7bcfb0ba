/*
 * Runs a print job from start to end: it picks the pages to print, takes a working copy of each,
 * sets up scales, measurer and styles, and lets the copy's print tree draw itself. Between two
 * pages, Print frees the old tree, takes the next copy and starts a new sheet before PrintTree
 * runs again. While a tree prints, TakeLine decides line by line what fits and NextSheet moves the
 * window on; both work on m_windowTop, m_nextTop, m_leftOver and m_sheet. m_job points to a job
 * local to Print and is cleared when that job ends.
 */
#include "printing/TXBKpageP.h"

#include "components/qt/TPageSetupDialog.h"
#include "editor/DocumentStyles.h"
#include "editor/qt/QtTextMeasurer.h"
#include "model/Errors.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/FrameLayoutStream.h"
#include "model/TOggettiHel.h"
#include "platform/Edition.h"
#include "platform/Cp1252.h"
#include "printing/PrintJob.h"
#include "printing/TXBKboxP.h"

#include <QFont>
#include <QPainter>
#include <QRawFont>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace kq {

namespace {

MessageBoxes& messagesOf(const TXBKoggetto* page)
{
    return page ? page->Messages() : NoDocumentMessageBoxes();
}

QString titleOf(const TXBKoggetto& page)
{
    // Document text is Windows-1252.
    const std::u16string name = cp1252ToUtf16(page.GetName());
    const char* prefix = isReaderEdition() ? kReaderPrintTitlePrefix : kPrintTitlePrefix;
    return QString::fromUtf8(prefix) + QString::fromUtf16(name.data(), qsizetype(name.size()));
}

// The pages a page's frame layout shows, frame by frame; the page itself
// when it has no readable layout or its frames show no page.
std::vector<TXBKoggetto*> framePagesOf(TXBKoggetto& page)
{
    TXBKset* set = page.Set();
    const std::int32_t layoutIndex = std::as_const(page).Record().Page().FrameLayout();
    TXBKoggetto* layout = set && layoutIndex >= 0 ? set->GetObject(mappaFrame, layoutIndex) : nullptr;
    if (!layout || layout->IsFree() || !layout->HasMainContent())
        return {&page};
    FrameNode root;
    try {
        root = ReadFrameLayoutRecords(layout->ReadMainContent(), std::as_const(*layout).Record().FrameLayout().ReaderParam());
    } catch (const FrameLayoutError&) {
        return {&page};
    }
    std::vector<TXBKoggetto*> pages;
    const std::function<void(const FrameNode&)> visit = [&](const FrameNode& node) {
        // Only nodes without children show a page. The walk goes depth first, so pages print in
        // the order of their frames, and a page shown by two frames is listed twice.
        if (!node.children.empty()) {
            for (const FrameNode& child : node.children)
                visit(child);
            return;
        }
        const std::int32_t number = node.record.PageNumber();
        // The frame that shows the layout's page shows its own text.
        TXBKoggetto* shown = number == page.Index() ? &page : set->GetObject(testoHtml, number);
        if (shown && !shown->IsFree() && shown->HasPageMarkup())
            pages.push_back(shown);
    };
    visit(root);
    if (pages.empty())
        pages.push_back(&page);
    return pages;
}

} // namespace

struct TXBKpageP::Fonts {
    QFont font;
    QRawFont raw;
};

TXBKpageP::TXBKpageP(PrintDevice& device, QObject* owner) : QObject(owner), m_device(device) {}

TXBKpageP::~TXBKpageP()
{
    ReleasePage();
}

void TXBKpageP::ReleasePage()
{
    // The tree goes first, since its boxes reach the styles through this printer.
    releaseTree();
    m_styles.reset();
}

// PrintTree takes the root out of this printer's children, so it is deleted by hand; the remaining
// views go next, and the working copy they were made from goes last. The styles stay, for the next
// page of the same job.
void TXBKpageP::releaseTree()
{
    delete m_root;
    m_root = nullptr;
    // The print views of the working copy's objects belong to this printer.
    qDeleteAll(findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly));
    m_printed.reset();
    m_pageIndex = -1;
}

void TXBKpageP::takePage(TXBKoggetto& page)
{
    // A working copy with its header and footer: the document and its
    // undo list never see the print. Version-1 text is brought up to
    // date first, as for the screen.
    m_printed = page.CreatePageInstance(false, 0, nullptr, page.OwnerTag());
    m_pageIndex = page.Registered() ? page.Index() : -1;
}

TXBKoggetto* TXBKpageP::Riempi(TXBKoggetto* page, const TPageSetupDialog* dialog)
{
    if (!dialog) {
        messagesOf(page).ShowError("pagesetupdialog=NIL");
        return page;
    }
    return Riempi(page, PrintSetupOf(*dialog));
}

TXBKoggetto* TXBKpageP::Riempi(TXBKoggetto* page, const PrintSetup& setup)
{
    Print(page, setup, false);
    return page;
}

void TXBKpageP::PrintOrThrow(TXBKoggetto& page, const TPageSetupDialog& dialog)
{
    Print(&page, PrintSetupOf(dialog), true);
}

void TXBKpageP::Print(TXBKoggetto* page, const PrintSetup& setup, bool raiseJobErrors)
{
    // These checks answer through message boxes for PrintOrThrow too; raiseJobErrors touches only
    // the errors caught below.
    if (!page) {
        NoDocumentMessageBoxes().ShowInfo("Invalid use of TXBKpageP.Riempi");
        return;
    }
    MessageBoxes& messages = page->Messages();
    if (!page->HasPageMarkup() || !page->Set()) {
        messages.ShowError(kNotPrintableMessage);
        return;
    }
    ReleasePage();
    try {
        // A page laid out in frames prints the pages its frames show, each
        // from a fresh sheet, as one job under the page's title.
        const std::vector<TXBKoggetto*> pages = framePagesOf(*page);
        // Copied before the job opens, so that a failing copy starts no job.
        takePage(*pages.front());
        PrintJob job(m_device, titleOf(*page), setup);
        m_job = &job;
        PrintableWidth = job.Context().PrintableWidth();
        PrintableHeight = job.Context().PrintableHeight();
        HorzPictureScale = job.Context().HorzPictureScale(PictureScale);
        VertPictureScale = job.Context().VertPictureScale(PictureScale);
        const QSizeF mm = m_device.SheetMillimetres();
        // Printer pixels per screen pixel, at 96 screen pixels to the inch: a sheet 210 mm and
        // 4960 pixels wide gives 4960 / 793.7, about 6.25. A device that reports no width gets
        // 1.0.
        const double perPixel = mm.width() > 0 ? m_device.SheetPixels().width() / (mm.width() / 25.4 * 96.0) : 1.0;
        m_pixelScale = perPixel;
        m_measurer = std::make_unique<QtTextMeasurer>(perPixel);
        // Cached fonts were scaled for an earlier job, and their key does not hold the scale.
        m_fonts.clear();
        if (page->Set())
            m_styles = std::make_unique<DocumentStyles>(*page->Set());
        PrintTree();
        for (std::size_t i = 1; i < pages.size(); ++i) {
            releaseTree();
            takePage(*pages[i]);
            m_job->NewSheet();
            PrintTree();
        }
        m_job = nullptr;
    } catch (const PrintAreaError& e) {
        m_job = nullptr;
        // Released here because a rethrow skips the call at the end of the method.
        ReleasePage();
        if (raiseJobErrors)
            throw;
        messages.ShowError(e.what());
    } catch (const PrintCancelled&) {
        // Cancelling shows no message: without raiseJobErrors the print just ends.
        m_job = nullptr;
        ReleasePage();
        if (raiseJobErrors)
            throw;
    } catch (const PrintJobError& e) {
        m_job = nullptr;
        ReleasePage();
        if (raiseJobErrors)
            throw;
        messages.ShowError(e.what());
    } catch (const std::exception& e) {
        // Other errors go to the message box, even for PrintOrThrow.
        m_job = nullptr;
        messages.ShowError(e.what());
    }
    ReleasePage();
}

void TXBKpageP::PrintTree()
{
    m_windowTop = 0;
    m_sheet = 0;
    // The keys are addresses of lines, and a new tree may reuse those of one already deleted.
    m_printedOn.clear();
    m_leftOver = false;
    m_root = qobject_cast<TXBKboxP*>(m_printed->CreatePrintControl(this));
    if (!m_root)
        return;
    m_root->setParent(nullptr);
    m_root->Print();
}

std::int32_t TXBKpageP::OriginX() const
{
    return m_job ? m_job->Context().OriginX() : 0;
}

std::int32_t TXBKpageP::OriginY() const
{
    // With a top margin of 100 and the window at 3000, layout row 3000 lands on sheet row 100.
    return m_job ? m_job->Context().MarginTopPixels() - m_windowTop : 0;
}

PrintContext& TXBKpageP::Context()
{
    return m_job->Context();
}

QPainter& TXBKpageP::Painter()
{
    return m_job->Painter();
}

TextMeasurer& TXBKpageP::Measurer()
{
    return *m_measurer;
}

const StyleCatalog& TXBKpageP::Styles() const
{
    return *m_styles;
}

const QFont& TXBKpageP::PrintFont(const TMyFont& font)
{
    const auto key = std::make_tuple(font.name, font.size, FontStylesToBits(font.style));
    auto& slot = m_fonts[key];
    if (!slot) {
        const QFont f = ScaledFont(font, m_pixelScale);
        slot = std::make_unique<Fonts>(Fonts {f, QRawFont::fromFont(f)});
    }
    return slot->font;
}

const QRawFont& TXBKpageP::PrintRawFont(const TMyFont& font)
{
    PrintFont(font);
    return m_fonts[std::make_tuple(font.name, font.size, FontStylesToBits(font.style))]->raw;
}

QRect TXBKpageP::PrintableRect() const
{
    if (!m_job)
        return {};
    return QRect(m_job->Context().OriginX(), m_job->Context().MarginTopPixels(), PrintableWidth, PrintableHeight);
}

bool TXBKpageP::TakeLine(const void* line, std::int32_t top, std::int32_t height)
{
    // A line asked about again on its own sheet is taken once more; on a later sheet it is
    // refused.
    if (auto it = m_printedOn.find(line); it != m_printedOn.end())
        return it->second == m_sheet;
    // With a window of 0 to 3000, a line at 2990 of height 30 ends at 3020 and is left over; the
    // next sheet starts at 2990 and takes it there, however tall it is.
    const std::int64_t bottom = std::int64_t(top) + height;
    // A line above the window is one no sheet took: printed rather than lost.
    if (top <= m_windowTop || bottom <= WindowBottom()) {
        m_printedOn.emplace(line, m_sheet);
        return true;
    }
    // The highest line left over wins, in whatever order lines are offered.
    if (!m_leftOver || top < m_nextTop)
        m_nextTop = top;
    m_leftOver = true;
    return false;
}

bool TXBKpageP::NextSheet()
{
    if (!m_leftOver || !m_job)
        return false;
    // Never back up: a line above the window cannot come to print.
    m_windowTop = std::max(m_nextTop, m_windowTop + 1);
    m_leftOver = false;
    // The higher sheet number is what makes TakeLine refuse the lines already printed.
    ++m_sheet;
    m_job->NewSheet();
    return true;
}

} // namespace kq
