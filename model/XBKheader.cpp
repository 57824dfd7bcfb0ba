/*
 * Converts between the fixed header bytes of a document file and the fields of XBKheader, and
 * makes the field changes that creating, upgrading and saving a document need. read keeps a copy
 * of the raw bytes beside the decoded fields; write lays that copy down first and puts the fields
 * over it, which is how bytes outside the fields survive a round trip. The free functions change
 * fields alone, so their work reaches a file only through a later write or toBytes.
 */
#include "model/XBKheader.h"

#include "model/u3UtilsText.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"
#include "platform/RecordView.h"
#include "platform/SystemInfo.h"

#include <algorithm>

namespace kq {

namespace {

constexpr size_t NameLength = XBKheader::NameMax;
constexpr size_t PrefixLength = XBKheader::ExpPrefixMax;
constexpr size_t FontNameLength = XBKheader::FontNameMax;

// The file name without its folder, as document text.
std::string baseName1252(std::string_view fileName)
{
    // Only "/" separates folders here. Cutting before the conversion is sound on UTF-8, because no
    // byte of a multi-byte character equals "/".
    const size_t slash = fileName.rfind('/');
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    return utf8ToCp1252(fileName);
}

// The name without its extension (the part from the last dot on).
std::string withoutExtension(std::string name)
{
    // Only the last dot counts: "a.b.c" gives "a.b", a name without a dot stays whole, and ".x"
    // becomes empty.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Shared by new and converted version-1 headers, so both start with the same look. Colours are
// 0x00BBGGRR: links at 0xFF0000 are blue, visited ones at 0xFF red. Pages and pictures use -1 for
// none, object references 0.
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
    // Touching byte 1977 raises the range error for short input at once; the raw copies and the
    // subspan below use fixed offsets into bytes and rely on it.
    r.u8(Size - 1); // the whole header must be there
    XBKheader h;
    std::copy_n(bytes.begin(), Size, h.m_image.begin());
    std::copy_n(bytes.begin() + MagicAt, 4, h.magic.begin());
    h.title = r.shortString(TitleAt, TitleMax);
    const auto info = bytes.subspan(FurtherInfoAt, FurtherInfoSize);
    // Without a 0 in the field, all 1258 bytes become text.
    const auto end = std::find(info.begin(), info.end(), std::uint8_t(0));
    h.furtherInfo.assign(info.begin(), end);
    h.readingOrderRef = r.i32(ReadingOrderRefAt);
    h.ExpPrefix = r.shortString(ExpPrefixAt, PrefixLength);
    h.editLock = r.shortString(EditLockAt, EditLockMax);
    h.company = r.shortString(CompanyAt, NameLength);
    h.rights = r.shortString(RightsAt, NameLength);
    h.authors = r.shortString(AuthorsAt, NameLength);
    h.highestKind = r.u8(HighestKindAt);
    h.version = r.i16(VersionAt);
    h.readOnly = r.u8(ReadOnlyAt);
    h.contentsPage = r.i32(ContentsPageAt);
    h.coverPage = r.i32(CoverPageAt);
    h.saveCounter = r.i32(SaveCounterAt);
    h.showContentsButton = r.u8(ButtonsAt);
    h.showSearchButton = r.u8(ButtonsAt + 1);
    h.showHelpButton = r.u8(ButtonsAt + 2);
    h.hideCoverButton = r.u8(ButtonsAt + 3);
    h.reserved1640 = r.u8(ButtonsAt + 4);
    h.hideAllButtons = r.u8(ButtonsAt + 5);
    h.firstFontName = r.shortString(FirstFontAt, FontNameLength);
    h.secondFontName = r.shortString(SecondFontAt, FontNameLength);
    h.pixelsPerInch = r.i16(PixelsPerInchAt);
    h.defaultHeaderPage = r.i32(DefaultHeaderPageAt);
    h.defaultFooterPage = r.i32(DefaultFooterPageAt);
    h.customOrderRef = r.i32(CustomOrderRefAt);
    h.backgroundColour = r.i32(BackgroundColourAt);
    h.backgroundPicture = r.i32(BackgroundPictureAt);
    h.language = r.u16(LanguageAt);
    h.textColour = r.i32(TextColourAt);
    h.linkColour = r.i32(LinkColourAt);
    h.visitedLinkColour = r.i32(VisitedLinkColourAt);
    h.propertyObjectRef = r.i32(PropertyObjectRefAt);
    h.coverExportedAsIndex = r.u8(CoverAsIndexAt);
    std::copy_n(bytes.begin() + Reserved1763At, h.reserved1763.size(), h.reserved1763.begin());
    std::copy_n(bytes.begin() + Reserved1783At, h.reserved1783.size(), h.reserved1783.begin());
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
    // An empty string over a zeroed image also counts as unchanged, so a new header's empty names
    // leave their zeros alone.
    auto setString = [&](size_t off, size_t n, const std::string& value) {
        if (image.shortString(off, n) != value)
            w.setShortString(off, n, value);
    };
    std::copy(magic.begin(), magic.end(), out.begin() + MagicAt);
    setString(TitleAt, TitleMax, title);
    // The free text ends with a 0 where there is room for one.
    const size_t infoLength = std::min(furtherInfo.size(), FurtherInfoSize);
    const auto oldInfo = std::span(m_image).subspan(FurtherInfoAt, FurtherInfoSize);
    // The full text is compared, not the cut one, so a text over 1258 bytes differs and is written
    // cut. One of exactly 1258 bytes fills the field and gets no 0.
    if (std::string(oldInfo.begin(), std::find(oldInfo.begin(), oldInfo.end(), std::uint8_t(0))) != furtherInfo) {
        std::copy_n(furtherInfo.begin(), infoLength, out.begin() + FurtherInfoAt);
        if (infoLength < FurtherInfoSize)
            out[FurtherInfoAt + infoLength] = 0;
    }
    // Numbers need no comparison with the image: they fill their bytes completely, so an unchanged
    // value gives back the same bytes.
    w.setI32(ReadingOrderRefAt, readingOrderRef);
    setString(ExpPrefixAt, PrefixLength, ExpPrefix);
    setString(EditLockAt, EditLockMax, editLock);
    setString(CompanyAt, NameLength, company);
    setString(RightsAt, NameLength, rights);
    setString(AuthorsAt, NameLength, authors);
    w.setU8(HighestKindAt, highestKind);
    w.setI16(VersionAt, version);
    w.setU8(ReadOnlyAt, readOnly);
    w.setI32(ContentsPageAt, contentsPage);
    w.setI32(CoverPageAt, coverPage);
    w.setI32(SaveCounterAt, saveCounter);
    w.setU8(ButtonsAt, showContentsButton);
    w.setU8(ButtonsAt + 1, showSearchButton);
    w.setU8(ButtonsAt + 2, showHelpButton);
    w.setU8(ButtonsAt + 3, hideCoverButton);
    w.setU8(ButtonsAt + 4, reserved1640);
    w.setU8(ButtonsAt + 5, hideAllButtons);
    setString(FirstFontAt, FontNameLength, firstFontName);
    setString(SecondFontAt, FontNameLength, secondFontName);
    w.setI16(PixelsPerInchAt, pixelsPerInch);
    w.setI32(DefaultHeaderPageAt, defaultHeaderPage);
    w.setI32(DefaultFooterPageAt, defaultFooterPage);
    w.setI32(CustomOrderRefAt, customOrderRef);
    w.setI32(BackgroundColourAt, backgroundColour);
    w.setI32(BackgroundPictureAt, backgroundPicture);
    w.setU16(LanguageAt, language);
    w.setI32(TextColourAt, textColour);
    w.setI32(LinkColourAt, linkColour);
    w.setI32(VisitedLinkColourAt, visitedLinkColour);
    w.setI32(PropertyObjectRefAt, propertyObjectRef);
    w.setU8(CoverAsIndexAt, coverExportedAsIndex);
    // The two runs meet and close the header: 1763 + 20 = 1783, and 1783 + 195 = 1978.
    std::copy(reserved1763.begin(), reserved1763.end(), out.begin() + Reserved1763At);
    std::copy(reserved1783.begin(), reserved1783.end(), out.begin() + Reserved1783At);
}

// Includes the kept slack bytes, so operator== can call two headers different although all their
// fields agree.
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
    // 26 holds only in memory; UpdateHeaderForSave lowers it to 25 before a save.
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
    // Cut after the conversion, when each character is one byte, so the limit of 79 cannot split a
    // character.
    h.authors = utf8ToCp1252(systemInfo().userName).substr(0, NameLength);
    setDocumentDefaults(h);
    h.propertyObjectRef = 0;
    h.coverExportedAsIndex = 1;
    return h;
}

// With maxLength 8, "Guide.book" is cut to "Guide.bo" and gives "guide". The cut can also remove
// the real extension and leave an earlier dot as the last one: "A.Manual.x" becomes "A.Manual",
// then "a".
std::string ExportPrefixFromFileName(std::string_view fileName, size_t maxLength)
{
    // The order is the stored files' own: cut first, then drop the extension.
    std::string prefix = UnderscoreUnsafe(baseName1252(fileName)).substr(0, maxLength);
    return withoutExtension(toLower1252(prefix));
}

// Title, free text, page numbers and the version itself stay as read; the version remains 1 until
// UpdateHeaderForSave sets another. The prefix is held to 8 characters here, against 16 on a save.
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
    // Added as unsigned because signed overflow is undefined: 2 becomes 3, and the largest value
    // wraps to the smallest.
    header.saveCounter = std::int32_t(std::uint32_t(header.saveCounter) + 1u);
    header.pixelsPerInch = std::int16_t(systemInfo().pixelsPerInch);
    // A prefix already present is kept, so saving under another file name does not change it.
    if (header.ExpPrefix.empty())
        header.ExpPrefix = ExportPrefixFromFileName(targetFileName, PrefixLength);
    // "docs/Guide.x" gives the title "Guide.", the added period counting towards the 79
    // characters. Even a file called "Senza titolo.x" gives "Senza titolo.", which no longer
    // equals UntitledTitle, so later saves leave the title alone. An empty title is not replaced.
    if (header.title == XBKheader::UntitledTitle)
        header.title = (withoutExtension(baseName1252(targetFileName)) + ".").substr(0, NameLength);
}

} // namespace kq
