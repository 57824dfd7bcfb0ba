// Every dialog both programs open from their menus, looked at as it first
// shows at its default size and on each of its tabs: no control cut by its
// parent or lying over a sibling, no caption wider than its control, no list
// item or column caption cut, no file of the programs' own of unknown kind,
// and no English word left. The other e-book the link dialog lists and the
// frame layout the frame-set dialog lists are the survey's own.
#include "components/qt/CommandTable.h"
#include "components/qt/TOzFileListView.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/TXBKbox.h"
#include "model/FrameLayoutFile.h"
#include "model/MessageBoxRecorder.h"
#include "model/qt/ProgramServices.h"
#include "platform/Cp1252.h"
#include "platform/qt/QtTranslation.h"
#include "platform/qt/RecordingLauncher.h"
#include "reader/ReaderMenus.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/ShownTabs.h"
#include "tests/support/ExampleBook.h"
#include "tests/support/TempConfig.h"
#include "tests/support/DialogShot.h"
#include "tests/support/UserName.h"
#include "tests/support/WhenModalShows.h"
#include "writer/MainMenus.h"
#include "writer/MainForm.h"
#include "writer/StartWriter.h"
#include "writer/dialogs/base/FileBrowser.h"
#include "writer/dialogs/links/TFCollega.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QListView>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kq::CommandEntry;
using kq::CommandKind;

// English words no caption of the programs should hold (whole words).
const QStringList kEnglishWords = {
    "Reload", "Refresh", "Drives", "Pages",   "unknown", "folder", "Folder", "Cancel", "Open",    "Save",
    "Close",  "Apply",   "Browse", "Name",    "Size",    "Type",   "Date",   "Print",  "Options", "Look in",
    "Yes",    "Delete",  "Remove", "Preview", "document", "image", "Properties", "Selection", "Current Page",
    "Background", "Custom", "Play", "Pause", "Stop", "Bold", "Italic", "Regular",
};

// Captions the programs show in English on purpose, each with its reason.
const std::map<QString, const char*> kEnglishKept = {
    {"Search again in the ebook...", "the reader's search window names it so"},
    {"In the Ebook  F4", "the reader's search window names it so"},
    {"Preview", "the slide editor's check box, named so with its setting"},
    {"Refresh", "the export dialog's folder browser names its reload button so"},
    {"Reload", "the import dialog's folder browser names its reload button so"},
    {"Play", "the presentation viewer's player names its buttons so"},
    {"Pause", "the presentation viewer's player names its buttons so"},
    {"Stop", "the presentation viewer's player names its buttons so"},
};

// Faults seen and left, each with its reason: "dialog title | fault" starts.
const std::map<std::string, const char*> kFaultsKept = {
    // Seen when the survey first looked at every tab; not mended yet.
    {"Cerca: (kq::TFcerca) [Sostituisci] | caption afloat", "captions centred beside tall fields"},
    {"Inserisci oggetto (kq::TFcommenti) | caption afloat", "caption centred beside a tall group"},
    {"Inserisci oggetto multimediale (kq::TFmultimedia) | button", "the file button fills its row"},
    {"Inserisci immagine: (kq::TFimmagini) [Da disco] | over each other: QLineEdit EditFileF",
     "the search field's least width overlaps its button at the default size"},
    {"Proprietà insieme cornici (kq::TFpropCorn) | caption afloat", "the frame tree's panels"},
    {"Proprietà insieme cornici (kq::TFpropCorn) | preview squeezed", "the template preview"},
    // Seen when the survey looked for flat captions again; not mended yet.
    {"Proprietà insieme cornici (kq::TFpropCorn) | flat caption", "the page list's Copertina, Sommario, Pagina dell'editor"},
    {"Stampa (kq::TFprint) | flat caption", "the page list's buttons are words without a picture"},
    {"Ordine predefinito pagine; Capitoli; (kq::TFprint) | flat caption", "the same page list's buttons"},
    {"Collega a.../Nuova.../Visualizza.../Incolla...: (kq::TFCollega) | flat caption",
     "the page lists' Copertina, Sommario and Ricarica, and Trova file..."},
    {"Nuova... (kq::TFCollega) | flat caption", "the same dialog's page lists, opened for a new page"},
    {"Diapositive (kq::TFslides) | flat caption", "the page list's Copertina, Sommario, Pagina dell'editor"},
    {"Nuovo ipertesto: (kq::TFNewHyp) | flat caption", "Trova file..."},
    {"Inserisci immagine: (kq::TFimmagini) | flat caption", "Trova file..."},
    {" (kq::writer::TFabout) | flat caption", "the about box's OK lies flat on its picture on purpose"},
    // Seen when the survey first looked at the lists' right edge; not mended yet.
    {"Esportazione (kq::TFexp) | column caption cut by the list's edge", "the file list's columns scroll sideways"},
    {"Inserisci immagine: (kq::TFimmagini) [Da altri ipertesti] | column caption cut by the list's edge",
     "the drive list's columns scroll sideways"},
    {"Inserisci indice (kq::TFindice) | list item cut by the list's edge", "five page columns in a small dialog"},
    {"Inserisci indice (kq::TFindice) | column caption cut by the list's edge", "five page columns in a small dialog"},
};

