/*
 * Shows a document's objects in a report view and an icon view that share one model and one
 * selection. Reload collects references from the linked document, filters them, turns them into
 * items and sorts them; later uses look each reference up again through LiveObject, because
 * objects may be freed in between. A caption typed in either view goes through the model to
 * ItemEdited, which renames the object and writes the stored name back. The event filter handles
 * the Delete key, right clicks and resizing. When the document is freed, the list empties itself.
 */
#include "model/qt/TXBKListView.h"

#include "model/ObjectRecord.h"
#include "model/TXBKset.h"
#include "model/qt/UpdatesFrozen.h"
#include "model/qt/uMsgDirIcons.h"
#include "model/uMsgDirBoxes.h"

#include "platform/CaseFold.h"
#include "platform/Cp1252.h"

#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace kq {

// Remembers the editor it made, so that an edit can be ended without
// committing what was typed.
class CaptionEditDelegate final : public QStyledItemDelegate {
public:
    explicit CaptionEditDelegate(QObject* parent) : QStyledItemDelegate(parent)
    {
        // The view closes editors by itself too, after Enter or a lost focus, and Editing must
        // then answer false.
        connect(this, &QAbstractItemDelegate::closeEditor, this, [this] { m_editor.clear(); });
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Kept on creation, as this is where the delegate learns which widget the view edits with.
        m_editor = editor;
        return editor;
    }

    bool Editing() const { return !m_editor.isNull(); }
    void Cancel()
    {
        // Closing without commitData drops the typed text, so setData of the model is not reached
        // from here.
        if (QWidget* editor = m_editor.data())
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        m_editor.clear();
    }

private:
    // Mutable because createEditor is const. The guarded pointer turns null if the widget is
    // destroyed without closeEditor.
    mutable QPointer<QWidget> m_editor;
};

namespace {

// A report column never cuts its texts: it widens to them and the view
// scrolls sideways. Answers the width the titles need.
int fitColumns(QTreeView& report)
{
    QHeaderView* header = report.header();
    int titles = header->sectionSizeHint(0);
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        // Columns other than the title never get narrower here, so a width the user dragged wider
        // survives. The title column may shrink, since fillWithTitles sets its final width.
        const int before = header->sectionSize(column);
        report.resizeColumnToContents(column);
        if (column == 0)
            titles = std::max(titles, header->sectionSize(column));
        else if (header->sectionSize(column) < before)
            header->resizeSection(column, before);
    }
    return titles;
}

// The title column takes what the other columns leave of the list's width,
// so that the last one ends beside the scroll bar, not under it.
void fillWithTitles(QTreeView& report, int titles)
{
    QHeaderView* header = report.header();
    if (header->isSectionHidden(0))
        return;
    int others = 0;
    for (int column = 1; column < header->count(); ++column)
        if (!header->isSectionHidden(column))
            others += header->sectionSize(column);
    // With a viewport of 500 and 320 for the others, titles that need 150 get 180. Titles that
    // need 200 get 200, and the view scrolls sideways.
    header->resizeSection(0, std::max(titles, report.viewport()->width() - others));
}

constexpr int kReportSizeColumn = 1;
// Data objects the lists show; other subtypes are the document's own records.
constexpr std::uint8_t kListedDataObjectSubType = 11;

QIcon extIcon(std::string_view extension) { return ExtIconByIndex(GetExtIconIndex(extension)); }

// The icon objects without an icon of their own get: the shell's first
// picture, a plain document, not a folder.
QIcon genericIcon() { return QFileIconProvider().icon(QAbstractFileIconProvider::File); }

std::string lowerExtension(std::string_view name)
{
    // The dot is part of the result: "a.b.HTM" gives ".htm", a name without a dot gives an empty
    // string.
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : toLower1252(name.substr(dot));
}

QIcon iconOf(const TXBKoggetto& object, const std::string& caption)
{
    switch (object.Kind()) {
    case testoHtml:
        return extIcon(".txt");
    case internetLink: {
        // A prefix test, so ".html" and ".htm#top" match as well.
        if (lowerExtension(caption).starts_with(".htm"))
            return extIcon(".htm");
        switch (caption.empty() ? 0 : upper1252(static_cast<unsigned char>(caption.front()))) {
        case 'H': return extIcon(".htm");
        case 'M': return extIcon(".msg");
        default: return genericIcon();
        }
    }
    case genLink:
    case immagine: {
        const std::string extension = lowerExtension(FilePartOf(object.GetFileName()));
        return extension.empty() ? extIcon(".") : extIcon(cp1252ToUtf8(extension));
    }
    case keyword:
        return {};
    case custom:
        return extIcon(".ini");
    case dbloc:
        return extIcon(".dsn");
    default:
        return genericIcon();
    }
}

