/*
 * Snapshots an embedded object before an edit made through its view and writes the snapshot back
 * on undo. Take builds the step but marks nothing modified; Record marks the path and pushes the
 * step, so a change can be dropped between the two. Restore finds the view again through the
 * step's path, overwrites the object, then makes the view reload from it.
 */
#include "editor/qt/TimBackup.h"

#include "editor/DocumentUndo.h"
#include "editor/qt/ParentBoxLock.h"
#include "editor/qt/UndoPath.h"
#include "editor/qt/UndoTargets.h"
#include "platform/Edition.h"
#include "model/TXBKoggetto.h"

namespace kq {

TimBackup* TimBackup::Create(QWidget* view, std::string caption)
{
    return Record(Take(view, std::move(caption)));
}

TimBackup* TimBackup::Record(std::unique_ptr<TimBackup> step)
{
    if (!step)
        return nullptr;
    // The guarded pointer reads null if the view was destroyed since Take; the step is then pushed
    // without marking anything.
    if (step->m_unmarked)
        MarkPathModified(step->m_unmarked);
    TXBKset* document = step->Document();
    return static_cast<TimBackup*>(DocumentUndo::Of(*document).List().Push(std::move(step)));
}

std::unique_ptr<TimBackup> TimBackup::Take(QWidget* view, std::string caption)
{
    auto* shown = dynamic_cast<UndoObjectView*>(view);
    TXBKoggetto* object = shown ? shown->Object() : nullptr;
    if (!object)
        return nullptr;
    std::unique_ptr<TimBackup> step(new TimBackup(std::move(caption)));
    if (!RecordPath(*step, view, MarkPath::Later))
        return nullptr;
    step->m_unmarked = view;
    // The reader's step keeps only the common part: there is nothing to restore.
    if (isReaderEdition())
        return step;
    step->m_copied = true;
    shown->StoreToObject();
    step->m_record = object->Record();
    step->m_kind = object->Kind();
    if (shown->IsImageView()) {
        step->m_zoneId = shown->FocusedZoneId();
    } else {
        if (object->HasMainContent())
            step->m_content = object->ReadMainContent();
        if (const auto* aux = object->AuxContent())
            step->m_aux = *aux;
    }
    return step;
}

UndoFocus TimBackup::Restore()
{
    QWidget* view = ResolveTarget(*this).control;
    auto* shown = dynamic_cast<UndoObjectView*>(view);
    TXBKoggetto* object = shown ? shown->Object() : nullptr;
    if (!object || !m_copied)
        return {};
    ParentBoxLock lock(view);
    object->Record() = m_record;
    if (m_kind == immagineNew) {
        shown->InitFromObject();
        // The zone is looked up by its id only after the view has been set up again from the
        // restored record, as a zone pointer from before might no longer hold.
        QWidget* zone = shown->FindZone(m_zoneId);
        shown->ObjectChanged(false);
        // An id below zero means no zone was recorded, so the view itself takes the focus.
        if (m_zoneId < 0)
            return view;
        return zone;
    }
    // A lazily loaded object's shared file stays untouched: the copy goes
    // into memory in its place.
    if (m_content)
        object->SetMainContent(*m_content);
    if (m_aux)
        object->SetAuxContent(*m_aux);
    shown->UpdateFromObject();
    shown->ObjectChanged(false);
    return view;
}

} // namespace kq
