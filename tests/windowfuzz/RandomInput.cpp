/*
 * Feeds random keys, clicks, drags, wheel turns and resizes to a scene's windows until a time or
 * step limit, then closes what is still open. run() resets the state, notes the windows already
 * there and spins an event loop in which tick() queues its successor before it acts, so the chain
 * goes on inside any modal loop an input enters. m_actLevels holds the loop level of each input
 * still running, innermost last. While the run lasts tick() calls step(), which picks a window for
 * act(); afterwards it calls closeOne() until nothing is left. Each input is logged before it is
 * sent, so the log of a crash ends with its cause.
 */
#include "tests/windowfuzz/RandomInput.h"

#include "tests/windowfuzz/InputLog.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kq::test {

namespace {

using Clock = std::chrono::steady_clock;

// Times the input may open the scene's window again after closing it.
constexpr int kMaxOpens = 40;
// A pop-up menu gets this many inputs at most before it is closed.
constexpr int kPopupSteps = 30;
// Closing every window takes at most this long.
constexpr auto kCloseLimit = std::chrono::seconds(20);

// A key code and the text it types, empty for keys that type none. The special keys' text is read
// as Latin-1, the accented letters' as UTF-8.
struct KeyText {
    Qt::Key key;
    const char* text;
};

const KeyText kSpecialKeys[] = {
    {Qt::Key_Tab, "\t"},   {Qt::Key_Backtab, ""},  {Qt::Key_Escape, "\x1b"}, {Qt::Key_Return, "\r"},
    {Qt::Key_Enter, "\r"}, {Qt::Key_Backspace, "\b"}, {Qt::Key_Delete, "\x7f"}, {Qt::Key_Insert, ""},
    {Qt::Key_Home, ""},    {Qt::Key_End, ""},      {Qt::Key_PageUp, ""},     {Qt::Key_PageDown, ""},
    {Qt::Key_Left, ""},    {Qt::Key_Right, ""},    {Qt::Key_Up, ""},         {Qt::Key_Down, ""},
    {Qt::Key_F1, ""},      {Qt::Key_F2, ""},       {Qt::Key_F3, ""},         {Qt::Key_F4, ""},
    {Qt::Key_F5, ""},      {Qt::Key_F6, ""},       {Qt::Key_F7, ""},         {Qt::Key_F8, ""},
    {Qt::Key_F9, ""},      {Qt::Key_F10, ""},      {Qt::Key_F11, ""},        {Qt::Key_F12, ""},
    {Qt::Key_Menu, ""},    {Qt::Key_Space, " "},
};

// Capitals share the key code of their small letter, and characters listed under Key_unknown reach
// a widget by their text alone.
const KeyText kAccented[] = {
    {Qt::Key_Agrave, "à"}, {Qt::Key_Egrave, "è"}, {Qt::Key_Eacute, "é"},     {Qt::Key_Igrave, "ì"},
    {Qt::Key_Ograve, "ò"}, {Qt::Key_Ugrave, "ù"}, {Qt::Key_Ccedilla, "ç"},   {Qt::Key_Udiaeresis, "ü"},
    {Qt::Key_Agrave, "À"}, {Qt::Key_Egrave, "È"}, {Qt::Key_unknown, "€"},    {Qt::Key_unknown, "ß"},
};

// Plain ASCII only: key() turns each char into a key code and a Latin-1 character by itself.
const char kPrintable[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-_'\"/\\<>$?!%&()=+*#@[]{}|~^";

const Qt::KeyboardModifiers kModifiers[] = {
    Qt::ShiftModifier,
    Qt::ControlModifier,
    Qt::AltModifier,
    Qt::ControlModifier | Qt::ShiftModifier,
    Qt::AltModifier | Qt::ShiftModifier,
    Qt::ControlModifier | Qt::AltModifier,
    Qt::MetaModifier,
};

// Takes null, since there may be no focus widget and no child under a point.
std::string describe(const QObject* o)
{
    if (!o)
        return "(none)";
    std::string text = o->metaObject()->className();
    if (!o->objectName().isEmpty())
        text += " " + o->objectName().toStdString();
    return text;
}

// The program's own windows are fuzzed; Qt's dialogs (reached only where a
// program bypasses its dialog services) are mostly closed.
bool ours(const QWidget* w) { return std::string(w->metaObject()->className()).rfind("kq::", 0) == 0; }

// Pop-ups and menus are left out because step() and closeOne() find them through
// activePopupWidget() and treat them first.
bool isPlainWindow(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
           !qobject_cast<const QMenu*>(w);
}

// As a keyboard sends a key: the modifiers pressed first, released last.
// Unlike QTest's, each event is sent only while the window still lives:
// an event before may have closed and freed it.
void sendKey(QWindow* target, Qt::Key key, const QString& text, Qt::KeyboardModifiers mods)
{
    // Null from the start when InputWindowOf() found no window; every send below then does
    // nothing.
    QPointer<QWindow> window(target);
    const auto send = [&](QEvent::Type type, int code, Qt::KeyboardModifiers held, const QString& typed) {
        if (!window)
            return;
        qt_handleKeyEvent(window, type, code, held, typed);
        // Runs what the key caused. This may close the window or enter a modal loop, so the next
        // send tests the pointer again.
        QCoreApplication::processEvents();
    };
    // Pressed in this order and released in reverse. For Ctrl+Shift: Shift goes down with nothing
    // held, Control with Shift held, then the key with both; Control comes up with Shift held,
    // Shift with nothing.
    static const std::pair<Qt::KeyboardModifier, Qt::Key> kOrder[] = {
        {Qt::ShiftModifier, Qt::Key_Shift},
        {Qt::ControlModifier, Qt::Key_Control},
        {Qt::AltModifier, Qt::Key_Alt},
        {Qt::MetaModifier, Qt::Key_Meta},
    };
    Qt::KeyboardModifiers held;
    for (const auto& [flag, modifierKey] : kOrder)
        if (mods & flag) {
            // A modifier's own press carries only those held before it, so held grows after the
            // send; on release it shrinks before.
            send(QEvent::KeyPress, modifierKey, held, {});
            held |= flag;
        }
    send(QEvent::KeyPress, key, mods, text);
    send(QEvent::KeyRelease, key, mods, text);
    for (auto it = std::rbegin(kOrder); it != std::rend(kOrder); ++it)
        if (mods & it->first) {
            held &= ~it->first;
            send(QEvent::KeyRelease, it->second, held, {});
        }
}

} // namespace

// The native window to send input to, or null, which sendKey() and mouse() take as nothing to do.
// Null also comes back for a window that has no handle yet.
QWindow* InputWindowOf(QWidget* w)
{
    // Never winId(): it makes the widget native, and with it every sibling
    // (the main window's toolbars), which then keep their native windows
    // through docking and undocking and are flushed by two backing stores.
    if (!w->isWindow()) {
        InputLog::instance().add("%s is no window any more: input left out", describe(w).c_str());
        return nullptr;
    }
    return w->windowHandle();
}

// Derives a window's own seed from the run's, so one window can be run again alone with the inputs
// it had among the others, provided its name stays the same.
std::uint64_t WindowSeed(std::uint64_t runSeed, const std::string& window)
{
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    // Read as unsigned so that bytes above 127, as in accented names, are not sign-extended before
    // the xor. The product wraps modulo 2^64, as the hash intends.
    for (const unsigned char c : window)
        h = (h ^ c) * 1099511628211ull;
    std::uint64_t z = runSeed ^ h;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull; // splitmix64's finish
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The seed handed out is never 0.
    return z ? z : 1;
}

// Blocks until the inputs are over and their windows closed. The scene must live that long, as
// only its address is kept.
RandomInput::Result RandomInput::run(const Scene& scene)
{
    m_scene = &scene;
    m_result = {};
    // The seconds may be a fraction: 0.5 becomes half a second of clock ticks.
    m_end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(scene.seconds));
    m_actLevels.clear();
    m_opens = 0;
    m_closeTries = 0;
    m_closing = false;
    m_finished = false;
    m_awaitingWindow = false;
    m_background.clear();
    // Windows already open belong to someone else: sceneWindow() passes over them, so they are
    // neither chosen as the scene's window nor closed as such at the end.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != scene.base && isPlainWindow(w))
            m_background.emplace_back(w);
    // The timers hang on this object, so a tick still queued when run() returns is dropped with
    // it.
    QObject context;
    m_context = &context;
    QEventLoop loop;
    // Refers to the local loop, so it may be called only while run() is on the stack.
    m_quit = [&loop] { loop.quit(); };
    schedule();
    // A program that ends every loop (QCoreApplication::exit) does not end the run.
    while (!m_finished)
        loop.exec();
    m_scene = nullptr;
    return m_result;
}