// "0" + text as a whole number, 0 when it is none.
std::int64_t numberOf(const std::string& text)
{
    // The leading 0 makes an empty text a valid 0. Text that does not parse to its end counts as 0
    // too: "12 KB" stops at the space, and "-5" becomes "0-5" and stops at the sign.
    const std::string digits = "0" + text;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

template <typename T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// A unique name of the kind made from the caption that still fits the
// kind's name field, so that storing it does not cut it back to a taken name.
std::string fittingUniqueName(const TXBKset& set, std::string_view caption, std::uint8_t kind)
{
    // Kept from going below 0, since a negative limit would turn into a huge size.
    const std::size_t max = std::size_t(std::max(0, NameFieldFor(kind).max));
    std::string base(caption.substr(0, max));
    // UniqueName may lengthen the base. With a limit of 10, a base of 10 that came back as 12
    // characters would lose its last one and be tried again, until the result fits. An empty base
    // ends the loop whatever the length.
    for (;;) {
        std::string name = set.UniqueName(base, kind);
        if (name.size() <= max || base.empty())
            return name;
        base.pop_back();
    }
}

// Each selected row has one index per column; the set leaves one entry per row, in ascending
// order, which SelectedItem relies on to find the topmost.
std::set<int> selectedRows(const QAbstractItemView& view)
{
    std::set<int> rows;
    if (const QItemSelectionModel* selection = view.selectionModel())
        for (const QModelIndex& index : selection->selectedIndexes())
            rows.insert(index.row());
    return rows;
}

} // namespace

int ListViewCompare(const ObjectListItem& a, const ObjectListItem& b, int column)
{
    // A negative column reverses the order: -2 sorts by file name from the end. Column 0 has no
    // negative form, so captions sort only upwards.
    const int sign = column < 0 ? -1 : 1;
    const int n = column < 0 ? -column : column;
    int result = 0;
    switch (n) {
    case 0:
        result = threeWay(toLower1252(a.caption), toLower1252(b.caption));
        break;
    case 1:
    case 3: {
        // Columns 1 and 3 are numbers kept as text in subItems[0] and subItems[2]; as numbers 9
        // comes before 10, as text it would not.
        const std::size_t sub = std::size_t(n - 1);
        // When either item lacks the sub-item the two count as equal, and the stable sort leaves
        // them as they were.
        if (sub < a.subItems.size() && sub < b.subItems.size())
            result = threeWay(numberOf(a.subItems[sub]), numberOf(b.subItems[sub]));
        break;
    }
    case 2:
        if (a.subItems.size() > 1 && b.subItems.size() > 1)
            result = threeWay(toLower1252(a.subItems[1]), toLower1252(b.subItems[1]));
        break;
    default:
        break;
    }
    return sign * result;
}

TXBKListView::TXBKListView(QWidget* parent)
    : QWidget(parent),
      m_model(new ObjectListModel(this)),
      m_report(new QTreeView),
      m_icons(new QListView),
      m_stack(new QStackedLayout(this)),
      m_reportDelegate(new CaptionEditDelegate(this)),
      m_iconDelegate(new CaptionEditDelegate(this)),
      m_link([this] { DocumentFreed(); })
{
    // Connects in-place editing: the model passes on the typed text, and ItemEdited does the
    // renaming.
    m_model->SetCaptionEdited([this](int row, const QString& text) { ItemEdited(row, text); });

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_icons)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->setDefaultDropAction(Qt::CopyAction);
        // Both levels are watched because key events go to the view, while mouse and resize events
        // arrive at its viewport.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view, &QAbstractItemView::clicked, this, &TXBKListView::OnClick);
    }
    m_report->setModel(m_model);
    m_report->setItemDelegate(m_reportDelegate);
    m_report->setRootIsDecorated(false);
    m_report->setItemsExpandable(false);
    m_report->setUniformRowHeights(true);
    m_report->setAllColumnsShowFocus(true);
    QHeaderView* header = m_report->header();
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    for (int column = 0; column < ObjectListModel::kColumnCount; ++column)
        header->resizeSection(column, header->sectionSizeHint(column));
    m_titleWidth = header->sectionSizeHint(0);
    // Sorted before the signal, so listeners already see the new order.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        SortByColumn(column);
        emit OnColumnClick(column);
    });

    m_icons->setModel(m_model);
    QItemSelectionModel* own = m_icons->selectionModel();
    // One selection for both views: it survives a change of style, and selectedRows can ask the
    // report view even while the icons are shown. Both views must have the same model by now, as
    // Qt refuses a selection model of another one.
    m_icons->setSelectionModel(m_report->selectionModel());
    // The view does not delete the selection model it is made to give up.
    delete own;
    m_icons->setItemDelegate(m_iconDelegate);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setWrapping(true);

    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_icons);
    m_stack->addWidget(m_report);
    SetViewStyle(ListViewStyle::Icon);
}

