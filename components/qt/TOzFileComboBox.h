#pragma once
// The drop-down beside a file list view: the drives and the levels of the
// list's current folder, to jump to a drive or an upper level.

#include <QComboBox>
#include <QPointer>
#include <QStringList>

namespace kq {

class TOzFileListView;

class TOzFileComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TOzFileComboBox(QWidget* parent = nullptr);

    TOzFileListView* LinkedFileList() const { return m_list; }
    // Links both ways and fills the items.
    void SetLinkedFileList(TOzFileListView* list);

    // Rebuilds the items from the linked list's folder.
    void Fill();
    // What choosing the selected item does.
    void ItemChosen();
    // Items as "level:path", the current one with "T" in front.
    QStringList ItemCodes() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<TOzFileListView> m_list;
    bool m_filling = false;
};

} // namespace kq