// A timer of zero fires from whichever event loop is running, the run's own or a dialog's nested
// one.
void RandomInput::schedule()
{
    QTimer::singleShot(0, m_context.data(), [this] { tick(); });
}

void RandomInput::tick()
{
    // One tick more may be queued when the run finishes.
    if (m_finished)
        return;
    // The next input first: this one may enter a modal loop, inside which the
    // chain goes on.
    schedule();
    // Sending an input runs the events it causes; an input comes only from
    // the event loop, or from a modal loop an input entered.
    const int level = QThread::currentThread()->loopLevel();
    // Inputs process events, and a tick may arrive in the middle of one. Processing events leaves
    // the loop level as it is, while a modal exec() raises it: during an input at level 1 a tick
    // at level 1 is passed over, and one at level 2, inside a dialog the input opened, acts.
    if (!m_actLevels.empty() && level <= m_actLevels.back())
        return;
    // Whichever limit is reached first; a maxSteps of 0 leaves only the time.
    if (!m_closing &&
        (Clock::now() >= m_end || (m_scene->maxSteps > 0 && m_result.steps >= m_scene->maxSteps))) {
        m_closing = true;
        m_closeStart = Clock::now();
        InputLog::instance().add("time over after %ld inputs: closing", m_result.steps);
    }
    // Taken before this tick adds its own level: true when an outer input is still inside a modal
    // loop.
    const bool waiting = !m_actLevels.empty();
    m_actLevels.push_back(level);
    bool closed = false;
    if (!m_closing) {
        ++m_result.steps;
        step();
    } else {
        closed = closeOne();
    }
    // Nested ticks have taken off their own levels by now, so the last entry is this tick's.
    m_actLevels.pop_back();
    // step() can turn closing on too, itself or through a nested tick, and then goes on below like
    // a closeOne() that found nothing.
    if (!m_closing || closed)
        return;
    // Only the outermost tick may end the run. From a nested one, run() could not return anyway
    // until the inputs beneath it had.
    if (!waiting) {
        m_finished = true;
        m_quit();
        return;
    }
    // Nothing is left to close, yet an outer input has not returned. Ticks go on to give it time,
    // and after the limit the run aborts with the log rather than hang.
    if (Clock::now() - m_closeStart > kCloseLimit) {
        std::fprintf(stderr, "%s: an input still runs %d levels deep with no window to close\n",
                     m_scene->name.c_str(), int(m_actLevels.size()));
        InputLog::instance().print(2);
        std::abort();
    }
}

