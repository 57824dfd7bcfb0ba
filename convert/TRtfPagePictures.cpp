// Pictures of the body reader: an image object (or the document's equal
// one) and a placed image in the text.
#include "convert/RtfNumbers.h"
#include "convert/RtfPictReader.h"
#include "convert/TRtfImp.h"
#include "convert/TRtfPage.h"
#include "model/TXBKset.h"

namespace kq {

namespace {

// What stands in the text for a picture that could not be read.
constexpr std::string_view kNoPictureMark = "[i] ";

} // namespace

void TRtfPage::ReadPictGroup(RtfStream& s)
{
    const RtfPictData pict = ReadPictData(s);
    RtfImportTarget& target = m_run.Target();
    const auto stored = StoredRtfPicture(
        pict, m_run.Options().convertPicturesToGif,
        [&target](std::span<const std::uint8_t> png) { return target.DecodePng(png); },
        [&target](std::span<const std::uint8_t> metafile, int width, int height) {
            return target.DrawMetafile(metafile, width, height);
        });
    WriteFormatTag(m_pending);
    m_pending = false;
    if (!stored) {
        m_text += kNoPictureMark;
        return;
    }

    const std::string name = "Img" + std::to_string(m_run.Objects().size());
    auto image = std::make_unique<TXBKoggetto>(&m_document);
    (void)image->SetType(immagine);
    image->Clear();
    image->SetInUse();
    image->SetName(name);
    image->SetState(stored->isGif ? 0 : 1);
    auto fields = image->Record().Picture();
    fields.SetTransparency(-2);
    fields.SetMainSize(std::int32_t(stored->bytes.size()));
    fields.SetWidth(ClampToUint16(stored->width));
    fields.SetHeight(ClampToUint16(stored->height));
    image->SetMainContent(stored->bytes);
    m_document.UncachePicture(*image);

    TXBKoggetto* picture = m_run.FindEqualPicture(*image);
    if (!picture) {
        if (m_run.PicturesAdded() >= TRtfImp::kMaxNewPictures) {
            m_text += kNoPictureMark;
            return;
        }
        // Only a picture that stays takes a file name: making it unique
        // looks at every picture of the document.
        image->SetFileName(stored->fileName);
        picture = m_run.RegisterPicture(std::move(image));
    }

    std::unique_ptr<TXBKoggetto> placed = m_document.AddImmagineNew(picture);
    if (!placed) {
        m_text += kNoPictureMark;
        return;
    }
    auto p = placed->Record().PlacedPicture();
    p.SetName(name);
    p.SetPicture(picture->Index());
    p.SetNaturalWidth(ClampInt16(stored->width));
    p.SetNaturalHeight(ClampInt16(stored->height));
    p.SetWidth(ClampInt16(stored->shownWidth));
    p.SetHeight(ClampInt16(stored->shownHeight));
    p.SetByte23(0);
    p.SetPlacedMark(0);
    AppendInlineObject(std::move(placed));
}

} // namespace kq
