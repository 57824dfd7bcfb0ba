#pragma once
// The widget benchmarks need one offscreen application for the whole run.

#include <QApplication>
#include <QByteArray>

namespace kq::bench {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication app(argc, argv);
    }
}

} // namespace kq::bench
