// The WinHelp export as the export dialog runs it: topic, contents and
// project files against checked-in copies, the stale contents file, the
// missing compiler and a failing write.
#include "convert/qt/RtfQtServices.h"
#include "convert/qt/WinHelpExport.h"
#include "platform/BmpCodec.h"
#include "platform/SafeFileWriter.h"
#include "platform/qt/RecordingLauncher.h"
#include "tests/convert/RtfTestSupport.h"

#include <QStandardPaths>

#include <fstream>
#include <regex>

using namespace kq;
using namespace kq::test;

namespace {

// The revision time follows the clock and the time zone.
std::string withoutRevisionTime(const std::string& rtf)
{
    // The character class stops at the first closing brace, so only the one group is emptied:
    // {\revtim\hr9\min5} becomes {\revtim} and the text around it stays comparable.
    return std::regex_replace(rtf, std::regex(R"(\{\\revtim[^}]*\})"), "{\\revtim}");
}

// Each test gets the same small book of three pages, with awkward names, links and order entries,
// and runs RunWinHelpExport on it. The tests then vary only the request, the page order or the
// launcher, so a change to the book here also changes the checked-in copies.
class WinHelpExport : public RtfFolderTest {
protected:
    void SetUp() override
    {
        RtfFolderTest::SetUp();
        converter.services = QtRtfServices();
        setHeader(doc.set, [](XBKheader& h) {
            h.title = "Guida di prova";
            h.authors = "Autrice";
            h.saveCounter = 4;
        });
        TXBKoggetto* alpha = addObject(doc.set, keyword);
        alpha->SetName("alfa");
        TXBKoggetto* beta = addObject(doc.set, keyword);
        // WinHelp separates the keywords of a topic with semicolons, so this name carries the
        // separator inside itself.
        beta->SetName("beta; gamma");

        RgbaImage image(4, 2, rgba(200, 10, 10));
        // The picture lies in a subfolder, so a foto.bmp directly in the export folder can only
        // have come from the export.
        const std::filesystem::path bmp = folder / "source" / "foto.bmp";
        std::filesystem::create_directories(bmp.parent_path());
        const Bytes bytes = encodeBmp(image);
        std::FILE* f = std::fopen(bmp.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        TXBKoggetto* picture = doc.set.AddImageFile(bmp.string());
        TXBKoggetto* placed = TXBKoggetto::Register(doc.set.AddImmagineNew(picture));

        // The order matters: links need the pages' references and the page texts need the links'
        // references. So the pages start empty, the links follow, and the contents are set last.
        cover = addPage(doc.set, "");
        second = addPage(doc.set, "");
        third = addPage(doc.set, "<Z S0 >Fine.");
        cover->SetName("Copertina");
        // In a contents file an equals sign parts the title from the topic, so a title that holds
        // one puts that line to the test.
        second->SetName("Indice = generale");
        third->SetName("Capitolo 1: Introduzione");

        TXBKoggetto* popup = addObject(doc.set, speclink, 1);
        popup->Record().SpecialLink().SetTarget(third->GetRef());
        popup->Record().SpecialLink().SetTargetMode(4);
        TXBKoggetto* window = addObject(doc.set, speclink, 1);
        window->Record().SpecialLink().SetTarget(second->GetRef());
        window->Record().SpecialLink().SetTargetMode(2);
        // This name and the one of the third window share their first eight letters, so the
        // shortened names collide and have to be told apart.
        window->Record().SpecialLink().SetWindowName("Finestra secondaria");
        TXBKoggetto* other = addObject(doc.set, speclink, 2);
        other->Record().SpecialLink().SetWindowName("Finestra terza");
        TXBKoggetto* next = addObject(doc.set, speclink, 5);

        // Braces delimit groups in RTF. The pair around "grazie" must come out escaped, or a
        // reader would take it for a group and drop it from the visible text.
        const std::string coverText = "<Z S0 >Benvenuti: {grazie}<Z S0 >" + refTag(popup->GetRef()) + "nota<%> e "
                                      + refTag(window->GetRef()) + "indice<%> " + refTag(placed->GetRef());
        cover->SetMainContent(std::vector<std::uint8_t>(coverText.begin(), coverText.end()));
        const std::string secondText = "<Z S0 >" + refTag(third->GetRef()) + "Capitolo<%> "
                                       + refTag(other->GetRef()) + "chiudi<%> " + refTag(next->GetRef())
                                       + "avanti<%>";
        second->SetMainContent(std::vector<std::uint8_t>(secondText.begin(), secondText.end()));

        auto fields = second->Record().Page();
        fields.SetKeyword(0, alpha->Index());
        // Slots 1 and 2 are not set here, so the keywords are not in neighbouring slots.
        fields.SetKeyword(3, beta->Index());
        for (TXBKoggetto* page : {cover, second, third}) {
            page->Record().Page().SetGroupNumber(1);
            page->Record().Page().SetOrderNumber(std::int16_t(page == cover ? 0 : page == second ? 1 : 2));
        }
        // The header names the cover by index, so this has to wait until the page exists.
        setHeader(doc.set, [&](XBKheader& h) { h.coverPage = cover->Index(); });
        // Page entries carry the object's index in the second field. The tail is deliberately bad:
        // 9999 is far above the few objects made here, and the last line has no commas at all.
        setOrder("a0,-2,Radice\r\na1," + std::to_string(cover->Index()) + ",x\r\na1,-3,Parte prima\r\na2,"
                 + std::to_string(second->Index()) + ",x\r\na2," + std::to_string(third->Index())
                 + ",x\r\na2,-1,Nota\r\na2,9999,x\r\nrotta\r\n");

        request.folder = folder.string();
        request.mainFile = "guida.rtf";
        request.pages = {cover->Index(), second->Index(), third->Index()};
        request.titlesAsKeywords = true;
    }

    // Replaces the whole content of the page order object, so an empty text leaves no entries from
    // SetUp behind.
    void setOrder(const std::string& text)
    {
        doc.set.GetPageOrderObject()->SetMainContent(std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // A missing copy is written from the present output and the test still fails, so a new copy
    // never passes unseen. To renew one, delete it, run once, look at the result and run again.
    void expectGolden(const std::string& name, const std::string& text)
    {
        const std::filesystem::path golden = std::filesystem::path(KQ_FIXTURES) / "winhelp" / name;
        if (!std::filesystem::exists(golden)) {
            std::FILE* f = std::fopen(golden.c_str(), "wb");
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            ADD_FAILURE() << "golden written: " << golden;
            return;
        }
        EXPECT_EQ(text, readFile(golden)) << name;
    }

    TXBKoggetto* cover = nullptr;
    TXBKoggetto* second = nullptr;
    TXBKoggetto* third = nullptr;
    WinHelpExportRequest request;
    RecordingLauncher launcher;
};

} // namespace

TEST_F(WinHelpExport, FilesEqualTheCheckedInCopies)
{
    // No program is registered for the project file here.
    request.useRegistered = true;
    ASSERT_TRUE(RunWinHelpExport(converter, request, boxes, launcher));
    // The converter is used for further exports, so the mode must not outlast the run.
    EXPECT_FALSE(converter.WinHelpMode);
    const std::string topic = readFile(folder / "guida.rtf");
    EXPECT_TRUE(balanced(topic));
    expectGolden("guida.rtf", withoutRevisionTime(topic));
    // Project and contents files are compared whole, without any filter, so nothing in them may
    // follow the clock.
    expectGolden("guida.HPJ", readFile(folder / "guida.HPJ"));
    expectGolden("guida.CNT", readFile(folder / "guida.CNT"));
    EXPECT_TRUE(std::filesystem::exists(folder / "foto.bmp"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(doc.set.GetTempDir()) / "rtfBody.tmp"));

    // Without a compiler the user hears so, and the files stay.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Help compiler non trovato. Consultare https://www.morvane.it/winhelp per "
                                     "sapere come si può installare correttamente.");
    EXPECT_TRUE(launcher.started.empty());
}

// Without a page order the export lists nothing: the contents file there
// may be the author's own, and stays.
TEST_F(WinHelpExport, EmptyPageOrderLeavesTheContentsFileThere)
{
    // The first run makes a contents file from the order in SetUp. It must not be empty, or the
    // comparison after the second run would prove nothing.
    ASSERT_TRUE(RunWinHelpExport(converter, request, boxes, launcher));
    const std::string written = readFile(folder / "guida.CNT");
    ASSERT_FALSE(written.empty());
    setOrder("");
    ASSERT_TRUE(RunWinHelpExport(converter, request, boxes, launcher));
    EXPECT_EQ(readFile(folder / "guida.CNT"), written);
    EXPECT_TRUE(std::filesystem::exists(folder / "guida.HPJ"));
}

TEST_F(WinHelpExport, CompilerStartsOnTheProject)
{
    // A compiler path that is not there is told; the help file of the last run is gone.
    std::filesystem::create_directories(folder);
    // The unnamed stream closes at the end of the statement, so the old help file is complete on
    // disk before the export starts.
    std::ofstream(folder / "guida.hlp") << "old";
    // Nothing creates this file. The export still counts as a success, because the topic and
    // project files were written; only the box tells of the compiler.
    request.hcpPath = (folder / "hcrtf").string();
    ASSERT_TRUE(RunWinHelpExport(converter, request, boxes, launcher));
    EXPECT_TRUE(launcher.started.empty());
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "File non trovato: " + request.hcpPath);
    EXPECT_FALSE(std::filesystem::exists(folder / "guida.hlp"));
    // The boxes add up over the runs, so they are cleared before the next run is counted.
    boxes.clear();

