// Pictures past the document's memory budget in the reader: those that fit
// are drawn, the next shows as a placeholder with its name and size at its
// place, and the reader is told why once for the book.
#include "editor/qt/TMyyImage.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/PictureBook.h"

#include <QColor>
#include <QImage>
#include <QTest>

#include <algorithm>

namespace kq::test {
namespace {

constexpr int kSide = 40;

class ReaderPictureBudget : public ReaderFixture {};

TEST_F(ReaderPictureBudget, PicturesPastTheBudgetShowAsPlaceholdersAndTheReaderIsToldOnce)
{
    const std::filesystem::path book = config.folder() / "immagini.xbk";
    // Made as the writer saves it.
    setReaderEdition(false);
    const bool saved =
        SavePictureBook(book, {{"primo", 0xFFFF0000u}, {"secondo", 0xFF00FF00u}, {"terzo", 0xFF0000FFu}}, kSide);
    setReaderEdition(true);
    ASSERT_TRUE(saved);
    reader::ReaderEnvironment env = environment();
    auto services = MakeProgramServices(reader::kProgramName);
    services->messages = boxes;
    // Room for two of the three pictures.
    services->pictureBudget = 2 * DecodedGifBytes(kSide) + 100;
    env.services = services;
    run = reader::StartReader({book.string()}, env);
    ASSERT_NE(run->mainForm(), nullptr);
    reader::TMainForm& form = *run->mainForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.repaint();
    pumpEvents();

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

} // namespace
} // namespace kq::test
