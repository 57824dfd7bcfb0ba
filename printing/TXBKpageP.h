#pragma once
// Prints one page: opens the job with the page's title, works out the
// printable area and the picture scales from the page setup, has the page's
// working copy build its print tree and lets the tree print itself. It also
// keeps the page window of the current sheet and which lines were printed.

#include "printing/PrintContext.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <memory>
#include <unordered_map>

class QFont;
class QPainter;
class QRawFont;

namespace kq {

class PrintDevice;
class PrintJob;
class TPageSetupDialog;
class TPrintual;
class TXBKoggetto;
class TXBKtesto;
class TextMeasurer;
class StyleCatalog;
struct TMyFont;

inline constexpr const char* kNotPrintableMessage = "Pagina non stampabile.";
inline constexpr const char* kPrintTitlePrefix = "Quorin, pag: ";
inline constexpr const char* kReaderPrintTitlePrefix = "Velmar, pag: ";

class TXBKpageP : public QObject {
    Q_OBJECT
public:
    explicit TXBKpageP(PrintDevice& device, QObject* owner = nullptr);
    ~TXBKpageP() override;

    // Prints the page as one job and answers the page given; a page laid
    // out in frames prints the pages of its frames. Every failure
    // is told through the page's document boxes and prints nothing.
    TXBKoggetto* Riempi(TXBKoggetto* page, const TPageSetupDialog* dialog);
    TXBKoggetto* Riempi(TXBKoggetto* page, const PrintSetup& setup);
    // As Riempi, but a job that cannot start (no printer, margins leaving no
    // room) is thrown to the caller as PrintJobError or PrintAreaError, so a
    // series of jobs ends at the first one instead of telling it per page.
    void PrintOrThrow(TXBKoggetto& page, const TPageSetupDialog& dialog);

    bool PrintPageBackground = false;
    bool PrintTableBackgrounds = false;
    std::int32_t PictureScale = 2500; // ten-thousandths of a mm per screen pixel
    std::int32_t HorzPictureScale = 100;
    std::int32_t VertPictureScale = 100;
    std::int32_t PrintableWidth = 0;
    std::int32_t PrintableHeight = 0;

    // Sheet position of the layout's origin.
    std::int32_t OriginX() const;
    std::int32_t OriginY() const;
    std::int32_t WindowTop() const { return m_windowTop; }
    std::int32_t WindowBottom() const { return m_windowTop + PrintableHeight; }
    void SetWindow(std::int32_t top) { m_windowTop = top; }

    // Valid while a job runs.
    PrintContext& Context();
    QPainter& Painter();
    TextMeasurer& Measurer();
    const StyleCatalog& Styles() const;
    // Fonts at the printer's resolution, for drawing.
    const QFont& PrintFont(const TMyFont& font);
    const QRawFont& PrintRawFont(const TMyFont& font);
    // Printer pixels per screen pixel of text.
    double PixelScale() const { return m_pixelScale; }
    TXBKtesto* PrintedPage() const { return m_printed.get(); }
    std::int32_t PageIndex() const { return m_pageIndex; }

    // Whether a line of layout rows top .. top + height - 1 prints on this
    // sheet: it lies in the window, or it is taller than a sheet and starts
    // the window. A line printed on an earlier sheet never prints again;
    // one left over counts for where the next sheet starts.
    bool TakeLine(const void* line, std::int32_t top, std::int32_t height);
    // Starts the next sheet at the first line left over; false when none is.
    bool NextSheet();
    // The printable area of the sheet, sheet pixels.
    QRect PrintableRect() const;
    int SheetIndex() const { return m_sheet; }

private:
    void ReleasePage();
    void releaseTree();
    void takePage(TXBKoggetto& page);
    void PrintTree();
    void Print(TXBKoggetto* page, const PrintSetup& setup, bool raiseJobErrors);

    PrintDevice& m_device;
    PrintJob* m_job = nullptr;
    std::unique_ptr<TextMeasurer> m_measurer;
    std::unique_ptr<TXBKtesto> m_printed;
    TPrintual* m_root = nullptr;
    std::int32_t m_pageIndex = -1;
    std::int32_t m_windowTop = 0;
    int m_sheet = 0;
    std::int32_t m_nextTop = 0;
    bool m_leftOver = false;
    std::unordered_map<const void*, int> m_printedOn;
    std::unique_ptr<StyleCatalog> m_styles;
    double m_pixelScale = 1.0;
    struct Fonts;
    std::map<std::tuple<std::string, std::int32_t, int>, std::unique_ptr<Fonts>> m_fonts;
};

} // namespace kq