TXBKListView::~TXBKListView() = default;

void ShowIconStyle(QListView& icons, ListViewStyle style)
{
    const int side = style == ListViewStyle::Icon ? 32 : 16;
    icons.setIconSize(QSize(side, side));
    // The view mode brings its own defaults for flow, wrapping and movement, so the settings for
    // those follow it. Static movement keeps the icons from being dragged about within the view.
    icons.setViewMode(style == ListViewStyle::Icon ? QListView::IconMode : QListView::ListMode);
    icons.setFlow(style == ListViewStyle::List ? QListView::TopToBottom : QListView::LeftToRight);
    icons.setWrapping(true);
    icons.setMovement(QListView::Static);
}

void TXBKListView::SetViewStyle(ListViewStyle style)
{
    // CurrentView goes by this value, so it must change together with the page shown by the stack.
    m_style = style;
    if (style == ListViewStyle::Report) {
        m_stack->setCurrentWidget(m_report);
        return;
    }
    ShowIconStyle(*m_icons, style);
    m_stack->setCurrentWidget(m_icons);
}

QAbstractItemView& TXBKListView::CurrentView() const
{
    if (m_style == ListViewStyle::Report)
        return *m_report;
    return *m_icons;
}

std::array<QAbstractItemView*, 2> TXBKListView::Views() const { return {m_report, m_icons}; }

// The one way from an item to its object. Gives null without a document, for an unknown reference
// and for a freed object, so callers need only test the pointer.
TXBKoggetto* TXBKListView::LiveObject(std::int32_t ref) const
{
    const TXBKset* set = m_link.get();
    if (!set)
        return nullptr;
    TXBKoggetto* object = set->ObjectByRef(ref);
    return object && !object->IsFree() ? object : nullptr;
}

ObjectListItem TXBKListView::MakeItem(TXBKoggetto& object, bool withPageIndex) const
{
    ObjectListItem item;
    item.caption = object.GetName();
    item.icon = iconOf(object, item.caption);
    item.ref = object.GetRef();
    // The order here fixes the columns: size in 1, file name in 2, and for pages the index in 3
    // and its hex form in 4.
    item.subItems = {std::to_string(object.ContentSize()), object.GetFileName()};
    if (withPageIndex) {
        char hex[16];
        // At least six digits, padded with zeros: index 10 shows as "10" and "00000A".
        std::snprintf(hex, sizeof hex, "%06X", unsigned(object.Index()));
        item.subItems.push_back(std::to_string(object.Index()));
        item.subItems.push_back(hex);
    }
    return item;
}

void TXBKListView::Reload()
{
    // Comes before the test for a document, so a list without one ends up empty.
    m_model->Clear();
    if (!m_link.get())
        return;
    const UpdatesFrozen frozen(this);

    // References first: a filter may change the document.
    std::vector<std::int32_t> refs;
    m_link.get()->ForEachLive(m_objects, [&refs](TXBKoggetto& object) { refs.push_back(object.GetRef()); });
    std::vector<ObjectListItem> items;
    for (const std::int32_t ref : refs) {
        // Looked up afresh for each item, since the filter call for an earlier one may have freed
        // this object.
        TXBKoggetto* object = LiveObject(ref);
        if (!object)
            continue;
        // The default choice leaves out document links, and data objects go by their subtype
        // instead. The filter gets this choice in accept and may turn it either way.
        bool accept = !object->IsDocLink();
        if (object->Kind() == dbloc)
            accept = object->Record().DataObject().SubType() == kListedDataObjectSubType;
        if (m_onFilter)
            m_onFilter(*this, *object, accept);
        if (accept)
            items.push_back(MakeItem(*object, m_objects == testoHtml));
    }
    m_model->Append(std::move(items));
    // Every reload returns to ascending size, whatever column was sorted before; equal sizes stay
    // in the order the document gave them.
    m_model->Sort([](const ObjectListItem& a, const ObjectListItem& b) {
        return ListViewCompare(a, b, kReportSizeColumn) < 0;
    });
    // Measured once the items are in, since the widths depend on their texts. The result is kept
    // for later resizes.
    m_titleWidth = fitColumns(*m_report);
    fillWithTitles(*m_report, m_titleWidth);
    emit OnReload();
}

