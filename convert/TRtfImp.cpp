// One RTF import run.
#include "convert/TRtfImp.h"

#include "model/TXBKset.h"
#include "model/u3UtilsNumbers.h"

namespace kq {

TRtfImp::TRtfImp(TXBKset& document, RtfImportOptions options, RtfImportTarget& target)
    : m_document(document), m_options(options), m_target(target), m_header(document),
      m_picturesBefore(document.ObjectCount(immagine))
{
}

TRtfImp::~TRtfImp()
{
    if (!m_contentsPage)
        return;
    std::vector<std::uint8_t> content;
    if (const auto* now = m_contentsPage->MainMemory())
        content = *now;
    content.push_back(0);
    m_contentsPage->SetMainContent(std::move(content));
}

TXBKoggetto* TRtfImp::AddObject(std::unique_ptr<TXBKoggetto> object, std::int32_t& position)
{
    position = std::int32_t(m_objects.size());
    TXBKoggetto* kept;
    if (m_options.clipboardMode) {
        kept = object.get();
        m_owned.push_back(std::move(object));
    } else {
        kept = TXBKoggetto::Register(std::move(object));
    }
    m_objects.push_back(kept);
    return kept;
}

namespace {

std::size_t contentHash(const TXBKoggetto& image)
{
    const std::vector<std::uint8_t>* bytes = image.MainMemory();
    if (!bytes)
        return 0;
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

} // namespace

TXBKoggetto* TRtfImp::FindEqualPicture(const TXBKoggetto& image) const
{
    for (std::int32_t i = 0; i < m_picturesBefore; ++i) {
        TXBKoggetto* candidate = m_document.GetObject(immagine, i);
        if (candidate && candidate->SameAs(image))
            return candidate;
    }
    const auto [from, to] = m_pictures.equal_range(contentHash(image));
    for (auto it = from; it != to; ++it) {
        if (it->second->SameAs(image))
            return it->second;
    }
    return nullptr;
}

TXBKoggetto* TRtfImp::RegisterPicture(std::unique_ptr<TXBKoggetto> image)
{
    const std::size_t hash = contentHash(*image);
    TXBKoggetto* kept = TXBKoggetto::Register(std::move(image));
    m_pictures.emplace(hash, kept);
    return kept;
}

std::string TRtfImp::InlineTag(const TXBKoggetto& object, std::int32_t position) const
{
    if (m_options.clipboardMode)
        return "<$FF" + IntToHexLower(std::uint32_t(position) & 0xFFFFFF, 6) + ">";
    return "<$" + IntToHexLower(std::uint32_t(object.GetRef()), 8) + ">";
}

} // namespace kq
