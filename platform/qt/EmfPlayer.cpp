// Enhanced metafiles: 32-bit records of type, size and fields, offsets to
// bitmaps and text counted from the record's start.
#include "platform/qt/MetafileCanvas.h"
#include "platform/qt/MetafileDib.h"
#include "platform/qt/MetafilePlayer.h"

#include "platform/Cp1252.h"
#include "platform/RecordView.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kq {

namespace {

// The type and the size, four bytes each; a record's own fields therefore begin at offset 8.
constexpr std::size_t kRecordHead = 8;
// Small enough that subtracting one from a clamped edge, or one edge from another, stays within an
// int.
constexpr std::int32_t kFarEdge = 1 << 24;
// Usage value saying that the colour table holds palette indices instead of colours. Such bitmaps
// are not drawn, and a pattern brush made from one stays plain black.
constexpr std::uint32_t kPalColours = 1;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
// The size limit handed to DecodeDib for brush patterns.
const QSize kMostPattern(256, 256);

// One record seen through typed reads. Offsets count from the record's start, head included, which
// is also how the record's own offset fields count.
class Fields {
public:
    explicit Fields(std::span<const std::uint8_t> record) : m_v(record) {}
    std::size_t size() const { return m_v.size(); }
    const ConstRecordView& view() const { return m_v; }
    std::int32_t i(std::size_t at) const { return m_v.i32(at); }
    std::uint32_t u(std::size_t at) const { return m_v.u32(at); }
    QPointF point(std::size_t at) const { return QPointF(i(at), i(at + 4)); }
    QSizeF size(std::size_t at) const { return QSizeF(i(at), i(at + 4)); }
    QRectF rect(std::size_t at) const { return QRectF(point(at), point(at + 8)); }
    // A block of the record given by its offset and length fields.
    std::span<const std::uint8_t> block(std::uint64_t offset, std::uint64_t length) const
    {
        // The offset is tested first so that the subtraction cannot wrap, and nothing is added
        // that could overflow. In a record of 100 bytes, offset 90 with length 20 fails because 20
        // is more than the 10 bytes left.
        if (offset > m_v.size() || length > m_v.size() - offset)
            throw RecordRangeError(std::size_t(std::min<std::uint64_t>(offset, SIZE_MAX)), 0, m_v.size());
        return m_v.bytes().subspan(std::size_t(offset), std::size_t(length));
    }

private:
    ConstRecordView m_v;
};

// Reads count points from offset at: pairs of 16-bit values when small is set, of 32-bit values
// otherwise.
std::vector<QPointF> points(const Fields& f, std::size_t at, std::uint64_t count, bool small)
{
    const std::size_t each = small ? 4 : 8;
    // Checked before the reserve, so that a false count cannot ask for a huge allocation. A
    // 60-byte record with points from offset 28 has room for 32 / 8 = 4 large ones.
    if (at > f.size() || count > (f.size() - at) / each)
        throw RecordRangeError(at, 0, f.size());
    std::vector<QPointF> out;
    out.reserve(std::size_t(count));
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t p = at + k * each;
        out.push_back(small ? QPointF(f.view().i16(p), f.view().i16(p + 2)) : f.point(p));
    }
    return out;
}

// Poly-poly records: polygon count, total point count, the counts, the points.
std::vector<std::vector<QPointF>> polyPoints(const Fields& f, bool small)
{
    const std::uint64_t polys = f.u(24);
    const std::uint64_t total = f.u(28);
    // The size test comes first because size - 32 is unsigned and would wrap for a shorter record.
    if (f.size() < 32 || polys > (f.size() - 32) / 4)
        throw RecordRangeError(32, 0, f.size());
    // The points follow the counts directly: with three polygons they begin at 32 + 12 = 44.
    std::size_t at = 32 + std::size_t(polys) * 4;
    const std::vector<QPointF> all = points(f, at, total, small);
    std::vector<std::vector<QPointF>> out;
    std::size_t used = 0;
    for (std::size_t k = 0; k < polys; ++k) {
        const std::size_t count = f.u(32 + 4 * k);
        // A count larger than the points left ends the list; the polygons already complete are
        // kept. used never exceeds all.size(), so the subtraction cannot wrap.
        if (count > all.size() - used)
            break;
        out.emplace_back(all.begin() + std::ptrdiff_t(used), all.begin() + std::ptrdiff_t(used + count));
        used += count;
    }
    return out;
}

