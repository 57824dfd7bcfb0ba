// The reader's tools: the search window on the right tab, printing that
// changes nothing, copying and selecting, the nested frames, and the
// reader's builds of the about box and the secondary windows.
#include "ReaderFixture.h"

#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TOzClipboard.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"
#include "model/TXBKset.h"
#include "model/qt/TXBKListView.h"
#include "printing/ImagePrintDevice.h"
#include "reader/ReaderLinks.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/DialogShot.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/WhenModalShows.h"
#include "writer/TFabout.h"
#include "writer/dialogs/SecondaryWindows.h"
#include "writer/dialogs/TFseparato.h"
#include "writer/dialogs/printing/TFprint.h"
#include "writer/dialogs/search/TFcerca.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <cmath>

namespace {

namespace fs = std::filesystem;
using kq::reader::TMainForm;
using kq::test::pumpEvents;

// The form asks for a new device and owns what it gets, while the test must read the sheets after
// the job is over. Each request therefore gets one of these, which passes every call on to the
// device the fixture keeps.
struct Forward final : kq::PrintDevice {
    explicit Forward(kq::PrintDevice& d) : d(d) {}
    bool BeginJob(const QString& t) override { return d.BeginJob(t); }
    void NewSheet() override { d.NewSheet(); }
    QPainter& Painter() override { return d.Painter(); }
    void EndJob() override { d.EndJob(); }
    QSize SheetPixels() const override { return d.SheetPixels(); }
    QSizeF SheetMillimetres() const override { return d.SheetMillimetres(); }
    // Not owned: the device must outlive every wrapper made for it.
    kq::PrintDevice& d;
};

// Keeps the path of the opened copy, so that tests can compare its bytes after printing, and the
// device that collects the sheets. The first is set by open(), the second by sheets().
class ReaderTools : public kq::test::ReaderFixture {
protected:
    TMainForm& open()
    {
        book = exampleCopy();
        TMainForm& form = start({book.string()});
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        pumpEvents(20);
        return form;
    }
    // The title of the current tab, or an empty string when the window is missing or hidden, so
    // that one comparison checks both that the window shows and which tab it is on.
    QString activeTab(TMainForm& form)
    {
        kq::TFcerca* search = form.searchWindow();
        if (!search || !search->isVisible())
            return {};
        auto* tabs = search->findChild<QTabWidget*>();
        return tabs->tabText(tabs->currentIndex());
    }
    // Needs a search window that already exists; unlike activeTab() it does not check for one.
    bool replaceTabShown(TMainForm& form)
    {
        auto* tabs = form.searchWindow()->findChild<QTabWidget*>();
        return tabs->isTabVisible(tabs->indexOf(form.searchWindow()->TSsost()));
    }
    // Sheets of a few hundred pixels, kept by the test.
    kq::ImagePrintDevice& sheets(TMainForm& form)
    {
        QPrinter& printer = form.PageSetupDialog1().Printer();
        // A printer to print to, though the jobs go to the test's sheets.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((config.folder() / "stampa.pdf").string()));
        printer.setResolution(75); // the sheets' resolution, as the page setup's factors expect
        const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        // Millimetres to pixels at 75 per inch: a side of 210 mm gives 210 / 25.4 * 75 = 620. The
        // 75 must stay equal to the resolution set on the printer.
        const auto px = [](qreal v) { return int(std::lround(v / 25.4 * 75)); };
        device = std::make_unique<kq::ImagePrintDevice>(QSize(px(mm.width()), px(mm.height())), mm);
        // The factory holds a plain pointer because the fixture keeps the ownership. A second call
        // to sheets() replaces both the device and the factory, and ends the life of the first
        // device and its sheets.
        kq::ImagePrintDevice* kept = device.get();
        form.SetPrintDevices([kept] { return std::make_unique<Forward>(*kept); });
        return *device;
    }

