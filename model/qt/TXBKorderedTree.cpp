/*
 * Shows a document's chapters and objects as an editable tree and keeps their order as text inside
 * an order object of that document. Reload finds this object, remembers its reference and builds
 * the nodes from the stored text, or from the live objects when it holds none; StoreOrder writes
 * the nodes back. Moving, adding, dropping and deleting change the nodes alone, so StoreOrder must
 * follow for such a change to last. Nodes hold references, not object pointers, and these are
 * resolved anew at each use. Adding and storing do nothing until Reload or ResetOrder has found
 * the order object.
 */
#include "model/qt/TXBKorderedTree.h"

#include "model/OrderText.h"
#include "model/TXBKset.h"
#include "model/qt/ObjectRefsMime.h"
#include "model/qt/UpdatesFrozen.h"
#include "model/qt/uMsgDirIcons.h"
#include "model/uMsgDirBoxes.h"

#include "platform/Cp1252.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <memory>
#include <utility>

namespace kq {

namespace {

// The drag of a node inside a tree; the data names the tree it came from.
const QString kOrderNodeMimeType = QStringLiteral("application/x-kq-order-node");

// Document text is code page 1252 while Qt holds UTF-16, so captions and names go through this on
// the way in and through treeDocumentText on the way out.
QString screenTextTXBKorderedTree(std::string_view text) { return QString::fromStdU16String(cp1252ToUtf16(text)); }
std::string treeDocumentText(const QString& text) { return utf16ToCp1252(text.toStdU16String()); }

QIcon treeExtIcon(std::string_view extension) { return ExtIconByIndex(GetExtIconIndex(extension)); }

QIcon objectIcon(TOggettiHel kind) { return treeExtIcon(kind == custom ? ".ini" : ".txt"); }

// Visits the nodes in pre-order with their level until visit answers false.
// A loop rather than recursion: a tree has no depth limit of its own.
template <typename Visit>
void preOrder(const QStandardItemModel& model, Visit visit)
{
    std::vector<std::pair<QStandardItem*, int>> stack;
    const QStandardItem* top = model.invisibleRootItem();
    // Rows are pushed last to first because the stack hands back the newest entry: with rows A and
    // B, B is pushed before A, so A and its whole subtree come out before B.
    for (int row = top->rowCount() - 1; row >= 0; --row)
        stack.emplace_back(top->child(row), 0);
    while (!stack.empty()) {
        // Copied, not bound by reference, since pop_back destroys the entry while item and level
        // are still needed.
        const auto [item, level] = stack.back();
        stack.pop_back();
        if (!visit(*item, level))
            return;
        // Children are read after the visit, so a visitor must leave the item it was given alive.
        for (int row = item->rowCount() - 1; row >= 0; --row)
            stack.emplace_back(item->child(row), level + 1);
    }
}

OrderTreeItem* asNode(QStandardItem* item)
{
    // The type check makes the static_cast valid; plain items, such as the model's invisible root,
    // and null both give nullptr.
    return item && item->type() == OrderTreeItem::kType ? static_cast<OrderTreeItem*>(item) : nullptr;
}

int depthOf(const QStandardItem* item)
{
    // A top node has no parent() in Qt, as the invisible root is not reported, so it gets depth 0,
    // the same number preOrder gives as its level.
    int depth = 0;
    for (const QStandardItem* up = item->parent(); up; up = up->parent())
        ++depth;
    return depth;
}

// Levels a subtree spans below its top node.
int heightOf(const QStandardItem* item)
{
    // A node without children gives 0, a chapter holding only pages gives 1. Added to the depth of
    // the top node this is the level of the deepest one.
    int height = 0;
    std::vector<std::pair<const QStandardItem*, int>> stack{{item, 0}};
    while (!stack.empty()) {
        const auto [node, level] = stack.back();
        stack.pop_back();
        height = std::max(height, level);
        for (int row = 0; row < node->rowCount(); ++row)
            stack.emplace_back(node->child(row), level + 1);
    }
    return height;
}

bool isInside(const QStandardItem* item, const QStandardItem* ancestor)
{
    // The walk starts at the item itself, so an item counts as inside itself.
    for (const QStandardItem* up = item; up; up = up->parent())
        if (up == ancestor)
            return true;
    return false;
}

QStandardItem* parentOrTop(QStandardItem* item, QStandardItemModel& model)
{
    // Rows can be taken and inserted only through a parent item, and for top nodes that is the
    // invisible root.
    return item->parent() ? item->parent() : model.invisibleRootItem();
}

} // namespace

TXBKorderedTree::TXBKorderedTree(QWidget* parent)
    : QTreeView(parent), m_model(new OrderTreeModel(this)), m_link([this] { DocumentFreed(); })
{
    // The model is a child of the view and is deleted with it.
    setModel(m_model);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Routes in-place edits of the model through NodeEdited, so that the object behind a node is
    // renamed and not just its caption.
    m_model->SetNodeEdited([this](OrderTreeItem& node, const QString& text) { return NodeEdited(node, text); });
    // Object nodes never open.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (const OrderTreeItem* node = m_model->Node(index); node && node->IsObject())
            collapse(index);
    });
}