// Commands not opened here, each with its reason.
const std::map<std::string_view, const char*> kNotOpened = {
    {"Trovafile1", "the file finder starts a search of the whole disk as it opens"},
    {"SaveSFXebook1", "the packager writes a program file as soon as its name is chosen"},
};

// Widgets whose children Qt lays out and scrolls itself.
bool qtComposite(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QToolBar*>(w) || qobject_cast<const QScrollBar*>(w) ||
           qobject_cast<const QFileDialog*>(w) || qobject_cast<const QLineEdit*>(w) ||
           w->inherits("TXBKCustomFrameSet") || w->inherits("TOzRuler");
}

bool insideComposite(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qtComposite(p))
            return true;
    return false;
}

QString plain(QString text) { return text.remove(QLatin1Char('&')); }

QString nameOf(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = plain(b->text());
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text().left(30);
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() +
           (text.isEmpty() ? QString() : QStringLiteral(" \"") + text + QLatin1Char('"'));
}

// What an item view writes for one of its items: the text its painter shows.
QString shownText(const QAbstractItemView& view, const QModelIndex& at)
{
    QAbstractItemDelegate* painter = view.itemDelegateForIndex(at);
    // What the file dialogs' own painters write.
    if (dynamic_cast<kq::FolderKindDelegate*>(painter))
        return kq::FolderKindDelegate::KindText(at);
    if (dynamic_cast<kq::ModifiedDateDelegate*>(painter))
        return kq::ModifiedDateDelegate::ModifiedText(at);
    if (auto* styled = dynamic_cast<QStyledItemDelegate*>(painter))
        return styled->displayText(at.data(), view.locale());
    return at.data().toString();
}

// The texts a user reads on the window.
QStringList visibleTexts(QWidget& window)
{
    QStringList texts{window.windowTitle()};
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            texts << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            texts << plain(b->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            texts << plain(g->title());
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                texts << plain(t->tabText(i));
        else if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        else if (auto* box = qobject_cast<kq::TXBKbox*>(w))
            // What a preview of a page or a style shows.
            for (const auto& paragraph : box->ParagraphList())
                texts << QString::fromStdString(kq::cp1252ToUtf8(paragraph->text));
        else if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
            for (int i = 0; i < h->count(); ++i)
                texts << h->model()->headerData(i, h->orientation()).toString();
        else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            for (int r = 0; r < std::min(view->model()->rowCount(view->rootIndex()), 50); ++r)
                for (int c = 0; c < view->model()->columnCount(view->rootIndex()); ++c)
                    texts << shownText(*view, view->model()->index(r, c, view->rootIndex()));
    }
    return texts;
}

std::vector<std::string> englishIn(const QStringList& texts)
{
    std::vector<std::string> found;
    for (const QString& text : texts) {
        if (text.isEmpty() || kEnglishKept.count(text))
            continue;
        for (const QString& word : kEnglishWords)
            if (text.contains(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(word) +
                                                 QStringLiteral("\\b"))))
                found.push_back("English \"" + word.toStdString() + "\" in \"" + text.toStdString() + "\"");
    }
    return found;
}

std::vector<std::string> englishLeft(QWidget& window) { return englishIn(visibleTexts(window)); }

