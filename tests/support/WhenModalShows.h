#pragma once
// Acts on a modal window of type W once the code under test shows it, from
// inside its nested event loop. It acts once: an act that leaves the window
// open waits for ever. A dialog whose search field has the focus takes OK as
// its search, so click OK as a person does (QTest::mouseClick moves the focus).

#include <QApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <functional>

namespace kq::test {

template <class W>
class WhenModalShows {
public:
    // afterShow: only once the window's own modal loop runs, for a window
    // whose show handler lets timers run before it has ended. Its loop is
    // one deeper than the one this watcher was made in, which is the loop
    // of another dialog when it is made inside that dialog's answer.
    explicit WhenModalShows(std::function<void(W&)> act, bool afterShow = false) : m_act(std::move(act))
    {
        m_timer.setInterval(10);
        const int madeAt = QThread::currentThread()->loopLevel();
        QObject::connect(&m_timer, &QTimer::timeout, [this, afterShow, madeAt] {
            if (afterShow && QThread::currentThread()->loopLevel() <= madeAt)
                return;
            if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_came = true;
                m_act(*window);
            }
        });
        m_timer.start();
    }
    bool came() const { return m_came; }

private:
    std::function<void(W&)> m_act;
    QTimer m_timer;
    bool m_came = false;
};

} // namespace kq::test
