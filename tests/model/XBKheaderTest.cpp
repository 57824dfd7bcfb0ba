/*
 * Checks how a fixed-size header moves between fields and bytes, and how its fields are set for
 * new, converted and saved documents. NewDocumentHeader supplies the starting header for most
 * tests, taking the author and the pixels per inch from the system information, so tests that
 * check machine-dependent defaults install a SystemInfoOverride first. Layout tests go through
 * bytesOfXBKheader and XBKheader::read and look at raw offsets, while the later tests call the
 * conversion and save functions and compare fields. Byte order and text encoding are therefore
 * pinned here along with the values.
 */
#include "model/XBKheader.h"

#include "platform/RecordView.h"
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace kq {
namespace {

SystemInfo machine(std::string user, int ppi)
{
    SystemInfo info;
    info.userName = std::move(user);
    info.pixelsPerInch = ppi;
    return info;
}

std::vector<std::uint8_t> bytesOfXBKheader(const XBKheader& h)
{
    // Copying into a vector lets tests compare a whole header with == and pass it straight back to
    // read.
    const auto a = h.toBytes();
    return {a.begin(), a.end()};
}

TEST(XBKheader, NewDocumentDefaultsAtTheirOffsets)
{
    SystemInfoOverride sys(machine("mario", 120));
    const XBKheader h = NewDocumentHeader();
    const auto b = bytesOfXBKheader(h);
    // This has to be an ASSERT: the lines below index b without bounds checks, so a short result
    // must end the test here.
    ASSERT_EQ(b.size(), XBKheader::Size);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "OZNO");
    // Title and authors are stored as a length byte followed by the characters, so "Senza titolo"
    // is 12 and then its 12 characters.
    EXPECT_EQ(b[XBKheader::TitleAt], 12);
    EXPECT_EQ(std::string(b.begin() + XBKheader::TitleAt + 1, b.begin() + XBKheader::TitleAt + 13), "Senza titolo");
    EXPECT_EQ(b[XBKheader::AuthorsAt], 5);
    EXPECT_EQ(std::string(b.begin() + XBKheader::AuthorsAt + 1, b.begin() + XBKheader::AuthorsAt + 6), "mario");
    EXPECT_EQ(b[XBKheader::HighestKindAt], 26);
    EXPECT_EQ(b[XBKheader::VersionAt], 2);
    EXPECT_EQ(b[XBKheader::SaveCounterAt], 2);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + XBKheader::ButtonsAt, b.begin() + XBKheader::ButtonsAt + 6),
              (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(b[XBKheader::FirstFontAt], 11);
    EXPECT_EQ(b[XBKheader::SecondFontAt], 15);
    EXPECT_EQ(b[XBKheader::PixelsPerInchAt], 120);
    // No page is stored as -1, which is 0xFF in every byte; the footer line looks at the last of
    // its four bytes.
    EXPECT_EQ(b[XBKheader::DefaultHeaderPageAt], 0xFF);
    EXPECT_EQ(b[XBKheader::DefaultFooterPageAt + 3], 0xFF);
    EXPECT_EQ(b[XBKheader::BackgroundColourAt], 0xC0);
    EXPECT_EQ(b[XBKheader::BackgroundColourAt + 2], 0xC0);
    EXPECT_EQ(b[XBKheader::BackgroundColourAt + 3], 0);
    EXPECT_EQ(b[XBKheader::BackgroundPictureAt], 0xFF);
    // The low byte comes first: 1033 is 0x0409, stored as 09 04.
    EXPECT_EQ(b[XBKheader::LanguageAt] | b[XBKheader::LanguageAt + 1] << 8, 1033);
    EXPECT_EQ(b[XBKheader::LinkColourAt + 2], 0xFF); // link colour 0xFF0000
    EXPECT_EQ(b[XBKheader::VisitedLinkColourAt], 0xFF); // followed link 0xFF
    EXPECT_EQ(b[XBKheader::CoverAsIndexAt], 1);
    for (size_t i = XBKheader::Reserved1763At; i < XBKheader::Size; ++i)
        ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(XBKheader::read(b), h);
}

TEST(XBKheader, LongUserNameIsCutToTheField)
{
    SystemInfoOverride sys(machine(std::string(100, 'u'), 96));
    EXPECT_EQ(NewDocumentHeader().authors.size(), 79u);
}

TEST(XBKheader, UnknownBytesRoundTripByteForByte)
{
    // Odd values everywhere: reserved bytes, slack after short strings and
    // after the free text's terminator, a length byte past its field.
    std::vector<std::uint8_t> raw(XBKheader::Size);
    // The cast keeps the low 8 bits. As 37 is odd, the pattern runs through all 256 values before
    // it repeats, so a misplaced or cleared byte is likely to show.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = std::uint8_t(i * 37 + 11);
    raw[XBKheader::TitleAt] = 3;            // title "..." followed by leftovers
    raw[XBKheader::FurtherInfoAt + 10] = 0;      // free text ends early, garbage after it
    raw[XBKheader::ExpPrefixAt] = 200;       // length beyond 16: damage, reads as empty
    const XBKheader h = XBKheader::read(raw);
    EXPECT_EQ(h.title.size(), 3u);
    EXPECT_EQ(h.furtherInfo.size(), 10u);
    EXPECT_EQ(h.ExpPrefix.size(), 0u);
    // Equality here means the header keeps more than its decoded fields: the leftovers after the
    // title and the bad length 200 must come back although the fields read as 3 characters and as
    // empty.
    EXPECT_EQ(bytesOfXBKheader(h), raw);

    // Changing one field changes only its bytes.
    XBKheader changed = h;
    changed.saveCounter = 7;
    auto expected = raw;
    expected[XBKheader::SaveCounterAt] = 7;
    // The counter takes four bytes, low byte first, so 7 becomes 07 00 00 00 and the three old
    // pattern bytes after it must be cleared.
    std::fill_n(expected.begin() + XBKheader::SaveCounterAt + 1, 3, 0);
    EXPECT_EQ(bytesOfXBKheader(changed), expected);
}

TEST(XBKheader, FreeTextFillingTheFieldHasNoTerminator)
{
    XBKheader h = NewDocumentHeader();
    // This text has no length byte. It ends at the first zero or at the end of the field, so a
    // completely full field must still read back at full length.
    h.furtherInfo = std::string(XBKheader::FurtherInfoSize, 'x');
    const auto b = bytesOfXBKheader(h);
    EXPECT_EQ(b[XBKheader::FurtherInfoAt + XBKheader::FurtherInfoSize - 1], 'x');
    EXPECT_EQ(b[XBKheader::ReadingOrderRefAt], 0); // the reading-order reference is untouched
    EXPECT_EQ(XBKheader::read(b).furtherInfo.size(), XBKheader::FurtherInfoSize);
    h.furtherInfo = std::string(5000, 'y'); // too long: cut, never spilling over
    // A single 'y' written past the field into this reference would make it non-zero.
    EXPECT_EQ(XBKheader::read(bytesOfXBKheader(h)).readingOrderRef, 0);
}

TEST(XBKheader, ShortBuffersAreRefused)
{
    std::vector<std::uint8_t> raw(XBKheader::Size - 1);
    EXPECT_THROW(XBKheader::read(raw), RecordRangeError);
    // The 0xAB filler shows whether write touched the buffer: the size has to be checked before
    // the first byte is stored.
    std::vector<std::uint8_t> out(XBKheader::Size - 1, 0xAB);
    EXPECT_THROW(NewDocumentHeader().write(out), RecordRangeError);
    EXPECT_EQ(out[0], 0xAB);
}

TEST(XBKheader, MagicInAnyCase)
{
    XBKheader h = NewDocumentHeader();
    EXPECT_TRUE(h.hasKnownMagic());
    h.magic = {'o', 'z', 'N', 'o'};
    EXPECT_TRUE(h.hasKnownMagic());
    // The last character is the digit zero, not the letter O, so ignoring case must not make it
    // match.
    h.magic = {'O', 'Z', 'N', '0'};
    EXPECT_FALSE(h.hasKnownMagic());
}

TEST(XBKheader, ExportPrefixFromFileName)
{
    // The length limits the file name before its extension is removed. With 8, "ab.cd.efgh.xbk"
    // becomes "ab.cd.ef" and then "ab.cd"; with 16, "Libro Bello.XBK" fits whole and loses only
    // ".XBK". Letters become lower case, and spaces and characters such as < > ? become
    // underscores.
    struct Case {
        const char* file;
        size_t length;
        const char* prefix;
    } cases[] = {
        {"/home/u/Libro Bello.XBK", 8, "libro_be"},
        {"/home/u/Libro Bello.XBK", 16, "libro_bello"},
        {"Mio.xbk", 8, "mio"},
        {"/a/b/a<b>c?.xbk", 16, "a_b_c_"},
        {"/x/Perché.xbk", 16, "perch\xe9"}, // document text
        {"/x/ab.cd.efgh.xbk", 8, "ab.cd"},  // cut first, then the extension goes
        {"/x/noext", 8, "noext"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportPrefixFromFileName(c.file, c.length), c.prefix) << c.file;
}

TEST(XBKheader, Version1Conversion)
{
    // Apart from version and title, the fields set here get values that differ from the expected
    // results, so a reset that is skipped makes the test fail.
    XBKheader h = NewDocumentHeader();
    h.version = 1;
    h.authors = "a";
    h.rights = "r";
    h.company = "c";
    h.editLock = "secret";
    h.ExpPrefix = "old";
    h.title = "Titolo";
    h.defaultHeaderPage = 3;
    h.readingOrderRef = 0x0B000001;
    h.customOrderRef = 5;
    h.backgroundColour = 1;
    h.textColour = 2;
    h.linkColour = 3;
    h.visitedLinkColour = 4;
    h.backgroundPicture = 7;
    h.language = 1040;
    ConvertVersion1Header(h, "/docs/Vecchio Manuale.xbk");
    EXPECT_EQ(h.authors, "");
    EXPECT_EQ(h.rights, "");
    EXPECT_EQ(h.company, "");
    EXPECT_EQ(h.editLock, "");
    // The old prefix is replaced, with a limit of 8 characters: "Vecchio Manuale.xbk" is cut to
    // "Vecchio " and its space becomes an underscore.
    EXPECT_EQ(h.ExpPrefix, "vecchio_");
    EXPECT_EQ(h.title, "Titolo");
    EXPECT_EQ(h.defaultHeaderPage, -1);
    EXPECT_EQ(h.defaultFooterPage, -1);
    EXPECT_EQ(h.readingOrderRef, 0);
    EXPECT_EQ(h.customOrderRef, 0);
    EXPECT_EQ(h.backgroundColour, 0xC0C0C0);
    EXPECT_EQ(h.textColour, 0);
    EXPECT_EQ(h.linkColour, 0xFF0000);
    EXPECT_EQ(h.visitedLinkColour, 0xFF);
    EXPECT_EQ(h.backgroundPicture, -1);
    EXPECT_EQ(h.language, 1033);
    EXPECT_EQ(h.version, 1); // the objects still need converting
}

TEST(XBKheader, SaveUpdatesKindsCounterTitleAndPrefix)
{
    SystemInfoOverride sys(machine("u", 144));
    XBKheader h = NewDocumentHeader();
    UpdateHeaderForSave(h, "/home/u/Il mio libro.xbk", 2);
    // A new document starts at 26, so saving must really change this field.
    EXPECT_EQ(h.highestKind, 25);
    EXPECT_EQ(h.version, 2);
    EXPECT_EQ(h.saveCounter, 3);
    EXPECT_EQ(h.pixelsPerInch, 144);
    EXPECT_EQ(h.ExpPrefix, "il_mio_libro");
    // The default title gives way to the file name without its extension but with a final dot;
    // "book", which has no extension, gets one too. The second save shows that a title set this
    // way is kept.
    EXPECT_EQ(h.title, "Il mio libro.");
    UpdateHeaderForSave(h, "/elsewhere/other name that is long.xbk", 2);
    EXPECT_EQ(h.saveCounter, 4);
    EXPECT_EQ(h.ExpPrefix, "il_mio_libro"); // kept once set
    EXPECT_EQ(h.title, "Il mio libro.");

    XBKheader untitled = NewDocumentHeader();
    UpdateHeaderForSave(untitled, "/x/abcdefghijklmnopqrstuvwxyz.xbk", 2);
    EXPECT_EQ(untitled.ExpPrefix, "abcdefghijklmnop"); // 16 characters
    // The assignment yields untitled itself, so each call starts from a fresh header and its
    // changes can be read from untitled afterwards.
    UpdateHeaderForSave(untitled = NewDocumentHeader(), "/x/book", 2);
    EXPECT_EQ(untitled.title, "book.");
    UpdateHeaderForSave(untitled = NewDocumentHeader(), "/x/" + std::string(100, 'n') + ".xbk", 2);
    EXPECT_EQ(untitled.title.size(), 79u);
}

} // namespace
} // namespace kq
