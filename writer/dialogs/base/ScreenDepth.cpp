/*
 * Compares the primary screen's depth with 9 bits; without a screen the answer is false.
 */
#include "writer/dialogs/base/ScreenDepth.h"

#include <QGuiApplication>
#include <QScreen>

namespace kq {

bool LowColourScreen()
{
    static const bool low = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->depth() < 9;
    }();
    return low;
}

} // namespace kq
