#pragma once
// An ordered list of chosen pages: one column "Nome", several items
// selectable, each item a page's title with the page's reference as its
// data. A page is never listed twice; Delete without modifier keys removes
// the selected items.

#include <QTreeWidget>

#include <cstdint>
#include <vector>

namespace kq {

class TXBKoggetto;

class PageChoiceList : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kNameWidth = 300;

    explicit PageChoiceList(QWidget* parent = nullptr);

    // Appends the page with the icon its list shows; false when it is
    // already listed.
    bool AddPage(const TXBKoggetto& page, const QIcon& icon = {});
    bool Contains(std::int32_t ref) const;
    // The selected item exchanges caption and data with its neighbour above
    // (delta -1) or below (+1); the selection moves with it. Nothing at the ends.
    void MoveSelected(int delta);
    // Removes every selected item; nothing without a selection.
    void DeleteSelected();
    // The references in list order.
    std::vector<std::int32_t> Refs() const;
    static std::int32_t ItemRef(const QTreeWidgetItem& item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kq