void TXBKListView::AddObjectItem(TXBKoggetto* object)
{
    // Items name objects of the linked document only.
    if (!object || object->IsFree() || !m_link.get() || object->Set() != m_link.get())
        return;
    // Items added singly carry no page index, even for pages, so their columns 3 and 4 stay blank.
    ObjectListItem item = MakeItem(*object, false);
    if (object->IsDocLink()) {
        const std::string hint = object->GetHint();
        // Takes the part before the first bar: "Title|rest" gives "Title". Without a bar find
        // gives npos, and the whole hint is used.
        item.caption = hint.substr(0, hint.find('|'));
        item.icon = extIcon(".xbk");
    }
    std::vector<ObjectListItem> items;
    items.push_back(std::move(item));
    m_model->Append(std::move(items));
    // Items found one by one widen the columns as a reload does.
    m_titleWidth = fitColumns(*m_report);
    fillWithTitles(*m_report, m_titleWidth);
}

void TXBKListView::ItemEdited(int row, const QString& text)
{
    // The cancelling flag stops a commit that closing the editor might set off from renaming the
    // object.
    if (m_cancellingEdit || m_readOnly || row < 0 || row >= m_model->Count())
        return;
    TXBKset* set = m_link.get();
    TXBKoggetto* object = LiveObject(m_model->Item(row).ref);
    if (!set || !object)
        return;
    emit OnEditStart();
    try {
        // The destructor sends the stop signal on each way out of the block, so every start is
        // paired. On an exception it runs before the handler below, and the stop comes ahead of
        // the error box.
        struct EditStop {
            TXBKListView* view;
            ~EditStop() { emit view->OnEditStop(); }
        } stop{this};
        const std::string typed = utf16ToCp1252(text.toStdU16String());
        const std::uint8_t kind = object->Kind();
        // For keywords and paragraph styles a changed name is made unique. A name that differs
        // only in case skips this, or the object's own present name could count as taken.
        if (!equalsNoCase1252(typed, object->GetName()) && (kind == keyword || kind == stileParagrafo))
            object->SetName(fittingUniqueName(*set, typed, kind));
        else
            object->SetName(typed);
        // Read back from the object, because the stored name may differ from the typed one.
        m_model->SetCaption(row, object->GetName());
    } catch (const std::exception& error) {
        // The edit is the user's action: its failure is told here.
        if (TXBKset* set = LinkedXBKset())
            set->Messages().ShowError(error.what());
    }
}

void TXBKListView::CancelEdit()
{
    // Set around both cancels, as either view may have the open editor.
    m_cancellingEdit = true;
    m_reportDelegate->Cancel();
    m_iconDelegate->Cancel();
    m_cancellingEdit = false;
}

bool TXBKListView::Editing() const { return m_reportDelegate->Editing() || m_iconDelegate->Editing(); }

void TXBKListView::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Needed besides the flag: without triggers the views do not open an editor by key or click at
    // all.
    const auto triggers = readOnly ? QAbstractItemView::NoEditTriggers
                                   : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked;
    m_report->setEditTriggers(triggers);
    m_icons->setEditTriggers(triggers);
}

void TXBKListView::EditCaption(const QModelIndex& item)
{
    // Goes to column 0 whichever cell was passed, the only one the model lets the user edit.
    if (item.isValid() && !m_readOnly)
        CurrentView().edit(m_model->index(item.row(), 0));
}

QModelIndex TXBKListView::SelectedItem() const
{
    const std::set<int> rows = selectedRows(*m_report);
    // With several rows selected the topmost one is meant, not the current item.
    return rows.empty() ? QModelIndex() : m_model->index(*rows.begin(), 0);
}

