/*
 * Checks how a path stored in a document, with backslashes, a drive or other letter case, becomes
 * the path of a real file. The fixture builds a small folder tree, and its tests pass stored
 * strings with the document's folder and compare the path that comes back. The last test covers
 * the text helpers alone and touches no files. The tree needs a file system that tells case apart,
 * since one test puts two files side by side that differ only in case.
 */
#include "model/DocPaths.h"

#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kq {
namespace {

namespace fs = std::filesystem;

class DocPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One level below the temporary folder, so that Vicino is a sibling and a stored path
        // starting with .. can reach it.
        doc = tmp.path() / "Libri";
        fs::create_directories(doc / "Immagini");
        touch(doc / "Immagini" / "Foto.GIF");
        touch(doc / "altro.xbk");
        fs::create_directories(tmp.path() / "Vicino");
        touch(tmp.path() / "Vicino" / "x.xbk");
    }
    static void touch(const fs::path& p) { std::ofstream(p) << "x"; }

    test::TempFolder tmp;
    fs::path doc;
};

TEST_F(DocPaths, StoredPathsResolve)
{
    struct Case {
        const char* stored;
        fs::path expected;
    } cases[] = {
        {"altro.xbk", doc / "altro.xbk"},
        {"ALTRO.XBK", doc / "altro.xbk"},
        {"immagini\\foto.gif", doc / "Immagini" / "Foto.GIF"},
        {"Immagini/Foto.GIF", doc / "Immagini" / "Foto.GIF"},
        {"C:\\Documenti\\Altro.xbk", doc / "altro.xbk"},           // a drive: the document's folder
        {"\\\\server\\share\\altro.xbk", doc / "altro.xbk"},      // a share likewise
        {"Sparita\\altro.xbk", doc / "altro.xbk"},                // a missing folder likewise
        {"..\\vicino\\X.XBK", tmp.path() / "Vicino" / "x.xbk"},
        {"nuovo.xbk", doc / "nuovo.xbk"},                          // missing: as written
        {"c:\\Altrove\\nuovo.xbk", doc / "nuovo.xbk"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveDocumentPath(c.stored, doc), c.expected) << c.stored;
    // The folder passed with this path is the parent, which holds no such file, so the match has
    // to come from the absolute path itself.
    const std::string absolute = (doc / "immagini" / "FOTO.gif").string();
    EXPECT_EQ(ResolveDocumentPath(absolute, tmp.path()), doc / "Immagini" / "Foto.GIF");
    EXPECT_EQ(ResolveDocumentPath("/no/such/folder/altro.xbk", doc), doc / "altro.xbk");
    EXPECT_EQ(ResolveDocumentPath("", doc), fs::path());
}

TEST_F(DocPaths, ExactSpellingWinsOverOtherCases)
{
    touch(doc / "ALTRO.xbk");
    EXPECT_EQ(ResolveDocumentPath("ALTRO.xbk", doc), doc / "ALTRO.xbk");
    EXPECT_EQ(ResolveDocumentPath("altro.xbk", doc), doc / "altro.xbk");
    // Neither exact: the first by name.
    EXPECT_EQ(FindNoCase(doc, "Altro.XBK"), doc / "ALTRO.xbk");
    EXPECT_EQ(FindNoCase(doc, "none"), std::nullopt);
}

TEST_F(DocPaths, AccentedNamesMatchWithoutRegardToCase)
{
    touch(doc / "Perché.xbk");
    // É and é differ in their UTF-8 bytes (C3 89 against C3 A9), so folding ASCII letters alone
    // would not match.
    EXPECT_EQ(ResolveDocumentPath("PERCHÉ.XBK", doc), doc / "Perché.xbk");
}

TEST(DocPathsText, DrivesAndBaseNames)
{
    EXPECT_TRUE(HasDrive("C:\\a"));
    EXPECT_TRUE(HasDrive("d:x.xbk"));
    EXPECT_TRUE(HasDrive("\\\\srv\\a"));
    // One leading separator gives a rooted path without a drive, and a digit before the colon is
    // no drive letter.
    EXPECT_FALSE(HasDrive("\\a\\b"));
    EXPECT_FALSE(HasDrive("/a"));
    EXPECT_FALSE(HasDrive("1:"));
    EXPECT_EQ(StoredBaseName("C:\\a\\b.xbk"), "b.xbk");
    EXPECT_EQ(StoredBaseName("c:b.xbk"), "b.xbk");
    EXPECT_EQ(StoredBaseName("a/b\\c"), "c");
    EXPECT_EQ(StoredBaseName("dir\\"), "");
}

} // namespace
} // namespace kq
