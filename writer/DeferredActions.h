#pragma once
// Work the main window must not do inside the handler that decides it: a
// one-byte action code run from a one-shot timer after the window is shown,
// plus the save reminder and the splash closer. What each action does is
// handed in, so the timers are tested with fake actions.

#include "writer/CommandRunner.h"
#include "writer/StartSwitches.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace kq::writer {

// Code 6 (repaint the pages after activation on a palette display) is never
// scheduled: no display here has a palette.
enum class NextAction : std::uint8_t {
    DetectWord = 0, // the first look for the word processor
    Print = 1,      // /PRINT: the print command, once the window is on screen
    Idle = 7,       // nothing pending
};

// Print under /PRINT, else the word-processor detection.
NextAction FirstNextAction(const StartSwitches& switches);

struct DeferredActionTable {
    std::function<void()> detectWord;
    std::function<void()> print;
};

struct SaveReminderHooks {
    std::function<bool()> viewerMode;
    std::function<bool()> searchRunning; // the link-exploration search
    std::function<bool()> isModified;
    std::function<bool(std::string_view question)> askYesNo; // true for Yes
    std::function<void()> fileSave;
};

inline constexpr int kNextActionDelayMs = 300;
inline constexpr int kSplashMs = 1500;
inline constexpr std::string_view kSaveReminderQuestion = "Promemoria: vuoi salvare?";

class DeferredActions : public QObject {
    Q_OBJECT
public:
    DeferredActions(CommandRunner& commands, DeferredActionTable actions, SaveReminderHooks reminder,
                    QObject* parent = nullptr);

    NextAction nextAction() const { return m_next; }
    void setNextAction(NextAction action) { m_next = action; }

    // The end of the show handler: the pending action runs 300 ms later.
    void startNextActionTimer() { TimerNextAction.start(); }
    // Runs the pending action once; the code is Idle afterwards, however the action ended.
    void TimerNextActionTimer();

    // The reminder's interval from the options; nothing stops it.
    void applySaveReminder(std::optional<int> intervalMs);
    // Asks to save a modified document, unless the window is busy.
    void TimerSaveTimer();
    // After a successful save a running reminder counts from now.
    void restartSaveTimer();

    // The splash closes itself 1500 ms after the window is created.
    void startSplashTimer(std::function<void()> closeSplash);
    void CloseSplash();

    const QTimer& nextActionTimer() const { return TimerNextAction; }
    const QTimer& saveTimer() const { return TimerSave; }
    const QTimer& splashTimer() const { return m_splashTimer; }

private:
    CommandRunner& m_commands;
    DeferredActionTable m_actions;
    SaveReminderHooks m_reminder;
    std::function<void()> m_closeSplash;
    NextAction m_next = NextAction::Idle;
    bool m_reminderOn = false;
    QTimer TimerNextAction;
    QTimer TimerSave;
    QTimer m_splashTimer;
};

} // namespace kq::writer
