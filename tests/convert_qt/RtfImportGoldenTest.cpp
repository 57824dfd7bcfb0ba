// The RTF files of the fixture folder imported as pages through the
// converter, with its Qt services: every page made and every picture, kept
// beside each file as ".pages.golden". KQ_WRITE_GOLDENS=1 writes them anew.
#include "convert/TXBKtortf.h"
#include "convert/qt/RtfQtServices.h"
#include "model/MessageBoxRecorder.h"
#include "tests/convert/ConvertTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kq::test {
namespace {

// Binary mode hands carriage returns and line feeds on unaltered, which the exact comparison
// needs. A file that cannot be opened gives an empty string, so an absent golden shows up as a
// mismatch, not as a crash.
std::string readFileRtfImportGolden(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The markup with its zero bytes shown as "\0".
std::string shown(const std::string& content)
{
    std::string out;
    for (char c : content)
        out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out;
}

// The pointers in pictures come from the set inside doc, so they may be used only while this
// struct lives. That is why the document travels with the summary.
struct Imported {
    NewDocument doc;
    std::string summary;
    std::vector<const TXBKoggetto*> pictures;
};

// Imports one file into out.doc and describes in out.summary only what the import added. The
// converter is gone on return; what the callers look at later is in out.
void importFile(const std::string& file, bool winHelp, Imported& out)
{
    MessageBoxRecorder boxes;
    TXBKtortf converter(boxes);
    converter.services = QtRtfServices();
    converter.WinHelpMode = winHelp;
    converter.SetLinkedXBKset(&out.doc.set);
    TXBKset& set = out.doc.set;
    // Object counts per kind before the import. The loops below start from them, so anything the
    // new document already held stays out of the summary.
    std::int32_t counts[kKindCount];
    for (int kind = 0; kind < kKindCount; ++kind)
        counts[kind] = set.ObjectCount(kind);
    const int shownPage = converter.ImportFiles({file}, true);

    std::string& s = out.summary;
    // Page numbers are written relative to the first imported page. If the document held one page
    // before and the import answers 1, the summary says "shown 0", so the golden does not depend
    // on the starting content.
    s += "shown " + std::to_string(shownPage - counts[testoHtml]) + "\n";
    for (std::int32_t i = counts[testoHtml]; i < set.ObjectCount(testoHtml); ++i) {
        const TXBKoggetto& page = *set.GetObject(testoHtml, i);
        s += "page " + std::to_string(i - counts[testoHtml]) + " \"" + page.GetName() + "\" import name \""
             + page.GetImportName() + "\":\n" + shown(contentOf(page)) + "\n";
    }
    for (std::int32_t i = counts[immagine]; i < set.ObjectCount(immagine); ++i) {
        const TXBKoggetto& picture = *set.GetObject(immagine, i);
        out.pictures.push_back(&picture);
        s += "picture " + picture.GetFileName() + " " + std::to_string(picture.Record().Picture().Width()) + "x"
             + std::to_string(picture.Record().Picture().Height()) + "\n";
    }
    for (std::int32_t i = counts[keyword]; i < set.ObjectCount(keyword); ++i)
        s += "keyword " + set.GetObject(keyword, i)->GetName() + "\n";
    // Report lines and message boxes belong to the summary too: a new warning or an unexpected box
    // makes the comparison fail just as changed markup does. Any change to these texts or their
    // order needs the goldens written again.
    for (const RtfImportReportLine& line : converter.ImportReport)
        s += "report " + std::to_string(line.kind) + " " + line.text + "\n";
    for (const MessageRequest& box : boxes.calls())
        s += "box " + box.text + "\n";
}

struct Case {
    const char* file;
    bool winHelp;
};

class RtfImportGolden : public ::testing::TestWithParam<Case> {};

TEST_P(RtfImportGolden, ImportsAsKept)
{
    const std::string base = std::string(KQ_FIXTURES) + "/" + GetParam().file;
    Imported imported;
    importFile(base + ".rtf", GetParam().winHelp, imported);
    // Being set is enough, even to an empty value. The run then replaces the golden and skips, so
    // it compares nothing; a second run without the variable does the checking.
    if (std::getenv("KQ_WRITE_GOLDENS")) {
        std::ofstream(base + ".pages.golden", std::ios::binary) << imported.summary;
        GTEST_SKIP() << "golden written";
    }
    EXPECT_EQ(imported.summary, readFileRtfImportGolden(base + ".pages.golden"));
}

// GoogleTest allows only letters, digits and underscores in parameter names, so the slash of
// "winhelp/guida" cannot be used and the name becomes "winhelp". Names must also be unique: a
// second WinHelp case would need another naming rule.
INSTANTIATE_TEST_SUITE_P(Files, RtfImportGolden,
                         ::testing::Values(Case {"pandoc", false}, Case {"hand", false},
                                           Case {"winhelp/guida", true}),
                         [](const auto& info) { return std::string(info.param.winHelp ? "winhelp" : info.param.file); });

// The picture of a file becomes an image object of the PNG's pixel size.
TEST(RtfImportPicture, ImageObjectOfThePngsPixelSize)
{
    for (const char* name : {"pandoc", "hand"}) {
        const std::string rtf = readFileRtfImportGolden(std::string(KQ_FIXTURES) + "/" + name + ".rtf");
        // The PNG signature is searched for from this word on, in lower-case hex, so the fixtures
        // must write their digits that way.
        const std::size_t blip = rtf.find("\\pngblip");
        ASSERT_NE(blip, std::string::npos);
        // The hex digits of the PNG follow the picture's words.
        std::size_t at = rtf.find("89504e47", blip);
        ASSERT_NE(at, std::string::npos);
        QByteArray png;
        // Two hex digits make one byte: "89" gives 0x89. Line breaks are skipped only between
        // pairs, and the first character that is no hex digit, such as the closing brace, ends the
        // picture.
        for (; at + 1 < rtf.size(); at += 2) {
            while (at < rtf.size() && (rtf[at] == '\r' || rtf[at] == '\n'))
                ++at;
            if (at + 1 >= rtf.size() || !std::isxdigit(static_cast<unsigned char>(rtf[at])))
                break;
            png.append(char(std::stoi(rtf.substr(at, 2), nullptr, 16)));
        }
        const QImage image = QImage::fromData(png, "PNG");
        // Qt decodes the bytes taken straight from the RTF, so the expected size does not come
        // from the converter under test.
        ASSERT_FALSE(image.isNull()) << name;

        Imported imported;
        importFile(std::string(KQ_FIXTURES) + "/" + name + ".rtf", false, imported);
        ASSERT_EQ(imported.pictures.size(), 1u) << name;
        EXPECT_EQ(imported.pictures[0]->Record().Picture().Width(), image.width()) << name;
        EXPECT_EQ(imported.pictures[0]->Record().Picture().Height(), image.height()) << name;
    }
}

} // namespace
} // namespace kq::test