// The visible window that is neither the base nor there before the run; of several, the last one
// Qt lists. Null when there is none.
QWidget* RandomInput::sceneWindow()
{
    QWidget* newest = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != m_scene->base && isPlainWindow(w) &&
            std::find(m_background.begin(), m_background.end(), w) == m_background.end())
            newest = w;
    return newest;
}

// Tries to close one window a tick, the pop-up first, then the modal dialog, then the scene's
// window. True means a try was made, not that the window went; false means none was found.
bool RandomInput::closeOne()
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        InputLog::instance().add("close pop-up %s", describe(popup).c_str());
        popup->close();
        return true;
    }
    QWidget* top = QApplication::activeModalWidget();
    if (!top)
        top = sceneWindow();
    if (!top)
        return false;
    // The time counts from the start of closing, for all windows together, so a window that keeps
    // refusing to close ends in an abort.
    if (Clock::now() - m_closeStart > kCloseLimit) {
        std::fprintf(stderr, "%s: the window %s does not close\n", m_scene->name.c_str(), describe(top).c_str());
        InputLog::instance().print(2);
        std::abort();
    }
    // Half of the dialogs end with their default button (OK), as a user ends them.
    auto* dialog = qobject_cast<QDialog*>(top);
    // Enter is tried on odd counts only, so a dialog that stays open after Enter is closed the
    // plain way at the next try.
    if (dialog && ++m_closeTries % 2 == 1 && m_rng.percent(50)) {
        InputLog::instance().add("close %s with Enter", describe(top).c_str());
        sendKey(InputWindowOf(top), Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
        return true;
    }
    // Closed as the user closes a window, not rejected: the book's speller
    // takes a rejection for "skip the page" and shows itself on the next one.
    InputLog::instance().add("close %s", describe(top).c_str());
    // The window may refuse in its close event; it is then found again at the next tick.
    top->close();
    return true;
}

