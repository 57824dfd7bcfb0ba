#pragma once
// A small e-book made by the test: text pages, one of them showing a
// placed picture of one colour, saved where the test says.
#include "model/ObjectRef.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "tests/model/PageTestSupport.h"
#include "tests/views/ViewsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kq::test {

struct PictureBookLayout {
    int pages = 1;
    // The page that shows the picture.
    int picturePage = 0;
    int width = 200;
    int height = 120;
    // The size it is shown at; 0 keeps the picture's own.
    int shownWidth = 0;
    int shownHeight = 0;
    std::uint32_t colour = rgba(0, 160, 0);
};

inline void writePictureBook(const std::filesystem::path& book, const PictureBookLayout& layout)
{
    TXBKset set;
    set.New();
    const std::filesystem::path file = book.parent_path() / "figura-del-libro.bmp";
    writeFileAtomically(file, encodeBmp(RgbaImage(layout.width, layout.height, layout.colour)));
    TXBKoggetto* picture = set.AddImageFile(file.string());
    std::filesystem::remove(file);
    TXBKoggetto* placed = TXBKoggetto::Register(set.AddImmagineNew(picture));
    if (layout.shownWidth > 0) {
        auto fields = placed->Record().PlacedPicture();
        fields.SetWidth(std::int16_t(layout.shownWidth));
        fields.SetHeight(std::int16_t(layout.shownHeight));
    }
    for (int i = 0; i < layout.pages; ++i) {
        const std::string text = "Pagina numero " + std::to_string(i);
        views::addPage(set, views::pageMarkup(i == layout.picturePage
                                                  ? refTag(MakeRef(placed->Kind(), placed->Index())) + " " + text
                                                  : text));
    }
    EXPECT_TRUE(set.SaveToFile(book));
}

} // namespace kq::test
