// The example e-book the build makes: what it holds, that every page reads
// back as the editor reads it, that every link leads somewhere, and that
// saving it again changes nothing but the save counter.
#include "editor/DocumentStyles.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectRef.h"
#include "model/PageMarkup.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/TableCellBackgrounds.h"
#include "model/XBKheader.h"
#include "model/ZoneRecords.h"
#include "platform/Cp1252.h"
#include "tests/editor/MarkupTestHost.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <set>

namespace kq {
namespace {

namespace fs = std::filesystem;
using testing::TestHost;
using testing::TestObject;
using testing::TestTable;

// All three colour bytes are equal, so the value is white whichever of red and blue comes first.
constexpr std::int32_t kWhite = 0xFFFFFF;

std::vector<std::uint8_t> fileBytes(const fs::path& file)
{
    // Binary mode and the stream buffer iterators pass on each byte as it is, with no line end or
    // white space lost. A file that cannot be opened gives an empty vector.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A page box without a screen, on the document's styles.
class PageHost : public TestHost {
public:
    explicit PageHost(const TXBKset& document) : m_styles(document) {}
    // Style numbers in the markup belong to this document, so the reader has to look them up in
    // its own catalogue.
    const StyleCatalog& Styles() const override { return m_styles; }

private:
    DocumentStyles m_styles;
};

// One page as the frame set shows it: its working copy, read into
// paragraphs with its embedded objects standing in for their views.
struct ReadPage {
    // Members are destroyed in reverse order, so the order here matters: the paragraphs go first,
    // then the views they point to, then the host, and the instance last.
    std::unique_ptr<TXBKtesto> instance;
    std::string markup;  // up to and with its 0 byte
    std::unique_ptr<PageHost> host;
    std::vector<std::unique_ptr<EmbeddedObject>> views;
    std::vector<std::unique_ptr<TXBKparag>> paragraphs;
    // Where the reader stopped, counted from the start of markup. The tests compare it with the
    // place of the 0 byte.
    std::size_t consumed = 0;

    ReadPage(TXBKset& document, TXBKoggetto& page)
        : instance(page.CreatePageInstance(false, 0, nullptr, this)), host(std::make_unique<PageHost>(document))
    {
        const std::vector<std::uint8_t>* bytes = instance->MainMemory();
        // The bytes are copied by length and not as a C string, so the closing 0 byte is kept.
        markup.assign(bytes->begin(), bytes->end());
        const std::vector<TXBKoggetto*>& inlineObjects = instance->InlineObjects();
        // One index serves three places: position i among the inline objects is position i in
        // views and the key i in the host's registry. Skipping an object here would break
        // inlineObject.
        for (std::size_t i = 0; i < inlineObjects.size(); ++i) {
            const TXBKoggetto& object = *inlineObjects[i];
            if (object.Kind() == tabellaHtml) {
                const auto t = object.Record().Table();
                views.push_back(std::make_unique<TestTable>(*host, std::int32_t(i), t.Rows(), t.Columns()));
            } else {
                views.push_back(std::make_unique<TestObject>(std::int32_t(i), InlineExtent{10, 10}));
            }
            // The registry keeps bare pointers. They stay good while views grows, since growing
            // moves the owners and not the objects they own.
            host->registry[std::int32_t(i)] = views.back().get();
        }
        MarkupStream stream(markup);
        // The registry must be full by now, because the reader finds the embedded objects of the
        // markup through the host.
        ReadParagraphBlock(*host, paragraphs, stream, false);
        consumed = stream.Position();
    }

    // Goes back from a view in a paragraph to the document object it stands for, by its position
    // in views. A view of some other page gives null.
    const TXBKoggetto* inlineObject(const EmbeddedObject* view) const
    {
        for (std::size_t i = 0; i < views.size(); ++i)
            if (views[i].get() == view)
                return instance->InlineObjects()[i];
        return nullptr;
    }

    // Every paragraph of the page and of its tables' cells.
    std::vector<const TXBKparag*> allParagraphs() const
    {
        // The page's own paragraphs come first, then the cells table by table and row by row, so
        // this is not the order on the page. The pointers last only as long as this ReadPage.
        std::vector<const TXBKparag*> out;
        for (const auto& p : paragraphs)
            out.push_back(p.get());
        for (const auto& view : views)
            if (const MarkupTable* table = view->TableView())
                for (int r = 0; r < table->RowCount(); ++r)
                    for (int c = 0; c < table->ColCount(); ++c)
                        for (const TXBKparag* p : table->CellParagraphs(r, c))
                            out.push_back(p);
        return out;
    }

    // The numbers are local to the working copy and mean nothing to the document itself;
    // instance->ResolveRef turns them into objects. A link spread over several records appears
    // once.
    std::set<std::int32_t> links() const
    {
        std::set<std::int32_t> out;
        for (const TXBKparag* p : allParagraphs())
            for (const TXBKcharRecord& r : p->records)
                if (r.link != kNoRef)
                    out.insert(r.link);
        return out;
    }

    std::string plainText() const
    {
        std::string out;
        // The line end keeps a search from matching across the end of one paragraph and the start
        // of the next.
        for (const TXBKparag* p : allParagraphs())
            out += p->text + "\n";
        return out;
    }
};

// Each test loads the finished book into a fresh document, and messages from the document land in
// boxes, where a test can show that there were none.
class ExampleBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        boxes = std::make_shared<MessageBoxRecorder>();
        auto services = std::make_shared<DocumentServices>();
        // The recorder has to be in the services before the document is made, so that messages
        // during loading are caught too.
        services->messages = boxes;
        document = std::make_unique<TXBKset>(services);
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on a
        // loaded document.
        ASSERT_TRUE(document->LoadFromFile(test::exampleBook()));
        ASSERT_TRUE(boxes->calls().empty());
    }

