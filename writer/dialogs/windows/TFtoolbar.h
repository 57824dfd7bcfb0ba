#pragma once
// "Toolbars": the main window's docked toolbars by their captions, each
// shown always, never or when the selection needs it. A change takes effect
// at once; OK and cancel only close the dialog.

#include "writer/dialogs/base/DialogBase.h"

#include <QPointer>

#include <vector>

class QListWidget;
class QMainWindow;
class QPushButton;

namespace kq {

class RadioGroup;
class TOzToolBar97;

class TFtoolbar final : public DialogBase {
    Q_OBJECT
public:
    TFtoolbar(DialogServices& services, QMainWindow& mainWindow, QWidget* parent = nullptr);

    QListWidget* ListaTool = nullptr;
    RadioGroup* RGsel = nullptr;
    RadioGroup* RGglob = nullptr;
    QPushButton* BApplicaGlob = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BAnnulla = nullptr;

    // The listed toolbars: top, bottom, left and right docks, each in its order.
    std::vector<TOzToolBar97*> ListedToolbars() const;

    void ListaToolClick();
    void RGselClick();
    void BApplicaGlobClick();

protected:
    void FormShow() override;

private:
    TOzToolBar97* selected() const;

    QMainWindow& m_mainWindow;
    std::vector<QPointer<TOzToolBar97>> m_toolbars;
};

// The window's docked toolbars: top, bottom, left and right docks, each in
// its order (rows first, then along the row).
std::vector<TOzToolBar97*> DockedToolbars(const QMainWindow& window);

} // namespace kq
