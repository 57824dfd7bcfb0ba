#pragma once
// One walk of page markup written as RTF body text: paragraphs and runs with
// only the format words that change, tables with their row definitions,
// links as fields (or WinHelp hotspots), comments as annotations, pictures.

#include "convert/MarkupWalker.h"
#include "editor/MyFont.h"
#include "editor/StyleDeltas.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kq {

class StyleCatalog;
class TXBKtortf;

class RtfBodyWriter final : public MarkupVisitor {
public:
    // kind: 0 a page body, 1 a header, 2 a footer. page resolves its own
    // objects and gives the WinHelp topic footnotes.
    RtfBodyWriter(TXBKtortf& converter, const StyleCatalog& styles, std::string& out, int kind, TXBKoggetto* page);

    // The topic footnotes of the page (WinHelp pages only).
    void TopicFootnotes();
    // Closes what the markup left open.
    void Finish();

    void Text(std::string_view text) override;
    void Char(char c) override;
    void Paragraph(const MarkupParagraphTag& tag) override;
    void Run(const MarkupRunTag& tag) override;
    void ObjectTag(std::int32_t ref, TXBKoggetto* object) override;
    void LinkEnd() override;
    void CellEnd() override;

private:
    struct OpenTable {
        TXBKoggetto* table = nullptr;
        int rows = 1;
        int columns = 1;
        int open = 1; // cells still to close
    };

    void EscapedChar(unsigned char c);
    void FontDelta(const TMyFont& font);
    void LinkStart(TXBKoggetto& link);
    void CloseLink();
    // The page a link leads to (a page link, a special link to a page or
    // to the previous or next one), nullptr when none.
    TXBKoggetto* LinkedPage(TXBKoggetto& link) const;
    std::string WinHelpLinkEnd(TXBKoggetto& link);
    void StartTable(TXBKoggetto& table);
    void WriteRowDefinition(const OpenTable& table, int row);
    void Annotation(const TXBKoggetto& comment);
    void WritePicture(TXBKoggetto& placed);
    void WriteBitmapReference(TXBKoggetto& placed);

    TXBKtortf& m_conv;
    const StyleCatalog& m_styles;
    std::string& m_out;
    int m_kind;
    TXBKoggetto* m_page;

    bool m_noPar = true; // the next paragraph starts without "\par"
    TXBKParaStyle m_delta;
    TMyFont m_styleFont;
    TMyFont m_runFont;
    TMyFont m_currentFont;
    std::optional<TMyFont> m_lastFont;
    int m_listCounter = 1;
    TXBKoggetto* m_link = nullptr;
    std::string m_linkBookmark;  // of the open link's field, when it has one
    std::vector<OpenTable> m_tables;
    std::int32_t m_keptLeft = 0;
    std::int32_t m_keptRight = 0;
    std::set<std::string> m_bitmaps;
};

} // namespace kq
