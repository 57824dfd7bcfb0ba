// The project and contents files of a WinHelp export.
#include "tests/convert/RtfTestSupport.h"

#include <fstream>

using namespace kq;
using namespace kq::test;

namespace {

// Exports pages 2 and 3 of a small document as the project "aiuto". The name of page 3 holds a
// "=", which neither a context id nor a contents caption may keep.
class WinHelpProject : public RtfFolderTest {
protected:
    void SetUp() override
    {
        RtfFolderTest::SetUp();
        // Fills up to four pages whatever a new document starts with, so that indexes 2 and 3
        // exist.
        while (doc.set.ObjectCount(testoHtml) < 4)
            addPage(doc.set, "<Z S0 >p");
        page3 = doc.set.GetObject(testoHtml, 3);
        page3->SetName("Indice = generale");
        doc.set.GetObject(testoHtml, 2)->SetName("Altro");
        converter.SetExportFileName((folder / "aiuto.rtf").string());
    }

    std::string project()
    {
        const ExportStatus status = converter.WriteWinHelpProject((folder / "aiuto.HPJ").string(), {2, 3});
        // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT.
        EXPECT_TRUE(status.ok) << status.message;
        return readFile(folder / "aiuto.HPJ");
    }

    TXBKoggetto* page3 = nullptr;
};

} // namespace

TEST_F(WinHelpProject, ProjectWithAndWithoutCover)
{
    setHeader(doc.set, [](XBKheader& h) {
        h.title = std::string(100, 'T');
        h.coverPage = -1;
    });
    // The title is cut to 79 characters. With no cover there is neither a CONTENTS nor a CITATION
    // line, and a line under [MAP] pairs a page's context id with its index.
    EXPECT_EQ(project(), "[OPTIONS]\r\nTITLE=" + std::string(79, 'T') + "\r\n[WINDOWS]\r\n[MAP]\r\nAltro_2 2\r\n"
                         "Indicegenerale_3 3\r\n\r\n[FILES]\r\naiuto.rtf\r\n[CONFIG]\r\nBROWSEBUTTONS()\r\n");
    // A cover index naming no page is no cover either.
    setHeader(doc.set, [](XBKheader& h) { h.coverPage = 500; });
    EXPECT_EQ(project().find("CONTENTS="), std::string::npos);

    setHeader(doc.set, [](XBKheader& h) { h.coverPage = 3; });
    EXPECT_NE(project().find("\r\nCONTENTS=Indicegenerale_3\r\nCITATION=Built with Morvane Quil "
                             "https://www.morvane.it\r\n\r\n[WINDOWS]\r\n"),
              std::string::npos);
    // Called for its effect: the name is remembered, and the next project lists the window under
    // its first word.
    converter.WindowName("Finestra secondaria");
    EXPECT_NE(project().find("[WINDOWS]\r\nFinestra=\"\",(0,0,512,512),,,,2\r\n[MAP]"), std::string::npos);
}

TEST_F(WinHelpProject, WithoutPageOrderAContentsFileThereStaysAndTheBookIsUntouched)
{
    const std::filesystem::path file = folder / "aiuto.CNT";
    std::ofstream(file, std::ios::binary) << "scritto a mano";
    // The count and the cleared flag would both show it if looking for a page order created the
    // missing object.
    const std::int32_t objects = doc.set.ObjectCount(shortObj);
    doc.set.SetModified(false);
    ASSERT_TRUE(converter.WriteWinHelpContents(file.string(), {2, 3}).ok);
    EXPECT_EQ(readFile(file), "scritto a mano");
    EXPECT_EQ(doc.set.ObjectCount(shortObj), objects);
    EXPECT_FALSE(doc.set.Modified());

    // An order object without text leaves it too.
    doc.set.GetPageOrderObject()->SetMainContent(std::vector<std::uint8_t> {});
    ASSERT_TRUE(converter.WriteWinHelpContents(file.string(), {2, 3}).ok);
    EXPECT_EQ(readFile(file), "scritto a mano");
}

TEST_F(WinHelpProject, Contents)
{
    setHeader(doc.set, [](XBKheader& h) { h.title = "Guida = >prova"; });
    // Of these lines two are written. The root is skipped, page 1 is not among the exported pages,
    // and -1 gives no entry. The chapter becomes a heading, and page 3 appears under its own name
    // instead of the caption "x".
    const std::string order = "a0,-2,Radice\r\na1,-3,Capitolo = uno\r\na2,3,x\r\na2,1,x\r\na2,-1,Nota\r\n";
    doc.set.GetPageOrderObject()->SetMainContent(std::vector<std::uint8_t>(order.begin(), order.end()));
    const std::string file = (folder / "aiuto.CNT").string();
    ASSERT_TRUE(converter.WriteWinHelpContents(file, {2, 3}).ok);
    EXPECT_EQ(readFile(file), ":Base aiuto.hlp\r\n:Title Guida  prova\r\n1 Capitolo  uno\r\n"
                              "2 Indice  generale=Indicegenerale_3\r\n");

    // Writing fails: reported.
    std::filesystem::remove(file);
    // A folder with the file's name makes opening it for writing fail. The file has to go first,
    // as a folder cannot be created over it.
    std::filesystem::create_directories(file);
    const ExportStatus failed = converter.WriteWinHelpContents(file, {2, 3});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "Errore nella scrittura file " + file);
}
