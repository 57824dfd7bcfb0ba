// The reader's form fields take their sizes from the window's font and its
// hidden controls, as the writer's do: a larger font, larger fields.
#include "ReaderFixture.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyEdit.h"
#include "editor/qt/TMyyListBox.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "tests/support/AppFontScope.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

namespace {

using kq::reader::TMainForm;

// The test runs the reader once per font, one after the other, and helper widgets made in the same
// font give the expected sizes.
class ReaderFormFields : public kq::test::ReaderFixture {
protected:
    // The example's form page in a reader.
    TMainForm& showFormPage()
    {
        const std::filesystem::path book = exampleCopy();
        TMainForm& form = start({book.string()});
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The page is found by its name, so the test does not depend on where it stands in the
        // book.
        form.mainXBKset().ForEachLive(kq::testoHtml, [&](kq::TXBKoggetto& p) {
            if (p.GetName() == "Modulo")
                form.Editor().SetMainPageNumber(p.Index());
        });
        return form;
    }
};

TEST_F(ReaderFormFields, TextFieldsAndListsAreSizedByTheWindowsFont)
{
    const QFont normal = QApplication::font();
    QFont large = normal;
    large.setPointSizeF(normal.pointSizeF() * 2);
    int normalWidth = 0;
    for (const QFont& font : {normal, large}) {
        SCOPED_TRACE(font.toString().toStdString());
        // Set before the reader starts, so that the form is built under this pass's font.
        kq::test::AppFontScope scope(font);
        TMainForm& form = showFormPage();
        const int h = QFontMetrics(form.font()).horizontalAdvance(QLatin1Char('h'));
        QLineEdit sample;
        sample.setFont(form.font());

        kq::TMyyEdit* name = nullptr;
        // The field appears once events have run, so the test waits for it; name is dereferenced
        // right after, hence the ASSERT.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (name = kq::test::shownChild<kq::TMyyEdit>(form.Editor())) != nullptr; }));
        // The field "nome" is 20 characters wide.
        EXPECT_EQ(name->width(), 20 * h);
        EXPECT_EQ(name->height(), sample.sizeHint().height());
        kq::TMyyListBox* list = kq::test::shownChild<kq::TMyyListBox>(form.Editor());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->width(), 17 * h);
        // Comparing with h alone would also pass if the larger font had no effect, so the second
        // pass must be wider than the first.
        if (font == normal)
            normalWidth = name->width();
        else
            EXPECT_GT(name->width(), normalWidth);
        // The old reader goes here, while its font is still set; start() would otherwise build the
        // next one before releasing it.
        run.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
