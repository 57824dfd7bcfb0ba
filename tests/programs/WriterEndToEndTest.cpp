// The writer used as a person uses it, on a copy of the example e-book:
// started with the file on its command line, driven only by key and mouse
// events on the shown window.
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "platform/Cp1252.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/UserName.h"
#include "writer/StartWriter.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;
using kq::writer::StartWriter;
using kq::writer::TMainForm;

// The è takes typeText through its branch for letters beyond ASCII. It is two bytes in this UTF-8
// literal and one byte, 0xE8, after utf8ToCp1252, so the sentence has 47 bytes here and 46 in the
// document.
const char* const kSentence = "Questa frase è stata scritta durante la prova.";

// Reads the file without any newline translation, so that two results can be compared byte for
// byte. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> fileBytesWriterEndToEnd(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every page's markup, by page index, as the model reads the file.
std::map<std::int32_t, std::string> pageMarkups(const fs::path& file)
{
    auto services = std::make_shared<kq::DocumentServices>();
    services->messages = std::make_shared<kq::MessageBoxRecorder>();
    kq::TXBKset document(services);
    std::map<std::int32_t, std::string> out;
    // A file that does not load gives an empty map; the test asserts that its first map is not
    // empty, so a failed load cannot pass as "nothing changed".
    if (!document.LoadFromFile(file))
        return out;
    document.ForEachLive(kq::testoHtml, [&](kq::TXBKoggetto& page) {
        const std::vector<std::uint8_t> bytes = page.ReadMainContent();
        out[page.Index()] = std::string(bytes.begin(), bytes.end());
    });
    return out;
}

// Key by key as a keyboard types; QTest's own typing knows only ASCII.
void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        // A letter beyond ASCII is sent with its capital's code as the key and the letter itself
        // as the text: è is U+00E8, its capital U+00C8, which is Qt::Key_Egrave.
        if (c.unicode() < 0x80)
            QTest::keyClick(target, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

class WriterEndToEnd : public testing::Test {
protected:
    // boxes already exists here, as members are initialised before the constructor's body, so the
    // questions of the writer and the test's answers meet in one recorder. The tests write to a
    // copy, which leaves the example book unchanged for others.
    WriterEndToEnd()
    {
        auto services = kq::MakeProgramServices(kq::writer::kProgramName);
        services->messages = boxes;
        env.services = services;
        env.launcher = std::make_shared<kq::RecordingLauncher>();
        fs::copy_file(kq::test::exampleBook(), book, fs::copy_options::overwrite_existing);
    }

    // The writer started on the copy, its window shown, the cover in its editor.
    TMainForm* start()
    {
        run = StartWriter({book.string()}, env);
        TMainForm* form = run ? run->mainForm() : nullptr;
        if (!form || !QTest::qWaitForWindowExposed(form))
            return nullptr;
        return form;
    }

    // Asks for the box anew at each call and gives null while no page view is there. A save shows
    // the page again, so callers fetch the box after it instead of keeping an earlier pointer.
    kq::TXBKbox* coverBox(TMainForm& form) const
    {
        kq::TXBKpage* view = form.Editor().MainPageView();
        return view ? view->Box() : nullptr;
    }

    // Whether the cover's box shows the sentence (as the document stores it).
    bool boxHoldsTheSentence(TMainForm& form) const
    {
        kq::TXBKbox* box = coverBox(form);
        if (!box)
            return false;
        const std::string sentence = kq::utf8ToCp1252(kSentence);
        for (const auto& paragraph : box->ParagraphList())
            if (paragraph->text.find(sentence) != std::string::npos)
                return true;
        return false;
    }

    // A click in the cover's first paragraph of body text, then Ctrl+End
    // and the sentence typed, where the keyboard's focus is. False when the
    // click left the focus elsewhere or the text box took nothing.
    bool typeAtTheEnd(TMainForm& form)
    {
        // The body text is the fourth paragraph, index 3, hence the need for at least four. The
        // click goes 4 pixels below its top, into its first line.
        kq::TXBKbox* box = coverBox(form);
        if (!box || box->ParagraphList().size() < 4)
            return false;
        const kq::TXBKparag& body = *box->ParagraphList()[3];
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(40, body.top + 4));
        if (QApplication::focusWidget() != box)
            return false;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        typeText(QApplication::focusWidget(), QString::fromUtf8(kSentence));
        return form.IsModified() && boxHoldsTheSentence(form);
    }

    // The order of the members counts: data and book use config.folder(), so config comes first.
    // run is declared last and thus destroyed first, while the folder, the variable and the
    // recorder still exist.
    kq::test::TempConfig config;
    kq::test::StoredUserName userName;
    kq::test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
    fs::path book = config.folder() / "esempio.xbk";
    std::shared_ptr<kq::MessageBoxRecorder> boxes = std::make_shared<kq::MessageBoxRecorder>();
    kq::writer::WriterEnvironment env;
    std::unique_ptr<kq::writer::WriterRun> run;
};