TXBKorderedTree::~TXBKorderedTree() = default;

void TXBKorderedTree::SetLinkedXBKset(TXBKset* set)
{
    // Setting the same document again keeps the nodes and the remembered order.
    if (set == m_link.get())
        return;
    // The nodes' references mean something only in the old document, so they go before the link
    // changes. The new document's order appears at the next Reload.
    ClearNodes();
    m_link.Set(set);
    m_orderRef = kNoRef;
}

void TXBKorderedTree::DocumentFreed()
{
    // Forgetting the order object first makes StoreOrder do nothing from here on, so the emptied
    // tree cannot be written as an order.
    m_orderRef = kNoRef;
    ClearNodes();
}

void TXBKorderedTree::ClearNodes() { m_model->removeRows(0, m_model->rowCount()); }

TXBKoggetto* TXBKorderedTree::LiveObject(std::int32_t ref) const
{
    const TXBKset* set = m_link.get();
    // Negative references are turned away before the lookup, and an object marked free counts as
    // gone. Callers must expect nullptr at each call, even for a reference that resolved earlier.
    if (!set || ref < 0)
        return nullptr;
    TXBKoggetto* object = set->ObjectByRef(ref);
    return object && !object->IsFree() ? object : nullptr;
}

// Goes by the reference remembered from the last Reload or ResetOrder, whereas FindOrderObject
// asks the document afresh.
TXBKoggetto* TXBKorderedTree::OrderObject() const { return m_orderRef == kNoRef ? nullptr : LiveObject(m_orderRef); }

TXBKoggetto* TXBKorderedTree::FindOrderObject() const
{
    TXBKset* set = m_link.get();
    if (!set)
        return nullptr;
    // Components have an order object of their own; every other kind uses the one for pages.
    return m_objects == custom ? set->GetCustomOrderObject() : set->GetPageOrderObject();
}

OrderTreeItem* TXBKorderedTree::NewNode(const QString& caption, OrderNodeData node) const
{
    // The caller owns the new node until it is put into the model. Plain nodes get no icon here.
    auto* item = new OrderTreeItem(caption, node);
    if (std::holds_alternative<DocumentRootNode>(node))
        item->setIcon(treeExtIcon(".xbk"));
    else if (std::holds_alternative<TXBKchapter>(node))
        item->setIcon(treeExtIcon(".hlp"));
    else if (std::holds_alternative<ObjectNode>(node))
        item->setIcon(objectIcon(m_objects));
    return item;
}

void TXBKorderedTree::Reload()
{
    TXBKoggetto* order = FindOrderObject();
    // Without an order object the nodes shown so far stay as they are.
    if (!order)
        return;
    // Must be set before the nodes are built, because StoreOrder below finds its object through
    // it.
    m_orderRef = order->GetRef();
    ClearNodes();
    if (order->HasMainContent()) {
        LoadNodes(order->ReadMainContent());
        return;
    }
    // The link cannot be null here, since FindOrderObject has just returned an object from it.
    TXBKset& set = *m_link.get();
    {
        const UpdatesFrozen frozen(this);
        // The default order is one root named after the file, with every live object of the kind
        // directly beneath it.
        OrderTreeItem* root = NewNode(QString::fromStdU16String(set.XBKFileName().filename().u16string()), DocumentRootNode{});
        m_model->appendRow(root);
        set.ForEachLive(m_objects, [&](TXBKoggetto& object) {
            root->appendRow(NewNode(screenTextTXBKorderedTree(object.GetName()), ObjectNode{object.GetRef()}));
        });
    }
    // Gives the order object the default order as its content.
    StoreOrder();
}

