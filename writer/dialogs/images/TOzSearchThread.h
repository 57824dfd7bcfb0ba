#pragma once
// Where the objects chosen for deletion are used: every live page, then every
// live prototype, asked how it refers to each object. The search runs in
// short slices from the GUI thread's event loop, so it never reads the
// document while something changes it, and stopping it is immediate: after
// Terminate no result and no end call reaches anybody.

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace kq {

class TXBKset;

class TOzSearchThread final : public QObject {
    Q_OBJECT
public:
    // The lines found for one object.
    using ResultEvent = std::function<void(const QStringList& lines)>;

    // Starts at once (from the event loop).
    TOzSearchThread(TXBKset& document, std::function<void()> onTerminate, ResultEvent onResult,
                    std::vector<std::int32_t> refs, QObject* parent);

    void Terminate();
    bool Terminated() const { return m_terminated; }
    bool Finished() const { return m_finished; }

    // The lines for one object, as the search hands them over.
    static QStringList LinesFor(const TXBKset& document, std::int32_t ref);

private:
    void Slice();
    void Finish();

    TXBKset& m_document;
    std::function<void()> m_onTerminate;
    ResultEvent m_onResult;
    std::vector<std::int32_t> m_refs;
    std::size_t m_next = 0;
    bool m_terminated = false;
    bool m_finished = false;
};

} // namespace kq
