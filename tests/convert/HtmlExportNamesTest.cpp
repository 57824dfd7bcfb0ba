// The names of exported HTML files.
#include "convert/HtmlExportNames.h"
#include "model/XBKheader.h"
#include "tests/convert/ConvertTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kq;
using namespace kq::test;

namespace {

// Gives each test pages 0 to 26 and pictures 0 to 5. Index 26 is there because its hexadecimal
// form, 1a, shows that names carry the index as six hex digits and not in decimal.
class ExportNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        names.ExpTipoExt = 0;
        for (int i = 0; i < 27; ++i)
            addPage(doc.set, "<Z S0 >");
        for (int i = 0; i < 6; ++i)
            pictures.push_back(addObject(doc.set, immagine));
    }

    void setCoverFlag(bool on)
    {
        XBKheader header = XBKheader::read(doc.set.Header().bytes());
        header.coverExportedAsIndex = on ? 1 : 0;
        header.write(doc.set.Header().bytes());
    }

    std::string name(const TXBKoggetto* object, int variant = kNamePage) const
    {
        return names.GetObjectFileName(&doc.set, "Book", object, variant);
    }

    TXBKoggetto* page(int index) const { return doc.set.GetObject(testoHtml, index); }

    NewDocument doc;
    HtmlExportNames names;
    std::vector<TXBKoggetto*> pictures;
};

TEST_F(ExportNames, PagesAndCover)
{
    // The prefix Book is lowered in generated names, and the character after it tells the variants
    // apart: an underscore for a page, a hyphen for a frame page, an equals sign for an object
    // copy.
    EXPECT_EQ(name(page(26)), "book_00001a.htm");
    EXPECT_EQ(name(page(26), kNameFramePage), "book-00001a.htm");
    EXPECT_EQ(name(page(26), kNameObjectCopy), "book=00001a.htm");
    names.ExpTipoExt = 1;
    EXPECT_EQ(name(page(26)), "book_00001a.html");
    names.ExpTipoExt = 0;

    // A new document asks for the cover file name, "index.htm".
    EXPECT_EQ(name(page(0)), "index.htm");
    EXPECT_EQ(name(page(0), kNameFramePage), "book-index.htm");
    // Without the flag the cover keeps the word index but gets the prefix in front.
    setCoverFlag(false);
    EXPECT_EQ(name(page(0)), "book_index.htm");
}

TEST_F(ExportNames, PicturesAndFiles)
{
    pictures[3]->Record().Picture().SetFileName("Photo.JPG");
    names.ExpSepImage = true;
    // Only the extension of the stored name is used, in lower case: Photo.JPG gives .jpg.
    EXPECT_EQ(name(pictures[3]), "images/book_i000003.jpg");
    TXBKoggetto* placed = addObject(doc.set, immagineNew);
    // The placed picture points at picture 3, so both must resolve to the same file.
    placed->Record().PlacedPicture().SetPicture(3);
    EXPECT_EQ(name(placed), "images/book_i000003.jpg");
    names.ExpSepImage = false;

    TXBKoggetto* clip = addObject(doc.set, genLink);
    clip->Record().PackedFile().SetFileName("clip.mov");
    TXBKoggetto* data = addObject(doc.set, genLink);
    data->Record().PackedFile().SetFileName("Data.BIN");
    EXPECT_EQ(name(clip), "clip.mov");
    // Unlike clip.mov, this file gets a generated name. Dropping two of the eight digits from hex8
    // leaves six, so index 1 would give book_g000001.bin.
    EXPECT_EQ(name(data), "book_g" + hex8(data->Index()).substr(2) + ".bin");

    EXPECT_EQ(name(nullptr), "");
    EXPECT_EQ(name(addObject(doc.set, keyword)), "");
    TXBKoggetto* web = addObject(doc.set, internetLink);
    web->Record().Link().SetAddress("http://example.com/a b");
    EXPECT_EQ(name(web), "http://example.com/a b");
}

