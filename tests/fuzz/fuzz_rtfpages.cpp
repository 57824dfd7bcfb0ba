// Fuzz target of the RTF converter's pages: any bytes, read as a file split
// by the paragraph limit and at headings, and as WinHelp topics with
// hotspots and footnotes, give pages whose content is sound markup ending
// in its 0 byte; pasted as clipboard data they give a selection stream the
// selection reader accepts.
#include "convert/RtfPages.h"
#include "convert/TRtfImp.h"
#include "convert/TRtfPage.h"
#include "convert/TXBKtortf.h"
#include "editor/SelectionStream.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "tests/convert/RtfMarkupCheck.h"
#include "tests/fuzz/FuzzDocument.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

using namespace kq;

namespace {

// A stored page: markup, its 0 byte, and nothing but 0 bytes after it;
// tags closed before the next one opens.
void checkPage(const TXBKoggetto& page, const TRtfImp& run)
{
    const std::vector<std::uint8_t>* bytes = page.MainMemory();
    if (!bytes || bytes->empty())
        fuzz::fail("a page without content");
    const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    const std::size_t end = content.find('\0');
    if (end == std::string_view::npos)
        fuzz::fail("a page content without its 0 byte");
    if (content.find_first_not_of('\0', end) != std::string_view::npos)
        fuzz::fail("text after the 0 byte of a page");
    const std::string_view text = content.substr(0, end);
    if (!text.starts_with("<Z S"))
        fuzz::fail("a page not starting with a paragraph");
    bool inTag = false;
    for (char c : text) {
        if (c == '<') {
            if (inTag)
                fuzz::fail("a tag opened inside a tag");
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        }
    }
    if (inTag)
        fuzz::fail("a tag left open");
    const std::string problem = test::MarkupProblem(text, run);
    if (!problem.empty()) {
        std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
        fuzz::fail(problem.c_str());
    }
}

void importAsPages(std::string_view input, bool winHelp, bool headings)
{
    TXBKset doc;
    doc.New();
    MessageBoxRecorder boxes;
    TXBKtortf converter(boxes);
    converter.SetLinkedXBKset(&doc);
    converter.WinHelpMode = winHelp;
    converter.SplitByHeadings = headings;
    converter.MaxParagraphsPerPage = TXBKtortf::kMinParagraphsPerPage;
    const std::int32_t before = doc.ObjectCount(testoHtml);
    {
        RtfPages pages(converter);
        TRtfImp run(doc, converter.ImportOptions(false), pages);
        TRtfPage page(run);
        RtfStream s {input, 0};
        if (!run.Header().Read(s))
            return;
        run.FindBookmarks(s.data);
        for (bool more = true; more;) {
            SkipLineBreaks(s);
            more = page.ReadBody(s, 1);
            pages.Store(page);
        }
        run.ResolvePageLinks();
        // A link to a bookmark leads to a page or, its anchor unplaced, nowhere.
        for (const TXBKoggetto* object : run.Objects()) {
            if (object->Kind() != speclink)
                continue;
            const std::int32_t target = object->Record().SpecialLink().Target();
            const TXBKoggetto* page = target == kNoRef ? nullptr : doc.ObjectByRef(target);
            if (target != kNoRef && (!page || page->Kind() != testoHtml))
                fuzz::fail("a bookmark link to no page");
        }
        pages.FlushContents(run);
        for (std::int32_t i = before; i < doc.ObjectCount(testoHtml); ++i)
            if (doc.GetObject(testoHtml, i) != run.ContentsPage())
                checkPage(*doc.GetObject(testoHtml, i), run);
    }
}

void paste(std::string_view input)
{
    TXBKset doc;
    doc.New();
    MessageBoxRecorder boxes;
    TXBKtortf converter(boxes);
    converter.SetLinkedXBKset(&doc);
    std::string stream;
    converter.ImportClipboard(input, stream, 0, false);
    try {
        (void)ParseSelectionStream(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()));
    } catch (const SelectionStreamError&) {
        fuzz::fail("a paste the selection reader refuses");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    importAsPages(input, false, false);
    importAsPages(input, true, false);
    importAsPages(input, false, true);
    paste(input);
    return 0;
}
