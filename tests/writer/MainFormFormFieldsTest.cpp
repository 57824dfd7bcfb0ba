// The writer's form fields take their sizes from the main window's font,
// its paragraph-style box and its list box: a larger font, larger fields.
#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyEdit.h"
#include "editor/qt/TMyyListBox.h"
#include "model/MessageBoxRecorder.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "tests/support/AppFontScope.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/writer/ScriptedWriter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Runs the same checks twice, first in the usual font and then at double its point size. The order
// matters: the first pass stores the width that the second must exceed.
TEST(MainFormFormFields, TextFieldsAndListsAreSizedByTheWindowsFont)
{
    kq::test::TempConfig config;
    const fs::path book = config.folder() / "esempio.xbk";
    fs::copy_file(kq::test::exampleBook(), book);
    const QFont normal = QApplication::font();
    QFont large = normal;
    large.setPointSizeF(normal.pointSizeF() * 2);
    int normalWidth = 0;
    for (const QFont& font : {normal, large}) {
        SCOPED_TRACE(font.toString().toStdString());
        // Declared before the window, so the font is already in force when the window is built.
        kq::test::AppFontScope scope(font);
        auto boxes = std::make_shared<kq::MessageBoxRecorder>();
        kq::test::ScriptedDialogServices* dialogs = nullptr;
        std::unique_ptr<kq::writer::TMainForm> form = kq::test::MakeScriptedWriter(boxes, dialogs);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(form->OpenFile(book));
        form->mainXBKset().ForEachLive(kq::testoHtml, [&](kq::TXBKoggetto& p) {
            if (p.GetName() == "Modulo")
                form->Editor().SetMainPageNumber(p.Index());
        });
        // The unit for the widths below is one letter h in the window's own font, so the expected
        // sizes grow with it.
        const int h = QFontMetrics(form->font()).horizontalAdvance(QLatin1Char('h'));
        QWidget* styleBox = kq::CommandBox(*form, "ParStyle");
        ASSERT_NE(styleBox, nullptr);

        kq::TMyyEdit* name = nullptr;
        // The lambda both looks for the field and stores it in name, so after the wait the pointer
        // is ready to use.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (name = kq::test::shownChild<kq::TMyyEdit>(form->Editor())) != nullptr; }));
        // The field "nome" is 20 characters wide.
        EXPECT_EQ(name->width(), 20 * h);
        EXPECT_EQ(name->height(), styleBox->sizeHint().height());
        kq::TMyyListBox* list = kq::test::shownChild<kq::TMyyListBox>(form->Editor());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->width(), 17 * h);
        // The width in h units could match even if the window ignored the larger font; comparing
        // the two passes rules that out.
        if (font == normal)
            normalWidth = name->width();
        else
            EXPECT_GT(name->width(), normalWidth);
        EXPECT_TRUE(boxes->calls().empty());
        // The window goes while the font scope still stands. No event loop runs here, so deferred
        // deletions are carried out by hand.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
