#pragma once
// The tree that shows and rearranges one of a document's two orders: the
// reading order of its pages, with chapters grouping them, or the order of
// its custom components. The order lives as order text in the content of the
// document's order object; the tree loads it, and StoreOrder writes it back.

#include "model/LinkedDocument.h"
#include "model/TOggettiHel.h"
#include "model/qt/OrderTreeModel.h"

#include <QTreeView>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class TXBKoggetto;
class TXBKset;

class TXBKorderedTree : public QTreeView {
    Q_OBJECT

public:
    // Asked before a node of a custom-component tree is deleted; setting del allows it.
    using DelEvent = std::function<void(TXBKorderedTree& sender, const QModelIndex& node, bool& del)>;
    // The form's say before in-place editing starts; clearing allow refuses.
    using EditingEvent = std::function<void(TXBKorderedTree& sender, const QModelIndex& node, bool& allow)>;

    struct OutlineEntry {
        std::string text;              // level "." caption, Windows-1252
        TXBKoggetto* object = nullptr; // nullptr for a chapter
    };

    explicit TXBKorderedTree(QWidget* parent = nullptr);
    ~TXBKorderedTree() override;

    // testoHtml (pages) or custom (custom components).
    TOggettiHel Objects() const { return m_objects; }
    void SetObjects(TOggettiHel kind) { m_objects = kind; }
    // Only stored; the tree itself does not change.
    bool Editable() const { return m_editable; }
    void SetEditable(bool editable) { m_editable = editable; }
    // No caption edits and no drops at all.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Another document first removes all nodes; a freed one empties the tree.
    TXBKset* LinkedXBKset() const { return m_link.get(); }
    void SetLinkedXBKset(TXBKset* set);
    // The right button selects the node under the cursor.
    bool LeftMouseSelect() const { return m_leftMouseSelect; }
    void SetLeftMouseSelect(bool select) { m_leftMouseSelect = select; }
    void SetOnDel(DelEvent handler) { m_onDel = std::move(handler); }
    void SetOnEditing(EditingEvent handler) { m_onEditing = std::move(handler); }

    // Rebuilds the tree from the stored order, or builds the default order
    // (the document over its live objects) and stores it. Throws
    // ContentReadError when the stored order cannot be read.
    void Reload();
    // Drops the stored order: the next Reload builds the default one.
    void ResetOrder();
    // Writes the tree into the order object's content.
    void StoreOrder();
    // Appends the order text; nothing without an order object or nodes.
    void SaveNodes(std::vector<std::uint8_t>& out) const;
    // Builds the tree from order text. Bad lines are skipped; each kind of
    // error is told once.
    void LoadNodes(std::span<const std::uint8_t> bytes);
    // Selects the first node of that object; nullptr and no change when none.
    TXBKoggetto* SelectByRef(std::int32_t ref);
    // Appends the object of every object node, in tree order.
    void GetOrderedObjects(std::vector<TXBKoggetto*>& list) const;
    // One entry per object and chapter node, in tree order.
    void GetOutline(std::vector<OutlineEntry>& list) const;
    void MoveUp();
    void MoveDown();
    // The selected chapter's caption (Windows-1252), else empty.
    std::string SelectedChapter() const;
    // nullptr for chapters, the root, plain nodes and objects gone.
    TXBKoggetto* SelectedObject() const;
    // A chapter (caption in Windows-1252) or an object node under the
    // selected chapter or root, or beside the selected object node.
    void AddChapter(std::string_view caption, bool first);
    void AddObjectNode(std::int32_t ref, bool first);
    // Only the order changes, never the document's objects.
    void DeleteNode(const QModelIndex& node);
    virtual void ClearNodes();

    using QTreeView::edit;

    OrderTreeModel& Model() const { return *m_model; }
    QModelIndex SelectedNode() const;
    TXBKoggetto* NodeObject(const QModelIndex& node) const;
    // What dragging the selected node carries.
    QMimeData* NodeDragData() const;

signals:
    void OnAfterDel();
    void OnRenameItem();
    // Object references dragged from an object list were dropped on a node:
    // the form decides what they become.
    void ObjectsDropped(const std::vector<std::int32_t>& refs, const QModelIndex& target);

protected:
    // A caption edited in place: an object takes it as its name.
    virtual bool NodeEdited(OrderTreeItem& node, const QString& text);

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TXBKoggetto* LiveObject(std::int32_t ref) const;
    TXBKoggetto* OrderObject() const;
    TXBKoggetto* FindOrderObject() const;
    OrderTreeItem* NewNode(const QString& caption, OrderNodeData node) const;
    OrderTreeItem* SelectedItem() const;
    bool HasData(const OrderTreeItem* item) const;
    bool CanEdit(const QModelIndex& index);
    void SelectItem(QStandardItem* item);
    OrderTreeItem* AddUnderSelection(std::unique_ptr<OrderTreeItem> node, bool first);
    bool AcceptsDrag(const QMimeData* data) const;
    void MoveSelectionOnto(OrderTreeItem* target);
    void DocumentFreed();

    OrderTreeModel* m_model;
    LinkedDocument m_link;
    std::int32_t m_orderRef = -1;
    TOggettiHel m_objects = testoHtml;
    bool m_editable = false;
    bool m_readOnly = false;
    bool m_leftMouseSelect = true;
    DelEvent m_onDel;
    EditingEvent m_onEditing;
};

} // namespace kq
