/*
 * Builds a tree of frames from layout records and writes it as nested FRAMESET and FRAME tags.
 * LoadFromStream parses the records into plain nodes, and Build turns these into child objects
 * owned by their parent. WriteHtmlFrameset then walks the tree recursively: a node with children
 * becomes a frameset, a leaf becomes a frame. FramesetTextOf runs this path for one layout object,
 * with the text kept from loading to fall back on.
 */
#include "model/TNonVisCornice.h"

#include "model/DocumentServices.h"
#include "model/HtmlEntities.h"
#include "model/TXBKoggetto.h"

#include <cstdio>

namespace kq {

namespace {

// Frame names and sources are written inside double quotes.
std::string QuotedAttr(std::string_view text)
{
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("&quot;") : CharToEntity(c);
    return out + "\"";
}

std::string DefaultPageSource(std::int32_t pageNumber)
{
    char text[16];
    // Page 26 gives "$0000001a". The cast lets a negative number print as its 32-bit pattern, so
    // the text has 9 characters at most and fits the buffer.
    std::snprintf(text, sizeof text, "$%08x", unsigned(pageNumber));
    return text;
}

} // namespace

TNonVisCornice::TNonVisCornice(const TXBKset* document, TNonVisCornice* owner)
    : m_document(document), m_owner(owner)
{
}

TNonVisCornice::~TNonVisCornice()
{
    while (!m_children.empty())
        m_children.pop_back(); // last first
}

void TNonVisCornice::LoadFromStream(std::span<const std::uint8_t> records, std::int32_t recordSize)
{
    // Parsing comes before the old children are cleared, because it may throw and the tree must
    // then stay as it was.
    const FrameNode root = ReadFrameLayoutRecords(records, recordSize);
    m_children.clear();
    Build(root);
}

void TNonVisCornice::Build(const FrameNode& node)
{
    m_record = node.record;
    for (const FrameNode& childNode : node.children) {
        // The child keeps a plain pointer to this node, which is why nodes cannot be copied and
        // children are held by pointer.
        auto child = std::make_unique<TNonVisCornice>(m_document, this);
        child->Build(childNode);
        m_children.push_back(std::move(child));
    }
}

void TNonVisCornice::WriteHtmlFrameset(std::string& out, const PageSource& pageSource, std::int64_t& length) const
{
    // The text may already hold other output, so the length grows by the difference from here and
    // not by the whole size.
    const std::size_t before = out.size();
    if (!m_children.empty()) {
        out += "<FRAMESET ";
        if (!IsRoot())
            out += "NAME=" + QuotedAttr(m_record.Name()) + " ";
        switch (m_record.Kind()) {
        case kFrameLeft:
        case kFrameLeftOld:
        case kFrameRestRight:
            out += "ROWS=";
            break;
        case kFrameTop:
        case kFrameTopOld:
        case kFrameRestBelow:
            out += "COLS=";
            break;
        default:
            break;
        }
        bool first = true;
        for (const auto& child : m_children) {
            if (!first)
                out += ",";
            first = false;
            // Each child adds one entry to the size list: 200 pixels, 30 percent and the rest give
            // "200,30%,*".
            const FrameRecord& r = child->Record();
            if (r.SizeKind() == kFrameSizeRest)
                out += "*";
            else if (r.SizeKind() == kFrameSizePixels)
                out += std::to_string(r.Pixels());
            else
                out += std::to_string(r.Percent()) + "%";
        }
        const std::string bar = std::to_string(m_record.BarWidth());
        out += " BORDER=" + bar + " FRAMESPACING=" + bar + " >\r\n";
        // Counted before the children are written, since they add their own text to length;
        // counting afterwards would include them twice.
        length += std::int64_t(out.size() - before);
        for (const auto& child : m_children)
            child->WriteHtmlFrameset(out, pageSource, length);
        out += "</FRAMESET>\r\n";
        // The closing tag has 11 characters, and CR LF makes 13; change the number together with
        // the text.
        length += 13;
        return;
    }
    const std::string source = pageSource ? pageSource(m_record.PageNumber()) : DefaultPageSource(m_record.PageNumber());
    out += "\r<FRAME NAME=" + QuotedAttr(m_record.Name()) + " SRC=" + QuotedAttr(source);
    out += m_record.Scrolling() ? " SCROLLING=auto " : " SCROLLING=no ";
    if (!m_record.PageBorder())
        out += "FRAMEBORDER=no ";
    out += m_record.Resizable() ? ">" : "NORESIZE>";
    out += "\r\n";
    length += std::int64_t(out.size() - before);
}

std::string FramesetTextOf(const TXBKoggetto& frameLayout)
{
    const std::vector<std::uint8_t>& kept = frameLayout.FramesetText();
    std::string keptText(kept.begin(), kept.end());
    // A layout without content has no records to build a tree from, so its kept text stands.
    if (!frameLayout.HasMainContent())
        return keptText;
    try {
        TNonVisCornice tree(frameLayout.Set());
        tree.LoadFromStream(frameLayout.ReadMainContent(), frameLayout.Record().FrameLayout().ReaderParam());
        std::string text;
        std::int64_t length = 0;
        // The empty page source makes each SRC the "$" form of the page number.
        tree.WriteHtmlFrameset(text, {}, length);
        return text;
    } catch (const FrameLayoutError&) {
        return keptText; // a layout this program cannot read keeps its old text
    }
}

void InstallFramesetTextWriter(DocumentServices& services)
{
    services.framesetTextWriter = [](const TXBKoggetto& frameLayout) { return FramesetTextOf(frameLayout); };
}

} // namespace kq
