#pragma once
// The about box, also the splash the writer shows while it starts: logos,
// the version, and a credits scroll started by a click on the logo.

#include "writer/dialogs/base/Product.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QToolButton;

namespace kq {
class Launcher;
}

namespace kq::writer {

// "major.minor.release.build" of the running program.
std::string ProgramVersionText();

class TFabout : public QDialog {
    Q_OBJECT
public:
    // asSplash: shown at start-up, before the main window exists.
    TFabout(bool asSplash, std::shared_ptr<Launcher> launcher, QWidget* parent = nullptr,
            Product product = Product::Writer);
    ~TFabout() override;

    // Made visible when the box is opened from the Help menu.
    QToolButton* BOk() const { return m_ok; }
    bool scrolling() const { return m_timer.isActive(); }
    int totalSteps() const { return m_totalSteps; }
    bool borderShown() const;
    // The main window is on screen: the splash lets clicks reach its
    // pictures and shows its border frame.
    void MainWindowShown();

    // Screens of 256 colours or fewer.
    static bool LowColour();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showBorder();
    void closeBox();
    void logoClicked();
    void makerClicked();
    void startScroll(const std::vector<QString>& lines, const QFont& font, int lineHeight);
    void tick();
    void openAddress(const char* setting);

    std::shared_ptr<Launcher> m_launcher;
    bool m_asSplash;
    Product m_product;
    std::vector<QString> m_credits;
    std::vector<QString> m_secondText;
    // What scrolls now: one of the two texts, its font and line height.
    const std::vector<QString>* m_scrollLines = nullptr;
    QFont m_scrollFont;
    int m_lineHeight = 0;
    QLabel* m_background = nullptr; // Image2
    QLabel* m_logo = nullptr;       // ImageQuil
    QLabel* m_maker = nullptr;      // ImageKQ
    QLabel* m_clickArea = nullptr;  // ImageSS
    QLabel* m_altLogo = nullptr;    // Image1
    QLabel* m_readerLogo = nullptr; // ImageRd
    QLabel* m_secondLink = nullptr; // Image5
    QLabel* m_version = nullptr;    // labelv
    QLabel* m_hidden = nullptr;
    QToolButton* m_ok = nullptr;
    QWidget* Shape1 = nullptr; // the border frame
    QTimer m_timer;
    std::unique_ptr<QImage> m_scroll;
    int m_step = 0;
    int m_totalSteps = 0;
    int m_activations = 1;
    int m_keyCount = 0;
    bool m_closing = false;
};

} // namespace kq::writer
