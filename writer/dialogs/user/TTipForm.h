#pragma once
// The tips window: a random tip from its list, another on "&Prossimo >",
// and the choice of showing it at the next start, stored on "&Chiudi". At
// start-up it is also the loading screen; shown modeless, kept or freed by
// the main window once that is open.

#include <QDialog>
#include <QStringList>

#include <memory>
#include <random>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kq {

class MessageBoxes;

class TTipForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kNoTips = "No tips available !";

    explicit TTipForm(QWidget* parent = nullptr);

    // One tip per entry, filled by the creator before the window shows.
    QStringList Tips;
    // Where a failure to store the choice is told (nothing: not told).
    std::shared_ptr<MessageBoxes> Messages;

    QLabel* Header = nullptr;
    QLabel* TipHelp = nullptr;
    QLabel* TipText = nullptr;
    QCheckBox* ShowAtStart = nullptr;
    QPushButton* Next = nullptr;
    QPushButton* CloseBtn = nullptr;

    void NextClick();
    void CloseBtnClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    void ShowRandomTip();

    std::mt19937 m_random;
};

// The start-up's tip window: "Caricamento in corso", the welcome header,
// the compiled-in tips; shown without waiting and painted at once.
TTipForm* ShowLoadingTips(std::shared_ptr<MessageBoxes> messages);

} // namespace kq
