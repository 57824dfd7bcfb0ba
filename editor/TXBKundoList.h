#pragma once
// The undo list of one document: its steps, oldest first, at most depth + 1
// of them. There is no redo: nothing records a step that would redo one.

#include "editor/TXBKbackup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kq {

class TXBKundoList {
public:
    static constexpr std::int32_t kDefaultDepth = 10;

    explicit TXBKundoList(TXBKset* document) : m_document(document) {}
    ~TXBKundoList();
    TXBKundoList(const TXBKundoList&) = delete;
    TXBKundoList& operator=(const TXBKundoList&) = delete;

    TXBKset* Document() const { return m_document; }

    // Set while the steps drop-down is open: undo commands are ignored then.
    bool Busy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }

    void Clear();
    // Below 2 changes nothing; otherwise the oldest steps beyond n go.
    void SetDepth(std::int32_t n);
    std::int32_t Depth() const { return m_depth; }
    // Takes the step; frees the oldest one first when the list already holds
    // more than the depth. Returns the step, now the list's.
    TXBKbackup* Push(std::unique_ptr<TXBKbackup> step);

    bool CanUndo() const { return !m_undo.empty(); }
    std::size_t Count() const { return m_undo.size(); }
    // Oldest first.
    const TXBKbackup& Step(std::size_t i) const { return *m_undo[i]; }
    // The newest step is restored and freed, also when its restore fails
    // (the document's user is told). None on an empty list.
    UndoFocus UndoOne();
    UndoFocus Undo() { return UndoOne(); }
    bool CanRedo() const { return false; }
    void Redo() {}

    // Told after every change of the steps, so the undo controls follow them.
    void SetOnChanged(std::function<void()> changed) { m_onChanged = std::move(changed); }

    // While a group is open the steps pushed are kept aside; closing the
    // outermost one puts them on the list as one step with its caption
    // (UndoStepGroup opens and closes them).
    void OpenGroup() { ++m_groupDepth; }
    void CloseGroup(const std::string& caption);

private:
    void changed() const
    {
        if (m_onChanged)
            m_onChanged();
    }

    TXBKset* m_document;
    std::function<void()> m_onChanged;
    std::vector<std::unique_ptr<TXBKbackup>> m_undo;
    std::int32_t m_depth = kDefaultDepth;
    bool m_busy = false;
    int m_groupDepth = 0;
    std::vector<std::unique_ptr<TXBKbackup>> m_grouped;
};

// One user action that records several steps (a drag that deletes and
// inserts) is undone at once.
class UndoStepGroup {
public:
    UndoStepGroup(TXBKundoList& list, std::string caption) : m_list(list), m_caption(std::move(caption))
    {
        m_list.OpenGroup();
    }
    ~UndoStepGroup() { m_list.CloseGroup(m_caption); }
    UndoStepGroup(const UndoStepGroup&) = delete;
    UndoStepGroup& operator=(const UndoStepGroup&) = delete;

private:
    TXBKundoList& m_list;
    std::string m_caption;
};

} // namespace kq
