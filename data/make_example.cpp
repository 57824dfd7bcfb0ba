// Makes the example e-book that ships with the programs, with the model's
// own calls: a cover, a few pages chained for the slide show, links from
// the contents page to the chapters, a keyword, a picture, a page with a
// form (a text box, a check box, a list and a reset button) and a page shown
// in two frames.
//
//   make_example <output file>

#include "model/DocumentServices.h"
#include "model/FrameLayoutStream.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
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

std::string refTag(const TXBKoggetto* object)
{
    static constexpr char hex[] = "0123456789abcdef";
    const auto ref = std::uint32_t(object->GetRef());
    std::string out = "<$";
    for (int shift = 28; shift >= 0; shift -= 4)
        out += hex[(ref >> shift) & 15];
    return out + ">";
}

TXBKoggetto* addField(TXBKset& set, std::uint8_t state)
{
    TXBKoggetto* field = add(set, inputStat);
    field->SetState(state);
    for (std::size_t at = 177; at <= 182; ++at)
        field->Record().bytes()[at] = 0;
    return field;
}

// The form page: its objects belong to the page, named in its markup.
void addFormPage(TXBKset& set)
{
    TXBKoggetto* page = addPage(set, "Modulo");
    TXBKoggetto* start = add(set, inizioForm);
    TXBKoggetto* name = addField(set, StaticFieldStates::TextBox);
    name->Record().StaticField().SetValue("Mario Rossi");
    name->Record().bytes()[179] = 20; // characters
    name->Record().bytes()[180] = 1;  // the value shows
    TXBKoggetto* member = addField(set, StaticFieldStates::CheckBox);
    member->Record().StaticField().SetValue("si");
    member->Record().bytes()[181] = 1; // checked
    TXBKoggetto* choice = addField(set, StaticFieldStates::List);
    choice->Record().bytes()[179] = 3; // visible rows
    const std::string items = "Lettura\nL\nn\nScrittura\nS\ns\nStampa\nP\nn\n";
    choice->SetMainContent(std::vector<std::uint8_t>(items.begin(), items.end()));
    TXBKoggetto* reset = add(set, bottoneCGI);
    reset->SetState(ButtonStates::Reset);
    auto button = reset->Record().Button();
    button.SetCaption("Annulla");
    button.SetPicture(-1);
    button.SetLink(-1);
    const std::string markup = "<Z S0 >" + refTag(start) + "Nome: " + refTag(name) + " Iscritto: " + refTag(member)
                               + " Interessi: " + refTag(choice) + " " + refTag(reset) + std::string(1, '\0');
    page->SetMainContent(std::vector<std::uint8_t>(markup.begin(), markup.end()));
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

    addFormPage(set);

    if (!set.SaveToFile(target)) {
        for (const std::string& error : set.ErrorList())
            std::fprintf(stderr, "make_example: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& text : boxes->texts())
        std::fprintf(stderr, "make_example: %s\n", text.c_str());
    return boxes->calls().empty() ? 0 : 1;
}