// A caption wider than its control, in pixels; 0 when it fits.
int captionCut(const QWidget* w)
{
    const bool caption = qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w) ||
                         qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
    auto* label = qobject_cast<const QLabel*>(w);
    if (label && (label->wordWrap() || label->text().isEmpty() || label->pixmap().isNull() == false))
        return 0;
    if (!caption && !label)
        return 0;
    const int over = w->minimumSizeHint().width() - w->width();
    return over > 1 ? over : 0;
}

// Controls that show whole but look wrong: a flat caption that reads as a
// label, a button stretched far beyond its caption, tabs that do not fit
// their strip, a caption afloat in the middle of a tall cell, a preview
// squeezed to a strip.
std::vector<std::string> lookFaults(const QWidget* w)
{
    std::vector<std::string> faults;
    if (auto* tool = qobject_cast<const QToolButton*>(w);
        tool && tool->autoRaise() && !tool->text().isEmpty() &&
        (tool->icon().isNull() || tool->toolButtonStyle() == Qt::ToolButtonTextOnly))
        faults.push_back("flat caption looks like a label");
    if (auto* push = qobject_cast<const QPushButton*>(w); push && w->width() > 3 * w->sizeHint().width())
        faults.push_back("button " + std::to_string(w->width()) + " px wide for its caption");
    if (auto* tabs = qobject_cast<const QTabBar*>(w);
        tabs && tabs->shape() == QTabBar::RoundedNorth && tabs->sizeHint().width() > tabs->width() + 1)
        faults.push_back("tabs cut by " + std::to_string(tabs->sizeHint().width() - tabs->width()) + " px");
    // A strip's rows hold each tab whole.
    if (auto* tabs = qobject_cast<const QTabBar*>(w))
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && !tabs->rect().contains(kq::test::shownTabRect(*tabs, i)))
                faults.push_back("tab \"" + plain(tabs->tabText(i)).toStdString() + "\" outside its strip");
    if (auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap() && !label->text().isEmpty() &&
        label->pixmap().isNull() && !(label->alignment() & (Qt::AlignTop | Qt::AlignBottom)) &&
        w->height() > 3 * w->sizeHint().height())
        faults.push_back("caption afloat in a cell " + std::to_string(w->height()) + " px high");
    // A short caption that would fit a line of its window, wrapped.
    if (auto* label = qobject_cast<const QLabel*>(w); label && label->wordWrap() && !label->text().isEmpty() &&
        !Qt::mightBeRichText(label->text()) && !label->text().contains(QLatin1Char('\n'))) {
        const QFontMetrics metrics = label->fontMetrics();
        if (metrics.horizontalAdvance(label->text()) * 3 < w->window()->width() &&
            label->heightForWidth(label->width()) > metrics.lineSpacing() * 3 / 2)
            faults.push_back("short caption wrapped in " + std::to_string(w->width()) + " px");
    }
    // A picture's preview, or a wider one of a page's frames.
    const int longest = w->inherits("kq::TAImageDisplay") ? 3 : w->inherits("kq::TInsiemeCornici") ? 6 : 0;
    if (longest && std::min(w->width(), w->height()) * longest < std::max(w->width(), w->height()))
        faults.push_back("preview squeezed to " + std::to_string(w->width()) + "x" + std::to_string(w->height()));
    return faults;
}

// Where a control draws: a label its text or picture as aligned in its box,
// nothing when it has neither.
QRect drawnRect(const QWidget& w)
{
    auto* label = qobject_cast<const QLabel*>(&w);
    if (!label || label->wordWrap())
        return w.geometry();
    if (label->text().isEmpty() && label->pixmap().isNull())
        return {};
    const QRect inside = label->contentsRect();
    return QStyle::alignedRect(label->layoutDirection(), QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                               label->sizeHint().boundedTo(inside.size()), inside)
        .translated(label->pos());
}

// Children drawn over each other; one that covers the whole parent is its
// backdrop.
std::vector<std::string> overlaps(const QWidget& parent)
{
    std::vector<std::string> faults;
    QList<QWidget*> children;
    for (QObject* o : parent.children())
        if (auto* c = qobject_cast<QWidget*>(o);
            c && c->isVisible() && !c->isWindow() && !c->geometry().contains(parent.rect()))
            children << c;
    for (qsizetype i = 0; i < children.size(); ++i)
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            const QRect both = drawnRect(*children[i]).intersected(drawnRect(*children[j]));
            if (both.width() > 2 && both.height() > 2)
                faults.push_back("over each other: " + nameOf(children[i]).toStdString() + " and " +
                                 nameOf(children[j]).toStdString());
        }
    return faults;
}

