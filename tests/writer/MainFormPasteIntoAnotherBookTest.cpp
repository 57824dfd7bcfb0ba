// Text copied in one book and pasted into another through the main window:
// its links to the first book's pages name nothing there, so they end
// where they stood and the saved book holds together.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"

#include <QAction>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

void run(writer::TMainForm& form, const char* item)
{
    QAction* action = form.action(item);
    ASSERT_TRUE(action && action->isEnabled()) << item;
    action->trigger();
    pump();
}

TEST(PasteIntoAnotherBook, TheContentsPagesLinksEndAndTheSavedBookHoldsTogether)
{
    test::ScriptedWriterOnExample example;
    auto& [config, boxes, dialogs, form, book] = example;
    ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
    test::EditWithTheKeysInThePage(*form);
    // The example's contents page: a link to every chapter page.
    form->Editor().SetMainPageNumber(form->mainXBKset().GetContentsPage());
    pump();
    run(*form, "Selezionabrano1");
    run(*form, "EditCopyItem");
    run(*form, "FileNewItem");
    test::EditWithTheKeysInThePage(*form);
    run(*form, "EditPasteItem");
    TXBKbox* box = form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr;
    ASSERT_TRUE(box);
    std::string pasted;
    for (const auto& paragraph : box->ParagraphList())
        pasted += paragraph->text;
    EXPECT_NE(pasted.find("Le tabelle"), std::string::npos) << "the text came: " << pasted;

    const fs::path saved = config.folder() / "nuovo.xbk";
    form->SaveDocumentAs(saved, writer::kSaveNative, true, false);
    ASSERT_TRUE(form->saveSucceeded());
    std::ifstream in(saved, std::ios::binary);
    EXPECT_EQ(test::XbkFileWalk(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})).problems(),
              std::vector<std::string>{});
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
