#pragma once
// Links to other hypertext documents ("quil:" and "quil://" addresses, CD
// paths behind "cddrive:") and the small readers that look into another
// document file without loading it.

#include "model/DocumentServices.h"
#include "model/XBKlayout.h"
#include "platform/ReadOnlyFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kq {

class TXBKset;

// Where the folder standing for "cddrive:" is kept.
class CdPathSetting {
public:
    virtual ~CdPathSetting() = default;
    virtual std::string read() = 0; // UTF-8; "" when not set
    virtual void write(std::string_view folder) = 0;
};

// The current user's "\SOFTWARE\KQ\QuilRD\" value "cddrive".
class RegistryCdPathSetting : public CdPathSetting {
public:
    std::string read() override;
    void write(std::string_view folder) override;
};

// Asks the user for a folder, showing statusText; nothing when cancelled.
using FolderPicker = std::function<std::optional<std::string>(std::string_view statusText)>;

inline constexpr std::string_view CdPathPrompt = "Selezionare percorso per il CD:";

// The path a "cddrive:..." file part (document text) stands for: the CD
// folder setting followed by the part after "cddrive:", with a single
// separator between them. When the setting is empty and ask is true the
// picker is shown and a chosen folder is stored. UTF-8.
std::string GetCdPath(std::string_view link, bool ask, CdPathSetting& setting, const FolderPicker& pickFolder);

// What a link to a document names.
struct DocLinkTarget {
    std::string file;          // UTF-8 path; the open document's name when sameDocument
    bool sameDocument = false; // the link leads into the open document
    int page = 0;              // -2: the caller shows the cover page
};

// Whether a file part (document text) starts with "cddrive:", in any case.
bool IsCdDrivePath(std::string_view filePart);

// Turns a "cddrive:..." file part into a path (GetCdPath bound to a setting,
// a picker and whether asking is allowed).
using CdPathProvider = std::function<std::string(std::string_view filePart)>;

// False (and an empty file) when the link is not a "quil:" link. Relative
// and unreachable paths resolve against the open document's folder (see
// ResolveDocumentPath); the same document is recognised by file identity
// when both files exist, else by name without regard to case.
bool ParseDocLink(std::string_view link, const std::filesystem::path& openDocument,
                  const CdPathProvider& cdPath, DocLinkTarget& target);

// The hint of a link to another document ("quil:" address): its file name
// without folder and the page's title read from that file, or the page
// number when there is none. Nothing for any other address. Never asks for
// the CD folder. The model's own describer (DocumentServices).
std::optional<DocLinkHint> DescribeDocLink(const TXBKset* set, std::string_view address);

// The header and kind table of another document, validated; no magic check,
// versions above 2 refused. False on any error.
bool ReadDocHeader(const ReadOnlyFile& file, XBKlayout& layout);

// The title of the page with the reference in another document; empty for
// any other object, a negative reference, a missing or damaged file.
std::string ReadObjectNameFromFile(const std::filesystem::path& file, std::int32_t reference);

// The name the export of another document gives one of its pages (document
// text): "LinkToOldHypertext" + extension for files before version 2, the
// export prefix + "_index" + extension for its cover, otherwise the prefix,
// "_", six lower-case hexadecimal digits of the page and the extension.
// Empty for a negative page, a missing or damaged file.
std::string DocLinkExportName(const std::filesystem::path& file, int page, std::string_view extension);

} // namespace kq
