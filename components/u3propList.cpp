/*
 * Turns the bytes of a property list into typed definitions or name/value pairs, and rows back
 * into bytes. Both readers go through readPropListStream, which takes the count and splits the
 * text, and then walk the complete pairs. In the other direction writePropValues flattens the rows
 * into lines and leaves the checks and the encoding to writePropListStream.
 */
#include "components/u3propList.h"

#include "platform/RecordView.h"
#include "platform/TextLines.h"

#include <array>
#include <limits>

namespace kq {

namespace {

constexpr std::array<std::string_view, PropKindCount> kKindNames = {
    "Stringa", "Numero", "Colore", "Nome font", "Stile font", "Pagina",
    "Immagine", "File nell'album interno", "File esterni o http://",
};

} // namespace

std::string_view PropKindName(int type)
{
    // Tested before the cast: type 9 is entry 8, but 0 - 1 as a size_t would be a huge index.
    if (type < 1 || type > PropKindCount)
        return {};
    return kKindNames[size_t(type - 1)];
}

std::string PropKey(std::string_view name)
{
    std::string key(name);
    // Plain ASCII ranges, so the key does not depend on the locale and accented bytes stay as they
    // are.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

int PropTypeNumber(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-'))
        negative = line[i++] == '-';
    if (i == line.size())
        return 0;
    std::int64_t v = 0;
    for (; i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9')
            return 0;
        v = v * 10 + (line[i] - '0');
        // One past the maximum is let through, because -2147483648 needs it; without the minus
        // sign it is refused after the loop. Leaving at once also keeps a long run of digits from
        // overflowing v.
        if (v > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return 0;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<std::int32_t>::max())
        return 0;
    return int(v);
}

PropListLines readPropListStream(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        throw PropListStreamError("Lista di proprietà incompleta: manca il numero delle righe");
    PropListLines out;
    out.count = ConstRecordView(bytes).i32(0);

    // Lines past the count are never used, so they are not kept either: the
    // count bounds the work, and the bytes bound the count.
    const size_t wanted = out.count > 0 ? size_t(out.count) : 0;
    out.lines = SplitTextLines(std::string_view(reinterpret_cast<const char*>(bytes.data()) + 4, bytes.size() - 4), wanted);
    return out;
}

std::vector<TProp> readPropDefinitions(std::span<const std::uint8_t> bytes)
{
    const PropListLines in = readPropListStream(bytes);
    std::vector<TProp> out;
    const size_t n = in.pairCount();
    out.reserve(n);
    // The lines "Titolo" and "1" give type 1 and name "Titolo".
    for (size_t i = 0; i < n; ++i)
        out.push_back(TProp{PropTypeNumber(in.pairSecond(i)), in.pairName(i), {}});
    return out;
}

std::vector<std::pair<std::string, std::string>> readPropValues(std::span<const std::uint8_t> bytes)
{
    const PropListLines in = readPropListStream(bytes);
    std::vector<std::pair<std::string, std::string>> out;
    const size_t n = in.pairCount();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.emplace_back(in.pairName(i), in.pairSecond(i));
    return out;
}

std::vector<std::uint8_t> writePropListStream(std::span<const std::string> lines)
{
    if (lines.size() > size_t(std::numeric_limits<std::int32_t>::max()))
        throw PropListStreamError("Troppe proprietà da salvare");
    size_t total = 4;
    for (const std::string& line : lines) {
        // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view
        // would end before it.
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            throw PropListStreamError("Il nome o il valore di una proprietà non può andare a capo");
        total += line.size() + 2;
    }
    std::vector<std::uint8_t> out(4);
    out.reserve(total);
    // Lines are counted, not properties: 3 rows store 6.
    RecordView(out).setI32(0, std::int32_t(lines.size()));
    for (const std::string& line : lines) {
        out.insert(out.end(), line.begin(), line.end());
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

std::vector<std::uint8_t> writePropValues(std::span<const TProp> rows)
{
    std::vector<std::string> lines;
    lines.reserve(rows.size() * 2);
    for (const TProp& p : rows) {
        lines.push_back(PropKey(p.name));
        lines.push_back(p.value);
    }
    return writePropListStream(lines);
}

} // namespace kq
