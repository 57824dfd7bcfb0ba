#pragma once
// How much drawing a metafile asks for. The bytes bound the records, not the
// pixels they touch: every record may fill the whole picture, so a few
// thousand records drawn at a large size would keep the program busy for
// minutes. The work is measured by playing the records on a device that
// only counts, and a drawing that would touch too many pixels is made
// smaller (never left blank).

#include <QSizeF>

#include <cstdint>
#include <span>

namespace kq {

// The pixels a drawing may touch, summed over all its records.
constexpr double kMaxMetafileWork = double(1 << 27);

struct MetafileWork {
    double area = 0;     // filled pixels (bounding boxes, inside the drawing)
    double stroked = 0;  // pixels of lines, text and points
    // The factor (at most 1) by which the drawing's sides must shrink so
    // that it touches no more than the budget: fills shrink with its
    // square, strokes at least with it.
    double Scale(double budget = kMaxMetafileWork) const;
};

// The work of drawing the metafile over a device area of that size.
MetafileWork MeasureMetafile(std::span<const std::uint8_t> bytes, QSizeF deviceSize);

} // namespace kq
