#pragma once
// The examples and presentation viewer: a read-only hypertext window with a
// small player (play, pause, stop, back, start, speed). The writer shows its
// examples in it without the player, and the guided presentation modally
// with it. Links clicked in it are followed like a secondary window's, and
// links naming "DemoWindow" show their target in it.

#include "writer/dialogs/base/DialogBase.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class QAction;
class QSlider;
class QWidget;

namespace kq {

class SecondaryWindows;
class TOzToolBar97;
class TXBKFrame;
class TXBKframeSet;
class TXBKoggetto;
class TXBKset;

inline constexpr std::string_view kDemoWindowName = "DemoWindow";
// What a page target that cannot be opened shows.
inline constexpr std::string_view kDemoOpenError = "u3demo";
inline constexpr int kDemoSpeedMin = 250;
inline constexpr int kDemoSpeedMax = 4000;
inline constexpr int kDemoSpeedStart = 3000;
// The slide unit is this less the trackbar's position, in milliseconds.
inline constexpr int kDemoSpeedBase = 4250;

class TFdemo : public DialogBase {
    Q_OBJECT
public:
    // The viewer follows its links through the main window's secondary
    // windows, which also find it by name.
    TFdemo(SecondaryWindows& windows, DialogServices& services, QWidget* parent = nullptr);
    ~TFdemo() override;

    TXBKframeSet& Preview() const { return *m_preview; }
    TXBKset& XBKset1() const { return *m_own; }
    const std::string& WindowName() const { return m_name; }
    QWidget* Panel1() const { return m_panel1; }
    TOzToolBar97* ToolbarFile() const { return m_toolbarFile; }
    QSlider* TrackBar1() const { return m_trackBar; }

    // Preview for "DemoWindow" (case-sensitive), else the frame of that
    // name in Preview, else nullptr.
    QObject* FindTarget(const std::string& name);
    // Shows target in frame (nullptr: the viewer itself); always true.
    bool ShowLinkTarget(TXBKFrame* frame, TXBKoggetto* target, std::int32_t anchor, int nested);
    // Loads file into XBKset1 unless Preview shows it already. Throws when it cannot be read.
    void OpenDocument(const std::filesystem::path& file);
    void OpenQuilLink(const std::string& address);
    // The window's link handler (the preview's OnDoLink).
    void PreviewDoLink(QObject* source, TXBKoggetto* obj);

    // --- the player
    void BplayClick();
    void BpauseClick(bool down);
    void BStopClick();
    void BbackClick();
    void BinizioClick();
    void TrackBar1Change(int position);

public:
    class Links;

protected:
    // Closing (hiding) empties the viewer.
    void FormClose() override;

private:
    void createControls();
    // The document that holds target is the one Preview shows.
    TXBKoggetto* showDocumentOf(TXBKoggetto& target);
    void showOrRaise();
    void detachPreview();
    void playerAction();

    SecondaryWindows& m_windows;
    std::unique_ptr<TXBKset> m_own;
    TXBKframeSet* m_preview = nullptr;
    QWidget* m_panel1 = nullptr;
    TOzToolBar97* m_toolbarFile = nullptr;
    QAction* m_play = nullptr;
    QAction* m_pause = nullptr;
    QAction* m_stop = nullptr;
    QAction* m_back = nullptr;
    QAction* m_start = nullptr;
    QSlider* m_trackBar = nullptr;
    std::string m_name;
    bool m_navigating = false;
    std::unique_ptr<Links> m_links;
};

} // namespace kq
