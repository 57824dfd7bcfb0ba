/*
 * Cuts page markup into text, entities and tags and reports them to a visitor in the order they
 * stand. WalkMarkup trims the markup at its NUL and starts a Walker, whose Run loop picks a reader
 * by the character after the "<"; the reader fills a tag record, calls the visitor and answers
 * where the walk goes on. The value readers take the position by reference and move it only past a
 * value they found, so attributes may be left out but must stand in the order they are asked for.
 * Text is handed over as views into the caller's markup.
 */
#include "convert/MarkupWalker.h"

#include "model/HtmlEntities.h"
#include "model/ObjectRef.h"
#include "model/PageMarkup.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsColors.h"
#include "model/u3UtilsNumbers.h"

#include <algorithm>
#include <limits>

namespace kq {

TXBKoggetto* MarkupObjectResolver::Resolve(std::int32_t ref) const
{
    // kNoRef is answered first, so it reaches no lookup; a source that is not set gives nullptr as
    // well.
    if (ref == kNoRef)
        return nullptr;
    if (IsPageLocalRef(ref))
        return currentPage ? currentPage->ResolveRef(ref) : nullptr;
    if (IsInlineRef(ref))
        return controls ? controls(RefIndex(ref)) : nullptr;
    return document ? document->ObjectByRef(ref) : nullptr;
}

namespace {

// Values span at most this many characters up to their blank.
constexpr std::size_t kValueSpan = 12;
// Paragraph tags keep font names up to the style record's length.
constexpr std::size_t kParagraphNameLength = 32;

class Walker {
public:
    Walker(std::string_view data, MarkupVisitor& visitor, const MarkupObjectResolver& objects)
        : m_data(data), m_visitor(visitor), m_objects(objects)
    {
    }

    void Run(bool fromFirstTag);

private:
    // Answers NUL past the end, so a tag cut off by the end of the markup can be tested without a
    // bounds check at each use.
    char at(std::size_t i) const { return i < m_data.size() ? m_data[i] : '\0'; }
    std::size_t skip(std::size_t from, std::size_t n) const { return std::min(m_data.size(), from + n); }
    std::size_t pastTag(std::size_t from) const
    {
        const std::size_t gt = m_data.find('>', std::min(from, m_data.size()));
        return gt == std::string_view::npos ? m_data.size() : gt + 1;
    }

    // Where the value of key at pos ends, npos when the key is not there
    // or its blank is missing.
    std::size_t valueEnd(std::size_t pos, char key, bool& truncated) const;
    std::int32_t number(std::size_t& pos, char key, bool& truncated) const;
    std::int32_t colour(std::size_t& pos, char key, bool& truncated) const;
    std::optional<std::string> name(std::size_t& pos, std::size_t limit, bool& truncated) const;

    std::size_t paragraphTag(std::size_t pos);
    std::size_t runTag(std::size_t pos);
    std::size_t objectTag(std::size_t pos);

