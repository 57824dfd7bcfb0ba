#pragma once
// "Finestre": the other open windows of the writer by their captions, to
// bring one to the front or close one or all of them. The main window, this
// dialog and hidden windows are never listed.

#include "writer/dialogs/base/DialogBase.h"

#include <QPointer>

#include <vector>

class QListWidget;
class QPushButton;

namespace kq {

class TFFinestre final : public DialogBase {
    Q_OBJECT
public:
    TFFinestre(DialogServices& services, QWidget* mainWindow, QWidget* parent = nullptr);

    QListWidget* ListBox1 = nullptr;
    QPushButton* Bchiudi = nullptr;
    QPushButton* BMostra = nullptr;
    QPushButton* BchiudiTutto = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BAnnulla = nullptr;

    // The listed windows in list order (a closed one reads as nullptr).
    std::vector<QWidget*> ListedWindows() const;

    void BMostraClick();
    void BchiudiClick();
    void BchiudiTuttoClick();

protected:
    void FormShow() override;

private:
    int selectedRow() const;
    void removeEntry(int row);

    QPointer<QWidget> m_mainWindow;
    std::vector<QPointer<QWidget>> m_windows;
};

} // namespace kq
