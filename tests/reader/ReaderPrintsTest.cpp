// The reader prints as the writer does: a print link works from the start,
// its jobs carry the reader's name, the printer dialog offers the book's
// PDF, and a page laid out in frames prints the pages of its frames.
#include "ReaderFixture.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/FrameLayoutStream.h"
#include "model/ObjectRecord.h"
#include "model/TNonVisCornice.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/XBKheader.h"
#include "platform/InstallManifest.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/RequirePrograms.h"
#include "tests/support/WhenModalShows.h"
#include "tests/views/ViewsTestSupport.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kq::reader::TMainForm;

// Runs one of the PDF command-line tools on a file and returns its standard output. The path goes
// in front of the other arguments, so a call with {"-"} becomes "pdftotext stampa.pdf -", where
// the dash sends the text to standard output. A tool that does not start or does not end within 30
// seconds gives an empty string, so the caller's comparison fails.
QString pdfTool(const QString& program, const fs::path& pdf, QStringList args = {})
{
    EXPECT_TRUE(kq::test::RequirePrograms({program.toStdString()}));
    QProcess p;
    args.prepend(QString::fromStdString(pdf.string()));
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Picks one value out of pdfinfo's report: from the line "Pages:   2" the field "Pages" gives "2".
// Multiline matching lets ^ and $ stand at each line rather than at the ends of the whole output.
// A field not found gives an empty string. The field name goes into the pattern unescaped, so it
// must be a plain word.
QString pdfInfo(const fs::path& pdf, const char* field)
{
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(pdfTool("pdfinfo", pdf)).captured(1).trimmed();
}

// The file a printer dialog offers a PDF printer.
QString offeredFile(QPrintDialog& dialog)
{
    // Found by its object name inside Qt's own dialog. When there is no such field the result is
    // an empty string, which the callers' comparisons with a full path reject.
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    return field ? field->text() : QString();
}

// The writer saves books; the reader edition refuses to.
class AsTheWriter {
public:
    // The edition is shared by the whole program, so it is switched only for the life of this
    // object. The destructor puts the reader back on every way out of the scope, and does so
    // whatever was set before; a copy would put it back too early, hence no copying.
    AsTheWriter() { kq::setReaderEdition(false); }
    ~AsTheWriter() { kq::setReaderEdition(true); }
    AsTheWriter(const AsTheWriter&) = delete;
    AsTheWriter& operator=(const AsTheWriter&) = delete;
};

// A cover laid out in two frames, one above the other, showing the pages
// "Alto" and "Basso"; the cover's own text is empty.
bool saveFramedBook(const fs::path& file)
{
    // Declared before the document, so it is destroyed after it: the writer's edition holds for
    // the making, the saving and the end of the document.
    const AsTheWriter writer;
    auto services = std::make_shared<kq::DocumentServices>();
    services->messages = std::make_shared<kq::MessageBoxRecorder>();
    kq::InstallFramesetTextWriter(*services);
    kq::TXBKset doc(services);
    doc.New();
    // The cover is added before the other pages; the test that opens this book expects it as page
    // number 0.
    kq::TXBKtesto* cover = kq::views::addPage(doc, kq::views::pageMarkup(""));
    cover->SetName("Cornici");
    kq::TXBKtesto* top = kq::views::addPage(doc, kq::views::pageMarkup("alfabeto"));
    top->SetName("Alto");
    kq::TXBKtesto* bottom = kq::views::addPage(doc, kq::views::pageMarkup("bassopiano"));
    bottom->SetName("Basso");
    // The root only holds the two frames and names no page. The upper one takes 50 percent of the
    // height, the lower one whatever is left.
    kq::FrameNode root {kq::FrameRecord::Defaults(0), {}};
    kq::FrameNode upper {kq::FrameRecord::Defaults(0), {}};
    upper.record.SetKind(kq::kFrameTop);
    upper.record.SetPercent(50);
    upper.record.SetPageNumber(top->Index());
    kq::FrameNode lower {kq::FrameRecord::Defaults(0), {}};
    lower.record.SetKind(kq::kFrameRestBelow);
    lower.record.SetSizeKind(kq::kFrameSizeRest);
    lower.record.SetPageNumber(bottom->Index());
    // The nodes are copied here, so their records must be complete before this line.
    root.children = {upper, lower};
    kq::TXBKoggetto* layout = kq::test::addObject(doc, kq::mappaFrame);
    // The tree is stored as records in an object of its own, and the cover refers to that object
    // by its index. Without that reference the cover would be an ordinary page with no text.
    layout->SetMainContent(kq::WriteFrameLayoutRecords(root));
    layout->Record().FrameLayout().SetReaderParam(std::int32_t(kq::kFrameRecordSize));
    cover->Record().Page().SetFrameLayout(layout->Index());
    doc.Header().setI32(kq::XBKheader::CoverPageAt, cover->Index());
    const bool saved = doc.SaveToFile(file);
    // Prints the document's errors when saving fails; the returned value lets the test stop there.
    EXPECT_TRUE(saved) << ::testing::PrintToString(doc.ErrorList());
    return saved;
}

class ReaderPrints : public kq::test::ReaderFixture {
protected:
    // Uses EXPECT for the wait because ASSERT cannot be used in a function that returns a value.
    TMainForm& open(const fs::path& book)
    {
        TMainForm& form = start({book.string()});
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        return form;
    }
};

// The link leads to "Indice" but its onclick asks for print(1), and the job's title must name
// "Copertina", the page on screen, not the link's target.
TEST_F(ReaderPrints, APrintLinkPrintsTheShownPageBeforeAnyPrintCommand)
{
    const fs::path book = exampleCopy();
    TMainForm& form = open(book);
    kq::TXBKpage* shown = form.Editor().MainPageView();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->Box(), nullptr);
    kq::TXBKoggetto* contents = page(form, "Indice");
    ASSERT_NE(contents, nullptr);
    ASSERT_TRUE(contents->SetHtmlAttr("onclick", "print(1)"));

    // No printer here: the printer dialog offers the book's PDF.
    const fs::path pdf = config.folder() / "esempio.pdf";
    QString offered;
    // Must exist before the link is posted, since the modal dialog holds up the code that opened
    // it until this handler answers.
    kq::test::WhenModalShows<QPrintDialog> answer([&](QPrintDialog& dialog) {
        offered = offeredFile(dialog);
        dialog.accept();
    });
    form.Editor().PostLink(shown->Box(), contents);
    // The link is posted rather than followed at once, so the test waits for both the dialog and
    // the file before it reads either.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.came() && fs::exists(pdf); }, 20000));
    EXPECT_EQ(offered, QString::fromStdString(pdf.string()));
    EXPECT_EQ(pdfInfo(pdf, "Title"), QStringLiteral("Velmar, pag: Copertina"));
    EXPECT_TRUE(form.statusBar()->currentMessage().contains(QString::fromStdString(pdf.string())));
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(ReaderPrints, APageInFramesPrintsItsFramesUnderTheReadersName)
{
    const fs::path book = config.folder() / "cornici.xbk";
    ASSERT_TRUE(saveFramedBook(book));
    TMainForm& form = open(book);
    ASSERT_EQ(form.Editor().MainPageNumber(), 0);

    // "Stampa corrente" without a printer asks for a PDF file.
    const fs::path pdf = config.folder() / "stampa.pdf";
    kq::test::WhenModalShows<QFileDialog> save([&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(pdf.string()));
        // QFileDialog's own accept is protected; through the base class the same virtual function
        // can be called.
        static_cast<QDialog&>(dialog).accept(); // as the Save button does
    });
    form.action("Stampacorrente1")->trigger();
    ASSERT_TRUE(save.came());
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(pdfInfo(pdf, "Title"), QStringLiteral("Velmar, pag: Cornici"));
    const QString text = pdfTool("pdftotext", pdf, {"-"});
    EXPECT_TRUE(text.contains("alfabeto")) << text.toStdString();
    EXPECT_TRUE(text.contains("bassopiano")) << text.toStdString();
    // One page for each frame: the cover, whose own text is empty, adds none.
    EXPECT_EQ(pdfInfo(pdf, "Pages"), QStringLiteral("2"));

    // The printer setup offers the book's PDF, not a file named after the job.
    QString offered;
    kq::test::WhenModalShows<QPrintDialog> setup([&](QPrintDialog& dialog) {
        offered = offeredFile(dialog);
        dialog.reject();
    });
    form.action("Impostastampante1")->trigger();
    ASSERT_TRUE(setup.came());
    EXPECT_EQ(offered, QString::fromStdString((config.folder() / "cornici.pdf").string()));
    // The job's title, "Velmar, pag: Cornici", holds a colon, so a colon here would betray a file
    // name built from it.
    EXPECT_FALSE(offered.contains(':'));
    EXPECT_TRUE(boxes->calls().empty());
}

