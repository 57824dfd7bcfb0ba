#pragma once
// The address of a link to a page of another e-book, as the link dialog
// writes it: "quil://" + the chosen file's path relative to the open
// document's folder, Windows-style ("..\other\b.xbk"), + "|" + the page.

#include <filesystem>
#include <string>
#include <variant>

namespace kq {

inline constexpr const char* kUnusableLinkName = "Il nome del file non si può usare in un collegamento: ";

// The address (document text, Windows-1252), or the message (UTF-8) telling
// why the file cannot be linked: its relative path holds a character the
// code page lacks, or "|", which would end the file part early. Folders are
// compared exactly after canonicalising, so "Books" and "books" differ.
std::variant<std::string, std::string> BuildDocLinkAddress(const std::filesystem::path& openDocument,
                                                           const std::filesystem::path& chosenFile, int page);

// The address under which a page of another e-book stays reachable from a
// page brought from it: relative to the open document as above, or the
// whole path (Windows-style) while the open document has no file yet.
// Empty when the e-book has no file or its name cannot be written.
std::string ForeignPageAddress(const std::filesystem::path& openDocument, const std::filesystem::path& otherFile,
                               int page);

} // namespace kq
