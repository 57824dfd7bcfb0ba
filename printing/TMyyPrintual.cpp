/*
 * Sizes, places and prints the objects embedded in lines of printed text. During layout
 * PrepareLayout settles an object's size, GetInlineExtent reports the room it needs, and PlaceView
 * gives it a position; Print later adds that position to the printer's origin. For pictures, the
 * object's record holds the natural and shown sizes, and layout corrects them from the picture
 * itself.
 */
#include "printing/TMyyPrintual.h"

#include "editor/qt/PicturePlaceholder.h"
#include "model/DocPaths.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/XBKpicture.h"
#include "platform/qt/MetafilePlayer.h"
#include "printing/PrintPictures.h"
#include "printing/TXBKboxP.h"
#include "printing/TXBKpageP.h"
#include "platform/Cp1252.h"

#include <QFileInfo>
#include <QPainter>

#include <filesystem>
#include <optional>

namespace kq {

namespace {

// A metafile's size is its header's; nothing needs drawing to know it.
QSize printedSize(const Picture& picture)
{
    return picture.isMetafile() ? QSize(picture.width(), picture.height()) : PrintImageOf(picture).size();
}

} // namespace

std::int32_t InlinePrintual::InlineIndex() const
{
    return PrintedObject ? PrintedObject->PrintIndex() : -1;
}

// The object itself is asked, with the printer's picture scales, so that the line reserves room at
// the printed size. Without an object or a printer the extent is the default one.
InlineExtent InlinePrintual::GetInlineExtent(bool) const
{
    if (!PrintedObject || !m_printer)
        return {};
    const ViewExtent e = PrintedObject->GetPrintExtent(m_printer->HorzPictureScale, m_printer->VertPictureScale);
    return {e.width, e.height};
}

std::uint8_t InlinePrintual::GetVAlign() const
{
    return PrintedObject ? PrintedObject->GetVAlign() : kVAlignBottom;
}

// Clearing Placed makes NeedsPlacing answer true until PlaceView has run again.
void InlinePrintual::ParkView(std::int32_t x)
{
    Placed = false;
    m_self.SetLeft(x);
}

void InlinePrintual::PlaceView(ParagraphHost& box, std::int32_t x, std::int32_t top)
{
    // A host that is not a TXBKboxP leaves the parent as it was.
    if (auto* parent = dynamic_cast<TXBKboxP*>(&box))
        m_self.ParentPrintual = parent;
    m_self.SetLeft(x);
    m_self.SetTop(top);
    Placed = true;
}

TMyyPrintual::TMyyPrintual(TXBKpageP* printer, QObject* owner) : TPrintual(owner), InlinePrintual(*this, printer)
{
    Width = Height = 105;
}

// Setting the same object again does nothing, so ObjectChanged runs on a real change, a change to
// null included.
void TMyyPrintual::SetObject(TXBKoggetto* object)
{
    if (object == PrintedObject)
        return;
    PrintedObject = object;
    ObjectChanged();
}

void TMyyPrintual::PrepareLayout(ParagraphHost& box, std::int32_t availableWidth)
{
    // Prepare runs while there is no parent yet, normally on the first layout. For a picture
    // Prepare is UpdateSize(0), so its size is worked out twice on that pass.
    if (!ParentPrintual) {
        if (auto* parent = dynamic_cast<TXBKboxP*>(&box))
            ParentPrintual = parent;
        Prepare();
    }
    UpdateSize(availableWidth);
}

bool TMyyImageP::IsOpaque() const
{
    TXBKoggetto* picture = PrintedObject ? PrintedObject->GetImageObject() : nullptr;
    return picture ? picture->PictureOpaque() : true;
}

void TMyyImageP::ObjectChanged()
{
    if (PrintedObject)
        Prepare();
}

// Refreshes the sizes in the object's record and takes Width and Height from them. A picture
// object is compared by natural size, an own picture sets the shown size each time, and with
// neither the recorded size stands.
void TMyyImageP::UpdateSize(std::int32_t)
{
    if (!PrintedObject)
        return;
    // Room in the line for a picture kept outside the document.
    if (!PrintedObject->GetImageObject())
        LoadExternalFile();
    auto fields = PrintedObject->Record().PlacedPicture();
    if (TXBKoggetto* pictureObject = PrintedObject->GetImageObject()) {
        if (auto picture = pictureObject->GetPicture(); picture && !picture->Empty()) {
            const QSize image = printedSize(picture->Graphic());
            // On a mismatch the recorded shown size belongs to other image dimensions, so both
            // sizes are reset. With 200 by 100 recorded and found, a shown size of 100 by 50
            // stays; if the image is now 300 by 100, it is shown at 300 by 100.
            if (fields.NaturalWidth() != image.width() || fields.NaturalHeight() != image.height()) {
                fields.SetNaturalWidth(std::int16_t(image.width()));
                fields.SetNaturalHeight(std::int16_t(image.height()));
                fields.SetWidth(std::int16_t(image.width()));
                fields.SetHeight(std::int16_t(image.height()));
            }
        }
    } else if (const auto& own = PrintedObject->OwnPicture(); own && !own->Empty()) {
        const QSize image = printedSize(own->Graphic());
        fields.SetWidth(std::int16_t(image.width()));
        fields.SetHeight(std::int16_t(image.height()));
    }
    Width = fields.Width();
    Height = fields.Height();
}

// Gives the object an own picture read from its externalfile attribute. It returns at once if
// there already is one or if the record refers to a picture, so a loaded file is not read again; a
// failed attempt stores nothing and is repeated on the next call.
void TMyyImageP::LoadExternalFile()
{
    auto fields = PrintedObject->Record().PlacedPicture();
    if (PrintedObject->OwnPicture() || fields.Picture() != -1)
        return;
    const std::optional<std::string> stored = PrintedObject->GetHtmlAttrEx("externalfile");
    if (!stored || stored->empty())
        return;
    std::filesystem::path folder;
    if (TXBKset* set = PrintedObject->Set())
        folder = set->XBKFileName().parent_path();
    const std::string path = cp1252ToUtf8(*stored);
    const std::filesystem::path file = ResolveDocumentPath(path, folder);
    // The overload with an error code does not throw for a missing or unreachable file, so the
    // method ends here quietly.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return;
    auto picture = std::make_shared<TXBKpicture>();
    picture->SetImageNameL(file.string());
    if (picture->Empty())
        return;
    // Equal natural and shown sizes make the picture print at the printer's plain picture scale.
    fields.SetNaturalWidth(std::int16_t(picture->Width()));
    fields.SetNaturalHeight(std::int16_t(picture->Height()));
    fields.SetWidth(std::int16_t(picture->Width()));
    fields.SetHeight(std::int16_t(picture->Height()));
    PrintedObject->SetOwnPicture(std::move(picture));
}

void TMyyImageP::Print()
{
    if (!PrintedObject || !m_printer)
        return;
    // A picture kept outside the document prints from its file.
    if (!PrintedObject->GetImageObject())
        LoadExternalFile();
    // Taken after the load, which may just have written the sizes.
    auto fields = PrintedObject->Record().PlacedPicture();
    // Shared ownership keeps the picture alive until printing is done.
    std::shared_ptr<const TXBKpicture> picture;
    if (TXBKoggetto* pictureObject = PrintedObject->GetImageObject())
        picture = pictureObject->GetPicture();
    else
        picture = PrintedObject->OwnPicture();
    // A picture over budget may be empty because it was not decoded; it goes on to get its
    // placeholder.
    if (!picture || (picture->Empty() && !picture->OverBudget()))
        return;
    const auto scale = PlacedPictureScale(QSize(fields.NaturalWidth(), fields.NaturalHeight()),
                                          QSize(fields.Width(), fields.Height()), m_printer->HorzPictureScale,
                                          m_printer->VertPictureScale);
    if (!scale)
        return;
    const QPoint at(m_printer->OriginX() + AbsoluteX(), m_printer->OriginY() + AbsoluteY());
    if (picture->OverBudget()) {
        // Not decoded: the paper shows what the screen shows.
        const QSize size = PrintedBitmapSize(m_printer->Context(), QSize(picture->Width(), picture->Height()), *scale);
        PaintPicturePlaceholder(m_printer->Painter(), QRect(at, size), PlaceholderName(PrintedObject->GetImageObject()),
                                *picture);
        return;
    }
    if (picture->Graphic().isMetafile()) {
        // Played straight onto the sheet at the printer's resolution.
        const QSize size(int(std::int64_t(fields.NaturalWidth()) * scale->x / 100),
                         int(std::int64_t(fields.NaturalHeight()) * scale->y / 100));
        DrawMetafile(m_printer->Painter(), QRectF(at, size), picture->Graphic().encoded());
        return;
    }
    const QImage image = PrintImageOf(picture->Graphic());
    if (image.isNull())
        return;
    // Transparency comes out white; opaque pictures print as they are.
    PrintGraphicOnWhite(m_printer->Context(), m_printer->Painter(), at, image, *scale);
}

} // namespace kq
