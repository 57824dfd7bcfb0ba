#pragma once
// What the writer does with a file is decided by its extension.

#include <filesystem>

namespace kq::writer {

enum class FileKind {
    Native,    // ".xbk"
    Picture,   // ".gif", ".jpg", ".wmf", ".jpeg", ".bmp"
    PlainText, // text and source files the plain-text converter imports
    OtherText, // ".rtf", ".doc", ".wri": importable through their own converters
    Html,      // ".htm", ".html"
    Other,
};

// By the extension, compared without regard to case.
FileKind ClassifyFile(const std::filesystem::path& file);

// Saving: ".txt", ".c", ".pas", ".asc", ".ini" are written as plain text.
bool IsPlainTextSaveName(const std::filesystem::path& file);

} // namespace kq::writer