TEST_F(ExportNames, NamesFromDocumentDataStayInTheFolder)
{
    names.ExpOrigName = true;
    names.ExpSepImage = true;
    names.ExpImages = "../up";
    // Leading dots, separators, colons, quotes, #, % and ? each become one underscore, while
    // spaces and later dots stay: ../../x.jpg turns into ___.._x.jpg. An empty name falls back to
    // the generated one, which then has no extension.
    const std::pair<const char*, const char*> cases[] = {
        {"../../x.jpg", "___.._x.jpg"},
        {"a/b:c.jpg", "a_b_c.jpg"},
        {"..", "__"},
        {"back\\slash \"q\" #%?.png", "back_slash _q_ ___.png"},
        {"", "book_i000005"},
    };
    // Case i uses picture i + 1, so the five cases end at picture 5, the last one that SetUp
    // makes.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        pictures[i + 1]->Record().Picture().SetFileName(cases[i].first);
        EXPECT_EQ(name(pictures[i + 1]), std::string("___up/") + cases[i].second) << cases[i].first;
    }

    // The cover's "index" property is document data too.
    doc.set.GetPropsObject()->SetProp("index", "/etc/passwd");
    EXPECT_EQ(name(page(0)), "_etc_passwd");
    // Named like a generated page, it would overwrite that page.
    doc.set.GetPropsObject()->SetProp("index", "BOOK_00001a.htm");
    // The comparison ignores case: BOOK_00001a.htm matches the name of page 26, so the cover falls
    // back to its prefixed name.
    EXPECT_EQ(name(page(0)), "book_index.htm");
}

TEST_F(ExportNames, StoredNamesNeverCollide)
{
    names.ExpOrigName = true;
    // A stored name that clashes, ignoring case, gets its own picture's index before the
    // extension. Picture 4 becomes A_000004.JPG because picture 2 holds a.jpg; picture 5, stored
    // as a_000004.jpg, clashes with that result and gets a suffix too. Generated picture names,
    // the cover's index.htm and the style sheet's name also count as taken.
    pictures[2]->Record().Picture().SetFileName("a.jpg");
    pictures[4]->Record().Picture().SetFileName("A.JPG");
    pictures[5]->Record().Picture().SetFileName("a_000004.jpg");
    pictures[1]->Record().Picture().SetFileName("book_i000003.jpg");
    pictures[3]->Record().Picture().SetFileName("index.htm");
    pictures[0]->Record().Picture().SetFileName("Book_style.css");
    EXPECT_EQ(name(pictures[2]), "a.jpg");
    EXPECT_EQ(name(pictures[4]), "A_000004.JPG");
    EXPECT_EQ(name(pictures[5]), "a_000004_000005.jpg");
    EXPECT_EQ(name(pictures[1]), "book_i000003_000001.jpg");
    EXPECT_EQ(name(pictures[3]), "index_000003.htm");
    EXPECT_EQ(name(pictures[0]), "Book_style_000000.css");
}

} // namespace

namespace {

TEST(ExportNamesOfDocumentLinks, PagesOfOtherDocumentsAndOfThisOne)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kq_names_doclinks";
    // A failed assertion leaves the folder behind, so it is cleared before the test as well as
    // after it.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "sub");

    NewDocument other;
    XBKheader header = XBKheader::read(other.set.Header().bytes());
    header.ExpPrefix = "oth";
    header.write(other.set.Header().bytes());
    ASSERT_TRUE(other.set.SaveToFile(folder / "sub" / "other.xbk"));

    NewDocument doc;
    for (int i = 0; i < 3; ++i)
        addPage(doc.set, "<Z S0 >");
    // The links below are relative to this document's folder, so it has to be saved before names
    // are asked for.
    ASSERT_TRUE(doc.set.SaveToFile(folder / "main.xbk"));

    HtmlExportNames names;
    names.ExpTipoExt = 0;
    auto nameOf = [&](std::string_view address) {
        TXBKoggetto* link = addObject(doc.set, internetLink);
        link->Record().Link().SetAddress(address);
        return names.GetObjectFileName(&doc.set, "Book", link, kNamePage);
    };
    // The prefix oth comes from the linked file's own header, the backslash becomes a slash and
    // page 26 becomes 00001a. No page was added to that document, so the number is not checked
    // against it. A link back to main.xbk uses the prefix passed in, and a file that is not there
    // gives an empty name.
    EXPECT_EQ(nameOf("quil:sub\\other.xbk|26"), "sub/oth_00001a.htm");
    EXPECT_EQ(nameOf("quil://main.xbk|2"), "book_000002.htm");
    EXPECT_EQ(nameOf("quil:missing.xbk|2"), "");
    EXPECT_EQ(nameOf("quil:cddrive:\\x.xbk|2"), "");
    std::filesystem::remove_all(folder);
}

} // namespace
