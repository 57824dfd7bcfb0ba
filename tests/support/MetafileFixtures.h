/*
 * Builds metafiles in memory, byte by byte and little-endian, so that a test knows each record a
 * reader will meet. WmfWriter and EmfWriter collect records through chained calls while keeping
 * the totals their headers need, and bytes() then puts header, records and end record together.
 * Dib24 makes the bitmap that either stretchDib takes. Coordinates, handles and object slots go in
 * as given, so a damaged picture can be written as easily as a good one.
 */
#pragma once
// Small Windows and enhanced metafiles written record by record, for the
// tests, the fuzz seeds and the benchmark.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kq::test {

using MetaBytes = std::vector<std::uint8_t>;

// Keeps the low 16 bits, low byte first: -2 becomes FE FF.
inline void put16(MetaBytes& b, int v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(unsigned(v) >> 8));
}

// The wide parameter takes negative coordinates as well as unsigned values above the int range,
// such as 0x9AC6CDD7; the low 32 bits are written.
inline void put32(MetaBytes& b, std::int64_t v)
{
    put16(b, int(std::uint32_t(v) & 0xFFFF));
    put16(b, int(std::uint32_t(v) >> 16));
}

inline void putFloat(MetaBytes& b, float f)
{
    std::uint32_t u;
    static_assert(sizeof u == sizeof f);
    __builtin_memcpy(&u, &f, 4);
    put32(b, u);
}

// Red sits in the lowest byte, so pure red is 0x0000FF here but 0xFF0000 in the pixels given to
// Dib24.
inline std::uint32_t colorRef(int r, int g, int b) { return std::uint32_t(r | g << 8 | b << 16); }

// A packed 24-bit DIB, rows bottom-up; `rgb` holds 0xRRGGBB, top row first.
inline MetaBytes Dib24(int width, int height, const std::vector<std::uint32_t>& rgb)
{
    MetaBytes b;
    // The header is 40 bytes: three 32-bit fields, two 16-bit ones and six zero fields. A positive
    // height is what marks the rows as bottom-up.
    put32(b, 40);
    put32(b, width);
    put32(b, height);
    put16(b, 1);
    put16(b, 24);
    for (int i = 0; i < 6; ++i)
        put32(b, 0);
    // Each row is filled up to a multiple of four bytes: two pixels take 6 bytes and a stride of
    // 8.
    const int stride = (width * 3 + 3) / 4 * 4;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb[std::size_t(y * width + x)];
            // The low byte of 0xRRGGBB goes first, giving the blue, green, red order of a DIB.
            b.push_back(std::uint8_t(c));
            b.push_back(std::uint8_t(c >> 8));
            b.push_back(std::uint8_t(c >> 16));
        }
        for (int p = width * 3; p < stride; ++p)
            b.push_back(0);
    }
    return b;
}

