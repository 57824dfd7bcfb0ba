#pragma once

// A writer's main window whose message boxes are recorded and whose dialog
// boxes answer from a script.
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/qt/ProgramServices.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"

#include <QTest>

#include <filesystem>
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

// A scripted writer, not yet shown, with settings of its own and a copy of
// the example book in their folder. Tests take its parts by name:
//     auto& [config, boxes, dialogs, form, book] = writer;
struct ScriptedWriterOnExample {
    explicit ScriptedWriterOnExample(writer::MainFormHooks hooks = {})
        : form(MakeScriptedWriter(boxes, dialogs, std::move(hooks))), book(config.folder() / "esempio.xbk")
    {
        std::filesystem::copy_file(exampleBook(), book);
    }

    TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form;
    std::filesystem::path book;
};

// Shows the window active, opens the book and goes to its first page; false
// when the window never became active or the book did not open.
inline bool ShowAndOpenOnItsCover(writer::TMainForm& form, const std::filesystem::path& book)
{
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form) || !form.OpenFile(book))
        return false;
    views::pump();
    form.Editor().SetMainPageNumber(0);
    views::pump();
    return true;
}

// Edit mode on and the keys in the shown page's text, as after a click into it.
inline void EditWithTheKeysInThePage(writer::TMainForm& form)
{
    form.SetEditButtonDown(true);
    form.EditButtonClick();
    if (TXBKpage* page = form.Editor().MainPageView(); page && page->Box())
        page->Box()->setFocus();
    views::pump();
}

} // namespace kq::test
