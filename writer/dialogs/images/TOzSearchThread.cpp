/*
 * Reports, for a list of object refs, which live pages and prototypes refer to them, without a
 * second thread. Slice works through the refs from m_next, passes the text built by LinesFor to
 * m_onResult and requeues itself until the list is used up, when Finish makes the end call.
 * Terminate clears both callbacks, and a slice still queued then returns at once.
 */
#include "writer/dialogs/images/TOzSearchThread.h"

#include "model/ObjectReferences.h"
#include "model/TXBKset.h"
#include "platform/Cp1252.h"

#include <QElapsedTimer>
#include <QTimer>

namespace kq {

namespace {

// A slice keeps the window responsive; most books end within the first one.
constexpr int kImagesTOzSearchThreadSliceMs = 40;

QString screen(const std::string& text) { return QString::fromStdU16String(cp1252ToUtf16(text)); }

QString quotedUpper(const TXBKoggetto& object)
{
    return QLatin1Char('"') + screen(object.GetName()).toUpper() + QLatin1Char('"');
}

} // namespace

TOzSearchThread::TOzSearchThread(TXBKset& document, std::function<void()> onTerminate, ResultEvent onResult,
                                 std::vector<std::int32_t> refs, QObject* parent)
    : QObject(parent), m_document(document), m_onTerminate(std::move(onTerminate)), m_onResult(std::move(onResult)),
      m_refs(std::move(refs))
{
    // Deferred so that no callback runs inside the constructor; with this as context, the timer
    // dies with the object.
    QTimer::singleShot(0, this, [this] { Slice(); });
}

void TOzSearchThread::Terminate()
{
    m_terminated = true;
    m_onResult = nullptr;
    m_onTerminate = nullptr;
    // Finished() is therefore also true after a stop, not just after a complete search.
    m_finished = true;
}

QStringList TOzSearchThread::LinesFor(const TXBKset& document, std::int32_t ref)
{
    const TXBKoggetto* object = document.ObjectByRef(ref);
    // An unknown ref gives an empty list, which Slice does not report.
    if (!object)
        return {};
    QStringList lines{QStringLiteral("+ ") + quotedUpper(*object) +
                      QStringLiteral(" è presente in/collegato da /utilizzato in:")};
    for (const int kind : {int(testoHtml), int(custom)}) {
        document.ForEachLive(kind, [&](TXBKoggetto& user) {
            const int code = user.RefersTo(ref);
            if (code == refNone)
                return;
            lines << QStringLiteral("    - ") + screen(user.GetName()) + QStringLiteral("   {") +
                         screen(std::string(ReferencePlaceText(code))) + QLatin1Char('}');
        });
    }
    // Only the heading is there, so no user was found.
    if (lines.size() == 1)
        lines = QStringList{QStringLiteral("- ") + quotedUpper(*object) + QStringLiteral(" sembra inutilizzato.")};
    return lines;
}

void TOzSearchThread::Slice()
{
    if (m_terminated)
        return;
    QElapsedTimer clock;
    clock.start();
    try {
        // Time is checked between objects only: at 15 ms each, checks at 0, 15 and 30 pass and 45
        // ends the slice after three.
        while (m_next < m_refs.size() && clock.elapsed() < kImagesTOzSearchThreadSliceMs) {
            const QStringList lines = LinesFor(m_document, m_refs[m_next++]);
            if (!lines.isEmpty() && m_onResult)
                m_onResult(lines);
            if (m_terminated)
                return;
        }
    } catch (...) {
        // A damaged object ends the search; what was found stays shown.
        m_next = m_refs.size();
    }
    if (m_next < m_refs.size())
        QTimer::singleShot(0, this, [this] { Slice(); });
    else
        Finish();
}

void TOzSearchThread::Finish()
{
    m_finished = true;
    if (auto done = std::move(m_onTerminate)) {
        // A moved-from std::function has an unspecified state, hence the explicit reset.
        m_onTerminate = nullptr;
        done();
    }
}

} // namespace kq
