#include "editor/DocumentUndo.h"

#include "model/TXBKset.h"
#include "platform/Edition.h"

namespace kq {

DocumentUndo::DocumentUndo(TXBKset& set) : m_list(freshList(set)) {}

DocumentUndo& DocumentUndo::Of(TXBKset& set)
{
    if (auto* state = dynamic_cast<DocumentUndo*>(set.EditorState()))
        return *state;
    auto state = std::make_unique<DocumentUndo>(set);
    DocumentUndo& result = *state;
    set.SetEditorState(std::move(state));
    return result;
}

std::shared_ptr<TXBKundoList> DocumentUndo::freshList(TXBKset& set)
{
    auto list = std::make_shared<TXBKundoList>(&set);
    // The reader keeps the list's own depth; the document's setting is only stored.
    if (!isReaderEdition())
        list->SetDepth(set.UndoDeep());
    list->SetOnChanged(m_onListChanged);
    return list;
}

void DocumentUndo::DocumentCleared(TXBKset& set)
{
    // The old list's steps go now, before the objects they copied.
    std::shared_ptr<TXBKundoList> old = std::exchange(m_list, freshList(set));
    old->SetOnChanged(nullptr);
    old->Clear();
    if (m_onListChanged)
        m_onListChanged();
}

void DocumentUndo::UndoDeepChanged(int depth)
{
    if (isReaderEdition())
        return;
    m_list->SetDepth(depth);
    if (m_onListChanged)
        m_onListChanged();
}

void DocumentUndo::SetOnListChanged(std::function<void()> changed)
{
    m_onListChanged = std::move(changed);
    m_list->SetOnChanged(m_onListChanged);
}

} // namespace kq