    fs::path book;
    std::unique_ptr<kq::ImagePrintDevice> device;
};

TEST_F(ReaderTools, EachSearchCommandOpensItsTabAndReplacingNeverShows)
{
    TMainForm& form = open();
    EXPECT_EQ(form.searchWindow(), nullptr);
    // F3 without a window opens it on the word tab.
    QTest::keyClick(&form, Qt::Key_F3);
    ASSERT_NE(form.searchWindow(), nullptr);
    EXPECT_EQ(activeTab(form), "Parola");
    EXPECT_FALSE(replaceTabShown(form));
    kq::TFcerca* first = form.searchWindow();

    form.action("CercaKeyButton")->trigger();
    // The button's tab depends on the book: with no keywords in it the word tab is expected. The
    // menu command below goes to the keyword tab in either case.
    const bool keywords = form.mainXBKset().ObjectCount(kq::keyword) > 0;
    EXPECT_EQ(activeTab(form), keywords ? "Pagina per parola chiave" : "Parola");
    form.action("Cercaperparolachiave1")->trigger();
    EXPECT_EQ(activeTab(form), "Pagina per parola chiave");
    EXPECT_EQ(form.action("Cercaperparolachiave1")->shortcut(), QKeySequence("Ctrl+F3"));
    form.action("Cercaparola1")->trigger();
    EXPECT_EQ(activeTab(form), "Parola");
    // Even F4 on the replace tab brings the word tab back.
    form.CercaSostituisci2Click();
    form.Ripetinellipertesto1Click();
    EXPECT_EQ(activeTab(form), "Parola");
    EXPECT_FALSE(replaceTabShown(form));
    // Comparing with the pointer taken after F3 shows that the later commands used the same window
    // instead of making new ones.
    EXPECT_EQ(form.searchWindow(), first) << "one window per program";

    // A keyword-search special link opens it too.
    form.searchWindow()->hide();
    // The window is hidden just before, and activeTab() gives an empty string for a hidden one, so
    // this also checks that the link shows it again.
    form.Links().KeywordSearch();
    EXPECT_EQ(activeTab(form), "Pagina per parola chiave");
    // Readers cannot rename keywords.
    auto* list = form.searchWindow()->findChild<QWidget*>("XBKListViewKW");
    ASSERT_NE(list, nullptr);
    for (QAbstractItemView* view : list->findChildren<QAbstractItemView*>()) {
        // A QHeaderView is itself a QAbstractItemView, so the search above finds the headers too;
        // only the views holding the rows are checked.
        if (!qobject_cast<QHeaderView*>(view)) {
            EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        }
    }
    EXPECT_TRUE(boxes->calls().empty());
}

// The word is typed once into the search window, then the repeat command is given four times and
// the number of the page shown is noted after each.
TEST_F(ReaderTools, F4WalksThePagesWithTheWordInIndexOrder)
{
    TMainForm& form = open();
    form.Cercasostituisci1Click();
    auto* word = form.searchWindow()->findChild<QComboBox*>("Edit2");
    ASSERT_NE(word, nullptr);
    word->setCurrentText("ipertesto");
    std::vector<int> pages;
    for (int i = 0; i < 4; ++i) {
        form.Ripetinellipertesto1Click();
        pages.push_back(form.Editor().MainPageNumber());
    }
    ASSERT_GE(pages.size(), 2u);
    EXPECT_LT(pages[0], pages[1]) << "the next page holding the word";
    // The last of the four is left out of the order because the walk may have started over by
    // then: 2, 5, 7, 1 passes. A walk that ends on page 0 passes as well.
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end() - 1) || pages.back() == 0);
    // The page's own repeat search lives on the same window.
    form.Ripetiultimaricerca1Click();
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(ReaderTools, PrintingTheCurrentPageLeavesItsBackgroundWhiteAndChangesNothing)
{
    TMainForm& form = open();
    const std::string before = kq::test::fileBytes(book);
    kq::TXBKoggetto* modulo = page(form, "Modulo");
    modulo->Record().Page().SetBackgroundColour(0x0000FF); // red, as the writer would print it
    // Clears the mark after the test's own change to the page, so that a mark found at the end can
    // only come from what follows.
    form.mainXBKset().SetModified(false);
    form.Editor().SetMainPageNumber(modulo->Index());
    pumpEvents();
    kq::ImagePrintDevice& printed = sheets(form);
    form.action("Stampacorrente1")->trigger();
    ASSERT_EQ(printed.Titles().size(), 1u);
    EXPECT_EQ(printed.Titles()[0], QString("Velmar, pag: Modulo"));
    ASSERT_FALSE(printed.Sheets().empty());
    // The page is red in memory, so a white pixel near the corner shows that its background was
    // not painted.
    EXPECT_EQ(printed.Sheets()[0].pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_FALSE(form.mainXBKset().Modified());
    // The red was set only in memory; the file must still hold the bytes read before it.
    EXPECT_EQ(kq::test::fileBytes(book), before);
    EXPECT_TRUE(boxes->calls().empty());
}

TEST_F(ReaderTools, PrintAllPrintsEveryPageInTheDefaultOrderAndLeavesTheBookAsItWas)
{
    TMainForm& form = open();
    const std::string before = kq::test::fileBytes(book);
    kq::ImagePrintDevice& printed = sheets(form);
    int pages = 0;
    // Counts the jobs to expect, one for each live page. Pages that are links to documents count
    // as 0, as they are not printed.
    form.mainXBKset().ForEachLive(kq::testoHtml, [&](kq::TXBKoggetto& p) { pages += p.IsDocLink() ? 0 : 1; });
    form.action("Stampatutte1")->trigger();
    EXPECT_EQ(int(printed.Titles().size()), pages);
    for (const QString& title : printed.Titles())
        EXPECT_TRUE(title.startsWith("Velmar, pag: ")) << title.toStdString();
    EXPECT_FALSE(form.mainXBKset().Modified());
    EXPECT_EQ(kq::test::fileBytes(book), before);
    EXPECT_TRUE(boxes->calls().empty()) << (boxes->texts().empty() ? "" : boxes->texts()[0]);
}

// The reader prints pictures as the writer does: the cover's and "Le
// immagini cliccabili"'s pictures clear of their text and centred, all in
// one PDF whose place the status bar tells.
TEST_F(ReaderTools, PrintedPicturesTakeTheirLineAndStayCentred)
{
    TMainForm& form = open();
    // This test prints to a real PDF instead of the sheets kept by the fixture, because the places
    // of words and pictures are read back from the file.
    const fs::path pdf = config.folder() / "immagini.pdf";
    QPrinter& printer = form.PageSetupDialog1().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    kq::TXBKset& doc = form.mainXBKset();
    const kq::TXBKoggetto* cover = doc.GetObject(kq::testoHtml, doc.GetCoverPage());
    ASSERT_NE(cover, nullptr);
    // The handler runs while the dialog is open: it lists the two pages by their references and
    // confirms, and only then does the triggered action return.
    kq::test::WhenModalShows<kq::TFprint> act([&](kq::TFprint& dialog) {
        dialog.AddPageToList(cover->GetRef());
        dialog.AddPageToList(page(form, "Le immagini cliccabili")->GetRef());
        dialog.CBsfondo->setChecked(false); // only the pictures are coloured
        dialog.BOk->click();
    });
    form.action("FilePrintItem")->trigger();
    ASSERT_TRUE(act.came());
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(form.statusBar()->currentMessage().contains(QString::fromStdString(pdf.string())));
    constexpr int dpi = 100;
    const auto sheets = kq::test::ReadPrintedPdf(pdf, dpi, config.folder() / "fogli");
    const kq::TPageSetupDialog& setup = form.PageSetupDialog1();
    // Margins are in hundredths of a millimetre, 2540 to the inch: 1000 becomes about 39 pixels at
    // 100 per inch. They must use the resolution the PDF is read at.
    const double left = setup.MarginLeft() / 2540.0 * dpi;
    const double right = setup.MarginRight() / 2540.0 * dpi;
    // Each text stands below the picture on its page, and serves both to find the sheet and as the
    // line the picture must not reach.
    for (const char* below : {"a cura di KQ", "Un clic sul riquadro"}) {
        SCOPED_TRACE(below);
        const kq::test::PrintedSheet* sheet = kq::test::SheetWith(sheets, below);
        ASSERT_NE(sheet, nullptr);
        ASSERT_FALSE(sheet->picture.isEmpty());
        const QStringList covered = kq::test::WordsUnderPicture(*sheet);
        EXPECT_TRUE(covered.isEmpty()) << covered.join(' ').toStdString();
        EXPECT_LE(sheet->picture.bottom(), sheet->LineBox(below).top());
        // The middle of the space between the margins, not of the sheet: with 827 pixels, a left
        // margin of 100 and a right one of 40 it is (100 + 827 - 40) / 2 = 443.5. The 3 pixels
        // allow for rounding.
        EXPECT_NEAR(QRectF(sheet->picture).center().x(), (left + sheet->image.width() - right) / 2, 3.0);
    }
}

TEST_F(ReaderTools, ThePrintDialogHidesWhatEditsAndNeverMarksTheBook)
{
    TMainForm& form = open();
    kq::ImagePrintDevice& printed = sheets(form);
    // These start as true, the wrong answer, so the checks fail if the handler never sets them.
    // They are read inside the handler because visibility means something only while the dialog is
    // open.
    bool chooseShown = true, allShown = true, orderShown = true;
    int listed = 0;
    kq::test::WhenModalShows<kq::TFprint> act([&](kq::TFprint& dialog) {
        chooseShown = dialog.BScegli->isVisible();
        allShown = dialog.SpeedButton2->isVisible();
        orderShown = dialog.PageControl1->isTabVisible(dialog.PageControl1->indexOf(dialog.TSordine));
        // Read before any button is pressed, so the count is what the dialog filled in by itself.
        listed = dialog.XBKListView1->Model().Count();
        dialog.BCorrenteClick();
        dialog.BOk->click();
    });
    form.action("FilePrintItem")->trigger();
    ASSERT_TRUE(act.came());
    EXPECT_FALSE(chooseShown);
    EXPECT_FALSE(allShown);
    EXPECT_FALSE(orderShown);
    EXPECT_GT(listed, 0) << "the page list is filled at once";
    EXPECT_EQ(printed.Titles().size(), 1u);
    EXPECT_FALSE(form.mainXBKset().Modified());
}

// The print dialog's preview of a page laid out in frames shows the frames'
// pages, which are what the print gives, one sheet each.
TEST_F(ReaderTools, ThePrintPreviewOfAPageInFramesShowsWhatPrints)
{
    TMainForm& form = open();
    kq::ImagePrintDevice& printed = sheets(form);
    form.Editor().SetMainPageNumber(page(form, "Due cornici")->Index());
    pumpEvents(10);
    std::vector<std::int32_t> previewed;
    kq::test::WhenModalShows<kq::TFprint> act([&](kq::TFprint& dialog) {
        kq::test::SaveDialogShot(dialog, QStringLiteral("stampa_due_cornici"));
        // The numbers are copied out while the dialog is open, for comparison with the sheets once
        // it has closed.
        for (kq::TXBKpage* view : dialog.Preview->PageViews())
            previewed.push_back(view->PageNumber());
        dialog.BOk->click();
    });
    form.action("FilePrintItem")->trigger();
    ASSERT_TRUE(act.came());
    // "Sopra" shows page 2, "Sotto" page 3.
    EXPECT_EQ(previewed, (std::vector<std::int32_t>{2, 3}));
    // One sheet for each frame previewed, and none for the page that holds the frames.
    EXPECT_EQ(printed.Sheets().size(), previewed.size());
}

TEST_F(ReaderTools, SelectAllThenCopyPutsTheBoxTextOnTheClipboard)
{
    TMainForm& form = open();
    kq::TXBKbox* box = form.Editor().MainPageView()->Box();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // Emptied first, so that any text found afterwards comes from this copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&form, Qt::Key_F2, Qt::ControlModifier);
    QTest::keyClick(&form, Qt::Key_Insert, Qt::ControlModifier);
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(text.trimmed().isEmpty());
    EXPECT_FALSE(form.mainXBKset().Modified());
}

TEST_F(ReaderTools, TheBackgroundPictureGoesToTheClipboardAtItsSize)
{
    TMainForm& form = open();
    // A page whose background is a picture of the book.
    kq::TXBKoggetto* picture = nullptr;
    // Takes the first picture the book has; which one does not matter, as its size is read from
    // the picture itself below.
    form.mainXBKset().ForEachLive(kq::immagine, [&](kq::TXBKoggetto& p) {
        if (!picture)
            picture = &p;
    });
    ASSERT_NE(picture, nullptr);
    kq::TXBKoggetto* modulo = page(form, "Modulo");
    modulo->Record().Page().SetBackgroundPicture(picture->Index());
    // Going to -1 first makes the next call a change of page even if "Modulo" was already the one
    // shown, after its record was altered.
    form.Editor().SetMainPageNumber(-1);
    form.Editor().SetMainPageNumber(modulo->Index());
    pumpEvents();
    QGuiApplication::clipboard()->clear();
    form.CopiaSfondoincartellaappuntiClick();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(kq::ClipFormatMime(kq::ClipFormat::Picture)));
    const QImage image = qvariant_cast<QImage>(data->imageData());
    const auto shown = picture->GetPicture();
    ASSERT_TRUE(shown && !shown->Empty());
    // The size is compared with the picture's own, not with that of the page it fills. The
    // clipboard must hold it both in the program's format, checked above, and as an ordinary
    // image.
    EXPECT_EQ(image.size(), QSize(shown->Graphic().width(), shown->Graphic().height()));
}

