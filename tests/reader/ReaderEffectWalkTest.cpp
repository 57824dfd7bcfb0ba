// The reader's commands checked by what they do on the example e-book: each
// row starts the real reader, triggers one item of its command table and
// looks at the page shown, the selection, the clipboard or the frames shown.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzToolBar97.h"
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
#include "editor/qt/TMyyBelPanel.h"
#include "editor/qt/TMyyButton.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TMyyMultimedia.h"
#include "editor/qt/TMyyEdit.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TXBKFrame.h"
#include "reader/ReaderMenus.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyZona.h"
#include "editor/TXBKTextAttributes.h"
#include "model/u3UtilsOptions.h"
#include "writer/TFabout.h"
#include "writer/dialogs/user/TFAskName.h"
#include "writer/dialogs/printing/TFprint.h"
#include "writer/dialogs/search/TFcerca.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPrintDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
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

// The dialog answered once it shows; left open, it fails the row and goes,
// so the walk never hangs on it.
template <class D>
void answer(std::function<void(D&)> act)
{
    auto watcher = std::make_shared<kq::test::WhenModalShows<D>>([act](D& d) {
        act(d);
        kq::test::pumpEvents();
        if (d.isVisible()) {
            ADD_FAILURE() << "the dialog stayed open after the answer";
            d.reject();
        }
    });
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

// The frame "Sopra" of the two-frame page, its page shown.
kq::TXBKbox* upperBox(TMainForm& form)
{
    const int page = pageNamed(form, "Due cornici");
    if (form.Editor().MainPageNumber() != page)
        show(form, page);
    for (kq::TXBKFrame* frame : form.Editor().findChildren<kq::TXBKFrame*>())
        if (frame->Record().Name() == "Sopra")
            return frame->PageView() ? frame->PageView()->Box() : nullptr;
    return nullptr;
}

// A control of the form page, its page shown.
template <class View>
View* formControl(TMainForm& form)
{
    show(form, pageNamed(form, "Modulo"));
    const auto views = form.Editor().MainPageView()->findChildren<View*>();
    return views.isEmpty() ? nullptr : views.front();
}

// The book's logo given to a box as its background, as a page with a
// background picture shows it.
void logoBehind(TMainForm& form, kq::TXBKbox* b)
{
    ASSERT_NE(b, nullptr);
    kq::TXBKset& doc = form.mainXBKset();
    for (int i = 0; i < doc.ObjectCount(kq::immagine); ++i)
        if (kq::TXBKoggetto* p = doc.GetObject(kq::immagine, i); p && !p->IsFree() && p->GetName() == "Logo")
            b->SetBackPicture(p);
    ASSERT_NE(b->BackgroundPicture, nullptr);
}

std::string textOf(const kq::TXBKbox* b)
{
    std::string all;
    if (b)
        for (const auto& p : b->ParagraphList())
            all += p->text;
    return all;
}

// The clipboard's text is part of what the box shows.
void clipboardFrom(const kq::TXBKbox* b)
{
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    ASSERT_FALSE(copied.empty());
    const std::string shown = textOf(b);
    EXPECT_NE(shown.find(copied.substr(0, std::min<std::size_t>(copied.size(), 8))), std::string::npos) << copied;
}

bool clipboardHolds()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && !data->formats().isEmpty();
}

// A copy from an object's pop-up: on the clipboard, the book untouched.
void copiedAndUnchanged(TMainForm& form, const Noted&)
{
    EXPECT_TRUE(clipboardHolds());
    EXPECT_FALSE(form.mainXBKset().Modified());
    QGuiApplication::clipboard()->clear();
}

// The clickable picture made a link to the contents, as a picture placed
// inside a link: the reader's picture pop-up then offers to follow it.
kq::TMyyImage* linkedPicture(TMainForm& form)
{
    kq::TMyyZona* zone = firstZone(form);
    kq::TMyyImage* image = zone ? zone->Image() : nullptr;
    kq::TXBKbox* b = box(form);
    if (!image || !b || !b->SelectEmbeddedControl(image))
        return nullptr;
    kq::TXBKset& doc = form.mainXBKset();
    b->GetTextAttributes()->SetLink(doc.GetObject(kq::testoHtml, doc.GetContentsPage()));
    b->SetSelection(b->TextStartPos(), b->TextStartPos());
    image->UpdateLink();
    return image;
}

