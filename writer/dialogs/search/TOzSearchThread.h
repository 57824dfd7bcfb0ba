#pragma once
// The searches of the link diagram. They run in slices from the event loop
// on the main thread, so they never read the document while it changes;
// each reports its finds in batches through OnFound while attached, and
// frees itself when it ends or after it was asked to terminate.

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

namespace kq {

class TXBKset;

class TOzSearchThreadDaPer : public QObject {
    Q_OBJECT
public:
    using FoundEvent = std::function<void(TOzSearchThreadDaPer& sender)>;

    // Starts at once with its data set; the page is a reference into document.
    TOzSearchThreadDaPer(TXBKset& document, std::int32_t page, std::function<void()> onTerminate, FoundEvent onFound,
                         QObject* parent);
    ~TOzSearchThreadDaPer() override;

    // The references found since the last report.
    const std::vector<std::int32_t>& Found() const { return m_found; }
    void Terminate() { m_terminated = true; }
    bool Terminated() const { return m_terminated; }
    // Neither OnFound nor OnTerminate reach the window any more.
    void Detach();

protected:
    // One slice of the search; true when the search is over.
    virtual bool Search() = 0;
    void Report();

    TXBKset& m_document;
    std::int32_t m_page;
    std::vector<std::int32_t> m_found;

private:
    void Execute();

    std::function<void()> m_onTerminate;
    FoundEvent m_onFound;
    bool m_terminated = false;
};

// The pages that refer to the page, reported five at a time.
class TOzSearchThreadDa final : public TOzSearchThreadDaPer {
    Q_OBJECT
public:
    using TOzSearchThreadDaPer::TOzSearchThreadDaPer;
    static constexpr int kBatch = 5;

protected:
    bool Search() override;

private:
    std::int32_t m_next = 0;
};

// The link targets of the page, reported once.
class TOzSearchThreadPer final : public TOzSearchThreadDaPer {
    Q_OBJECT
public:
    using TOzSearchThreadDaPer::TOzSearchThreadDaPer;

protected:
    bool Search() override;
};

} // namespace kq
