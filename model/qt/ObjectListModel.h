#pragma once
// The items of an object list: caption, icon, sub-items and the object's
// reference (never a pointer, so an item stays valid when objects move).
// One model serves the report view and the icon and list views.

#include "model/ObjectRef.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kq {

struct ObjectListItem {
    std::string caption;               // Windows-1252, as the document keeps it
    std::vector<std::string> subItems; // size, file name, and for pages the index and its hex form
    QIcon icon;
    std::int32_t ref = kNoRef;
    bool checked = false; // shown only while the model has check boxes
};

class ObjectListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 5;
    // A caption typed in place: the view decides what the object is called.
    using CaptionEdited = std::function<void(int row, const QString& text)>;

    explicit ObjectListModel(QObject* parent = nullptr);

    void SetCaptionEdited(CaptionEdited handler) { m_captionEdited = std::move(handler); }
    // Each caption with a check box the user ticks.
    bool CheckBoxes() const { return m_checkBoxes; }
    void SetCheckBoxes(bool on);
    // Captions the user cannot edit in place.
    bool ReadOnlyCaptions() const { return m_readOnly; }
    void SetReadOnlyCaptions(bool on) { m_readOnly = on; }
    bool Checked(int row) const { return row >= 0 && row < Count() && m_items[std::size_t(row)].checked; }
    void SetChecked(int row, bool checked);

    int Count() const { return int(m_items.size()); }
    const ObjectListItem& Item(int row) const { return m_items[std::size_t(row)]; }
    // Row of the first item holding the reference, -1 when none.
    int RowOfRef(std::int32_t ref) const;

    void Clear();
    void Append(std::vector<ObjectListItem> items);
    void Remove(int row);
    void SetCaption(int row, std::string caption);
    // Stable sort; selections and the current item follow their items.
    void Sort(const std::function<bool(const ObjectListItem&, const ObjectListItem&)>& less);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    std::vector<ObjectListItem> m_items;
    CaptionEdited m_captionEdited;
    bool m_checkBoxes = false;
    bool m_readOnly = false;
};

} // namespace kq
