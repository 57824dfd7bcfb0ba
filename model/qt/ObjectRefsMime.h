#pragma once
// The private drag format of object references: an object list drags the
// references of its selected items, the ordered tree takes them.

#include <QMimeData>
#include <QString>

#include <cstdint>
#include <vector>

namespace kq {

inline const QString kObjectRefsMimeType = QStringLiteral("application/x-kq-object-refs");

QMimeData* NewObjectRefsMime(const std::vector<std::int32_t>& refs);
// Empty when the data holds no references.
std::vector<std::int32_t> ObjectRefsFromMime(const QMimeData* data);

} // namespace kq
