/*
 * Loads whole files as bytes and turns exported HTML into a tree that tests can query. All parsing
 * happens in the constructor of ParsedHtml, which directs libxml2's generic error output to the
 * object for just that time, so the error list and the ok state are settled once it returns.
 * Queries then run on the tree the object keeps until its destructor frees it. The error hook is
 * libxml2's own global setting and not part of the object, so one parse must end before another
 * begins.
 */
#pragma once
// Exported HTML read back with libxml2's HTML parser: its errors, and XPath
// questions on the tree. Pages are Windows-1252; answers are UTF-8.

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kq::test {

inline std::string readText(const std::filesystem::path& path)
{
    // Binary mode keeps the CR LF pairs as they are in the file. A file that cannot be opened
    // gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ParsedHtml {
public:
    explicit ParsedHtml(const std::string& html)
    {
        htmlParserCtxtPtr context = htmlNewParserCtxt();
        // The hook must be in place before the parse, and it is cleared at the end of the
        // constructor so that later libxml2 messages cannot reach an object that is gone.
        xmlSetGenericErrorFunc(this, &ParsedHtml::collect);
        // libxml2 2.9 reads "<!lisnum>" as text where browsers see a comment.
        std::string text = html;
        for (const char* mark : {"<!lisnum>", "<!/lisnum>"})
            for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.erase(at, std::char_traits<char>::length(mark));
        // The name page.html is more than a label: collect looks for it to see where a new error
        // starts, so the two must agree. HTML_PARSE_NONET keeps the parser off the network.
        m_doc = htmlCtxtReadMemory(context, text.data(), int(text.size()), "page.html", "windows-1252",
                                   HTML_PARSE_NONET);
        // A page the parser calls malformed without a message still gets an entry, so an empty
        // list also means well formed. The flag has to be read before the context is freed.
        if (context->wellFormed == 0 && m_errors.empty())
            m_errors.push_back("not well formed");
        htmlFreeParserCtxt(context);
        xmlSetGenericErrorFunc(nullptr, nullptr);
    }
    ~ParsedHtml()
    {
        if (m_doc)
            xmlFreeDoc(m_doc);
    }
    // The object owns a raw tree pointer, so a copy would free the same tree twice.
    ParsedHtml(const ParsedHtml&) = delete;
    ParsedHtml& operator=(const ParsedHtml&) = delete;

    const std::vector<std::string>& errors() const { return m_errors; }
    bool ok() const { return m_doc != nullptr; }

    // Every node the expression finds: attribute values or text content.
    std::vector<std::string> all(const std::string& xpath) const
    {
        std::vector<std::string> out;
        if (!m_doc)
            return out;
        xmlXPathContextPtr context = xmlXPathNewContext(m_doc);
        xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context);
        // An invalid expression gives no result, and one that yields a number or a string, such as
        // count(), has no node set. Both return an empty list.
        if (result && result->nodesetval) {
            for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
                // libxml2 allocates this text for the caller, so it is copied into a string and
                // then freed.
                xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
                out.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
                xmlFree(content);
            }
        }
        xmlXPathFreeObject(result);
        xmlXPathFreeContext(context);
        return out;
    }
    std::string first(const std::string& xpath) const
    {
        const std::vector<std::string> found = all(xpath);
        // No match and a match with empty content look the same here; a test that must tell them
        // apart needs all().
        return found.empty() ? std::string() : found.front();
    }

private:
    // Static because libxml2 takes a plain function pointer; the object comes back through self,
    // as handed over in the constructor.
    static void collect(void* self, const char* format, ...)
    {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        // A piece longer than the buffer is cut to 1023 characters and still ends in a zero.
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        auto* me = static_cast<ParsedHtml*>(self);
        // libxml2 reports one error in several pieces; each error starts with the file name.
        if (me->m_errors.empty() || std::string(buffer).rfind("page.html", 0) == 0)
            me->m_errors.emplace_back(buffer);
        else
            me->m_errors.back() += buffer;
    }

    htmlDocPtr m_doc = nullptr;
    std::vector<std::string> m_errors;
};

} // namespace kq::test
