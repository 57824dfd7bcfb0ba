#pragma once
// A read-only viewer window that shows a special link's target outside the
// main window: a named separate window, a new window, a pop-up or the window
// of a frame-or-window link. It has its own frame set and document (for
// pages of other hypertexts), a history of visited pages, a small toolbar and
// menu, and follows the links clicked in it. The main window's
// SecondaryWindows creates, finds and frees these windows.

#include "model/WindowData.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QRect;
class QToolBar;

namespace kq {

class SecondaryWindows;
class TXBKFrame;
class TXBKframeSet;
class TXBKoggetto;
class TXBKset;
struct LinkClick;

// Window kinds.
enum class SeparateKind : std::uint8_t { Plain = 0, Separate = 1, Popup = 2, Keep = 3 };

inline constexpr std::string_view kCannotOpenInWindow = "Chiudere le altre finestre attive e riprovare!";
inline constexpr std::string_view kWindowCaptionPart = "; Finestra:";

// Where a pop-up of that size goes for a click at click (screen
// coordinates) on a screen whose available area is screen.
QPoint PopupPlace(QPoint click, QSize size, const QRect& screen, int* height = nullptr);

class TFseparato : public QMainWindow {
    Q_OBJECT
public:
    explicit TFseparato(SecondaryWindows& windows, QWidget* parent = nullptr);
    ~TFseparato() override;

    TXBKframeSet& Preview() const { return *m_preview; }
    TXBKset& XBKset1() const { return *m_own; }
    const std::string& WindowName() const { return m_name; }
    SeparateKind Kind() const { return m_kind; }
    const TWindowData& WindowData() const { return m_data; }
    bool Closing() const { return m_closing; }
    QWidget* Panel1() const { return m_panel1; }
    QComboBox* HistoryCombo() const { return m_historyCombo; }
    QToolBar* ToolbarFile() const { return m_toolbarFile; }
    QToolBar* ToolbarHistory() const { return m_toolbarHistory; }
    QAction* BPrecedente() const { return m_back; }
    QAction* Bseguente() const { return m_forward; }

    void ApplyWindowData(const std::vector<std::uint8_t>* record, const std::string& name);
    // This window (a separate window or pop-up of that name), a frame of that
    // name in its preview, or none.
    QObject* FindTarget(const std::string& name);
    bool ShowLinkTarget(TXBKFrame* frame, TXBKoggetto* target, std::int32_t anchor, SeparateKind kind,
                        int nested);
    // Places the window at a click on a text box (screen coordinates).
    void PlaceNearObject(QPoint click);
    void OpenDocument(const std::filesystem::path& file);
    void OpenQuilLink(const std::string& address);
    void MainDocumentBeforeNew();
    void MainDocumentAfterNew();
    // Closes the window after the current event.
    void PostClose();
    void GoToHistoryItem(int index);

    // The window's link handler (the preview's OnDoLink).
    void PreviewDoLink(QObject* source, TXBKoggetto* obj);

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    // A click in a pop-up's preview closes the pop-up.
    bool eventFilter(QObject* watched, QEvent* e) override;

public:
    class Links;

private:

    void createControls();
    void createMenu();
    void PreviewPageChanged();
    void FormClose();
    void detachPreview();
    void showOrRaise();
    void watchClicks();
    void stopWatchingClicks();
    void takeDockPicture();
    TXBKset& mainDocument() const;
    QSize mainWindowSize() const;

    SecondaryWindows& m_windows;
    TXBKframeSet* m_preview = nullptr;
    std::unique_ptr<TXBKset> m_own;
    QWidget* m_panel1 = nullptr;
    QToolBar* m_toolbarFile = nullptr;
    QToolBar* m_toolbarHistory = nullptr;
    QPixmap m_dockPicture;
    QComboBox* m_historyCombo = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    std::string m_name;
    SeparateKind m_kind = SeparateKind::Plain;
    TWindowData m_data;
    bool m_closing = false;
    bool m_recording = true;
    bool m_navigating = false;
    std::filesystem::path m_rememberedFile;
    int m_rememberedPage = -1;
    bool m_waitingForMain = false;
    bool m_watchingClicks = false;
    std::unique_ptr<Links> m_links;
};

} // namespace kq