// Six floats in the order QTransform takes them: the 2x2 part by rows, then the translation. A
// value that is not finite or is beyond 1e9 rejects the whole matrix, so it cannot spoil the world
// transform.
std::optional<QTransform> xform(const Fields& f, std::size_t at)
{
    double v[6];
    for (int k = 0; k < 6; ++k) {
        v[k] = f.view().single(at + 4 * std::size_t(k));
        if (!std::isfinite(v[k]) || std::abs(v[k]) > 1e9)
            return std::nullopt;
    }
    return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// The rectangles of a RGNDATA block.
std::vector<QRect> regionRects(std::span<const std::uint8_t> data)
{
    // The header takes 32 bytes with the rectangle count at offset 8; each rectangle is four
    // 32-bit edges, 16 bytes.
    const ConstRecordView v(data);
    const std::uint64_t count = v.u32(8);
    const std::size_t head = 32;
    if (data.size() < head || count > (data.size() - head) / 16)
        throw RecordRangeError(head, 0, data.size());
    std::vector<QRect> rects;
    rects.reserve(std::size_t(count));
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = head + 16 * k;
        // Edges far outside any picture are brought in before the right and
        // bottom ones become inclusive.
        const auto edge = [&](std::size_t off) { return int(std::clamp<std::int32_t>(v.i32(off), -kFarEdge, kFarEdge)); };
        // The file's right and bottom edges are exclusive while QRect's corner points are
        // inclusive: left 10 and right 20 become columns 10 to 19, a width of 10.
        rects.push_back(QRect(QPoint(edge(at), edge(at + 4)), QPoint(edge(at + 8) - 1, edge(at + 12) - 1)));
    }
    return rects;
}

// Turns records into calls on the canvas. The drawing state lives in the canvas; the player adds
// only the table of created objects, so one player must see a metafile's records in order.
class EmfPlayer {
public:
    explicit EmfPlayer(MetafileCanvas& canvas) : m_canvas(canvas) {}
    // False at the end of the file.
    bool play(std::uint32_t type, const Fields& f);

private:
    void bitmap(const Fields& f, const QRectF& dest, const QRectF& source, std::uint32_t rop, std::size_t bmiAt,
                std::uint32_t usage, bool alpha = false);
    QImage pattern(const Fields& f, std::size_t bmiAt);
    const MetaObject* object(std::uint32_t index);

    MetafileCanvas& m_canvas;
    // Created pens, brushes and fonts under the index their record gave; creating one at a used
    // index replaces it.
    std::unordered_map<std::uint32_t, MetaObject> m_objects;
    // Holds the last stock object looked up, so that object() can return a pointer to it.
    MetaObject m_stock;
};

// Gives null for an index that names nothing. A returned stock object is overwritten by the next
// stock lookup, so the pointer is for immediate use.
const MetaObject* EmfPlayer::object(std::uint32_t index)
{
    // The high bit marks a stock object; other indices belong to the file's own table.
    if (index & 0x80000000u) {
        const auto stock = StockObject(index);
        if (!stock)
            return nullptr;
        m_stock = *stock;
        return &m_stock;
    }
    const auto it = m_objects.find(index);
    return it == m_objects.end() ? nullptr : &it->second;
}

