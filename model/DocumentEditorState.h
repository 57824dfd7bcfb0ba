#pragma once
// What the editor keeps beside a document: its undo list and the registry
// of the frame sets showing it. The document owns it and tells it when it is
// cleared; the model knows nothing else of it.

namespace kq {

class TXBKset;

class DocumentEditorState {
public:
    virtual ~DocumentEditorState() = default;
    // The document is being emptied; its objects still exist.
    virtual void DocumentCleared(TXBKset& set) = 0;
    // The document's undo depth changed; the current list takes it.
    virtual void UndoDeepChanged(int depth) = 0;
};

} // namespace kq
