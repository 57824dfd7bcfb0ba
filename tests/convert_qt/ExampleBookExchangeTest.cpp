// The example e-book through our exports and back: RTF and HTML export
// then import keep every link of every page. And our RTF as LibreOffice
// shows it: a coloured table heading keeps its colour, and each page starts
// with its own paragraph's alignment and list.
#include "convert/TXBKtoHtml.h"
#include "convert/TXBKtortf.h"
#include "convert/qt/RtfPngDecoder.h"
#include "convert/qt/RtfQtServices.h"
#include "editor/DocumentStyles.h"
#include "editor/StyleDeltas.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/TableCellBackgrounds.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/convert/PageReadBack.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/FileText.h"
#include "tests/support/RequirePrograms.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <filesystem>
#include <optional>

#include <unistd.h>

using namespace kq;
using namespace kq::test;

namespace {

class ExampleBookExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path()
                 / ("kq_exchange_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_"
                    + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The texts of the links of each page in use, by page index.
    static std::map<std::int32_t, std::vector<std::string>> linksOf(const TXBKset& set, std::int32_t from = 0)
    {
        std::map<std::int32_t, std::vector<std::string>> out;
        for (std::int32_t i = from; i < set.ObjectCount(testoHtml); ++i) {
            const TXBKoggetto* page = set.GetObject(testoHtml, i);
            if (!page || page->IsFree())
                continue;
            for (const ReadBackLink& link : ReadBack(*page, set).links)
                out[i].push_back(link.text);
        }
        return out;
    }
    static std::vector<std::int32_t> livePages(const TXBKset& set)
    {
        std::vector<std::int32_t> pages;
        for (std::int32_t i = 0; i < set.ObjectCount(testoHtml); ++i)
            if (const TXBKoggetto* page = set.GetObject(testoHtml, i); page && !page->IsFree())
                pages.push_back(i);
        return pages;
    }

    std::filesystem::path folder;
    MessageBoxRecorder boxes;
};

TEST_F(ExampleBookExchange, RtfExportThenImportKeepsEveryLink)
{
    TXBKset book;
    ASSERT_TRUE(book.LoadFromFile(exampleBook()));
    TXBKtortf out(boxes);
    out.services = QtRtfServices();
    out.SetLinkedXBKset(&book);
    out.SetExportFileName((folder / "libro.rtf").string());
    const std::vector<std::int32_t> pages = livePages(book);
    ASSERT_TRUE(out.ExportPages(pages).ok);

    NewDocument fresh;
    const std::int32_t before = fresh.set.ObjectCount(testoHtml);
    TXBKtortf in(boxes);
    in.services = QtRtfServices();
    in.SetLinkedXBKset(&fresh.set);
    ASSERT_GE(in.ImportFiles({(folder / "libro.rtf").string()}, true), 0);

    // Each page comes back after the header and footer groups written
    // before it; those come back as pages of their own.
    const auto source = linksOf(book);
    const auto imported = linksOf(fresh.set, before);
    std::size_t total = 0;
    for (const auto& [index, texts] : source)
        total += texts.size();
    ASSERT_GT(total, 40u);
    // Every link of every page: the pages written as bodies, in order.
    std::vector<std::vector<std::string>> bodies;
    for (const std::int32_t index : pages)
        bodies.push_back(source.contains(index) ? source.at(index) : std::vector<std::string>());
    std::vector<std::vector<std::string>> importedBodies;
    for (std::int32_t i = before; i < fresh.set.ObjectCount(testoHtml); ++i)
        importedBodies.push_back(imported.contains(i) ? imported.at(i) : std::vector<std::string>());
    // Header and footer pages are stored before the body they belong to;
    // the bodies are found in order among the imported pages.
    std::size_t at = 0;
    for (std::size_t n = 0; n < bodies.size(); ++n) {
        SCOPED_TRACE("pagina " + std::to_string(pages[n]));
        while (at < importedBodies.size() && importedBodies[at] != bodies[n])
            ++at;
        ASSERT_LT(at, importedBodies.size()) << "links lost";
        ++at;
    }
    // And each leads somewhere: an address, or a page of the new document.
    for (std::int32_t i = before; i < fresh.set.ObjectCount(testoHtml); ++i) {
        const TXBKoggetto* page = fresh.set.GetObject(testoHtml, i);
        for (const ReadBackLink& link : ReadBack(*page, fresh.set).links) {
            SCOPED_TRACE(link.text);
            if (link.object->Kind() == internetLink)
                continue;
            ASSERT_EQ(link.object->Kind(), speclink);
            const TXBKoggetto* target = fresh.set.ObjectByRef(link.object->Record().SpecialLink().Target());
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->Kind(), testoHtml);
        }
    }
}

