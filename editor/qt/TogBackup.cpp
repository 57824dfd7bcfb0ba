#include "editor/qt/TogBackup.h"

#include "editor/DocumentUndo.h"
#include "editor/qt/UndoTargets.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <QWidget>

namespace kq {

TogBackup::TogBackup(std::string caption) : TXBKbackup(std::move(caption)) {}
TogBackup::~TogBackup() = default;

TogBackup* TogBackup::Create(TXBKoggetto& object, std::string caption)
{
    TXBKset* document = object.Set();
    if (!document)
        return nullptr;
    std::unique_ptr<TogBackup> step(new TogBackup(std::move(caption)));
    step->SetDocument(document);
    if (object.Registered()) {
        std::vector<std::uint8_t> bytes;
        object.SaveToStream(bytes);
        auto copy = document->MakeObjectOfKind(object.Kind());
        copy->SetSet(document);
        copy->LoadFromStream(bytes);
        step->m_index = object.Index();
        step->m_copy = std::move(copy);
    }
    document->SetModified(true);
    return static_cast<TogBackup*>(DocumentUndo::Of(*document).List().Push(std::move(step)));
}

UndoFocus TogBackup::Restore()
{
    TXBKset* document = Document();
    if (!m_copy || !document)
        return {};
    std::unique_ptr<TXBKoggetto> copy = std::move(m_copy);
    const std::uint8_t kind = copy->Kind();
    TXBKoggetto* live = document->GetObject(kind, m_index);
    if (kind == immagine) {
        if (live)
            document->UncachePicture(*live);
        TXBKoggetto* restored = TXBKoggetto::Register(std::move(copy), m_index);
        (void)restored->GetPicture();
    } else if (kind == stileParagrafo) {
        if (!live)
            return UndoNoFocus;
        std::vector<std::uint8_t> bytes;
        copy->SaveToStream(bytes);
        live->LoadFromStream(bytes);
    } else {
        return UndoNoFocus;
    }
    // Every frame showing the document takes the picture or style anew.
    if (UndoIndexRegistry* frameSets = DocumentUndo::Of(*document).FrameSets())
        for (std::int32_t i = 0; i < frameSets->Count(); ++i)
            if (auto* fs = dynamic_cast<UndoFrameSet*>(frameSets->Get(i)))
                fs->RelayoutFrameBoxes();
    return UndoNoFocus;
}

} // namespace kq
