// Start-up: the writer launched on the example e-book, from the process's
// start to its page's first paint, beside a bare Qt window holding an empty
// QTextEdit, launched and painted the same way. Each launch is a fresh
// process (this program run again with a child switch) in a settings folder
// of this run, after one warm-up launch that fills the recent list and the
// last file as a returning user has them. Rows give wall times and the
// children's CPU times, and both ratios.
#include "model/qt/ProgramServices.h"
#include "model/u3UtilsOptions.h"
#include "tests/support/UserName.h"
#include "writer/StartWriter.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"

#include <QApplication>
#include <QMainWindow>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildSwitch = "--startup-child=";
constexpr int kPaintedExit = 7;

// Ends the process once a widget of interest has painted.
class QuitAfterPaint : public QObject {
public:
    explicit QuitAfterPaint(std::function<bool(QObject*)> ofInterest) : m_ofInterest(std::move(ofInterest)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && m_ofInterest(watched)) {
            m_seen = true;
            // Paints now and ends the moment it is done: what the program
            // leaves for later must not count.
            QCoreApplication::sendEvent(watched, event);
            std::_Exit(kPaintedExit);
        }
        return false;
    }

private:
    std::function<bool(QObject*)> m_ofInterest;
    bool m_seen = false;
};

bool insidePage(QObject* watched, kq::writer::TMainForm* form)
{
    if (!form)
        return false;
    QObject* page = form->Editor().MainPageView();
    for (QObject* o = watched; o && page; o = o->parent())
        if (o == page)
            return true;
    return false;
}

int runWriterChild(int argc, char** argv, const char* document)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kq::writer::kProgramName));
    kq::writer::WriterEnvironment env;
    env.services = kq::InitProgramServices(kq::writer::kProgramName, false);
    kq::writer::TMainForm* form = nullptr;
    QuitAfterPaint filter([&form](QObject* watched) { return insidePage(watched, form); });
    app.installEventFilter(&filter);
    auto run = kq::writer::StartWriter({document}, env);
    form = run->mainForm();
    if (!form)
        return 1;
    QApplication::exec();
    return run->Finish();
}

int runBareChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* edit = new QTextEdit(&window);
    window.setCentralWidget(edit);
    window.resize(800, 600);
    QuitAfterPaint filter([edit](QObject* watched) { return watched == edit->viewport(); });
    app.installEventFilter(&filter);
    window.show();
    return QApplication::exec();
}

struct Launch {
    double wallMs = 0;
    double cpuMs = 0;
    bool painted = false;
};

fs::path selfPath()
{
    return fs::read_symlink("/proc/self/exe");
}

Launch launch(const std::string& child, const std::string& document)
{
    const std::string self = selfPath().string();
    const std::string switchText = kChildSwitch + child;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const char* argv[] = {self.c_str(), switchText.c_str(), document.c_str(), nullptr};
        ::execv(self.c_str(), const_cast<char* const*>(argv));
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto t1 = std::chrono::steady_clock::now();
    Launch l;
    l.wallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    l.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    l.painted = WIFEXITED(status) && WEXITSTATUS(status) == kPaintedExit;
    return l;
}

struct Setup {
    kq::test::TempFolder temporary;
    fs::path example;
    Setup()
    {
        // KQ_BENCH_FOLDER keeps the run's folders, to profile a child by hand.
        const char* kept = std::getenv("KQ_BENCH_FOLDER");
        const fs::path folder = kept && *kept ? fs::path(kept) : temporary.path();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("KQ_CONFIG_ROOT", (folder / "KQ").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        kq::test::StoreUserName();
        example = selfPath().parent_path().parent_path() / "data" / "es_xbk" / "esempio.xbk";
        launch("writer", example.string()); // the returning user's recent list and last file
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void BM_WriterToPaintedPage_BesideBareQtWindow(benchmark::State& state)
{
    // A missing book still paints a window: it would time another start.
    if (!fs::exists(setup().example)) {
        state.SkipWithError("the example e-book is not built");
        return;
    }
    const std::string example = setup().example.string();
    double ours = 0, peer = 0, oursCpu = 0, peerCpu = 0;
    for (auto _ : state) {
        const Launch w = launch("writer", example);
        const Launch b = launch("bare", "");
        if (!w.painted || !b.painted) {
            state.SkipWithError("a launch ended without painting");
            break;
        }
        state.SetIterationTime(w.wallMs / 1000);
        ours += w.wallMs;
        peer += b.wallMs;
        oursCpu += w.cpuMs;
        peerCpu += b.cpuMs;
    }
    const double n = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ours_ms"] = ours / n;
    state.counters["peer_ms"] = peer / n;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
    state.counters["ours_cpu_ms"] = oursCpu / n;
    state.counters["peer_cpu_ms"] = peerCpu / n;
    state.counters["cpu_ratio"] = peerCpu > 0 ? oursCpu / peerCpu : 0;
}
BENCHMARK(BM_WriterToPaintedPage_BesideBareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strncmp(argv[1], kChildSwitch, std::strlen(kChildSwitch)) == 0) {
        const std::string child = argv[1] + std::strlen(kChildSwitch);
        int qtArgc = 1;
        if (child == "writer" && argc >= 3)
            return runWriterChild(qtArgc, argv, argv[2]);
        if (child == "bare")
            return runBareChild(qtArgc, argv);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
