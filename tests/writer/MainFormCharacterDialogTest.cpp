// Formato > "Carattere...": the font dialog opens on the selection's font,
// size, style and effects, and OK applies only what the user changed, as
// one undo step.
#include "components/qt/CommandTable.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/qt/ProgramServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "writer/MainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// The dialog's effect box whose caption is one of these (Qt's own or Italian).
QCheckBox* effect(QFontDialog& d, std::initializer_list<const char*> captions)
{
    // The captions may carry a mnemonic mark, so "&Underline" is compared as "Underline", whatever
    // its case. text() returns a copy, so the box keeps its own caption. Null if no box matches.
    for (QCheckBox* box : d.findChildren<QCheckBox*>()) {
        const QString text = box->text().remove(QLatin1Char('&'));
        for (const char* caption : captions)
            if (text.compare(QString::fromUtf8(caption), Qt::CaseInsensitive) == 0)
                return box;
    }
    return nullptr;
}
QCheckBox* underline(QFontDialog& d) { return effect(d, {"Underline", "Sottolineato"}); }
QCheckBox* strikeOut(QFontDialog& d) { return effect(d, {"Strikeout", "Barrato"}); }

// Each test starts with a one-page book written to the temporary folder, opened from there in the
// form with editing switched on, and its first word selected.
struct CharacterDialog : ::testing::Test {
    CharacterDialog()
    {
        auto services = MakeProgramServices(writer::kProgramName);
        // Put in place before the form is made, since the form receives these services in its
        // constructor.
        services->messages = boxes;
        form = std::make_unique<writer::TMainForm>(services);
        form->resize(800, 600);
        book = config.folder() / "libro.xbk";
        TXBKset set;
        set.New();
        // The tests below rely on this run of text being Arial, size 14 and bold, with neither
        // underline nor strike-out.
        views::addPage(set, "<Z S0 F\"Arial\" s14 y1 >Grassetto e basta");
        EXPECT_TRUE(set.SaveToFile(book));
        form->show();
        pump();
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        form->SetEditButtonDown(true);
        form->EditButtonClick();
        form->Editor().SetMainPageNumber(0);
        pump();
        selectWord();
    }
    ~CharacterDialog() override
    {
        // Done in the body, while the message recorder and the temporary folder still exist:
        // members are destroyed only after it. The deferred deletes are then run by hand.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TXBKbox* box() { return form->Editor().MainPageView() ? form->Editor().MainPageView()->Box() : nullptr; }
    void selectWord()
    {
        // A failure here returns from this helper only, and the caller goes on.
        ASSERT_TRUE(box());
        TXBKPos a, b;
        // Nine letters, so the range runs from 0 up to 9 and leaves " e basta" outside the
        // selection.
        b.character = 9; // "Grassetto"
        box()->SetSelectionRange(a, b);
        // The editor is told of the range explicitly, as text() reads the attributes from the
        // editor and not from the box.
        form->Editor().SelectionChanged(box());
    }
    TXBKTextAttributes& text() { return *form->Editor().TextAttributes(); }
    std::size_t undoSteps() { return DocumentUndo::Of(form->mainXBKset()).List().Count(); }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    fs::path book;
};

TEST_F(CharacterDialog, OpensOnTheSelectionsFontAndAppliesOnlyWhatChanged)
{
    // The family the system really draws with: where Arial is missing this is its substitute, and
    // the dialog is expected to show that one.
    const QString arialOnScreen = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    struct Case {
        const char* name;
        std::function<void(QFontDialog&)> act; // then OK
        bool cancel;
        // Style bits expected after the dialog: 1 is bold, 4 underline, 8 strike-out. Bold with
        // underline is 1 | 4 = 5, bold with strike-out 1 | 8 = 9.
        std::uint8_t style;
        std::size_t steps;
    };
    const Case cases[] = {
        {"OK unchanged", [](QFontDialog&) {}, false, 1, 0},
        {"underline", [](QFontDialog& d) { underline(d)->click(); }, false, 1 | 4, 1},
        {"strike-out", [](QFontDialog& d) { strikeOut(d)->click(); }, false, 1 | 8, 1},
        {"size, cancelled",
         [](QFontDialog& d) {
             QFont f = d.currentFont();
             f.setPointSize(20);
             // The dialog now holds size 20, but the case ends in reject(), so the text must still
             // be 14 with no undo step added.
             d.setCurrentFont(f);
         },
         true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectWord();
        const std::size_t steps = undoSteps();
        bool opened = false;
        test::WhenModalShows<QFontDialog> script([&](QFontDialog& d) {
            opened = true;
            const QFont shown = d.currentFont();
            EXPECT_EQ(shown.family(), arialOnScreen);
            EXPECT_NE(shown.family(), QStringLiteral("Sans Serif"));
            EXPECT_EQ(shown.pointSize(), 14);
            EXPECT_TRUE(shown.bold());
            EXPECT_FALSE(shown.italic());
            // effect() gives null for a caption it doesn't know, and the cases click these boxes
            // without checking them.
            ASSERT_TRUE(underline(d) && strikeOut(d));
            EXPECT_FALSE(underline(d)->isChecked());
            EXPECT_FALSE(strikeOut(d)->isChecked());
            c.act(d);
            c.cancel ? d.reject() : d.accept();
        });
        form->action("Carattere1")->trigger();
        pump();
        EXPECT_TRUE(opened);
        // The word is selected afresh so that the attributes read below are those of the whole
        // word after the dialog.
        selectWord();
        // The text must still name Arial even where the dialog showed a substitute: a family the
        // user left alone is not written back.
        EXPECT_EQ(text().GetName(), "Arial");
        EXPECT_EQ(text().GetSize(), 14);
        EXPECT_EQ(int(text().GetStyle()), int(c.style));
        EXPECT_EQ(undoSteps(), steps + c.steps);
        // Back to bold for the next case.
        if (c.steps)
            DocumentUndo::Of(form->mainXBKset()).List().UndoOne();
        pump();
    }
}

} // namespace