void TXBKorderedTree::ResetOrder()
{
    TXBKoggetto* order = FindOrderObject();
    if (!order)
        return;
    m_orderRef = order->GetRef();
    // Only the stored text goes; the nodes stay until the next Reload, which then builds the
    // default order. A StoreOrder in between would put the shown nodes back.
    order->DropMainContent();
}

void TXBKorderedTree::StoreOrder()
{
    TXBKoggetto* order = OrderObject();
    if (!order)
        return;
    // SaveNodes adds nothing for an empty tree, so the object then gets empty content.
    std::vector<std::uint8_t> bytes;
    SaveNodes(bytes);
    order->SetMainContent(std::move(bytes));
}

void TXBKorderedTree::SaveNodes(std::vector<std::uint8_t>& out) const
{
    if (!OrderObject() || m_model->rowCount() == 0)
        return;
    std::vector<OrderLine> lines;
    preOrder(*m_model, [&](QStandardItem& item, int level) {
        const OrderTreeItem* node = asNode(&item);
        // An object's line carries its reference as the code and a fixed caption, because
        // LoadNodes takes the name from the object itself. The other nodes have no such source and
        // store their own text.
        if (node && node->IsObject())
            lines.push_back({level, node->Ref(), kOrderObjectCaption});
        else
            lines.push_back({level,
                             !node ? kOrderPlainCode
                             : node->IsRoot() ? kOrderRootCode
                             : node->IsChapter() ? kOrderChapterCode
                                                 : kOrderPlainCode,
                             treeDocumentText(item.text())});
        return true;
    });
    WriteOrderText(lines, out);
}

void TXBKorderedTree::LoadNodes(std::span<const std::uint8_t> bytes)
{
    ClearNodes();
    const OrderTextRead read = ReadOrderText(bytes);
    {
        const UpdatesFrozen frozen(this);
        // The last node placed at each level: the next node's parent is the
        // last one a level above it.
        std::vector<QStandardItem*> lastAt;
        for (const OrderLine& line : read.lines) {
            OrderTreeItem* item = nullptr;
            switch (line.code) {
            case kOrderChapterCode: item = NewNode(screenTextTXBKorderedTree(line.caption), TXBKchapter{}); break;
            case kOrderRootCode: item = NewNode(screenTextTXBKorderedTree(line.caption), DocumentRootNode{}); break;
            case kOrderPlainCode: item = NewNode(screenTextTXBKorderedTree(line.caption), PlainNode{}); break;
            default:
                // The top eight bits of a reference are the object's kind: 0x02000005 gives 2. The
                // unsigned cast keeps a negative code from filling the shift with sign bits.
                // References of another kind become plain nodes without an icon.
                if ((std::uint32_t(line.code) >> 24) == m_objects) {
                    // A reference whose object is gone keeps its caption and no data.
                    if (TXBKoggetto* object = LiveObject(line.code))
                        item = NewNode(screenTextTXBKorderedTree(object->GetName()), ObjectNode{line.code});
                    else
                        (item = NewNode(screenTextTXBKorderedTree(line.caption), PlainNode{}))->setIcon(objectIcon(m_objects));
                } else {
                    item = NewNode(screenTextTXBKorderedTree(line.caption), PlainNode{});
                }
                break;
            }
            // For levels 0, 1, 1, 0 with nodes A, B, C, D, lastAt goes [A], [A, B], [A, C], [D],
            // so B and C land under A, and D at the top. This relies on no line being more than
            // one level deeper than the line before it.
            QStandardItem* parent = line.level == 0 ? m_model->invisibleRootItem() : lastAt[std::size_t(line.level - 1)];
            parent->appendRow(item);
            // Drops the entries at this level and below, so a later line cannot be hung under a
            // branch that has ended.
            lastAt.resize(std::size_t(line.level));
            lastAt.push_back(item);
        }
    }
    // Damaged text is told once for each kind of damage, not once a line.
    TXBKset* set = LinkedXBKset();
    if (set && read.decodeErrors > 0)
        set->Messages().ShowError("error decoding nodes");
    if (set && read.levelErrors > 0)
        set->Messages().ShowError("error loading nodes");
}

