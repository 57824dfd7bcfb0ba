// Printing a long page: reading its working copy, laying it out at 300 dpi
// and printing every sheet onto images; and the same page through the PDF
// output the print commands use, beside QTextDocument::print of its text.
#include "bench/BenchApplication.h"
#include "bench/BesidePeer.h"
#include "editor/qt/EditorPageViews.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "printing/ImagePrintDevice.h"
#include "printing/PrintViews.h"
#include "printing/QPrinterDevice.h"
#include "printing/TXBKpageP.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

using namespace kq;

using kq::bench::ensureApplication;

// The é is the single Latin-1 byte E9, because the page is filled from raw bytes and the peer's
// text is made from the same bytes with QString::fromLatin1. The space after it matters: a hex
// escape runs on through any following hex digit.
const char kSentence[] = "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, "
                         "<Y y1 >ch\xE9 la diritta via<Y > era smarrita. Ahi quanto a dir qual era &amp; cosa dura "
                         "esta selva selvaggia e aspra e forte &lt;che nel pensier&gt; rinova la paura!";

// Holds one document with one page, and the same text in plain form for Qt. Register takes
// ownership of the page object, so the page member is only a borrowed pointer, to be used while
// this struct lives.
struct LongPage {
    TXBKset doc;
    TXBKoggetto* page = nullptr;
    QString plainText; // the same sentences, one a line, for Qt's own engine

    explicit LongPage(std::int64_t paragraphs)
    {
        ensureApplication();
        doc.New();
        // The current services are copied, the copy gets the silent message boxes and the view
        // installers, and SetServices hands it over before the page is made.
        auto services = std::make_shared<DocumentServices>(doc.Services());
        services->messages = std::make_shared<SilentMessageBoxes>();
        InstallEditorPageViews(*services);
        InstallPrintViews(*services);
        doc.SetServices(services);
        std::string markup;
        for (std::int64_t i = 0; i < paragraphs; ++i)
            markup += std::string("<Z S0 >") + kSentence;
        // The terminating zero is added to the string's own length, so begin() and end() below
        // carry it into the page's bytes. With no paragraphs the content is that one zero.
        markup += '\0';
        auto made = std::make_unique<TXBKtesto>(&doc);
        made->Clear();
        made->SetInUse();
        made->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
        page = TXBKoggetto::Register(std::move(made));
        // Qt's HTML reader drops the tags it does not know and resolves the entities, so &amp;
        // becomes & in the peer's text and Qt is not given markup to print as words.
        QTextDocument parsed;
        parsed.setHtml(QString::fromLatin1(kSentence));
        const QString sentence = parsed.toPlainText();
        QStringList lines;
        for (std::int64_t i = 0; i < paragraphs; ++i)
            lines << sentence;
        plainText = lines.join(QLatin1Char('\n'));
    }
};

// Pixels at 300 dpi for a hundredth of a millimetre, as an inch has 2540 of them: 2500 becomes
// about 295 pixels. It has to change together with the resolution given to the devices below.
const float kFactor = 300.0f / 2540;

void BM_PrintLongPage(benchmark::State& state)
{
    LongPage long_(state.range(0));
    size_t sheets = 0;
    for (auto _ : state) {
        // A new device for each pass keeps the sheet count to that pass alone; making it is part
        // of the time. An A4 sheet of 210 x 297 mm at 300 dpi is about 2480 x 3508 pixels.
        ImagePrintDevice device = ImagePrintDevice::AtResolution(QSizeF(210, 297), 300);
        TXBKpageP(device).Riempi(long_.page, PrintSetup{2500, 2500, 2500, 2500, kFactor, kFactor});
        sheets = device.Sheets().size();
    }
    state.counters["sheets"] = double(sheets);
}
BENCHMARK(BM_PrintLongPage)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// Counts the sheets a printer job starts.
class CountingDevice final : public PrintDevice {
public:
    explicit CountingDevice(QPrinter& printer) : m_device(printer) {}
    bool BeginJob(const QString& title) override
    {
        // The first sheet comes with the job and no NewSheet call, so counting starts at 1: a job
        // of three sheets calls NewSheet twice and ends at 3. Setting it here also drops the count
        // of an earlier job on the same device.
        sheets = 1;
        return m_device.BeginJob(title);
    }
    void NewSheet() override
    {
        ++sheets;
        m_device.NewSheet();
    }
    QPainter& Painter() override { return m_device.Painter(); }
    void EndJob() override { m_device.EndJob(); }
    QSize SheetPixels() const override { return m_device.SheetPixels(); }
    QSizeF SheetMillimetres() const override { return m_device.SheetMillimetres(); }
    int sheets = 0;

private:
    QPrinterDevice m_device;
};

void pdfAt300(QPrinter& printer, const QString& file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Both printers are built with HighResolution, which for PDF means a finer default than 300
    // dpi. The resolution must be set before painting begins, or kFactor would no longer match the
    // sheet's pixels.
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(file);
}

// The page to a PDF at 300 dpi as the print commands do it, beside
// QTextDocument::print of the same text to a PDF at 300 dpi.
void BM_PrintPdfBesideQTextDocument(benchmark::State& state)
{
    // Page and plain text are built once, ahead of the comparison; each lambda then makes its own
    // printer and writes its own file.
    LongPage long_(state.range(0));
    QTemporaryDir folder;
    int ours = 0;
    int peers = 0;
    kq::bench::RunBesidePeer(
        state,
        [&] {
            QPrinter printer(QPrinter::HighResolution);
            pdfAt300(printer, folder.filePath(QStringLiteral("nostro.pdf")));
            // Declared after the printer it refers to, so it is destroyed first when the lambda
            // ends.
            CountingDevice device(printer);
            TXBKpageP(device).Riempi(long_.page, PrintSetup{2500, 2500, 2500, 2500, kFactor, kFactor});
            ours = device.sheets;
        },
        [&] {
            QPrinter printer(QPrinter::HighResolution);
            pdfAt300(printer, folder.filePath(QStringLiteral("qt.pdf")));
            QTextDocument text;
            text.setPlainText(long_.plainText);
            text.print(&printer);
        });
    // Qt paginates a copy of its document: its pages are counted in the file.
    QFile pdf(folder.filePath(QStringLiteral("qt.pdf")));
    if (pdf.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = pdf.readAll();
        // The character after the word Page is part of each pattern, so the page tree's "/Type
        // /Pages" entry is not counted as a sheet. If the file can't be opened, the count stays 0.
        peers = int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") + bytes.count("/Type /Page/"));
    }
    state.counters["sheets"] = ours;
    state.counters["peer_sheets"] = peers;
}
BENCHMARK(BM_PrintPdfBesideQTextDocument)->Arg(200)->Arg(6400)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