TEST_F(ExampleBookExchange, HtmlExportThenImportKeepsEveryLink)
{
    TXBKset book;
    ASSERT_TRUE(book.LoadFromFile(exampleBook()));
    TXBKtoHtml out(boxes);
    out.SetLinkedXBKset(&book);
    out.SetExportPath(folder.string());
    const std::vector<std::int32_t> pages = livePages(book);
    ASSERT_TRUE(out.ExportPages(pages).ok);

    std::vector<std::string> files;
    std::vector<std::int32_t> order;
    for (const std::int32_t index : pages) {
        const std::string name = out.GetObjectFileName(book.GetObject(testoHtml, index), 0);
        if (std::filesystem::exists(folder / name)) {
            files.push_back((folder / name).string());
            order.push_back(index);
        }
    }
    ASSERT_FALSE(files.empty());

    NewDocument fresh;
    const std::int32_t before = fresh.set.ObjectCount(testoHtml);
    TXBKtoHtml in(boxes);
    in.decodePng = DecodeRtfPng;
    in.SetLinkedXBKset(&fresh.set);
    ASSERT_GE(in.ImportFiles(files, true), 0);
    const auto source = linksOf(book);
    const auto imported = linksOf(fresh.set, before);
    // Each page's links, in order, among those of its file (which holds
    // the header and footer pages' too).
    std::size_t total = 0;
    for (std::size_t n = 0; n < order.size(); ++n) {
        SCOPED_TRACE("pagina " + std::to_string(order[n]));
        const std::vector<std::string> want = source.contains(order[n]) ? source.at(order[n]) : std::vector<std::string>();
        const std::int32_t got = before + std::int32_t(n);
        const std::vector<std::string> have = imported.contains(got) ? imported.at(got) : std::vector<std::string>();
        std::size_t at = 0;
        for (const std::string& text : want) {
            while (at < have.size() && have[at] != text)
                ++at;
            EXPECT_LT(at, have.size()) << "lost: " << text;
            ++at;
        }
        total += want.size();
    }
    EXPECT_GT(total, 40u);
}

TEST_F(ExampleBookExchange, LibreOfficeShowsTheHeadingRowColour)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"soffice", "pdftoppm"}));
    const QString soffice = QStandardPaths::findExecutable("soffice");
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    NewDocument doc;
    TXBKoggetto* table = addTable(doc.set, 3, 4);
    auto fields = table->Record().Table();
    fields.SetWidthMode(1);
    fields.SetWidthPercent(100);
    for (std::size_t c = 0; c < 4; ++c) {
        fields.SetColumnKind(c, 0);  // a quarter of the width each
        fields.SetColumnWidth(c, 25);
    }
    std::vector<std::int32_t> colours(12, -1);
    for (int c = 0; c < 4; ++c)
        colours[std::size_t(c)] = 0x00FF00;  // green
    StoreCellBackgrounds(*table, colours);
    std::string markup = "<Z S0 >" + refTag(table->GetRef());
    for (int cell = 0; cell < 12; ++cell)
        markup += "<Z S0 >" + std::string(cell < 4 ? "Titolo" : "x") + "<T>";
    TXBKoggetto* page = addPage(doc.set, markup);
    TXBKtortf rtf(boxes);
    rtf.SetLinkedXBKset(&doc.set);
    rtf.SetExportFileName((folder / "tabella.rtf").string());
    ASSERT_TRUE(rtf.ExportPage(nullptr, nullptr, page->Index()).ok);

    // A profile of its own, so that no running LibreOffice and no user
    // setting takes part.
    const QString profile = QString::fromStdString("file://" + (folder / "profile").string());
    QProcess convert;
    convert.setWorkingDirectory(QString::fromStdString(folder.string()));
    convert.start(soffice, {"-env:UserInstallation=" + profile, "--headless", "--norestore", "--convert-to", "pdf",
                            "--outdir", QString::fromStdString(folder.string()),
                            QString::fromStdString((folder / "tabella.rtf").string())});
    ASSERT_TRUE(convert.waitForFinished(120000)) << "soffice non ha finito";
    ASSERT_TRUE(std::filesystem::exists(folder / "tabella.pdf")) << convert.readAllStandardError().toStdString();
    QProcess render;
    render.start(pdftoppm, {"-r", "50", "-png", "-singlefile", QString::fromStdString((folder / "tabella.pdf").string()),
                            QString::fromStdString((folder / "pagina").string())});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage image(QString::fromStdString((folder / "pagina.png").string()));
    ASSERT_FALSE(image.isNull());
    // The heading row is the first green band from the top; the row below
    // is white. A probe in the middle of each.
    int greenRow = -1;
    const int x = image.width() / 2;
    for (int y = 0; y < image.height() / 2 && greenRow < 0; ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c.green() > 200 && c.red() < 60 && c.blue() < 60)
            greenRow = y;
    }
    ASSERT_GE(greenRow, 0) << "nessuna riga verde";
    const QColor probe = image.pixelColor(x / 2, greenRow + 3);
    EXPECT_GT(probe.green(), 200);
    EXPECT_LT(probe.red(), 60);
    EXPECT_LT(probe.blue(), 60);
}

