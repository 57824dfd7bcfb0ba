/*
 * Turns a quil: address into a file, a page and a same-document flag, and reads single facts out
 * of other document files without loading them. ParseDocLink splits the address at the bar, has a
 * cddrive: part expanded by the provider it is given, and resolves the result against the open
 * document's folder. DescribeDocLink passes that target to ReadObjectNameFromFile, which, like
 * DocLinkExportName, goes through ReadDocHeader before it uses the layout. These readers turn a
 * std::exception into an empty or false answer, so a damaged file does not interrupt the caller.
 */
#include "model/DocLinks.h"

#include "model/DocPaths.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"
#include "platform/RecordView.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace kq {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view CdPathKey = "\\SOFTWARE\\KQ\\QuilRD\\";
constexpr std::string_view CdPathValue = "cddrive";
constexpr std::string_view CdDrivePrefix = "cddrive:";
constexpr size_t RecordBufferSize = 668;
constexpr size_t PageTitleOffset = 5;
constexpr size_t PageTitleLength = 71;

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The page part of a link: -2 when empty, 0 when not a number or negative.
int parsePage(std::string_view text)
{
    text = text.substr(0, 12);
    if (text.empty())
        return -2;
    // from_chars rejects a leading plus, so it is removed first: "+12" gives 12, while "12a", "-3"
    // and a number too large for int give 0.
    if (text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        return 0;
    return value;
}

bool openRegular(const fs::path& file, ReadOnlyFile& out)
{
    return !file.empty() && out.open(file);
}

} // namespace

std::string RegistryCdPathSetting::read()
{
    std::string value = ReadRegString(CdPathKey, CdPathValue);
    // The stored text "notfound" counts as no setting, which lets GetCdPath ask for a folder.
    return value == "notfound" ? std::string() : value;
}

void RegistryCdPathSetting::write(std::string_view folder)
{
    WriteRegString(CdPathKey, CdPathValue, folder);
}

bool IsCdDrivePath(std::string_view filePart)
{
    return toLower1252(filePart.substr(0, CdDrivePrefix.size())) == CdDrivePrefix;
}

std::string GetCdPath(std::string_view link, bool ask, CdPathSetting& setting, const FolderPicker& pickFolder)
{
    std::string part = cp1252ToUtf8(link.size() > CdDrivePrefix.size() ? link.substr(CdDrivePrefix.size()) : "");
    std::string folder = setting.read();
    if (folder.empty() && ask && pickFolder) {
        // A cancelled picker or an empty answer leaves the setting untouched, so the next call
        // that may ask shows the picker again.
        if (std::optional<std::string> chosen = pickFolder(CdPathPrompt); chosen && !chosen->empty()) {
            folder = *chosen;
            setting.write(folder);
        }
    }
    // With "cddrive:\docs" a folder of "/mnt/cd/" gives "/mnt/cd/docs", and "cddrive:docs" with
    // "/mnt/cd" gains the missing slash. If either side is empty, the other is returned unchanged.
    if (!folder.empty() && !part.empty()) {
        const bool folderEnds = isSeparator(folder.back());
        const bool partBegins = isSeparator(part.front());
        if (folderEnds && partBegins)
            part.erase(0, 1);
        else if (!folderEnds && !partBegins)
            folder += '/'; // a picked folder here has no trailing separator
    }
    return folder + part;
}

