// The reader's commands checked by what they do on the example e-book: each
// row starts the real reader, triggers one item of its command table and
// looks at the page shown, the selection, the clipboard or the frames shown.
#include "components/qt/CommandTable.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "reader/MainForm.h"
#include "tests/support/PendingAnswer.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/WhenModalShows.h"
#include "components/qt/PaperMarginsDialog.h"
#include "components/qt/TPageSetupDialog.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyZona.h"
#include "editor/TXBKTextAttributes.h"
#include "writer/TFabout.h"
#include "writer/dialogs/printing/TFprint.h"
#include "writer/dialogs/search/TFcerca.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPrintDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

using kq::reader::TMainForm;

// What a row's start noted for its check, and where its printout goes.
struct Noted {
    int page = -1;
    std::filesystem::path pdf;
    std::string word;
};

struct ReaderRow {
    const char* item;
    const char* effect; // what the row shows, said in words
    std::function<void(TMainForm&, Noted& noted)> start;
    std::function<void(TMainForm&, const Noted& noted)> check;
};

kq::TXBKbox* box(TMainForm& form)
{
    return form.Editor().MainPageView() ? form.Editor().MainPageView()->Box() : nullptr;
}

void show(TMainForm& form, int page)
{
    form.Editor().SetMainPageNumber(page);
    kq::test::pumpEvents();
}

// A page other than the cover and the contents, with text on it.
int otherTextPage(TMainForm& form)
{
    kq::TXBKset& doc = form.mainXBKset();
    for (int i = 0; i < doc.ObjectCount(kq::testoHtml); ++i) {
        const kq::TXBKoggetto* p = doc.GetObject(kq::testoHtml, i);
        if (!p || p->IsFree() || i == doc.GetCoverPage() || i == doc.GetContentsPage())
            continue;
        show(form, i);
        if (kq::TXBKbox* b = box(form); b && !b->ParagraphList().empty() && !b->ParagraphList().front()->text.empty())
            return i;
    }
    return -1;
}


using kq::test::answered;
using kq::test::pending;

template <class D>
void answer(std::function<void(D&)> act)
{
    auto watcher = std::make_shared<kq::test::WhenModalShows<D>>(std::move(act));
    pending() = {watcher, [watcher] { return watcher->came(); }};
}

int pageNamed(TMainForm& form, const std::string& name)
{
    kq::TXBKset& doc = form.mainXBKset();
    for (int i = 0; i < doc.ObjectCount(kq::testoHtml); ++i)
        if (const kq::TXBKoggetto* p = doc.GetObject(kq::testoHtml, i); p && !p->IsFree() && p->GetName() == name)
            return i;
    return -1;
}

// The tab the search window shows, empty while it is hidden.
QString searchTab(TMainForm& form)
{
    kq::TFcerca* search = form.searchWindow();
    auto* tabs = search && search->isVisible() ? search->findChild<QTabWidget*>() : nullptr;
    return tabs ? tabs->tabText(tabs->currentIndex()) : QString();
}

std::string selectedText(TMainForm& form)
{
    kq::TXBKbox* b = box(form);
    kq::TXBKTextAttributes* attributes = b && b->Selection().selectionActive ? b->GetTextAttributes() : nullptr;
    return attributes ? attributes->GetSelText() : std::string();
}

// The word set in the search window, as a reader types it there.
void lookFor(TMainForm& form, const char* word)
{
    form.action("Cercaparola1")->trigger();
    kq::test::pumpEvents();
    ASSERT_NE(form.searchWindow(), nullptr);
    form.searchWindow()->findChild<QComboBox*>(QStringLiteral("Edit2"))->setCurrentText(QString::fromLatin1(word));
    form.activateWindow();
    kq::test::pumpEvents();
}

// The right click on a control: the reader's own pop-up opens for it and
// closes as its item is chosen.
void rightClick(TMainForm& form, QWidget* control, const char* expected, QPoint at)
{
    ASSERT_NE(control, nullptr) << expected;
    QTest::mouseClick(control, Qt::RightButton, {}, at);
    kq::test::pumpEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << expected;
    EXPECT_EQ(menu, kq::CommandMenu(form, expected));
    menu->close();
    kq::test::pumpEvents();
}

