// RTF brought in through the main window's "Importa" with the dialog's
// options: a paragraph limit chains the parts with "continua" links, headings
// split into sections listed on an "INDICE" page, and a WinHelp source gives
// topic pages named by their footnotes and a report the window shows.
#include "model/MessageBoxRecorder.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/TFErr.h"
#include "writer/dialogs/exchange/TFimp.h"

#include "components/qt/TOzSpinEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// Imports small RTF sources through the real dialog and checks the pages that appear in the open
// book. A test writes its source with rtf() and passes it to import(), which fills in the dialog
// and presses Ok; newPages() then finds what was added and content() reads its markup. Links are
// compared as exact text built by linkTo(). Whatever answers a modal window must be in place
// before the command that opens it, since that command does not return until the window closes.
constexpr const char* kRtfHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;}\r\n";

struct RtfImportOptions : ::testing::Test {
    // The checks here are EXPECT because gtest's ASSERT macros return from the function and cannot
    // be used in a constructor.
    RtfImportOptions()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        TXBKset set;
        set.New();
        views::addPage(set, views::pageMarkup("Pagina"));
        const fs::path book = config.folder() / "libro.xbk";
        EXPECT_TRUE(set.SaveToFile(book));
        EXPECT_TRUE(form->OpenFile(book));
        pump();
        // Counted after the book is open, so its own pages are never taken for imported ones.
        pagesBefore = doc().ObjectCount(testoHtml);
    }
    // The form goes first and its queued deletions are carried out while the recorder and the
    // folder still exist.
    ~RtfImportOptions() override
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TXBKset& doc() { return form->mainXBKset(); }

    fs::path rtf(const std::string& name, const std::string& body)
    {
        const fs::path file = config.folder() / name;
        // Closes the group that kRtfHead leaves open, so a body must balance its own braces.
        // Binary mode keeps each \r\n as written, and the temporary stream closes the file at the
        // end of the statement, before the import reads it.
        std::ofstream(file, std::ios::binary) << kRtfHead << body << "}";
        return file;
    }

    // "Importa", the file added, the kind chosen, the options set by
    // `options`, Ok.
    void import(const fs::path& file, ImportKind kind, const std::function<void(TFimp&)>& options)
    {
        test::WhenModalShows<TFimp> dialog([&](TFimp& d) {
            d.AddFile(QString::fromStdString(file.string()));
            const int entry = d.CBformato->findData(int(kind));
            d.CBformato->setCurrentIndex(entry);
            // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
            // user, so it is sent by hand for whatever listens to it.
            emit d.CBformato->activated(entry);
            // The options page is brought to the front before the callback changes its fields, and
            // Ok comes last.
            d.Tabs->setCurrentWidget(d.TSopzioni);
            options(d);
            QTest::mouseClick(d.BOk, Qt::LeftButton);
        });
        form->action("Importa1")->trigger();
        pump();
        ASSERT_TRUE(dialog.came());
    }

    // A missing page or one without bytes gives an empty string, so a search for expected text
    // fails instead of crashing.
    std::string content(std::int32_t page)
    {
        const TXBKoggetto* p = doc().GetObject(testoHtml, page);
        const std::vector<std::uint8_t>* bytes = p ? p->MainMemory() : nullptr;
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    // The new pages, in the order they were made.
    std::vector<std::int32_t> newPages()
    {
        // Freed objects keep their number but are skipped, so the numbers returned rise but may
        // have gaps.
        std::vector<std::int32_t> out;
        for (std::int32_t i = pagesBefore; i < doc().ObjectCount(testoHtml); ++i)
            if (const TXBKoggetto* p = doc().GetObject(testoHtml, i); p && !p->IsFree())
                out.push_back(i);
        return out;
    }

    static std::string linkTo(std::int32_t page, const std::string& text)
    {
        // Six lower-case digits and the closing zero fit in the 8 bytes. Page 31 becomes 00001f,
        // and with the text "Indice" the link reads <$0000001f>Indice<%>.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06x", unsigned(page));
        return "<$00" + std::string(hex) + ">" + text + "<%>";
    }

    test::TempConfig config;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
    std::int32_t pagesBefore = 0;
};

