#include "writer/DeferredActions.h"

#include <utility>

namespace kq::writer {

namespace {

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
    m_nextTimer.setSingleShot(true);
    m_nextTimer.setInterval(kNextActionDelayMs);
    connect(&m_nextTimer, &QTimer::timeout, this, &DeferredActions::TimerNextActionTimer);
    connect(&m_saveTimer, &QTimer::timeout, this, &DeferredActions::TimerSaveTimer);
    m_splashTimer.setSingleShot(true);
    m_splashTimer.setInterval(kSplashMs);
    connect(&m_splashTimer, &QTimer::timeout, this, &DeferredActions::CloseSplash);
}

void DeferredActions::TimerNextActionTimer()
{
    m_nextTimer.stop();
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
    m_next = NextAction::Idle;
}

void DeferredActions::applySaveReminder(std::optional<int> intervalMs)
{
    m_reminderOn = intervalMs && *intervalMs > 0;
    if (m_reminderOn)
        m_saveTimer.start(*intervalMs);
    else
        m_saveTimer.stop();
}

void DeferredActions::TimerSaveTimer()
{
    // A busy window (a command, a dialog, a load) skips this reminder; none is queued.
    if (ask(m_reminder.viewerMode) || !m_commands.idle() || ask(m_reminder.searchRunning))
        return;
    m_saveTimer.stop();
    m_commands.run([this] {
        if (ask(m_reminder.isModified) && m_reminder.askYesNo && m_reminder.askYesNo(kSaveReminderQuestion) &&
            m_reminder.fileSave)
            m_reminder.fileSave();
    });
    // The next reminder comes one whole interval after the answer.
    if (m_reminderOn)
        m_saveTimer.start();
}

void DeferredActions::restartSaveTimer()
{
    if (m_saveTimer.isActive())
        m_saveTimer.start();
}

void DeferredActions::startSplashTimer(std::function<void()> closeSplash)
{
    m_closeSplash = std::move(closeSplash);
    m_splashTimer.start();
}

void DeferredActions::CloseSplash()
{
    m_splashTimer.stop();
    if (m_closeSplash)
        std::exchange(m_closeSplash, nullptr)();
}

} // namespace kq::writer
