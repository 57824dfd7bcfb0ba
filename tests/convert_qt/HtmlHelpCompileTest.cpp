/*
 * Exports a small book with its help project, contents and index files, and checks what
 * CompileHtmlHelp makes of the project. One test needs the real compiler and lists the finished
 * help file, one hides every program by changing PATH, and one puts a fake runner in place of the
 * process. The first two get their input from HelpExport, which exports the pages before it writes
 * the help files, all into one temporary folder.
 */
#include "HtmlExportFixture.h"

#include "convert/HtmlHelpCompiler.h"
#include "convert/qt/ProcessProgramRunner.h"
#include "model/OrderText.h"
#include "tests/support/RequirePrograms.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace kq::test {
namespace {

// A book whose page order steps back two levels and leaves one page out,
// exported with its help files into a folder.
struct HelpExport {
    HtmlExport e;
    TempFolder folder;
    std::vector<std::int32_t> pages;
    std::string project;

    HelpExport()
    {
        std::vector<TXBKoggetto*> p;
        for (const char* title : {"Copertina", "Uno", "Due", "Tre", "Fuori"})
            p.push_back(e.page("<Z S0 >Testo di <Y g1 >prova", title));
        e.setHeader([&](XBKheader& h) {
            h.coverPage = 0;
            h.coverExportedAsIndex = 0;
            h.title = "Guida";
            h.language = 0x410;
        });
        std::vector<std::uint8_t> order;
        // The first number is the depth. It climbs to 3 at p[2] and falls to 1 at p[3], so two
        // nested levels end at once. The page "Fuori", p[4], has no line.
        WriteOrderText(std::vector<OrderLine> {{0, kOrderRootCode, "root"},
                                               {1, p[0]->GetRef(), "x"},
                                               {1, kOrderChapterCode, "Capitolo"},
                                               {2, p[1]->GetRef(), "x"},
                                               {3, p[2]->GetRef(), "x"},
                                               {1, p[3]->GetRef(), "x"}},
                       order);
        e.set().GetPageOrderObject()->SetMainContent(order);
        // All five pages are exported, including index 4, which the page order lacks. The compiled
        // file is expected to hold that one too.
        pages = {0, 1, 2, 3, 4};
        // The folder has to be set before ExportPages runs, and it is the one where the help files
        // are put below, so pages and project lie side by side.
        e.conv.SetExportPath(folder.path().string());
        EXPECT_TRUE(e.conv.ExportPages(pages).ok);
        project = (folder.path() / "help.hhp").string();
        e.conv.WriteHtmlHelpContents((folder.path() / "help.hhc").string(), pages);
        e.conv.WriteHtmlHelpIndex((folder.path() / "help.hhk").string(), pages, true);
        e.conv.WriteHtmlHelpProject(project);
    }
};

TEST(HtmlHelpCompile, CompilerBuildsEveryExportedPageIntoTheHelpFile)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"chmcmd", "chmls"}));
    HelpExport h;
    ProcessProgramRunner runner;
    const HtmlHelpCompileResult result = CompileHtmlHelp(runner, h.project);
    ASSERT_TRUE(result.ok) << result.message << "\n" << result.output;
    // Success must also mean that the output has no error line, since the compiler can report one
    // and still end normally.
    EXPECT_EQ(result.output.find("Error"), std::string::npos) << result.output;
    ASSERT_TRUE(std::filesystem::exists(h.folder.path() / "help.chm"));

    QProcess list;
    list.start(QStringLiteral("chmls"), {QString::fromStdString((h.folder.path() / "help.chm").string())});
    // Waits up to a minute for the program to end, so that the output read next is the complete
    // listing.
    ASSERT_TRUE(list.waitForFinished(60000));
    const std::string listing = list.readAllStandardOutput().toStdString();
    for (const char* name : {"/book_index.html", "/book_000001.html", "/book_000002.html", "/book_000003.html",
                             "/book_000004.html", "/book_style.css", "/help.hhc"})
        EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
}

TEST(HtmlHelpCompile, WithoutCompilerTheMessageComesAndTheFilesStay)
{
    HelpExport h;
    TempFolder empty;
    // PATH names just an empty folder, so looking up a program by its name finds nothing.
    ScopedEnv path("PATH", empty.path().string());
    ProcessProgramRunner runner;
    const HtmlHelpCompileResult result = CompileHtmlHelp(runner, h.project);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, HelpCompilerNotFoundText());
    // A result of 0 from rfind with start 0 means the message begins with this text.
    EXPECT_EQ(result.message.rfind("Help compiler non trovato. Consultare ", 0), 0u);
    // A compile that cannot start must leave the exported pages and help files where they are.
    for (const char* name : {"help.hhp", "help.hhc", "help.hhk", "book_000001.html"})
        EXPECT_TRUE(std::filesystem::exists(h.folder.path() / name)) << name;
}

// The compiler's own report decides, not its exit code.
TEST(HtmlHelpCompile, ErrorLinesFailTheRunEvenWithExitCodeZero)
{
    struct Fake : ProgramRunner {
        std::optional<ProgramOutput> Run(const std::string&, const std::vector<std::string>&,
                                         const std::string&) override
        {
            // Exit code 0 stands beside an error line and even a line about writing the file. Only
            // reading the output can tell that this run failed, and the error's text has to reach
            // the message.
            return ProgramOutput {0, "Error: Can't find TOC file x.hhc\nWriting CHM x.chm\n"};
        }
    } fake;
    const HtmlHelpCompileResult result = CompileHtmlHelp(fake, "/tmp/x.hhp");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("Can't find TOC"), std::string::npos);
}

} // namespace
} // namespace kq::test
