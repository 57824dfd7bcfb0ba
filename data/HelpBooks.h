#pragma once
// The e-books that ship beside the example: the writer's help book, the
// short guided presentation and the templates a new hypertext starts from.
// Each builder fills a new, empty document.

namespace kq {
class TXBKset;
}

namespace kq::example {

// "index.xbk": a short help book on the writer, linking to "esempio.xbk".
void MakeHelpBook(TXBKset& set);
// "demoQRN.xbk": five pages chained as a slide show.
void MakeDemo(TXBKset& set);
// The templates: a book in chapters, and a slide show.
void MakeBookTemplate(TXBKset& set);
void MakeSlidesTemplate(TXBKset& set);

// The number of pages of the presentation and the seconds each one stays.
inline constexpr int kDemoPages = 5;
inline constexpr int kDemoSlideSeconds = 5;

} // namespace kq::example
