// Pictures past the document's memory budget in the reader: those that fit
// are drawn, the next shows as a placeholder with its name and size at its
// place, and the reader is told why once for the book.
#include "editor/qt/TMyyImage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/PictureBook.h"

#include <QColor>
#include <QImage>
#include <QTest>

#include <algorithm>

namespace kq::test {
namespace {

constexpr int kSide = 40;

class ReaderPictureBudget : public ReaderFixture {
protected:
    // The reader started on the book with that much room for its pictures,
    // shown and painted; none when it did not start.
    reader::TMainForm* startWithBudget(const std::filesystem::path& book, std::size_t budget)
    {
        reader::ReaderEnvironment env = environment();
        auto services = MakeProgramServices(reader::kProgramName);
        services->messages = boxes;
        services->pictureBudget = budget;
        env.services = services;
        run = reader::StartReader({book.string()}, env);
        reader::TMainForm* form = run ? run->mainForm() : nullptr;
        if (!form || !QTest::qWaitForWindowExposed(form))
            return nullptr;
        form->repaint();
        pumpEvents();
        return form;
    }
};

TEST_F(ReaderPictureBudget, PicturesPastTheBudgetShowAsPlaceholdersAndTheReaderIsToldOnce)
{
    const std::filesystem::path book = config.folder() / "immagini.xbk";
    // Made as the writer saves it.
    setReaderEdition(false);
    const bool saved =
        SavePictureBook(book, {{"primo", 0xFFFF0000u}, {"secondo", 0xFF00FF00u}, {"terzo", 0xFF0000FFu}}, kSide);
    setReaderEdition(true);
    ASSERT_TRUE(saved);
    // Room for two of the three pictures.
    reader::TMainForm* started = startWithBudget(book, 2 * DecodedGifBytes(kSide) + 100);
    ASSERT_NE(started, nullptr);
    reader::TMainForm& form = *started;

    QList<TMyyImage*> found = form.findChildren<TMyyImage*>();
    std::vector<TMyyImage*> pictures(found.begin(), found.end());
    std::erase_if(pictures, [](TMyyImage* p) { return !p->isVisible(); });
    std::sort(pictures.begin(), pictures.end(),
              [](TMyyImage* a, TMyyImage* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
    ASSERT_EQ(pictures.size(), 3u);
    const auto corner = [](TMyyImage* p) { return p->grab().toImage().pixelColor(2, 2); };
    EXPECT_EQ(corner(pictures[0]), QColor(255, 0, 0));
    EXPECT_EQ(corner(pictures[1]), QColor(0, 255, 0));
    EXPECT_EQ(pictures[2]->size(), QSize(kSide, kSide));
    EXPECT_EQ(corner(pictures[2]), QColor(224, 224, 224));

    form.repaint();
    pumpEvents();
    ASSERT_EQ(boxes->calls().size(), 1u);
    EXPECT_EQ(boxes->calls()[0].icon, MessageIcon::Warning);
    EXPECT_NE(boxes->calls()[0].text.find("\"terzo.gif\" (40 x 40 pixel)"), std::string::npos) << boxes->calls()[0].text;
}

// An animation plays while the document's budget has room for its player,
// which then counts there; without that room it shows its first frame, and
// the reader is told why once for the book.
TEST_F(ReaderPictureBudget, AnAnimationPastTheBudgetShowsItsFirstFrameAndTheReaderIsToldOnce)
{
    const std::filesystem::path book = config.folder() / "animata.xbk";
    setReaderEdition(false);
    const bool saved = SavePictureBook(book, {{"animata", 0xFFFF0000u, 2}}, kSide);
    setReaderEdition(true);
    ASSERT_TRUE(saved);
    // The two frames as our list holds them (pixels and indices).
    const std::size_t frameList = 2 * DecodedGifBytes(kSide);
    struct Case {
        std::size_t budget;
        bool plays;
    };
    for (const Case c : {Case {frameList + 100, false}, Case {std::size_t(64) << 20, true}}) {
        SCOPED_TRACE(c.budget);
        boxes->clear();
        reader::TMainForm* started = startWithBudget(book, c.budget);
        ASSERT_NE(started, nullptr);
        reader::TMainForm& form = *started;

        QList<TMyyImage*> found = form.findChildren<TMyyImage*>();
        found.removeIf([](TMyyImage* p) { return !p->isVisible(); });
        ASSERT_EQ(found.size(), 1);
        TMyyImage* picture = found[0];
        EXPECT_EQ(picture->grab().toImage().pixelColor(2, 2), QColor(255, 0, 0));
        PictureBudget& budget = picture->PictureObject()->Set()->Pictures();
        EXPECT_LE(budget.Used(), c.budget);
        if (c.plays) {
            ASSERT_NE(picture->Movie(), nullptr);
            // The player's canvas and frame count beside the frame list.
            EXPECT_GE(budget.Used(), frameList + 2u * kSide * kSide * 4u);
            EXPECT_TRUE(boxes->calls().empty());
        } else {
            EXPECT_EQ(picture->Movie(), nullptr);
            form.repaint();
            pumpEvents();
            ASSERT_EQ(boxes->calls().size(), 1u);
            EXPECT_EQ(boxes->calls()[0].icon, MessageIcon::Warning);
            EXPECT_NE(boxes->calls()[0].text.find("\"animata.gif\" (40 x 40 pixel)"), std::string::npos)
                << boxes->calls()[0].text;
            EXPECT_NE(boxes->calls()[0].text.find("primo fotogramma"), std::string::npos);
        }
        run.reset();
    }
}

} // namespace
} // namespace kq::test