// Picks the target in the order Qt itself gives input: pop-up, modal dialog, then the scene's
// window or the base. With no window there it opens the scene again or turns closing on.
void RandomInput::step()
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        if (popup != m_lastPopup) {
            m_lastPopup = popup;
            m_popupSteps = 0;
        }
        // The 31st step on the same pop-up closes it, unless the 5 in 100 chance did so before.
        if (++m_popupSteps > kPopupSteps || m_rng.percent(5)) {
            InputLog::instance().add("close pop-up %s", describe(popup).c_str());
            popup->close();
            return;
        }
        act(popup);
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* window = modal ? modal : sceneWindow();
    // The open() of an earlier step, or one still running beneath this step, has shown its window.
    if (window && m_awaitingWindow) {
        m_awaitingWindow = false;
        ++m_result.opened;
    }
    // The other 40 in 100 go on to act(), so Qt's dialogs get some input too.
    if (modal && !ours(modal) && m_rng.percent(60)) {
        InputLog::instance().add("close Qt's %s", describe(modal).c_str());
        ++m_result.foreignClosed;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    // With the main window gone or hidden, the run lasts only as long as another window is there
    // to take input.
    if (!m_scene->base || !m_scene->base->isVisible()) {
        if (!window) {
            InputLog::instance().add("the main window closed");
            m_closing = true;
            m_closeStart = Clock::now();
            return;
        }
    } else if (!window && m_scene->open && m_awaitingWindow) {
        // The command showed nothing (disabled here, or no window of its
        // own): the scene ends rather than feed the main window its time.
        InputLog::instance().add("%s showed no window", m_scene->name.c_str());
        m_closing = true;
        m_closeStart = Clock::now();
        return;
    } else if (!window && m_scene->open && m_opens < kMaxOpens) {
        ++m_opens;
        // Set before open() is called: a command that shows a modal dialog returns only once it is
        // closed, and the steps inside its loop must find the flag.
        m_awaitingWindow = true;
        InputLog::instance().add("open %s", m_scene->name.c_str());
        m_scene->open();
        return;
    }
    // Beside a window that is not modal, the base gets a tenth of the inputs; under a modal one it
    // would be blocked. The base also takes over when the scene has no open() or has used up its
    // openings.
    if (!window || (!modal && m_scene->base && m_scene->base->isVisible() && m_rng.percent(10)))
        window = m_scene->base;
    if (window)
        act(window);
}

void RandomInput::act(QWidget* window)
{
    QPointer<QWidget> guard(window);
    // Out of 1000: 420 keys, 220 clicks, 50 double clicks, 50 right clicks, 80 drags, 80 wheel
    // turns, 30 resizes, 3 closes and 67 words. The base is not closed here, so its 3 go to words.
    const std::size_t r = m_rng.below(1000);
    if (r < 420)
        key(window);
    else if (r < 640)
        mouse(window, 0); // click
    else if (r < 690)
        mouse(window, 1); // double click
    else if (r < 740)
        mouse(window, 2); // right click
    else if (r < 820)
        mouse(window, 3); // drag
    else if (r < 900)
        wheel(window);
    else if (r < 930) {
        // A tenth of the resizes squeeze the window to between 1 and 60 pixels each way; the
        // others give 60 to 1359 by 40 to 939.
        const bool tiny = m_rng.percent(10);
        const int w = tiny ? 1 + int(m_rng.below(60)) : 60 + int(m_rng.below(1300));
        const int h = tiny ? 1 + int(m_rng.below(60)) : 40 + int(m_rng.below(900));
        InputLog::instance().add("resize %s to %dx%d", describe(window).c_str(), w, h);
        window->resize(w, h);
    } else if (r < 933 && window != m_scene->base) {
        InputLog::instance().add("close button of %s", describe(window).c_str());
        window->close();
    } else {
        // A word typed into the focus widget.
        const int n = 1 + int(m_rng.below(8));
        // A key may close and free the window, which ends the word.
        for (int i = 0; i < n && guard; ++i)
            key(window);
    }
}

void RandomInput::key(QWidget* window)
{
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (m_rng.percent(25))
        mods = kModifiers[m_rng.below(std::size(kModifiers))];
    Qt::Key key;
    QString text;
    // Of 100 keys 45 are printable ASCII, 15 accented and 40 special.
    const std::size_t kind = m_rng.below(100);
    if (kind < 45) {
        const char c = kPrintable[m_rng.below(sizeof kPrintable - 1)];
        key = QTest::asciiToKey(c);
        text = QString(QChar::fromLatin1(c));
        // Only letters get the Shift a keyboard would need; signs such as ! come without it.
        if (c >= 'A' && c <= 'Z')
            mods |= Qt::ShiftModifier;
    } else if (kind < 60) {
        const KeyText& k = kAccented[m_rng.below(std::size(kAccented))];
        key = k.key;
        text = QString::fromUtf8(k.text);
    } else {
        const KeyText& k = kSpecialKeys[m_rng.below(std::size(kSpecialKeys))];
        key = k.key;
        text = QString::fromLatin1(k.text);
    }
    // With Ctrl, Alt or Meta the key arrives as a command and types nothing; Shift alone keeps the
    // text.
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        text.clear();
    QWidget* focus = QApplication::focusWidget();
    // The test's optional veto, which must accept a null focus widget. It comes after the draws
    // for this key, so a key left out does not change those that follow.
    if (skipKey && skipKey(focus, int(key))) {
        InputLog::instance().add("key %x left out for %s", unsigned(key), describe(focus).c_str());
        return;
    }
    InputLog::instance().add("key %x \"%s\" mods %x to %s in %s", unsigned(key), text.toUtf8().constData(),
                             unsigned(mods), describe(focus).c_str(), describe(window).c_str());
    sendKey(InputWindowOf(window), key, text, mods);
}