// The first character of a box's body, where the reader clicks on its text.
QPoint bodyPoint(kq::TXBKbox* b)
{
    const kq::TXBKPos at = b->ResolvePosition(b->TextStartPos());
    return QPoint(at.x + 2, at.y + std::max(at.lineHeight, 2) / 2);
}

// The program's own printer, printing into a PDF file.
void printTo(TMainForm& form, const std::filesystem::path& pdf)
{
    QPrinter& printer = form.PageSetupDialog1().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(75);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
}

std::vector<kq::test::PrintedSheet> printed(const std::filesystem::path& pdf)
{
    if (!std::filesystem::exists(pdf))
        return {};
    return kq::test::ReadPrintedPdf(pdf, 20, pdf.parent_path() / "fogli");
}

// The first zone of the clickable picture, its page shown.
kq::TMyyZona* firstZone(TMainForm& form)
{
    const int page = pageNamed(form, "Le immagini cliccabili");
    if (form.Editor().MainPageNumber() != page)
        show(form, page);
    for (kq::TMyyImage* image : form.Editor().MainPageView()->findChildren<kq::TMyyImage*>())
        if (!image->Zones().isEmpty())
            return image->Zones().front();
    return nullptr;
}

// The first cell of the book's first table, its page shown.
kq::TXBKbox* firstCell(TMainForm& form)
{
    kq::TXBKset& doc = form.mainXBKset();
    for (int i = 0; i < doc.ObjectCount(kq::testoHtml); ++i) {
        const kq::TXBKoggetto* p = doc.GetObject(kq::testoHtml, i);
        if (!p || p->IsFree() || i == pageNamed(form, "Due cornici"))
            continue;
        show(form, i);
        const auto tables = form.Editor().MainPageView()->findChildren<kq::TMyyTable*>();
        if (!tables.isEmpty())
            return tables.front()->GetCell(0, 0);
    }
    return nullptr;
}