    // A bare name rather than a path: the expected program is what the search of the executable
    // path finds for it.
    request.hcpPath = "true";
    ASSERT_TRUE(RunWinHelpExport(converter, request, boxes, launcher));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, QStandardPaths::findExecutable("true"));
    EXPECT_EQ(launcher.started[0].folder, QString::fromStdString(folder.string()));
    EXPECT_EQ(launcher.started[0].args,
              (QStringList {QStringLiteral("/C"), QString::fromStdString((folder / "guida.HPJ").string())}));
    EXPECT_TRUE(boxes.calls().empty());
    // A start that fails is told in a box and does not turn the result of the export to false.
    launcher.startResult = false;
    ASSERT_TRUE(RunWinHelpExport(converter, request, boxes, launcher));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Errore WiEx");
    boxes.clear();

    // Switched off, no compiler and no box.
    request.runCompiler = false;
    // The starts of the two earlier runs are still recorded. The compiler path also stays set, so
    // only the switch can keep the list empty now.
    launcher.started.clear();
    ASSERT_TRUE(RunWinHelpExport(converter, request, boxes, launcher));
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(WinHelpExport, FailingTopicWriteWritesNoProject)
{
    {
        // The inner block ends the fault injection before the checks below run.
        SafeFileFaultInjection faults({.failWrite = 1});
        EXPECT_FALSE(RunWinHelpExport(converter, request, boxes, launcher));
    }
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Errore nella scrittura file " + (folder / "guida.rtf").string());
    EXPECT_EQ(boxes.calls()[0].icon, MessageIcon::Error);
    EXPECT_FALSE(std::filesystem::exists(folder / "guida.rtf"));
    EXPECT_FALSE(std::filesystem::exists(folder / "guida.CNT"));
    EXPECT_FALSE(std::filesystem::exists(folder / "guida.HPJ"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(doc.set.GetTempDir()) / "rtfBody.tmp"));
    // The mode has to be reset on the failing path as well.
    EXPECT_FALSE(converter.WinHelpMode);
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(WinHelpExport, FailingProjectWriteIsReported)
{
    // A folder with the project file's name cannot be replaced by a file, which makes just this
    // write fail. The single box names the project, so the topic file before it went through.
    std::filesystem::create_directories(folder / "guida.HPJ");
    EXPECT_FALSE(RunWinHelpExport(converter, request, boxes, launcher));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Errore nella scrittura file " + (folder / "guida.HPJ").string());
}

TEST_F(WinHelpExport, WindowNamesCutToEightAreUnique)
{
    EXPECT_EQ(converter.WindowName("Finestra secondaria"), "Finestra");
    // The cut gives "Finestra" again, so a digit takes the place of the last letter and the length
    // stays eight.
    EXPECT_EQ(converter.WindowName("Finestra terza"), "Finestr1");
    // Case does not count when names are compared: "finestra" clashes with "Finestra" and
    // "finestr1" with "Finestr1", so the digit goes on to 2.
    EXPECT_EQ(converter.WindowName("finestra quarta"), "finestr2");
    // A full name seen before gives its first short name again and adds no entry to the list
    // below.
    EXPECT_EQ(converter.WindowName("Finestra secondaria"), "Finestra");
    EXPECT_EQ(converter.WindowNames(), (std::vector<std::string> {"Finestra", "Finestr1", "finestr2"}));
}
