// Our RTF as other programs read it: pandoc's document tree (paragraph
// texts, strong and emphasised words, the table, the link, the picture and
// the title), and LibreOffice's text when it is installed.
#include "convert/TXBKtoTxt.h"
#include "convert/qt/RtfQtServices.h"
#include "platform/BmpCodec.h"
#include "platform/Cp1252.h"
#include "tests/convert/RtfTestSupport.h"
#include "tests/support/RequirePrograms.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <set>

using namespace kq;
using namespace kq::test;

namespace {

// The text of inlines: Str and Space, through any nesting.
QString inlineText(const QJsonValue& value)
{
    // Pandoc's JSON gives each element as an object with its type in "t" and its content in "c"; a
    // run of inlines is an array. Str "vedi", Space, Str "il" thus joins to "vedi il".
    if (value.isArray()) {
        QString out;
        for (const QJsonValue& item : value.toArray())
            out += inlineText(item);
        return out;
    }
    if (!value.isObject())
        return {};
    // Types not named below give an empty string, so their text would be absent from the
    // comparisons. A new kind of inline in the test page needs its own branch here.
    const QJsonObject object = value.toObject();
    const QString type = object["t"].toString();
    if (type == "Str")
        return object["c"].toString();
    if (type == "Space" || type == "SoftBreak")
        return " ";
    // The content of a link or image is an array of attributes, inlines and target, so the text is
    // at index 1.
    if (type == "Link" || type == "Image")
        return inlineText(object["c"].toArray()[1]);
    // A Span holds attributes first and its inlines at index 1, while for the other three "c" is
    // the array of inlines itself.
    if (type == "Strong" || type == "Emph" || type == "Underline" || type == "Span")
        return inlineText(type == "Span" ? object["c"].toArray()[1] : object["c"]);
    return {};
}

// Every object of a type, in document order.
void collect(const QJsonValue& value, const QString& type, std::vector<QJsonObject>& found)
{
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            collect(item, type, found);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    // A match does not end the descent: its children are searched as well, so nested elements of
    // the same type are found too, the outer one first.
    if (object["t"].toString() == type)
        found.push_back(object);
    for (const QJsonValue& child : object)
        collect(child, type, found);
}

// Each test starts from one exported page that holds the constructs to be compared, and reads it
// back as out.rtf in the test folder through another program.
class RtfInterop : public RtfFolderTest {
protected:
    void SetUp() override
    {
        RtfFolderTest::SetUp();
        converter.services = QtRtfServices();
        // Braces and the backslash are RTF's own syntax characters. The title comes back whole
        // only if the export escapes them.
        setHeader(doc.set, [](XBKheader& h) { h.title = "a}b\\c{"; });

        // A blue picture with a red line over the left half of row 10. The pandoc test later
        // probes (50, 10) for red and (150, 50) for blue, so the two places must stay in step with
        // this drawing.
        RgbaImage image(200, 100, rgba(0, 128, 255));
        for (int x = 0; x < 100; ++x)
            image.pixel(x, 10) = rgba(255, 0, 0);
        const std::filesystem::path bmp = folder / "disegno.bmp";
        const Bytes bytes = encodeBmp(image);
        // The file is closed before its path goes to AddImageFile, because buffered bytes may not
        // be on disk until then.
        std::FILE* f = std::fopen(bmp.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        TXBKoggetto* placed = TXBKoggetto::Register(doc.set.AddImmagineNew(doc.set.AddImageFile(bmp.string())));
        placed->Record().PlacedPicture().SetWidth(200);
        placed->Record().PlacedPicture().SetHeight(100);

        // The table has 2 x 2 cells, and the page text below supplies the four words right after
        // the table's tag, each closed by its own <T>.
        TXBKoggetto* table = addTable(doc.set, 2, 2);
        TXBKoggetto* link = addObject(doc.set, internetLink);
        link->Record().Link().SetAddress("https://example.org/a?b=1");
        // \xE8 and \xE0 are single Windows-1252 bytes for è and à, while the expected texts are
        // UTF-8. A hex escape takes in every hex digit after it, so a letter from a to f must not
        // follow one directly; here a space does.
        page = addPage(doc.set, "<Z S0 >Perch\xE8 citt\xE0 {}\\ qui<Z S0 >normale <Y g1 >grassetto<Y g0 > e "
                                "<Y i1 >corsivo<Y i0 > fine<Z S0 >"
                                    + refTag(table->GetRef())
                                    + "<Z S0 >uno<T><Z S0 >due<T><Z S0 >tre<T><Z S0 >quattro<T><Z S0 >vedi "
                                    + refTag(link->GetRef()) + "il sito<%> ora<Z S0 >" + refTag(placed->GetRef()));
        // A fatal failure in SetUp keeps the test body from running, so no test reads an RTF file
        // whose export failed.
        ASSERT_TRUE(converter.ExportPage(nullptr, nullptr, page->Index()).ok);
    }

    // Runs a program, its output; skips when it does not finish.
    static QByteArray run(const QString& program, const QStringList& args)
    {
        // Only standard output is returned; standard error appears in the failure message. Callers
        // that want a converted file ignore the result and read the file from disk.
        QProcess process;
        process.start(program, args);
        // A first start of LibreOffice makes its profile: that takes a while.
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            // A program that cannot start, runs out of its two minutes or ends with a nonzero code
            // marks the test failed but does not stop it. The caller goes on with an empty array
            // and has to cope with that.
            ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
            return {};
        }
        return process.readAllStandardOutput();
    }

