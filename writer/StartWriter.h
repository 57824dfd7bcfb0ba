#pragma once
// The writer's start-up: the program's main and the tests run the same entry.
// It reads the switches, guards against a machine short of resources,
// installs or uninstalls, shows the splash and creates the main window; the
// caller runs the event loop while there is a window, then Finish.

#include "writer/DeferredCommand.h"
#include "writer/MainForm.h"
#include "writer/StartSwitches.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kq {
struct DocumentServices;
class Launcher;
} // namespace kq

namespace kq::writer {

// What a run is given; what is left empty takes the program's own.
struct WriterEnvironment {
    std::shared_ptr<const DocumentServices> services; // nothing: InitProgramServices
    std::shared_ptr<Launcher> launcher;               // nothing: the desktop's
    std::function<bool()> doInit;                     // installs under /INIT; false ends the program
    std::function<DeferredCommand()> doDeinst;        // uninstalls; answers the program to run afterwards
    std::function<void()> askUserData;                // when no name is stored; nothing: the user-data form
    MainFormHooks hooks;
};

class WriterRun {
public:
    WriterRun(std::shared_ptr<Launcher> launcher) : m_launcher(std::move(launcher)) {}
    ~WriterRun();
    WriterRun(const WriterRun&) = delete;
    WriterRun& operator=(const WriterRun&) = delete;

    // The main window; none when the program ends without one.
    TMainForm* mainForm() const { return m_mainForm.get(); }
    QWidget* splash() const { return m_splash.data(); }
    // The tips window while it lives (the main window may have freed it).
    QWidget* tipWindow() const { return m_tipWindow.data(); }
    const StartSwitches& switches() const { return m_switches; }

    // After the event loop: frees the splash and the window, starts the
    // program the uninstaller left. Answers the exit status.
    int Finish();

private:
    friend std::unique_ptr<WriterRun> StartWriter(const std::vector<std::string>&, WriterEnvironment);
    std::shared_ptr<Launcher> m_launcher;
    StartSwitches m_switches;
    DeferredCommand m_deferred;
    QPointer<QWidget> m_splash;
    QPointer<QWidget> m_tipWindow;
    std::unique_ptr<TMainForm> m_mainForm;
    bool m_finished = false;
};

// arguments are the program's parameters without the program itself.
std::unique_ptr<WriterRun> StartWriter(const std::vector<std::string>& arguments, WriterEnvironment env = {});

// The application's parameters, without the program itself.
std::vector<std::string> ProgramArguments();

} // namespace kq::writer
