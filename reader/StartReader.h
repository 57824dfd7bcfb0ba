#pragma once
// The reader's start-up: the program's main and the tests run the same
// entry. It reads the switches, guards against a machine short of
// resources, lets the install steps run, shows the splash and creates the
// main window; the caller runs the event loop while there is a window, then
// Finish.

#include "reader/MainForm.h"
#include "reader/ReaderSwitches.h"
#include "writer/DeferredCommand.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kq {
struct DocumentServices;
class Launcher;
} // namespace kq

namespace kq::reader {

// What a run is given; what is left empty takes the program's own.
struct ReaderEnvironment {
    std::shared_ptr<const DocumentServices> services; // nothing: InitProgramServices
    std::shared_ptr<Launcher> launcher;               // nothing: the desktop's
    std::function<void()> doInit;                     // installs the e-book under /INIT
    std::function<writer::DeferredCommand()> doDeinst; // uninstalls; answers the program to run afterwards
    std::function<void()> askUserData;                // when no name is stored; nothing: the user-data form
    ReaderHooks hooks;
};

class ReaderRun {
public:
    explicit ReaderRun(std::shared_ptr<Launcher> launcher) : m_launcher(std::move(launcher)) {}
    ~ReaderRun();
    ReaderRun(const ReaderRun&) = delete;
    ReaderRun& operator=(const ReaderRun&) = delete;

    // The main window; none when the program ends without one.
    TMainForm* mainForm() const { return m_mainForm.get(); }
    QWidget* splash() const { return m_splash.data(); }
    const ReaderSwitches& switches() const { return m_switches; }

    // After the event loop: frees the splash and the window, starts the
    // program the uninstaller left. Answers the exit status.
    int Finish();

private:
    friend std::unique_ptr<ReaderRun> StartReader(const std::vector<std::string>&, ReaderEnvironment);
    std::shared_ptr<Launcher> m_launcher;
    ReaderSwitches m_switches;
    writer::DeferredCommand m_deferred;
    QPointer<QWidget> m_splash;
    std::unique_ptr<TMainForm> m_mainForm;
    bool m_finished = false;
};

// arguments are the program's parameters without the program itself. Fixes
// the reader edition for the whole process.
std::unique_ptr<ReaderRun> StartReader(const std::vector<std::string>& arguments, ReaderEnvironment env = {});

} // namespace kq::reader