TEST_F(WriterEndToEnd, TypedSentenceIsSavedInTheCoverAndNothingElseChanges)
{
    const std::map<std::int32_t, std::string> before = pageMarkups(book);
    ASSERT_FALSE(before.empty());
    TMainForm* form = start();
    ASSERT_NE(form, nullptr);
    const std::int32_t cover = form->mainXBKset().GetCoverPage();
    ASSERT_TRUE(typeAtTheEnd(*form)) << "the click focuses the cover's text and the sentence is typed into it";
    // QPointer turns null when the window is deleted, so the wait after Alt+X may look at it
    // whether closing hides the form or destroys it.
    QPointer<TMainForm> window(form);
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->IsModified(); }));
    // The page is shown again, the keys go to its text and the caret is
    // where the typing ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return coverBox(*form) && form->focusWidget() == coverBox(*form); }));
    kq::TXBKbox* box = coverBox(*form);
    const kq::TXBKPos caret = box->Selection().caret;
    ASSERT_LT(size_t(caret.paragraph), box->ParagraphList().size());
    // The text up to the caret must end with the sentence. With 100 characters before it the caret
    // stands at 146, the search finds the sentence at 100, and 146 - 46 gives the same 100.
    EXPECT_EQ(box->ParagraphList()[size_t(caret.paragraph)]->text.substr(0, size_t(caret.character)).find(
                  kq::utf8ToCp1252(kSentence)),
              size_t(caret.character) - kq::utf8ToCp1252(kSentence).size())
        << "the caret stays after the typed sentence";
    QTest::keyClick(form, Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); })) << "Alt+X closes the writer";
    EXPECT_TRUE(boxes->calls().empty()) << "no question on closing a saved document";

    const std::map<std::int32_t, std::string> after = pageMarkups(book);
    ASSERT_EQ(after.size(), before.size());
    const std::string sentence = kq::utf8ToCp1252(kSentence);
    // Makes sure the search below really looks for the one-byte è and not for its UTF-8 form.
    ASSERT_NE(sentence.find('\xE8'), std::string::npos);
    EXPECT_NE(after.at(cover).find(sentence), std::string::npos) << "the sentence, with è as byte 0xE8";
    for (const auto& [index, markup] : before) {
        if (index != cover) {
            EXPECT_EQ(after.at(index), markup) << "page " << index;
        }
    }
}

TEST_F(WriterEndToEnd, SavedCoverThatFitsShowsNoHorizontalScrollBar)
{
    TMainForm* form = start();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(typeAtTheEnd(*form));
    // Takes the page view anew at each call, as the save may have replaced it. A maximum of 0
    // means there is nothing to scroll, even if the bar itself is hidden for another reason.
    const auto noHorizontalBar = [&] {
        kq::TXBKpage* view = form->Editor().MainPageView();
        return view && view->horizontalScrollBar()->maximum() == 0 && !view->horizontalScrollBar()->isVisible();
    };
    EXPECT_TRUE(noHorizontalBar()) << "before the save";
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->IsModified(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return coverBox(*form) && form->focusWidget() == coverBox(*form); }));
    // Gives layout events that follow the return of the focus time to run, so a bar that appears
    // late is seen too.
    QTest::qWait(50);
    EXPECT_TRUE(noHorizontalBar()) << "the cover's text is no wider than its page after the save";
}

TEST_F(WriterEndToEnd, ClosingWithChangesAsksAndCancelKeepsNoLeavesTheFile)
{
    const std::vector<std::uint8_t> original = fileBytesWriterEndToEnd(book);
    TMainForm* form = start();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(typeAtTheEnd(*form)) << "the click focuses the cover's text and the sentence is typed into it";
    QPointer<TMainForm> window(form);

    // The answer is queued before the key, because the question is asked and answered while
    // keyClick is still handling Alt+X.
    boxes->answer(kq::kIdCancel);
    QTest::keyClick(form, Qt::Key_X, Qt::AltModifier);
    ASSERT_EQ(boxes->calls().size(), 1u) << "Alt+X asks before closing a modified document";
    EXPECT_EQ(boxes->texts().back(), "Salvo le modifiche fatte a " + book.string() + "?");
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->IsModified()) << "Cancel keeps the text";
    EXPECT_TRUE(boxHoldsTheSentence(*window));

    boxes->answer(kq::kIdNo);
    // form can be used again, as the assertions above showed that Cancel kept the window.
    QTest::keyClick(form, Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }));
    EXPECT_EQ(fileBytesWriterEndToEnd(book), original) << "No leaves the file as it was";
}

} // namespace