    std::string_view m_data;
    MarkupVisitor& m_visitor;
    const MarkupObjectResolver& m_objects;
};

std::size_t Walker::valueEnd(std::size_t pos, char key, bool& truncated) const
{
    // A key that is not there is no error and leaves truncated alone; only a key whose blank is
    // missing sets it.
    if (at(pos) != key)
        return std::string_view::npos;
    const std::size_t blank = PScanCharN(m_data, pos + 1, ' ', kValueSpan);
    if (blank == std::string_view::npos)
        truncated = true;
    return blank;
}

// "-" first gives a negative value; every other character counts as its code
// minus "0", as stored markup has always been read. Saturates.
std::int32_t Walker::number(std::size_t& pos, char key, bool& truncated) const
{
    const std::size_t blank = valueEnd(pos, key, truncated);
    if (blank == std::string_view::npos)
        return kMarkupAbsent;
    // "-12" gives -12; "1A" gives 1 * 10 + 17 = 27; a key followed straight by its blank gives 0.
    std::size_t i = pos + 1;
    const bool negative = i < blank && m_data[i] == '-';
    if (negative)
        ++i;
    // At most 12 characters: no int64 overflow on the way.
    std::int64_t v = 0;
    for (; i < blank; ++i)
        v = v * 10 + (std::int64_t((unsigned char)m_data[i]) - '0');
    if (negative)
        v = -v;
    pos = blank + 1;
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
}

std::int32_t Walker::colour(std::size_t& pos, char key, bool& truncated) const
{
    const std::size_t blank = valueEnd(pos, key, truncated);
    if (blank == std::string_view::npos)
        return kMarkupAbsent;
    char digits[6];
    // at() keeps the six reads inside the markup; pos then moves by the blank that was found, not
    // by six.
    for (std::size_t k = 0; k < 6; ++k)
        digits[k] = at(pos + 1 + k);
    pos = blank + 1;
    return std::int32_t(HexRGBToColor(std::string_view(digits, 6)));
}

std::optional<std::string> Walker::name(std::size_t& pos, std::size_t limit, bool& truncated) const
{
    if (at(pos) != 'F' || at(pos + 1) != '"')
        return std::nullopt;
    const std::size_t close = m_data.find('"', pos + 2);
    if (close == std::string_view::npos) {
        truncated = true;
        return std::nullopt;
    }
    // Only the kept name is cut to limit: pos moves on from the closing quote and the blank after
    // it, so the next key is found even after a name too long to keep.
    std::string out(m_data.substr(pos + 2, std::min(close - (pos + 2), limit)));
    pos = skip(close, 2);
    if (out.empty())
        return std::nullopt;
    return out;
}

std::size_t Walker::paragraphTag(std::size_t pos)
{
    MarkupParagraphTag tag;
    bool& t = tag.truncated;
    pos = skip(pos, 3);
    // The style must come first: without it no other value is read, yet the visitor still gets the
    // paragraph, with its values absent. For a tag holding only "S0 " style is 0, each later key
    // fails against the ">" and pos stays there for pastTag.
    tag.style = number(pos, 'S', t);
    if (tag.style != kMarkupAbsent) {
        tag.colour = colour(pos, 'c', t);
        tag.fontName = name(pos, kParagraphNameLength, t);
        std::int32_t* const numbers[] = {&tag.size,       &tag.fontStyle,  &tag.position,    &tag.flagP,
                                         &tag.alignment,  &tag.numbering,  &tag.units,       &tag.lineHeight,
                                         &tag.indent,     &tag.marginLeft, &tag.marginRight, &tag.marginTop,
                                         &tag.marginBottom};
        // keys[k] belongs to numbers[k], so both lists change together and keep the order the tag
        // must have. Case counts: "p" is position, "P" is flagP. The "S" read after the loop is
        // the link size, told from the style by its place alone.
        static constexpr char keys[] = {'s', 'y', 'p', 'P', 'A', 'N', 'M', 'L', 'I', 'l', 'r', 't', 'b'};
        for (std::size_t k = 0; k < std::size(keys); ++k)
            *numbers[k] = number(pos, keys[k], t);
        tag.linkColour = colour(pos, 'C', t);
        tag.linkSize = number(pos, 'S', t);
        tag.linkStyle = number(pos, 'Y', t);
    }
    m_visitor.Paragraph(tag);
    return pastTag(pos);
}

std::size_t Walker::runTag(std::size_t pos)
{
    MarkupRunTag tag;
    bool& t = tag.truncated;
    // For "s12 g1 " colour and name find nothing and leave pos, size takes 12, italic meets "g"
    // and passes, bold takes 1.
    pos = skip(pos, 3);
    tag.colour = colour(pos, 'c', t);
    tag.fontName = name(pos, std::string::npos, t);
    tag.size = number(pos, 's', t);
    tag.italic = number(pos, 'i', t);
    tag.bold = number(pos, 'g', t);
    tag.fontStyle = number(pos, 'y', t);
    tag.position = number(pos, 'p', t);
    m_visitor.Run(tag);
    return pastTag(pos);
}

std::size_t Walker::objectTag(std::size_t pos)
{
    // Parsed through a copy, so pos stays at the "<" and pastTag works whether or not the digits
    // could be read.
    std::size_t digits = pos + 1;
    const std::optional<ObjectRefHex> parsed = ParseObjectRef(m_data, digits);
    const std::int32_t ref = parsed ? parsed->ref : kNoRef;
    m_visitor.ObjectTag(ref, m_objects.Resolve(ref));
    return pastTag(pos);
}

void Walker::Run(bool fromFirstTag)
{
    std::size_t pos = 0;
    if (fromFirstTag) {
        pos = m_data.find('<');
        if (pos == std::string_view::npos)
            return;
    }
    while (pos < m_data.size()) {
        const char c = m_data[pos];
        if (c == '&') {
            const std::size_t before = pos;
            const char decoded = DecodeEntity(m_data, pos);
            // An "&" that decodes nothing is stepped over by one; otherwise the loop would stand
            // still.
            if (pos == before)
                ++pos;
            m_visitor.Char(decoded);
            continue;
        }
        if (c != '<') {
            std::size_t end = pos + 1;
            while (end < m_data.size() && m_data[end] != '<' && m_data[end] != '&')
                ++end;
            m_visitor.Text(m_data.substr(pos, end - pos));
            pos = end;
            continue;
        }
        switch (at(pos + 1)) {
        case 'Z': pos = paragraphTag(pos); break;
        case 'Y': pos = runTag(pos); break;
        case '$': pos = objectTag(pos); break;
        case '%':
            m_visitor.LinkEnd();
            pos = pastTag(pos);
            break;
        case 'T':
            m_visitor.CellEnd();
            pos = skip(pos, 3);
            break;
        case '@':
            m_visitor.KeptTable();
            pos = pastTag(pos);
            break;
        case 'D':
        case 'F':
        case 'R': {
            // Skipped to the matching lower-case closing tag, or to the end.
            const char close[3] = {'<', char(at(pos + 1) + ('a' - 'A')), '>'};
            // The first closing tag ends the skip, without counting nested ones; nothing in
            // between reaches the visitor.
            const std::size_t hit = m_data.find(std::string_view(close, 3), pastTag(pos));
            pos = hit == std::string_view::npos ? m_data.size() : hit + 3;
            break;
        }
        default: {
            const std::size_t end = pastTag(pos);
            m_visitor.OtherTag(m_data.substr(pos, end - pos));
            pos = end;
            break;
        }
        }
    }
}

} // namespace

void WalkMarkup(std::string_view markup, MarkupVisitor& visitor, const MarkupObjectResolver& objects,
                bool fromFirstTag)
{
    Walker(MarkupUpToNul(markup), visitor, objects).Run(fromFirstTag);
}

} // namespace kq
