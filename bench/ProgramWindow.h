#pragma once
// The writer's or the reader's main window for the benchmarks that open a
// file in it: settings and data in folders of their own, messages silenced,
// and the open timed down to the painted page with the process's memory.

#include "bench/BenchApplication.h"
#include "bench/ProcessMemory.h"
#include "model/MessageBoxRecorder.h"
#include "model/qt/ProgramServices.h"
#include "platform/Edition.h"
#include "reader/MainForm.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "writer/MainForm.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace kq::bench {

enum class Program { Writer, Reader };

// A window's surroundings while one benchmark runs: its settings, the
// user's name the reader asks for, the reader's edition.
class ProgramWindowSetup {
public:
    explicit ProgramWindowSetup(Program program) : m_program(program)
    {
        ensureApplication();
        if (program == Program::Reader) {
            m_name.emplace();
            setReaderEdition(true);
        } else {
            test::MarkPresentationShown();
        }
    }
    ~ProgramWindowSetup()
    {
        if (m_program == Program::Reader)
            setReaderEdition(false);
    }
    ProgramWindowSetup(const ProgramWindowSetup&) = delete;
    ProgramWindowSetup& operator=(const ProgramWindowSetup&) = delete;

    // The program's services with its messages silenced, to adjust before a window takes them.
    std::shared_ptr<DocumentServices> services() const
    {
        auto services =
            MakeProgramServices(m_program == Program::Reader ? reader::kProgramName : writer::kProgramName);
        services->messages = std::make_shared<SilentMessageBoxes>();
        return services;
    }
    std::unique_ptr<writer::TMainForm> writer(std::shared_ptr<DocumentServices> services) const
    {
        return std::make_unique<writer::TMainForm>(std::move(services));
    }
    std::unique_ptr<reader::TMainForm> reader(std::shared_ptr<DocumentServices> services) const
    {
        reader::ReaderHooks hooks;
        hooks.macroSocket = QString::fromStdString((m_config.folder() / "velmar").string());
        return std::make_unique<reader::TMainForm>(std::move(services), reader::ReaderSwitches {}, hooks);
    }

private:
    Program m_program;
    test::TempConfig m_config;
    test::ScopedEnv m_data {"XDG_DATA_HOME", (m_config.folder() / "data").string()};
    std::optional<test::StoredUserName> m_name;
};

// One open: its time, the process's peak resident memory and how far the
// open raised it, in MB.
struct OpenFigures {
    double seconds = 0;
    double peakMb = 0;
    double grownMb = 0;
};

// Opens through open() in the shown window down to its painted page, the
// heap trimmed and the peak counted anew first; nothing when open() fails.
template <class Open>
std::optional<OpenFigures> timeOpen(QWidget& window, Open&& open)
{
    trimAndResetPeak();
    const long before = memoryKb("VmRSS:");
    const auto t0 = std::chrono::steady_clock::now();
    if (!open())
        return std::nullopt;
    QCoreApplication::processEvents();
    window.repaint();
    OpenFigures figures;
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    figures.peakMb = double(memoryKb("VmHWM:")) / 1024.0;
    figures.grownMb = double(memoryKb("VmHWM:") - before) / 1024.0;
    return figures;
}

// The window at the benchmarks' size, shown and settled.
inline void showForOpen(QWidget& window)
{
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();
}

// Opens again at every iteration in the one window, shown first: each
// open's time is the iteration's; the counters open_s (the mean), peak_MB
// and grown_MB (the highest) are set, and returned.
template <class Open>
OpenFigures timeOpens(benchmark::State& state, QWidget& window, Open&& open)
{
    showForOpen(window);
    OpenFigures most;
    for (auto _ : state) {
        const std::optional<OpenFigures> figures = timeOpen(window, open);
        if (!figures) {
            state.SkipWithError("not loaded");
            break;
        }
        state.SetIterationTime(figures->seconds);
        most.seconds += figures->seconds;
        most.peakMb = std::max(most.peakMb, figures->peakMb);
        most.grownMb = std::max(most.grownMb, figures->grownMb);
    }
    most.seconds /= double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["open_s"] = most.seconds;
    state.counters["peak_MB"] = most.peakMb;
    state.counters["grown_MB"] = most.grownMb;
    return most;
}

} // namespace kq::bench