TEST_F(RtfImportOptions, ParagraphLimitChainsThePartsWithContinuaLinks)
{
    std::string body;
    for (int n = 1; n <= 20; ++n)
        body += "Paragrafo " + std::to_string(n) + "\\par ";
    import(rtf("lungo.rtf", body), kImpRtfPages, [](TFimp& d) {
        // Without a contents page, every new page is one of the parts counted below.
        d.CBsummary->setChecked(false);
        d.ENumParPerPag->setText(QStringLiteral("6"));
    });
    const std::vector<std::int32_t> pages = newPages();
    // Twenty paragraphs at six a page give 6, 6, 6 and 2.
    ASSERT_EQ(pages.size(), 4u);
    for (std::size_t n = 0; n < 4; ++n) {
        const std::string c = content(pages[n]);
        // Part n starts at paragraph 6n + 1, that is 1, 7, 13 and 19. The "<" of the tag that
        // follows ends the number, so a search for 1 does not match 10 or 19.
        EXPECT_NE(c.find("Paragrafo " + std::to_string(6 * n + 1) + "<"), std::string::npos) << n << c;
        if (n > 0) {
            EXPECT_NE(c.find(linkTo(pages[n - 1], "...continua")), std::string::npos) << n;
        }
        if (n < 3) {
            EXPECT_NE(c.find(linkTo(pages[n + 1], "continua...")), std::string::npos) << n;
            // The first paragraph of the next part must not be here, for example 7 on the first
            // page. Empty content would pass this, but the check for 6n + 1 has already ruled it
            // out.
            EXPECT_EQ(c.find("Paragrafo " + std::to_string(6 * n + 7) + "<"), std::string::npos) << n;
        }
    }
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(RtfImportOptions, HeadingsSplitIntoSectionsListedOnTheIndicePageShown)
{
    const std::string body = "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs28 heading 1;}}\r\n"
                             "\\pard\\plain\\s1 Primo\\par\\pard\\plain Testo uno\\par"
                             "\\pard\\plain\\s1 Secondo\\par\\pard\\plain Testo due\\par";
    import(rtf("capitoli.rtf", body), kImpRtfPages, [](TFimp& d) {
        d.CBsummary->setChecked(true);
        d.Etit->setText(QStringLiteral("4"));
        // The source has only four paragraphs, so a limit of 60 never cuts and the splitting comes
        // from the headings alone.
        d.ENumParPerPag->setText(QStringLiteral("60"));
    });
    std::int32_t contents = -1;
    // rfind() with position 0 can match only at the very start, so a page that merely mentions
    // INDICE further on is not taken.
    for (std::int32_t p : newPages())
        if (content(p).rfind("<Z S0 >INDICE<Z S0 >", 0) == 0)
            contents = p;
    ASSERT_GE(contents, 0);
    // The window shows the contents page, which lists the two sections.
    EXPECT_EQ(form->Editor().MainPageNumber(), contents);
    const std::string index = content(contents);
    std::int32_t first = -1;
    std::int32_t second = -1;
    // Sections are recognised by their body text, so nothing depends on the order in which the
    // pages were made. Unsplit text would give the same page for both, which the check that they
    // differ catches.
    for (std::int32_t p : newPages()) {
        if (content(p).find("Testo uno") != std::string::npos)
            first = p;
        if (content(p).find("Testo due") != std::string::npos)
            second = p;
    }
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    // Both sections are listed and lead back to the contents page.
    for (const std::int32_t section : {first, second}) {
        // The entry's text is the page number in decimal while its target is in hex: page 12 is
        // listed as <$0000000c>12<%>.
        EXPECT_NE(index.find(linkTo(section, std::to_string(section))), std::string::npos) << section << index;
        EXPECT_NE(content(section).find(linkTo(contents, "Indice")), std::string::npos) << section;
    }
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(RtfImportOptions, WinHelpTopicsGetTheirNamesAndTheReportIsShown)
{
    // In WinHelp sources the # footnote holds a topic's identifier, $ its title and K its
    // keywords, separated by semicolons. Double-underlined text is a jump, the hidden text after
    // it names the target, and \page starts the next topic.
    const std::string body = "#{\\footnote # intro}${\\footnote $ Introduzione}K{\\footnote K uno; due}"
                             "Vedi {\\uldb Altro}{\\v altro} qui\\par\\page "
                             "#{\\footnote # altro}${\\footnote $ Altro argomento}Fine\\par";
    QString title;
    QString report;
    // Set up before import() because the report opens while the import command is still running.
    // Title and text are copied out while the window exists, and reject() closes it so that the
    // command can return.
    test::WhenModalShows<writer::TFErr> shown([&](writer::TFErr& r) {
        title = r.windowTitle();
        report = r.Memo2()->toPlainText();
        r.reject();
    });
    import(rtf("aiuto.rtf", body), kImpWinHelp, [](TFimp&) {});
    ASSERT_TRUE(shown.came());
    EXPECT_EQ(title, QStringLiteral("Report importazione Win Help:"));
    EXPECT_TRUE(report.contains(QStringLiteral("Introduzione"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("uno"))) << report.toStdString();

    std::int32_t intro = -1;
    std::int32_t other = -1;
    for (std::int32_t p : newPages()) {
        // The footnote identifier is kept as the import name, apart from the visible name, which
        // comes from the title.
        if (doc().GetObject(testoHtml, p)->GetImportName() == "intro")
            intro = p;
        if (doc().GetObject(testoHtml, p)->GetImportName() == "altro")
            other = p;
    }
    ASSERT_GE(intro, 0);
    ASSERT_GE(other, 0);
    EXPECT_EQ(doc().GetObject(testoHtml, intro)->GetName(), "Introduzione");
    EXPECT_EQ(doc().GetObject(testoHtml, other)->GetName(), "Altro argomento");
    // The hotspot is a link to the topic it names, around its text.
    EXPECT_NE(content(intro).find(linkTo(other, "Altro")), std::string::npos) << content(intro);
    EXPECT_NE(content(other).find("Fine"), std::string::npos);
    const auto fields = std::as_const(*doc().GetObject(testoHtml, intro)).Record().Page();
    ASSERT_GE(fields.Keyword(1), 0);
    // "uno; due" becomes two keywords in source order, and the space after the semicolon is not
    // part of the second name.
    EXPECT_EQ(doc().GetObject(keyword, fields.Keyword(0))->GetName(), "uno");
    EXPECT_EQ(doc().GetObject(keyword, fields.Keyword(1))->GetName(), "due");
}

} // namespace