// Shared by the bitmap records. bmiAt is the place of four fields in a row: offset and size of the
// bitmap header, then offset and size of the pixel bits.
void EmfPlayer::bitmap(const Fields& f, const QRectF& dest, const QRectF& source, std::uint32_t rop,
                       std::size_t bmiAt, std::uint32_t usage, bool alpha)
{
    // No bitmap header means the operation needs no source, so the destination is filled with the
    // selected brush or a fixed colour.
    const std::uint32_t bmiSize = f.u(bmiAt + 4);
    if (bmiSize == 0) {
        m_canvas.patternFill(dest, rop);
        return;
    }
    if (usage == kPalColours)
        return;
    const auto info = f.block(f.u(bmiAt), bmiSize);
    const auto bits = f.block(f.u(bmiAt + 8), f.u(bmiAt + 12));
    m_canvas.bitmap(dest, info, bits, source, rop, alpha);
}

// Reads the same four fields as bitmap() does. The empty rectangle asks for no particular part of
// the picture.
QImage EmfPlayer::pattern(const Fields& f, std::size_t bmiAt)
{
    const auto info = f.block(f.u(bmiAt), f.u(bmiAt + 4));
    const auto bits = f.block(f.u(bmiAt + 8), f.u(bmiAt + 12));
    return DecodeDib(info, bits, QRect(), kMostPattern);
}

