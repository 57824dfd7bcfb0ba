// Pages brought from another e-book through the main window: pasted with
// "Incolla pagina da..." > "Da altro ipertesto" and copied from the e-book an
// opened HTML page was exported from. The saved book is read by the
// independent file walker, and every link of the brought page must lead
// where it led in the other e-book.
#include "components/qt/TOzFileListView.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocLinks.h"
#include "model/MessageBoxRecorder.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PageTestSupport.h"
#include "tests/support/LinkedWord.h"
#include "tests/support/ScriptedDialogServices.h"
#include "tests/support/TempConfig.h"
#include "tests/support/WhenModalShows.h"
#include "tests/support/XbkFileWalk.h"
#include "tests/views/ViewsTestSupport.h"
#include "tests/writer/ScriptedWriter.h"
#include "writer/MainForm.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/exchange/TFScegliApriHtml.h"
#include "writer/dialogs/exchange/TFexp.h"
#include "writer/dialogs/search/TFTrovaFile.h"
#include "writer/dialogs/links/TFCollega.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using namespace kq;
using kq::views::pump;
namespace fs = std::filesystem;

namespace {

// A fixture builds a small e-book on disk, and six tests drive a real main window against it
// through scripted dialogs. Handlers for the modal dialogs are set up before the action that opens
// them, because control returns to the test only after the dialog has closed. Two tests save the
// resulting book and share one helper that checks its links, anchor and picture. The others look
// at the book being opened, the preview, the file list or the exported HTML. Page indices in the
// fixture's book are part of the contract: the tests open pages 1 and 3 by number and expect the
// cover at 0 and the contents at 2.
constexpr std::int32_t kAnchorNumber = 7;

// The constructor writes the other e-book but opens no window. A test calls start() itself, so it
// can first prepare files or the environment that the window should find.
struct ForeignPages : ::testing::Test {
    ForeignPages()
    {
        fs::create_directories(other.parent_path());
        TXBKset set;
        set.New();
        const fs::path gif = config.folder() / "punto.gif";
        writeFileAtomically(gif, encodeGif(gifFromRgba(RgbaImage(4, 4, 0xFF2040u))));
        TXBKoggetto* picture = set.NewImageFromFile(gif.string(), false, 4, 4).Register();
        // The stored bytes are kept so that the picture found in the saved book can be compared by
        // content, since its index there may differ.
        pictureBytes = picture->ReadMainContent();
        TXBKoggetto* placed = test::addObject(set, immagineNew, 1);
        const auto fields = placed->Record().PlacedPicture();
        // A placed picture does not hold the image. It names the image object by index, and
        // expectLinksLeadWhereTheyLed follows the same step from the placed object to the picture.
        fields.SetPicture(picture->Index());
        fields.SetWidth(4);
        fields.SetHeight(4);
        fields.SetNaturalWidth(4);
        fields.SetNaturalHeight(4);
        TXBKoggetto* anchor = test::addObject(set, shortObj, ShortObjectStates::Anchor);
        anchor->Record().ShortObject().SetValue(kAnchorNumber);
        TXBKoggetto* web = test::addObject(set, internetLink, 1);
        web->SetName("http://esempio.it/");
        TXBKoggetto* toAnchor = test::addObject(set, speclink, SpecialLinkStates::ToTarget);
        toAnchor->Record().SpecialLink().SetAnchor(kAnchorNumber);
        // Page 1 does not exist yet here, as the reference is built from kind and index alone. The
        // pages below must therefore be added in this order, or "segno", "stessa" and "seconda"
        // would lead to the wrong ones.
        toAnchor->Record().SpecialLink().SetTarget(MakeRef(testoHtml, 1));
        // The title becomes the object's name, which is how the link check later recognises
        // "Seconda" in this file.
        auto page = [&](const std::string& title, const std::string& markup) {
            TXBKtesto* p = test::addPage(set, markup);
            p->SetName(title);
        };
        page("Copertina", "<Z S0 >Copertina dell'altro");
        // The text holds one link for each way of leading somewhere: to another page, to an anchor
        // in this page, to a web address and to this page itself. The second paragraph adds the
        // two objects that must travel with the page, the placed picture and the anchor.
        page("Capitolo", "<Z S0 >Vai alla " + test::refTag(MakeRef(testoHtml, 2)) + "seconda<%> pagina, al " +
                             test::refTag(toAnchor->GetRef()) + "segno<%> o al " + test::refTag(web->GetRef()) +
                             "sito<%>; qui la " + test::refTag(MakeRef(testoHtml, 1)) + "stessa<%> pagina." +
                             "<Z S0 >Figura " + test::refTag(placed->GetRef()) + " e " + test::refTag(anchor->GetRef()) +
                             "segno qui.");
        page("Seconda", "<Z S0 >La seconda pagina");
        // These two links get no target, only a state that gives a direction. Where they lead
        // depends on the page's neighbours in the book that holds it.
        TXBKoggetto* previous = test::addObject(set, speclink, SpecialLinkStates::PreviousPage);
        TXBKoggetto* next = test::addObject(set, speclink, SpecialLinkStates::NextPage);
        page("Tappa", "<Z S0 >" + test::refTag(previous->GetRef()) + "Pagina precedente<%> | " +
                          test::refTag(next->GetRef()) + "Pagina successiva<%>");
        set.Header().setI32(XBKheader::CoverPageAt, 0);
        // Contents on page 2 and cover on page 0 differ from page 1, where the preview test
        // starts, so each of its buttons shows a visible move.
        set.Header().setI32(XBKheader::ContentsPageAt, 2);
        EXPECT_TRUE(set.SaveToFile(other));
    }
    ~ForeignPages() override
    {
        // The window goes first, while the members it was built with still exist. The deferred
        // deletions are then delivered by hand, as otherwise they would wait for an event loop
        // that may not run again before the fixture is gone.
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void start()
    {
        form = test::MakeScriptedWriter(boxes, dialogs);
        form->show();
        pump();
        form->FileNew();
        pump();
    }

    // The link reference the run holding word starts with, in saved markup.
    static std::optional<std::uint32_t> linkBefore(const std::string& markup, const std::string& word)
    {
        // The first occurrence counts: "segno" appears twice in the page, first as the link and
        // later as plain text beside the anchor. The nearest "<$" before the word is its link only
        // if no "<%>" closes it in between; in "<$...>seconda<%> pagina" the word "pagina" gives
        // nullopt.
        const std::size_t at = markup.find(word);
        const std::size_t tag = at == std::string::npos ? std::string::npos : markup.rfind("<$", at);
        const std::size_t end = tag == std::string::npos ? std::string::npos : markup.rfind("<%>", at);
        if (tag == std::string::npos || (end != std::string::npos && end > tag))
            return std::nullopt;
        // The eight characters after "<$" are the reference in hexadecimal; stoul throws if they
        // are no number.
        return std::uint32_t(std::stoul(markup.substr(tag + 2, 8), nullptr, 16));
    }

    // The saved book, walked by the independent reader and loaded, with its
    // brought page's links checked one by one.
    void expectLinksLeadWhereTheyLed(const fs::path& saved)
    {
        // The file is read twice, by the walker for the raw markup and by TXBKset for the objects,
        // so the markup checked does not pass through the program's own loader. Fatal assertions
        // leave only this helper, which is why the tests call it last.
        const test::XbkFileWalk walk(readFileBytes(saved));
        EXPECT_TRUE(walk.problems().empty()) << ::testing::PrintToString(walk.problems());
        TXBKset book;
        ASSERT_TRUE(book.LoadFromFile(saved));
        std::int32_t page = -1;
        // The brought page gets a new index in this book, so it is found by its text. That index
        // is what the "segno" and "stessa" links are compared with.
        for (std::int32_t i = 0; i < walk.count(test::XbkFileWalk::kPage); ++i)
            if (walk.live(test::XbkFileWalk::kPage, i) && walk.pageMarkup(i).find("Vai alla") != std::string::npos)
                page = i;
        ASSERT_GE(page, 0) << "the brought text is in a page";
        const std::string markup = walk.pageMarkup(page);
        SCOPED_TRACE(markup);

        struct Case {
            const char* word;
            std::function<void(TXBKoggetto&)> check;
        };
        const Case cases[] = {
            {"seconda", [&](TXBKoggetto& link) {
                 // The page that stayed behind is reached in the other e-book.
                 ASSERT_EQ(link.Kind(), internetLink);
                 DocLinkTarget target;
                 // The link is resolved from the place of the saved book, as a reader would follow
                 // it. Both paths are made canonical before comparing, because one may reach the
                 // same file through "..". The page is then checked by its name in the file, not
                 // by its number.
                 ASSERT_TRUE(ParseDocLink(link.GetName(), saved, {}, target)) << link.GetName();
                 EXPECT_EQ(fs::weakly_canonical(target.file), fs::weakly_canonical(other));
                 EXPECT_EQ(ReadObjectNameFromFile(target.file, target.page), "Seconda");
             }},
            {"segno", [&](TXBKoggetto& link) {
                 ASSERT_EQ(link.Kind(), speclink);
                 // The target has to follow the page to its new index while the anchor number
                 // stays 7. A target left at page 1 would pass only if the page happened to land
                 // there.
                 EXPECT_EQ(link.Record().SpecialLink().Target(), MakeRef(testoHtml, page)) << "its own page";
                 EXPECT_EQ(link.Record().SpecialLink().Anchor(), kAnchorNumber);
             }},
            {"sito", [&](TXBKoggetto& link) {
                 ASSERT_EQ(link.Kind(), internetLink);
                 EXPECT_EQ(link.GetName(), "http://esempio.it/");
             }},
            {"stessa", [&](TXBKoggetto& link) {
                 // A plain page link has no link object in between: the reference in the markup
                 // resolves to the page itself.
                 EXPECT_EQ(link.GetRef(), MakeRef(testoHtml, page)) << "the page brought along";
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.word);
            const auto ref = linkBefore(markup, c.word);
            ASSERT_TRUE(ref.has_value());
            TXBKoggetto* link = book.ObjectByRef(std::int32_t(*ref));
            ASSERT_NE(link, nullptr);
            c.check(*link);
        }
        // The picture and the anchor came along.
        bool anchor = false, picture = false;
        for (const std::uint32_t ref : walk.markupReferences(page)) {
            TXBKoggetto* object = book.ObjectByRef(std::int32_t(ref));
            if (!object)
                continue;
            if (object->Kind() == shortObj && object->State() == ShortObjectStates::Anchor)
                anchor = std::as_const(*object).Record().ShortObject().Value() == kAnchorNumber;
            // Only the placed object is referenced in the markup. The image behind it is looked up
            // by the index it carries, so this fails both when the image was left behind and when
            // the index was not adapted to the new book.
            if (object->Kind() == immagineNew)
                if (TXBKoggetto* shown = book.GetObject(immagine, std::as_const(*object).Record().PlacedPicture().Picture()))
                    picture = shown->ReadMainContent() == pictureBytes;
        }
        EXPECT_TRUE(anchor);
        EXPECT_TRUE(picture);
    }

    test::TempConfig config;
    fs::path other = config.folder() / "altri" / "altro.xbk";
    std::vector<std::uint8_t> pictureBytes;
    std::shared_ptr<MessageBoxRecorder> boxes = std::make_shared<MessageBoxRecorder>();
    std::unique_ptr<writer::TMainForm> form;
    test::ScriptedDialogServices* dialogs = nullptr;
};

TEST_F(ForeignPages, APastedPageKeepsWhereItsLinksLead)
{
    start();
    test::WhenModalShows<TFCollega> paste([&](TFCollega& d) {
        d.ActivateTab(CollegaTab::AltroIpertestoC);
        d.OpenFileAndPage(QString::fromStdString(other.string()), 1);
        QTest::mouseClick(d.BOk, Qt::LeftButton);
        // If Ok did not close the dialog, it is rejected so that the test goes on to its checks
        // and does not stay inside the modal loop.
        if (d.isVisible())
            d.reject();
    });
    form->action("Incollapaginada1")->trigger();
    pump();
    ASSERT_TRUE(paste.came());
    const fs::path saved = config.folder() / "nuovo.xbk";
    form->SaveDocumentAs(saved, writer::kSaveNative, true, false);
    ASSERT_TRUE(form->saveSucceeded());
    expectLinksLeadWhereTheyLed(saved);
}

TEST_F(ForeignPages, TheCopyOfAnExportedPageIsTakenFromItsBook)
{
    const fs::path html = config.folder() / "pagine" / "capitolo.htm";
    fs::create_directories(html.parent_path());
    // The comment in the head names the page and its book as "index;path", with the path relative
    // to the HTML file: from "pagine", "../altri/altro.xbk" is the fixture's book, and 1 is
    // "Capitolo".
    std::ofstream(html) << "<html><head><!--pageQuil=\"1;../altri/altro.xbk\"--></head>"
                           "<body><p>Testo esportato</p></body></html>\n";
    start();
    test::WhenModalShows<TFScegliApriHtml> choose([&](TFScegliApriHtml& d) {
        // "creare un nuovo ipertesto in cui copiare la pagina scelta"
        d.RGxbkItems->button(5 - 3)->setChecked(true);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    bool copied = false;
    // The link dialog opens from inside the choice's command, once the choice is gone.
    QTimer later;
    later.setInterval(20);
    QObject::connect(&later, &QTimer::timeout, [&] {
        // Once its show has ended: the show loads the e-book, which lets timers run.
        auto* d = qobject_cast<TFCollega*>(QApplication::activeModalWidget());
        // loopLevel counts event loops entered with exec, not events processed in passing. Level 0
        // means the dialog is still being shown and its own loop has not begun, so the next tick
        // tries again.
        if (!d || QThread::currentThread()->loopLevel() == 0)
            return;
        // The timer stops before the click, so that events handled during the click cannot run
        // this handler a second time.
        later.stop();
        // The tab is read before Ok closes the dialog. The handler picks neither book nor page:
        // both have to be filled in already from the HTML file's comment.
        copied = d->ActiveTab() == CollegaTab::AltroIpertestoC;
        QTest::mouseClick(d->BOk, Qt::LeftButton);
        if (d->isVisible())
            d->reject();
    });
    // The timer must be running before OpenAnyFile, which returns only after both dialogs are
    // done.
    later.start();
    form->OpenAnyFile(html, false);
    pump();
    ASSERT_TRUE(choose.came());
    EXPECT_TRUE(copied) << "the page is taken from its e-book, not imported";
    const fs::path saved = config.folder() / "copia.xbk";
    form->SaveDocumentAs(saved, writer::kSaveNative, true, false);
    ASSERT_TRUE(form->saveSucceeded());
    expectLinksLeadWhereTheyLed(saved);
}

// The book an exported page names has moved: "Cerca..." finds it by its name
// anywhere under the folder searched, and editing the page in it opens it there.
TEST_F(ForeignPages, CercaFindsTheMovedBookByItsName)
{
    const fs::path html = config.folder() / "pagine" / "capitolo.htm";
    fs::create_directories(html.parent_path());
    // Nothing is ever created at this path; only the file name matches the fixture's book, which
    // lies under "altri".
    const fs::path gone = config.folder() / "vecchia" / "altro.xbk";
    std::ofstream(html) << "<html><head><!--pageQuil=\"1;" << gone.string()
                        << "\"--></head><body><p>Testo esportato</p></body></html>\n";
    // The finder's first place to search is the home folder.
    const test::ScopedEnv home("HOME", config.folder().string());
    start();
    QString found;
    std::unique_ptr<test::WhenModalShows<TFTrovaFile>> finder;
    test::WhenModalShows<TFScegliApriHtml> choose([&](TFScegliApriHtml& d) {
        // The finder opens from inside this handler, so its own handler has to exist before
        // "BCerca" is clicked. It is held outside the lambda so that came() can still be asked at
        // the end.
        finder = std::make_unique<test::WhenModalShows<TFTrovaFile>>(
            [&](TFTrovaFile& f) {
                auto* list = f.findChild<QListWidget*>(QStringLiteral("ListBox1"));
                auto* search = f.findChild<QPushButton*>(QStringLiteral("BCerca"));
                QTest::mouseClick(search, Qt::LeftButton);
                // The button's caption differs from "&Cerca" while the search runs, so its return
                // marks the end. The limit of 500 rounds turns a search that never ends into a
                // failed check.
                for (int i = 0; i < 500 && search->text() != QStringLiteral("&Cerca"); ++i)
                    pump(1);
                if (list->count() > 0) {
                    list->setCurrentRow(0);
                    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("BApri")), Qt::LeftButton);
                }
                if (f.isVisible())
                    f.reject();
            },
            true);
        QTest::mouseClick(d.BCerca, Qt::LeftButton);
        // The click above returns once the finder has closed, so the path it handed over can be
        // read here, before the choice is confirmed.
        found = d.SourceDocument;
        // "editare questa pagina nel corrispondente ipertesto in formato nativo"
        d.RGxbkItems->button(0)->setChecked(true);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        if (d.isVisible())
            d.reject();
    });
    form->OpenAnyFile(html, false);
    pump();
    ASSERT_TRUE(choose.came());
    ASSERT_TRUE(finder && finder->came());
    EXPECT_EQ(found.toStdString(), other.string());
    EXPECT_EQ(form->currentFile(), other);
}

TEST_F(ForeignPages, TheOtherBooksPreviewGoesBackToItsCoverAndContents)
{
    start();
    struct Click {
        const char* button;
        int shown;
    };
    // From page 2, reached by its link from page 1: the cover, back to
    // page 1 (the page the link left), the contents (page 2).
    const Click clicks[] = {{"SBcopertinaAI", 0}, {"SBindietroAI", 1}, {"SBsommarioAI", 2}};
    bool acted = false;
    test::WhenModalShows<TFCollega> browse([&](TFCollega& d) {
        d.ActivateTab(CollegaTab::AltroIpertestoC);
        d.OpenFileAndPage(QString::fromStdString(other.string()), 1);
        ASSERT_EQ(d.PreviewAI->MainPageNumber(), 1);
        TXBKbox* box = d.PreviewAI->MainPageView() ? d.PreviewAI->MainPageView()->Box() : nullptr;
        ASSERT_NE(box, nullptr);
        const std::optional<QPoint> link = test::pointOnLinkedWord(*box, "seconda");
        ASSERT_TRUE(link.has_value());
        QTest::mouseClick(box, Qt::LeftButton, {}, *link);
        pump();
        ASSERT_EQ(d.PreviewAI->MainPageNumber(), 2);
        for (const Click& c : clicks) {
            SCOPED_TRACE(c.button);
            auto* button = d.findChild<QAbstractButton*>(QString::fromLatin1(c.button));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(d.PreviewAI->MainPageNumber(), c.shown);
            EXPECT_EQ(d.SelectedPageAI(), c.shown) << "the list follows the preview";
        }
        // Assertions inside the handler leave only the handler. This flag is set after the last
        // step, so the check at the end tells a complete run from one cut short.
        acted = true;
        d.reject();
    });
    form->action("Incollapaginada1")->trigger();
    pump();
    EXPECT_TRUE(browse.came());
    EXPECT_TRUE(acted);
}

// The other books' list shows the time of the file on disk: a book saved
// again after the list's first filling shows its new time when the dialog
// opens again.
TEST_F(ForeignPages, TheOtherBooksListShowsABookSavedAgainWithItsNewTime)
{
    start();
    const fs::path saved = other.parent_path() / "viaggio.xbk";
    form->SaveDocumentAs(saved, writer::kSaveNative, true, false);
    ASSERT_TRUE(form->saveSucceeded());
    // The file is dated 400 days back so that the next save gives a clearly different time,
    // however coarse the file system's clock is.
    fs::last_write_time(saved, fs::last_write_time(saved) - std::chrono::hours(24 * 400));
    // Opens the dialog afresh on each call, reads the row of the saved book and cancels, so
    // nothing is pasted. The result is empty if the list has no such row.
    const auto shownTime = [&] {
        std::optional<QDateTime> shown;
        test::WhenModalShows<TFCollega> look([&](TFCollega& d) {
            d.ActivateTab(CollegaTab::AltroIpertestoC);
            TOzFileListView& list = *d.FilesAI->OzFileListView1;
            list.SetDirectory(QString::fromStdString(other.parent_path().string()));
            for (int row = 0; row < int(list.Entries().size()); ++row)
                if (list.GetItemFileName(row) == QString::fromStdString(saved.string()))
                    shown = list.Entries()[std::size_t(row)].modified;
            d.reject();
        });
        form->action("Incollapaginada1")->trigger();
        pump();
        EXPECT_TRUE(look.came());
        return shown;
    };
    const std::optional<QDateTime> first = shownTime();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, QFileInfo(QString::fromStdString(saved.string())).lastModified());

    form->action("FileSaveItem")->trigger();
    pump();
    ASSERT_TRUE(form->saveSucceeded());
    const QDateTime now = QFileInfo(QString::fromStdString(saved.string())).lastModified();
    // If both times were equal, the last check would pass even with an old list.
    ASSERT_NE(now, *first);
    // An empty result also differs from the time, so a book missing from the list fails here too.
    EXPECT_EQ(shownTime(), now);
}

} // namespace

// The previous and next page links of a page brought from another e-book
// lead, in the HTML export, to the pages before and after it in this book.
TEST_F(ForeignPages, APastedPagesPreviousAndNextLeadToItsNeighboursInTheExport)
{
    start();
    auto newPage = [&] {
        test::WhenModalShows<TFCollega> blank([](TFCollega& d) {
            d.ActivateTab(CollegaTab::Vuota);
            d.BOk->click();
        });
        form->action("Nuovapagina1")->trigger();
        pump();
        ASSERT_TRUE(blank.came());
    };
    // Two pages before the paste and one after it give the pasted page a neighbour on both sides.
    newPage();
    newPage();
    test::WhenModalShows<TFCollega> paste([&](TFCollega& d) {
        d.ActivateTab(CollegaTab::AltroIpertestoC);
        // Page 3 is "Tappa", whose only links are the previous and next ones.
        d.OpenFileAndPage(QString::fromStdString(other.string()), 3);
        QTest::mouseClick(d.BOk, Qt::LeftButton);
        if (d.isVisible())
            d.reject();
    });
    form->action("Incollapaginada1")->trigger();
    pump();
    ASSERT_TRUE(paste.came());
    // The low 24 bits are kept as the page index, which frameName writes with six hexadecimal
    // digits.
    const std::int32_t pasted = form->Editor().MainPageNumber() & 0xFFFFFF;
    newPage();
    form->SaveDocumentAs(config.folder() / "viaggio.xbk", writer::kSaveNative, true, false);
    ASSERT_TRUE(form->saveSucceeded());

    const fs::path folder = config.folder() / "html";
    test::WhenModalShows<TFexp> exported([&](TFexp& d) {
        d.CBformato->setCurrentIndex(0);
        d.Edit1->setText(QString::fromStdString(folder.string()));
        QTest::mouseClick(d.BOk, Qt::LeftButton);
    });
    form->action("Esporta1")->trigger();
    pump();
    ASSERT_TRUE(exported.came());

    // The special links are written in their frame-content form (no whole-page flag).
    auto frameName = [&](std::int32_t index) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06x", unsigned(index));
        return index == form->mainXBKset().GetCoverPage() ? std::string("viaggio-index") : "viaggio-" + std::string(hex);
    };
    std::string html;
    bool ownFrameCopy = false;
    // The test does not create this folder itself; the iterator throws if the export did not.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::vector<std::uint8_t> bytes = readFileBytes(entry.path());
        const std::string text(bytes.begin(), bytes.end());
        // The underscore tells these files from the frame copies, named with a hyphen, so a frame
        // copy holding the same words is not picked.
        if (entry.path().filename().string().starts_with("viaggio_") && text.find("Pagina successiva") != std::string::npos)
            html = text;
        ownFrameCopy = ownFrameCopy || entry.path().stem() == frameName(pasted);
    }
    ASSERT_FALSE(html.empty()) << "the pasted page is exported";
    const struct {
        const char* word;
        std::int32_t page;
    } cases[] = {{"Pagina precedente", pasted - 1}, {"Pagina successiva", pasted + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // The search starts at the body, so the same words in the head cannot match. The closest
        // HREF before the words is then taken as their link.
        const std::size_t at = html.find(c.word, html.find("<BODY"));
        ASSERT_NE(at, std::string::npos);
        const std::size_t href = html.rfind("HREF=\"", at);
        ASSERT_NE(href, std::string::npos);
        // HREF=" is six characters long, so the name starts at href + 6 and ends before the next
        // quote. With href at 100 and that quote at 124, the name is the 18 characters from 106.
        const std::string file = html.substr(href + 6, html.find('"', href + 6) - href - 6);
        EXPECT_EQ(fs::path(file).stem().string(), frameName(c.page));
        EXPECT_TRUE(fs::exists(folder / file)) << "the frame copy it leads to is written";
    }
    // A previous or next link that resolved to the pasted page itself would have caused this copy
    // to be written.
    EXPECT_FALSE(ownFrameCopy) << "nothing leads to the pasted page's own frame copy";
}
