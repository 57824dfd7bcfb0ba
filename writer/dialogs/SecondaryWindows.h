#pragma once
// The secondary viewer windows of a main window: found by name (without
// regard to case; "<<<new" and "<<<pop" never match), created when needed,
// closed by name, told when the main document changes, and freed when they
// announce that they have closed.


#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace kq {

class DialogServices;
class Launcher;
class MessageBoxes;
class TFdemo;
class TFseparato;
class TXBKCustomFrameSet;
class TXBKoggetto;
class TXBKset;
struct LinkClick;

// Posted by a window that has closed; WParam is that window.
inline constexpr int kMsgFreeWindow = 0xAE66;

// What the windows ask of the main window that owns them.
class SecondaryWindowHost {
public:
    virtual ~SecondaryWindowHost() = default;
    virtual TXBKset& MainDocument() = 0;
    // Its size is a new window's; nullptr when there is none yet.
    virtual QWidget* MainWindow() = 0;
    // The main window's editor, whose browse mode the windows take.
    virtual TXBKCustomFrameSet* MainEditor() = 0;
    // A link clicked in a pop-up, followed by the main window.
    virtual void FollowLink(TXBKoggetto* obj, const LinkClick& click) = 0;
    virtual void RunProgramLink(const std::string& address, TXBKoggetto* link) = 0;
    virtual void OpenFileLink(TXBKoggetto* /*link*/) {}
    virtual void KeywordSearch() {}
    virtual void ShowAbout(QWidget* /*over*/) {}
    // The main window's printer and margin settings.
    virtual void PrinterSetup() {}
    virtual void MarginsSetup() {}
    virtual Launcher& LinkLauncher() = 0;
    // The main window's dialog services, which also tell the program the
    // windows belong to.
    virtual DialogServices& HostDialogs() = 0;
};

class SecondaryWindows : public QObject {
    Q_OBJECT
public:
    explicit SecondaryWindows(SecondaryWindowHost& host, QObject* parent = nullptr);
    // Windows still open go with their main window.
    ~SecondaryWindows() override;

    SecondaryWindowHost& Host() const { return m_host; }
    // The first window of that name, or a new one.
    TFseparato* FindOrCreateWindow(const std::string& name);
    TFseparato* CreateWindow();
    // The target in the main editor's frame of that name, else in the first
    // window or frame of that name, else in a new separate window of that name.
    void ShowInNamedWindow(const std::string& name, TXBKoggetto* target, std::int32_t anchor, int nested);
    // The target in the separate window the link names, placed and sized by
    // the link's window record; in a new window of its own.
    void ShowInSeparateWindow(TXBKoggetto* target, const TXBKoggetto& link, const std::string& name,
                              std::int32_t anchor, int nested);
    void ShowInNewWindow(TXBKoggetto* target, std::int32_t anchor, int nested);
    void CloseNamedWindow(const std::string& name);
    // Every window still open, as when the program ends.
    void CloseAll();
    void MainDocumentBeforeNew();
    void MainDocumentAfterNew();
    // The windows not yet freed, in the order they were made.
    std::vector<TFseparato*> Windows() const;
    // The examples and presentation viewer, whose frames ShowInNamedWindow
    // also finds (after the windows); it registers itself when made.
    void SetDemoViewer(TFdemo* viewer);
    TFdemo* DemoViewer() const;

protected:
    bool event(QEvent* e) override;

private:
    void MsgFreeWindow(QObject* window);

    SecondaryWindowHost& m_host;
    std::vector<QPointer<TFseparato>> m_windows;
    QPointer<TFdemo> m_demo;
};

} // namespace kq
