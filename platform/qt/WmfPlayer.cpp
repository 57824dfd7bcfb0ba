// Windows metafiles: 16-bit records of size (in words), function and parameters.
#include "platform/qt/MetafileCanvas.h"
#include "platform/qt/MetafileDib.h"
#include "platform/qt/MetafilePlayer.h"

#include "platform/Cp1252.h"
#include "platform/RecordView.h"

#include <algorithm>
#include <string>

namespace kq {

namespace {

// A file whose first 32-bit word equals this starts with a 22-byte preamble holding the frame
// rectangle; the ordinary header follows it.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderWords = 9;
// Bytes before a record's parameters: a 4-byte size, then a 2-byte function. Word 0 of the
// parameters is therefore byte 6 of the record.
constexpr std::size_t kParams = 6;
constexpr std::uint16_t kWmfPalColours = 1;
const QSize kWmfMostPattern(256, 256);

// Parameters of one record, counted in 16-bit words after its function.
class Params {
public:
    // The span starts at the record's size field, not at its parameters, so byte offsets taken by
    // from() and pointsAt() count from the start of the record.
    explicit Params(std::span<const std::uint8_t> record) : m_v(record) {}
    std::size_t size() const { return m_v.size(); }
    const ConstRecordView& view() const { return m_v; }
    double s(std::size_t word) const { return m_v.i16(kParams + 2 * word); }
    std::uint16_t u(std::size_t word) const { return m_v.u16(kParams + 2 * word); }
    std::uint32_t u32(std::size_t word) const { return m_v.u32(kParams + 2 * word); }
    // Points among the parameters are stored y first, whereas the point lists read by pointsAt()
    // have x first.
    QPointF yx(std::size_t word) const { return QPointF(s(word + 1), s(word)); }
    // Rectangles are stored bottom, right, top, left.
    QRectF rect(std::size_t word) const { return QRectF(QPointF(s(word + 3), s(word + 2)), QPointF(s(word + 1), s(word))); }
    // Takes a byte offset, unlike the word accessors. An offset past the end gives an empty span
    // instead of throwing, so callers can treat missing data as zero bytes.
    std::span<const std::uint8_t> from(std::size_t byte) const
    {
        return byte <= m_v.size() ? m_v.bytes().subspan(byte) : std::span<const std::uint8_t>();
    }

private:
    ConstRecordView m_v;
};

std::vector<QPointF> pointsAt(const Params& p, std::size_t byte, std::size_t count)
{
    // Dividing the remaining bytes keeps the test free of overflow, and it comes before the
    // reserve so that a false count allocates nothing. With 20 bytes and byte = 8, 12 remain: 3
    // points pass, 4 throw.
    if (byte > p.size() || count > (p.size() - byte) / 4)
        throw RecordRangeError(byte, count * 4, p.size());
    std::vector<QPointF> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        points.emplace_back(p.view().i16(byte + 4 * i), p.view().i16(byte + 4 * i + 2));
    return points;
}

QString ansiText(std::span<const std::uint8_t> bytes)
{
    return QString::fromStdU16String(cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

// Turns records into canvas calls while keeping the table of objects that the file refers to by
// slot number. The canvas is held by reference and has to outlive the player.
class WmfPlayer {
public:
    WmfPlayer(MetafileCanvas& canvas, std::size_t capacity) : m_canvas(canvas), m_capacity(capacity) {}

    void play(std::uint16_t function, const Params& p);

private:
    void create(MetaObject object);
    void dib(const Params& p, std::size_t at, const QRectF& dest, QRectF source, std::uint32_t rop);

    MetafileCanvas& m_canvas;
    std::size_t m_capacity;
    // The index is the number by which later records select or delete an object; an empty optional
    // is a free slot. The table grows on demand, up to m_capacity.
    std::vector<std::optional<MetaObject>> m_objects;
    // No slot below this one is free, so the search in create() can start here.
    std::size_t m_firstFree = 0;
};

// Takes the lowest free slot, because the file never states the number and counts on this order.
// With slots 0 to 2 taken and 1 deleted, the next object goes to 1 and the one after it to 3.
void WmfPlayer::create(MetaObject object)
{
    std::size_t slot = m_firstFree;
    while (slot < m_objects.size() && m_objects[slot])
        ++slot;
    if (slot >= m_capacity)
        return;   // a full table: the object is lost, as on the original platform
    if (slot == m_objects.size())
        m_objects.emplace_back();
    m_objects[slot] = std::move(object);
    m_firstFree = slot + 1;
}

// `at` is the byte in the record where the packed bitmap begins. When it can't be split into
// header and pixels, nothing is drawn.
void WmfPlayer::dib(const Params& p, std::size_t at, const QRectF& dest, QRectF source, std::uint32_t rop)
{
    std::span<const std::uint8_t> info;
    std::span<const std::uint8_t> bits;
    if (!SplitPackedDib(p.from(at), info, bits))
        return;
    m_canvas.bitmap(dest, info, bits, source, rop);
}

// Carries out one record: settings go straight into the canvas state, drawing goes to the canvas,
// and objects go through the slot table. A read beyond the record throws RecordRangeError, which
// PlayWindowsMetafile catches to go on with the next record.
void WmfPlayer::play(std::uint16_t function, const Params& p)
{
    MetaState& s = m_canvas.state();
    switch (function) {
    case 0x0103: s.mapMode = p.s(0); break;
    case 0x0102: s.opaqueBack = p.u(0) == 2; break;
    case 0x0106: s.fillRule = p.u(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
    case 0x0104: s.rop2 = p.u(0); break;
    case 0x0107: s.stretchMode = p.u(0); break;
    case 0x012E: s.textAlign = p.u(0); break;
    case 0x0209: s.textColour = MetaColour(p.u32(0)); break;
    case 0x0201: s.backColour = MetaColour(p.u32(0)); break;
    case 0x020B: s.windowOrg = p.yx(0); m_canvas.changedMapping(); break;
    case 0x020C:
        s.windowExt = QSizeF(p.s(1), p.s(0));
        s.windowExtSet = true;
        m_canvas.changedMapping();
        break;
    case 0x020F: s.windowOrg += p.yx(0); m_canvas.changedMapping(); break;
    case 0x0410:
        // Words are y divisor, y factor, x divisor, x factor. A zero divisor leaves the extent
        // alone; a width of 1000 with factor 1 and divisor 2 becomes 500.
        if (p.s(0) != 0 && p.s(2) != 0) {
            s.windowExt = QSizeF(s.windowExt.width() * p.s(3) / p.s(2), s.windowExt.height() * p.s(1) / p.s(0));
            m_canvas.changedMapping();
        }
        break;
    case 0x020D: s.viewportOrg = p.yx(0); break;
    case 0x020E: s.viewportExt = QSizeF(p.s(1), p.s(0)); break;
    case 0x0214: m_canvas.moveTo(p.yx(0)); break;
    case 0x0213: m_canvas.lineTo(p.yx(0)); break;
    case 0x0325: {
        const auto points = pointsAt(p, kParams + 2, p.u(0));
        m_canvas.polyline(points, false);
        break;
    }
    case 0x0324: m_canvas.polygon({pointsAt(p, kParams + 2, p.u(0))}); break;
    case 0x0538: {
        const std::size_t polys = p.u(0);
        std::vector<std::vector<QPointF>> all;
        // The table of point counts comes first, then the points of all polygons in one run. With
        // two polygons of 3 and 4 points, the first starts at byte 12 and the second at 24, ending
        // at 40.
        std::size_t at = kParams + 2 + 2 * polys;
        for (std::size_t i = 0; i < polys; ++i) {
            const std::size_t count = p.u(1 + i);
            all.push_back(pointsAt(p, at, count));
            at += 4 * count;
        }
        m_canvas.polygon(all);
        break;
    }
    case 0x041B: m_canvas.rectangle(p.rect(0)); break;
    case 0x0418: m_canvas.ellipse(p.rect(0)); break;
    case 0x061C: m_canvas.roundRect(p.rect(2), QSizeF(p.s(1), p.s(0))); break;
    // The parameters lie in reverse of the call: the rectangle is in words 4 to 7, and the point
    // passed last comes first in the record.
    case 0x0817: m_canvas.arc(p.rect(4), p.yx(2), p.yx(0), MetafileCanvas::ArcKind::Arc); break;
    case 0x081A: m_canvas.arc(p.rect(4), p.yx(2), p.yx(0), MetafileCanvas::ArcKind::Pie); break;
    case 0x0830: m_canvas.arc(p.rect(4), p.yx(2), p.yx(0), MetafileCanvas::ArcKind::Chord); break;
    case 0x041F: m_canvas.setPixel(p.yx(2), MetaColour(p.u32(0))); break;
    case 0x061D: m_canvas.patternFill(QRectF(p.s(5), p.s(4), p.s(3), p.s(2)), p.u32(0)); break;
    case 0x0521: {
        const std::size_t count = p.u(0);
        const std::size_t at = kParams + 2;
        // The text is padded to an even number of bytes and its position follows, y first: 5
        // characters take 6 bytes.
        const std::size_t after = at + ((count + 1) & ~std::size_t(1));
        const QPointF where(p.view().i16(after + 2), p.view().i16(after));
        m_canvas.text(where, ansiText(p.from(at).first(std::min(count, p.from(at).size()))), {}, 0, std::nullopt);
        break;
    }
    case 0x0A32: {
        const QPointF where = p.yx(0);
        const std::size_t count = p.u(2);
        const std::uint32_t options = p.u(3);
        std::size_t at = kParams + 8;
        std::optional<QRectF> rect;
        // Only with one of these option bits does a rectangle precede the text, moving it from
        // byte 14 to 22. It is stored left, top, right, bottom, so Params::rect() would not fit.
        if (options & 6) {
            rect = QRectF(QPointF(p.view().i16(at), p.view().i16(at + 2)),
                          QPointF(p.view().i16(at + 4), p.view().i16(at + 6)));
            at += 8;
        }
        // The count is cut to the bytes present, since first() must not be asked for more than the
        // span holds.
        const auto chars = p.from(at).first(std::min(count, p.from(at).size()));
        at += (count + 1) & ~std::size_t(1);
        std::vector<double> advances;
        // Advances are used only if there is one for each character; otherwise the list stays
        // empty. Testing `at` first keeps the subtraction from wrapping. For 5 characters at byte
        // 14 they start at 20, so the record needs 30 bytes.
        if (count && at <= p.size() && (p.size() - at) / 2 >= count)
            for (std::size_t i = 0; i < count; ++i)
                advances.push_back(p.view().i16(at + 2 * i));
        m_canvas.text(where, ansiText(chars), advances, options, rect);
        break;
    }
    case 0x02FA: create(MetaPen {p.u(0), p.s(1), MetaColour(p.u32(3))}); break;
    case 0x02FC: create(MetaBrush {p.u(0), MetaColour(p.u32(1)), p.u(3), {}}); break;
    case 0x02FB: {
        MetaFont f;
        f.height = p.s(0);
        f.width = std::abs(p.s(1));
        f.escapement = p.s(2);
        f.weight = p.s(4);
        const ConstRecordView& v = p.view();
        f.italic = v.u8(kParams + 10);
        f.underline = v.u8(kParams + 11);
        f.strikeOut = v.u8(kParams + 12);
        const auto face = p.from(kParams + 18);
        // The face name ends at the first zero, after 32 bytes or at the end of the record,
        // whichever comes first.
        const auto end = std::find(face.begin(), face.begin() + std::ptrdiff_t(std::min<std::size_t>(face.size(), 32)), 0);
        f.face = ansiText(face.first(std::size_t(end - face.begin())));
        create(f);
        break;
    }
    case 0x0142: {
        // This brush is stored even when no pattern can be decoded: skipping it would shift the
        // slot numbers of the objects that follow.
        MetaBrush b {3, Qt::black, 0, {}};
        std::span<const std::uint8_t> info;
        std::span<const std::uint8_t> bits;
        if (p.u(1) != kWmfPalColours && SplitPackedDib(p.from(kParams + 4), info, bits))
            b.pattern = DecodeDib(info, bits, QRect(), kWmfMostPattern);
        create(b);
        break;
    }
    // These records also take a slot, filled with a default object, so that later slot numbers
    // still match the file.
    case 0x01F9:
    case 0x00F7:
    case 0x06FF: create(MetaObject {}); break;
    case 0x012D: {
        const std::size_t slot = p.u(0);
        // A number outside the table or a freed slot leaves the current selection as it is.
        if (slot < m_objects.size() && m_objects[slot])
            m_canvas.select(*m_objects[slot]);
        break;
    }
    case 0x01F0: {
        const std::size_t slot = p.u(0);
        if (slot < m_objects.size()) {
            m_objects[slot].reset();
            // Moves the search start back so that the freed slot is the next one reused.
            m_firstFree = std::min(m_firstFree, slot);
        }
        break;
    }
    case 0x001E: m_canvas.saveState(); break;
    case 0x0127: m_canvas.restoreState(int(p.s(0))); break;
    case 0x0416: m_canvas.intersectClip(p.rect(0)); break;
    case 0x0415: m_canvas.excludeClip(p.rect(0)); break;
    case 0x012C: m_canvas.resetClip(); break;
    case 0x0220: m_canvas.offsetClip(p.yx(0)); break;
    case 0x0F43: // StretchDIBits
        if (p.u(2) != kWmfPalColours)
            dib(p, kParams + 22, QRectF(p.s(10), p.s(9), p.s(8), p.s(7)), QRectF(p.s(6), p.s(5), p.s(4), p.s(3)),
                p.u32(0));
        break;
    case 0x0B41: // DIBStretchBlt, with or without a bitmap
        // Under 40 bytes there is no bitmap, and an extra word sits before the destination, which
        // is then in words 7 to 10 instead of 6 to 9.
        if (p.size() < kParams + 22 + 12)
            m_canvas.patternFill(QRectF(p.s(10), p.s(9), p.s(8), p.s(7)), p.u32(0));
        else
            dib(p, kParams + 20, QRectF(p.s(9), p.s(8), p.s(7), p.s(6)), QRectF(p.s(5), p.s(4), p.s(3), p.s(2)),
                p.u32(0));
        break;
    case 0x0940: // DIBBitBlt
        // The same two layouts, told apart at 36 bytes. The source takes its width and height from
        // the destination, as this record has a single size.
        if (p.size() < kParams + 18 + 12)
            m_canvas.patternFill(QRectF(p.s(8), p.s(7), p.s(6), p.s(5)), p.u32(0));
        else
            dib(p, kParams + 16, QRectF(p.s(7), p.s(6), p.s(5), p.s(4)), QRectF(p.s(3), p.s(2), p.s(5), p.s(4)),
                p.u32(0));
        break;
    case 0x0D33: // SetDIBitsToDevice
        if (p.u(0) != kWmfPalColours)
            dib(p, kParams + 18, QRectF(p.s(8), p.s(7), p.s(6), p.s(5)), QRectF(p.s(4), p.s(3), p.s(6), p.s(5)),
                0x00CC0020);
        break;
    default: break;   // not drawn: skipped
    }
}

} // namespace

// Reads the optional preamble and the header, then walks the chain of records, each giving its own
// length. The canvas is made only after the header was read, so a truncated header draws nothing.
void PlayWindowsMetafile(QPainter& painter, const QRectF& target, std::span<const std::uint8_t> bytes)
{
    const ConstRecordView file(bytes);
    std::size_t at = 0;
    QRectF frame;
    try {
        if (file.u32(0) == kPlaceableKey) {
            frame = QRectF(QPointF(file.i16(6), file.i16(8)), QPointF(file.i16(10), file.i16(12)));
            at = kPlaceableSize;
        }
        // The header may declare itself longer than 9 words but is never taken as shorter. At 9
        // words the first record is at byte 18, or at 40 after a preamble.
        const std::size_t headerWords = std::max<std::size_t>(file.u16(at + 2), kHeaderWords);
        const std::size_t objects = file.u16(at + 10);
        at += headerWords * 2;
        MetafileCanvas canvas(painter, target, MetaKind::Windows, frame, 96 / 25.4);
        WmfPlayer player(canvas, objects);
        while (at + kParams <= bytes.size()) {
            // Sizes count 16-bit words; 64 bits hold the doubled value without overflow.
            const std::uint64_t size = std::uint64_t(file.u32(at)) * 2;
            const std::uint16_t function = file.u16(at + 4);
            // The minimum size also guarantees that `at` advances, so a zero size can't loop
            // forever.
            if (function == 0 || size < kParams || size > bytes.size() - at)
                break;   // the end, or a broken chain
            // Caught per record, so one short record doesn't end the picture.
            try {
                player.play(function, Params(bytes.subspan(at, std::size_t(size))));
            } catch (const RecordRangeError&) {
                // A record shorter than its contents: skipped.
            }
            at += std::size_t(size);
        }
    } catch (const RecordRangeError&) {
        // No complete header: nothing to draw.
    }
}

} // namespace kq