bool ParseDocLink(std::string_view link, const fs::path& openDocument, const CdPathProvider& cdPath,
                  DocLinkTarget& target)
{
    target = {};
    if (!link.starts_with("quil:"))
        return false;
    std::string_view rest = link.substr(link.starts_with("quil://") ? 7 : 5);
    const size_t bar = rest.find('|');
    const std::string_view filePart = rest.substr(0, bar);
    target.page = bar == std::string_view::npos ? 0 : parsePage(rest.substr(bar + 1));

    std::string file;
    if (IsCdDrivePath(filePart))
        file = cdPath ? cdPath(filePart) : std::string();
    else
        file = cp1252ToUtf8(filePart);

    if (file.empty()) {
        target.sameDocument = openDocument.empty();
        return true;
    }
    const fs::path resolved = ResolveDocumentPath(file, openDocument.parent_path());
    std::error_code ec;
    // With an error_code, exists reports trouble as false rather than throwing, so an unreachable
    // path falls through to the comparison by name.
    if (!openDocument.empty() && fs::exists(resolved, ec) && fs::exists(openDocument, ec))
        target.sameDocument = sameFile(resolved, openDocument);
    else
        target.sameDocument = equalsNoCase1252(utf8ToCp1252(resolved.string()), utf8ToCp1252(openDocument.string()));
    // A link that matched in another case or through another path still yields the open document's
    // own spelling.
    target.file = target.sameDocument ? openDocument.string() : resolved.string();
    return true;
}

std::optional<DocLinkHint> DescribeDocLink(const TXBKset* set, std::string_view address)
{
    RegistryCdPathSetting setting;
    // ask is false and the picker empty, so describing a link can read the CD setting but not
    // change it.
    const CdPathProvider cdPath = [&setting](std::string_view part) { return GetCdPath(part, false, setting, {}); };
    DocLinkTarget target;
    if (!ParseDocLink(address, set ? set->XBKFileName() : fs::path(), cdPath, target))
        return std::nullopt;
    DocLinkHint hint;
    hint.fileName = utf8ToCp1252(fs::path(target.file).filename().string());
    hint.page = ReadObjectNameFromFile(target.file, target.page);
    if (hint.page.empty())
        hint.page = std::to_string(target.page);
    return hint;
}

bool ReadDocHeader(const ReadOnlyFile& file, XBKlayout& layout)
{
    if (!file.isOpen())
        return false;
    try {
        XBKlayoutResult result = ReadXBKlayout(
            file.size(), [&file](std::uint64_t offset, std::span<std::uint8_t> out) { return file.readAt(offset, out); },
            {.checkMagic = false, .refuseObsolete = false});
        if (!result.ok())
            return false;
        // The caller's layout is assigned only after success; a refused file leaves it as it was.
        layout = std::move(result.layout);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string ReadObjectNameFromFile(const fs::path& file, std::int32_t reference)
{
    // Only pages (kind 0) answer with a title.
    if (reference < 0 || reference >= 0x01000000)
        return {};
    try {
        ReadOnlyFile in;
        XBKlayout layout;
        if (!openRegular(file, in) || !ReadDocHeader(in, layout))
            return {};
        const XBKkindRow row = layout.row(0);
        if (reference >= row.count)
            return {};
        std::array<std::uint8_t, RecordBufferSize> record;
        // The buffer is fixed while the record size comes from the layout, so the read is capped
        // at 668 bytes; after a shorter record the remaining bytes stay 0xFF instead of being
        // uninitialised.
        record.fill(0xFF);
        const size_t length = std::min<size_t>(size_t(row.recordSize), record.size());
        if (!in.readAt(layout.recordPosition(0, reference), std::span(record.data(), length)))
            return {};
        return ConstRecordView(record).shortString(PageTitleOffset, PageTitleLength);
    } catch (const std::exception&) {
        return {};
    }
}

std::string DocLinkExportName(const fs::path& file, int page, std::string_view extension)
{
    if (page < 0)
        return {};
    try {
        ReadOnlyFile in;
        XBKlayout layout;
        if (!openRegular(file, in) || !ReadDocHeader(in, layout))
            return {};
        const XBKheader& h = layout.header;
        if (h.version < 2)
            return "LinkToOldHypertext" + std::string(extension);
        if (page == h.coverPage)
            return h.ExpPrefix + "_index" + std::string(extension);
        char hex[16];
        // Six digits are a minimum width: page 255 with the prefix "doc" gives "doc_0000ff" plus
        // the extension.
        std::snprintf(hex, sizeof hex, "%06x", unsigned(page));
        return h.ExpPrefix + "_" + hex + std::string(extension);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace kq
