#pragma once
// The widget benchmarks run under the one offscreen application that
// BenchQtMain makes in main; a static one here would be destroyed after Qt's
// own globals and crash at exit.

#include <QApplication>

#include <cstdlib>

namespace kq::bench {

inline void ensureApplication()
{
    if (!QApplication::instance())
        std::abort(); // linked without BenchQtMain
}

} // namespace kq::bench