    // Kept so that a test can export the same page again in another format.
    TXBKoggetto* page = nullptr;
};

} // namespace

TEST_F(RtfInterop, PandocReadsTheSameDocument)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"pandoc"}));
    const QString pandoc = QStandardPaths::findExecutable("pandoc");
    const QString media = QString::fromStdString((folder / "media").string());
    // With --extract-media pandoc writes the picture to the folder and names that file as the
    // image's target, which lets the end of this test open it.
    const QByteArray json = run(pandoc, {"-f", "rtf", "-t", "json", "--extract-media=" + media,
                                         QString::fromStdString((folder / "out.rtf").string())});
    const QJsonObject tree = QJsonDocument::fromJson(json).object();
    // Output that is empty or no JSON gives an empty object, so a failed run stops here and the
    // lookups below are not reached.
    ASSERT_FALSE(tree.isEmpty());

    // The title in the metadata is an element like the others, so its inlines are under "c".
    EXPECT_EQ(inlineText(tree["meta"].toObject()["title"].toObject()["c"]), "a}b\\c{");

    // Only top-level paragraphs are gathered; cell texts lie inside the table block and are
    // checked on their own. simplified() folds runs of white space, so soft breaks and doubled
    // spaces make no difference.
    std::vector<QString> paragraphs;
    for (const QJsonValue& block : tree["blocks"].toArray())
        if (block.toObject()["t"] == "Para")
            paragraphs.push_back(inlineText(block.toObject()["c"]).simplified());
    const std::vector<QString> expected {QString::fromUtf8("Perchè città {}\\ qui"),
                                         "normale grassetto e corsivo fine", "vedi il sito ora"};
    // Each text must be present as a whole paragraph, in any position. Other paragraphs, such as
    // the one a picture may stand in, do no harm.
    for (const QString& text : expected)
        EXPECT_NE(std::find(paragraphs.begin(), paragraphs.end(), text), paragraphs.end())
            << text.toStdString() << " in " << QStringList(paragraphs.begin(), paragraphs.end()).join("|").toStdString();

    std::vector<QJsonObject> strong, emph;
    collect(tree["blocks"], "Strong", strong);
    collect(tree["blocks"], "Emph", emph);
    // Exactly one strong run with just this word shows that bold both begins and ends where the
    // markup says; the same goes for the emphasised word.
    ASSERT_EQ(strong.size(), 1u);
    EXPECT_EQ(inlineText(strong[0]["c"]), "grassetto");
    ASSERT_EQ(emph.size(), 1u);
    EXPECT_EQ(inlineText(emph[0]["c"]), "corsivo");

    std::vector<QJsonObject> tables;
    collect(tree["blocks"], "Table", tables);
    ASSERT_EQ(tables.size(), 1u);
    // A cell's text may come as Plain or as Para, so both are collected. The set drops order and
    // duplicates, but an additional text, even an empty one, would still make it differ.
    std::vector<QJsonObject> cellTexts;
    collect(tables[0]["c"], "Plain", cellTexts);
    collect(tables[0]["c"], "Para", cellTexts);
    std::set<QString> cells;
    for (const QJsonObject& text : cellTexts)
        cells.insert(inlineText(text["c"]).simplified());
    EXPECT_EQ(cells, (std::set<QString> {"uno", "due", "tre", "quattro"}));
    // A pandoc table's content is attributes, caption, column specifications, head, bodies and
    // foot, so the bodies are at index 4. In a body the rows are at index 3, and in a row the
    // cells are at index 1. Head rows are not counted, so a total of 2 also means that no row was
    // taken for a heading.
    const QJsonArray bodies = tables[0]["c"].toArray()[4].toArray();
    int rows = 0;
    for (const QJsonValue& body : bodies)
        for (const QJsonValue& row : body.toArray()[3].toArray()) {
            ++rows;
            EXPECT_EQ(row.toArray()[1].toArray().size(), 2);
        }
    EXPECT_EQ(rows, 2);

    std::vector<QJsonObject> links, images;
    collect(tree["blocks"], "Link", links);
    collect(tree["blocks"], "Image", images);
    ASSERT_EQ(links.size(), 1u);
    // The target is the third part of a link's content, an array of address and title, hence index
    // 2 and then 0.
    EXPECT_EQ(links[0]["c"].toArray()[2].toArray()[0].toString(), "https://example.org/a?b=1");
    EXPECT_EQ(inlineText(links[0]).simplified(), "il sito");
    ASSERT_EQ(images.size(), 1u);
    // An image is built like a link; its address is the path of the extracted file.
    const QString file = images[0]["c"].toArray()[2].toArray()[0].toString();
    const QImage extracted(file);
    ASSERT_FALSE(extracted.isNull()) << file.toStdString();
    EXPECT_EQ(extracted.size(), QSize(200, 100));
    // One point on the red line and one off it: equal size alone would not show that the pixels
    // came through.
    EXPECT_EQ(extracted.pixelColor(50, 10), QColor(255, 0, 0));
    EXPECT_EQ(extracted.pixelColor(150, 50), QColor(0, 128, 255));
}

