// The reader used as a person uses it, on a copy of the example e-book:
// started with the file on its command line, driven only by mouse clicks on
// the toolbar, the page's text and a picture's zones.
#include "tests/reader/ReaderFixture.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <QToolBar>

#include <optional>

namespace {

namespace fs = std::filesystem;
using kq::reader::TMainForm;

// The chapters' page colour in the example, as the screen shows it.
const QColor kChapterBackground(0xFF, 0xF5, 0xE6);

// The toolbar button showing the action, nullptr when none does.
QWidget* toolButton(TMainForm& form, const char* name)
{
    QAction* action = form.action(name);
    if (!action)
        return nullptr;
    for (QToolBar* bar : form.findChildren<QToolBar*>())
        if (QWidget* w = bar->widgetForAction(action); w && w->isVisible())
            return w;
    return nullptr;
}

kq::TXBKbox* shownBox(TMainForm& form)
{
    kq::TXBKpage* view = form.Editor().MainPageView();
    return view ? view->Box() : nullptr;
}

// The references the links of the shown page's text lead to, in reading order.
std::vector<std::int32_t> linksInOrder(const kq::TXBKbox& box)
{
    std::vector<std::int32_t> links;
    for (const auto& p : box.ParagraphList())
        for (const auto& record : p->records)
            if (record.link != -1 && (links.empty() || links.back() != record.link))
                links.push_back(record.link);
    return links;
}

// The middle of the first character of the link to ref, in the box's own
// coordinates; nothing when the text has no such link.
std::optional<QPoint> linkPoint(const kq::TXBKbox& box, std::int32_t ref)
{
    const auto& paragraphs = box.ParagraphList();
    for (size_t n = 0; n < paragraphs.size(); ++n) {
        const auto& records = paragraphs[n]->records;
        for (size_t c = 0; c < records.size(); ++c) {
            if (records[c].link != ref)
                continue;
            kq::TXBKPos pos;
            pos.paragraph = std::int32_t(n);
            pos.character = std::int32_t(c);
            const kq::TXBKPos place = box.ResolvePosition(pos);
            if (place.lineHeight <= 0)
                return std::nullopt;
            return QPoint(place.x + 2, place.y + place.lineHeight / 2);
        }
    }
    return std::nullopt;
}

// A spot of the shown page's own background: inside the page view, right of
// any text on the first lines.
QColor probePixel(TMainForm& form)
{
    kq::TXBKpage* view = form.Editor().MainPageView();
    if (!view)
        return {};
    const QImage image = view->grab().toImage();
    return image.pixelColor(image.width() - 30, 6);
}

std::string historyText(TMainForm& form)
{
    QComboBox* combo = form.HistoryCombo();
    return combo && combo->currentIndex() >= 0 ? combo->currentText().toStdString() : std::string();
}

class ReaderEndToEnd : public kq::test::ReaderFixture {
protected:
    // Clicks at the toolbar button and waits until the page shown is another.
    bool clickButton(TMainForm& form, const char* name)
    {
        QWidget* button = toolButton(form, name);
        if (!button || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    bool showsPage(TMainForm& form, int page)
    {
        return QTest::qWaitFor([&] { return form.Editor().MainPageNumber() == page && shownBox(form); });
    }

    // The first page shown after `from`: the example's pages run as a slide
    // show, so a later page may come from its timer rather than the click.
    int nextPage(TMainForm& form, int from)
    {
        if (!QTest::qWaitFor([&] { return form.Editor().MainPageNumber() != from && shownBox(form); }))
            return from;
        return form.Editor().MainPageNumber();
    }

    std::string entry(TMainForm& form, int page) const
    {
        return "quil://" + form.mainXBKset().XBKFileName().string() + "|" + std::to_string(page);
    }
};

TEST_F(ReaderEndToEnd, CoverContentsAChapterBackAndAPicturesZone)
{
    const fs::path book = exampleCopy();
    const std::string before = kq::test::fileBytes(book);
    TMainForm& form = start({book.string()});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    kq::TXBKset& document = form.mainXBKset();
    const int cover = document.GetCoverPage();
    const int contents = document.GetContentsPage();
    ASSERT_NE(cover, contents);

    // The cover first.
    ASSERT_TRUE(showsPage(form, cover));
    EXPECT_EQ(historyText(form), entry(form, cover));

    // Sommario: the contents, on white.
    ASSERT_TRUE(clickButton(form, "SummaryButton"));
    ASSERT_EQ(nextPage(form, cover), contents);
    EXPECT_EQ(historyText(form), entry(form, contents));
    EXPECT_EQ(probePixel(form), QColor(Qt::white));

    // The third chapter's link, clicked where the text box drew it.
    kq::TXBKbox* box = shownBox(form);
    ASSERT_NE(box, nullptr);
    const std::vector<std::int32_t> links = linksInOrder(*box);
    ASSERT_GE(links.size(), 6u);
    kq::TXBKoggetto* third = document.ObjectByRef(links[2]);
    kq::TXBKoggetto* pictures = document.ObjectByRef(links[5]);
    ASSERT_NE(third, nullptr);
    ASSERT_NE(pictures, nullptr);
    const std::optional<QPoint> at = linkPoint(*box, links[2]);
    ASSERT_TRUE(at);
    QTest::mouseClick(box, Qt::LeftButton, {}, *at);
    ASSERT_EQ(nextPage(form, contents), third->Index());
    EXPECT_EQ(historyText(form), entry(form, third->Index()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return probePixel(form) == kChapterBackground; }))
        << probePixel(form).name().toStdString();
    EXPECT_TRUE(form.CanGoBack());

    // Precedente: the contents again, Seguente now enabled.
    ASSERT_TRUE(clickButton(form, "BPrecedente"));
    ASSERT_EQ(nextPage(form, third->Index()), contents);
    EXPECT_EQ(historyText(form), entry(form, contents));
    EXPECT_TRUE(form.CanGoForward());
    QWidget* forward = toolButton(form, "Bseguente");
    ASSERT_NE(forward, nullptr);
    EXPECT_TRUE(forward->isEnabled());
    EXPECT_EQ(probePixel(form), QColor(Qt::white));

    // The pictures' chapter, then a click on one of its zones.
    box = shownBox(form);
    ASSERT_NE(box, nullptr);
    const std::optional<QPoint> picturesAt = linkPoint(*box, links[5]);
    ASSERT_TRUE(picturesAt);
    QTest::mouseClick(box, Qt::LeftButton, {}, *picturesAt);
    ASSERT_EQ(nextPage(form, contents), pictures->Index());
    kq::TMyyZona* zone = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (kq::TMyyImage* image : form.Editor().MainPageView()->findChildren<kq::TMyyImage*>())
            for (kq::TMyyZona* z : image->Zones())
                if (z->LinkObject() && z->width() > 0 && z->height() > 0)
                    return (zone = z) != nullptr;
        return false;
    }));
    kq::TXBKoggetto* target = zone->LinkObject();
    ASSERT_NE(target->Index(), pictures->Index());
    QTest::mouseClick(zone, Qt::LeftButton, {}, zone->rect().center());
    EXPECT_EQ(nextPage(form, pictures->Index()), target->Index());
    EXPECT_EQ(historyText(form), entry(form, target->Index()));

    EXPECT_TRUE(boxes->calls().empty());
    EXPECT_TRUE(launcher->started.empty());
    run.reset();
    EXPECT_EQ(kq::test::fileBytes(book), before) << "the reader never writes the document";
}

} // namespace