// The open question answered from a queue; nothing queued is Cancel.
class QueuedChooser final : public kq::writer::FileChooser {
public:
    explicit QueuedChooser(std::deque<std::filesystem::path> answers) : m_answers(std::move(answers)) {}
    std::optional<std::filesystem::path> chooseOpenFile(QWidget*, const std::filesystem::path&) override
    {
        if (m_answers.empty())
            return std::nullopt;
        std::filesystem::path file = m_answers.front();
        m_answers.pop_front();
        return file;
    }
    std::optional<kq::writer::SaveChoice> chooseSaveFile(QWidget*, const std::filesystem::path&,
                                                         const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> askEditPassword(QWidget*) override { return std::nullopt; }

private:
    std::deque<std::filesystem::path> m_answers;
};

// A second book, made from the example, for the open question to choose.
std::filesystem::path otherBook(const Noted& noted)
{
    const std::filesystem::path other = noted.pdf.parent_path() / "altro.xbk";
    std::filesystem::copy_file(kq::test::exampleBook(), other, std::filesystem::copy_options::overwrite_existing);
    return other;
}

const ReaderRow kRows[] = {
    {"Copertina1", "the cover page is shown",
     [](TMainForm& form, Noted&) { show(form, otherTextPage(form)); },
     [](TMainForm& form, const Noted&) { EXPECT_EQ(form.Editor().MainPageNumber(), form.mainXBKset().GetCoverPage()); }},
    {"Sommario1", "the contents page is shown",
     [](TMainForm& form, Noted&) { show(form, otherTextPage(form)); },
     [](TMainForm& form, const Noted&) { EXPECT_EQ(form.Editor().MainPageNumber(), form.mainXBKset().GetContentsPage()); }},
    {"Indietro1", "the page visited before is shown again",
     [](TMainForm& form, Noted& noted) {
         noted.page = form.Editor().MainPageNumber();
         form.action("Sommario1")->trigger();
         kq::test::pumpEvents();
         EXPECT_NE(form.Editor().MainPageNumber(), noted.page);
     },
     [](TMainForm& form, const Noted& noted) { EXPECT_EQ(form.Editor().MainPageNumber(), noted.page); }},
    {"Avanti1", "after going back, the page left is shown again",
     [](TMainForm& form, Noted& noted) {
         show(form, otherTextPage(form));
         form.action("Sommario1")->trigger();
         kq::test::pumpEvents();
         noted.page = form.Editor().MainPageNumber();
         form.action("Indietro1")->trigger();
         kq::test::pumpEvents();
         EXPECT_NE(form.Editor().MainPageNumber(), noted.page);
     },
     [](TMainForm& form, const Noted& noted) { EXPECT_EQ(form.Editor().MainPageNumber(), noted.page); }},
    {"Selezionabrano1", "the text of the page is selected",
     [](TMainForm& form, Noted&) { show(form, otherTextPage(form)); },
     [](TMainForm& form, const Noted&) {
         ASSERT_NE(box(form), nullptr);
         EXPECT_TRUE(box(form)->Selection().selectionActive);
     }},
    {"EditCopyItem", "the selected text reaches the clipboard",
     [](TMainForm& form, Noted&) {
         show(form, otherTextPage(form));
         QGuiApplication::clipboard()->clear();
         form.action("Selezionabrano1")->trigger();
         kq::test::pumpEvents();
     },
     [](TMainForm&, const Noted&) { EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty()); }},
    // The menu item is hidden in the reader; its toolbar button is the way shown.
    {"NestedButton", "the nested frames' showing is switched",
     [](TMainForm& form, Noted& noted) { noted.page = form.Editor().ShowNested() ? 1 : 0; },
     [](TMainForm& form, const Noted& noted) { EXPECT_NE(form.Editor().ShowNested() ? 1 : 0, noted.page); }},
    // Ipertesto: the searches
    {"Cercaparola1", "the search window shows on its word tab",
     [](TMainForm&, Noted&) {},
     [](TMainForm& form, const Noted&) { EXPECT_EQ(searchTab(form), QStringLiteral("Parola")); }},
    {"Cercaperparolachiave1", "the search window shows on its keyword tab",
     [](TMainForm&, Noted&) {},
     [](TMainForm& form, const Noted&) { EXPECT_EQ(searchTab(form), QStringLiteral("Pagina per parola chiave")); }},
    {"Cercaconoperatori1", "the search window shows on the word tab, whose words take operators",
     [](TMainForm&, Noted&) {},
     [](TMainForm& form, const Noted&) { EXPECT_EQ(searchTab(form), QStringLiteral("Parola")); }},
    {"Ripetiultimaricerca1", "the word looked for is found on the page and selected",
     [](TMainForm& form, Noted& noted) {
         noted.page = pageNamed(form, "Modulo");
         show(form, noted.page);
         lookFor(form, "Interessi");
     },
     [](TMainForm& form, const Noted& noted) {
         EXPECT_EQ(form.Editor().MainPageNumber(), noted.page);
         EXPECT_EQ(selectedText(form), "Interessi");
     }},
    {"Ripetinellipertesto1", "the search goes on to the next page holding the word",
     [](TMainForm& form, Noted& noted) {
         show(form, form.mainXBKset().GetCoverPage());
         noted.page = form.Editor().MainPageNumber();
         lookFor(form, "ipertesto");
     },
     [](TMainForm& form, const Noted& noted) {
         EXPECT_NE(form.Editor().MainPageNumber(), noted.page);
         EXPECT_EQ(QString::fromStdString(selectedText(form)).toLower(), QStringLiteral("ipertesto"));
     }},
    // File: printing, through the program's own printer into a PDF
    {"FilePrintItem", "Ok on the current page: the PDF holds the page's text",
     [](TMainForm& form, Noted& noted) {
         show(form, pageNamed(form, "Modulo"));
         printTo(form, noted.pdf);
         answer<kq::TFprint>([](kq::TFprint& d) {
             d.BCorrenteClick();
             QTest::mouseClick(d.BOk, Qt::LeftButton);
         });
     },
     [](TMainForm& form, const Noted& noted) {
         EXPECT_TRUE(answered());
         const auto sheets = printed(noted.pdf);
         ASSERT_FALSE(sheets.empty());
         EXPECT_NE(kq::test::SheetWith(sheets, QStringLiteral("Modulo")), nullptr);
         EXPECT_FALSE(form.mainXBKset().Modified());
     }},
    {"FilePrintItem", "Cancel: nothing is printed",
     [](TMainForm& form, Noted& noted) {
         printTo(form, noted.pdf);
         answer<kq::TFprint>([](kq::TFprint& d) { d.reject(); });
     },
     [](TMainForm&, const Noted& noted) {
         EXPECT_TRUE(answered());
         EXPECT_FALSE(std::filesystem::exists(noted.pdf));
     }},
    {"Stampacorrente1", "the page shown is printed: the PDF holds its text",
     [](TMainForm& form, Noted& noted) {
         show(form, pageNamed(form, "Modulo"));
         printTo(form, noted.pdf);
     },
     [](TMainForm&, const Noted& noted) {
         const auto sheets = printed(noted.pdf);
         ASSERT_FALSE(sheets.empty());
         EXPECT_NE(kq::test::SheetWith(sheets, QStringLiteral("Interessi:")), nullptr);
     }},
    {"Stampatutte1", "every page is printed: the PDF has a sheet at least for each",
     [](TMainForm& form, Noted& noted) {
         printTo(form, noted.pdf);
         noted.page = 0;
         form.mainXBKset().ForEachLive(kq::testoHtml, [&](kq::TXBKoggetto& p) { noted.page += p.IsDocLink() ? 0 : 1; });
     },
     [](TMainForm&, const Noted& noted) {
         const auto sheets = printed(noted.pdf);
         EXPECT_GE(int(sheets.size()), noted.page);
         EXPECT_NE(kq::test::SheetWith(sheets, QStringLiteral("Modulo")), nullptr);
     }},
    // Copia
    {"CopiaSfondo3", "the page's background picture reaches the clipboard",
     [](TMainForm& form, Noted&) {
         QGuiApplication::clipboard()->clear();
         show(form, form.mainXBKset().GetCoverPage());
     },
     [](TMainForm& form, const Noted&) {
         const bool background = box(form) && box(form)->BackgroundPicture;
         EXPECT_EQ(!QGuiApplication::clipboard()->image().isNull(), background);
     }},
    // The pop-up menus, opened by a right click on what they act on
    {"Selezionatutto2", "the whole text of the page is selected",
     [](TMainForm& form, Noted&) {
         show(form, otherTextPage(form));
         rightClick(form, box(form), "PopupMenuCorniceUnica", bodyPoint(box(form)));
     },
     [](TMainForm& form, const Noted&) {
         ASSERT_NE(box(form), nullptr);
         EXPECT_TRUE(box(form)->Selection().selectionActive);
     }},
    {"Copia2", "the selected text reaches the clipboard",
     [](TMainForm& form, Noted&) {
         show(form, otherTextPage(form));
         QGuiApplication::clipboard()->clear();
         form.action("Selezionabrano1")->trigger();
         kq::test::pumpEvents();
         rightClick(form, box(form), "PopupMenuCorniceUnica", bodyPoint(box(form)));
     },
     [](TMainForm&, const Noted&) { EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty()); }},
    // The zone's pop-up, opened by a right click on a zone of the clickable picture
    {"SeguiCollZona", "the zone's link is followed: the page it leads to is shown",
     [](TMainForm& form, Noted& noted) {
         kq::TMyyZona* zone = firstZone(form);
         ASSERT_TRUE(zone && zone->LinkObject());
         noted.page = form.Editor().MainPageNumber();
         rightClick(form, zone, "PopupMenuZona", QPoint(3, 3));
     },
     [](TMainForm& form, const Noted& noted) { EXPECT_NE(form.Editor().MainPageNumber(), noted.page); }},
    {"Copia3", "the zone clicked reaches the clipboard",
     [](TMainForm& form, Noted&) {
         QGuiApplication::clipboard()->clear();
         rightClick(form, firstZone(form), "PopupMenuZona", QPoint(3, 3));
     },
     [](TMainForm& form, const Noted&) {
         const QMimeData* data = QGuiApplication::clipboard()->mimeData();
         EXPECT_TRUE(data && !data->formats().isEmpty());
         EXPECT_FALSE(form.mainXBKset().Modified());
         QGuiApplication::clipboard()->clear();
     }},
    // The table's pop-up, opened by a right click on its first cell
    {"Selezionatutto4", "the text of the cell clicked is selected",
     [](TMainForm& form, Noted&) { rightClick(form, firstCell(form), "PopupMenuTabella", QPoint(3, 3)); },
     [](TMainForm& form, const Noted&) {
         auto* cell = qobject_cast<kq::TXBKbox*>(form.Editor().ActiveControl());
         ASSERT_NE(cell, nullptr);
         EXPECT_TRUE(cell->Selection().selectionActive);
     }},
    // The picture's pop-up, opened by a right click on the clickable picture
    {"Copia4", "the picture clicked reaches the clipboard",
     [](TMainForm& form, Noted&) {
         QGuiApplication::clipboard()->clear();
         ASSERT_NE(firstZone(form), nullptr);
         rightClick(form, firstZone(form)->Image(), "PopupMenuImmagine", QPoint(2, 2));
     },
     [](TMainForm&, const Noted&) {
         const QMimeData* data = QGuiApplication::clipboard()->mimeData();
         EXPECT_TRUE(data && !data->formats().isEmpty());
         QGuiApplication::clipboard()->clear();
     }},
    // File
    {"FileOpenItem", "Ok: the book chosen is opened in place of the shown one",
     [](TMainForm& form, Noted& noted) {
         form.SetFileChooser(std::make_unique<QueuedChooser>(std::deque {otherBook(noted)}));
     },
     [](TMainForm& form, const Noted& noted) {
         EXPECT_EQ(form.DocumentFile(), noted.pdf.parent_path() / "altro.xbk");
     }},
    {"FileOpenItem", "Cancel: the shown book stays",
     [](TMainForm& form, Noted& noted) {
         noted.word = form.DocumentFile().string();
         form.SetFileChooser(std::make_unique<QueuedChooser>(std::deque<std::filesystem::path> {}));
     },
     [](TMainForm& form, const Noted& noted) { EXPECT_EQ(form.DocumentFile().string(), noted.word); }},
    {"Impostamargini1", "Ok with a 30 mm left margin: the program's page set-up keeps it",
     [](TMainForm& form, Noted& noted) {
         noted.page = form.PageSetupDialog1().MarginLeft();
         answer<kq::PaperMarginsDialog>([](kq::PaperMarginsDialog& d) {
             d.Left->setValue(30);
             d.accept();
         });
     },
     [](TMainForm& form, const Noted& noted) {
         EXPECT_TRUE(answered());
         EXPECT_NE(form.PageSetupDialog1().MarginLeft(), noted.page);
         EXPECT_NEAR(form.PageSetupDialog1().Printer().pageLayout().margins(QPageLayout::Millimeter).left(), 30, 0.5);
     }},
    {"Impostastampante1", "the platform printer dialog shows, titled as the set-up; closed, nothing prints",
     [](TMainForm&, Noted&) {
         answer<QPrintDialog>([](QPrintDialog& d) {
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Imposta stampante"));
             d.reject();
         });
     },
     [](TMainForm&, const Noted&) { EXPECT_TRUE(answered()); }},
    {"FileExitItem", "the reader's window closes",
     [](TMainForm& form, Noted&) { ASSERT_TRUE(form.isVisible()); },
     [](TMainForm& form, const Noted&) { EXPECT_FALSE(form.isVisible()); }},
    // ?
    {"HelpAboutItem", "the about box shows",
     [](TMainForm&, Noted&) { answer<kq::writer::TFabout>([](kq::writer::TFabout& d) { d.reject(); }); },
     [](TMainForm&, const Noted&) { EXPECT_TRUE(answered()); }},
};