    TXBKoggetto* page(std::int32_t index) const { return document->GetObject(testoHtml, index); }
    TXBKoggetto* pageNamed(const std::string& utf8) const
    {
        TXBKoggetto* found = nullptr;
        document->ForEachLive(testoHtml, [&](TXBKoggetto& p) {
            if (p.GetName() == utf8ToCp1252(utf8))
                found = &p;
        });
        return found;
    }
    // The chapters are the live pages of group 1, in the order the document visits them and not
    // sorted by their order number.
    std::vector<TXBKoggetto*> chapters() const
    {
        std::vector<TXBKoggetto*> out;
        document->ForEachLive(testoHtml, [&](TXBKoggetto& p) {
            if (p.Record().Page().GroupNumber() == 1)
                out.push_back(&p);
        });
        return out;
    }

    std::shared_ptr<MessageBoxRecorder> boxes;
    std::unique_ptr<TXBKset> document;
};

TEST_F(ExampleBook, HeaderNamesCoverContentsHeaderAndFooter)
{
    // The const document selects the read-only view of the header.
    const ConstRecordView h = std::as_const(*document).Header();
    EXPECT_EQ(h.shortString(XBKheader::TitleAt, XBKheader::TitleMax), "Esempio di ipertesto");
    ASSERT_NE(page(document->GetCoverPage()), nullptr);
    EXPECT_EQ(page(document->GetCoverPage())->GetName(), "Copertina");
    ASSERT_NE(page(document->GetContentsPage()), nullptr);
    EXPECT_EQ(page(document->GetContentsPage())->GetName(), "Indice");
    // The header stores page indices. The lookup gives null when no such page exists, which the
    // checks below rule out before the pages are used.
    const TXBKoggetto* header = page(h.i32(XBKheader::DefaultHeaderPageAt));
    const TXBKoggetto* footer = page(h.i32(XBKheader::DefaultFooterPageAt));
    ASSERT_NE(header, nullptr);
    ASSERT_NE(footer, nullptr);
    EXPECT_NE(header, footer);
    EXPECT_EQ(page(document->GetCoverPage())->Record().Page().BackgroundColour(), kWhite);
}

TEST_F(ExampleBook, ChaptersFormOneGroupOnAPaleBackgroundWithTheKeyword)
{
    const std::vector<TXBKoggetto*> group = chapters();
    // The lower bound also protects the call of front() below from an empty group.
    ASSERT_GE(group.size(), 6u);
    ASSERT_LE(group.size(), 10u);
    const std::int32_t background = group.front()->Record().Page().BackgroundColour();
    EXPECT_NE(background, kWhite);
    std::set<std::int16_t> orders;
    for (TXBKoggetto* chapter : group) {
        const auto p = chapter->Record().Page();
        EXPECT_EQ(p.BackgroundColour(), background) << chapter->GetName();
        // Equal numbers fall together in the set. Six chapters of which two had the same place
        // would leave five entries and fail the size check after the loop.
        orders.insert(p.OrderNumber());
        const TXBKoggetto* word = document->GetObject(keyword, p.Keyword(0));
        ASSERT_NE(word, nullptr) << chapter->GetName();
        EXPECT_EQ(word->Record().Keyword().Text(), "ipertesto");
        // Each opens with its heading.
        ReadPage read(*document, *chapter);
        // The first paragraph is used next, so an empty page must end the test here.
        ASSERT_FALSE(read.paragraphs.empty());
        EXPECT_EQ(DocumentStyles(*document).StyleName(read.paragraphs[0]->style.Base()->StyleIndex()), "Titolo 1");
    }
    EXPECT_EQ(orders.size(), group.size()) << "each chapter has its own place in the group";
}

// Every page is read the way the editor reads it, without a message, up to
// its 0 byte; written back, the paragraphs give the same markup.
TEST_F(ExampleBook, EveryPageReadsBackAndWritesTheSameMarkup)
{
    int pages = 0;
    document->ForEachLive(testoHtml, [&](TXBKoggetto& p) {
        ++pages;
        ReadPage read(*document, p);
        SCOPED_TRACE(p.GetName());
        EXPECT_TRUE(read.host->messages.calls().empty());
        // The reader must stop on the 0 byte, neither before nor past it: with three characters of
        // markup the 0 byte is at 3 and so is the position.
        EXPECT_EQ(read.consumed, read.markup.find('\0'));
        std::string again;
        for (const auto& paragraph : read.paragraphs)
            paragraph->WriteMarkupAll(again, TMarkupMode::mmStore);
        // The writer spells the inline kind in capitals.
        for (std::size_t at = again.find("<$FF"); at != std::string::npos; at = again.find("<$FF", at))
            again.replace(at, 4, "<$ff");
        // The paragraphs do not write the closing 0 byte, while markup has it, so it is added
        // before the comparison.
        EXPECT_EQ(again + '\0', read.markup);
    });
    // Without a lower bound the test would also pass if the loop met no page at all.
    EXPECT_GE(pages, 12);
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(ExampleBook, StylesOfHeadingsAndBodyAreUsed)
{
    // Names are gathered over all pages and table cells first, so a style may be used anywhere in
    // the book.
    std::set<std::string> used;
    DocumentStyles styles(*document);
    document->ForEachLive(testoHtml, [&](TXBKoggetto& p) {
        ReadPage read(*document, p);
        for (const TXBKparag* paragraph : read.allParagraphs())
            used.insert(styles.StyleName(paragraph->style.Base()->StyleIndex()));
    });
    for (const char* name : {"Titolo 1", "Titolo 2", "Corpo testo"})
        EXPECT_TRUE(used.count(name)) << name;
}

// Every link of every page, its special links' targets and its pictures'
// zones lead to live objects; following them from the contents page
// reaches every chapter.
TEST_F(ExampleBook, EveryLinkAndZoneLeadsToALiveObjectAndEveryChapterIsReachable)
{
    std::set<std::int32_t> reached;
    // A breadth-first walk from the contents page: follow adds the pages it meets to the queue,
    // and the walk ends when no page brings a new one.
    std::deque<std::int32_t> todo{document->GetContentsPage()};
    std::set<std::uint8_t> actions;
    int zones = 0;
    bool webLink = false;
    auto visitPage = [&](std::int32_t index) {
        // The insertion reports true only for an index not yet in the set, so pages that link to
        // each other in a ring do not keep the walk going.
        if (reached.insert(index).second)
            todo.push_back(index);
    };
    while (!todo.empty()) {
        const std::int32_t index = todo.front();
        todo.pop_front();
        // The cast gives null both for a missing page and for an object of another type, so the
        // one check below covers both.
        auto* shown = dynamic_cast<TXBKtesto*>(page(index));
        ASSERT_NE(shown, nullptr) << index;
        ASSERT_FALSE(shown->IsFree()) << index;
        ReadPage read(*document, *shown);
        SCOPED_TRACE(shown->GetName());
        // A fatal check in here leaves only this lambda. The test is marked as failed, but the
        // walk goes on with the next link.
        auto follow = [&](const TXBKoggetto* target) {
            ASSERT_NE(target, nullptr);
            ASSERT_FALSE(target->IsFree());
            switch (target->Kind()) {
            case testoHtml:
                visitPage(target->Index());
                break;
            case internetLink:
                // One matching address anywhere is enough; the first operand keeps an earlier hit
                // when later links differ.
                webLink = webLink || target->Record().Link().Address() == "http://www.example.org/";
                break;
            case speclink: {
                const auto f = target->Record().SpecialLink();
                EXPECT_LE(f.TargetMode(), 6) << "target mode set";
                EXPECT_LE(f.Scope(), 1) << "scope set";
                actions.insert(target->State());
                if (target->State() == SpecialLinkStates::PreviousPage) {
                    // A link to the previous or next page must lead away from the page it stands
                    // on. The neighbour is then walked like any other target.
                    EXPECT_NE(shown->PrevPageIndex(), index);
                    visitPage(shown->PrevPageIndex());
                } else if (target->State() == SpecialLinkStates::NextPage) {
                    EXPECT_NE(shown->NextPageIndex(), index);
                    visitPage(shown->NextPageIndex());
                } else {
                    ADD_FAILURE() << "special link of action " << int(target->State());
                }
                break;
            }
            default:
                // A link to a kind not listed above fails the test, so a new kind in the book
                // needs its own case here.
                ADD_FAILURE() << "link to an object of kind " << int(target->Kind());
            }
        };
        // Links name the working copy's local objects.
        for (std::int32_t link : read.links())
            follow(read.instance->ResolveRef(link));
        for (const TXBKoggetto* object : read.instance->InlineObjects()) {
            if (object->Kind() != immagineNew)
                continue;
            // A picture has a fixed number of zone slots. Unused ones are skipped, so only filled
            // zones need a size and a live target.
            for (std::size_t i = 0; i < PlacedPictureLayout::kZoneCount; ++i) {
                const ZoneRecord zone = GetZone(*object, i);
                if (zone.Empty())
                    continue;
                ++zones;
                EXPECT_GT(zone.width, 0);
                EXPECT_GT(zone.height, 0);
                follow(read.instance->ResolveRef(zone.link));
            }
        }
    }
    for (TXBKoggetto* chapter : chapters())
        EXPECT_TRUE(reached.count(chapter->Index())) << chapter->GetName();
    // Equality asks for both actions to occur, not just for the absence of others.
    EXPECT_EQ(actions, (std::set<std::uint8_t>{SpecialLinkStates::PreviousPage, SpecialLinkStates::NextPage}));
    EXPECT_EQ(zones, 2);
    EXPECT_TRUE(webLink);
}

TEST_F(ExampleBook, ListsTablesAndPicturesArePresent)
{
    std::set<std::uint8_t> numbering;
    struct Table {
        int rows = 0;
        int columns = 0;
        // One word for each cell, row by row: the cell in row r and column c is at r * columns +
        // c.
        std::vector<std::int32_t> backgrounds;
    };
    std::vector<Table> tables;
    std::vector<std::int32_t> pictures;  // the stored placed pictures
    document->ForEachLive(testoHtml, [&](TXBKoggetto& p) {
        ReadPage read(*document, p);
        for (const TXBKparag* paragraph : read.allParagraphs()) {
            numbering.insert(paragraph->style.GetNumbering());
            for (const EmbeddedObject* view : paragraph->objects) {
                const TXBKoggetto* object = read.inlineObject(view);
                // This leaves the visit of the current page only, but it also keeps a null object
                // from being used below.
                ASSERT_NE(object, nullptr);
                if (object->Kind() == tabellaHtml)
                    tables.push_back({object->Record().Table().Rows(), object->Record().Table().Columns(),
                                      ReadCellBackgrounds(*object)});
                if (object->Kind() == immagineNew)
                    pictures.push_back(object->Index());
            }
        }
    });
    EXPECT_TRUE(numbering.count(6)) << "a numbered list";
    EXPECT_TRUE(numbering.count(10)) << "a bulleted list";

    // Tables and pictures are numbered in the order the pages are visited, so moving one in the
    // book changes which entry is checked here.
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].rows, 3);
    EXPECT_EQ(tables[0].columns, 4);
    const std::vector<std::int32_t>& heading = tables[0].backgrounds;
    // Three rows of four columns make 12 words. The size is checked before the cells are indexed.
    ASSERT_EQ(heading.size(), 12u);
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(IsColourWord(heading[std::size_t(c)])) << "heading cell " << c;
        // Adding 4 goes to the next row of four: for c = 2 this is word 6, row 1 and column 2.
        EXPECT_FALSE(IsColourWord(heading[std::size_t(4 + c)])) << "body cell " << c;
    }
    EXPECT_EQ(tables[1].rows, 2);
    EXPECT_EQ(tables[1].columns, 3);
    const std::vector<std::int32_t>& cells = tables[1].backgrounds;
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_TRUE(IsColourWord(cells[0]));
    // The same word holds either a colour or a reference to a picture. It is decoded as a
    // reference only after the test for one has passed.
    ASSERT_TRUE(IsPictureWord(cells[1]));
    EXPECT_NE(document->GetObject(immagine, RefIndex(cells[1])), nullptr);

    // The cover's logo and the picture with zones.
    ASSERT_EQ(pictures.size(), 2u);
    for (std::int32_t index : pictures) {
        TXBKoggetto* placed = document->GetObject(immagineNew, index);
        ASSERT_NE(placed, nullptr);
        // A placed picture only points to the image it shows, so both steps are checked: that the
        // image object exists and that it yields a picture.
        TXBKoggetto* picture = placed->GetImageObject();
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(picture->GetPicture(), nullptr) << picture->GetName();
    }
    EXPECT_EQ(ZoneCount(*document->GetObject(immagineNew, pictures[1])), 2u);
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(ExampleBook, FormFieldsAndTheirButtonHaveNames)
{
    std::set<std::string> names;
    // Both kinds go into one set, and the comparison is exact: a field added to the book or a name
    // left empty fails here.
    for (int kind : {inputStat, bottoneCGI})
        document->ForEachLive(kind, [&](TXBKoggetto& o) { names.insert(o.GetName()); });
    EXPECT_EQ(names, (std::set<std::string>{"annulla", "interessi", "iscritto", "nome"}));
}

