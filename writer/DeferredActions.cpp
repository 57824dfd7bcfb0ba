/*
 * Runs postponed window work from three timers: a single pending action, a repeating save reminder
 * and a splash closer. The action and the reminder go through CommandRunner, so their errors are
 * reported there and the window counts as busy meanwhile.
 */
#include "writer/DeferredActions.h"

#include <utility>

namespace kq::writer {

namespace {

// An unset hook counts as no.
bool ask(const std::function<bool()>& predicate)
{
    return predicate && predicate();
}

} // namespace

NextAction FirstNextAction(const StartSwitches& switches)
{
    return switches.first == StartSwitch::Print ? NextAction::Print : NextAction::DetectWord;
}

DeferredActions::DeferredActions(CommandRunner& commands, DeferredActionTable actions, SaveReminderHooks reminder,
                                 QObject* parent)
    : QObject(parent)
    , m_commands(commands)
    , m_actions(std::move(actions))
    , m_reminder(std::move(reminder))
{
    TimerNextAction.setObjectName(QStringLiteral("TimerNextAction"));
    TimerSave.setObjectName(QStringLiteral("TimerSave"));
    TimerNextAction.setSingleShot(true);
    TimerNextAction.setInterval(kNextActionDelayMs);
    connect(&TimerNextAction, &QTimer::timeout, this, &DeferredActions::TimerNextActionTimer);
    connect(&TimerSave, &QTimer::timeout, this, &DeferredActions::TimerSaveTimer);
    m_splashTimer.setSingleShot(true);
    m_splashTimer.setInterval(kSplashMs);
    connect(&m_splashTimer, &QTimer::timeout, this, &DeferredActions::CloseSplash);
}

void DeferredActions::TimerNextActionTimer()
{
    TimerNextAction.stop();
    const NextAction action = m_next;
    m_commands.run([&] {
        const std::function<void()>* run = nullptr;
        if (action == NextAction::DetectWord)
            run = &m_actions.detectWord;
        else if (action == NextAction::Print)
            run = &m_actions.print;
        if (run && *run)
            (*run)();
    });
    // run does not throw, so this line is reached even after a failed action.
    m_next = NextAction::Idle;
}

void DeferredActions::applySaveReminder(std::optional<int> intervalMs)
{
    // No value, zero and a negative number all switch the reminder off.
    m_reminderOn = intervalMs && *intervalMs > 0;
    if (m_reminderOn)
        TimerSave.start(*intervalMs);
    else
        TimerSave.stop();
}

void DeferredActions::TimerSaveTimer()
{
    // A busy window (a command, a dialog, a load) skips this reminder; none is queued.
    if (ask(m_reminder.viewerMode) || !m_commands.idle() || ask(m_reminder.searchRunning))
        return;
    // Stopped so that the time spent on the question does not count towards the next interval.
    TimerSave.stop();
    m_commands.run([this] {
        if (ask(m_reminder.isModified) && m_reminder.askYesNo && m_reminder.askYesNo(kSaveReminderQuestion) &&
            m_reminder.fileSave)
            m_reminder.fileSave();
    });
    // The next reminder comes one whole interval after the answer.
    if (m_reminderOn)
        TimerSave.start();
}

void DeferredActions::restartSaveTimer()
{
    // A stopped timer is left alone; otherwise a save would switch on a reminder that is off.
    if (TimerSave.isActive())
        TimerSave.start();
}

void DeferredActions::startSplashTimer(std::function<void()> closeSplash)
{
    m_closeSplash = std::move(closeSplash);
    m_splashTimer.start();
}

void DeferredActions::CloseSplash()
{
    m_splashTimer.stop();
    // The member is emptied before the call, so a second close, even from inside the callback,
    // does nothing.
    if (m_closeSplash)
        std::exchange(m_closeSplash, nullptr)();
}

} // namespace kq::writer
