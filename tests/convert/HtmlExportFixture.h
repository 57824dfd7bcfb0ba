/*
 * Ties a fresh document to one converter, so that a test can add pages and read back the HTML as a
 * string. Pages enter the document through page(), and write() or body() then runs the converter
 * on one of them. Both pass the same frame and picture lists, which are not emptied between calls.
 */
#pragma once
// A document for the HTML writer tests and the converter that writes it.

#include "ConvertTestSupport.h"
#include "convert/TXBKtoHtml.h"
#include "tests/support/TempConfig.h"
#include "model/MessageBoxRecorder.h"
#include "model/XBKheader.h"

#include <string>
#include <string_view>

namespace kq::test {

struct HtmlExport {
    HtmlExport()
    {
        conv.SetLinkedXBKset(&doc.set);
        conv.filePrefix = "book";
        conv.GeneratorAddress = "https://quorin.example/";
        // No cover page unless a test makes one: pages keep generated names.
        setHeader([](XBKheader& h) { h.coverPage = -1; });
    }

    TXBKset& set() { return doc.set; }

    TXBKoggetto* page(std::string_view markup, std::string_view title = "Pagina")
    {
        TXBKoggetto* p = addPage(doc.set, markup);
        p->SetName(title);
        p->Record().Page().SetTextVersion(2);
        // These references and the keyword slots are set to -1 because 0 is a valid index.
        p->Record().Page().SetFrameLayout(-1);
        p->Record().Page().SetNextSlide(-1);
        p->Record().Page().SetHeaderPage(-1);
        p->Record().Page().SetFooterPage(-1);
        for (std::size_t i = 0; i < PageLayout::KeywordCount; ++i)
            p->Record().Page().SetKeyword(i, -1);
        return p;
    }

    std::string write(TXBKoggetto* p, int variant = 0)
    {
        std::string html;
        conv.WritePage(p, html, &frames, &pictures, variant);
        return html;
    }

    // Only what one page's text becomes.
    std::string body(std::string_view markup)
    {
        // Each call adds another page to the document, which moves the index of any page added
        // later.
        TXBKoggetto* p = page(markup);
        HtmlWriteContext context;
        context.framePages = &frames;
        context.pictures = &pictures;
        context.page = p;
        std::string out;
        conv.WriteBody(out, kBodyText, true, context, p);
        return out;
    }

    // Reads the header into a copy, changes it and writes it back; change must take its argument
    // by reference or the edit is lost.
    void setHeader(auto change)
    {
        XBKheader h = XBKheader::read(doc.set.Header().bytes());
        change(h);
        h.write(doc.set.Header().bytes());
    }

    NewDocument doc;
    MessageBoxRecorder boxes;
    // Takes boxes in its initializer, so it has to be declared after it.
    TXBKtoHtml conv {boxes};
    ExportObjectList frames;
    ExportObjectList pictures;
};

inline std::string ref(const TXBKoggetto* o) { return refTag(o->GetRef()); }

} // namespace kq::test
