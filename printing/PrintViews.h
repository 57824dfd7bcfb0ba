#pragma once
// The printer's part of a document's services: the print box of a text page
// through the page-view seam, the print objects of embedded objects through
// the print factories, and their sizes through the view services. The
// editor's own views are passed on untouched.

namespace kq {

struct DocumentServices;

// Call after the editor installed its views (when it does).
void InstallPrintViews(DocumentServices& services);

} // namespace kq