// Compares two readings of the same page: LibreOffice's text of the exported RTF, and the
// program's own text export.
TEST_F(RtfInterop, LibreOfficeTextMatchesOurText)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"soffice"}));
    const QString soffice = QStandardPaths::findExecutable("soffice");
    // A profile of its own: no running LibreOffice and no user setting takes part.
    const QString profile = QString::fromStdString("file://" + (folder / "profile").string());
    // LibreOffice puts the result in the "lo" folder under the source's base name, as out.txt. Our
    // own out.txt goes one folder up, so the two do not overwrite each other.
    run(soffice, {"-env:UserInstallation=" + profile, "--headless", "--norestore", "--convert-to",
                  "txt:Text (encoded):UTF8", "--outdir",
                  QString::fromStdString((folder / "lo").string()), QString::fromStdString((folder / "out.rtf").string())});
    const QString theirs = QString::fromStdString(readFile(folder / "lo" / "out.txt"));
    TXBKtoTxt text(boxes);
    text.SetLinkedXBKset(&doc.set);
    text.SetExportFileName((folder / "out.txt").string());
    ASSERT_TRUE(text.ExportPage(nullptr, nullptr, page->Index()).ok);
    const QString ours = QString::fromStdString(readFile(folder / "out.txt"));
    // Tables and line ends are laid out each its own way: the words agree.
    const auto words = [](const QString& s) {
        // Empty parts are skipped, so leading or trailing white space adds no empty word.
        const QStringList list = s.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        // A multiset ignores order but keeps repetitions: "a b a" equals "b a a" but not "a b". A
        // word lost or written twice is therefore noticed.
        return std::multiset<QString>(list.begin(), list.end());
    };
    EXPECT_EQ(words(theirs), words(ours));
}

