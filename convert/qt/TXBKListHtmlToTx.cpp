/*
 * Shows what an export will write as rows of a list: the style sheet, pages, pictures and linked
 * files, with their names and sizes. A fill asks the converter for the book and the file names,
 * adds the rows and sorts them, with the widget's signals held back. Each row keeps only the
 * reference of its object, through which an edited title finds its way back into the book. The
 * converter is not owned, so ConverterRemoved must be called before it goes away.
 */
#include "convert/qt/TXBKListHtmlToTx.h"

#include "convert/TXBKtoHtml.h"
#include "model/ObjectRecord.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/qt/uMsgDirIcons.h"
#include "platform/Cp1252.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

namespace kq {

namespace {

QString fromDoc(std::string_view text) { return QString::fromStdString(cp1252ToUtf8(text)); }

// Letter case matters only for A to Z, as the list has always compared.
std::string lowerAZ(const QString& text)
{
    std::string out = text.toStdString();
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// The leading "0" lets an empty cell count as 0 while "12" read as "012" is still 12. Text that is
// no number counts as 0 too.
long long asNumber(const QString& text)
{
    bool ok = false;
    const long long v = (QStringLiteral("0") + text).toLongLong(&ok);
    return ok ? v : 0;
}

template <class T>
int compare(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An empty text means that there is no such file, which FillList uses as its test for frame files.
QString sizeText(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? QString::number(info.size()) : QString();
}

// The hourglass, and no repainting, while the rows are rebuilt.
class FillGuard {
public:
    explicit FillGuard(QTreeWidget& view) : m_view(view)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_view.setUpdatesEnabled(false);
        // Without this, setting up rows would send itemChanged to ItemEdited. The earlier state is
        // kept so that the destructor restores it instead of simply unblocking.
        m_signals = m_view.blockSignals(true);
    }
    ~FillGuard()
    {
        m_view.blockSignals(m_signals);
        m_view.setUpdatesEnabled(true);
        QGuiApplication::restoreOverrideCursor();
    }
    FillGuard(const FillGuard&) = delete;
    FillGuard& operator=(const FillGuard&) = delete;

private:
    QTreeWidget& m_view;
    bool m_signals = false;
};

} // namespace

TXBKListHtmlToTx::TXBKListHtmlToTx(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(kColumnCount);
    setHeaderLabels({QStringLiteral("Titolo"), QStringLiteral("Dimensione"), QStringLiteral("Tipo"),
                     QStringLiteral("File"), QStringLiteral("Dimensione"), QStringLiteral("File per frame"),
                     QStringLiteral("Versione")});
    setRootIsDecorated(false);
    setSortingEnabled(false);
    // Titles are edited by the edit key or by a click on a row already selected.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    header()->setSectionsClickable(true);
    // Each column as wide as what it holds: the titles are read whole.
    header()->setStretchLastSection(false);
    for (int c = 0; c < kColumnCount; ++c)
        resizeColumnToContents(c);
    connect(header(), &QHeaderView::sectionClicked, this, &TXBKListHtmlToTx::HeaderClicked);
    // Fires for ticks as well as for edited titles; ItemEdited tells them apart.
    connect(this, &QTreeWidget::itemChanged, this, &TXBKListHtmlToTx::ItemEdited);
}

// Sets the lasting order, the one each fill ends with. A click on a header sorts through SortBy
// alone and leaves m_sortType as it is, so the next fill returns to this order.
void TXBKListHtmlToTx::SetFileSortType(TFileSortType type)
{
    if (type == m_sortType)
        return;
    m_sortType = type;
    SortBy(int(type));
}

// The book was obtained through the converter, so both pointers are dropped together; Document()
// then gives null and FillList just empties the list.
void TXBKListHtmlToTx::ConverterRemoved()
{
    m_converter = nullptr;
    m_document = nullptr;
}

// Asks the converter once and remembers the book from then on.
TXBKset* TXBKListHtmlToTx::Document()
{
    if (!m_document && m_converter)
        m_document = m_converter->LinkedXBKset();
    return m_document;
}

// -1 stands for no object: a null item, or the style sheet row, which FillList adds with that
// reference.
std::int32_t TXBKListHtmlToTx::RowRef(const QTreeWidgetItem* item)
{
    return item ? std::int32_t(item->data(colTitle, RefRole).toInt()) : -1;
}

// The new item is appended to this widget, which owns it. Flags, tick and reference are set
// afterwards and would each report a change, so the caller blocks signals first.
QTreeWidgetItem* TXBKListHtmlToTx::AddRow(const QStringList& texts, const QString& iconExt, std::int32_t ref)
{
    auto* item = new QTreeWidgetItem(this, texts);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setCheckState(colTitle, Qt::Unchecked);
    item->setData(colTitle, RefRole, int(ref));
    // By the extension: the files are not written yet, so none can be asked for its icon.
    item->setIcon(colTitle, ExtIconByIndex(GetExtIconIndex(iconExt.toStdString())));
    return item;
}

// Rebuilds all rows. With no converter or no book the list stays empty and reloaded() is not sent.
void TXBKListHtmlToTx::FillList()
{
    clear();
    TXBKset* set = Document();
    if (!set || !m_converter)
        return;
    TXBKtoHtml& conv = *m_converter;
    {
        // Lives in an inner block, so cursor, repainting and signals are back to normal before
        // reloaded() goes out; otherwise the blocked signals would swallow it.
        FillGuard guard(*this);
        // From now on the converter names files as the export does.
        conv.filePrefix = conv.LowerPrefix();
        const bool html = m_listType == ltHtml;
        auto inFolder = [&](const std::string& name) { return QString::fromStdString(conv.ExportFilePath(name)); };

        if (html) {
            // The style sheet is written lower-cased, and so it is looked for.
            const std::string name = conv.StyleSheetFileName();
            QTreeWidgetItem* row = AddRow({QStringLiteral("Stili del testo"), sizeText(inFolder(name)),
                                           QStringLiteral("CSS"), fromDoc(name), QString(), QString(), QString()},
                                          QStringLiteral(".ini"), -1);
            row->setFlags(row->flags() & ~Qt::ItemIsEditable);
            // This row starts ticked, unlike the others, and its title cannot be edited since no
            // object of the book stands behind it.
            row->setCheckState(colTitle, Qt::Checked);
        }

        // An empty selection means every page of the book.
        if (PagesToList.empty())
            for (std::int32_t i = 0; i < set->ObjectCount(testoHtml); ++i)
                PagesToList.push_back(set->GetObject(testoHtml, i));
        for (TXBKoggetto* page : PagesToList) {
            if (!page || page->IsFree())
                continue;
            QStringList texts {fromDoc(page->GetName()), QString(), QStringLiteral("Pagina"), QString(), QString(),
                               QString(), QString::number(page->GetChangeStamp())};
            if (html) {
                const std::string file = conv.GetObjectFileName(page, 0);
                texts[colSize] = sizeText(inFolder(file));
                texts[colFile] = fromDoc(file);
                const std::string frameFile = conv.GetObjectFileName(page, 1);
                const QString frameSize = sizeText(inFolder(frameFile));
                // The frame columns are filled only when the frame file already exists on disk,
                // whereas the main file name is shown in any case.
                if (!frameSize.isEmpty()) {
                    texts[colFrameSize] = frameSize;
                    texts[colFrameFile] = fromDoc(frameFile);
                }
            }
            AddRow(texts, QStringLiteral(".txt"), page->GetRef());
        }
        // The selection serves one fill only; unless it is set again, the next fill lists all
        // pages.
        PagesToList.clear();

        if (html) {
            const std::pair<std::uint8_t, const char*> kinds[] = {{immagine, "Immagine"}, {genLink, "File"}};
            for (const auto& [kind, type] : kinds) {
                for (std::int32_t i = 0; i < set->ObjectCount(kind); ++i) {
                    TXBKoggetto* object = set->GetObject(kind, i);
                    // Pictures and files appear only if they are in ObjectsToList, which, unlike
                    // PagesToList, is kept after the fill.
                    if (!object || object->IsFree()
                        || std::find(ObjectsToList.begin(), ObjectsToList.end(), object) == ObjectsToList.end())
                        continue;
                    const std::string file = conv.GetObjectFileName(object, 0);
                    const QString ext = QStringLiteral(".") + QFileInfo(fromDoc(file)).suffix();
                    // The size here is that of the content in the book, while the page rows show
                    // the size of the file on disk.
                    AddRow({fromDoc(object->GetName()), QString::number(object->ContentSize()),
                            QString::fromUtf8(type), fromDoc(file), QString(), QString(),
                            QString::number(object->GetChangeStamp())},
                           ext, object->GetRef());
                }
            }
        }
        SortBy(int(m_sortType));
        for (int c = 0; c < kColumnCount; ++c)
            resizeColumnToContents(c);
    }
    emit reloaded();
}

// A negative n sorts by the same key in reverse: the sign is split off first and applied to the
// finished result, so the tie-breaking keys are reversed with it. An n that matches no key makes
// all rows equal.
int TXBKListHtmlToTx::ExportListCompare(const QTreeWidgetItem* item1, const QTreeWidgetItem* item2, int n)
{
    const int sign = n < 0 ? -1 : 1;
    const int by = n < 0 ? -n : n;
    auto text = [](const QTreeWidgetItem* item, int column) { return item->text(column).toStdString(); };
    int result = 0;
    switch (by) {
    case fsName: result = compare(lowerAZ(item1->text(colTitle)), lowerAZ(item2->text(colTitle))); break;
    case fsSize: result = compare(asNumber(item1->text(colSize)), asNumber(item2->text(colSize))); break;
    // Type and title are compared byte by byte here, so upper case comes before lower case, unlike
    // in the sort by name.
    case fsType:
        result = compare(text(item1, colType), text(item2, colType));
        if (result == 0)
            result = compare(text(item1, colTitle), text(item2, colTitle));
        break;
    case fsVersion:
        result = compare(asNumber(item1->text(colVersion)), asNumber(item2->text(colVersion)));
        if (result == 0)
            result = compare(text(item1, colSize), text(item2, colSize));
        if (result == 0)
            result = compare(lowerAZ(item1->text(colTitle)), lowerAZ(item2->text(colTitle)));
        break;
    default: break;
    }
    return sign * result;
}

void TXBKListHtmlToTx::SortBy(int n)
{
    // FillList calls this with signals already blocked; putting back the state found, not plain
    // false, keeps them blocked for the rest of the fill.
    const bool blocked = blockSignals(true);
    std::vector<QTreeWidgetItem*> rows;
    // Taking an item out hands its ownership to this function, so each one must be added again
    // below or it would leak.
    while (topLevelItemCount() > 0)
        rows.push_back(takeTopLevelItem(0));
    // The stable sort keeps rows with equal keys in their previous order, so sorting by name and
    // then by size leaves equal sizes in name order.
    std::stable_sort(rows.begin(), rows.end(), [n](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return ExportListCompare(a, b, n) < 0;
    });
    for (QTreeWidgetItem* row : rows)
        addTopLevelItem(row);
    blockSignals(blocked);
}

void TXBKListHtmlToTx::HeaderClicked(int section)
{
    switch (section) {
    case colTitle: SortBy(fsName); break;
    case colSize: SortBy(fsSize); break;
    case colType: SortBy(fsType); break;
    case colVersion: SortBy(fsVersion); break;
    // The file and frame columns have no order of their own; a click on them is still passed on by
    // columnClicked.
    default: break;
    }
    emit columnClicked(section);
}

// Carries an edited title into the book. Rows without an object, such as the style sheet, are
// ignored, as are changes in other columns.
void TXBKListHtmlToTx::ItemEdited(QTreeWidgetItem* item, int column)
{
    if (column != colTitle || !item)
        return;
    TXBKset* set = Document();
    const std::int32_t ref = RowRef(item);
    TXBKoggetto* object = set && ref != -1 ? set->ObjectByRef(ref) : nullptr;
    if (!object)
        return;
    const std::string before = object->GetName();
    // The cell holds Unicode while the book stores Windows-1252, the reverse of fromDoc.
    object->SetName(utf8ToCp1252(item->text(colTitle).toStdString()));
    // A new name is a change of the book, which leaving must offer to save;
    // ticking a row reports its title too and changes nothing.
    if (object->GetName() != before)
        set->SetModified(true);
}

void TXBKListHtmlToTx::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the press first, so the selection made below for a right click is the
    // one that remains.
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::RightButton || !m_rightMouseSelect)
        return;
    // A press on empty space below the rows finds no item and changes nothing here.
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
        setCurrentItem(item);
        item->setSelected(true);
        emit itemClicked(item, columnAt(event->position().toPoint().x()));
    }
}

} // namespace kq
