// The reader's first minutes on the real window: the keys after a link, the
// history box, a damaged file and the toolbar's pictures.
#include "tests/reader/ReaderFixture.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using kq::reader::TMainForm;

// Starts the reader on a fresh copy of the example book in each test, acts on the form, then
// checks its widgets and the recorded message boxes. Page changes arrive through the event loop,
// so tests wait until the page number fits and this helper returns a box; it gives null while no
// page view is shown. The link test takes its click point from the box's own layout.
kq::TXBKbox* shownBoxReaderFirstSteps(TMainForm& form)
{
    kq::TXBKpage* view = form.Editor().MainPageView();
    return view ? view->Box() : nullptr;
}

// The middle of the first character of the first link of the box.
std::optional<QPoint> firstLink(const kq::TXBKbox& box)
{
    const auto& paragraphs = box.ParagraphList();
    for (size_t n = 0; n < paragraphs.size(); ++n)
        for (size_t c = 0; c < paragraphs[n]->records.size(); ++c)
            if (paragraphs[n]->records[c].link != -1) {
                kq::TXBKPos pos;
                pos.paragraph = std::int32_t(n);
                pos.character = std::int32_t(c);
                const kq::TXBKPos place = box.ResolvePosition(pos);
                if (place.lineHeight > 0)
                    return QPoint(place.x + 2, place.y + place.lineHeight / 2);
            }
    return std::nullopt;
}

using ReaderFirstSteps = kq::test::ReaderFixture;

TEST_F(ReaderFirstSteps, AfterALinkTheKeysScrollThePage)
{
    TMainForm& form = start({exampleCopy().string()});
    // The window is made small so that the chapter overflows it; otherwise the scroll bar's
    // maximum would be 0 and the keys would have nothing to move.
    form.resize(640, 360);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const int contents = form.mainXBKset().GetContentsPage();
    form.Editor().GoSummaryPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Editor().MainPageNumber() == contents && shownBoxReaderFirstSteps(form); }));
    kq::TXBKbox* box = shownBoxReaderFirstSteps(form);
    const std::optional<QPoint> link = firstLink(*box);
    ASSERT_TRUE(link);
    QTest::mouseClick(box, Qt::LeftButton, {}, *link);
    // Any page other than the contents will do: the link's target is not compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Editor().MainPageNumber() != contents && shownBoxReaderFirstSteps(form); }));
    kq::test::pumpEvents(50);
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys, &form.Editor()) << "the page keeps the keys, not " << keys->metaObject()->className();
    QScrollBar* bar = form.Editor().MainPageView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the chapter is longer than the small window";
    QTest::keyClick(keys, Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0) << "Page Down scrolls";
    // The focus widget is asked for again before each key, so the key goes where a user's would
    // even if the focus has moved.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    const QString before = form.HistoryCombo()->currentText();
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    EXPECT_EQ(form.HistoryCombo()->currentText(), before) << "letters never go into the address";

    // The history box shows the page part of its entry.
    QLineEdit* address = form.HistoryCombo()->lineEdit();
    ASSERT_NE(address, nullptr);
    // With the cursor at the end, a line edit too narrow for the whole entry scrolls to show its
    // last part, here the file name and page, such as "name.xbk|3".
    EXPECT_EQ(address->cursorPosition(), address->text().size());
    const QString tail = QString::fromStdString(form.mainXBKset().XBKFileName().filename().string()) +
                         QStringLiteral("|") + QString::number(form.Editor().MainPageNumber());
    EXPECT_GE(address->width(), address->fontMetrics().horizontalAdvance(tail));
}

TEST_F(ReaderFirstSteps, FileCutShortIsRefusedWithOneErrorBox)
{
    const fs::path book = exampleCopy("tagliato.xbk");
    std::string bytes = kq::test::fileBytes(book);
    bytes.resize(12000);
    // The temporary stream closes at the end of this statement, so the cut file is complete on
    // disk before the reader opens it.
    std::ofstream(book, std::ios::binary | std::ios::trunc) << bytes;
    TMainForm& form = start({book.string()});
    kq::test::pumpEvents(50);
    ASSERT_EQ(boxes->calls().size(), 1u);
    EXPECT_EQ(boxes->calls()[0].icon, kq::MessageIcon::Error);
    // A result of 0 from rfind started at 0 means the text begins with these words; whatever
    // follows them is left open.
    EXPECT_EQ(boxes->calls()[0].text.rfind("File danneggiato", 0), 0u) << boxes->calls()[0].text;
    EXPECT_EQ(form.windowTitle().indexOf(QStringLiteral("tagliato")), -1);
    // The run ends before the bytes are compared, so a write made while closing would show too.
    run.reset();
    EXPECT_EQ(kq::test::fileBytes(book), bytes);
}

TEST_F(ReaderFirstSteps, ToolbarButtonsShowPictures)
{
    TMainForm& form = start({exampleCopy().string()});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const char* name : {"BPrecedente", "Bseguente", "BFileOpen", "CoverButton", "SummaryButton"}) {
        QAction* a = form.action(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_FALSE(a->icon().isNull()) << name;
        // QAction falls back to its text when no tooltip is set, so this fails only if both are
        // empty.
        EXPECT_FALSE(a->toolTip().isEmpty()) << name;
    }
}

} // namespace
