#pragma once
// A document shown by a frame set for the page view and frame set tests:
// the editor's page views, recorded message boxes, pages from markup.

#include "editor/qt/EditorPageViews.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/MessageBoxRecorder.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "tests/model/ModelTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <string>
#include <string_view>

namespace kq::views {

inline std::string contentOf(const TXBKoggetto& page)
{
    const std::vector<std::uint8_t> bytes = page.ReadMainContent();
    return std::string(bytes.begin(), bytes.end());
}

// A registered page with that markup (a NUL is added).
inline TXBKtesto* addPage(TXBKset& doc, std::string_view markup, std::int32_t index = -1)
{
    auto page = std::make_unique<TXBKtesto>(&doc);
    page->Clear();
    page->SetInUse();
    std::string bytes(markup);
    bytes.push_back('\0');
    page->SetMainContent(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return static_cast<TXBKtesto*>(TXBKoggetto::Register(std::move(page), index));
}

inline std::string pageMarkup(std::string_view text) { return "<Z S0 >" + std::string(text); }

// Lets posted messages and timers run for at least ms milliseconds.
inline void pump(int ms = 0)
{
    QElapsedTimer clock;
    clock.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (clock.elapsed() < ms);
    QCoreApplication::sendPostedEvents();
}

struct ShownDocument {
    explicit ShownDocument(int pages = 0)
    {
        doc.New();
        boxes = std::make_shared<MessageBoxRecorder>();
        test::changeServices(doc, [&](DocumentServices& s) {
            s.messages = boxes;
            InstallEditorPageViews(s);
        });
        for (int i = 0; i < pages; ++i)
            addPage(doc, pageMarkup("Pagina " + std::to_string(i)));
        set.resize(400, 300);
        set.SetLinkedXBKset(&doc);
    }
    ~ShownDocument() { set.SetLinkedXBKset(nullptr); }

    TXBKpage* view() { return set.MainPageView(); }
    TXBKbox* box() { return view() ? view()->Box() : nullptr; }
    int pageCount() const
    {
        int n = 0;
        doc.ForEachLive(testoHtml, [&](TXBKoggetto&) { ++n; });
        return n;
    }

    TXBKset doc;
    std::shared_ptr<MessageBoxRecorder> boxes;
    TInsiemeCornici set;
};

} // namespace kq::views