TEST_F(ExampleBook, TextIsWindows1252AndFormattedInRuns)
{
    ReadPage read(*document, *chapters().front());
    const std::string text = read.plainText();
    // In Windows-1252 the letter is the single byte E8, where UTF-8 would take two. The escape
    // ends at the space; a hex digit right after it would be read as part of it.
    EXPECT_NE(text.find("Che cos'\xE8 un ipertesto"), std::string::npos) << "è as one byte";
    std::set<std::uint8_t> styles;
    std::set<std::int32_t> colours;
    for (const TXBKparag* p : read.allParagraphs())
        for (const TXBKFontStyle& run : p->fonts) {
            styles.insert(run.GetStyle());
            colours.insert(run.GetColor());
        }
    // The whole style value is looked up, so there must be a run that is bold and nothing else,
    // and likewise one that is only italic.
    EXPECT_TRUE(styles.count(fsBold));
    EXPECT_TRUE(styles.count(fsItalic));
    EXPECT_GE(colours.size(), 2u) << "a coloured run";
}

TEST_F(ExampleBook, SavingAgainChangesOnlyTheSaveCounter)
{
    test::TempFolder folder;
    const fs::path copy = folder.path() / "esempio.xbk";
    // The test saves over its file, so it works on a copy and leaves the built example as it is
    // for the other tests.
    fs::copy_file(test::exampleBook(), copy);
    const std::vector<std::uint8_t> before = fileBytes(copy);
    document->SetKeepBackup(false);
    ASSERT_TRUE(document->LoadFromFile(copy));
    // Read after loading and before saving, because the save raises the counter that is compared
    // below.
    const std::int32_t counter = document->SaveCounter();
    ASSERT_TRUE(document->SaveToFile(copy)) << (document->ErrorList().empty() ? "" : document->ErrorList()[0]);
    const std::vector<std::uint8_t> after = fileBytes(copy);
    // Equal sizes come first, since the loop uses one index for both files.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(document->SaveCounter(), counter + 1);
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Only the four bytes of the counter may differ. Anything else that changed with each
        // save, such as a time, would fail at its byte.
        if (i >= XBKheader::SaveCounterAt && i < XBKheader::SaveCounterAt + 4)
            continue;
        ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
    EXPECT_TRUE(boxes->calls().empty());
}


