#pragma once
// Random input for the windows of a running program: keys (with modifiers,
// function keys, Tab, Escape, Enter, accented letters), clicks, double
// clicks, right clicks, drags, wheel turns, resizes and closes, sent through
// the windows as the platform sends them, so they reach the widget under
// the point or the focus widget. It runs from a chain of single-shot
// timers, so it goes on inside the modal loops of the dialogs it opens.

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWindow;

namespace kq::test {

struct FuzzRng {
    std::uint64_t s = 1;
    std::uint64_t next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    std::size_t below(std::size_t n) { return n ? std::size_t(next() % n) : 0; }
    bool percent(unsigned p) { return below(100) < p; }
    template <class T>
    const T& pick(const std::vector<T>& from)
    {
        return from[below(from.size())];
    }
};

// A seed for one window: the run's seed mixed with the window's name, so a
// window's input does not depend on the windows run before it.
std::uint64_t WindowSeed(std::uint64_t runSeed, const std::string& window);

// The window an input for w is sent through; nullptr when w is no window
// now (a floating toolbar the input before docked).
QWindow* InputWindowOf(QWidget* w);

class RandomInput {
public:
    struct Scene {
        std::string name;
        // The program's main window; the scene ends early when it closes.
        QPointer<QWidget> base;
        // Opens the scene's window (a command that shows a dialog); run again
        // whenever the input has closed it. Empty: the base is the window.
        std::function<void()> open;
        double seconds = 1;
        long maxSteps = 0; // 0: only the time bounds the scene
    };
    struct Result {
        long steps = 0;
        int opened = 0;       // times the scene's window came up
        int foreignClosed = 0; // Qt's own dialogs closed unfuzzed
        std::string problem;  // windows that would not close
    };

    explicit RandomInput(FuzzRng& rng) : m_rng(rng) {}

    // Keys the scene never sends to a widget (a known fault mended elsewhere).
    std::function<bool(QWidget* focus, int key)> skipKey;

    // Feeds input until the time or the steps are over, then closes every
    // window the input opened and returns.
    Result run(const Scene& scene);

private:
    void tick();
    void step();
    bool closeOne();
    void act(QWidget* window);
    void key(QWidget* window);
    void mouse(QWidget* window, int kind);
    void wheel(QWidget* window);
    QPoint randomPoint(QWidget* window);
    QWidget* sceneWindow();
    void schedule();

    FuzzRng& m_rng;
    const Scene* m_scene = nullptr;
    Result m_result;
    std::chrono::steady_clock::time_point m_end;
    std::chrono::steady_clock::time_point m_closeStart;
    QPointer<QObject> m_context;
    QPointer<QWidget> m_lastPopup;
    // Windows shown before the scene began (a splash, a tips window): left alone.
    std::vector<QPointer<QWidget>> m_background;
    int m_popupSteps = 0;
    // The event loop levels at which inputs are being sent, outermost first.
    std::vector<int> m_actLevels;
    int m_closeTries = 0;
    int m_opens = 0;
    bool m_closing = false;
    bool m_awaitingWindow = false;
    bool m_finished = false;
    std::function<void()> m_quit;
};

} // namespace kq::test
