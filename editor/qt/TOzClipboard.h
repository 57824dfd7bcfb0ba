#pragma once
// The program's clipboard: whole memory streams under the private formats,
// text through Windows-1252, pictures and metafiles, on the system clipboard
// (QClipboard). Each private format is one MIME type. A copy collects its
// formats in one Writer, which puts them on the clipboard at once when it
// commits and leaves the clipboard as it was otherwise. Where the platform
// has no clipboard, writing and reading do nothing.

#include "platform/Picture.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QClipboard;
class QMimeData;

namespace kq {

enum class ClipFormat : std::uint8_t {
    Objects,  // "Quil30 objects": a selection stream, version 1
    Picture,  // "Quil30 picture": a selection stream of one image, version 3
    Zone,     // "Quil30 zone": one clickable zone
    Rtf,      // "Rich Text Format"
    Text,     // the system's text (CF_TEXT)
    Bitmap,   // the system's bitmap (CF_BITMAP)
    Metafile, // metafile picture (3)
    EnhancedMetafile, // enhanced metafile (14)
};

// The format's name as the program registers it, and its MIME type.
std::string_view ClipFormatName(ClipFormat format);
QString ClipFormatMime(ClipFormat format);

// Raised when the clipboard holds no picture the program can take.
class InvalidClipboardFormat : public std::runtime_error {
public:
    InvalidClipboardFormat() : std::runtime_error("Invalid clipboard format") {}
};

class TOzClipboard {
public:
    // A clipboard on the given system clipboard; nullptr: none.
    explicit TOzClipboard(QClipboard* clipboard);

    bool Available() const { return m_clipboard != nullptr; }
    bool HasFormat(ClipFormat format) const;
    // The data of a format; empty when the clipboard has none.
    std::vector<std::uint8_t> GetStream(ClipFormat format) const;
    // The clipboard's text as Windows-1252; characters the code page lacks
    // become "?".
    std::string GetText() const;
    // The picture of the given format: Bitmap, Metafile (3) or
    // EnhancedMetafile (14). Throws InvalidClipboardFormat when the
    // clipboard has none of that format or it does not decode.
    Picture GetPictureAs(ClipFormat format) const;
    // The first picture the clipboard offers, metafiles skipped. Throws
    // InvalidClipboardFormat.
    Picture GetPicture() const;

    // Collects the formats of one copy; Commit puts them on the clipboard
    // in one go. Dropped without Commit, the clipboard stays as it was.
    class Writer {
    public:
        explicit Writer(TOzClipboard& clipboard);
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        void SetStream(ClipFormat format, const std::vector<std::uint8_t>& bytes);
        // Windows-1252 text, put as UTF-8.
        void SetText(std::string_view cp1252);
        void SetImage(const QImage& image);
        // A picture in the platform's picture formats: a metafile as itself,
        // anything else as its first frame; an empty one adds nothing.
        void SetPicture(const Picture& picture);
        void Commit();

    private:
        TOzClipboard& m_clipboard;
        std::unique_ptr<QMimeData> m_data;
    };

private:
    QClipboard* m_clipboard;
};

// The single clipboard of the program: the application's clipboard, or none
// without a GUI application.
TOzClipboard& OzClipboard();

} // namespace kq
