// "Sostituisci tutte" run from the main window's search window over a page
// with many matches in one paragraph: every match replaced, the page's
// replacements undone by one Undo.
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
#include "writer/dialogs/search/TFcerca.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Makes the same paragraph twice, once with the word sought and once with its replacement, so the
// page can be compared whole after the replacement and again after the undo. Each word is followed
// by a space, the last one too: "Lago" twice gives "Lago Lago ", and "fine" can be appended
// directly.
std::string repeated(const std::string& word, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += word + " ";
    return text;
}

TEST(ReplaceAllInPage, ManyMatchesOfOneParagraphAreReplacedAndUndoneTogether)
{
    constexpr int kMatches = 300;
    // Declared first and so destroyed last, after the form that has the book in this folder open.
    test::TempConfig config;
    auto boxes = std::make_shared<MessageBoxRecorder>();
    test::ScriptedDialogServices* dialogs = nullptr;
    std::unique_ptr<writer::TMainForm> form = test::MakeScriptedWriter(boxes, dialogs);
    const fs::path book = config.folder() / "libro.xbk";
    const std::string before = "Inizio " + repeated("Lago", kMatches) + "fine";
    {
        // The inner scope ends this set before the window opens the saved file.
        TXBKset set;
        set.New();
        views::addPage(set, views::pageMarkup(before));
        ASSERT_TRUE(set.SaveToFile(book));
    }
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(form->OpenFile(book));
    pump();
    form->Editor().SetMainPageNumber(0);
    pump();
    TXBKbox* box = form->Editor().MainPageView()->Box();
    ASSERT_NE(box, nullptr);
    // Equal start and end make an empty selection at the beginning of the text, so none is active
    // before the search.
    box->SetSelection(box->TextStartPos(), box->TextStartPos());

    form->action("CercaSostituisci2")->trigger();
    pump();
    // The search window is not modal: trigger() has already returned while it is open, and the
    // test works on it directly.
    auto* search = form->findChild<TFcerca*>();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(search));
    // These are object names; findChild() returns null if a widget is renamed.
    search->findChild<QComboBox*>(QStringLiteral("EsostSrc"))->setCurrentText(QStringLiteral("Lago"));
    search->findChild<QComboBox*>(QStringLiteral("EsostDest"))->setCurrentText(QStringLiteral("Mare"));
    search->findChild<QCheckBox*>(QStringLiteral("CBconfT"))->setChecked(false);
    QTest::mouseClick(search->findChild<QPushButton*>(QStringLiteral("BsostTutte")), Qt::LeftButton);
    pump();

    const std::string after = "Inizio " + repeated("Mare", kMatches) + "fine";
    // The whole text is compared, so a single missed match out of 300 fails.
    EXPECT_EQ(box->ParagraphList().front()->text, after);
    EXPECT_TRUE(boxes->calls().empty());
    EXPECT_FALSE(box->Selection().selectionActive) << "no match is left selected";
    // One Undo from the main window gives the page back as it was.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QAction* undo = form->action("EditUndoItem");
    ASSERT_TRUE(undo->isEnabled());
    // Triggered once only. If each replacement were its own undo step, 299 of them would remain
    // and the last comparison would fail.
    undo->trigger();
    pump();
    // Fetched again so that the check reads the box the page view has after the undo.
    box = form->Editor().MainPageView()->Box();
    EXPECT_EQ(box->ParagraphList().front()->text, before);
}

} // namespace