QModelIndex TXBKorderedTree::SelectedNode() const
{
    // Selection is single, so the first index is the only one.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.front();
}

OrderTreeItem* TXBKorderedTree::SelectedItem() const { return m_model->Node(SelectedNode()); }

TXBKoggetto* TXBKorderedTree::NodeObject(const QModelIndex& node) const
{
    const OrderTreeItem* item = m_model->Node(node);
    return item && item->IsObject() ? LiveObject(item->Ref()) : nullptr;
}

bool TXBKorderedTree::HasData(const OrderTreeItem* item) const
{
    if (!item)
        return false;
    // False for plain nodes and for objects that are gone, which therefore can be neither a drop
    // target nor a place to add under.
    return item->IsRoot() || item->IsChapter() || (item->IsObject() && LiveObject(item->Ref()));
}

void TXBKorderedTree::SelectItem(QStandardItem* item)
{
    // The item must already be in the model, otherwise its index is invalid.
    const QModelIndex index = item->index();
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

TXBKoggetto* TXBKorderedTree::SelectByRef(std::int32_t ref)
{
    TXBKoggetto* found = nullptr;
    preOrder(*m_model, [&](QStandardItem& item, int) {
        const OrderTreeItem* node = asNode(&item);
        // The search goes on past nodes that do not match and ends at the first that does, so of
        // two nodes with the same reference the upper one is selected. Without a match the
        // selection stays as it was.
        if (!node || !node->IsObject() || node->Ref() != ref || !LiveObject(ref))
            return true;
        found = LiveObject(ref);
        SelectItem(&item);
        return false;
    });
    return found;
}

void TXBKorderedTree::GetOrderedObjects(std::vector<TXBKoggetto*>& list) const
{
    preOrder(*m_model, [&](QStandardItem& item, int) {
        // Appends without clearing the list, and an object with two nodes is listed twice.
        if (const OrderTreeItem* node = asNode(&item); node && node->IsObject())
            if (TXBKoggetto* object = LiveObject(node->Ref()))
                list.push_back(object);
        return true;
    });
}

void TXBKorderedTree::GetOutline(std::vector<OutlineEntry>& list) const
{
    preOrder(*m_model, [&](QStandardItem& item, int level) {
        const OrderTreeItem* node = asNode(&item);
        if (!node)
            return true;
        TXBKoggetto* object = node->IsObject() ? LiveObject(node->Ref()) : nullptr;
        // A chapter at level 1 captioned Intro gives "1.Intro" with a null object. The root is
        // left out but still counts as level 0, so entries directly under it start with 1.
        if (node->IsChapter() || object)
            list.push_back({std::to_string(level) + "." + treeDocumentText(item.text()), object});
        return true;
    });
}

std::string TXBKorderedTree::SelectedChapter() const
{
    const OrderTreeItem* node = SelectedItem();
    // An empty answer can mean no chapter is selected or one with an empty caption.
    return node && node->IsChapter() ? treeDocumentText(node->text()) : std::string();
}

TXBKoggetto* TXBKorderedTree::SelectedObject() const { return NodeObject(SelectedNode()); }

void TXBKorderedTree::MoveUp()
{
    OrderTreeItem* node = SelectedItem();
    // Nodes move among their siblings only; a top node or a first child stays put.
    if (!m_editable || !node || !node->parent() || node->row() == 0)
        return;
    QStandardItem* parent = node->parent();
    const int row = node->row();
    // takeRow detaches the row with its children without deleting them, so node stays valid.
    // Detaching drops its selection, hence the SelectItem after it.
    parent->insertRow(row - 1, parent->takeRow(row));
    SelectItem(node);
}

void TXBKorderedTree::MoveDown()
{
    OrderTreeItem* node = SelectedItem();
    if (!m_editable || !node || !node->parent() || node->row() == node->parent()->rowCount() - 1)
        return;
    QStandardItem* parent = node->parent();
    const int row = node->row();
    // Taking the row shifts the later ones up, so row + 1 lies just past the next sibling: moving
    // A in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    parent->insertRow(row + 1, parent->takeRow(row));
    SelectItem(node);
}

OrderTreeItem* TXBKorderedTree::AddUnderSelection(std::unique_ptr<OrderTreeItem> node, bool first)
{
    OrderTreeItem* selected = SelectedItem();
    if (!OrderObject() || !HasData(selected))
        return nullptr;
    // With an object selected the new node joins that object's parent, as its first or last child
    // and not beside the selection. An object whose parent is neither chapter nor root takes
    // nothing.
    OrderTreeItem* parent = selected->IsObject() ? asNode(selected->parent()) : selected;
    if (!parent || !(parent->IsChapter() || parent->IsRoot()))
        return nullptr;
    // Orders deeper than the text holds would not load again.
    if (depthOf(parent) + 1 > kMaxOrderLevel)
        return nullptr;
    // Ownership passes to the tree only after all checks, so a refused node is freed by the
    // unique_ptr.
    OrderTreeItem* added = node.release();
    if (first)
        parent->insertRow(0, added);
    else
        parent->appendRow(added);
    SelectItem(added);
    return added;
}

void TXBKorderedTree::AddChapter(std::string_view caption, bool first)
{
    if (OrderTreeItem* added = AddUnderSelection(std::unique_ptr<OrderTreeItem>(NewNode(screenTextTXBKorderedTree(caption), TXBKchapter{})), first))
        if (CanEdit(added->index()))
            QTreeView::edit(added->index(), QAbstractItemView::AllEditTriggers, nullptr);
}

void TXBKorderedTree::AddObjectNode(std::int32_t ref, bool first)
{
    // The object must be live, but it may already have a node in the tree; it then gets another.
    TXBKoggetto* object = LiveObject(ref);
    if (!object)
        return;
    AddUnderSelection(std::unique_ptr<OrderTreeItem>(NewNode(screenTextTXBKorderedTree(object->GetName()), ObjectNode{ref})), first);
}

void TXBKorderedTree::DeleteNode(const QModelIndex& index)
{
    const OrderTreeItem* node = m_model->Node(index);
    if (!m_editable || !node || node->IsRoot())
        return;
    try {
        // The handler may change the tree while it runs; a persistent index follows the row, or
        // turns invalid if the row is removed.
        const QPersistentModelIndex kept(index);
        // Components are deleted only if the handler sets del, so without a handler nothing
        // happens. Other nodes go without asking.
        if (m_objects == custom) {
            bool del = false;
            if (m_onDel)
                m_onDel(*this, index, del);
            if (!del || !kept.isValid())
                return;
        }
        // Takes the node's whole subtree along; the objects in the document are untouched.
        m_model->removeRow(kept.row(), kept.parent());
        emit OnAfterDel();
    } catch (...) {
        // Deleting changes only the order; a failing handler leaves it be.
    }
}

bool TXBKorderedTree::NodeEdited(OrderTreeItem& node, const QString& text)
{
    TXBKoggetto* object = node.IsObject() ? LiveObject(node.Ref()) : nullptr;
    // Nodes without a live object are left to the caller, which learns from false that nothing was
    // renamed.
    if (!object)
        return false;
    object->SetName(treeDocumentText(text));
    // Read back from the object so the node shows the name as the document holds it.
    node.setText(screenTextTXBKorderedTree(object->GetName()));
    emit OnRenameItem();
    return true;
}

bool TXBKorderedTree::CanEdit(const QModelIndex& index)
{
    const OrderTreeItem* node = m_model->Node(index);
    if (m_readOnly || !node)
        return false;
    bool allow = true;
    // The handler can only forbid: if it leaves allow set, the rules below still decide. A
    // read-only tree does not ask it.
    if (m_onEditing)
        m_onEditing(*this, index, allow);
    if (!allow)
        return false;
    if (node->IsChapter())
        return m_editable;
    if (node->IsRoot())
        return true;
    if (node->IsObject()) {
        // Pages are renamed where they are edited; components here.
        const TXBKoggetto* object = LiveObject(node->Ref());
        return object && object->Kind() == custom && m_editable;
    }
    return true;
}

bool TXBKorderedTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Qt also calls this with NoEditTriggers merely to pass an event to the delegate. No editor
    // opens then, so CanEdit and its handler are not bothered.
    if (trigger != QAbstractItemView::NoEditTriggers && !CanEdit(index))
        return false;
    return QTreeView::edit(index, trigger, event);
}

