#pragma once
// The page list with a preview that many dialogs share: the main document's
// pages, a search edit, a read-only preview of the chosen page, and buttons
// for the back, cover, summary and editor pages and the list's view style.
// The dialog embeds it and hands its search edit to RegisterSearchEdit.

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;
class QPushButton;

namespace kq {

class TInsiemeCornici;
class TXBKListView;
class TXBKset;

class PageBrowser : public QWidget {
    Q_OBJECT

public:
    explicit PageBrowser(QWidget* parent = nullptr);
    ~PageBrowser() override;

    // The document whose pages are listed and previewed, and the main editor
    // whose page the editor-page button shows (may be null).
    void SetDocument(TXBKset* document, TInsiemeCornici* editor);
    // Fills the list again (the dialog's FormShow).
    void Refill();
    // The next page whose title holds the edit's text, then shown as if clicked.
    void Search();
    // Shows the selected page in the preview.
    void ShowSelected();
    // Shows page n and selects it in the list; nothing for a page not there.
    void ShowPage(int n);
    // Shows page n in the preview; the focus stays with the control that had it.
    void ShowInPreview(int n);
    // The selected page's index, -1 without one.
    int SelectedPage() const;
    // Asked before a click or key in the list shows a page; false leaves the
    // preview as it is.
    void SetPreviewGate(std::function<bool()> gate) { m_previewGate = std::move(gate); }

    TXBKListView* XBKListViewPag;
    QLineEdit* Edit1;
    QPushButton* BCerca;
    TInsiemeCornici* Preview;
    // Holds the back, cover, summary and editor-page buttons.
    QWidget* PreviewBar;
    // The column of the search row and the list (a vertical box), beside
    // the preview: a form may add its own rows to it.
    QWidget* ListPanel;
    QToolButton* SBindietro;
    QToolButton* SBcopertina;
    QToolButton* SBsommario;
    QToolButton* SBeditor;
    QToolButton* SBgrandi;
    QToolButton* SBpiccole;
    QToolButton* SBlista;

signals:
    // A page was shown in the preview by the user's choice.
    void PageChosen(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectPageInList(int n);
    // A page the preview shows already (a button or a followed link): selected
    // in the list and told as chosen.
    void ChoosePageShown(int n);

    TXBKset* m_document = nullptr;
    QPointer<TInsiemeCornici> m_editor;
    bool m_selecting = false;
    std::function<bool()> m_previewGate;
};

} // namespace kq
