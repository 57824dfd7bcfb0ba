// Printing a long page: reading its working copy, laying it out at 300 dpi
// and printing every sheet onto images, beside the markup reading alone.
#include "editor/qt/EditorPageViews.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "printing/ImagePrintDevice.h"
#include "printing/PrintViews.h"
#include "printing/TXBKpageP.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace kq;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_print";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication app(argc, argv);
    }
}

const char kSentence[] = "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, "
                         "<Y y1 >ch\xE9 la diritta via<Y > era smarrita. Ahi quanto a dir qual era &amp; cosa dura "
                         "esta selva selvaggia e aspra e forte &lt;che nel pensier&gt; rinova la paura!";

void BM_PrintLongPage(benchmark::State& state)
{
    ensureApplication();
    TXBKset doc;
    doc.New();
    auto services = std::make_shared<DocumentServices>(doc.Services());
    services->messages = std::make_shared<SilentMessageBoxes>();
    InstallEditorPageViews(*services);
    InstallPrintViews(*services);
    doc.SetServices(services);
    std::string markup;
    for (int i = 0; i < state.range(0); ++i)
        markup += std::string("<Z S0 >") + kSentence;
    markup += '\0';
    auto page = std::make_unique<TXBKtesto>(&doc);
    page->Clear();
    page->SetInUse();
    page->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
    TXBKoggetto* registered = TXBKoggetto::Register(std::move(page));
    const float factor = 300.0f / 2540;
    size_t sheets = 0;
    for (auto _ : state) {
        ImagePrintDevice device = ImagePrintDevice::AtResolution(QSizeF(210, 297), 300);
        TXBKpageP(device).Riempi(registered, PrintSetup{2500, 2500, 2500, 2500, factor, factor});
        sheets = device.Sheets().size();
    }
    state.counters["sheets"] = double(sheets);
}
BENCHMARK(BM_PrintLongPage)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
