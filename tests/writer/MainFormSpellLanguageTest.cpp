// The spell checker and the document's language through the main window: a
// loaded book switches the checker to its language when a dictionary for it
// is installed, a language without one is reported and changes nothing, and
// a new book takes the checker's language. The installed Italian
// dictionaries (it_IT, it_CH) are the ones the program finds.
#include "editor/spell/SpellLocales.h"
#include "editor/spell/TOzSpellChecker.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/options/WriterSettings.h"

#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

struct SpellLanguage : ::testing::Test {
    SpellLanguage()
    {
        // The checker starts in Italian, as the settings say.
        writer::WriteSettingNumber("lang", kLangItalian, "orto");
        form = test::MakeScriptedWriter(boxes, dialogs);
    }
    ~SpellLanguage() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    fs::path book(TLanguage language)
    {
        const fs::path file = config.folder() / ("lingua" + std::to_string(language) + ".xbk");
        TXBKset set;
        set.New();
        views::addPage(set, views::pageMarkup("Una pagina"));
        set.Header().setU16(XBKheader::LanguageAt, language);
        EXPECT_TRUE(set.SaveToFile(file));
        return file;
    }
    bool waitForDictionary() { return QTest::qWaitFor([&] { return form->spellAvailable(); }, 20000); }
    TLanguage documentLanguage() { return std::as_const(form->mainXBKset()).Header().u16(XBKheader::LanguageAt); }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
};

TEST_F(SpellLanguage, TheCheckerFollowsTheLoadedBookAndANewBookTakesTheChecker)
{
    form->show();
    ASSERT_TRUE(waitForDictionary());
    ASSERT_EQ(form->OzSpellChecker1().Language(), kLangItalian);
    struct Step {
        TLanguage opened; // 0: "Nuovo ebook"
        TLanguage checker;
        bool reported;
    };
    const Step steps[] = {
        {kLangItalianSwiss, kLangItalianSwiss, false},
        {0, kLangItalianSwiss, false},
        // No English dictionary is installed: the checker keeps its language.
        {kLangEnglishUS, kLangItalianSwiss, true},
        {kLangItalian, kLangItalian, false},
        {0, kLangItalian, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "opened " << s.opened);
        form->statusBar()->clearMessage();
        if (s.opened) {
            ASSERT_TRUE(form->OpenFile(book(s.opened)));
        } else {
            form->action("FileNewItem")->trigger();
            EXPECT_EQ(documentLanguage(), s.checker) << "a new book is checked in the checker's language";
        }
        pump();
        EXPECT_EQ(form->OzSpellChecker1().Language(), s.checker);
        EXPECT_TRUE(form->OzSpellChecker1().IsOpen());
        EXPECT_EQ(form->statusBar()->currentMessage().startsWith(QStringLiteral("Nessun dizionario")), s.reported)
            << form->statusBar()->currentMessage().toStdString();
    }
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(SpellLanguage, ABookOpenedBeforeTheDictionaryIsCheckedInItsLanguage)
{
    form->show();
    ASSERT_TRUE(form->OpenFile(book(kLangItalianSwiss)));
    ASSERT_TRUE(waitForDictionary());
    pump();
    EXPECT_EQ(form->OzSpellChecker1().Language(), kLangItalianSwiss);
    EXPECT_TRUE(form->OzSpellChecker1().IsOpen());
}

} // namespace
