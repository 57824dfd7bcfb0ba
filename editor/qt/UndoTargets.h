#pragma once
// What the undo steps ask of the controls on a step's path: the frame set
// (its document and its registry of pages), the page view (its registry of
// controls and the objects it shows) and the object views. The frame set,
// the page view and the views implement these; tests use stand-ins. The
// steps reach the controls only through them and through TXBKbox.

#include "editor/UndoIndexRegistry.h"

#include <cstdint>
#include <memory>

class QWidget;

namespace kq {

class EmbeddedObject;
class TXBKbox;
class TXBKoggetto;
class TXBKset;

class UndoFrameSet {
public:
    virtual ~UndoFrameSet() = default;
    // Index in its document's registry of frame sets, registered on first use.
    virtual std::int32_t UndoIndex() = 0;
    virtual TXBKset* LinkedXBKset() const = 0;
    virtual UndoIndexRegistry& PageRegistry() = 0;
    // Every frame's text box is laid out again (styles or pictures changed).
    virtual void RelayoutFrameBoxes() = 0;
    // The control being edited, nullptr when none.
    virtual QWidget* ActiveControl() const = 0;
};

// Whose page view it is: only the main editor's own views clear the undo
// list when they free their text; previews and print boxes never do.
enum class PageViewRole : std::uint8_t { MainEditor, Preview, Print };

class UndoPageView {
public:
    virtual ~UndoPageView() = default;
    // Index in its frame set's registry of pages, registered on first use.
    virtual std::int32_t UndoIndex() = 0;
    virtual void SetModified() = 0;
    virtual PageViewRole Role() const = 0;
    // The page's text box, the views of its objects and its table cells.
    virtual UndoIndexRegistry& ControlRegistry() = 0;
    // Frees the object whose view is registered under index, with the view.
    virtual void FreeObjectWithView(std::int32_t index) = 0;
    // Builds the view of an object coming back on the box, registered under
    // its old index; returns what the box's text shows, nullptr when no view
    // could be made (the object is dropped then).
    virtual EmbeddedObject* RestoreObjectView(TXBKbox& box, std::unique_ptr<TXBKoggetto> object,
                                              std::int32_t index) = 0;
};

class UndoObjectView {
public:
    virtual ~UndoObjectView() = default;
    // Index in its page's control registry, registered on first use.
    virtual std::int32_t UndoIndex() = 0;
    virtual TXBKoggetto* Object() const = 0;
    // The view writes its state into its object.
    virtual void StoreToObject() = 0;
    // The view takes its state from its object: whole, or only what an
    // edit of the object's contents changes.
    virtual void InitFromObject() = 0;
    virtual void UpdateFromObject() = 0;
    virtual void ObjectChanged(bool recordUndo) = 0;
    // Image views only: the identifier of the focused zone (negative when
    // none) and the zone of an identifier, searching from the last.
    virtual bool IsImageView() const { return false; }
    virtual std::int32_t FocusedZoneId() const { return -1; }
    virtual QWidget* FindZone(std::int32_t /*id*/) const { return nullptr; }
};

} // namespace kq