// Fields are read at fixed offsets for each record type. Most drawing records carry a bounding box
// in bytes 8 to 23, which is not used; their contents start at 24.
bool EmfPlayer::play(std::uint32_t type, const Fields& f)
{
    MetaState& s = m_canvas.state();
    using Arc = MetafileCanvas::ArcKind;
    switch (type) {
    case 14: return false;
    // In these point records the flag given to points() chooses 16-bit values, and the canvas
    // call's last flag says whether the line starts at the current position. Types 85 to 91 repeat
    // types 2 to 8 with 16-bit points.
    case 2: m_canvas.polyBezier(points(f, 28, f.u(24), false), false); break;
    case 3: m_canvas.polygon({points(f, 28, f.u(24), false)}); break;
    case 4: m_canvas.polyline(points(f, 28, f.u(24), false), false); break;
    case 5: m_canvas.polyBezier(points(f, 28, f.u(24), false), true); break;
    case 6: m_canvas.polyline(points(f, 28, f.u(24), false), true); break;
    case 7: m_canvas.polyPolyline(polyPoints(f, false)); break;
    case 8: m_canvas.polygon(polyPoints(f, false)); break;
    // The canvas caches its transform, so each change to the window, viewport, map mode or world
    // matrix must be followed by changedMapping.
    case 9: s.windowExt = f.size(8); s.windowExtSet = true; m_canvas.changedMapping(); break;
    case 10: s.windowOrg = f.point(8); m_canvas.changedMapping(); break;
    case 11: s.viewportExt = f.size(8); m_canvas.changedMapping(); break;
    case 12: s.viewportOrg = f.point(8); m_canvas.changedMapping(); break;
    case 15: m_canvas.setPixel(f.point(8), MetaColour(f.u(16))); break;
    case 17: s.mapMode = f.i(8); m_canvas.changedMapping(); break;
    case 18: s.opaqueBack = f.u(8) == 2; break;
    case 19: s.fillRule = f.u(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
    case 20: s.rop2 = f.u(8); break;
    case 21: s.stretchMode = f.u(8); break;
    case 22: s.textAlign = f.u(8); break;
    case 24: s.textColour = MetaColour(f.u(8)); break;
    case 25: s.backColour = MetaColour(f.u(8)); break;
    case 26: m_canvas.offsetClip(f.point(8)); break;
    case 27: m_canvas.moveTo(f.point(8)); break;
    case 29: m_canvas.excludeClip(f.rect(8)); break;
    case 30: m_canvas.intersectClip(f.rect(8)); break;
    case 31:
    case 32: {
        // Scales an extent by two fractions: a width of 200 with 3 / 2 becomes 300. A zero
        // denominator leaves the extent as it was.
        const double xn = f.i(8), xd = f.i(12), yn = f.i(16), yd = f.i(20);
        if (xd == 0 || yd == 0)
            break;
        QSizeF& ext = type == 31 ? s.viewportExt : s.windowExt;
        ext = QSizeF(ext.width() * xn / xd, ext.height() * yn / yd);
        m_canvas.changedMapping();
        break;
    }
    case 33: m_canvas.saveState(); break;
    case 34: m_canvas.restoreState(f.i(8)); break;
    case 35:
        if (const auto t = xform(f, 8)) {
            s.world = *t;
            m_canvas.changedMapping();
        }
        break;
    case 36: {
        // The mode follows the 24-byte matrix. Mode 1 resets and needs no usable matrix; 2 applies
        // the new matrix before the current one, 3 after it, and 4 replaces it. QTransform
        // products apply the left factor first.
        const std::uint32_t mode = f.u(32);
        const auto t = xform(f, 8);
        if (mode == 1)
            s.world = QTransform();
        else if (t && mode == 2)
            s.world = *t * s.world;
        else if (t && mode == 3)
            s.world = s.world * *t;
        else if (t && mode == 4)
            s.world = *t;
        m_canvas.changedMapping();
        break;
    }
    case 37:
        if (const MetaObject* o = object(f.u(8)))
            m_canvas.select(*o);
        break;
    // The pen's width is a point of which only x, at 16, is read; hence the colour at 24.
    case 38: m_objects[f.u(8)] = MetaPen {f.u(12), double(f.i(16)), MetaColour(f.u(24))}; break;
    case 39: m_objects[f.u(8)] = MetaBrush {f.u(12), MetaColour(f.u(16)), f.u(20), {}}; break;
    // Selecting copies an object into the canvas state, so a pen or brush in use survives its
    // deletion here.
    case 40: m_objects.erase(f.u(8)); break;
    case 41: {
        const float start = f.view().single(20);
        const float sweep = f.view().single(24);
        m_canvas.angleArc(f.point(8), f.u(16), start, sweep);
        break;
    }
    case 42: m_canvas.ellipse(f.rect(8)); break;
    case 43: m_canvas.rectangle(f.rect(8)); break;
    case 44: m_canvas.roundRect(f.rect(8), f.size(24)); break;
    case 45: m_canvas.arc(f.rect(8), f.point(24), f.point(32), Arc::Arc); break;
    case 46: m_canvas.arc(f.rect(8), f.point(24), f.point(32), Arc::Chord); break;
    case 47: m_canvas.arc(f.rect(8), f.point(24), f.point(32), Arc::Pie); break;
    case 55: m_canvas.arc(f.rect(8), f.point(24), f.point(32), Arc::ArcTo); break;
    case 54: m_canvas.lineTo(f.point(8)); break;
    case 57: s.clockwise = f.u(8) == 2; break;
    case 59: m_canvas.beginPath(); break;
    case 60: m_canvas.endPath(); break;
    case 61: m_canvas.closeFigure(); break;
    case 62: m_canvas.fillPath(true, false); break;
    case 63: m_canvas.fillPath(true, true); break;
    case 64: m_canvas.fillPath(false, true); break;
    case 67: m_canvas.clipPath(int(f.u(8))); break;
    case 68: m_canvas.abortPath(); break;
    case 71: {
        // The region data starts at 32, after its length at 24 and the brush index at 28. An index
        // that does not name a brush draws nothing.
        const MetaObject* o = object(f.u(28));
        const auto* brush = o ? std::get_if<MetaBrush>(o) : nullptr;
        if (brush)
            m_canvas.fillRects(regionRects(f.block(32, f.u(24))), *brush);
        break;
    }
    case 74: m_canvas.fillRects(regionRects(f.block(28, f.u(24))), s.brush); break;
    case 75: {
        // No region data gives an empty list, which the canvas takes with mode 5 as removing the
        // clip.
        const std::uint32_t length = f.u(8);
        const int mode = int(f.u(12));
        m_canvas.selectClipRects(length ? regionRects(f.block(16, length)) : std::vector<QRect>(), mode);
        break;
    }
    case 76:
    case 77:
    case 114: {
        const QRectF dest(f.i(24), f.i(28), f.i(32), f.i(36));
        // Type 76 copies without scaling and has no source size, so the destination's size serves;
        // the other two types carry their own at 100.
        QRectF source(f.i(44), f.i(48), f.i(32), f.i(36));
        if (type != 76)
            source.setSize(QSizeF(f.i(100), f.i(104)));
        const std::uint32_t rop = type == 114 ? kSrcCopy : f.u(40);
        // For type 114 the field at 40 holds blend settings instead of a raster operation, and the
        // lowest bit of its top byte asks for per-pixel alpha: 0x01FF0000 sets it, 0x00FF0000 does
        // not.
        const bool alpha = type == 114 && (f.u(40) >> 24 & 1);
        bitmap(f, dest, source, rop, 84, f.u(80), alpha);
        break;
    }
    case 80: {
        // No scaling here either: one size at 40 serves for source and destination. The record
        // below has a destination size of its own at 72.
        const QRectF source(f.i(32), f.i(36), f.i(40), f.i(44));
        bitmap(f, QRectF(f.i(24), f.i(28), f.i(40), f.i(44)), source, kSrcCopy, 48, f.u(64));
        break;
    }
    case 81: {
        const QRectF source(f.i(32), f.i(36), f.i(40), f.i(44));
        bitmap(f, QRectF(f.i(24), f.i(28), f.i(72), f.i(76)), source, f.u(68), 48, f.u(64));
        break;
    }
    case 82: {
        MetaFont font;
        // The sign is kept, because the canvas takes a positive height as that of the cell and a
        // negative one as that of the em.
        font.height = f.i(12);
        font.width = std::abs(double(f.i(16)));
        font.escapement = f.i(20);
        font.weight = f.i(28);
        font.italic = f.view().u8(32);
        font.underline = f.view().u8(33);
        font.strikeOut = f.view().u8(34);
        std::u16string face;
        // The face name ends at a zero, after 32 units or at the record's end, whichever comes
        // first.
        for (std::size_t k = 0; k < 32 && 40 + 2 * k + 2 <= f.size(); ++k) {
            const char16_t c = f.view().u16(40 + 2 * k);
            if (!c)
                break;
            face += c;
        }
        font.face = QString::fromStdU16String(face);
        m_objects[f.u(8)] = font;
        break;
    }
    case 83:
    case 84: {
        const bool wide = type == 84;
        const std::uint64_t count = f.u(44);
        const std::uint32_t options = f.u(52);
        // The count is in characters, two bytes each when wide; it is held in 64 bits so that
        // doubling cannot wrap.
        const auto chars = f.block(f.u(48), count * (wide ? 2 : 1));
        QString text;
        if (wide) {
            std::u16string units;
            // Units are put together from bytes, low byte first, so the text may lie at any
            // alignment.
            for (std::size_t k = 0; k < count; ++k)
                units += char16_t(chars[2 * k] | chars[2 * k + 1] << 8);
            text = QString::fromStdU16String(units);
        } else {
            text = QString::fromStdU16String(
                cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(chars.data()), chars.size())));
        }
        std::vector<double> advances;
        const std::uint64_t dxAt = f.u(72);
        // With option 0x2000 each advance is an x and y pair of eight bytes, of which only x is
        // read.
        const std::uint64_t step = options & 0x2000 ? 8 : 4;
        // A table that is absent or does not fit leaves the advances empty, and the canvas then
        // spaces the text by the font's own widths.
        if (dxAt && dxAt <= f.size() && (f.size() - dxAt) / step >= count)
            for (std::size_t k = 0; k < count; ++k)
                advances.push_back(f.i(std::size_t(dxAt + k * step)));
        std::optional<QRectF> rect;
        // The rectangle matters only when it is to be painted (2) or clipped to (4).
        if (options & 6)
            rect = f.rect(56);
        m_canvas.text(f.point(36), text, advances, options, rect);
        break;
    }
    case 85: m_canvas.polyBezier(points(f, 28, f.u(24), true), false); break;
    case 86: m_canvas.polygon({points(f, 28, f.u(24), true)}); break;
    case 87: m_canvas.polyline(points(f, 28, f.u(24), true), false); break;
    case 88: m_canvas.polyBezier(points(f, 28, f.u(24), true), true); break;
    case 89: m_canvas.polyline(points(f, 28, f.u(24), true), true); break;
    case 90: m_canvas.polyPolyline(polyPoints(f, true)); break;
    case 91: m_canvas.polygon(polyPoints(f, true)); break;
    case 93:
    case 94: {
        // Black is what the canvas falls back to when the pattern stays null.
        MetaBrush b {3, Qt::black, 0, {}};
        if (f.u(12) != kPalColours)
            b.pattern = pattern(f, 16);
        m_objects[f.u(8)] = b;
        break;
    }
    case 95: {
        MetaPen pen {f.u(28), double(f.u(32)), MetaColour(f.u(40))};
        // A pen whose own brush is hollow draws nothing, so its line style becomes 5, the
        // invisible one, and the other bits stay: 0x10200 turns into 0x10205.
        if (f.u(36) == 1)
            pen.style = (pen.style & ~0xFu) | 5;
        m_objects[f.u(8)] = pen;
        break;
    }
    case 48:
    case 49: m_objects[f.u(8)] = MetaObject {}; break;
    default: break;   // not drawn: skipped
    }
    return true;
}

} // namespace