TEST_F(ReaderTools, TheNestedButtonShowsPagesWithoutFramesAndUnchecksTheItem)
{
    TMainForm& form = open();
    QAction* button = form.action("NestedButton");
    ASSERT_TRUE(button->isEnabled());
    // The button starts down, with frames shown. Each press must change the editor and the menu
    // item together, and the second brings both back.
    button->trigger(); // up
    EXPECT_FALSE(form.Editor().ShowNested());
    EXPECT_FALSE(form.action("Mostracornici1")->isChecked());
    button->trigger();
    EXPECT_TRUE(form.Editor().ShowNested());
    EXPECT_TRUE(form.action("Mostracornici1")->isChecked());
}

TEST_F(ReaderTools, TheAboutBoxShowsTheReadersLogoAndScrollsTheSecondText)
{
    kq::writer::TFabout about(false, nullptr, nullptr, kq::Product::Reader);
    about.show();
    pumpEvents();
    auto* readerLogo = about.findChild<QLabel*>("ImageRd");
    ASSERT_NE(readerLogo, nullptr);
    EXPECT_TRUE(readerLogo->isVisible());
    auto* maker = about.findChild<QLabel*>("ImageKQ");
    QTest::mouseClick(maker, Qt::LeftButton);
    EXPECT_TRUE(about.scrolling());
    // Three lines, for example, are 48 px and so 24 steps; a total that 8 does not divide would
    // stop partway through a line.
    EXPECT_EQ(about.totalSteps() % 8, 0) << "8 steps of 2 px for each 16 px line";
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(launcher->opened.empty()) << "no web site from the reader";

    // As splash a click closes it.
    kq::writer::TFabout splash(true, nullptr, nullptr, kq::Product::Reader);
    // The same click on the same logo has the opposite outcome here: the first box stays open and
    // scrolls, the splash goes away.
    splash.show();
    pumpEvents();
    QTest::mouseClick(splash.findChild<QLabel*>("ImageKQ"), Qt::LeftButton);
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(ReaderTools, ASecondaryWindowIsCaptionedByItsPageAndPassesOverUnknownLinks)
{
    TMainForm& form = open();
    kq::TXBKoggetto* modulo = page(form, "Modulo");
    form.Links().Windows().ShowInNamedWindow("Finestra", modulo, -1, 0);
    pumpEvents(50);
    // Asks for the window by the name used above and gets the one already open; its caption is the
    // page's name, not "Finestra".
    kq::TFseparato* window = form.Links().Windows().FindOrCreateWindow("Finestra");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Modulo");
    kq::TXBKpage* view = window->Preview().MainPageView();
    ASSERT_NE(view, nullptr);
    // Forgets earlier messages, so that the empty list below speaks only of the link passed to the
    // secondary window.
    boxes->clear();
    kq::TXBKoggetto* program = kq::test::addObject(form.mainXBKset(), kq::programma);
    window->PreviewDoLink(view->Box(), program);
    pumpEvents();
    EXPECT_TRUE(boxes->calls().empty());
    // The main window says it cannot follow it.
    form.Links().EditorDoLink(form.Editor().MainPageView()->Box(), program);
    pumpEvents();
    EXPECT_EQ(boxes->texts(), std::vector<std::string>{"Non definito o non supportato."});
}

TEST_F(ReaderTools, CopyAndPrintWaitForABookWhileSearchingDoesNot)
{
    // Started with no parameters, so no book is open: the commands that need its content are off,
    // those that search or switch frames stay on.
    TMainForm& form = start({});
    for (const char* name : {"EditCopyItem", "Selezionabrano1", "FilePrintItem", "Stampacorrente1", "Stampatutte1",
                             "PrintButton"})
        EXPECT_FALSE(form.action(name)->isEnabled()) << name;
    for (const char* name : {"Cercaparola1", "Cercaperparolachiave1", "Cercaconoperatori1", "Ripetiultimaricerca1",
                             "Ripetinellipertesto1", "CercaKeyButton", "NestedButton"})
        EXPECT_TRUE(form.action(name)->isEnabled()) << name;
    EXPECT_EQ(form.action("Selezionabrano1")->shortcut(), QKeySequence("Ctrl+F2"));
    EXPECT_EQ(form.action("Ripetiultimaricerca1")->text(), "&Ripeti ultima ricerca nella pagina");
}

} // namespace
