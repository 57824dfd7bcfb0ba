// Makes the example e-book that ships with the programs, with the model's
// own calls: a cover, a few pages chained for the slide show, links from
// the contents page to the chapters, a keyword, a picture and a page shown
// in two frames.
//
//   make_example <output file>

#include "model/DocumentServices.h"
#include "model/FrameLayoutStream.h"
#include "model/MessageBoxRecorder.h"
#include "model/TNonVisCornice.h"
#include "model/TXBKset.h"
#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kq;

TXBKoggetto* add(TXBKset& set, std::uint8_t kind)
{
    auto object = set.MakeObjectOfKind(kind);
    object->Clear();
    object->SetInUse();
    return TXBKoggetto::Register(std::move(object));
}

TXBKoggetto* addPage(TXBKset& set, const std::string& title)
{
    TXBKoggetto* page = add(set, testoHtml);
    page->Record().Page().SetTitle(title);
    page->Record().Page().SetOrderNumber(std::int16_t(page->Index()));
    return page;
}

// A small picture drawn here: a blue-to-green gradient with a frame.
RgbaImage logo()
{
    RgbaImage image(48, 32);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const bool frame = x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1;
            image.pixel(x, y) = frame ? rgba(0, 0, 0) : rgba(20, 60 + 4 * y, 255 - 4 * x);
        }
    return image;
}

// Two frames one above the other: the chapters, the first in the top 30 %.
FrameNode twoFrames(std::int32_t top, std::int32_t rest)
{
    FrameNode root{FrameRecord::Defaults(0), {}};
    root.record.SetKind(kFrameLeft);
    FrameNode upper{FrameRecord::Defaults(0), {}};
    upper.record.SetKind(kFrameTop);
    upper.record.SetName("Sopra");
    upper.record.SetPercent(30);
    upper.record.SetPageNumber(top);
    FrameNode lower{FrameRecord::Defaults(0), {}};
    lower.record.SetKind(kFrameRestBelow);
    lower.record.SetName("Sotto");
    lower.record.SetSizeKind(kFrameSizeRest);
    lower.record.SetPageNumber(rest);
    root.children = {upper, lower};
    return root;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: make_example <file .xbk>\n");
        return 2;
    }
    const std::filesystem::path target = argv[1];
    // Nothing here asks; anything shown is reported below.
    auto boxes = std::make_shared<MessageBoxRecorder>();

    auto services = std::make_shared<DocumentServices>();
    services->messages = boxes;
    InstallFramesetTextWriter(*services);
    TXBKset set(services);
    set.New();
    set.SetKeepBackup(false);
    RecordView header = set.Header();
    header.setShortString(4, 79, "Esempio di ipertesto");
    header.setShortString(XBKheader::AuthorsAt, 79, "KQ");
    header.setShortString(XBKheader::ExpPrefixAt, 16, "esempio");

    TXBKoggetto* cover = addPage(set, "Copertina");
    TXBKoggetto* contents = addPage(set, "Indice");
    TXBKoggetto* first = addPage(set, "Come si legge un ipertesto");
    TXBKoggetto* second = addPage(set, "Come si scrive un ipertesto");
    // A page shown in two frames, with the chapters in them.
    TXBKoggetto* framed = addPage(set, "Due cornici");
    TXBKoggetto* layout = add(set, mappaFrame);
    layout->SetMainContent(WriteFrameLayoutRecords(twoFrames(first->Index(), second->Index())));
    layout->Record().FrameLayout().SetReaderParam(std::int32_t(kFrameRecordSize));
    framed->Record().Page().SetFrameLayout(layout->Index());
    header.setI32(XBKheader::CoverPageAt, cover->Index());
    header.setI32(XBKheader::ContentsPageAt, contents->Index());

    // Slide-show order: cover, contents, chapters, back to the cover.
    const std::vector<TXBKoggetto*> order = {cover, contents, first, second};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i]->Record().Page().SetNextSlide(order[(i + 1) % order.size()]->GetRef());

    // The contents page leads to each chapter.
    for (TXBKoggetto* chapter : {first, second}) {
        TXBKoggetto* link = add(set, speclink);
        link->SetState(SpecialLinkStates::ToTarget);
        link->Record().SpecialLink().SetTarget(chapter->GetRef());
    }
    TXBKoggetto* web = add(set, internetLink);
    web->SetState(LinkStates::Web);
    web->Record().Link().SetAddress("http://www.example.org/");

    TXBKoggetto* word = add(set, keyword);
    word->Record().Keyword().SetText("ipertesto");
    for (TXBKoggetto* chapter : {first, second})
        chapter->Record().Page().SetKeyword(0, word->Index());

    // The picture enters as a user's bitmap file would: converted to GIF.
    TXBKoggetto* image = nullptr;
    try {
        const std::string bitmap = set.TempFileName("logo.bmp");
        writeFileAtomically(bitmap, encodeBmp(logo()));
        image = set.AddImageFile(bitmap);
        std::filesystem::remove(bitmap);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_example: %s\n", error.what());
    }
    if (!image) {
        std::fprintf(stderr, "make_example: the picture could not be added\n");
        return 1;
    }
    image->SetName("Logo");
    if (auto placed = set.AddImmagineNew(image))
        TXBKoggetto::Register(std::move(placed));

    if (!set.SaveToFile(target)) {
        for (const std::string& error : set.ErrorList())
            std::fprintf(stderr, "make_example: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& text : boxes->texts())
        std::fprintf(stderr, "make_example: %s\n", text.c_str());
    return boxes->calls().empty() ? 0 : 1;
}