std::vector<std::string> layoutFaults(QWidget& window)
{
    std::vector<std::string> faults = overlaps(window);
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisible() || w->isWindow() || insideComposite(w, &window))
            continue;
        QWidget* parent = w->parentWidget();
        const QRect inParent = parent->rect();
        // Two pixels of slack: frames drawn over their neighbour's edge.
        if (!inParent.adjusted(-2, -2, 2, 2).contains(w->geometry()) && w->width() > 0 && w->height() > 0)
            faults.push_back("cut by its parent: " + nameOf(w).toStdString() + " at " +
                             QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                 .arg(w->x())
                                 .arg(w->y())
                                 .arg(w->width())
                                 .arg(w->height())
                                 .arg(inParent.width())
                                 .arg(inParent.height())
                                 .toStdString());
        if (const int over = captionCut(w))
            faults.push_back("caption cut by " + std::to_string(over) + " px: " + nameOf(w).toStdString());
        for (const std::string& fault : lookFaults(w))
            faults.push_back(fault + ": " + nameOf(w).toStdString());
        if (qtComposite(w) || qobject_cast<QSplitter*>(w))
            continue;
        for (const std::string& fault : overlaps(*w))
            faults.push_back(fault);
    }
    return faults;
}

// A tab the author cannot see must not come up by the tab bar's keys.
std::vector<std::string> hiddenTabsReachable(QWidget& window)
{
    std::vector<std::string> faults;
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (!tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                faults.push_back("hidden tab reachable by keys: " + tabs->tabText(i).toStdString());
    return faults;
}

bool inPopup(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->windowType() == Qt::Popup || qobject_cast<const QComboBox*>(w))
            return true;
    return false;
}

bool columnHidden(const QAbstractItemView& view, int column)
{
    if (auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->isColumnHidden(column);
    if (auto* table = qobject_cast<const QTableView*>(&view))
        return table->isColumnHidden(column);
    return false;
}

// Files whose kind a list cannot name, as its painter writes it: the
// programs' own files have names of their own.
std::vector<std::string> unnamedKinds(QWidget& window)
{
    std::vector<std::string> faults;
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        // A header shares its view's model but draws only captions.
        if (!view->isVisible() || !view->model() || inPopup(view) || qobject_cast<QHeaderView*>(view))
            continue;
        const QAbstractItemModel& model = *view->model();
        for (int r = 0; r < std::min(model.rowCount(view->rootIndex()), 50); ++r)
            for (int c = 0; c < model.columnCount(view->rootIndex()); ++c)
                if (shownText(*view, model.index(r, c, view->rootIndex()))
                        .compare(QStringLiteral("Sconosciuto"), Qt::CaseInsensitive) == 0)
                    faults.push_back("kind not named: " + nameOf(view).toStdString() + " \"" +
                                     model.index(r, 0, view->rootIndex()).data().toString().toStdString() + "\"");
    }
    return faults;
}

