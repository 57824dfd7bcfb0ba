#pragma once
// A frame set told to show pages without their header and footer pages, so
// a preview of a header or footer page shows that page and nothing around it.
#include <QObject>

namespace kq {

inline constexpr char kPagesAloneProperty[] = "kqPagesAlone";

inline void SetPagesAlone(QObject& frameSet, bool alone) { frameSet.setProperty(kPagesAloneProperty, alone); }
inline bool PagesAlone(const QObject& frameSet) { return frameSet.property(kPagesAloneProperty).toBool(); }

} // namespace kq