// Toolbar buttons that run the same command as a row's item: walked with that row.
const std::pair<const char*, const char*> kSameEffect[] = {
    {"CoverButton", "Copertina1"},
    {"SummaryButton", "Sommario1"},
    {"BPrecedente", "Indietro1"},
    {"Bseguente", "Avanti1"},
};

class ReaderEffectWalk : public kq::test::ReaderFixture {
protected:
    void walkRow(const std::string& book, const ReaderRow& row, const char* name)
    {
        SCOPED_TRACE(std::string(name) + ": " + row.effect);
        TMainForm& form = start({book});
        kq::test::pumpEvents();
        Noted noted;
        noted.pdf = config.folder() / "stampa.pdf";
        std::filesystem::remove(noted.pdf);
        row.start(form, noted);
        QAction* item = form.action(name);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        kq::test::pumpEvents();
        row.check(form, noted);
    }
};

TEST_F(ReaderEffectWalk, EveryRowDoesWhatItsItemSays)
{
    const std::string book = exampleCopy().string();
    for (const ReaderRow& row : kRows)
        walkRow(book, row, row.item);
    for (const auto& [item, sameAs] : kSameEffect)
        for (const ReaderRow& row : kRows)
            if (std::string_view(row.item) == sameAs)
                walkRow(book, row, item);
}

} // namespace
