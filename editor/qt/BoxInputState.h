#pragma once
// What a text box remembers between one input event and the next: the
// press, the selection being made, a pending or running drag of the
// selection, the hint shown and the word the spelling menu acts on.

#include "editor/TXBKPos.h"

#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <string>

namespace kq {

class TXBKbox;

struct BoxInputState {
    QPoint pressPoint;
    TXBKPos pressPos;
    // The fixed end of a selection that Shift and the arrows extend.
    TXBKPos anchor;
    bool dragPending = false;
    bool dragging = false;
    // An object view asked for a drag that starts once the pointer leaves
    // the threshold around the drag start (a screen point).
    bool dragArmed = false;
    QPoint dragStartScreen;
    bool doubleClick = false;
    // Set by the first press: a release without one is not ours.
    bool pressed = false;
    // Kind of the paragraph a selection started in: 0 body, 1 header, 2 footer.
    std::uint8_t startKind = 0;
    Qt::MouseButton dragButton = Qt::NoButton;
    Qt::KeyboardModifiers dragModifiers;
    // The link whose description the hint shows; -1 none.
    std::int32_t hintLink = -1;
    bool hintShown = false;
    TXBKPos dropPos;
    QPointer<TXBKbox> dragSource;
    QPointer<TXBKbox> lastTarget;
    bool inDragOver = false;
    QPoint releaseScreen;
    // The misspelt word the spelling menu was built for.
    std::string spellWord;
    std::int32_t spellParagraph = -1;
    std::int32_t spellFrom = 0;
    std::int32_t spellTo = 0;
};

} // namespace kq