// A point in the window's own coordinates, or 0,0 when it has no area.
QPoint RandomInput::randomPoint(QWidget* window)
{
    const QRect area = window->rect();
    if (area.width() < 1 || area.height() < 1)
        return {};
    if (m_rng.percent(50)) {
        // A point on one of the window's widgets, so small buttons are met too.
        QList<QWidget*> shown;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible() && w->width() > 0 && w->height() > 0)
                shown.push_back(w);
        if (!shown.isEmpty()) {
            QWidget* w = shown[qsizetype(m_rng.below(std::size_t(shown.size())))];
            const QPoint inside(int(m_rng.below(std::size_t(w->width()))), int(m_rng.below(std::size_t(w->height()))));
            const QPoint p = w->mapTo(window, inside);
            // A widget may reach beyond the window, as in a scrolled area; a point outside is
            // given up for one anywhere in the window.
            if (area.contains(p))
                return p;
        }
    }
    return {int(m_rng.below(std::size_t(area.width()))), int(m_rng.below(std::size_t(area.height())))};
}

// The kind indexes kKinds: 0 click, 1 double click, 2 right click, 3 drag.
void RandomInput::mouse(QWidget* window, int kind)
{
    QPointer<QWindow> handle = InputWindowOf(window);
    if (!handle)
        return;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (m_rng.percent(15))
        mods = kModifiers[m_rng.below(std::size(kModifiers))];
    const QPoint at = randomPoint(window);
    // For the log only; the event goes to the window, and Qt finds the widget.
    QWidget* under = window->childAt(at);
    static const char* const kKinds[] = {"click", "double click", "right click", "drag"};
    InputLog::instance().add("%s at %d,%d mods %x on %s in %s", kKinds[kind], at.x(), at.y(), unsigned(mods),
                             describe(under).c_str(), describe(window).c_str());
    switch (kind) {
    case 0:
        QTest::mouseClick(handle, m_rng.percent(5) ? Qt::MiddleButton : Qt::LeftButton, mods, at);
        break;
    case 1:
        QTest::mouseDClick(handle, Qt::LeftButton, mods, at);
        break;
    case 2:
        QTest::mouseClick(handle, Qt::RightButton, mods, at);
        break;
    default: {
        QPointer<QWidget> guard(window);
        QTest::mousePress(handle, Qt::LeftButton, mods, at);
        const int moves = 1 + int(m_rng.below(4));
        QPoint to = at;
        // The press or a move may close the window: randomPoint() needs the widget alive,
        // mouseMove() its handle.
        for (int i = 0; i < moves && handle && guard; ++i) {
            to = randomPoint(window);
            QTest::mouseMove(handle, to);
        }
        // Released where the last move ended, so that no button stays down for the inputs after
        // it.
        if (handle)
            QTest::mouseRelease(handle, Qt::LeftButton, mods, to);
        break;
    }
    }
}

void RandomInput::wheel(QWidget* window)
{
    const QPoint at = randomPoint(window);
    QWidget* under = window->childAt(at);
    // No child lies there, so the window itself gets the wheel.
    if (!under)
        under = window;
    // From -3 to 3; 0 sends a wheel event that does not turn.
    const int notches = int(m_rng.below(7)) - 3;
    Qt::KeyboardModifiers mods = m_rng.percent(20) ? Qt::ControlModifier : Qt::NoModifier;
    InputLog::instance().add("wheel %d at %d,%d mods %x on %s", notches, at.x(), at.y(), unsigned(mods),
                             describe(under).c_str());
    const QPointF local = under->mapFrom(window, at);
    // Qt counts 120 to a notch. Unlike keys and clicks, the event is sent straight to the widget,
    // so it needs the position both in that widget and on the screen.
    QWheelEvent e(local, under->mapToGlobal(local), QPoint(), QPoint(0, notches * 120), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &e);
}

} // namespace kq::test
