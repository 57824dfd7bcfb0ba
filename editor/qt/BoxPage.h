#pragma once
// What a text box asks of the page view that holds it: the client area and
// scroll ranges it lays its text out in, the registry that gives controls
// their indices, and the background spell check it pauses while it changes.
// The page view implements it; tests use stand-ins.

#include "editor/qt/FrameSetEvents.h"

#include <QSize>

#include <cstddef>
#include <cstdint>
#include <optional>

class QMenu;
class QWidget;

namespace kq {

class EmbeddedObject;
class TXBKoggetto;
class TXBKtesto;

class BoxPage : public FrameSetSource {
public:
    // Size of the visible area, without scroll bars.
    virtual QSize ClientSize() const = 0;
    // Width of the page with its vertical scroll bar.
    virtual int PageWidth() const = 0;
    // Scroll ranges are the extents of the content (0: no scrolling);
    // positions are the content rows and columns at the view's top left.
    virtual int HorzRange() const = 0;
    virtual void SetHorzRange(int range) = 0;
    virtual int HorzPos() const = 0;
    virtual void SetHorzPos(int pos) = 0;
    virtual int VertRange() const = 0;
    virtual void SetVertRange(int range) = 0;
    virtual int VertPos() const = 0;
    virtual void SetVertPos(int pos) = 0;
    // The widget whose origin is the content's origin: boxes and their
    // controls are placed in it.
    virtual QWidget* View() const = 0;

    // Control registry: undo steps and markup name controls by index.
    virtual std::int32_t RegisterControl(QWidget* control) = 0;
    virtual void ClearControl(std::int32_t index) = 0;
    virtual EmbeddedObject* ObjectOfControl(std::int32_t index) = 0;
    // A table whose view waits until its text is read: the cells of its
    // cell block; nullopt for any other index.
    virtual std::optional<std::size_t> UnmadeTableCells(std::int32_t /*index*/) const { return std::nullopt; }

    // The page object whose text the box shows (its working copy), nullptr
    // when none.
    virtual TXBKtesto* WorkingPage() const { return nullptr; }

    virtual void StopSpellTimer() = 0;
    virtual void RestartSpellTimer(bool recheck) = 0;
    virtual void SetModified() = 0;
    // The page object whose text the box shows, nullptr when none: links
    // typed into the text are named through it.
    virtual TXBKoggetto* PageObject() const { return nullptr; }
    // The document page the working copy was made from, nullptr when none.
    virtual const TXBKoggetto* StoredPage() const { return nullptr; }
    // The menu a right click on a table cell of the page shows; nullptr for none.
    virtual QMenu* TablePopupMenu() const { return nullptr; }
};

} // namespace kq