// The generator run as the build runs it: a failing step ends it with its
// message and leaves no file; a good run leaves only the finished book.
struct GeneratorRun {
    // Stays at -1 when the command cannot be started, so that case is never taken for a good run.
    int status = -1;
    std::string output;
};

GeneratorRun runGenerator(const fs::path& target)
{
    // The quotes keep a path with spaces in one piece for the shell. The pipe carries only
    // standard output, so the error output is joined to it to catch the messages.
    const std::string command = std::string(KQ_BIN_DIR) + "/make_example '" + target.string() + "' 2>&1";
    GeneratorRun run;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        // A line longer than the buffer arrives in pieces of up to 255 characters, and appending
        // them puts it together again.
        while (std::fgets(buffer, sizeof buffer, pipe))
            run.output += buffer;
        // Closing waits for the program to end and gives its wait status, not the plain exit code:
        // on Linux an exit code of 1 appears as 256. So the tests compare it with zero only.
        run.status = ::pclose(pipe);
    }
    return run;
}

TEST(ExampleGenerator, AFailingStepEndsWithItsMessageAndLeavesNothing)
{
    test::TempFolder folder;
    // The generator is a child process and inherits the environment, so its settings go to the
    // temporary folder too.
    test::ScopedEnv settings("KQ_CONFIG_ROOT", (folder.path() / "config").string());
    // A file stands where the book's folder should be.
    const fs::path blocker = folder.path() / "cartella";
    // A file in the place of a folder makes the path unusable whatever rights the user has, which
    // a write-protected folder would not do for root.
    std::ofstream(blocker) << "un file";
    const fs::path unreachable = blocker / "esempio.xbk";
    const GeneratorRun failed = runGenerator(unreachable);
    EXPECT_NE(failed.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the output begins with the program's name.
    EXPECT_EQ(failed.output.rfind("make_example: ", 0), 0u) << failed.output;
    EXPECT_TRUE(fs::is_regular_file(blocker));
    // The good run shares the folder, and the listing at the end does not accept the blocker.
    fs::remove(blocker);

    const fs::path good = folder.path() / "esempio.xbk";
    const GeneratorRun made = runGenerator(good);
    EXPECT_EQ(made.status, 0) << made.output;
    EXPECT_TRUE(made.output.empty()) << made.output;
    EXPECT_TRUE(fs::exists(good));
    // Beside the example only the help book and the presentation, no part left over.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_TRUE(entry.path() == good || entry.path().filename() == "config" ||
                    entry.path().filename() == "index.xbk" || entry.path().filename() == "demoQRN.xbk")
            << entry.path();
}

} // namespace
} // namespace kq
