// RTF files of real writers (made once with pandoc) and by hand import to
// the page markup and objects kept beside them. KQ_WRITE_GOLDENS=1 writes
// the goldens anew.
#include "convert/qt/RtfPngDecoder.h"
#include "tests/convert/RtfMarkupCheck.h"
#include "tests/convert/RtfImportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kq::test {
namespace {

// Decodes pictures with the real PNG decoder, so the sizes in the summary come from the files' own
// picture data.
struct PngTarget : FakeTarget {
    RgbaImage DecodePng(std::span<const std::uint8_t> bytes) override { return DecodeRtfPng(bytes); }
};

std::string readFile(const std::string& name)
{
    // A file that cannot be opened gives an empty string, so a golden that is absent shows up as a
    // difference.
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every segment's markup, the pages the reader stored itself, then one line
// per object of the run.
std::string importSummary(const std::string& rtf)
{
    TXBKset doc;
    doc.New();
    PngTarget target;
    TRtfImp run(doc, {}, target);
    TRtfPage page(run);
    RtfStream s {rtf, 0};
    // The header has to be read first: the body goes on from the stream position it leaves behind.
    if (!run.Header().Read(s))
        return "header refused\n";
    std::string out;
    // ReadBody returns false for the last segment, but that segment has text too, so the flag is
    // tested only after the segment has been written out.
    for (bool more = true; more;) {
        more = page.ReadBody(s, 0);
        // Footnotes join the segment's text before it is checked and printed.
        page.AppendFootnotes();
        const std::string problem = MarkupProblem(page.PageText(), run);
        out += "segment" + (problem.empty() ? "" : " (" + problem + ")") + ":\n" + page.PageText() + "\n";
        // The page object is used again for the next segment, which would otherwise repeat this
        // text.
        page.PageText().clear();
        SkipLineBreaks(s);
    }
    for (const std::string& stored : target.storedPages)
        out += "stored page:\n" + stored + "\n";
    for (const TXBKoggetto* o : run.Objects()) {
        out += "object kind " + std::to_string(o->Kind());
        if (o->Kind() == tabellaHtml) {
            const auto t = o->Record().Table();
            out += " table " + std::to_string(t.Rows()) + "x" + std::to_string(t.Columns()) + " widths";
            for (std::size_t c = 0; c < t.Columns(); ++c)
                out += " " + std::to_string(t.ColumnWidth(c));
            out += " colours";
            const auto& bytes = *o->MainMemory();
            // Each colour is four bytes, lowest first, printed as a signed number: FF 00 00 00
            // gives 255 and FF FF FF FF gives -1. The bound i + 4 leaves out an incomplete group
            // at the end.
            for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
                out += " " + std::to_string(std::int32_t(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16
                                                         | std::uint32_t(bytes[i + 3]) << 24));
        } else if (o->Kind() == immagineNew) {
            const auto p = o->Record().PlacedPicture();
            const TXBKoggetto* image = doc.GetObject(immagine, p.Picture());
            // A placed picture whose index leads to no picture object is written as "none" instead
            // of being followed.
            out += " picture " + (image ? image->GetFileName() : std::string("none")) + " "
                   + std::to_string(p.NaturalWidth()) + "x" + std::to_string(p.NaturalHeight()) + " shown "
                   + std::to_string(p.Width()) + "x" + std::to_string(p.Height());
        } else if (const auto* content = o->MainMemory()) {
            out += " content " + std::string(content->begin(), content->end());
        }
        out += "\n";
    }
    return out;
}

class RtfGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(RtfGolden, ImportsAsKept)
{
    const std::string base = std::string(KQ_FIXTURES) + "/" + GetParam();
    const std::string summary = importSummary(readFile(base + ".rtf"));
    // Setting the variable to any value replaces the golden. The test then counts as skipped,
    // since nothing was compared.
    if (std::getenv("KQ_WRITE_GOLDENS")) {
        std::ofstream(base + ".golden", std::ios::binary) << summary;
        GTEST_SKIP() << "golden written";
    }
    EXPECT_EQ(summary, readFile(base + ".golden"));
}

// Each name stands for a pair in the fixtures folder, such as hand.rtf and hand.golden.
INSTANTIATE_TEST_SUITE_P(Files, RtfGolden, ::testing::Values("pandoc", "hand"));

} // namespace
} // namespace kq::test