// LibreOffice gives a page's first paragraph what the export says of it,
// not the list or alignment of the last paragraph of the page before: read
// back as HTML, where the page's bookmark sits in that paragraph.
TEST_F(ExampleBookExchange, LibreOfficeStartsEachPageWithItsOwnParagraph)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"soffice"}));
    const QString soffice = QStandardPaths::findExecutable("soffice");
    TXBKset book;
    ASSERT_TRUE(book.LoadFromFile(exampleBook()));
    TXBKtortf rtf(boxes);
    rtf.services = QtRtfServices();
    rtf.SetLinkedXBKset(&book);
    rtf.SetExportFileName((folder / "libro.rtf").string());
    const std::vector<std::int32_t> pages = livePages(book);
    ASSERT_TRUE(rtf.ExportPages(pages).ok);

    const QString profile = QString::fromStdString("file://" + (folder / "profile").string());
    QProcess convert;
    convert.start(soffice, {"-env:UserInstallation=" + profile, "--headless", "--norestore", "--convert-to", "html",
                            "--outdir", QString::fromStdString(folder.string()),
                            QString::fromStdString((folder / "libro.rtf").string())});
    ASSERT_TRUE(convert.waitForFinished(120000)) << "soffice non ha finito";
    const QString html = QString::fromStdString(readFile(folder / "libro.html"));
    ASSERT_FALSE(html.isEmpty()) << convert.readAllStandardError().toStdString();

    struct FirstParagraph : MarkupVisitor {
        std::optional<MarkupParagraphTag> tag;
        void Paragraph(const MarkupParagraphTag& t) override
        {
            if (!tag)
                tag = t;
        }
    };
    const DocumentStyles styles(book);
    const std::string kAlign[] = {"", "right", "center", "justify"};
    int checked = 0;
    // From the second page: the first has no paragraph before it, and
    // LibreOffice keeps no bookmark at the start of a document.
    for (const std::int32_t index : std::vector<std::int32_t>(pages.begin() + 1, pages.end())) {
        const TXBKoggetto* page = book.GetObject(testoHtml, index);
        FirstParagraph first;
        const std::vector<std::uint8_t> bytes = page->ReadMainContent();
        WalkMarkup(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), first,
                   MarkupObjectResolver {page, {}, &book});
        if (!first.tag)
            continue;
        TXBKParaStyle style;
        style.SetBase(styles.StyleOrDefault(first.tag->style));
        if (first.tag->alignment != kMarkupAbsent)
            style.SetAlignment(std::uint8_t(first.tag->alignment));
        if (first.tag->numbering != kMarkupAbsent)
            style.SetNumbering(std::uint8_t(first.tag->numbering));
        const QString name = "pag" + QString::number(index);
        SCOPED_TRACE(name.toStdString() + " " + page->GetName());
        const qsizetype anchor = html.indexOf("<a name=\"" + name + "\"");
        ASSERT_GE(anchor, 0);
        // The paragraph that holds the bookmark, and what opens before it.
        const QRegularExpression opening("<(p|h\\d)\\b[^>]*>");
        QRegularExpressionMatch paragraph;
        for (auto it = opening.globalMatch(html.left(anchor)); it.hasNext();)
            paragraph = it.next();
        ASSERT_TRUE(paragraph.hasMatch());
        const QString tag = paragraph.captured(0);
        const QRegularExpression align("align=\"(\\w+)\"");
        const QString shown = align.match(tag).captured(1);
        EXPECT_EQ((shown == "left" ? QString() : shown).toStdString(), kAlign[style.GetAlignment() & 3])
            << tag.toStdString();
        const QString before = html.left(paragraph.capturedStart()).trimmed();
        EXPECT_EQ(before.endsWith("<li>"), style.GetNumbering() != 0) << tag.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 8);
}

} // namespace