// The margins dialog answered with Cancel after 45 mm were typed; the left
// margin it showed on opening noted, in tenths of a millimetre.
void cancelMargins(TMainForm&, Noted& noted)
{
    answer<kq::PaperMarginsDialog>([&noted](kq::PaperMarginsDialog& d) {
        noted.page = int(std::lround(d.Left->value() * 10));
        d.Left->setValue(45);
        d.reject();
    });
}

void marginsAsShown(TMainForm& form, const Noted& noted)
{
    EXPECT_TRUE(answered());
    const double left = form.PageSetupDialog1().Printer().pageLayout().margins(QPageLayout::Millimeter).left();
    EXPECT_EQ(int(std::lround(left * 10)), noted.page);
    EXPECT_EQ(form.PageSetupDialog1().MarginLeft(), noted.page * 10);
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
    {"CopiaSfondo2", "the page's background picture reaches the clipboard",
     [](TMainForm& form, Noted&) {
         QGuiApplication::clipboard()->clear();
         show(form, otherTextPage(form));
         logoBehind(form, box(form));
         rightClick(form, box(form), "PopupMenuCorniceUnica", bodyPoint(box(form)));
     },
     [](TMainForm&, const Noted&) {
         EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
         QGuiApplication::clipboard()->clear();
     }},
    // The frame's pop-up, opened by a right click in the upper frame of the two-frame page
    {"Selezionatutto1", "the text of the frame clicked is selected",
     [](TMainForm& form, Noted&) { rightClick(form, upperBox(form), "PopupMenuCornice", bodyPoint(upperBox(form))); },
     [](TMainForm& form, const Noted&) {
         ASSERT_NE(upperBox(form), nullptr);
         EXPECT_TRUE(upperBox(form)->Selection().selectionActive);
     }},
    {"Copia1", "the text selected in the frame clicked reaches the clipboard",
     [](TMainForm& form, Noted&) {
         QGuiApplication::clipboard()->clear();
         rightClick(form, upperBox(form), "PopupMenuCornice", bodyPoint(upperBox(form)));
         form.action("Selezionatutto1")->trigger();
         kq::test::pumpEvents();
         rightClick(form, upperBox(form), "PopupMenuCornice", bodyPoint(upperBox(form)));
     },
     [](TMainForm& form, const Noted&) {
         clipboardFrom(upperBox(form));
         QGuiApplication::clipboard()->clear();
     }},
    {"CopiaSfondo1", "the frame's background picture reaches the clipboard",
     [](TMainForm& form, Noted&) {
         QGuiApplication::clipboard()->clear();
         logoBehind(form, upperBox(form));
         rightClick(form, upperBox(form), "PopupMenuCornice", bodyPoint(upperBox(form)));
     },
     [](TMainForm&, const Noted&) {
         EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
         QGuiApplication::clipboard()->clear();
     }},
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
    {"Copia6", "the text selected in the cell clicked reaches the clipboard",
     [](TMainForm& form, Noted&) {
         QGuiApplication::clipboard()->clear();
         kq::TXBKbox* cell = firstCell(form);
         rightClick(form, cell, "PopupMenuTabella", QPoint(3, 3));
         form.action("Selezionatutto4")->trigger();
         kq::test::pumpEvents();
         rightClick(form, cell, "PopupMenuTabella", QPoint(3, 3));
     },
     [](TMainForm& form, const Noted&) {
         clipboardFrom(qobject_cast<kq::TXBKbox*>(form.Editor().ActiveControl()));
         QGuiApplication::clipboard()->clear();
     }},
    // The form page's field and button, each opening its pop-up on a right click
    {"Copia5", "the field clicked reaches the clipboard",
     [](TMainForm& form, Noted&) {
         QGuiApplication::clipboard()->clear();
         rightClick(form, formControl<kq::TMyyEdit>(form), "PopupMenuInput", QPoint(3, 3));
     },
     copiedAndUnchanged},
    {"Copia10", "the button clicked reaches the clipboard",
     [](TMainForm& form, Noted&) {
         QGuiApplication::clipboard()->clear();
         rightClick(form, formControl<kq::TMyyButton>(form), "PopupMenuButton", QPoint(3, 3));
     },
     copiedAndUnchanged},
    // The picture's pop-up, opened by a right click on the clickable picture
    {"Copia4", "the picture clicked reaches the clipboard",
     [](TMainForm& form, Noted&) {
         QGuiApplication::clipboard()->clear();
         ASSERT_NE(firstZone(form), nullptr);
         rightClick(form, firstZone(form)->Image(), "PopupMenuImmagine", QPoint(2, 2));
     },
     [](TMainForm&, const Noted&) {
         EXPECT_TRUE(clipboardHolds());
         QGuiApplication::clipboard()->clear();
     }},
    {"Segui1", "the link of the picture clicked is followed: the contents are shown",
     [](TMainForm& form, Noted&) {
         kq::TMyyImage* image = linkedPicture(form);
         ASSERT_NE(image, nullptr);
         rightClick(form, image, "PopupMenuImmagine", QPoint(2, 2));
         kq::test::pumpEvents(50);
         EXPECT_EQ(form.Editor().MainPageNumber(), pageNamed(form, "Le immagini cliccabili")) << "the click followed";
     },
     [](TMainForm& form, const Noted&) {
         EXPECT_TRUE(QTest::qWaitFor(
             [&] { return form.Editor().MainPageNumber() == form.mainXBKset().GetContentsPage(); }, 3000));
     }},
    {"SeguicollegamentoBtn", "the link of the button clicked is followed: the contents are shown",
     [](TMainForm& form, Noted&) {
         kq::TMyyButton* button = formControl<kq::TMyyButton>(form);
         ASSERT_NE(button, nullptr);
         kq::TXBKset& doc = form.mainXBKset();
         button->Object()->Record().Button().SetLink(doc.GetObject(kq::testoHtml, doc.GetContentsPage())->GetRef());
         rightClick(form, button, "PopupMenuButton", QPoint(3, 3));
         kq::test::pumpEvents(50);
         EXPECT_EQ(form.Editor().MainPageNumber(), pageNamed(form, "Modulo")) << "the click followed";
     },
     [](TMainForm& form, const Noted&) {
         EXPECT_TRUE(QTest::qWaitFor(
             [&] { return form.Editor().MainPageNumber() == form.mainXBKset().GetContentsPage(); }, 3000));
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
    {"Impostamargini1", "Cancel after typing a 45 mm left margin: the margins the dialog showed stay",
     cancelMargins, marginsAsShown},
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
    // The 30 mm confirmed above are the program's saved set-up now.
    {"Impostamargini1", "Cancel after an Ok: the margins confirmed before stay", cancelMargins,
     [](TMainForm& form, const Noted& noted) {
         marginsAsShown(form, noted);
         EXPECT_EQ(noted.page, 300);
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
    {"Userdata1", "Ok with a name and an address typed: the user data keep them",
     [](TMainForm&, Noted&) {
         answer<kq::TFAskName>([](kq::TFAskName& d) {
             d.Enome->clear();
             d.Ecognome->clear();
             d.Eemail->clear();
             QTest::keyClicks(d.Enome, "Lucia");
             QTest::keyClicks(d.Ecognome, "Neri");
             QTest::keyClicks(d.Eemail, "lucia.neri@example.it");
             QTest::mouseClick(d.BOk, Qt::LeftButton);
         });
     },
     [](TMainForm&, const Noted&) {
         EXPECT_TRUE(answered());
         EXPECT_EQ(kq::ReadSubOption("reg", "nome"), "LUCIA");
         EXPECT_EQ(kq::ReadSubOption("reg", "cognome"), "NERI");
     }},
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
    {"BFileOpen", "FileOpenItem"},
    {"PrintButton", "FilePrintItem"},
    {"CercaKeyButton", "Cercaperparolachiave1"},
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

// Items of the reader's command table that no row walks, each with the reason.
struct ReaderException {
    const char* item;
    const char* reason;
};

const ReaderException kExceptions[] = {
    {"Proprietaipertesto1", "its handler does nothing in the reader on purpose: the book's properties belong to "
                            "the writer, and the reader has no dialog for them"},
    {"Copia7", "a comment's pop-up: the example e-book holds no comment to right-click"},
    {"Copia8", "a multimedia or applet object's pop-up: the example e-book holds none to right-click"},
    {"Copia9", "a floating frame's pop-up: the example e-book holds no floating frame to right-click"},
    {"PrecedenteFloat", "a floating frame's pop-up: the example e-book holds no floating frame to right-click"},
    {"Seguicollegamento1", "the special link's pop-up opens only over an editable box: in the reader's read-only "
                           "pages a click of either button on a link follows it, so the pop-up never shows"},
    {"Copia11", "the special link's pop-up never shows in the reader, as said for Seguicollegamento1"},
    {"HistoryCombo", "a box, not an item: choosing and typing in it are walked by ReaderWindow's history tests"},
};

// Shown when the item and every menu holding it are shown.
bool shownInTheReader(const TMainForm& form, std::string_view name)
{
    for (const kq::CommandEntry* e = kq::FindCommand(kq::reader::ReaderCommands(), name); e;
         e = *e->parent ? kq::FindCommand(kq::reader::ReaderCommands(), e->parent) : nullptr) {
        if (e->kind == kq::CommandKind::Toolbar || e->kind == kq::CommandKind::ComboBox) {
            const QWidget* shown = e->kind == kq::CommandKind::Toolbar ? kq::CommandToolbar(form, e->name)
                                                                       : kq::CommandBox(form, e->name);
            if (!shown || shown->isHidden())
                return false;
        } else if (QAction* a = kq::CommandAction(form, e->name); !a || !a->isVisible()) {
            return false;
        }
    }
    return true;
}

bool walkedBy(std::string_view name)
{
    return std::any_of(std::begin(kRows), std::end(kRows), [&](const ReaderRow& r) { return name == r.item; })
        || std::any_of(std::begin(kSameEffect), std::end(kSameEffect), [&](const auto& s) { return name == s.first; });
}

// Every item, button and box of the reader's own table has a row or a
// reason; the hidden ones are checked hidden in the reader started.
TEST_F(ReaderEffectWalk, EveryItemHasARowOrAReason)
{
    TMainForm& form = start({exampleCopy().string()});
    kq::test::pumpEvents();
    for (const kq::CommandEntry& entry : kq::reader::ReaderCommands()) {
        if (entry.kind != kq::CommandKind::Item && entry.kind != kq::CommandKind::Button
            && entry.kind != kq::CommandKind::ComboBox)
            continue;
        const std::string_view name = entry.name;
        const bool reasoned = std::any_of(std::begin(kExceptions), std::end(kExceptions),
                                          [&](const ReaderException& e) { return name == e.item; });
        if (!shownInTheReader(form, name)) {
            // The reader never shows it: no row can reach it.
            EXPECT_FALSE(shownInTheReader(form, name)) << name << " is shown";
            EXPECT_FALSE(walkedBy(name)) << name << " is hidden and has a row";
            continue;
        }
        EXPECT_NE(walkedBy(name), reasoned) << name << (reasoned ? " has a row and a reason" : " has no row");
    }
    // The objects the reasons above say the example e-book lacks: no page shows one.
    kq::TXBKset& doc = form.mainXBKset();
    for (int i = 0; i < doc.ObjectCount(kq::testoHtml); ++i) {
        const kq::TXBKoggetto* p = doc.GetObject(kq::testoHtml, i);
        if (!p || p->IsFree())
            continue;
        show(form, i);
        for (kq::TMyyBelPanel* panel : form.Editor().findChildren<kq::TMyyBelPanel*>())
            EXPECT_NE(panel->Object() ? panel->Object()->Kind() : -1, kq::shortObj) << "a comment on page " << i;
        EXPECT_TRUE(form.Editor().findChildren<kq::TMyyMultimedia*>().isEmpty()) << "a multimedia object on page " << i;
        EXPECT_TRUE(form.Editor().findChildren<kq::TMyyFloating*>().isEmpty()) << "a floating frame on page " << i;
    }
    for (const ReaderException& e : kExceptions) {
        EXPECT_NE(kq::FindCommand(kq::reader::ReaderCommands(), e.item), nullptr) << e.item;
        EXPECT_NE(std::string_view(e.reason), "");
    }
}

} // namespace