// Sizes are counted in 16-bit words. Creating a pen, brush or font raises m_objects and remove()
// does not lower it, so the header's object count is the number created, not the most alive at one
// time.
class WmfWriter {
public:
    // Parameters are 16-bit words; `tail` follows them.
    WmfWriter& record(int function, std::initializer_list<int> words, const MetaBytes& tail = {})
    {
        MetaBytes params;
        for (int w : words)
            put16(params, w);
        params.insert(params.end(), tail.begin(), tail.end());
        // Only a tail of odd length can need this; without it the size in words would fall short
        // and the next record would start off its place.
        if (params.size() % 2)
            params.push_back(0);
        // The size includes its own two words and the function word, so select(), with one
        // parameter, writes 4.
        put32(m_records, std::int64_t(3 + params.size() / 2));
        put16(m_records, function);
        m_records.insert(m_records.end(), params.begin(), params.end());
        m_maxRecord = std::max<std::size_t>(m_maxRecord, 3 + params.size() / 2);
        return *this;
    }
    // Parameters of this format run last to first, hence y before x and height before width; the
    // rectangle and ellipse records do the same.
    WmfWriter& window(int x, int y, int w, int h) { return record(0x020B, {y, x}).record(0x020C, {h, w}); }
    WmfWriter& pen(int style, int width, std::uint32_t colour)
    {
        ++m_objects;
        // The pen's width is a point whose y is unused, which is the 0 here; the colour follows,
        // low word first.
        return record(0x02FA, {style, width, 0, int(colour & 0xFFFF), int(colour >> 16)});
    }
    WmfWriter& brush(int style, std::uint32_t colour, int hatch = 0)
    {
        ++m_objects;
        return record(0x02FC, {style, int(colour & 0xFFFF), int(colour >> 16), hatch});
    }
    WmfWriter& font(int height, const std::string& face, int weight = 400)
    {
        ++m_objects;
        MetaBytes f;
        for (int w : {height, 0, 0, 0, weight})
            put16(f, w);
        for (int i = 0; i < 8; ++i)
            f.push_back(0);
        f.insert(f.end(), face.begin(), face.end());
        // Five words, eight single bytes and a 32-byte name make 50 bytes. A shorter face name is
        // filled with zeros, a longer one is cut and then has no ending zero.
        f.resize(5 * 2 + 8 + 32, 0);
        return record(0x02FB, {}, f);
    }
    WmfWriter& select(int slot) { return record(0x012D, {slot}); }
    WmfWriter& remove(int slot) { return record(0x01F0, {slot}); }
    WmfWriter& rectangle(int l, int t, int r, int b) { return record(0x041B, {b, r, t, l}); }
    WmfWriter& ellipse(int l, int t, int r, int b) { return record(0x0418, {b, r, t, l}); }
    // Inside a point array x comes before y, unlike the plain parameters.
    WmfWriter& points(int function, const std::vector<std::pair<int, int>>& pts)
    {
        MetaBytes p;
        for (auto [x, y] : pts) {
            put16(p, x);
            put16(p, y);
        }
        return record(function, {int(pts.size())}, p);
    }
    WmfWriter& polyline(const std::vector<std::pair<int, int>>& pts) { return points(0x0325, pts); }
    WmfWriter& polygon(const std::vector<std::pair<int, int>>& pts) { return points(0x0324, pts); }
    WmfWriter& textOut(int x, int y, const std::string& text)
    {
        MetaBytes t(text.begin(), text.end());
        if (t.size() % 2)
            t.push_back(0);
        put16(t, y);
        put16(t, x);
        // The count is the text's own length without the filler: "abc" writes 3, then four bytes,
        // then y and x.
        return record(0x0521, {int(text.size())}, t);
    }
    WmfWriter& stretchDib(int x, int y, int w, int h, int dibW, int dibH, const MetaBytes& dib)
    {
        // The raster operation 0x00CC0020 is split low word first.
        return record(0x0F43, {0x0020, 0x00CC, 0, dibH, dibW, 0, 0, h, w, y, x}, dib);
    }

    // The file; with a placeable header when `inch` is not 0.
    MetaBytes bytes(int left = 0, int top = 0, int right = 0, int bottom = 0, int inch = 0) const
    {
        MetaBytes out;
        if (inch) {
            put32(out, 0x9AC6CDD7);
            put16(out, 0);
            for (int v : {left, top, right, bottom, inch})
                put16(out, v);
            put32(out, 0);
            int sum = 0;
            // The checksum is the XOR of the ten words before it, so it can only be worked out
            // once those 20 bytes are in place.
            for (std::size_t i = 0; i < 20; i += 2)
                sum ^= out[i] | out[i + 1] << 8;
            put16(out, sum);
        }
        // Nine header words, the records, and three for the end record; an empty picture gives 12.
        // The placeable header is not counted.
        const std::size_t words = 9 + m_records.size() / 2 + 3;
        put16(out, 1);
        put16(out, 9);
        put16(out, 0x0300);
        put32(out, std::int64_t(words));
        put16(out, m_objects);
        put32(out, std::int64_t(m_maxRecord));
        put16(out, 0);
        out.insert(out.end(), m_records.begin(), m_records.end());
        put32(out, 3);
        put16(out, 0);
        return out;
    }

private:
    MetaBytes m_records;
    int m_objects = 0;
    // Starts at the size of the end record, which bytes() adds without going through record().
    std::size_t m_maxRecord = 3;
};