void TXBKorderedTree::keyPressEvent(QKeyEvent* event)
{
    // With a modifier held, or while a caption is being edited, Delete is left to the base class
    // and removes no node.
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        && state() != QAbstractItemView::EditingState) {
        DeleteNode(SelectedNode());
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TXBKorderedTree::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // The right button selects before the popup menu opens, or not at all.
    if (m_leftMouseSelect) {
        const QModelIndex index = indexAt(event->position().toPoint());
        // A press on the empty area keeps the selection.
        if (index.isValid())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    event->accept();
}

QMimeData* TXBKorderedTree::NodeDragData() const
{
    auto* data = new QMimeData;
    // The tree's address serves as a mere mark: dropEvent compares the number and does not turn it
    // back into a pointer.
    data->setData(kOrderNodeMimeType, QByteArray::number(quintptr(this)));
    return data;
}

void TXBKorderedTree::startDrag(Qt::DropActions)
{
    // The drop moves the node itself; nothing is removed after the drag.
    if (!m_editable || !SelectedItem())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(NodeDragData());
    // Runs until the drag ends, so a drop on this tree has already been handled by dropEvent when
    // it returns.
    drag->exec(Qt::MoveAction);
}

bool TXBKorderedTree::AcceptsDrag(const QMimeData* data) const
{
    return m_editable && !m_readOnly && data
        && (data->hasFormat(kOrderNodeMimeType) || data->hasFormat(kObjectRefsMimeType));
}

void TXBKorderedTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (AcceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TXBKorderedTree::dragMoveEvent(QDragMoveEvent* event)
{
    const OrderTreeItem* target = m_model->Node(indexAt(event->position().toPoint()));
    // Refuses the empty area and nodes without data, by the same tests dropEvent makes again.
    if (AcceptsDrag(event->mimeData()) && HasData(target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TXBKorderedTree::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const QModelIndex targetIndex = indexAt(event->position().toPoint());
    OrderTreeItem* target = m_model->Node(targetIndex);
    if (!AcceptsDrag(data) || !HasData(target)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    try {
        if (data->hasFormat(kOrderNodeMimeType)) {
            // A node dragged from another tree does not match and moves nothing.
            if (data->data(kOrderNodeMimeType) == QByteArray::number(quintptr(this)))
                MoveSelectionOnto(target);
        } else if (const std::vector<std::int32_t> refs = ObjectRefsFromMime(data); !refs.empty()) {
            // Only reports the drop; adding nodes for the references is up to whoever is
            // connected.
            emit ObjectsDropped(refs, targetIndex);
        }
    } catch (...) {
        // A drop changes only the order; a failing handler leaves it be.
    }
}

void TXBKorderedTree::MoveSelectionOnto(OrderTreeItem* target)
{
    OrderTreeItem* moved = SelectedItem();
    // A node dropped onto its own descendant would cut the branch off from the tree. All checks
    // come before takeRow, so a refused move changes nothing.
    if (!moved || moved->IsRoot() || moved == target || isInside(target, moved))
        return;
    const bool intoTarget = target->IsChapter() || target->IsRoot();
    // Chapters and the root take the node in, one level deeper; on an object it lands beside it. A
    // chapter of height 1 dropped on a chapter at depth 2 reaches level 2 + 1 + 1 = 4, which must
    // not exceed kMaxOrderLevel.
    const int depth = intoTarget ? depthOf(target) + 1 : depthOf(target);
    if (depth + heightOf(moved) > kMaxOrderLevel)
        return;
    // Taken out before target->row() is read, as the target may shift: dropping A on object C in
    // A, B, C leaves C at row 1, and inserting there gives B, A, C.
    QList<QStandardItem*> row = parentOrTop(moved, *m_model)->takeRow(moved->row());
    if (intoTarget)
        target->insertRow(0, row);
    else
        parentOrTop(target, *m_model)->insertRow(target->row(), row);
    SelectItem(moved);
}

} // namespace kq
