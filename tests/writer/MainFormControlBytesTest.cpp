// A replacement (the find dialog's, the speller's) may bring bytes below a
// blank into the page's text. The page's markup cannot carry them: a 0 ends
// the markup there, and the table and the picture in its cell after it would
// be saved with the editor's own references. The saved page keeps all of it.
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "editor/TXBKTextAttributes.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/PageMarkup.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "platform/FileBytes.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/PictureTableBook.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"

#include <QAction>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kq;
namespace fs = std::filesystem;

namespace {

TEST(ControlBytesInThePage, AReplacementWithAControlByteLeavesTheTableAndItsPictureWhole)
{
    struct Case {
        const char* what;
        std::string replacement;
    };
    const Case cases[] = {
        {"a 0 byte", std::string("c\0n", 3)},
        {"a tab", "c\tn"},
        {"a line feed", "c\nn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempConfig config;
        auto boxes = std::make_shared<MessageBoxRecorder>();
        test::ScriptedDialogServices* dialogs = nullptr;
        auto form = test::MakeScriptedWriter(boxes, dialogs);
        const fs::path book = config.folder() / "tabella.xbk";
        test::PictureTableLayout layout;
        layout.pictureInCell = true;
        test::writePictureTableBook(book, layout);
        ASSERT_TRUE(test::ShowAndOpenOnItsCover(*form, book));
        test::EditWithTheKeysInThePage(*form);
        TXBKpage* page = form->Editor().MainPageView();
        ASSERT_TRUE(page && page->Box());
        TXBKbox& box = *page->Box();
        // "con" in "Pagina con tabella".
        TXBKPos from, to;
        from.paragraph = to.paragraph = 0;
        from.character = 7;
        to.character = 10;
        box.SetSelection(from, to);
        ASSERT_TRUE(box.GetTextAttributes());
        box.GetTextAttributes()->ReplaceSelection(c.replacement);
        views::pump();
        form->action("FileSaveItem")->trigger();
        views::pump();

        const test::XbkFileWalk walk(readFileBytes(book));
        EXPECT_EQ(walk.problems(), std::vector<std::string>{});
        std::string markup;
        for (std::int32_t i = 0; i < walk.count(test::XbkFileWalk::kPage); ++i)
            if (walk.live(test::XbkFileWalk::kPage, i) && walk.pageMarkup(i).find("tabella") != std::string::npos)
                markup = walk.pageMarkup(i);
        EXPECT_TRUE(std::none_of(markup.begin(), markup.end(), [](char b) { return (unsigned char)b < 0x20; }))
            << markup;
        EXPECT_NE(markup.find("Pagina cn tabella"), std::string::npos) << markup;
        // The table, the picture in its first cell and the text after them.
        const std::vector<PageMarkupRef> refs = PageMarkupRefs(markup);
        ASSERT_EQ(refs.size(), 2u) << markup;
        EXPECT_EQ(RefKind(refs[0].ref), tabellaHtml);
        EXPECT_EQ(RefKind(refs[1].ref), immagineNew);
        for (const char* text : {"uno<T>", "quattro<T>", "dopo"})
            EXPECT_NE(markup.find(text), std::string::npos) << text << " in " << markup;
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
