#pragma once
// A small e-book made by the test: one page with a placed picture (with
// clickable zones when asked) and a 2 x 2 table below it, the picture either
// in the first paragraph or in the table's first cell.
#include "editor/TableStreams.h"
#include "model/ObjectRef.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/ZoneRecords.h"
#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"
#include "tests/views/ViewsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kq::test {

inline const std::string kPictureTablePageText = "Pagina con tabella";

struct PictureTableLayout {
    int width = 60;
    int height = 40;
    bool pictureInCell = false;
    // Zone rectangles (left, top, width, height), in picture pixels.
    std::vector<ZoneRecord> zones;
    std::uint32_t colour = rgba(0, 160, 0);
};

inline void writePictureTableBook(const std::filesystem::path& book, const PictureTableLayout& layout)
{
    TXBKset set;
    set.New();
    const std::filesystem::path file = book.parent_path() / "figura-in-tabella.bmp";
    writeFileAtomically(file, encodeBmp(RgbaImage(layout.width, layout.height, layout.colour)));
    TXBKoggetto* picture = set.AddImageFile(file.string());
    std::filesystem::remove(file);
    TXBKoggetto* placed = TXBKoggetto::Register(set.AddImmagineNew(picture));
    for (std::size_t i = 0; i < layout.zones.size(); ++i)
        WriteZoneSlot(placed->Record(), i, layout.zones[i]);

    TXBKoggetto* table = addObject(set, tabellaHtml);
    auto fields = table->Record().Table();
    fields.SetRows(2);
    fields.SetColumns(2);
    fields.SetCellSpacing(2);
    fields.SetWidthMode(1);
    fields.SetWidthPercent(100);
    fields.SetBackground(-1);
    for (std::size_t c = 0; c < 2; ++c) {
        fields.SetColumnKind(c, kColumnWeight);
        fields.SetColumnWidth(c, 10);
    }
    const std::string pictureTag = refTag(MakeRef(placed->Kind(), placed->Index()));
    const std::string cells = "<Z S0 >" + (layout.pictureInCell ? pictureTag : std::string()) + "uno<T>" +
                              "<Z S0 >due<T><Z S0 >tre<T><Z S0 >quattro<T>";
    const std::string markup = views::pageMarkup((layout.pictureInCell ? std::string() : pictureTag + " ") +
                                                 kPictureTablePageText) +
                               "<Z S0 >" + refTag(MakeRef(table->Kind(), table->Index())) + cells +
                               views::pageMarkup("dopo");
    views::addPage(set, markup);
    EXPECT_TRUE(set.SaveToFile(book));
}

} // namespace kq::test