// Item texts a list draws cut ("...") or a list too narrow for its first
// column shows cut, and column captions wider than their column.
std::vector<std::string> listFaults(QWidget& window)
{
    std::vector<std::string> faults;
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->model() || inPopup(view))
            continue;
        // Large icons wrap their captions under the picture.
        auto* icons = qobject_cast<QListView*>(view);
        const bool wrapped = icons && icons->viewMode() == QListView::IconMode;
        const QAbstractItemModel& model = *view->model();
        const int rows = std::min(model.rowCount(view->rootIndex()), 50);
        const int columns = model.columnCount(view->rootIndex());
        int first = 0;
        while (first < columns && columnHidden(*view, first))
            ++first;
        // What a folder on disk holds is not the survey's: only the lists of
        // a book's own contents are held to their edge.
        bool onDisk = false;
        for (const QWidget* p = view; p && !onDisk; p = p->parentWidget())
            onDisk = p->inherits("kq::TOzFileListView");
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const QModelIndex at = model.index(r, c, view->rootIndex());
                const QString text = at.data().toString();
                const QRect shown = view->visualRect(at);
                if (wrapped || text.isEmpty() || columnHidden(*view, c) || shown.width() <= 0)
                    continue;
                if (const int over = view->sizeHintForIndex(at).width() - shown.width(); over > 1)
                    faults.push_back("list item cut by " + std::to_string(over) + " px: " + nameOf(view).toStdString() +
                                     " \"" + text.toStdString() + "\"");
                // The other columns may lie beyond the edge, to scroll to; the names not.
                else if (const int past = shown.left() + view->sizeHintForIndex(at).width() - view->viewport()->width();
                         c == first && !onDisk && past > 1)
                    faults.push_back("list item cut by the list's edge by " + std::to_string(past) + " px: " +
                                     nameOf(view).toStdString() + " \"" + text.toStdString() + "\"");
            }
        }
    }
    for (QHeaderView* header : window.findChildren<QHeaderView*>()) {
        if (!header->isVisible() || !header->model() || inPopup(header))
            continue;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < header->count(); ++i) {
            const QString text = header->model()->headerData(i, header->orientation()).toString();
            if (header->isSectionHidden(i) || text.isEmpty())
                continue;
            const int over = header->fontMetrics().horizontalAdvance(text) + 2 * margin - header->sectionSize(i);
            if (header->orientation() == Qt::Horizontal && over > 1)
                faults.push_back("column caption cut by " + std::to_string(over) + " px: " +
                                 nameOf(header).toStdString() + " \"" + text.toStdString() + "\"");
            // The header ends where the list's scroll bar begins.
            const int seen = std::min(header->sectionSize(i),
                                      header->viewport()->width() - header->sectionViewportPosition(i));
            if (const int hidden = over + header->sectionSize(i) - seen;
                header->orientation() == Qt::Horizontal && seen > 0 && seen < header->sectionSize(i) && hidden > 1)
                faults.push_back("column caption cut by the list's edge by " + std::to_string(hidden) + " px: " +
                                 nameOf(header).toStdString() + " \"" + text.toStdString() + "\"");
        }
    }
    return faults;
}

// The screen the desktop runs of the programs use.
constexpr QSize kDesktopScreen(1024, 768);

// A window larger than that screen, or one that cannot shrink to it: its
// edges and buttons would be out of reach there.
std::vector<std::string> offScreen(const QWidget& window)
{
    std::vector<std::string> faults;
    const QSize frame = window.frameGeometry().size();
    const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
    const auto text = [](QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); };
    if (frame.width() > kDesktopScreen.width() || frame.height() > kDesktopScreen.height())
        faults.push_back("window " + text(frame) + " on a screen of " + text(kDesktopScreen));
    if (least.width() > kDesktopScreen.width() || least.height() > kDesktopScreen.height())
        faults.push_back("window at least " + text(least) + " on a screen of " + text(kDesktopScreen));
    return faults;
}

// Looks at each window that shows, once, then closes it.
class DialogInspector {
public:
    explicit DialogInspector(QWidget& main) : m_main(main)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { sweep(); });
        m_timer.start();
    }

    void sweep()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == &m_main || !w->isVisible() || qobject_cast<QMenu*>(w) || w->windowType() == Qt::ToolTip ||
                w->windowType() == Qt::Popup)
                continue;
            if (!m_seen.count(w)) {
                m_seen.insert(w);
                const std::string title = w->windowTitle().toStdString() + " (" + w->metaObject()->className() + ")";
                m_opened.push_back(title);
                // Qt lays its own dialogs out; their words are checked all the same.
                const bool qtOwn = qobject_cast<QFileDialog*>(w) || w->inherits("QPrintDialog") ||
                                   w->inherits("QFontDialog") || w->inherits("QColorDialog");
                const auto prepare = kPrepared.find(w->metaObject()->className());
                if (prepare != kPrepared.end())
                    prepare->second(*w, m_setting);
                inspect(*w, title, qtOwn);
                for (const std::string& fault : hiddenTabsReachable(*w))
                    m_faults.push_back(title + " | " + fault);
                // Then each tab the dialog shows.
                for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
                    const int shown = tabs->currentIndex();
                    for (int i = 0; i < tabs->count(); ++i) {
                        if (i == shown || !tabs->isVisible() || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                            continue;
                        tabs->setCurrentIndex(i);
                        kq::test::pumpEvents(30);
                        // A tab may empty what the dialog was shown with.
                        if (prepare != kPrepared.end())
                            prepare->second(*w, m_setting);
                        inspect(*w, title + " [" + plain(tabs->tabText(i)).trimmed().toStdString() + "]", qtOwn);
                    }
                }
            }
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        }
    }

    // Faults not excused, and the windows seen.
    std::vector<std::string> faults() const
    {
        std::vector<std::string> left;
        for (const std::string& fault : m_faults) {
            bool kept = false;
            for (const auto& [start, reason] : kFaultsKept) {
                // "window | fault" starts: the window's tabs count as the window.
                const std::size_t bar = start.find(" | ");
                const std::size_t faultBar = fault.find(" | ");
                kept = kept || (bar == std::string::npos ? fault.rfind(start, 0) == 0
                                                         : fault.rfind(start.substr(0, bar), 0) == 0 &&
                                                               faultBar != std::string::npos &&
                                                               fault.compare(faultBar, start.size() - bar,
                                                                             start.substr(bar)) == 0);
            }
            if (!kept)
                left.push_back(fault);
        }
        return left;
    }
    const std::vector<std::string>& opened() const { return m_opened; }

    // What the prepared dialogs are shown with.
    struct Setting {
        QString bookFolder; // holds a copy of the example e-book, not the one open
    };
    void setSetting(Setting setting) { m_setting = std::move(setting); }

