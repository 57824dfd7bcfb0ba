// "SHOW <open file> 5" from a second program until page 5 is shown in the
// reader: the socket, the macro and the page change (goal 100 ms).
#include "bench/BenchApplication.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "platform/Edition.h"
#include "reader/MainForm.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace kq;
namespace fs = std::filesystem;

// Measures a page change asked for over a local socket, with both ends in one thread. The reader
// form opens a temporary copy of the example book and is given a socket path in the same folder.
// Each iteration returns to page 0 untimed, then connects with a new socket, sends the command
// line and turns the event loop until the form reports page 5.
void BM_MacroShowsPage(benchmark::State& state)
{
    bench::ensureApplication();
    test::TempConfig config;
    test::StoredUserName name;
    setReaderEdition(true);
    const fs::path book = config.folder() / "esempio.xbk";
    fs::copy_file(test::exampleBook(), book);
    auto services = MakeProgramServices(reader::kProgramName);
    services->messages = std::make_shared<MessageBoxRecorder>();
    reader::ReaderHooks hooks;
    hooks.macroSocket = QString::fromStdString((config.folder() / "velmar").string());
    reader::TMainForm form(services, {}, hooks);
    form.show();
    form.LoadDocument(book);
    const QByteArray show = QByteArray("SHOW ") + book.string().c_str() + " 5\n";
    for (auto _ : state) {
        state.PauseTiming();
        form.Editor().SetMainPageNumber(0);
        // Works off events left by the return to page 0, so that they are not charged to the timed
        // part.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QLocalSocket socket;
        socket.connectToServer(hooks.macroSocket);
        socket.waitForConnected(1000);
        socket.write(show);
        socket.flush();
        QElapsedTimer guard;
        guard.start();
        // The form's side of the socket is served only while events are processed here. Each turn
        // is limited to about 1 ms, so the page number is tested often, and the wait ends after 5
        // seconds.
        while (form.Editor().MainPageNumber() != 5 && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (form.Editor().MainPageNumber() != 5)
            state.SkipWithError("page 5 was not shown");
    }
    setReaderEdition(false);
}
BENCHMARK(BM_MacroShowsPage)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
