/*
 * Packs object references into drag data under the private format and unpacks them again.
 */
#include "model/qt/ObjectRefsMime.h"

#include "model/ObjectRefList.h"

namespace kq {

QMimeData* NewObjectRefsMime(const std::vector<std::int32_t>& refs)
{
    const std::vector<std::uint8_t> bytes = EncodeObjectRefList(refs);
    auto* data = new QMimeData;
    // The byte array copies the bytes, so the vector may go on return.
    data->setData(kObjectRefsMimeType,
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    return data;
}

std::vector<std::int32_t> ObjectRefsFromMime(const QMimeData* data)
{
    if (!data || !data->hasFormat(kObjectRefsMimeType))
        return {};
    // Kept in a variable because the span below points into it while decoding.
    const QByteArray bytes = data->data(kObjectRefsMimeType);
    return DecodeObjectRefList(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
}

} // namespace kq
