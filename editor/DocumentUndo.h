#pragma once
// The editor's state beside one document: its undo list and the registry of
// the frame sets showing it. Made on first use; clearing the document gives
// it a fresh list at the document's depth, while the frame sets keep their
// indices.

#include "editor/TXBKundoList.h"
#include "editor/UndoIndexRegistry.h"
#include "model/DocumentEditorState.h"

#include <functional>
#include <memory>

namespace kq {

class DocumentUndo final : public DocumentEditorState {
public:
    explicit DocumentUndo(TXBKset& set);
    // The document's state, made on first use.
    static DocumentUndo& Of(TXBKset& set);

    TXBKundoList& List() { return *m_list; }
    // For work that outlives a user action (the drop-down): answers nothing
    // once the document replaced or freed its list.
    std::weak_ptr<TXBKundoList> WeakList() const { return m_list; }

    // The registry of frame sets; the program gives it before the first
    // frame set shows the document. nullptr until then.
    UndoIndexRegistry* FrameSets() const { return m_frameSets.get(); }
    void SetFrameSets(std::unique_ptr<UndoIndexRegistry> registry) { m_frameSets = std::move(registry); }

    void DocumentCleared(TXBKset& set) override;
    void UndoDeepChanged(int depth) override;

    // Told after every change of the steps, also of the lists that replace
    // this one when the document is cleared.
    void SetOnListChanged(std::function<void()> changed);

private:
    std::shared_ptr<TXBKundoList> freshList(TXBKset& set);

    // Before the list: the list is made with it.
    std::function<void()> m_onListChanged;
    std::shared_ptr<TXBKundoList> m_list;
    std::unique_ptr<UndoIndexRegistry> m_frameSets;
};

} // namespace kq