private:
    using Prepare = void (*)(QWidget&, const Setting&);
    // Dialogs shown with content before they are looked at, by class.
    static inline const std::map<std::string, Prepare> kPrepared = {
        // The other e-book's pages and the templates listed.
        {"kq::TFCollega", [](QWidget& w, const Setting& setting) {
             auto& links = static_cast<kq::TFCollega&>(w);
             kq::TOzFileListView& files = *links.FilesAI->OzFileListView1;
             files.SetDirectory(setting.bookFolder);
             kq::test::pumpEvents(30);
             for (int row = 0; row < int(files.Entries().size()); ++row)
                 if (files.Entries()[size_t(row)].caption == QStringLiteral("esempio.xbk"))
                     files.SelectRow(row);
             links.FilesAI->ShowSelected();
             kq::test::pumpEvents(30);
         }},
    };

    void inspect(QWidget& w, const std::string& title, bool qtOwn)
    {
        // KQ_DIALOG_SHOTS names a folder that gets a picture of each look.
        if (const QString shots = qEnvironmentVariable("KQ_DIALOG_SHOTS"); !shots.isEmpty()) {
            QString file = QCoreApplication::applicationName() + QLatin1Char('_') + QString::fromStdString(title);
            file.replace(QRegularExpression(QStringLiteral("[^\\w\\[\\]]+")), QStringLiteral("_"));
            w.grab().save(shots + QLatin1Char('/') + file + QStringLiteral(".png"));
        }
        for (const std::string& fault : offScreen(w))
            m_faults.push_back(title + " | " + fault);
        for (const std::string& fault : qtOwn ? std::vector<std::string>{} : layoutFaults(w))
            m_faults.push_back(title + " | " + fault);
        // Qt's file dialogs are held to their columns all the same.
        for (const std::string& fault : qtOwn && !qobject_cast<QFileDialog*>(&w) ? std::vector<std::string>{} : listFaults(w))
            m_faults.push_back(title + " | " + fault);
        for (const std::string& fault : unnamedKinds(w))
            m_faults.push_back(title + " | " + fault);
        for (const std::string& fault : englishLeft(w))
            m_faults.push_back(title + " | " + fault);
    }

    Setting m_setting;
    QWidget& m_main;
    QTimer m_timer;
    std::set<QWidget*> m_seen;
    std::vector<std::string> m_opened;
    std::vector<std::string> m_faults;
};

// On the menu bar: the pop-up menus' items act on the control clicked.
bool onMenuBar(const QWidget& window, std::span<const CommandEntry> table, const CommandEntry& e)
{
    const CommandEntry* top = &e;
    while (const CommandEntry* up = kq::FindCommand(table, top->parent))
        top = up;
    const QMenu* menu = kq::CommandMenu(window, top->name);
    auto* main = qobject_cast<const QMainWindow*>(&window);
    return menu && main && main->menuBar()->actions().contains(menu->menuAction());
}

