#pragma once
// The interactive speller dialog: shows each error of the paragraphs the
// checker hands out, in its line, with suggestions, and applies the user's
// choice through the checker's buffer operations.

#include "editor/spell/TOzSpellChecker.h"
#include "platform/qt/PostedMessage.h"

#include <QDialog>
#include <QEvent>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace kq {

class MessageBoxes;

// Posted to the dialog to run Continue once it is on screen.
inline constexpr int kMsgSpellContinue = 0xAE70;
inline constexpr QEvent::Type kSpellContinueEvent = WindowMessageType(kMsgSpellContinue);

class TOzSpellerDialog : public QDialog, public SpellDialog {
    Q_OBJECT
public:
    // messages: where engine errors during the check are shown.
    TOzSpellerDialog(TOzSpellChecker& checker, MessageBoxes& messages, QWidget* parent = nullptr);
    ~TOzSpellerDialog() override;

    // A factory for TOzSpellChecker::SetDialogFactory.
    static SpellDialogFactory Factory(MessageBoxes& messages);

    void Start() override;
    void LanguageChanged() override;
    void Continue();

    QLabel* InfoMsg;
    QTextEdit* Misspelling;
    QListWidget* Variants;
    QPushButton* ChangeButton;
    QPushButton* ChangeAllButton;
    QPushButton* SkipButton;
    QPushButton* SkipAllButton;
    QPushButton* AddButton;
    QPushButton* CancelButton;
    QPushButton* CancelEdit;
    QPushButton* DelButton;
    QPushButton* Bresume;
    QPushButton* StartButton;
    QPushButton* BSalta;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QFrame* Panel1;
    QProgressBar* ProgressBar1;

    // The status of the error shown and waiting for the user; 0 when none.
    int ShownStatus() const { return m_shownStatus; }
    // True once the user changed the word in place.
    bool WordEdited() const { return m_edited; }

signals:
    // An error is shown and the dialog waits for the user.
    void waitingForUser(int status);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct ControlStates;

    void buildControls();
    void showProgressForm();
    void showCompactForm();
    void showDialog();
    void finish();
    // Closing the window or Esc: as C&hiudi.
    void cancelRun();
    void showContext();
    void showWithSuggestions(int status);
    void showWithoutSuggestions(int status);
    void showRepeatedWord();
    void waitFor(int status);
    std::vector<std::string> suggestionsFor(int status);
    std::string selectedSuggestion() const;
    std::string editedWord() const;
    void setRun(const QString& run);
    void onTextEdited();
    // Runs one of the user's actions, then goes on checking.
    template <typename F>
    void act(F&& operation);

    void change();
    void changeAll();
    void cancelEdit();
    void variantClicked(QListWidgetItem* item);

    void restorePlacement();
    void savePlacement();

    TOzSpellChecker& m_checker;
    MessageBoxes& m_messages;
    QWidget* m_body = nullptr;
    bool m_starting = true;
    bool m_updating = false;
    bool m_edited = false;
    int m_shownStatus = 0;
    QString m_prefix; // the protected text of the line before the error
    QString m_suffix; // and after it
    QString m_errorText;
    QString m_run;    // the error as edited so far
    std::unique_ptr<ControlStates> m_saved;
};

} // namespace kq
