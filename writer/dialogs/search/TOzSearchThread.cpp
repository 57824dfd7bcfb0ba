/*
 * Finds the pages that link to one page, or the link targets of that page, without ever blocking
 * the event loop for long. Execute runs Search from a zero-delay timer and queues itself again
 * until Search returns true. Search gathers references in m_found, and Report hands them to the
 * found callback and empties the list. At the end the terminate callback runs and the object
 * deletes itself later.
 */
#include "writer/dialogs/search/TOzSearchThread.h"

#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <QElapsedTimer>
#include <QTimer>

namespace kq {

namespace {

// A slice keeps the window responsive.
constexpr int kSearchTOzSearchThreadSliceMs = 15;

} // namespace

TOzSearchThreadDaPer::TOzSearchThreadDaPer(TXBKset& document, std::int32_t page, std::function<void()> onTerminate,
                                           FoundEvent onFound, QObject* parent)
    : QObject(parent), m_document(document), m_page(page), m_onTerminate(std::move(onTerminate)),
      m_onFound(std::move(onFound))
{
    QTimer::singleShot(0, this, [this] { Execute(); });
}

TOzSearchThreadDaPer::~TOzSearchThreadDaPer() = default;

void TOzSearchThreadDaPer::Detach()
{
    m_onFound = nullptr;
    m_onTerminate = nullptr;
}

void TOzSearchThreadDaPer::Report()
{
    if (!m_found.empty() && m_onFound) {
        try {
            m_onFound(*this);
        } catch (...) {
        }
    }
    m_found.clear();
}

void TOzSearchThreadDaPer::Execute()
{
    bool done = true;
    // A page reference that no longer resolves ends the search at once, because done starts as
    // true.
    if (!m_terminated && m_document.ObjectByRef(m_page)) {
        try {
            done = Search();
        } catch (...) {
            done = true;
        }
    }
    if (!done && !m_terminated) {
        QTimer::singleShot(0, this, [this] { Execute(); });
        return;
    }
    if (!m_terminated)
        Report();
    // Moved to a local first, so the callback runs once and stays alive even if it calls Detach.
    if (auto terminate = std::move(m_onTerminate)) {
        m_onTerminate = nullptr;
        terminate();
    }
    deleteLater();
}

bool TOzSearchThreadDa::Search()
{
    QElapsedTimer clock;
    clock.start();
    const std::int32_t last = m_document.ObjectCount(testoHtml);
    for (; m_next < last; ++m_next) {
        if (Terminated())
            return true;
        // m_next is not advanced here, so the next slice starts with this same page.
        if (clock.elapsed() > kSearchTOzSearchThreadSliceMs)
            return false;
        const TXBKoggetto* page = m_document.GetObject(testoHtml, m_next);
        if (!page || page->IsFree() || !page->RefersTo(m_page))
            continue;
        m_found.push_back(page->GetRef());
        // With 12 finds, two batches of 5 go out here and Execute reports the last 2.
        if (int(m_found.size()) == kBatch)
            Report();
    }
    return true;
}

bool TOzSearchThreadPer::Search()
{
    if (const TXBKoggetto* page = m_document.ObjectByRef(m_page))
        page->CollectLinkTargets(m_found);
    return true;
}

} // namespace kq