// Unlike the older format, sizes here are in bytes and records are filled to a multiple of four.
class EmfWriter {
public:
    EmfWriter& record(std::uint32_t type, const MetaBytes& fields)
    {
        MetaBytes f = fields;
        while (f.size() % 4)
            f.push_back(0);
        put32(m_records, type);
        // The 8 covers the type and the size field itself.
        put32(m_records, std::int64_t(8 + f.size()));
        m_records.insert(m_records.end(), f.begin(), f.end());
        ++m_count;
        return *this;
    }
    static MetaBytes ints(std::initializer_list<std::int64_t> values)
    {
        MetaBytes b;
        for (auto v : values)
            put32(b, v);
        return b;
    }
    EmfWriter& brush(std::uint32_t handle, int style, std::uint32_t colour)
    {
        return record(39, ints({handle, style, colour, 0}));
    }
    EmfWriter& pen(std::uint32_t handle, int style, int width, std::uint32_t colour)
    {
        return record(38, ints({handle, style, width, 0, colour}));
    }
    EmfWriter& select(std::uint32_t handle) { return record(37, ints({handle})); }
    EmfWriter& rectangle(int l, int t, int r, int b) { return record(43, ints({l, t, r, b})); }
    EmfWriter& ellipse(int l, int t, int r, int b) { return record(42, ints({l, t, r, b})); }
    EmfWriter& worldTransform(float m11, float m12, float m21, float m22, float dx, float dy)
    {
        MetaBytes b;
        for (float f : {m11, m12, m21, m22, dx, dy})
            putFloat(b, f);
        return record(35, b);
    }
    EmfWriter& polygon16(const std::vector<std::pair<int, int>>& pts)
    {
        // The four zeros are the bounding rectangle, left empty. Each point is then two 16-bit
        // values, so the record needs no filler.
        MetaBytes b = ints({0, 0, 0, 0, std::int64_t(pts.size())});
        for (auto [x, y] : pts) {
            put16(b, x);
            put16(b, y);
        }
        return record(86, b);
    }
    EmfWriter& stretchDib(int x, int y, int w, int h, int dibW, int dibH, const MetaBytes& dib)
    {
        const std::int64_t info = 40;
        // Offsets count from the start of the record: 8 bytes of type and size plus these 18
        // fields make 80, where the bitmap begins. Its pixels follow 40 bytes later, so the bitmap
        // must have a 40-byte header and no colour table, as Dib24 makes it.
        MetaBytes b = ints({0, 0, 0, 0, x, y, 0, 0, dibW, dibH, 80, info, 80 + info,
                            std::int64_t(dib.size()) - info, 0, 0x00CC0020, w, h});
        b.insert(b.end(), dib.begin(), dib.end());
        return record(81, b);
    }

    // The file for a picture of `width` x `height` reference pixels at 96 per inch.
    MetaBytes bytes(int width, int height) const
    {
        MetaBytes out;
        // The frame is in hundredths of a millimetre, 2540 to the inch: 96 pixels give 2540, and 1
        // pixel gives 27, rounded up.
        const std::int64_t frameW = (std::int64_t(width) * 2540 + 95) / 96;
        const std::int64_t frameH = (std::int64_t(height) * 2540 + 95) / 96;
        const std::size_t total = 88 + m_records.size() + 20;
        // The record count adds two, for this header and the end record.
        for (std::int64_t v : std::initializer_list<std::int64_t> {1, 88, 0, 0, width - 1, height - 1, 0, 0, frameW, frameH,
                                                                   0x464D4520, 0x10000, std::int64_t(total),
                                                                   std::int64_t(m_count + 2)})
            put32(out, v);
        put16(out, m_handles);
        put16(out, 0);
        // 960 pixels over 254 millimetres is what makes the reference device 96 pixels per inch.
        for (std::int64_t v : {0, 0, 0, 960, 960, 254, 254})
            put32(out, v);
        out.insert(out.end(), m_records.begin(), m_records.end());
        for (std::int64_t v : {14, 20, 0, 16, 20})
            put32(out, v);
        return out;
    }
    EmfWriter& handles(int n)
    {
        m_handles = n;
        return *this;
    }

private:
    MetaBytes m_records;
    std::size_t m_count = 0;
    // Handle 0 is reserved, so 4 covers handles 1 to 3; brush() and pen() do not raise it, and a
    // test using higher ones calls handles() before bytes().
    int m_handles = 4;
};

} // namespace kq::test