// An installed e-book lies in the hidden folder its uninstall takes: its
// PDF is proposed in the user's documents folder, by the print command and
// by the printer setup alike.
TEST_F(ReaderPrints, AnInstalledBooksPdfIsProposedInTheDocumentsFolder)
{
    // Home and configuration folders are moved into the test's own folder before the reader
    // starts, so the documents folder is "casa/Documents" and not that of whoever runs the test.
    const fs::path home = config.folder() / "casa";
    const kq::test::ScopedEnv homeEnv("HOME", home.string());
    const kq::test::ScopedEnv configHome("XDG_CONFIG_HOME", (home / ".config").string());
    const fs::path documents = home / "Documents";
    fs::create_directories(documents);
    const fs::path ebooks = config.folder() / "data" / "KQ" / "ebooks";
    const fs::path book = exampleCopy("data/KQ/ebooks/Il_mio_libro.xbk");
    // The entry in the manifest is what records the book as installed; it is written before the
    // reader opens the book.
    kq::AddToManifest(ebooks, {"velmar", "Il_mio_libro.xbk"});
    TMainForm& form = open(book);

    const fs::path pdf = documents / "Il_mio_libro.pdf";
    QString proposed;
    kq::test::WhenModalShows<QFileDialog> save([&](QFileDialog& dialog) {
        proposed = dialog.selectedFiles().value(0);
        static_cast<QDialog&>(dialog).accept(); // as the Save button does
    });
    form.action("Stampacorrente1")->trigger();
    ASSERT_TRUE(save.came());
    EXPECT_EQ(proposed, QString::fromStdString(pdf.string()));
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(pdfInfo(pdf, "Title"), QStringLiteral("Velmar, pag: Copertina"));
    // Nothing may be left beside the book, not only proposed elsewhere.
    EXPECT_FALSE(fs::exists(ebooks / "Il_mio_libro.pdf"));

    QString offered;
    kq::test::WhenModalShows<QPrintDialog> setup([&](QPrintDialog& dialog) {
        offered = offeredFile(dialog);
        dialog.reject();
    });
    form.action("Impostastampante1")->trigger();
    ASSERT_TRUE(setup.came());
    EXPECT_EQ(offered, QString::fromStdString(pdf.string()));
    EXPECT_TRUE(boxes->calls().empty());
}

// A book in a folder the user cannot write to: the documents folder too.
TEST_F(ReaderPrints, ABookInAFolderNotWritablePrintsToTheDocumentsFolder)
{
    // Root passes over the permissions set below, so the case could not be brought about.
    if (::geteuid() == 0)
        GTEST_SKIP() << "every folder is writable for root";
    const fs::path home = config.folder() / "casa";
    const kq::test::ScopedEnv homeEnv("HOME", home.string());
    const kq::test::ScopedEnv configHome("XDG_CONFIG_HOME", (home / ".config").string());
    fs::create_directories(home / "Documents");
    const fs::path book = exampleCopy("cd/esempio.xbk");
    // Read and enter only: the book can still be opened, but no file can be created next to it.
    // The copy has to be made first, as it needs to write there.
    fs::permissions(book.parent_path(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    TMainForm& form = open(book);
    QString offered;
    kq::test::WhenModalShows<QPrintDialog> setup([&](QPrintDialog& dialog) {
        offered = offeredFile(dialog);
        dialog.reject();
    });
    form.action("Impostastampante1")->trigger();
    ASSERT_TRUE(setup.came());
    EXPECT_EQ(offered, QString::fromStdString((home / "Documents" / "esempio.pdf").string()));
}

} // namespace