// The menu bar's items that open a dialog ("..."), shown and enabled.
std::vector<QAction*> dialogCommands(const QWidget& window, std::span<const CommandEntry> table)
{
    std::vector<QAction*> actions;
    for (const CommandEntry& e : table) {
        if (e.kind != CommandKind::Item || !QString::fromUtf8(e.caption).endsWith(QStringLiteral("...")) ||
            kNotOpened.count(e.name) || !onMenuBar(window, table, e))
            continue;
        QAction* a = kq::CommandAction(window, e.name);
        if (a && a->isVisible() && a->isEnabled())
            actions.push_back(a);
    }
    return actions;
}

void openEach(QWidget& window, std::span<const CommandEntry> table, DialogInspector& inspector)
{
    for (QAction* a : dialogCommands(window, table)) {
        SCOPED_TRACE(a->objectName().toStdString());
        if (qEnvironmentVariableIsSet("KQ_TRACE_DIALOGS"))
            fprintf(stderr, "command %s\n", qPrintable(a->objectName()));
        QPointer<QAction> alive(a);
        if (alive && alive->isEnabled())
            alive->trigger();
        kq::test::pumpEvents(60);
        inspector.sweep();
        kq::test::pumpEvents(20);
    }
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

class WriterDialogs : public testing::Test {
protected:
    kq::test::TempConfig config;
    kq::test::StoredUserName userName;
    kq::test::ScopedEnv data{"XDG_DATA_HOME", (config.folder() / "data").string()};
};

TEST_F(WriterDialogs, EveryDialogFitsAndSpeaksItalian)
{
    // A home of its own: the exchange dialogs list its "temp" folder, which
    // other tests fill with files of their own while this one runs.
    const kq::test::ScopedEnv home("HOME", config.folder().string());
    fs::create_directories(config.folder() / "temp");
    const fs::path book = config.folder() / "esempio.xbk";
    fs::copy_file(kq::test::exampleBook(), book);
    // Another e-book than the one open, whose pages the dialogs list.
    const fs::path others = config.folder() / "altri";
    fs::create_directories(others);
    fs::copy_file(kq::test::exampleBook(), others / "esempio.xbk");
    // A frame layout of the user's own (an unsplit one is an empty file).
    const fs::path layouts = config.folder() / "data" / "KQ" / "quorin" / "ModelliCornici";
    fs::create_directories(layouts);
    kq::WriteFrameLayoutFile(layouts / "Una cornice.frm", {});
    kq::writer::WriterEnvironment env;
    auto services = kq::MakeProgramServices(kq::writer::kProgramName);
    services->messages = std::make_shared<kq::MessageBoxRecorder>();
    env.services = services;
    env.launcher = std::make_shared<kq::RecordingLauncher>();
    auto run = kq::writer::StartWriter({book.string()}, env);
    auto& form = *run->mainForm();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    {
        DialogInspector inspector(form);
        inspector.setSetting({QString::fromStdString(others.string())});
        kq::TXBKpage* cover = form.Editor().MainPageView();
        ASSERT_TRUE(cover);
        // The picture commands, with the cover's picture selected.
        const QList<kq::TMyyImage*> pictures = cover->findChildren<kq::TMyyImage*>();
        ASSERT_FALSE(pictures.isEmpty());
        for (const char* command : {"ProprietaImmag1", "Edita2"}) {
            SCOPED_TRACE(command);
            QTest::mouseClick(pictures.front(), Qt::LeftButton, {}, QPoint(5, 5));
            kq::test::pumpEvents(30);
            QAction* a = kq::CommandAction(form, command);
            ASSERT_TRUE(a && a->isEnabled());
            a->trigger();
            kq::test::pumpEvents(60);
            inspector.sweep();
        }
        // The page properties of a page of its own (the cover's open those
        // of its frames).
        form.SetPopupControl(cover->Box());
        kq::CommandAction(form, "Proprietpagina3")->trigger();
        kq::test::pumpEvents(60);
        inspector.sweep();
        form.SetPopupControl(nullptr);
        openEach(form, kq::writer::WriterCommands(), inspector);
        // Last, the font dialog, with a word of the page shown selected.
        kq::TXBKpage* shown = form.Editor().MainPageView();
        ASSERT_TRUE(shown);
        kq::TXBKbox* text = shown->Box();
        ASSERT_TRUE(text);
        kq::TXBKPos from, to;
        to.character = 3;
        text->SetSelectionRange(from, to);
        form.Editor().SelectionChanged(text);
        form.EditorEditStart(text);
        kq::test::pumpEvents(30);
        QAction* font = kq::CommandAction(form, "Carattere1");
        ASSERT_TRUE(font && font->isEnabled());
        font->trigger();
        kq::test::pumpEvents(60);
        inspector.sweep();
        EXPECT_GE(inspector.opened().size(), 20u) << joined(inspector.opened());
        // Both link dialogs are looked at (the special one on the picture
        // still selected).
        for (const std::string dialog : {"(kq::TFCollega)", "(kq::TFLinkAction)"})
            EXPECT_TRUE(std::any_of(inspector.opened().begin(), inspector.opened().end(),
                                    [&](const std::string& title) { return title.find(dialog) != std::string::npos; }))
                << dialog << " not opened:\n" << joined(inspector.opened());
        EXPECT_EQ(joined(inspector.faults()), "") << "opened:\n" << joined(inspector.opened());
    }
    // What the status bar says while another program is in front.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    const QString background = form.statusBar()->currentMessage();
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(background, QStringLiteral("Background..."));
    run.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Qt's open and save dialogs, on a folder with a program, a text file and a
// page of another format: the size, kind and date columns show whole, the
// name has the rest.
TEST_F(WriterDialogs, TheFileDialogsShowEveryColumnWhole)
{
    const fs::path book = config.folder() / "esempio.xbk";
    fs::copy_file(kq::test::exampleBook(), book);
    {
        std::ofstream program(config.folder() / "programma", std::ios::binary);
        program << std::string(21000, 'x');
        std::ofstream text(config.folder() / "nota.txt");
        text << "una nota\n";
        // The save dialog lists the other formats, not every file.
        std::ofstream page(config.folder() / "pagina.rtf", std::ios::binary);
        page << std::string(21000, 'x');
    }
    fs::permissions(config.folder() / "programma", fs::perms::owner_exec, fs::perm_options::add);
    kq::writer::WriterEnvironment env;
    auto services = kq::MakeProgramServices(kq::writer::kProgramName);
    services->messages = std::make_shared<kq::MessageBoxRecorder>();
    env.services = services;
    env.launcher = std::make_shared<kq::RecordingLauncher>();
    auto run = kq::writer::StartWriter({book.string()}, env);
    auto& form = *run->mainForm();
    // Each dialog with the filter that lists the most files of the folder.
    const std::pair<const char*, int> commands[] = {{"FileOpenItem", 1}, {"FileSaveAsItem", 1}};
    for (const auto& [command, filter] : commands) {
        SCOPED_TRACE(command);
        std::vector<std::string> faults;
        int rows = 0;
        kq::test::WhenModalShows<QFileDialog> look([&, name = command, filter = filter](QFileDialog& dialog) {
            dialog.setDirectory(QString::fromStdString(config.folder().string()));
            dialog.selectNameFilter(dialog.nameFilters().value(filter));
            auto* view = dialog.findChild<QTreeView*>();
            // The folder is read by a thread of the dialog's.
            const bool read = view && QTest::qWaitFor([&] {
                return view->model()->rowCount(view->rootIndex()) >= 2;
            });
            rows = read ? view->model()->rowCount(view->rootIndex()) : 0;
            kq::test::pumpEvents(10);
            kq::test::SaveDialogShot(dialog, QString::fromLatin1(name));
            faults = listFaults(dialog);
            dialog.reject();
        });
        QAction* a = kq::CommandAction(form, command);
        ASSERT_TRUE(a && a->isEnabled());
        a->trigger();
        kq::test::pumpEvents(20);
        ASSERT_TRUE(look.came());
        EXPECT_GE(rows, 2);
        EXPECT_EQ(joined(faults), "");
    }
    run.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ReaderDialogs : public kq::test::ReaderFixture {};

TEST_F(ReaderDialogs, EveryDialogFitsAndSpeaksItalian)
{
    kq::reader::TMainForm& form = start({exampleCopy().string()});
    DialogInspector inspector(form);
    openEach(form, kq::reader::ReaderCommands(), inspector);
    EXPECT_GE(inspector.opened().size(), 3u) << joined(inspector.opened());
    EXPECT_EQ(joined(inspector.faults()), "") << "opened:\n" << joined(inspector.opened());
}

} // namespace