std::int32_t TXBKListView::SelectedRef() const
{
    const QModelIndex item = SelectedItem();
    if (!item.isValid())
        return kNoRef;
    const std::int32_t ref = m_model->Item(item.row()).ref;
    // An item can outlast its object, so a reference is given only while the object is alive.
    return LiveObject(ref) ? ref : kNoRef;
}

TXBKoggetto* TXBKListView::SelectedObject() const { return ItemObject(SelectedItem()); }

TXBKoggetto* TXBKListView::ItemObject(const QModelIndex& item) const
{
    // An index of another model is turned away, since its row would name an unrelated item here.
    if (!item.isValid() || item.model() != m_model || item.row() >= m_model->Count())
        return nullptr;
    return LiveObject(m_model->Item(item.row()).ref);
}

void TXBKListView::GetSelectedObjects(std::vector<TXBKoggetto*>& list) const
{
    // Appends in row order to what the list already holds; it is not cleared first.
    for (const int row : selectedRows(*m_report)) {
        const std::int32_t ref = m_model->Item(row).ref;
        // Reference 0 is the document's first page slot, never offered.
        if (ref == 0)
            continue;
        if (TXBKoggetto* object = LiveObject(ref))
            list.push_back(object);
    }
}

void TXBKListView::SelectRow(QAbstractItemView& view, int row)
{
    const QModelIndex index = m_model->index(row, 0);
    // Replaces the selection by the whole row. The current item follows with NoUpdate, so keyboard
    // movement starts there and the selection stays as set.
    view.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    view.scrollTo(index);
}

void TXBKListView::SelectByRef(std::int32_t ref)
{
    if (!m_link.get())
        return;
    const int row = m_model->RowOfRef(ref);
    if (row >= 0)
        SelectRow(CurrentView(), row);
}

void TXBKListView::SortByColumn(int column)
{
    // Column 4 has no order of its own in ListViewCompare, so a click on its heading leaves the
    // rows alone.
    if (column < 0 || column > 3)
        return;
    m_model->Sort([column](const ObjectListItem& a, const ObjectListItem& b) {
        return ListViewCompare(a, b, column) < 0;
    });
}

// The references mean nothing without their document, so no item may remain.
void TXBKListView::DocumentFreed() { m_model->Clear(); }

bool TXBKListView::HandleDeleteKey()
{
    // False lets the key event travel on; while a caption is being edited, the key must not delete
    // an object.
    if (m_reportDelegate->Editing() || m_iconDelegate->Editing() || !m_onDel)
        return false;
    // Starts as false, so nothing is removed unless the handler agrees.
    bool del = false;
    m_onDel(*this, SelectedItem(), del);
    // The handler may have changed the list: the selection is asked again.
    const QModelIndex item = SelectedItem();
    if (del && item.isValid()) {
        // Takes out one row, the topmost selected, even when several are selected. This affects
        // the list only; nothing here frees the object.
        m_model->Remove(item.row());
        emit OnAfterDel();
    }
    return true;
}

bool TXBKListView::eventFilter(QObject* watched, QEvent* event)
{
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_icons)}) {
        if (watched == view && event->type() == QEvent::KeyPress) {
            // Delete counts only without Shift, Ctrl or Alt; with one of them the event goes on to
            // the view.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete
                && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
                return HandleDeleteKey();
        }
        // Uses the title width kept from the last measurement, so resizing does not measure all
        // texts again. The event still reaches the viewport.
        if (view == m_report && watched == view->viewport() && event->type() == QEvent::Resize)
            fillWithTitles(*m_report, m_titleWidth);
        // A held key sends repeated releases; only the real one at the end is reported.
        if (watched == view && event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            emit OnKeyUp();
        if (watched == view->viewport() && event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons are left to the view's normal handling, which also selects and starts
            // drags.
            if (mouse->button() != Qt::RightButton)
                continue;
            // The right button selects before the popup menu opens, or not at all.
            if (m_rightMouseSelect) {
                // The press position is relative to the viewport, which is what indexAt expects. A
                // press beside the items clears the selection.
                const QModelIndex index = view->indexAt(mouse->position().toPoint());
                if (index.isValid())
                    SelectRow(*view, index.row());
                else
                    view->selectionModel()->clearSelection();
                emit OnClick();
            }
            // Swallows the right press in both cases, so the view's own handling cannot change the
            // selection afterwards.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kq