// Reads the header for the picture's frame and resolution, then walks the records in file order.
// Unusable data ends or thins the drawing; a RecordRangeError does not reach the caller.
void PlayEnhancedMetafile(QPainter& painter, const QRectF& target, std::span<const std::uint8_t> bytes)
{
    const ConstRecordView file(bytes);
    try {
        const std::size_t headerSize = file.u32(4);
        double pixelsPerMm = 96 / 25.4;
        // The reference device's size in pixels at 72 and in millimetres at 80, present only in
        // headers of 88 bytes or more; otherwise 96 dots per inch is assumed.
        if (headerSize >= 88 && file.i32(80) > 0 && file.i32(72) > 0)
            pixelsPerMm = double(file.i32(72)) / file.i32(80);
        const auto edge = [&](std::size_t at) { return double(file.i32(at)); };
        // The frame is in hundredths of a millimetre: with 1920 pixels over 480 mm, 4 per mm, a
        // frame 21000 wide becomes 840 pixels.
        QRectF frame(QPointF(edge(24), edge(28)) * pixelsPerMm / 100, QPointF(edge(32), edge(36)) * pixelsPerMm / 100);
        // Without a usable frame the bounds in device pixels are taken; their right and bottom
        // edges are inclusive, hence the added one.
        if (frame.width() <= 0 || frame.height() <= 0)
            frame = QRectF(QPointF(edge(8), edge(12)), QPointF(edge(16) + 1, edge(20) + 1));
        MetafileCanvas canvas(painter, target, MetaKind::Enhanced, frame, pixelsPerMm);
        EmfPlayer player(canvas);
        std::size_t at = 0;
        while (at + kRecordHead <= bytes.size()) {
            const std::uint32_t type = file.u32(at);
            const std::uint64_t size = file.u32(at + 4);
            // A size below the head would stop the walk from advancing, and one past the end would
            // read outside the file.
            if (size < kRecordHead || size % 4 || size > bytes.size() - at)
                break;   // a broken chain ends the drawing
            try {
                // The first record is the header, already read above.
                if (at > 0 && !player.play(type, Fields(bytes.subspan(at, std::size_t(size)))))
                    break;
            } catch (const RecordRangeError&) {
                // A record shorter than its contents: skipped.
            }
            // Reached after a skipped record too, since the inner catch confines the failure to
            // that record.
            at += std::size_t(size);
        }
    } catch (const RecordRangeError&) {
        // No complete header: nothing to draw.
    }
}

} // namespace kq
