#pragma once
// The base of every writer dialog.
//
// A dialog derives from DialogBase, names its form class ("TFimpStili"; the
// object name becomes "FimpStili"), builds its components with the fixed
// names its localisation table addresses ("BOk", "BAnnulla", "Edit1"...),
// and ends its constructor with FormCreate(kTable): the table (a UTF-8
// literal, "*_*bok_caption\r\n &Ok\r\n"...) is applied, then the placement
// of the form class (FormPlacement.h) takes effect: its minimum size at
// once, the stored window at the first show, the store at every close.
//
// Results: 1 (kResultOk) for OK, 2 (kResultCancel) for cancel. SetOkButton
// makes a button the default one: it runs OkChecks() and closes with 1.
// SetCancelButton marks the cancel button: it and Esc close with 2.
// Data goes in and out through public fields, written before the dialog is
// shown and read after it closed with 1.
//
// Life cycles: a dialog made for one use is made as a child of the main
// window, shown with exec() and freed on every path (RunPerUseDialog in
// writer/DialogCommand.h); a cached one is fetched through the main
// window's DialogCache (DialogCache.h) and never freed by its user. What a
// cached dialog must not keep between uses it resets in FormShow or
// FormClose. Modeless windows are shown with show().
//
// Handlers: every handler a dialog connects runs through Guarded() (or
// ConnectGuarded), so an error is shown once through the services' message
// boxes and never crosses Qt's event loop; the dialog stays open.
//
// Everything the dialog asks of the user goes through Services().

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;
class QPushButton;

namespace kq {

class DialogServices;
class TXBKListView;
struct FormPlacementRow;

class DialogBase : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    // formClass is the form's class name as the placement table and the
    // dialog cache know it.
    DialogBase(std::string_view formClass, DialogServices& services, QWidget* parent = nullptr);
    ~DialogBase() override;

    const std::string& FormClass() const { return m_formClass; }
    DialogServices& Services() const { return m_services; }
    // True while exec() runs for this dialog: the cache never frees it then.
    bool ModalLoopRunning() const { return m_modalDepth > 0; }

    int exec() override;
    // Refused while a caption is being edited in place: the edits end
    // without renaming and the dialog stays; the next request closes it.
    void done(int result) override;
    // Esc and the window's close button press the cancel button.
    void reject() override;
    void setVisible(bool visible) override;

    // Runs a handler at the event loop's edge: an error is shown once with
    // the message boxes. False when it failed.
    bool Guarded(const std::function<void()>& handler) noexcept;
    template <class Sender, class Signal>
    void ConnectGuarded(Sender* sender, Signal signal, std::function<void()> handler)
    {
        connect(sender, signal, this, [this, handler = std::move(handler)] { Guarded(handler); });
    }

protected:
    // Localises the form with its table, then applies its placement.
    void FormCreate(std::string_view utf8Table);
    void SetOkButton(QPushButton* ok);
    void SetCancelButton(QPushButton* cancel);
    // The dialog's own checks before OK closes it with 1; false keeps it open.
    virtual bool OkChecks() { return true; }
    // Each time the dialog shows and closes (hides).
    virtual void FormShow() {}
    virtual void FormClose() {}

    // Enter in the edit, or OK while it has the focus, runs search and
    // never closes the dialog; OK's own key (Alt+O) is a press of OK.
    void RegisterSearchEdit(QLineEdit* edit, std::function<void()> search);
    // Lists whose captions are edited in place (a file list gives its own pair).
    void RegisterCaptionEdit(TXBKListView* list);
    void RegisterCaptionEdit(std::function<bool()> editing, std::function<void()> cancel);
    // Repaints a preview when the program comes to the front, on screens of
    // 256 colours or fewer only (their pictures realise the palette again).
    void RegisterPreview(std::function<void()> repaint);

    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SearchEdit {
        QPointer<QLineEdit> edit;
        std::function<void()> search;
    };
    struct CaptionEdit {
        std::function<bool()> editing;
        std::function<void()> cancel;
    };
    void OkClick();
    bool CloseRefused();
    const SearchEdit* FocusedSearchEdit() const;
    void ApplicationActivated();

    std::string m_formClass;
    DialogServices& m_services;
    const FormPlacementRow* m_placement = nullptr;
    QPointer<QPushButton> m_ok;
    QPointer<QPushButton> m_cancel;
    std::vector<SearchEdit> m_searchEdits;
    std::vector<CaptionEdit> m_captionEdits;
    std::vector<std::function<void()>> m_previews;
    int m_modalDepth = 0;
    bool m_placed = false;
    bool m_shown = false;
};

} // namespace kq
