// The random input closes the book's speller as a user does: one close ends
// the whole check, where the dialog's own "skip the page" would walk on to
// the next page with an error and show the dialog again.
#include "editor/spell/DictionaryEngine.h"
#include "editor/spell/TOzSpellChecker.h"
#include "editor/spell/qt/TOzSpellerDialog.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "tests/support/TempConfig.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/windowfuzz/InputLog.h"
#include "tests/windowfuzz/RandomInput.h"
#include "writer/MainForm.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace kq;
using namespace kq::test;
namespace fs = std::filesystem;

// Every word is right but the listed ones.
class WordsBut final : public SpellWords {
public:
    explicit WordsBut(std::set<std::string, std::less<>> wrong) : m_wrong(std::move(wrong)) {}
    bool Check(std::string_view word) override { return !m_wrong.count(word); }
    std::vector<std::string> Suggest(std::string_view) override { return {"gatto"}; }
    void Add(std::string_view word) override { m_wrong.erase(std::string(word)); }

private:
    std::set<std::string, std::less<>> m_wrong;
};

// Counts the times a speller dialog is shown.
struct SpellerShows : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<TOzSpellerDialog*>(watched))
            ++count;
        return false;
    }
};

TEST(SpellerClose, OneCloseOfTheRandomInputEndsTheBooksSpellCheck)
{
    TempConfig config;
    const fs::path book = config.folder() / "libro.xbk";
    {
        TXBKset set;
        set.New();
        for (const char* text : {"il gattto dorme", "un gattto nero", "due gattti", "tre gattti"})
            views::addPage(set, views::pageMarkup(text));
        ASSERT_TRUE(set.SaveToFile(book));
    }
    auto services = MakeProgramServices(writer::kProgramName);
    auto boxes = std::make_shared<MessageBoxRecorder>();
    services->messages = boxes;
    auto form = std::make_unique<writer::TMainForm>(services);
    form->resize(800, 600);
    form->OzSpellChecker1().OpenWith(
        std::make_unique<DictionaryEngine>(std::make_unique<WordsBut>(std::set<std::string, std::less<>>{"gattto", "gattti"}),
                                           std::nullopt));
    form->show();
    ASSERT_TRUE(form->OpenFile(book));
    form->SetEditButtonDown(true);
    form->EditButtonClick();
    QAction* check = form->action("Controlloortografiaipertesto1");
    for (int i = 0; i < 2000 && !check->isEnabled(); ++i)
        views::pump(10);
    ASSERT_TRUE(check->isEnabled());
    boxes->clear();

    // The dialog comes up once for each page it walks.
    SpellerShows shows;
    qApp->installEventFilter(&shows);

    // The scene opens the check, and its first input is the close, with every
    // draw of the generator: Enter or the close.
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        FuzzRng rng;
        rng.s = seed;
        RandomInput input(rng);
        RandomInput::Scene scene;
        scene.name = "Quorin Controlloortografiaipertesto1";
        scene.base = form.get();
        scene.open = [check] { check->trigger(); };
        scene.seconds = 60;
        scene.maxSteps = 1;
        shows.count = 0;
        input.run(scene);
        EXPECT_EQ(shows.count, 1);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(form->OzSpellChecker1().Cancelled());
        EXPECT_EQ(boxes->texts(), std::vector<std::string>{});
        boxes->clear();
    }
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
