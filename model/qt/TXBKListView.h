#pragma once
// The list of one kind of a document's objects that the authoring dialogs
// show: icon, name, size, file name and, for pages, their index. Items hold
// object references; in-place renaming, Delete and sorting by column.
// The report style is a QTreeView, the icon and list styles a QListView, both
// over one model and one selection.

#include "model/LinkedDocument.h"
#include "model/TOggettiHel.h"
#include "model/qt/ObjectListModel.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QAbstractItemView;
class QListView;
class QStackedLayout;
class QTreeView;

namespace kq {

class TXBKoggetto;
class TXBKset;
class CaptionEditDelegate;

enum class ListViewStyle { Icon, SmallIcon, List, Report };

// Shows an icon view as large icons, small icons or a list of small icons
// (a report style shows as small icons).
void ShowIconStyle(QListView& icons, ListViewStyle style);

// Order of two items by a column: 0 caption, 1 size, 2 file name, 3 page
// index; a negative column sorts descending. Items lacking what is compared
// are equal. <0, 0 or >0.
int ListViewCompare(const ObjectListItem& a, const ObjectListItem& b, int column);

class TXBKListView : public QWidget {
    Q_OBJECT

public:
    // Asked for every object Reload would list; clearing accept leaves it out.
    using FilterEvent = std::function<void(TXBKListView& sender, TXBKoggetto& object, bool& accept)>;
    // Asked on the Delete key with the selected item; setting del deletes the item.
    using DelEvent = std::function<void(TXBKListView& sender, const QModelIndex& item, bool& del)>;

    explicit TXBKListView(QWidget* parent = nullptr);
    ~TXBKListView() override;

    bool RightMouseSelect() const { return m_rightMouseSelect; }
    void SetRightMouseSelect(bool select) { m_rightMouseSelect = select; }
    // Only stored; the items change at the next Reload.
    TOggettiHel Objects() const { return m_objects; }
    void SetObjects(TOggettiHel kind) { m_objects = kind; }
    // When the document is freed the list forgets it and empties itself.
    TXBKset* LinkedXBKset() const { return m_link.get(); }
    void SetLinkedXBKset(TXBKset* set) { m_link.Set(set); }
    ListViewStyle ViewStyle() const { return m_style; }
    void SetViewStyle(ListViewStyle style);
    void SetOnFilter(FilterEvent handler) { m_onFilter = std::move(handler); }
    void SetOnDel(DelEvent handler) { m_onDel = std::move(handler); }

    // Refills the list with the live objects of the kind, sorted by size.
    void Reload();
    // Appends one item (search results): nothing for null or free objects.
    void AddObjectItem(TXBKoggetto* object);
    // Ends a pending in-place edit without renaming the object.
    void CancelEdit();
    // Whether a caption is being edited in place.
    bool Editing() const;
    // Starts in-place editing of an item's caption.
    void EditCaption(const QModelIndex& item);
    // A read-only list never renames its objects in place.
    void SetReadOnly(bool readOnly);
    // -1 when nothing is selected or the object no longer exists.
    std::int32_t SelectedRef() const;
    TXBKoggetto* SelectedObject() const;
    // nullptr when the reference no longer resolves.
    TXBKoggetto* ItemObject(const QModelIndex& item) const;
    // Appends, in list order, the objects of the selected items, skipping
    // gone objects and the object of reference 0.
    void GetSelectedObjects(std::vector<TXBKoggetto*>& list) const;
    void SelectByRef(std::int32_t ref);
    // What clicking a column header does: columns 0 to 3 sort.
    void SortByColumn(int column);

    ObjectListModel& Model() const { return *m_model; }
    QTreeView& ReportView() const { return *m_report; }
    QListView& IconView() const { return *m_icons; }
    // The view the current style shows.
    QAbstractItemView& CurrentView() const;
    // Both views: what a form connects to or sets holds in every style.
    std::array<QAbstractItemView*, 2> Views() const;
    // The first selected item in list order; invalid when none.
    QModelIndex SelectedItem() const;

signals:
    void OnReload();
    void OnEditStart();
    void OnEditStop();
    void OnAfterDel();
    // After the list sorted itself: the form's own column click.
    void OnColumnClick(int column);
    // A click on an item, or a right-button press that selected the item
    // under the cursor.
    void OnClick();
    // A key let go in the list (the forms act on the selection then, too).
    void OnKeyUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ItemEdited(int row, const QString& text);
    ObjectListItem MakeItem(TXBKoggetto& object, bool withPageIndex) const;
    TXBKoggetto* LiveObject(std::int32_t ref) const;
    void SelectRow(QAbstractItemView& view, int row);
    void DocumentFreed();
    bool HandleDeleteKey();

    ObjectListModel* m_model;
    QTreeView* m_report;
    QListView* m_icons;
    QStackedLayout* m_stack;
    CaptionEditDelegate* m_reportDelegate;
    CaptionEditDelegate* m_iconDelegate;
    LinkedDocument m_link;
    TOggettiHel m_objects = testoHtml;
    ListViewStyle m_style = ListViewStyle::Icon;
    bool m_rightMouseSelect = true;
    bool m_cancellingEdit = false;
    bool m_readOnly = false;
    // What the report's titles need, from the last Reload.
    int m_titleWidth = 0;
    FilterEvent m_onFilter;
    DelEvent m_onDel;
};

} // namespace kq
