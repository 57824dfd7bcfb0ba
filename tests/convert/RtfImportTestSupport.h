#pragma once
// An RTF import run over a new document with a fake converter behind it.

#include "convert/TRtfImp.h"
#include "convert/TRtfPage.h"
#include "model/DocumentServices.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kq::test {

// Records what the reader hands to the converter.
struct FakeTarget : RtfImportTarget {
    std::vector<std::string> storedPages;
    int progress = 0;
    int paragraphsStarting = 0;
    RgbaImage png;  // what every PNG decodes to

    void StorePage(TRtfPage& page) override { storedPages.push_back(page.PageText()); }
    void ParagraphStarting(TRtfPage&) override { ++paragraphsStarting; }
    void ReportProgress() override { ++progress; }
    RgbaImage DecodePng(std::span<const std::uint8_t>) override { return png; }
};

inline constexpr std::string_view kHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n";

// A new document whose boxes are recorded.
inline std::shared_ptr<DocumentServices> recordingServices(std::shared_ptr<MessageBoxRecorder> boxes)
{
    auto services = std::make_shared<DocumentServices>();
    services->messages = std::move(boxes);
    return services;
}

struct RtfRun {
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    TXBKset doc {recordingServices(boxes)};
    FakeTarget target;
    std::unique_ptr<TRtfImp> run;
    std::unique_ptr<TRtfPage> page;
    bool headerRead = false;
    int segments = 0;

    explicit RtfRun(RtfImportOptions options = {})
    {
        doc.New();
        run = std::make_unique<TRtfImp>(doc, options, target);
        page = std::make_unique<TRtfPage>(*run);
    }

    // Reads a whole RTF text: the header, then every body segment into the
    // one page text.
    std::string Read(std::string_view rtf)
    {
        RtfStream s {rtf, 0};
        headerRead = run->Header().Read(s);
        if (!headerRead)
            return {};
        while (page->ReadBody(s, 0)) {
            ++segments;
            SkipLineBreaks(s);
        }
        return page->PageText();
    }

    // The header above, then body, then the closing brace.
    std::string Body(std::string_view body) { return Read(std::string(kHead) + std::string(body) + "}"); }

    // "<Z S" + the index RTF style 0 maps to + " ".
    std::string Para() const { return "<Z S" + std::to_string(run->Header().StyleRef(0)) + " "; }

    std::vector<TXBKoggetto*> Objects(int kind) const
    {
        std::vector<TXBKoggetto*> out;
        for (TXBKoggetto* o : run->Objects())
            if (o->Kind() == kind)
                out.push_back(o);
        return out;
    }
};

} // namespace kq::test
