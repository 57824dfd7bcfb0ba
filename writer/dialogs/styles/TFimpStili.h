#pragma once
// The style import: the user browses for another e-book, which the dialog
// opens in a private document of its own; its paragraph styles are listed
// with check boxes, and OK copies the checked ones the open document does
// not have yet. Made for one use by the style editor.

#include "writer/dialogs/base/DialogBase.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace kq {

class FileBrowser;
class TXBKListView;
class TXBKset;
class TXBKstyleView;

class TFimpStili : public DialogBase {
    Q_OBJECT
public:
    // document: where the styles go.
    TFimpStili(DialogServices& services, TXBKset& document, QWidget* parent = nullptr);
    ~TFimpStili() override;

    // The browser's private document holds the chosen file.
    TXBKset& XBKsetAI() const;

    QTabWidget* PageControl1;
    FileBrowser* Browser;
    QWidget* PanelStiliAI;
    TXBKListView* XBKListViewAI;
    QToolButton* BiconAI;
    QToolButton* BListAI;
    QToolButton* BreportAI;
    QToolButton* Btutti;
    TXBKstyleView* XBKstyleView1;
    QPushButton* BOk;
    QPushButton* BAnnulla;

    // After a click or key in either list, a search, a folder change.
    void Refresh();
    void BtuttiClick();
    // The number of styles OK added.
    int Imported() const { return m_imported; }

protected:
    void FormShow() override;
    void FormClose() override;
    bool OkChecks() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ImportChecked();
    void ShowNewStyle();

    TXBKset& m_document;
    int m_imported = 0;
};

} // namespace kq
