/*
 * Checks the bytes of a saved document once, in the constructor, and keeps them for later queries.
 * The walk goes from the outside in: header and kind table, then the contents the records name,
 * then the references between objects. Each stage relies on the one before, so a problem in the
 * header or table ends the walk before a record is read. The field readers do no bounds check of
 * their own, so a test looks at problems() before it asks for records or pages.
 */
#pragma once
// A native document file read record by record with nothing of the program's
// own loader: the header, the kind table, every record at its computed place,
// the contents each record names and every reference between objects. What
// does not hold is listed, one line each, so a test shows all of it at once;
// the pages' titles, markup and keywords are there for the checks.

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kq::test {

class XbkFileWalk {
public:
    static constexpr int kKinds = 26; // rows a saved file holds (kinds 0..25)
    // The kind table starts right after the header, with 12 bytes a row, so its 26 rows end at
    // 1978 + 312 = 2290.
    static constexpr std::size_t kHeaderSize = 1978;
    // Indexed by kind. A size of 0 (kinds 14, 15 and 25) means the kind can hold no records, and
    // walk() reports a count other than 0 there.
    static constexpr std::array<std::int32_t, kKinds> kRecordSizes = {
        292, 133, 93, 93, 80, 667, 667, 465, 220, 112, 47, 28, 80, 67, 0, 0, 553, 103, 38, 75, 192, 460, 203, 364, 46, 0};
    enum Kind { kPage = 0, kLink = 1, kFile = 3, kKeyword = 4, kPicture = 5, kTable = 8, kFrames = 9, kSpecial = 10,
                kPlaced = 16, kStyle = 17, kMedia = 24 };

    // One row of the kind table; offset counts from the start of the record area, not of the file.
    struct Row {
        std::int32_t offset = 0;
        std::int32_t size = 0;
        std::int32_t count = 0;
    };

    explicit XbkFileWalk(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) { walk(); }

    const std::vector<std::string>& problems() const { return m_problems; }
    // A kind outside the table counts 0, which lets live() and resolves() take whatever kind a
    // reference's high byte gives.
    std::int32_t count(int kind) const { return kind >= 0 && kind < kKinds ? m_rows[std::size_t(kind)].count : 0; }
    // Whether index i is in range and its record is in use. Most kinds keep a state byte after
    // their first four bytes, but the value that marks a dead record differs by kind: 3 for a
    // page, 5 for a link, 0 by default.
    bool live(int kind, std::int32_t i) const
    {
        if (i < 0 || i >= count(kind))
            return false;
        const std::size_t r = recordAt(kind, i);
        switch (kind) {
        // A keyword record is only a short string with no state byte; the text "-" alone marks it
        // dead.
        case kKeyword: return !(m_bytes[r] == 1 && m_bytes[r + 1] == '-');
        case 2: case 6: return true;
        case kPage: case kPicture: return m_bytes[r + 4] != 3;
        case kLink: case kFile: return m_bytes[r + 4] != 5;
        case 7: case kFrames: return m_bytes[r + 4] != 1;
        default: return m_bytes[r + 4] != 0;
        }
    }
    std::int32_t i32(std::size_t at) const
    {
        // Little-endian, put together byte by byte because fields lie at odd offsets; unsigned
        // until the end so the top byte can be shifted into the sign bit.
        return std::int32_t(std::uint32_t(m_bytes[at]) | std::uint32_t(m_bytes[at + 1]) << 8 |
                            std::uint32_t(m_bytes[at + 2]) << 16 | std::uint32_t(m_bytes[at + 3]) << 24);
    }
    std::uint8_t u8(std::size_t at) const { return m_bytes[at]; }
    std::int16_t i16(std::size_t at) const { return std::int16_t(m_bytes[at] | m_bytes[at + 1] << 8); }
    std::string shortString(std::size_t at) const
    {
        // A length byte followed by that many characters, with no terminator: the bytes 3 'a' 'b'
        // 'c' give "abc".
        return std::string(reinterpret_cast<const char*>(&m_bytes[at + 1]), m_bytes[at]);
    }
    // Where a record lies in the file; the caller keeps i below count(kind).
    std::size_t recordAt(int kind, std::int32_t i) const
    {
        const Row& row = m_rows[std::size_t(kind)];
        // With the record area at 2294 and page records of 292 bytes at offset 0, page 2 lies at
        // 2294 + 2 * 292 = 2878.
        return m_recordArea + std::size_t(row.offset) + std::size_t(i) * std::size_t(row.size);
    }
    // Where the content area starts in the file.
    std::size_t contentAt() const { return m_content; }
    std::string title() const { return shortString(4); }

    // The live pages by title, and what a page holds.
    std::int32_t pageNamed(const std::string& title) const
    {
        // The first match wins when titles repeat; dead pages are passed over even if they still
        // carry the title, and -1 means no page.
        for (std::int32_t i = 0; i < count(kPage); ++i)
            if (live(kPage, i) && shortString(recordAt(kPage, i) + 5) == title)
                return i;
        return -1;
    }
    std::string pageTitle(std::int32_t i) const { return shortString(recordAt(kPage, i) + 5); }
    std::string pageMarkup(std::int32_t i) const
    {
        const auto [at, size] = content(kPage, i);
        // Tested here too, since walk() only lists a content outside the file and the page can
        // still be asked for.
        const bool inside = at >= 0 && size > 0 && m_content + std::size_t(at) + std::size_t(size) <= m_bytes.size();
        // The stored size includes the closing 0 byte, which is left out: a size of 1 gives empty
        // markup.
        return inside ? std::string(reinterpret_cast<const char*>(&m_bytes[m_content + std::size_t(at)]),
                                      std::size_t(size) - 1)
                        : std::string();
    }
    std::set<std::string> pageKeywords(std::int32_t i) const
    {
        std::set<std::string> out;
        // Twenty keyword slots of four bytes fill offsets 105 to 184, just before the content size
        // at 185. An unused slot holds -1, which live() turns down.
        for (int k = 0; k < 20; ++k)
            if (const std::int32_t key = i32(recordAt(kPage, i) + 105 + 4 * std::size_t(k)); live(kKeyword, key))
                out.insert(shortString(recordAt(kKeyword, key)));
        return out;
    }
    // Every "<$" reference of a page's markup, in order.
    std::vector<std::uint32_t> markupReferences(std::int32_t i) const
    {
        std::vector<std::uint32_t> out;
        const std::string markup = pageMarkup(i);
        for (std::size_t at = markup.find("<$"); at != std::string::npos; at = markup.find("<$", at + 2)) {
            // A reference is eight hex digits after "<$" or "<$$": "<$05000002" gives 0x05000002,
            // kind 5 and index 2.
            std::size_t digits = at + 2;
            if (digits < markup.size() && markup[digits] == '$')
                ++digits;
            out.push_back(markup.size() >= digits + 8 ? std::uint32_t(std::stoul(markup.substr(digits, 8), nullptr, 16))
                                                      : 0xFFFFFFFFu);
        }
        return out;
    }
    // A record's main content as (offset in the content area, size), (0, 0) when it has none.
    std::pair<std::int32_t, std::int32_t> content(int kind, std::int32_t i) const
    {
        const std::size_t r = recordAt(kind, i);
        switch (kind) {
        case kPage: return {i32(r), i32(r + 185)};
        case 2: case kFile: case kFrames: return {i32(r), i32(r + 85)};
        case kPicture: case 6: return {i32(r), i32(r + 174)};
        // A table's size is a 16-bit field that counts only when the field at 81 is not 0.
        case kTable: return {i32(r), i32(r + 81) == 0 ? 0 : i16(r + 85)};
        case kSpecial: return {i32(r), i32(r + 5)};
        case 11: case 12: case 13: case 20: case 21: case kMedia: return {i32(r), i32(r + 13)};
        default: return {0, 0};
        }
    }

private:
    void problem(std::string text) { m_problems.push_back(std::move(text)); }
    std::string where(int kind, std::int32_t i) const
    {
        return "kind " + std::to_string(kind) + " record " + std::to_string(i);
    }

    void walk()
    {
        // Comes first because the header and table reads below are unchecked; 1978 + 312 + 4 =
        // 2294 bytes is the least that holds them and the record area's size.
        if (m_bytes.size() < kHeaderSize + 12 * kKinds + 4)
            return problem("file of " + std::to_string(m_bytes.size()) + " bytes is shorter than header and table");
        if (std::string(m_bytes.begin(), m_bytes.begin() + 4) != "OZNO")
            problem("magic is not OZNO");
        if (m_bytes[4] > 79)
            problem("title longer than 79");
        if (m_bytes[1620] != kKinds - 1)
            return problem("highest kind " + std::to_string(m_bytes[1620]) + ", not 25");
        if (i16(1621) != 2)
            problem("format version " + std::to_string(i16(1621)));
        // Kept in 64 bits, so that large counts in a damaged table cannot overflow the sum.
        std::int64_t expected = 0;
        for (int kind = 0; kind < kKinds; ++kind) {
            const std::size_t at = kHeaderSize + 12 * std::size_t(kind);
            Row row{i32(at), i32(at + 4), i32(at + 8)};
            // The kinds' records lie end to end in kind order: with 3 pages, kind 1 must start at
            // 3 * 292 = 876.
            if (row.offset != expected)
                problem("kind " + std::to_string(kind) + " starts at " + std::to_string(row.offset) + ", not " +
                        std::to_string(expected));
            if (row.size != kRecordSizes[std::size_t(kind)])
                problem("kind " + std::to_string(kind) + " records of " + std::to_string(row.size) + " bytes");
            // An index has to fit the low 24 bits of a reference, which bounds the count.
            if (row.count < 0 || row.count > 0xFFFFFF || (row.size == 0 && row.count != 0))
                problem("kind " + std::to_string(kind) + " counts " + std::to_string(row.count));
            // A negative count adds nothing, so it cannot move the expected start of later kinds
            // backwards.
            expected += std::int64_t(row.size) * std::max(row.count, 0);
            m_rows[std::size_t(kind)] = row;
        }
        const std::size_t areaSizeAt = kHeaderSize + 12 * kKinds;
        m_recordArea = areaSizeAt + 4;
        if (i32(areaSizeAt) != expected)
            problem("record area of " + std::to_string(i32(areaSizeAt)) + " bytes, rows need " + std::to_string(expected));
        // A problem found so far, even a wrong magic, stops the walk here, because the checks
        // below trust the rows to find their records.
        if (!m_problems.empty() || std::uint64_t(m_recordArea) + std::uint64_t(expected) > m_bytes.size())
            return problem("records do not fit the file; nothing more read");
        m_content = m_recordArea + std::size_t(expected);
        checkContents();
        checkReferences();
    }

    // Checks that contents lie inside the content area and that no two share bytes. Main, frameset
    // and aux contents all go into one list of spans, so overlaps between different kinds show up
    // as well.
    void checkContents()
    {
        const std::int64_t area = std::int64_t(m_bytes.size() - m_content);
        std::vector<std::pair<std::int64_t, std::int64_t>> spans;
        const auto span = [&](int kind, std::int32_t i, const char* what, std::int32_t at, std::int32_t size) {
            // Size 0 means no content whatever the offset says. An aux content with a negative
            // field also counts as absent, while a main one is reported.
            if (size == 0 || (std::string(what) == "aux" && (at < 0 || size < 0)))
                return;
            if (at < 0 || size < 0 || std::int64_t(at) + size > area)
                return problem(where(kind, i) + ": " + what + " content " + std::to_string(at) + "+" +
                               std::to_string(size) + " outside the content area of " + std::to_string(area));
            spans.emplace_back(at, std::int64_t(at) + size);
        };
        // For each kind with a second content, where its record keeps that content's offset and
        // size.
        static constexpr std::array<std::pair<int, std::array<std::size_t, 2>>, 11> kAux = {{
            {kPage, {239, 243}}, {kTable, {58, 62}}, {kSpecial, {39, 43}}, {11, {20, 24}}, {12, {72, 76}},
            {13, {38, 42}}, {kPlaced, {61, 65}}, {20, {184, 188}}, {21, {452, 456}}, {22, {195, 199}}, {kMedia, {38, 42}},
        }};
        for (int kind = 0; kind < kKinds; ++kind)
            for (std::int32_t i = 0; i < count(kind); ++i) {
                const std::size_t r = recordAt(kind, i);
                // Both length checks come before the live test, so dead records must hold to them
                // too. A keyword of 79 with its length byte fills its 80-byte record.
                if (kind == kPage && m_bytes[r + 5] > 71)
                    problem(where(kind, i) + ": title longer than 71");
                if (kind == kKeyword && m_bytes[r] > 79)
                    problem(where(kind, i) + ": keyword longer than 79");
                if (!live(kind, i))
                    continue;
                const auto [at, size] = content(kind, i);
                if (kind == kPage && size == 0)
                    problem(where(kind, i) + ": empty page content");
                span(kind, i, "main", at, size);
                // The range is tested again because span() only reports a bad one and the loop
                // goes on to read the last byte.
                if (kind == kPage && size > 0 && at >= 0 && std::int64_t(at) + size <= area &&
                    m_bytes[m_content + std::size_t(at + size - 1)] != 0)
                    problem(where(kind, i) + ": markup does not end with its 0 byte");
                // The frameset has no size field: it runs from its own offset up to the main
                // content, so one that starts after the main content gives a negative size and is
                // reported.
                if (kind == kFrames)
                    span(kind, i, "frameset", i32(r + 101), at - i32(r + 101));
                for (const auto& [auxKind, fields] : kAux)
                    if (auxKind == kind)
                        span(kind, i, "aux", i32(r + fields[0]), i32(r + fields[1]));
            }
        std::sort(spans.begin(), spans.end());
        for (std::size_t n = 1; n < spans.size(); ++n)
            if (spans[n].first < spans[n - 1].second)
                problem("contents overlap at " + std::to_string(spans[n].first));
    }

    // A full reference: kind in the high byte, index below; -1 is none.
    bool resolves(std::int32_t ref) const { return live(int(std::uint32_t(ref) >> 24), ref & 0xFFFFFF); }

    void checkReferences()
    {
        // For fields that hold a bare index, where the field itself fixes the kind; reference
        // below is for those that carry the kind in their high byte. Both take -1 as none.
        const auto index = [&](const std::string& what, int kind, std::int32_t value) {
            if (value != -1 && !live(kind, value))
                problem(what + " names " + std::to_string(value) + ", no live object of kind " + std::to_string(kind));
        };
        const auto reference = [&](const std::string& what, std::int32_t ref) {
            if (ref != -1 && !resolves(ref))
                problem(what + " refers to " + std::to_string(std::uint32_t(ref) >> 24) + ":" +
                        std::to_string(ref & 0xFFFFFF) + ", which is no live object");
        };
        const std::int32_t pages = count(kPage);
        // A document without pages has no cover or contents page to resolve, so those two fields
        // are not looked at.
        if (pages > 0) {
            index("cover page", kPage, i32(1628));
            index("contents page", kPage, i32(1624));
        }
        index("default header page", kPage, i32(1724));
        index("default footer page", kPage, i32(1728));
        index("default background", kPicture, i32(1740));
        for (const std::size_t at : {1342, 1732, 1758})
            if (i32(at) > 0)
                reference("header field " + std::to_string(at), i32(at));
        for (std::int32_t i = 0; i < pages; ++i) {
            if (!live(kPage, i))
                continue;
            const std::size_t r = recordAt(kPage, i);
            const std::string page = "page " + std::to_string(i) + " \"" + pageTitle(i) + "\"";
            index(page + " frame layout", kFrames, i32(r + 81));
            index(page + " background", kPicture, i32(r + 85));
            for (int k = 0; k < 20; ++k)
                index(page + " keyword", kKeyword, i32(r + 105 + 4 * std::size_t(k)));
            reference(page + " next slide", i32(r + 227));
            for (const std::uint32_t ref : markupReferences(i))
                reference(page + " markup", std::int32_t(ref));
        }
        for (std::int32_t i = 0; i < count(kPlaced); ++i)
            if (live(kPlaced, i)) {
                const std::size_t r = recordAt(kPlaced, i);
                // Offset 4 between the first two picture indexes is the state byte that live()
                // reads.
                for (const std::size_t at : {0, 5, 9})
                    index(where(kPlaced, i) + " picture", kPicture, i32(r + at));
                // Thirty zones of 16 bytes from offset 73 end at 73 + 480 = 553, exactly the size
                // of the record.
                for (std::size_t z = 0; z < 30; ++z)
                    reference(where(kPlaced, i) + " zone " + std::to_string(z), i32(r + 73 + 16 * z));
            }
        for (std::int32_t i = 0; i < count(kSpecial); ++i)
            if (live(kSpecial, i) && m_bytes[recordAt(kSpecial, i) + 4] == 1)
                reference(where(kSpecial, i) + " target", i32(recordAt(kSpecial, i) + 13));
        for (std::int32_t i = 0; i < count(kMedia); ++i)
            if (live(kMedia, i))
                reference(where(kMedia, i) + " file", i32(recordAt(kMedia, i) + 17));
    }

    std::vector<std::uint8_t> m_bytes;
    std::array<Row, kKinds> m_rows{};
    std::size_t m_recordArea = 0;
    // Stays 0 until the header and rows have passed, so content offsets mean nothing before then.
    std::size_t m_content = 0;
    std::vector<std::string> m_problems;
};

} // namespace kq::test
