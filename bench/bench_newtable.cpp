// The new-table dialog's preview, rebuilt at every click in its preset list:
// a new private document, a 3 x 3 table and its page shown. Goal: under 30 ms.
#include "bench/BenchApplication.h"
#include "editor/qt/EditorPageViews.h"
#include "editor/qt/ObjectViewFactories.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/FormPlacement.h"
#include "writer/dialogs/tables/TFnewTab.h"

#include <QCoreApplication>
#include <QListWidget>

#include <benchmark/benchmark.h>

namespace {

using namespace kq;

void BM_PreviewRebuild(benchmark::State& state)
{
    bench::ensureApplication();
    SilentMessageBoxes boxes;
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::make_shared<SilentMessageBoxes>();
    InstallEditorPageViews(*services);
    RegisterObjectViewFactories(*services);
    TXBKset doc(services);
    doc.New();
    FormPlacementStore placements;
    QtDialogServices dialogServices(boxes, placements);
    TFnewTab dialog(dialogServices, doc, {});
    dialog.show();
    QCoreApplication::processEvents();
    int preset = 0;
    for (auto _ : state) {
        preset = preset % 11 + 1;
        dialog.ListBox1->setCurrentRow(preset); // rebuilds the preview
        dialog.Preview->grab();
    }
    dialog.hide();
}
BENCHMARK(BM_PreviewRebuild)->Unit(benchmark::kMillisecond);

} // namespace
