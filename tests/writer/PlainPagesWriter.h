#pragma once

// A writer's main window, shown, on a book of plain pages "Pagina numero N"
// made in the test's own folder, with one page on screen.
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace kq::test {

struct PlainPagesWriter : ::testing::Test {
    PlainPagesWriter(int pages, int shown)
    {
        form = MakeScriptedWriter(boxes, dialogs);
        book = config.folder() / "libro.xbk";
        TXBKset set;
        set.New();
        for (int i = 0; i < pages; ++i)
            views::addPage(set, views::pageMarkup("Pagina numero " + std::to_string(i)));
        EXPECT_TRUE(set.SaveToFile(book));
        // Shown first: the start-up's own new document comes before ours.
        form->show();
        views::pump();
        EXPECT_TRUE(form->OpenFile(book));
        views::pump();
        form->Editor().SetMainPageNumber(shown);
        views::pump();
    }
    ~PlainPagesWriter() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    // Selects the first word ("Pagina") of the page's text.
    void selectWord()
    {
        TXBKbox* b = box();
        ASSERT_TRUE(b);
        const TXBKPos start = b->TextStartPos();
        TXBKPos end = start;
        end.character += 6;
        b->SetSelection(start, end);
        form->Editor().SelectionChanged(b);
        form->UpdateTextInterface();
    }
    TXBKoggetto* linkOfSelection() { return box()->GetTextAttributes()->GetLink(); }
    TXBKoggetto* page(int n) { return form->mainXBKset().GetObject(testoHtml, n); }

    TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    ScriptedDialogServices* dialogs = nullptr;
    std::filesystem::path book;
};

} // namespace kq::test
