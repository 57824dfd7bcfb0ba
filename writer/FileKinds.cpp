/*
 * Sorts files by the last extension of their name alone; the file is not opened and need not
 * exist. Both public functions normalise the extension and look it up in fixed lists.
 */
#include "writer/FileKinds.h"

#include <QString>

#include <array>

namespace kq::writer {

namespace {

QString extension(const std::filesystem::path& file)
{
    // Lower case because the lists are: "Foto.JPG" gives ".jpg". A name without an extension gives
    // an empty text, which matches no list and ends as Other.
    return QString::fromStdString(file.extension().string()).toLower();
}

template <std::size_t N>
bool oneOf(const QString& ext, const std::array<const char*, N>& list)
{
    for (const char* e : list)
        if (ext == QLatin1String(e))
            return true;
    return false;
}

constexpr std::array<const char*, 5> kPictures = {".gif", ".jpg", ".wmf", ".jpeg", ".bmp"};
constexpr std::array<const char*, 6> kPlainTexts = {".txt", ".ini", ".asc", ".pas", ".c", ".cpp"};
constexpr std::array<const char*, 3> kOtherTexts = {".rtf", ".doc", ".wri"};
constexpr std::array<const char*, 2> kHtml = {".htm", ".html"};
// Narrower than kPlainTexts: "a.cpp" is classified as PlainText but is not a plain-text save name.
constexpr std::array<const char*, 5> kPlainTextSaves = {".txt", ".c", ".pas", ".asc", ".ini"};

} // namespace

FileKind ClassifyFile(const std::filesystem::path& file)
{
    const QString ext = extension(file);
    if (ext == QLatin1String(".xbk"))
        return FileKind::Native;
    if (oneOf(ext, kPictures))
        return FileKind::Picture;
    if (oneOf(ext, kPlainTexts))
        return FileKind::PlainText;
    if (oneOf(ext, kOtherTexts))
        return FileKind::OtherText;
    if (oneOf(ext, kHtml))
        return FileKind::Html;
    return FileKind::Other;
}

bool IsPlainTextSaveName(const std::filesystem::path& file) { return oneOf(extension(file), kPlainTextSaves); }

} // namespace kq::writer
