#include "model/XBKheader.h"

#include "model/u3UtilsText.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"
#include "platform/RecordView.h"
#include "platform/SystemInfo.h"

#include <algorithm>

namespace kq {

namespace {

// Offsets of the header fields.
enum : size_t {
    OffMagic = 0,
    OffTitle = 4,
    OffFurtherInfo = 84,
    OffReadingOrder = 1342,
    OffExpPrefix = 1346,
    OffEditLock = 1363,
    OffCompany = 1380,
    OffRights = 1460,
    OffAuthors = 1540,
    OffHighestKind = 1620,
    OffVersion = 1621,
    OffReadOnly = 1623,
    OffContentsPage = 1624,
    OffCoverPage = 1628,
    OffSaveCounter = 1632,
    OffButtons = 1636, // six bytes
    OffFirstFont = 1642,
    OffSecondFont = 1682,
    OffPixelsPerInch = 1722,
    OffHeaderPage = 1724,
    OffFooterPage = 1728,
    OffCustomOrder = 1732,
    OffBackColour = 1736,
    OffBackPicture = 1740,
    OffLanguage = 1744,
    OffTextColour = 1746,
    OffLinkColour = 1750,
    OffVisitedColour = 1754,
    OffPropertyObject = 1758,
    OffCoverAsIndex = 1762,
    OffReserved1763 = 1763,
    OffReserved1783 = 1783,
};

constexpr size_t NameLength = 79;
constexpr size_t PrefixLength = 16;
constexpr size_t FontNameLength = 39;

// The file name without its folder, as document text.
std::string baseName1252(std::string_view fileName)
{
    const size_t slash = fileName.rfind('/');
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    return utf8ToCp1252(fileName);
}

// The name without its extension (the part from the last dot on).
std::string withoutExtension(std::string name)
{
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

void setDocumentDefaults(XBKheader& h)
{
    h.defaultHeaderPage = -1;
    h.defaultFooterPage = -1;
    h.readingOrderRef = 0;
    h.customOrderRef = 0;
    h.backgroundColour = 0xC0C0C0;
    h.textColour = 0;
    h.linkColour = 0xFF0000;
    h.visitedLinkColour = 0xFF;
    h.backgroundPicture = -1;
    h.language = 1033;
}

} // namespace

bool XBKheader::hasKnownMagic() const
{
    std::string m(magic.begin(), magic.end());
    return toUpper1252(m) == "OZNO";
}

XBKheader XBKheader::read(std::span<const std::uint8_t> bytes)
{
    const ConstRecordView r(bytes.first(std::min(bytes.size(), Size)));
    r.u8(Size - 1); // the whole header must be there
    XBKheader h;
    std::copy_n(bytes.begin(), Size, h.m_image.begin());
    std::copy_n(bytes.begin() + OffMagic, 4, h.magic.begin());
    h.title = r.shortString(OffTitle, NameLength);
    const auto info = bytes.subspan(OffFurtherInfo, FurtherInfoSize);
    const auto end = std::find(info.begin(), info.end(), std::uint8_t(0));
    h.furtherInfo.assign(info.begin(), end);
    h.readingOrderRef = r.i32(OffReadingOrder);
    h.ExpPrefix = r.shortString(OffExpPrefix, PrefixLength);
    h.editLock = r.shortString(OffEditLock, PrefixLength);
    h.company = r.shortString(OffCompany, NameLength);
    h.rights = r.shortString(OffRights, NameLength);
    h.authors = r.shortString(OffAuthors, NameLength);
    h.highestKind = r.u8(OffHighestKind);
    h.version = r.i16(OffVersion);
    h.readOnly = r.u8(OffReadOnly);
    h.contentsPage = r.i32(OffContentsPage);
    h.coverPage = r.i32(OffCoverPage);
    h.saveCounter = r.i32(OffSaveCounter);
    h.showContentsButton = r.u8(OffButtons);
    h.showSearchButton = r.u8(OffButtons + 1);
    h.showHelpButton = r.u8(OffButtons + 2);
    h.hideCoverButton = r.u8(OffButtons + 3);
    h.reserved1640 = r.u8(OffButtons + 4);
    h.hideAllButtons = r.u8(OffButtons + 5);
    h.firstFontName = r.shortString(OffFirstFont, FontNameLength);
    h.secondFontName = r.shortString(OffSecondFont, FontNameLength);
    h.pixelsPerInch = r.i16(OffPixelsPerInch);
    h.defaultHeaderPage = r.i32(OffHeaderPage);
    h.defaultFooterPage = r.i32(OffFooterPage);
    h.customOrderRef = r.i32(OffCustomOrder);
    h.backgroundColour = r.i32(OffBackColour);
    h.backgroundPicture = r.i32(OffBackPicture);
    h.language = r.u16(OffLanguage);
    h.textColour = r.i32(OffTextColour);
    h.linkColour = r.i32(OffLinkColour);
    h.visitedLinkColour = r.i32(OffVisitedColour);
    h.propertyObjectRef = r.i32(OffPropertyObject);
    h.coverExportedAsIndex = r.u8(OffCoverAsIndex);
    std::copy_n(bytes.begin() + OffReserved1763, h.reserved1763.size(), h.reserved1763.begin());
    std::copy_n(bytes.begin() + OffReserved1783, h.reserved1783.size(), h.reserved1783.begin());
    return h;
}

void XBKheader::write(std::span<std::uint8_t> out) const
{
    RecordView w(out.first(std::min(out.size(), Size)));
    w.u8(Size - 1); // the whole header must fit before anything is written
    std::copy(m_image.begin(), m_image.end(), out.begin());
    // A string that still reads as it was read keeps its bytes, even a
    // length byte past its field.
    const ConstRecordView image(m_image);
    auto setString = [&](size_t off, size_t n, const std::string& value) {
        if (image.shortString(off, n) != value)
            w.setShortString(off, n, value);
    };
    std::copy(magic.begin(), magic.end(), out.begin() + OffMagic);
    setString(OffTitle, NameLength, title);
    // The free text ends with a 0 where there is room for one.
    const size_t infoLength = std::min(furtherInfo.size(), FurtherInfoSize);
    const auto oldInfo = std::span(m_image).subspan(OffFurtherInfo, FurtherInfoSize);
    if (std::string(oldInfo.begin(), std::find(oldInfo.begin(), oldInfo.end(), std::uint8_t(0))) != furtherInfo) {
        std::copy_n(furtherInfo.begin(), infoLength, out.begin() + OffFurtherInfo);
        if (infoLength < FurtherInfoSize)
            out[OffFurtherInfo + infoLength] = 0;
    }
    w.setI32(OffReadingOrder, readingOrderRef);
    setString(OffExpPrefix, PrefixLength, ExpPrefix);
    setString(OffEditLock, PrefixLength, editLock);
    setString(OffCompany, NameLength, company);
    setString(OffRights, NameLength, rights);
    setString(OffAuthors, NameLength, authors);
    w.setU8(OffHighestKind, highestKind);
    w.setI16(OffVersion, version);
    w.setU8(OffReadOnly, readOnly);
    w.setI32(OffContentsPage, contentsPage);
    w.setI32(OffCoverPage, coverPage);
    w.setI32(OffSaveCounter, saveCounter);
    w.setU8(OffButtons, showContentsButton);
    w.setU8(OffButtons + 1, showSearchButton);
    w.setU8(OffButtons + 2, showHelpButton);
    w.setU8(OffButtons + 3, hideCoverButton);
    w.setU8(OffButtons + 4, reserved1640);
    w.setU8(OffButtons + 5, hideAllButtons);
    setString(OffFirstFont, FontNameLength, firstFontName);
    setString(OffSecondFont, FontNameLength, secondFontName);
    w.setI16(OffPixelsPerInch, pixelsPerInch);
    w.setI32(OffHeaderPage, defaultHeaderPage);
    w.setI32(OffFooterPage, defaultFooterPage);
    w.setI32(OffCustomOrder, customOrderRef);
    w.setI32(OffBackColour, backgroundColour);
    w.setI32(OffBackPicture, backgroundPicture);
    w.setU16(OffLanguage, language);
    w.setI32(OffTextColour, textColour);
    w.setI32(OffLinkColour, linkColour);
    w.setI32(OffVisitedColour, visitedLinkColour);
    w.setI32(OffPropertyObject, propertyObjectRef);
    w.setU8(OffCoverAsIndex, coverExportedAsIndex);
    std::copy(reserved1763.begin(), reserved1763.end(), out.begin() + OffReserved1763);
    std::copy(reserved1783.begin(), reserved1783.end(), out.begin() + OffReserved1783);
}

std::array<std::uint8_t, XBKheader::Size> XBKheader::toBytes() const
{
    std::array<std::uint8_t, Size> bytes{};
    write(bytes);
    return bytes;
}

XBKheader NewDocumentHeader()
{
    XBKheader h; // every byte 0
    h.magic = {'O', 'Z', 'N', 'O'};
    h.title = std::string(XBKheader::UntitledTitle);
    h.highestKind = XBKheader::NewHighestKind;
    h.version = XBKheader::CurrentVersion;
    h.readOnly = 0;
    h.saveCounter = 2;
    h.showContentsButton = 0;
    h.showSearchButton = 0;
    h.showHelpButton = 0;
    h.hideCoverButton = 1;
    h.reserved1640 = 0;
    h.hideAllButtons = 1;
    h.firstFontName = "Courier New";
    h.secondFontName = "Times New Roman";
    h.pixelsPerInch = std::int16_t(systemInfo().pixelsPerInch);
    h.authors = utf8ToCp1252(systemInfo().userName).substr(0, NameLength);
    setDocumentDefaults(h);
    h.propertyObjectRef = 0;
    h.coverExportedAsIndex = 1;
    return h;
}

std::string ExportPrefixFromFileName(std::string_view fileName, size_t maxLength)
{
    // The order is the stored files' own: cut first, then drop the extension.
    std::string prefix = UnderscoreUnsafe(baseName1252(fileName)).substr(0, maxLength);
    return withoutExtension(toLower1252(prefix));
}

void ConvertVersion1Header(XBKheader& header, std::string_view fileName)
{
    header.authors.clear();
    header.rights.clear();
    header.company.clear();
    header.editLock.clear();
    header.ExpPrefix = ExportPrefixFromFileName(fileName, 8);
    setDocumentDefaults(header);
}

void UpdateHeaderForSave(XBKheader& header, std::string_view targetFileName, std::int16_t version)
{
    header.highestKind = XBKheader::SavedHighestKind;
    header.version = version;
    header.saveCounter = std::int32_t(std::uint32_t(header.saveCounter) + 1u);
    header.pixelsPerInch = std::int16_t(systemInfo().pixelsPerInch);
    if (header.ExpPrefix.empty())
        header.ExpPrefix = ExportPrefixFromFileName(targetFileName, PrefixLength);
    if (header.title == XBKheader::UntitledTitle)
        header.title = (withoutExtension(baseName1252(targetFileName)) + ".").substr(0, NameLength);
}

} // namespace kq
