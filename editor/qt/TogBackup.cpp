/*
 * Keeps a private copy of a document object, made by saving it to bytes and loading them into a
 * new object of the same kind, and puts it back on undo. A picture's copy is registered at the old
 * index, while a paragraph style's bytes are loaded into the live style. For a picture, the sizes
 * of its placements are gathered when the step is made and written back after the picture. Undo
 * then lays out the frame sets showing the document again.
 */
#include "editor/qt/TogBackup.h"

#include "editor/DocumentUndo.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/UndoTargets.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <QWidget>

#include <utility>

namespace kq {

TogBackup::TogBackup(std::string caption) : TXBKbackup(std::move(caption)) {}
// Defined here, where TXBKoggetto is a complete type: the header only declares it, and destroying
// m_copy needs the full definition.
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
        // Must be set before rememberPlacedSizes runs, which searches for placements by this
        // index.
        step->m_index = object.Index();
        step->m_copy = std::move(copy);
        if (object.Kind() == immagine)
            step->rememberPlacedSizes(*document);
    }
    document->SetModified(true);
    return static_cast<TogBackup*>(DocumentUndo::Of(*document).List().Push(std::move(step)));
}

namespace {

// The placed pictures showing picture `index`: the document's own records
// and the working copies of the pages shown in its frame sets.
template <class Visit>
void forEachPlacement(TXBKset& document, std::int32_t index, Visit visit)
{
    const auto shows = [index](const TXBKoggetto* placed) {
        return placed && !placed->IsFree() && placed->Kind() == immagineNew
               && placed->Record().PlacedPicture().Picture() == index;
    };
    // Stored records are visited before the views' working copies, and rememberPlacedSizes relies
    // on that order. One placement can therefore be visited several times, with the same index.
    for (std::int32_t i = 0; i < document.ObjectCount(immagineNew); ++i)
        if (TXBKoggetto* placed = document.GetObject(immagineNew, i); shows(placed))
            visit(*placed);
    UndoIndexRegistry* frameSets = DocumentUndo::Of(document).FrameSets();
    for (std::int32_t i = 0; frameSets && i < frameSets->Count(); ++i)
        if (QWidget* frameSet = frameSets->Get(i))
            for (TMyyImage* view : frameSet->findChildren<TMyyImage*>())
                if (TXBKoggetto* placed = view->Object(); shows(placed))
                    visit(*placed);
}

} // namespace

void TogBackup::rememberPlacedSizes(TXBKset& document)
{
    forEachPlacement(document, m_index, [this](const TXBKoggetto& placed) {
        const auto fields = placed.Record().PlacedPicture();
        const PlacedSize size {placed.Index(), fields.NaturalWidth(), fields.NaturalHeight(), fields.Width(),
                               fields.Height()};
        // A shown page's working copy comes after the stored record: it holds
        // what the author did since.
        for (PlacedSize& known : m_placed)
            if (known.index == size.index) {
                // The later visit wins: a stored record 100 wide whose working copy is now 140
                // wide leaves one entry of 140.
                known = size;
                return;
            }
        m_placed.push_back(size);
    });
}

// Writes the remembered sizes to the stored record and to each working copy with the same index. A
// placement without an entry, such as one added after the step was made, keeps its sizes.
void TogBackup::restorePlacedSizes(TXBKset& document) const
{
    forEachPlacement(document, m_index, [this](TXBKoggetto& placed) {
        for (const PlacedSize& size : m_placed) {
            if (size.index != placed.Index())
                continue;
            auto fields = placed.Record().PlacedPicture();
            fields.SetNaturalWidth(size.naturalWidth);
            fields.SetNaturalHeight(size.naturalHeight);
            fields.SetWidth(size.width);
            fields.SetHeight(size.height);
            return;
        }
    });
}

UndoFocus TogBackup::Restore()
{
    TXBKset* document = Document();
    if (!m_copy || !document)
        return {};
    // The copy is used up here, so a second call finds m_copy empty and returns at the check
    // above.
    std::unique_ptr<TXBKoggetto> copy = std::move(m_copy);
    const std::uint8_t kind = copy->Kind();
    TXBKoggetto* live = document->GetObject(kind, m_index);
    if (kind == immagine) {
        // The live picture is uncached while it is still the one found at this index, before the
        // copy is registered there.
        if (live)
            document->UncachePicture(*live);
        TXBKoggetto* restored = TXBKoggetto::Register(std::move(copy), m_index);
        (void)restored->GetPicture();
        restorePlacedSizes(*document);
    } else if (kind == stileParagrafo) {
        if (!live)
            return UndoNoFocus;
        // The style is refilled in place instead of replaced, so pointers held to the live object
        // stay valid.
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