// LibreOffice numbers by list tables: every list of every page starts at 1,
// as it does on screen, instead of running on from the list before.
TEST_F(RtfInterop, LibreOfficeRestartsEachNumberedList)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"soffice"}));
    const QString soffice = QStandardPaths::findExecutable("soffice");
    // Three lists on two pages: "piano" breaks the first page's numbering before "tre", and the
    // page change separates "tre" from "quattro".
    TXBKoggetto* first = addPage(doc.set, "<Z S0 >Titolo<Z S0 N6 >uno<Z S0 N6 >due<Z S0 >piano<Z S0 N6 >tre");
    TXBKoggetto* second = addPage(doc.set, "<Z S0 N6 >quattro<Z S0 N6 >cinque");
    // A file of its own, apart from the out.rtf that SetUp exports for the other tests.
    converter.SetExportFileName((folder / "liste.rtf").string());
    ASSERT_TRUE(converter.ExportPages({first->Index(), second->Index()}).ok);
    const QString profile = QString::fromStdString("file://" + (folder / "profile").string());
    run(soffice, {"-env:UserInstallation=" + profile, "--headless", "--norestore", "--convert-to",
                  "txt:Text (encoded):UTF8", "--outdir", QString::fromStdString((folder / "lo").string()),
                  QString::fromStdString((folder / "liste.rtf").string())});
    const QString theirs = QString::fromStdString(readFile(folder / "lo" / "liste.txt"));
    QStringList numbered;
    // Only the five list words count, so "Titolo" and "piano" are passed over. From "1.", a tab
    // and "uno" the loop makes "1 uno".
    const QRegularExpression item("(\\d+)\\.\\s+(uno|due|tre|quattro|cinque)");
    for (auto it = item.globalMatch(theirs); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        numbered << m.captured(1) + " " + m.captured(2);
    }
    // The 2 of "due" and "cinque" shows that numbers run on within a list; the 1 of "tre" and
    // "quattro" shows the restart after plain text and on a new page.
    EXPECT_EQ(numbered, (QStringList {"1 uno", "2 due", "1 tre", "1 quattro", "2 cinque"})) << theirs.toStdString();
}

// Bullets after a numbered list stay bullets, and what follows them is not
// numbered either.
TEST_F(RtfInterop, LibreOfficeKeepsBulletsAfterANumberedList)
{
    ASSERT_TRUE(kq::test::RequirePrograms({"soffice"}));
    const QString soffice = QStandardPaths::findExecutable("soffice");
    // The bullets follow the numbered items directly, with no plain paragraph between, so the
    // change of list kind alone has to end the numbering. "gamma" then checks bullets again after
    // plain text.
    TXBKoggetto* lists = addPage(doc.set, "<Z S0 N6 >uno<Z S0 N6 >due<Z S0 N10 >alfa<Z S0 N10 >beta<Z S0 >Capitolo"
                                          "<Z S0 N10 >gamma");
    converter.SetExportFileName((folder / "punti.rtf").string());
    ASSERT_TRUE(converter.ExportPages({lists->Index()}).ok);
    const QString profile = QString::fromStdString("file://" + (folder / "profile").string());
    run(soffice, {"-env:UserInstallation=" + profile, "--headless", "--norestore", "--convert-to",
                  "txt:Text (encoded):UTF8", "--outdir", QString::fromStdString((folder / "lo").string()),
                  QString::fromStdString((folder / "punti.rtf").string())});
    const QString theirs = QString::fromStdString(readFile(folder / "lo" / "punti.txt"));
    QStringList marks;
    // The first group takes whatever mark stands before the word, or nothing. For "Capitolo" it
    // gives back all it took, so that the word itself can match, and stays empty. MultilineOption
    // makes ^ and $ hold at each line.
    const QRegularExpression item("^\\s*(\\S*)\\s*(uno|due|alfa|beta|Capitolo|gamma)\\s*$",
                                  QRegularExpression::MultilineOption);
    for (auto it = item.globalMatch(theirs); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        marks << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1) + " " + m.captured(2));
    }
    // The marks are compared as text, so a bullet turned into a number, or a number before
    // "Capitolo", fails the test.
    EXPECT_EQ(marks, (QStringList {"1. uno", "2. due", "\u2022 alfa", "\u2022 beta", "Capitolo", "\u2022 gamma"}))
        << theirs.toStdString();
}
