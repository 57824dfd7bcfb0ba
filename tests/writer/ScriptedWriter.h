#pragma once

// A writer's main window whose message boxes are recorded and whose dialog
// boxes answer from a script.
#include "model/MessageBoxRecorder.h"
#include "model/qt/ProgramServices.h"
#include "tests/support/ScriptedDialogServices.h"
#include "writer/MainForm.h"

#include <memory>
#include <utility>

namespace kq::test {

inline std::unique_ptr<writer::TMainForm> MakeScriptedWriter(std::shared_ptr<MessageBoxRecorder> boxes,
                                                             ScriptedDialogServices*& dialogs,
                                                             writer::MainFormHooks hooks = {})
{
    auto services = MakeProgramServices(writer::kProgramName);
    services->messages = std::move(boxes);
    auto form = std::make_unique<writer::TMainForm>(services, writer::StartSwitches{}, std::move(hooks));
    auto scripted = std::make_unique<ScriptedDialogServices>();
    dialogs = scripted.get();
    form->SetDialogServices(std::move(scripted));
    form->resize(800, 600);
    return form;
}

} // namespace kq::test
