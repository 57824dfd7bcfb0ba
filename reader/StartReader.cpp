#include "reader/StartReader.h"

#include "reader/ReaderInstall.h"

#include "model/qt/ProgramServices.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "model/uMsgDirFiles.h"
#include "platform/Edition.h"
#include "platform/SystemInfo.h"
#include "platform/qt/Launcher.h"
#include "platform/qt/QtTranslation.h"
#include "writer/StartSwitches.h"
#include "writer/TFabout.h"
#include "writer/dialogs/user/TFAskName.h"

#include <QApplication>

#include <chrono>
#include <thread>

namespace kq::reader {

ReaderRun::~ReaderRun()
{
    Finish();
}

int ReaderRun::Finish()
{
    if (std::exchange(m_finished, true))
        return 0;
    delete m_splash.data();
    m_mainForm.reset();
    writer::RunDeferredCommand(m_deferred, *m_launcher);
    return 0;
}

std::unique_ptr<ReaderRun> StartReader(const std::vector<std::string>& arguments, ReaderEnvironment env)
{
    // Qt's own buttons and dialogs speak the program's language.
    if (auto* app = QCoreApplication::instance())
        InstallQtTranslation(*app);
    if (!env.launcher)
        env.launcher = std::make_shared<DesktopLauncher>();
    std::shared_ptr<const DocumentServices> services = env.services;
    if (services)
        setReaderEdition(true);
    else
        services = InitProgramServices(kProgramName, true);
    // What crashed runs left behind.
    RemoveStaleTempFolders();
    auto run = std::make_unique<ReaderRun>(env.launcher);
    run->m_switches = ReadReaderSwitches(arguments);
    const ReaderSwitches& switches = run->m_switches;

    // The resource guard; a machine short of them skips installing, yet the
    // document still opens.
    bool guardPassed = true;
    if (!switches.uninstall() && !switches.deleteFolder()) {
        if (const auto message = writer::ResourceGuardMessage(systemInfo(), switches.install())) {
            services->messages->ShowError(*message);
            guardPassed = false;
        }
    }
    if (guardPassed && switches.install() && env.doInit)
        env.doInit();
    if (switches.uninstall()) {
        if (guardPassed && env.doDeinst)
            run->m_deferred = env.doDeinst();
        return run; // Finish starts the program left to run; no window
    }
    if (switches.deleteFolder()) {
        // The reader that started us ends first.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        DeleteInstalledFolder(switches.folder, *services->messages);
        return run;
    }

    // The reader starts whatever the user entered, or closed the form.
    if (ReadSubOption("reg", "nome").empty()) {
        if (env.askUserData)
            env.askUserData();
        else
            AskUserData(nullptr);
    }

    auto* splash = new writer::TFabout(true, run->m_launcher, nullptr, Product::Reader);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    splash->repaint();
    run->m_splash = splash;

    run->m_mainForm = std::make_unique<TMainForm>(services, switches, std::move(env.hooks));
    run->m_mainForm->SetLauncher(run->m_launcher);
    run->m_mainForm->SetSplash(run->m_splash);
    run->m_mainForm->show();
    if (run->m_splash) {
        run->m_splash->raise();
        run->m_splash->repaint();
    }
    return run;
}

} // namespace kq::reader
