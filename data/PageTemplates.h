#pragma once
// The page templates that ship in "Templates": one-page books whose cover
// page "Nuova pagina da modello" copies into the open e-book. Each builder
// fills a new, empty document.

#include <filesystem>

namespace kq {
class TXBKset;
}

namespace kq::example {

// A chapter's opening page: heading, subheading and body paragraphs.
void MakeChapterPageTemplate(TXBKset& set);
// A picture centred with its caption under it.
void MakePicturePageTemplate(TXBKset& set);
// A table of two columns with a heading row.
void MakeTablePageTemplate(TXBKset& set);

// The file names the builders are saved under, in the order above.
inline constexpr const char* kPageTemplateFiles[] = {"Capitolo.xbk", "Immagine con didascalia.xbk",
                                                     "Tabella a due colonne.xbk"};

} // namespace kq::example
