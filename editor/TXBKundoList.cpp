#include "editor/TXBKundoList.h"

#include "model/TXBKset.h"

#include <exception>

namespace kq {

TXBKundoList::~TXBKundoList()
{
    Clear();
}

void TXBKundoList::Clear()
{
    // Newest first; a step freed while another goes finds the list consistent.
    while (!m_undo.empty()) {
        std::unique_ptr<TXBKbackup> step = std::move(m_undo.back());
        m_undo.pop_back();
    }
    m_grouped.clear();
    changed();
}

void TXBKundoList::SetDepth(std::int32_t n)
{
    if (n < 2)
        return;
    m_depth = n;
    if (m_undo.size() > size_t(n))
        m_undo.erase(m_undo.begin(), m_undo.begin() + std::ptrdiff_t(m_undo.size() - size_t(n)));
}

namespace {

// Steps recorded by one action, restored newest first.
class JoinedSteps final : public TXBKbackup {
public:
    JoinedSteps(std::string caption, std::vector<std::unique_ptr<TXBKbackup>> steps)
        : TXBKbackup(std::move(caption)), m_steps(std::move(steps))
    {
        SetDocument(m_steps.front()->Document());
        Path = m_steps.front()->Path;
    }

    UndoFocus Restore() override
    {
        UndoFocus focus;
        while (!m_steps.empty()) {
            std::unique_ptr<TXBKbackup> step = std::move(m_steps.back());
            m_steps.pop_back();
            focus = step->Restore();
        }
        return focus;
    }

private:
    std::vector<std::unique_ptr<TXBKbackup>> m_steps;
};

} // namespace

void TXBKundoList::CloseGroup(const std::string& caption)
{
    if (m_groupDepth == 0 || --m_groupDepth > 0 || m_grouped.empty())
        return;
    std::vector<std::unique_ptr<TXBKbackup>> steps = std::move(m_grouped);
    m_grouped.clear();
    Push(std::make_unique<JoinedSteps>(caption, std::move(steps)));
}

TXBKbackup* TXBKundoList::Push(std::unique_ptr<TXBKbackup> step)
{
    if (!step)
        return nullptr;
    if (m_groupDepth > 0) {
        m_grouped.push_back(std::move(step));
        return m_grouped.back().get();
    }
    if (m_depth != 0 && m_undo.size() > size_t(m_depth))
        m_undo.erase(m_undo.begin());
    m_undo.push_back(std::move(step));
    TXBKbackup* pushed = m_undo.back().get();
    changed();
    return pushed;
}

UndoFocus TXBKundoList::UndoOne()
{
    if (m_undo.empty())
        return {};
    // Out of the list before it runs: a restore may clear the list, or the
    // document may replace it, and the step still goes exactly once.
    std::unique_ptr<TXBKbackup> step = std::move(m_undo.back());
    m_undo.pop_back();
    TXBKset* document = m_document;
    UndoFocus focus;
    try {
        focus = step->Restore();
    } catch (const std::exception& e) {
        (document ? document->Messages() : NoDocumentMessageBoxes()).ShowError(e.what());
    }
    changed();
    return focus;
}

} // namespace kq
