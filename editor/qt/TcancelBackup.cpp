/*
 * Undoes a deletion by saving both the objects in the deleted range and the markup of the
 * paragraphs it touches. Create must run while the selection and the object views still exist,
 * since it reads both. Restore first rebuilds the missing objects under their old indices, then
 * replaces the paragraphs the deletion left with the saved ones, and last sets the caret or
 * selection. The saved data is dropped after the first Restore.
 */
#include "editor/qt/TcancelBackup.h"

#include "editor/DocumentUndo.h"
#include "editor/Markup.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/UndoBoxText.h"
#include "editor/qt/UndoPath.h"
#include "editor/qt/UndoTargets.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <algorithm>

namespace kq {

TcancelBackup* TcancelBackup::Create(TXBKbox& box, std::string caption)
{
    std::unique_ptr<TcancelBackup> step(new TcancelBackup(std::move(caption)));
    if (!RecordPath(*step, &box))
        return nullptr;
    const Paragraphs& paragraphs = box.ParagraphList();
    const auto count = std::int32_t(paragraphs.size());
    TXBKPos a = UndoPosition(box.SelStartIndex());
    TXBKPos b = UndoPosition(box.SelEndIndex());
    if (b.Before(a))
        std::swap(a, b);
    // An empty box or a start past the last paragraph leaves nothing to record, so the step is
    // dropped without reaching the undo list.
    if (count == 0 || a.paragraph >= count)
        return nullptr;
    b.paragraph = std::min(b.paragraph, count - 1);
    step->m_start = a;
    step->m_end = b;
    // The deletion keeps a table paragraph it ends at whole, beside what is
    // left of the first one.
    if (b.paragraph > a.paragraph && b.character == 0 && a.character > 0 &&
        paragraphs[size_t(b.paragraph)]->IsTableParagraph())
        step->m_remaining = 2;

    // Where the range ends within its first paragraph. For the text "abcdef", a deletion from 2 to
    // 4 inside it gives 4, while one that runs on into the next paragraph gives 6, the full
    // length.
    const auto firstEnd = [&](std::int32_t p) {
        return a.paragraph == b.paragraph ? b.character : std::int32_t(paragraphs[size_t(p)]->text.size());
    };
    std::vector<std::int32_t> refs;
    // Only objects inside the range are collected: the tail of the first paragraph, the head of
    // the last and the whole of those between, where -1 as the end stands for no limit.
    for (std::int32_t p = a.paragraph; p <= b.paragraph; ++p) {
        const TXBKparag& para = *paragraphs[size_t(p)];
        if (p == a.paragraph)
            para.CollectObjectRefs(refs, a.character, firstEnd(p));
        else if (p == b.paragraph)
            para.CollectObjectRefs(refs, 0, b.character);
        else
            para.CollectObjectRefs(refs, 0, -1);
    }
    // An index that no longer leads to a view with an object is passed over, and Restore will not
    // bring it back.
    for (std::int32_t index : refs) {
        EmbeddedObject* shown = box.GetUndoIndexObject(index);
        TXBKoggetto* object = shown ? shown->Object() : nullptr;
        if (!object)
            continue;
        SavedObject saved;
        saved.index = index;
        saved.kind = object->Kind();
        // What lives only in the view (an image's zones) goes into the saved object.
        object->UpdateFromView();
        object->SaveToStream(saved.stream);
        if (MarkupTable* table = shown->TableView()) {
            WriteCellBlock(saved.cells, *table);
            // Steps recorded in the cells find them again once they are back.
            if (auto* view = dynamic_cast<TMyyTable*>(table))
                view->WriteCellIndices(saved.cellIndices);
        }
        step->m_objects.push_back(std::move(saved));
    }
    // WriteMarkup takes the end of the range before its start, the reverse of CollectObjectRefs
    // above. Paragraphs strictly between the ends are stored whole, in another mode.
    for (std::int32_t p = a.paragraph; p <= b.paragraph; ++p) {
        const TXBKparag& para = *paragraphs[size_t(p)];
        if (p == a.paragraph)
            para.WriteMarkup(step->m_markup, TMarkupMode::mmDeletionBackup, firstEnd(p), a.character);
        else if (p == b.paragraph)
            para.WriteMarkup(step->m_markup, TMarkupMode::mmDeletionBackup, b.character, 0);
        else
            para.WriteMarkupAll(step->m_markup, TMarkupMode::mmStore);
    }
    step->m_markup.push_back('\0');
    TXBKset* document = step->Document();
    return static_cast<TcancelBackup*>(DocumentUndo::Of(*document).List().Push(std::move(step)));
}

UndoFocus TcancelBackup::Restore()
{
    // Whatever happens, the step restores once.
    struct Forget {
        TcancelBackup& step;
        // Runs on every way out of Restore, the early return and an exception included.
        ~Forget()
        {
            step.m_objects.clear();
            step.m_markup.clear();
        }
    } forget {*this};

    const ResolvedTarget target = ResolveTarget(*this);
    auto* box = qobject_cast<TXBKbox*>(target.control);
    // Create ends the markup with a NUL, so it is empty only once a restore has cleared it; a
    // second call stops here.
    if (!box || m_markup.empty())
        return {};
    HostUpdateLock lock(*box);
    box->Deselect();

    // The objects first: when one cannot come back, the text stays as it is.
    for (SavedObject& saved : m_objects) {
        EmbeddedObject* live = box->GetUndoIndexObject(saved.index);
        if (live && live->Object())
            continue; // the view is still there: its object stays
        if (!target.page || !Document())
            continue;
        // The object is loaded before its view is made, and the view takes the saved index because
        // the markup read further down names the object by it.
        std::unique_ptr<TXBKoggetto> object = Document()->MakeObjectOfKind(saved.kind);
        object->SetSet(Document());
        object->LoadFromStream(saved.stream);
        EmbeddedObject* shown = target.page->RestoreObjectView(*box, std::move(object), saved.index);
        MarkupTable* table = shown ? shown->TableView() : nullptr;
        if (table && !saved.cells.empty()) {
            MarkupStream cells(saved.cells);
            if (cells.EnterTable(table)) {
                table->ReadCellBlock(cells, MarkupRemap {});
                cells.LeaveTable();
            }
            // The cell indices are read after the cell block, so that they go to the cells it
            // brought back.
            if (auto* view = dynamic_cast<TMyyTable*>(table); view && !saved.cellIndices.empty()) {
                std::size_t pos = 0;
                view->ReadCellIndices(saved.cellIndices, pos);
            }
        }
    }

    // Takes out what the deletion left, then puts back the full range. A deletion from paragraph 2
    // to 5 normally leaves one merged paragraph, so one is taken and four are inserted.
    const TakenSpan span = TakeParagraphs(*box, m_start.paragraph, m_remaining, nullptr);
    MarkupStream stream(m_markup);
    const std::int32_t count = m_end.paragraph - m_start.paragraph + 1;
    const std::int32_t at = std::min(m_start.paragraph, std::int32_t(box->ParagraphList().size()));
    const std::int32_t inserted = InsertSavedParagraphs(*box, at, count, stream, false, nullptr);
    if (inserted > 0)
        box->RelayoutRange(at, at + inserted - 1, true, span.oldEnd, span.top);

    const Paragraphs& paragraphs = box->ParagraphList();
    // Undoing the deletion of a single character or a single paragraph break leaves only a caret
    // at the start; anything longer comes back selected. With a restored paragraph 1 of five
    // characters, a range from (1, 5) to (2, 0) counts as one break. The length is read after the
    // insertion, because before it the paragraph still had its merged text.
    const bool oneChar = m_start.paragraph == m_end.paragraph && m_end.character == m_start.character + 1;
    const bool oneBreak = m_end.paragraph == m_start.paragraph + 1 && m_end.character == 0 &&
                          size_t(m_start.paragraph) < paragraphs.size() &&
                          m_start.character == std::int32_t(paragraphs[size_t(m_start.paragraph)]->text.size());
    if (oneChar || oneBreak) {
        box->SetSelection(m_start, m_start);
    } else {
        box->SetSelection(m_start, m_end);
        box->RestoreCaret();
    }
    box->UpdateSelectionState();
    return box;
}

} // namespace kq
