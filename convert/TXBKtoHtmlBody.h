/*
 * Receives the events of the markup walker and appends HTML to a string the caller owns. WriteText
 * is the entry; the visitor methods write through one element stack and one list of states, so
 * closing tags match what was opened. The link and script methods return text instead of writing
 * it, but they still add script needs, pictures and frame pages to the shared context, which is
 * complete only after the body is written.
 */
#pragma once
// The writer of one page body: walks the page markup and writes paragraphs,
// fonts, lists, tables, objects and links as HTML. Used by TXBKtoHtml only.

#include "convert/MarkupWalker.h"
#include "convert/THt2StateList.h"
#include "convert/TXBKtoHtml.h"
#include "convert/TXBKtoHtmlTags.h"
#include "editor/MyFont.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kq {

class HtmlBodyWriter : public MarkupVisitor {
public:
    // Converter, context, page and output are held by reference and must outlive the writer.
    HtmlBodyWriter(TXBKtoHtml& converter, HtmlWriteContext& context, TXBKoggetto& page, std::string& out);

    // The page text, ended with "&nbsp;" and every element closed.
    void WriteText(std::string_view markup);

    // --- link texts (TXBKtoHtmlLinks.cpp)
    std::string LinkStart(const TXBKoggetto& link);
    // Attributes for an A element; LinkOnClick expresses the link as an onClick attribute instead.
    std::string LinkHref(const TXBKoggetto& link);
    std::string LinkOnClick(const TXBKoggetto& link);

    // --- markup visitor
    void Text(std::string_view text) override;
    void Char(char c) override;
    void Paragraph(const MarkupParagraphTag& tag) override;
    void Run(const MarkupRunTag& tag) override;
    void ObjectTag(std::int32_t ref, TXBKoggetto* object) override;
    void LinkEnd() override;
    void CellEnd() override;

private:
    // --- text and fonts (TXBKtoHtmlBody.cpp)
    void WriteChar(char c);
    void ReadRunFormat(const MarkupRunTag& tag);
    // To be called before any text is written, or the text gets the font of the run before it.
    void FlushFontChange();
    void EnsureLinkOpen();
    void WarnTruncated();
    void CloseParagraph();
    void OpenInline(std::string_view name, std::string_view tag);
    void CloseInline(std::string_view name);
    TMyFont StateFont() const;

    // --- objects (TXBKtoHtmlObjects.cpp)
    void WriteLinkStart(TXBKoggetto& link);
    void WriteTable(TXBKoggetto& table);
    void WriteNextCell();
    std::string CellBackground(std::int32_t colourWord);
    void WriteShortObject(TXBKoggetto& object);
    void WritePlacedImage(TXBKoggetto& image);
    void WriteFormField(TXBKoggetto& field);
    void WriteFloatingFrame(TXBKoggetto& frame);
    void WriteButton(TXBKoggetto& button);
    void WriteFormStart(TXBKoggetto& form);
    void WriteMultimedia(TXBKoggetto& media);

public:
    // --- scripts and markers (TXBKtoHtmlLinks.cpp)
    enum ScriptForm { kWindowForm, kScriptBlockForm, kPlainForm, kPlainWindowForm };
    std::string SpecialLinkScript(ScriptForm form, bool wholePage, std::string_view windowName,
                                  const std::vector<std::uint8_t>* windowRecord, std::int32_t anchor,
                                  std::int32_t pageIndex, TXBKoggetto* target);
    std::string CloseWindowScript(bool asLink, std::string_view windowName);
    std::string ExpandHtmlMarkers(const TXBKoggetto& object);
    std::string ExpandPrototype(const TXBKoggetto& object, const TXBKoggetto& prototype);

private:
    std::string FileName(const TXBKoggetto* object, int variant) const;
    std::string FileName(const TXBKoggetto* object) const { return FileName(object, m_context.variant); }
    std::string SizeMarker(const TXBKoggetto* object, bool height) const;
    // The body text of another page, written with this writer's context so that its pictures and
    // script needs are kept.
    std::string InlinePage(TXBKoggetto* page);
    TXBKoggetto* SpecialLinkTarget(const TXBKoggetto& link) const;

    TXBKtoHtml& m_conv;
    HtmlWriteContext& m_context;
    TXBKoggetto& m_page;
    std::string& m_out;
    HtmlTagStack m_tags;
    THt2StateList m_states;
    MarkupObjectResolver m_resolver;

    TMyFont m_styleFont;
    // The font wanted for the next text; what has been written is in the state record.
    TMyFont m_runFont;
    bool m_changePending = false;
    TXBKoggetto* m_link = nullptr;
    bool m_paragraphOpen = false;
    bool m_emptyCell = false;
    // Next number to write; plain and bullet paragraphs set it back to 1.
    int m_listCounter = 1;
    int m_formCounter = 0;
    std::vector<std::pair<TXBKoggetto*, int>> m_tables;
    std::int32_t m_styleIndex = 0;
    const TXBKoggetto* m_style = nullptr;
    std::uint8_t m_unit = 5;
    // The last character was a blank, so a further blank is written as a no-break space.
    bool m_blankRun = false;
    bool m_truncatedShown = false;
};

// The window features argument of the window-opening script.
std::string WindowFeatures(const std::vector<std::uint8_t>* windowRecord);

} // namespace kq
