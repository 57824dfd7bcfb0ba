// The caret path: the selection of the edited box and, for a box inside
// tables, the place of each table in the box around it, outermost last. A
// page rebuilt from its text takes the caret back through the same cells.
#include "editor/qt/TXBKCustomFrameSet.h"

#include "editor/qt/CellTable.h"
#include "editor/qt/TXBKFrame.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"

#include <tuple>

namespace kq {

namespace {

// The inline object whose view is that widget, in the box's text.
const EmbeddedObject* objectOfView(const TXBKbox& box, const QWidget* view)
{
    for (const auto& p : box.ParagraphList())
        for (const EmbeddedObject* o : p->objects)
            if (o && o->ViewObject() == view)
                return o;
    return nullptr;
}

// The box whose text holds the view: the nearest box above it.
TXBKbox* containingBox(const QWidget* view)
{
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
        if (auto* box = qobject_cast<TXBKbox*>(w))
            return box;
    return nullptr;
}

bool isTableView(const QWidget* w)
{
    if (auto* box = qobject_cast<const TXBKbox*>(w))
        return box->IsTableView();
    return dynamic_cast<const CellTable*>(w) != nullptr;
}

// A widget that stands for an inline object (a table view or another
// object view): it appears in the text of the box above it.
bool isObjectView(const QWidget* w)
{
    if (isTableView(w))
        return true;
    if (qobject_cast<const TXBKbox*>(w))
        return false;
    const TXBKbox* box = containingBox(w);
    return box && objectOfView(*box, w);
}

void setCell(TPosListEl& el, const TXBKbox& box)
{
    el.CellRow = -1;
    el.CellColumn = -1;
    if (CellTable* table = box.OwnerTable()) {
        int row = -1, column = -1;
        if (table->FindCell(box, row, column)) {
            el.CellRow = row;
            el.CellColumn = column;
        }
    }
}

TXBKPos posAt(std::int32_t paragraph, std::int32_t character)
{
    TXBKPos pos;
    pos.paragraph = paragraph;
    pos.character = character;
    return pos;
}

} // namespace

void TXBKCustomFrameSet::SaveCaretPath(std::vector<TPosListEl>& list) const
{
    list.clear();
    QWidget* control = m_activeControl;
    if (!control || m_mainPage < 0)
        return;
    TXBKbox* box = nullptr;
    for (;;) {
        auto* asBox = qobject_cast<TXBKbox*>(control);
        if (!asBox || asBox->IsTableView()) {
            QWidget* view = control;
            while (view && view != this && !isObjectView(view))
                view = view->parentWidget();
            if (!view || view == this)
                return;
            box = containingBox(view);
            const EmbeddedObject* object = box ? objectOfView(*box, view) : nullptr;
            if (!object)
                return;
            const TXBKPos at = box->LocateObject(view, object);
            if (at.paragraph < 0)
                return;
            TPosListEl el;
            el.StartParagraph = el.EndParagraph = at.paragraph;
            el.StartChar = el.EndChar = at.character;
            if (!isTableView(view))
                el.EndChar = at.character + 1;
            setCell(el, *box);
            list.push_back(el);
        } else {
            box = asBox;
            TPosListEl el;
            std::tie(el.StartParagraph, el.StartChar) = box->SelStartIndex();
            std::tie(el.EndParagraph, el.EndChar) = box->SelEndIndex();
            setCell(el, *box);
            list.push_back(el);
        }
        if (!box->IsTableCell())
            break;
        control = box->parentWidget();
        if (!control)
            break;
    }
    const TXBKpage* rootView = m_root ? m_root->PageView() : nullptr;
    if (rootView && rootView->Box())
        return;
    auto* view = dynamic_cast<TXBKpage*>(box->Page());
    TXBKFrame* frame = view ? view->OwnerFrame() : nullptr;
    if (!frame)
        return;
    TPosListEl named;
    named.Kind = kCaretPathFrameName;
    named.FrameName = frame->Record().Name();
    if (named.FrameName.empty())
        named.FrameName = frame->Name();
    list.push_back(named);
}

void TXBKCustomFrameSet::RestoreCaretPath(std::vector<TPosListEl>& list)
{
    update();
    if (list.empty())
        return;
    TXBKFrame* frame = nullptr;
    if (m_root && m_root->PageView() && m_root->PageView()->Box()) {
        frame = m_root;
    } else if (list.back().Kind == kCaretPathFrameName) {
        frame = FindFrameByName(this, list.back().FrameName);
        list.pop_back();
    }
    TXBKbox* box = frame && frame->PageView() ? frame->PageView()->Box() : nullptr;
    while (box && !list.empty()) {
        const TPosListEl el = list.back();
        list.pop_back();
        const auto paragraphs = std::int32_t(box->ParagraphList().size());
        if (el.Kind != kCaretPathInBox || el.StartParagraph < 0 || el.EndParagraph < 0
            || el.StartParagraph >= paragraphs || el.EndParagraph >= paragraphs)
            return;
        const TXBKPos a = box->ResolvePosition(posAt(el.StartParagraph, el.StartChar));
        const TXBKPos b = box->ResolvePosition(posAt(el.EndParagraph, el.EndChar));
        if (list.empty()) {
            box->SetSelectionRange(a, b);
            SelectionChanged(box);
            box->SetSelection(a, b);
            FocusActive();
            return;
        }
        // A paragraph gone or no longer a table ends the walk quietly.
        if (!box->IsTableParagraph(el.StartParagraph))
            return;
        box->SetSelectionRange(a, b);
        const EmbeddedObject* table = box->ParagraphList()[size_t(el.StartParagraph)]->ObjectAt(0);
        auto* cells = table ? dynamic_cast<CellTable*>(table->ViewObject()) : nullptr;
        const TPosListEl& inner = list.back();
        box = cells ? cells->GetCell(inner.CellRow, inner.CellColumn) : nullptr;
    }
}

} // namespace kq
