// The frame set's editing commands: the application's menus and dialogs act
// on the control being edited through these, never on a box directly.
#include "editor/qt/TXBKCustomFrameSet.h"

#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/ZoneClipboard.h"

namespace kq {

namespace {

// A text box: a page's or a cell's, not a table view.
TXBKbox* asTextBox(QWidget* control)
{
    // A null control gives a null box, so callers may pass m_activeControl without testing it
    // first.
    auto* box = qobject_cast<TXBKbox*>(control);
    return box && !box->IsTableView() ? box : nullptr;
}

TXBKpage* pageViewOf(const TXBKbox* box)
{
    // Null comes back for a null box and for a box whose Page() is not a TXBKpage. The find
    // helpers rely on this: once they hold a view, the box is known to be non-null too.
    return box ? dynamic_cast<TXBKpage*>(box->Page()) : nullptr;
}

// A clickable zone: a control on an image view that takes the zone's
// clipboard commands.
ZoneClipboard* asZone(QWidget* control)
{
    // An image view standing on another image view stops here, so it is not taken for a zone; Cut,
    // Copy and Paste handle it in their own later branch.
    if (!control || qobject_cast<TMyyVisual*>(control))
        return nullptr;
    auto* image = qobject_cast<TMyyVisual*>(control->parentWidget());
    if (!image || !image->IsImageView())
        return nullptr;
    return dynamic_cast<ZoneClipboard*>(control);
}

} // namespace

// --- active control and focus

TXBKbox* TXBKCustomFrameSet::ActiveBox() const
{
    // Climbs from the active control to the nearest text box and stops at this widget. Table views
    // are stepped over, so an active table view gives the box around it. If the climb finds
    // nothing, the main page's box is tried, then the pages in the control list.
    for (QWidget* w = m_activeControl; w && w != this; w = w->parentWidget())
        if (TXBKbox* box = asTextBox(w))
            return box;
    if (TXBKpage* view = MainPageView())
        if (TXBKbox* box = view->Box())
            return box;
    const TXBKundoIndiciList& controls = m_controls;
    // Walked from the end: of several pages with a box, the one last in the list is taken.
    for (std::int32_t i = controls.Count() - 1; i >= 0; --i)
        if (auto* view = qobject_cast<TXBKpage*>(controls.Get(i)))
            if (view->WorkingPage() && view->Box())
                return view->Box();
    return nullptr;
}

TXBKbox* TXBKCustomFrameSet::MainBox() const
{
    if (TXBKpage* view = MainPageView())
        if (TXBKbox* box = view->Box())
            return box;
    const TXBKundoIndiciList& controls = m_controls;
    // The page number must match m_mainPage here, whereas ActiveBox settles for a page of another
    // number.
    for (std::int32_t i = controls.Count() - 1; i >= 0; --i)
        if (auto* view = qobject_cast<TXBKpage*>(controls.Get(i)))
            if (view->WorkingPage() && view->PageNumber() == m_mainPage && view->Box())
                return view->Box();
    return nullptr;
}

QWidget* TXBKCustomFrameSet::FormActiveControl() const
{
    // This is the focus widget of the whole window, so it can lie outside the frame set.
    return m_root ? window()->focusWidget() : nullptr;
}

void TXBKCustomFrameSet::FocusActive()
{
    // While m_switching is set, neither the focus nor m_activeControl is touched.
    if (m_switching)
        return;
    // A page read, not edited, takes the keys itself: they scroll it.
    if (m_readOnly && !hasFocus() && isVisible())
        TakeFocus();
    // The fallback box is stored, not just used: SelectAll and Deselect read m_activeControl right
    // after this call and depend on it.
    if (!m_activeControl)
        m_activeControl = ActiveBox();
    QWidget* control = m_activeControl;
    if (!control)
        return;
    // A disabled control cannot be focused: it is no longer the edited one.
    if (!control->isEnabled()) {
        // With the pointer cleared, the next call chooses afresh through ActiveBox.
        m_activeControl = nullptr;
        return;
    }
    // isHidden() tells only of the control's own hidden state. The isVisible() test below also
    // fails when a parent is hidden, so a shown control may still get no focus.
    if (control->isHidden())
        control->show();
    if (control->focusPolicy() != Qt::NoFocus && control->isVisible() && !control->hasFocus() && !m_readOnly
        && !m_framesOnly)
        control->setFocus(Qt::OtherFocusReason);
}

void TXBKCustomFrameSet::TakeFocus()
{
    if (focusPolicy() != Qt::NoFocus && isVisible() && isEnabled())
        setFocus(Qt::MouseFocusReason);
}

void TXBKCustomFrameSet::DropActiveControl()
{
    // Focus is cleared only where this control holds it, so focus held elsewhere stays put.
    if (QWidget* control = m_activeControl)
        if (control->parentWidget() && control->hasFocus())
            control->clearFocus();
    m_activeControl = nullptr;
}

bool TXBKCustomFrameSet::SelectAll()
{
    // Must come first, since it can fill in an empty m_activeControl or drop a disabled one.
    FocusActive();
    TXBKbox* box = asTextBox(m_activeControl);
    if (!box)
        return false;
    box->SelectAll();
    return true;
}

bool TXBKCustomFrameSet::Deselect()
{
    FocusActive();
    TXBKbox* box = asTextBox(m_activeControl);
    if (!box)
        return false;
    box->Deselect();
    return true;
}

void TXBKCustomFrameSet::CaretToPageStart()
{
    // The active box may be a table cell. Going through the page view reaches the page's own box,
    // so the caret leaves the cell for the start of the page.
    if (TXBKpage* view = pageViewOf(ActiveBox()))
        if (TXBKbox* box = view->Box())
            box->FocusHome();
}

TXBKParaAttributes* TXBKCustomFrameSet::ParaAttributes() const
{
    // Unlike ActiveBox, this does not climb or fall back: with an image or a zone active the
    // result is null, and callers must test for it.
    TXBKbox* box = asTextBox(m_activeControl);
    return box && !m_switching ? box->GetParaAttributes() : nullptr;
}

TXBKTextAttributes* TXBKCustomFrameSet::TextAttributes() const
{
    TXBKbox* box = asTextBox(m_activeControl);
    return box && !m_switching ? box->GetTextAttributes() : nullptr;
}

// --- clipboard

void TXBKCustomFrameSet::Cut()
{
    QWidget* control = m_activeControl;
    // The order of the cases matters: text box, then zone, then view. Each earlier case returns,
    // so the code below it can count on the control being none of those kinds.
    if (TXBKbox* box = asTextBox(control)) {
        box->CutToClipboard();
        SetModified();
        return;
    }
    if (ZoneClipboard* zone = asZone(control)) {
        if (Wrapper)
            return;
        // The copy has to precede the deletion, which takes the zone off the image.
        zone->CopyToClipboard();
        zone->DeleteFromImage();
        SetModified();
        return;
    }
    auto* view = qobject_cast<TMyyVisual*>(control);
    if (!view)
        return;
    SetModified();
    if (view->IsImageView()) {
        if (Wrapper)
            return;
        // An image is cut through the text box that directly holds it: the box selects the image
        // as an object in its text, and the box's own copy command then takes that selection.
        auto* box = qobject_cast<TXBKbox*>(view->parentWidget());
        if (!box || !box->SelectEmbeddedControl(view))
            return;
        box->CopyToClipboard();
    } else {
        view->CopyToClipboard();
    }
    // Selecting the image made its box the active control.
    if (TXBKTextAttributes* attributes = TextAttributes())
        attributes->DeleteSelection();
}

void TXBKCustomFrameSet::Copy()
{
    QWidget* control = m_activeControl;
    if (TXBKbox* box = asTextBox(control)) {
        box->CopyToClipboard();
        return;
    }
    if (ZoneClipboard* zone = asZone(control)) {
        if (!Wrapper)
            zone->CopyToClipboard();
        return;
    }
    if (auto* view = qobject_cast<TMyyVisual*>(control))
        view->CopyToClipboard();
}

void TXBKCustomFrameSet::Paste()
{
    QWidget* control = m_activeControl;
    if (TXBKbox* box = asTextBox(control)) {
        // A picture paste cancelled changes nothing.
        if (box->PasteFromClipboard())
            SetModified();
        return;
    }
    // Tested after the text box case, so Wrapper blocks pasting into zones and images but not into
    // text.
    if (Wrapper)
        return;
    if (ZoneClipboard* zone = asZone(control)) {
        if (zone->PasteIntoImage())
            SetModified();
        return;
    }
    if (auto* view = qobject_cast<TMyyVisual*>(control); view && view->IsImageView())
        if (view->PasteFromClipboard())
            SetModified();
}

// --- find

namespace {

bool findFromStart(TXBKbox* box, const std::string& text)
{
    TXBKpage* view = pageViewOf(box);
    if (!view)
        return false;
    view->BeginFind();
    box->Deselect();
    return view->FindText(text);
}

} // namespace

bool TXBKCustomFrameSet::FindInPage(const std::string& text)
{
    return findFromStart(ActiveBox(), text);
}

bool TXBKCustomFrameSet::FindInMainPage(const std::string& text)
{
    return findFromStart(MainBox(), text);
}

namespace {

// The page's search walk, set to go on from the end of the box's selection.
TXBKpage* findFromSelection(TXBKbox* box)
{
    TXBKpage* view = pageViewOf(box);
    if (!view)
        return nullptr;
    view->BeginFind();
    // The end of the selection is read before Deselect below. With characters 5 to 9 of paragraph
    // 2 selected, the search goes on from paragraph 2, character 9, and so does not find the same
    // word again.
    const auto [paragraph, character] = box->SelEndIndex();
    TXBKPos at;
    at.paragraph = paragraph;
    at.character = character;
    view->SetStartPosition(box, at, at);
    box->Deselect();
    return view;
}

} // namespace

bool TXBKCustomFrameSet::FindNext(const std::string& text)
{
    if (text.empty())
        return false;
    TXBKpage* view = findFromSelection(ActiveBox());
    return view && view->FindText(text);
}

std::int32_t TXBKCustomFrameSet::ReplaceAllNext(const std::string& text, const std::string& replacement)
{
    // An empty replacement counts as nothing to do, so this command cannot be used to delete text.
    if (text.empty() || replacement.empty())
        return 0;
    // Replacing starts at the end of the selection; text before that point is outside the start
    // position given to the walk.
    TXBKpage* view = findFromSelection(ActiveBox());
    return view ? view->ReplaceAllText(text, replacement) : 0;
}

} // namespace kq
