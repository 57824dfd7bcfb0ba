#pragma once
// A page's markup read back through the markup walk: its paragraphs'
// texts, each run of text with the style bits and colour in force and the
// link around it, the inline objects and the links with their texts.
// Style bits and colours count from the document's default style (plain,
// black), as imports into a new document give them.

#include "convert/MarkupWalker.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <string>
#include <vector>

namespace kq::test {

struct ReadBackSpan {
    std::string text;
    int styleBits = 0;
    std::int32_t colour = 0;
    TXBKoggetto* link = nullptr;
};

struct ReadBackLink {
    TXBKoggetto* object = nullptr;
    std::string text;
};

struct PageReadBack : MarkupVisitor {
    std::vector<std::string> paragraphs;
    std::vector<ReadBackSpan> spans;
    std::vector<TXBKoggetto*> objects;
    std::vector<ReadBackLink> links;
    int cellEnds = 0;

    // The texts of the paragraphs that hold text, joined by "|".
    std::string Text() const
    {
        std::string out;
        for (const std::string& paragraph : paragraphs)
            if (!paragraph.empty())
                out += (out.empty() ? "" : "|") + paragraph;
        return out;
    }
    // The span that holds text, nullptr when none.
    const ReadBackSpan* SpanOf(std::string_view text) const
    {
        for (const ReadBackSpan& s : spans)
            if (s.text.find(text) != std::string::npos)
                return &s;
        return nullptr;
    }
    std::vector<TXBKoggetto*> ObjectsOf(std::uint8_t kind) const
    {
        std::vector<TXBKoggetto*> out;
        for (TXBKoggetto* o : objects)
            if (o && o->Kind() == kind)
                out.push_back(o);
        return out;
    }

    void Text(std::string_view text) override { Add(text); }
    void Char(char c) override { Add(std::string_view(&c, 1)); }
    void Paragraph(const MarkupParagraphTag& tag) override
    {
        paragraphs.emplace_back();
        m_bits = tag.fontStyle != kMarkupAbsent ? tag.fontStyle : 0;
        m_colour = tag.colour != kMarkupAbsent ? tag.colour : 0;
        m_new = true;
    }
    void Run(const MarkupRunTag& tag) override
    {
        if (tag.fontStyle != kMarkupAbsent)
            m_bits = tag.fontStyle;
        if (tag.italic != kMarkupAbsent)
            m_bits = tag.italic == 1 ? (m_bits | 2) : (m_bits & ~2);
        if (tag.bold != kMarkupAbsent)
            m_bits = tag.bold == 1 ? (m_bits | 1) : (m_bits & ~1);
        if (tag.colour != kMarkupAbsent)
            m_colour = tag.colour;
        m_new = true;
    }
    void ObjectTag(std::int32_t, TXBKoggetto* object) override
    {
        const bool link = object && (object->Kind() == testoHtml || object->Kind() == internetLink
                                     || object->Kind() == genLink || object->Kind() == speclink);
        if (link) {
            m_link = object;
            links.push_back({object, {}});
        } else {
            objects.push_back(object);
        }
        m_new = true;
    }
    void LinkEnd() override
    {
        m_link = nullptr;
        m_new = true;
    }
    void CellEnd() override
    {
        ++cellEnds;
        m_new = true;
    }

private:
    void Add(std::string_view text)
    {
        if (paragraphs.empty())
            paragraphs.emplace_back();
        paragraphs.back() += text;
        if (m_link)
            links.back().text += text;
        if (m_new || spans.empty())
            spans.push_back({{}, m_bits, m_colour, m_link});
        spans.back().text += text;
        m_new = false;
    }

    int m_bits = 0;
    std::int32_t m_colour = 0;
    TXBKoggetto* m_link = nullptr;
    bool m_new = true;
};

inline PageReadBack ReadBack(const TXBKoggetto& page, const TXBKset& set)
{
    PageReadBack out;
    const std::vector<std::uint8_t> bytes = page.ReadMainContent();
    WalkMarkup(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out,
               MarkupObjectResolver {&page, {}, &set});
    return out;
}

} // namespace kq::test
