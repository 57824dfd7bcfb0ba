#pragma once
// The nodes of the ordered tree. A node is the document root, a chapter, an
// object (by reference, never by pointer) or a plain node without data.

#include "model/qt/TXBKchapter.h"

#include <QStandardItemModel>

#include <cstdint>
#include <functional>
#include <variant>

namespace kq {

struct PlainNode {
    bool operator==(const PlainNode&) const = default;
};
struct DocumentRootNode {
    bool operator==(const DocumentRootNode&) const = default;
};
struct ObjectNode {
    std::int32_t ref;
    bool operator==(const ObjectNode&) const = default;
};
using OrderNodeData = std::variant<PlainNode, DocumentRootNode, TXBKchapter, ObjectNode>;

class OrderTreeItem final : public QStandardItem {
public:
    static constexpr int kType = QStandardItem::UserType + 34;

    OrderTreeItem(const QString& caption, OrderNodeData node) : QStandardItem(caption), m_node(node) {}

    int type() const override { return kType; }
    const OrderNodeData& Node() const { return m_node; }
    bool IsRoot() const { return std::holds_alternative<DocumentRootNode>(m_node); }
    bool IsChapter() const { return std::holds_alternative<TXBKchapter>(m_node); }
    bool IsObject() const { return std::holds_alternative<ObjectNode>(m_node); }
    std::int32_t Ref() const { return IsObject() ? std::get<ObjectNode>(m_node).ref : -1; }

private:
    OrderNodeData m_node;
};

class OrderTreeModel final : public QStandardItemModel {
    Q_OBJECT

public:
    // A caption typed in place; true when the handler took it (the item's
    // text is then the handler's business).
    using NodeEditedHandler = std::function<bool(OrderTreeItem& item, const QString& text)>;

    explicit OrderTreeModel(QObject* parent = nullptr) : QStandardItemModel(parent) {}

    void SetNodeEdited(NodeEditedHandler handler) { m_nodeEdited = std::move(handler); }
    OrderTreeItem* Node(const QModelIndex& index) const;

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    NodeEditedHandler m_nodeEdited;
};

} // namespace kq
