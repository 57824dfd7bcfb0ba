/*
 * Takes the program from its parameters to a shown main window, and later takes it down again.
 * StartWriter fills in missing services, runs the switch checks, makes sure a user name is stored,
 * then builds splash and main form. Each early exit still returns a run, only without a main form,
 * so callers test mainForm() before entering the event loop. Finish, called directly or by the
 * destructor, frees the windows and hands over to the deferred command.
 */
#include "writer/StartWriter.h"

#include "model/qt/ProgramServices.h"
#include "model/u3UtilsOptions.h"
#include "model/uMsgDirBoxes.h"
#include "platform/SystemInfo.h"
#include "platform/qt/Launcher.h"
#include "platform/qt/QtTranslation.h"
#include "writer/TFabout.h"
#include "writer/dialogs/user/TFAskName.h"
#include "writer/dialogs/user/TTipForm.h"

#include <QApplication>

namespace kq::writer {

WriterRun::~WriterRun()
{
    Finish();
}

int WriterRun::Finish()
{
    // The destructor calls this again after an explicit Finish; the flag keeps the deferred
    // command from starting twice.
    if (std::exchange(m_finished, true))
        return 0;
    // The guarded pointers are null if a window has already deleted itself, and deleting null does
    // nothing.
    delete m_splash.data();
    delete m_tipWindow.data();
    m_mainForm.reset();
    // Runs last, when this program's windows are gone.
    RunDeferredCommand(m_deferred, *m_launcher);
    return 0;
}

std::unique_ptr<WriterRun> StartWriter(const std::vector<std::string>& arguments, WriterEnvironment env)
{
    // Qt's own buttons and dialogs speak the program's language.
    if (auto* app = QCoreApplication::instance())
        InstallQtTranslation(*app);
    // Filled in before the run is created, because Finish dereferences the launcher.
    if (!env.launcher)
        env.launcher = std::make_shared<DesktopLauncher>();
    auto run = std::make_unique<WriterRun>(env.launcher);
    std::shared_ptr<const DocumentServices> services =
        env.services ? env.services : InitProgramServices(kProgramName, false);

    run->m_switches = ReadStartSwitches(arguments);
    const StartSwitches& switches = run->m_switches;
    StartSteps steps;
    steps.showError = [&](std::string_view text) { services->messages->ShowError(text); };
    steps.doInit = env.doInit;
    // Only stores the command; it starts in Finish.
    steps.doDeinst = [&] {
        if (env.doDeinst)
            run->m_deferred = env.doDeinst();
    };
    if (!ParseStartSwitches(switches, systemInfo(), steps))
        return run;
    if (switches.uninstall())
        return run; // Finish starts the deferred program; no window
    // Without a user name the writer does not start.
    if (ReadSubOption("reg", "nome").empty()) {
        if (env.askUserData)
            env.askUserData();
        else
            AskUserData(nullptr);
        // Read again because the form may have been left without storing a name; then no window is
        // built.
        if (ReadSubOption("reg", "nome").empty())
            return run;
    }

    // ShowSplash: the about box, or the tips window as the loading screen.
    const Splash splashKind = ChooseSplash(switches);
    if (splashKind == Splash::TipWindow)
        run->m_tipWindow = ShowLoadingTips(services->messages);
    if (splashKind == Splash::AboutBox) {
        auto* splash = new TFabout(true, run->m_launcher);
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->show();
        // Paints at once, since no event loop runs while the main form is being built.
        splash->repaint();
        run->m_splash = splash;
    }
    run->m_mainForm = std::make_unique<TMainForm>(services, switches, std::move(env.hooks));
    run->m_mainForm->SetLauncher(run->m_launcher);
    run->m_mainForm->SetSplash(run->m_splash);
    run->m_mainForm->SetTipWindow(run->m_tipWindow);
    run->m_mainForm->show();
    // Tested again through the guarded pointer, as the splash may have been deleted since the main
    // form received it.
    if (run->m_splash) {
        run->m_splash->raise();
        run->m_splash->repaint();
    }
    if (run->m_tipWindow)
        run->m_tipWindow->raise();
    return run;
}

std::vector<std::string> ProgramArguments()
{
    std::vector<std::string> params;
    for (const QString& arg : QCoreApplication::arguments().mid(1))
        params.push_back(arg.toStdString());
    return params;
}

} // namespace kq::writer
